// The core leaves the caller's floating-point environment as it found it
// (x87 control word, x87 exception flags, MXCSR), also when it throws, and
// computes the same results whatever rounding or precision the caller set.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <functional>
#include <string>

#include "core/conversions.h"
#include "core/number_text.h"

namespace orvessa {
namespace {

struct Environment {
  std::uint16_t x87Control;
  std::uint16_t x87Flags;  // exception flags, stack fault, error summary
  std::uint32_t mxcsr;

  static Environment Read() {
    Environment e{};
    std::uint16_t status;
    asm volatile("fnstcw %0" : "=m"(e.x87Control));
    asm volatile("fnstsw %0" : "=m"(status));
    asm volatile("stmxcsr %0" : "=m"(e.mxcsr));
    e.x87Flags = status & 0xFF;
    return e;
  }
  bool operator==(const Environment&) const = default;
};

void SetX87Control(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }
void SetMxcsr(std::uint32_t m) { asm volatile("ldmxcsr %0" : : "m"(m)); }

// Each call yields a text: its result, or the message of what it threw.
using Call = std::function<std::string()>;

std::string Outcome(const Call& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    return std::string("threw: ") + e.what();
  }
}

std::string Text(double v) { return FormatWhole(v) + " / " + FormatFixed4(v); }

const std::vector<std::pair<const char*, Call>>& Calls() {
  static const std::vector<std::pair<const char*, Call>> calls = {
      {"parse", [] { return Text(ParseNumber("123.456")); }},
      {"parse inexact", [] { return Text(ParseNumber("0.30005")); }},
      {"parse tiny", [] { return Text(ParseNumber("1e-320")); }},
      {"parse fails", [] { return Text(ParseNumber(" 12x ")); }},
      {"parse overflows", [] { return Text(ParseNumber("1e400")); }},
      {"parse beyond extended", [] { return Text(ParseNumber("1e4999")); }},
      {"format ties", [] { return FormatFixed4(0.03125) + FormatFixed4(100.00555) + FormatWhole(1e-5); }},
      {"whole part", [] { return Text(WholePart(-2.9)); }},
      {"round", [] { return Text(RoundHalfEven(52.5)); }},
      {"round fails", [] { return Text(RoundHalfEven(1e300)); }},
      {"hms", [] { return DecimalToHMS("45.5").text + DecimalToHMS("123.456").text; }},
      {"dms", [] { return DecimalToDMS("-10.99999").text; }},
      {"to decimal", [] { return HMSToDecimal("8", "13", "49").text + DMSToDecimal("-", "5", "23", "28").text; }},
      {"to decimal fails", [] { return HMSToDecimal("12", "abc", "0").text; }},
  };
  return calls;
}

class FpEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Environment::Read(); }
  void TearDown() override {
    SetX87Control(saved_.x87Control);
    SetMxcsr(saved_.mxcsr);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  Environment saved_{};
};

TEST_F(FpEnvironment, IsUnchangedAfterEveryCall) {
  for (bool flagsBefore : {false, true}) {
    for (const auto& [name, call] : Calls()) {
      std::feclearexcept(FE_ALL_EXCEPT);
      if (flagsBefore) std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
      const Environment before = Environment::Read();
      Outcome(call);
      EXPECT_EQ(Environment::Read(), before) << name << (flagsBefore ? " with flags set" : " with flags clear");
    }
  }
}

TEST_F(FpEnvironment, ResultsDoNotDependOnTheCallersSettings) {
  std::vector<std::string> reference;
  for (const auto& [name, call] : Calls()) reference.push_back(Outcome(call));
  EXPECT_EQ(reference[0], "123.456 / 123.4560");

  // x87: double precision, rounding upward, overflow unmasked; SSE: round
  // toward zero with flush to zero. None of it may leak into the rules.
  const std::uint16_t hostileX87 = (saved_.x87Control & ~0x0F3F) | 0x0200 | 0x0800 | 0x0037;
  const std::uint32_t hostileSse = (saved_.mxcsr & ~0xE000u) | 0x6000 | 0x8000;
  SetX87Control(hostileX87);
  SetMxcsr(hostileSse);
  const Environment before = Environment::Read();
  std::size_t i = 0;
  for (const auto& [name, call] : Calls()) {
    EXPECT_EQ(Outcome(call), reference[i++]) << name;
    EXPECT_EQ(Environment::Read(), before) << name;
  }
}

}  // namespace
}  // namespace orvessa
