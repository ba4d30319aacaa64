// The core touches no floating-point state: run with every exception
// trapping wherever its code runs (a SIGFPE would end the test), under each
// rounding mode and, on x86, each x87 precision control, it gives the same
// results as under the settings a program starts with, and leaves the
// settings as they were. On 32-bit x86 this needs the real processor, not
// an emulator (qemu-i386 does not trap), so make cross runs it natively
// there too.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/conversions.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/whole_rounding.h"

namespace orvessa {
namespace {

#if defined(__GLIBC__) && defined(FE_ALL_EXCEPT)
constexpr int kTrapped = FE_ALL_EXCEPT;

// Every exception traps while the core's code runs, and only then: on
// 32-bit x86 a double that a call takes or returns passes through the
// caller's x87 stack, whose store of a subnormal signals underflow even
// when exact, and that store is the caller's (this file's) code. The trap
// mask must be as it was set when the core hands back.
// (Under an emulator the mask may read back otherwise than it was asked
// for; what counts is that the core leaves it as it found it.)
// The first run, whose results the others must match, traps nothing.
bool g_trap = false;

class Trapping {
 public:
  Trapping() {
    if (g_trap) feenableexcept(kTrapped);
    mask_ = fegetexcept();
  }
  ~Trapping() {
    EXPECT_EQ(fegetexcept(), mask_) << "the core changed the trap mask";
    if (g_trap) fedisableexcept(kTrapped);
  }
  Trapping(const Trapping&) = delete;
  Trapping& operator=(const Trapping&) = delete;

 private:
  int mask_ = 0;
};
#else
struct Trapping {};
#endif

// A text that core calls make, with the traps on.
template <typename Call>
std::string Trapped(const Call& call) {
  [[maybe_unused]] Trapping on;
  return call();
}

// A double that a core call returns, taken while the traps are on and
// rounded to double once they are off. On x86 the value is popped off the
// x87 stack in its 80-bit form (fstpt, which cannot underflow): the
// compiler, knowing it to be a double, would otherwise store it as one.
template <typename Call>
double Returned(const Call& call) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned char bytes[sizeof(long double)] = {};
  {
    [[maybe_unused]] Trapping on;
    const long double value = call();
    asm volatile("fstpt %0" : "=m"(bytes) : "t"(value) : "st");
  }
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return static_cast<double>(value);
#else
  double value;
  {
    [[maybe_unused]] Trapping on;
    value = call();
  }
  return value;
#endif
}

// Each call yields a text: its result, or the message of what it threw.
std::string Outcome(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    return std::string("threw: ") + e.what();
  }
}

std::string Text(double v) { return Trapped([&] { return FormatWhole(v) + " / " + FormatFixed4(v); }); }
double Parsed(const char* text) { return Returned([&]() -> long double { return ParseNumber(text); }); }

// Without glibc's feenableexcept (MinGW) the test below is skipped, and the
// helpers go unused.
#if !defined(__GLIBC__)
#pragma GCC diagnostic ignored "-Wunused-function"
#endif

// Calls that reach every tier of the arithmetic: short and long digit runs,
// subnormal and overflowing values, ties, carries and every error.
std::vector<std::string> Results() {
  const std::pair<const char*, std::function<std::string()>> calls[] = {
      {"parse", [] { return Text(Parsed("123.456")); }},
      {"parse inexact", [] { return Text(Parsed("0.30005")); }},
      {"parse long", [] { return Text(Parsed("3.14159265358979323846264338327950288")); }},
      {"parse subnormal", [] { return Text(Parsed("1e-320")) + Text(Parsed("1e-310")); }},
      {"parse large", [] { return Text(Parsed("1.7976931348623157e308")); }},
      {"parse fails", [] { return Text(Parsed(" 12x ")); }},
      {"parse overflows", [] { return Text(Parsed("1e400")); }},
      {"parse beyond extended", [] { return Text(Parsed("1e4999")); }},
      {"format ties", [] { return Trapped([] { return FormatFixed4(0.03125) + FormatFixed4(100.00555) + FormatWhole(1e-5); }); }},
      {"format far", [] { return Trapped([] { return FormatWhole(1e300) + FormatWhole(4.9e-324) + FormatFixed4(-12345678.9); }); }},
      {"format subnormal", [] { return Trapped([] { return FormatFixed4(1e-310) + FormatFixed4(-1e-310) + FormatWhole(1e-310); }); }},
      {"whole part", [] { return Text(Returned([]() -> long double { return WholePart(-2.9); })) + Text(Returned([]() -> long double { return WholePart(-1e-310); })); }},
      {"round", [] { return Text(Returned([]() -> long double { return RoundHalfEven(52.5); })) + Text(Returned([]() -> long double { return RoundHalfEven(-0.4); })); }},
      {"round subnormal", [] { return Text(Returned([]() -> long double { return RoundHalfEven(-1e-310); })); }},
      {"round fails", [] { return Text(Returned([]() -> long double { return RoundHalfEven(1e300); })); }},
      {"hms", [] { return Trapped([] { return DecimalToHMS("45.5").text + DecimalToHMS("123.456").text + DecimalToHMS("1e-320").text; }); }},
      {"hms subnormal", [] { return Trapped([] { return DecimalToHMS("1e-310").text + DecimalToHMS("-1e-310").text; }); }},
      {"dms subnormal", [] { return Trapped([] { return DecimalToDMS("-1e-320").text + DMSToDecimal("-", "1e-310", "1e-320", "0").text; }); }},
      {"dms", [] { return Trapped([] { return DecimalToDMS("-10.99999").text + DecimalToDMS("-0").text; }); }},
      {"to decimal", [] { return Trapped([] { return HMSToDecimal("8", "13", "49").text + DMSToDecimal("-", "5", "23", "28").text; }); }},
      {"to decimal tiny", [] { return Trapped([] { return HMSToDecimal("1e-300", "0", "1e-310").text + DMSToDecimal("-", "0", "1e-310", "0").text; }); }},
      {"to decimal fails", [] { return Trapped([] { return HMSToDecimal("12", "abc", "0").text; }); }},
  };
  std::vector<std::string> results;
  for (const auto& [name, call] : calls) results.push_back(std::string(name) + ": " + Outcome(call));
  return results;
}

#if defined(__x86_64__) || defined(__i386__)
// x87 precision control, bits 8-9 of the control word: 24, 53 and 64 bits.
constexpr std::uint16_t kPrecisionControls[] = {0x0000, 0x0200, 0x0300};

std::uint16_t X87Control() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}
void SetX87Control(std::uint16_t control) { asm volatile("fldcw %0" : : "m"(control)); }

// MXCSR, whose flags include the denormal operand flag that fetestexcept
// does not report: an SSE comparison with a subnormal double sets it.
std::uint32_t Mxcsr() {
  std::uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

// On 32-bit x86 every double a call returns passes through the x87 stack.
// The unit loads and stores it exactly at any precision control, but an
// emulator may round it there (qemu does); where it does, the calling
// convention, not the core, changes the doubles, and that precision is left
// out.
bool DoublesPassTheX87Exactly() {
#if defined(__i386__)
  // 123.456 through the x87 stack, compared as integer words (a compiler
  // may compare doubles through the x87 stack too).
  const std::uint32_t in[2] = {0x1A9FBE77u, 0x405EDD2Fu};
  std::uint32_t out[2] = {0, 0};
  asm volatile("fldl %1\n\tfstpl %0" : "=m"(out) : "m"(in));
  return out[0] == in[0] && out[1] == in[1];
#else
  return true;
#endif
}
#else
constexpr std::uint16_t kPrecisionControls[] = {0};
#endif

TEST(FpEnvironment, TrapsRoundingAndPrecisionChangeNothing) {
#if defined(__GLIBC__) && defined(FE_ALL_EXCEPT)
  const std::vector<std::string> expected = Results();
  EXPECT_EQ(expected[0], "parse: 123.456 / 123.4560");
  std::fenv_t saved;
  ASSERT_EQ(std::fegetenv(&saved), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (feenableexcept(kTrapped) == -1) {
    std::fesetenv(&saved);
    GTEST_SKIP() << "this host cannot trap floating-point exceptions";
  }
  fedisableexcept(kTrapped);
  g_trap = true;
  const int roundings[] = {FE_TONEAREST,
#ifdef FE_UPWARD
                           FE_UPWARD,
#endif
#ifdef FE_DOWNWARD
                           FE_DOWNWARD,
#endif
#ifdef FE_TOWARDZERO
                           FE_TOWARDZERO
#endif
  };
  for (const int rounding : roundings) {
    for (const std::uint16_t precision : kPrecisionControls) {
      ASSERT_EQ(std::fesetround(rounding), 0);
#if defined(__x86_64__) || defined(__i386__)
      SetX87Control(static_cast<std::uint16_t>((X87Control() & ~0x0300) | precision));
      if (!DoublesPassTheX87Exactly()) {
        std::feclearexcept(FE_ALL_EXCEPT);  // the probe's own inexact store
        continue;
      }
#endif
      std::fenv_t before;
      std::fegetenv(&before);
#if defined(__x86_64__) || defined(__i386__)
      const std::uint32_t mxcsrBefore = Mxcsr();
#endif
      const std::vector<std::string> got = Results();
#if defined(__x86_64__) || defined(__i386__)
      EXPECT_EQ(Mxcsr(), mxcsrBefore) << "the SSE control and status register changed";
#endif
      std::fenv_t after;
      std::fegetenv(&after);
      EXPECT_EQ(got, expected) << "rounding " << rounding << ", precision control " << precision;
      EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "a flag was raised";
#if defined(__x86_64__) || defined(__i386__)
      EXPECT_EQ(X87Control() & 0x0F3F, (before.__control_word & 0x0F3F));
#endif
      EXPECT_EQ(std::fegetround(), rounding);
    }
  }
  g_trap = false;
  std::fesetenv(&saved);
#else
  GTEST_SKIP() << "feenableexcept is a glibc extension";
#endif
}

}  // namespace
}  // namespace orvessa
