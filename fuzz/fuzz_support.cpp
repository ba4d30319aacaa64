/*
 * Runs the core's parsing and conversions under several floating-point environments and checks
 * what comes back, aborting at the first broken property. A conversion passes from FuzzConversion,
 * once per decimal separator, through RunConversionEverywhere to RunGuarded, which installs an
 * environment, turns the result or exception into an Outcome and compares the processor state
 * around the call. The agreed Outcome then reaches the fuzz target's own check. There FieldPasses
 * or FieldsPass settles parse and range failures against a separate parse of each field, and the
 * readers and rounding checks further down judge the text of a success.
 */
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "core/number_text.h"

namespace orvessa::fuzz {

namespace {

// x87 status word: the six exception flags, stack fault, error summary (bits
// 0-7) and the stack top (bits 11-13); the condition codes may change freely.
constexpr std::uint16_t kX87StatusChecked = 0x38FF;
// Bits 4 (underflow) and 5 (precision) lie at the same positions in the x87 status word and in
// MXCSR, hence one value for both.
constexpr std::uint16_t kX87FlagsPrecisionUnderflow = 0x0030;
constexpr std::uint32_t kSseFlagsPrecisionUnderflow = 0x0030;

// The settings a Linux process starts with: x87 extended precision, round to
// nearest, every exception masked; SSE the same, no flush to zero.
constexpr std::uint16_t kX87Startup = 0x037F;
constexpr std::uint32_t kSseStartup = 0x1F80;
// Double precision (bits 8-9 = 10), rounding upward (bits 10-11 = 10) and the
// overflow exception unmasked (bit 3 clear): a leaked overflow would trap.
constexpr std::uint16_t kX87Hostile = 0x0A77;
// Rounding toward zero (bits 13-14), flush to zero (15), denormals are zero (6).
constexpr std::uint32_t kSseHostile = 0xFFC0;

void SetX87Control(std::uint16_t control) { asm volatile("fldcw %0" : : "m"(control) : "memory"); }
void SetMxcsr(std::uint32_t mxcsr) { asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory"); }

// The x87 flags can only be written by loading a whole environment image; in
// the 28-byte image the status word is the third 16-bit field.
void SetX87Flags(std::uint16_t flags) {
  // Four 16-bit and five 32-bit fields make up the 28 bytes that fnstenv writes and fldenv reads,
  // so the layout must not change.
  struct {
    std::uint16_t control, pad0, status, pad1;
    std::uint32_t rest[5];
  } image;
  // fnstenv also masks all x87 exceptions once it has stored the image. The control word in the
  // image still holds the earlier masks, and fldenv brings them back.
  asm volatile("fnstenv %0" : "=m"(image) : : "memory");
  // Only the low byte is replaced, so the stack top survives: a status of 0x3800 with flags 0x0030
  // becomes 0x3830.
  image.status = static_cast<std::uint16_t>((image.status & ~0x00FF) | (flags & 0x00FF));
  asm volatile("fldenv %0" : : "m"(image) : "memory");
}

// The limit counts input bytes, not characters written. A backslash is escaped too, as \x5C, so
// that a literal one can't be mistaken for the start of an escape.
std::string Printable(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  if (bytes.size() > limit) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

std::string Hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", v);
  return text;
}

// Which error of the core a call threw, with its whole message; what() must
// be that message up to its first NUL.
template <typename Call>
void Catch(Outcome& out, std::string_view input, const Call& call) {
  // Runs inside a handler, while the exception is still alive, and copies the message so that the
  // Outcome outlives it.
  const auto record = [&](Outcome::Kind kind, const Exception& e) {
    out.kind = kind;
    out.text = e.message();
    FUZZ_CHECK(std::strcmp(e.what(), e.message().c_str()) == 0, input) << "what() is not message()";
  };
  // The two specific errors must be caught before Exception, their base, or each would be recorded
  // as kOtherError and reported as unexpected.
  try {
    call();
  } catch (const EConvertError& e) {
    record(Outcome::Kind::kConvertError, e);
  } catch (const EOverflow& e) {
    record(Outcome::Kind::kOverflow, e);
  } catch (const Exception& e) {
    record(Outcome::Kind::kOtherError, e);
    Fail("unexpected error of the core: " + e.message(), input);
  } catch (...) {
    Fail("the core threw something that is not one of its errors", input);
  }
}

// The call must leave control words, flags and stack top as it found them, so even an inexact
// operation that leaves its precision flag raised is reported. Catch swallows the exception, so
// the second reading also happens after a throw. The inner block ends before the comparison, so
// that the report is formatted under the caller's restored settings.
template <typename Call>
Outcome RunGuarded(Environment environment, std::string_view input, const Call& call) {
  Outcome out;
  FpState before{}, after{};
  {
    EnvironmentScope scope(environment);
    before = FpState::Read();
    Catch(out, input, [&] { call(out); });
    after = FpState::Read();
  }
  FUZZ_CHECK(after == before, input)
      << "floating-point state changed by the call: x87 control " << Hex(before.x87Control) << " -> "
      << Hex(after.x87Control) << ", x87 status " << Hex(before.x87Status) << " -> " << Hex(after.x87Status)
      << ", MXCSR " << Hex(before.mxcsr) << " -> " << Hex(after.mxcsr);
  return out;
}

// The first environment's outcome serves as the reference; each other one must equal it in kind,
// text and value bits.
template <typename Run>
Outcome Everywhere(std::string_view input, const Run& run) {
  const Outcome reference = run(kEnvironments[0]);
  for (std::size_t i = 1; i < std::size(kEnvironments); ++i) {
    const Outcome other = run(kEnvironments[i]);
    FUZZ_CHECK(other == reference, input) << "the result depends on the caller's floating-point settings: "
                                          << Describe(reference) << " against " << Describe(other)
                                          << " under environment " << i;
  }
  return reference;
}

}  // namespace

// The abort is what libFuzzer sees as a crash, upon which it saves the input. A string_view need
// not end in a NUL, hence the copy for printf.
void Fail(std::string_view what, std::string_view input) {
  std::fprintf(stderr, "\n==== property broken: %s\n==== input: %s\n", std::string(what).c_str(),
               Printable(input, 200).c_str());
  std::abort();
}

// 21 significant digits are enough to tell any two values of the 64-bit x87 significand apart.
std::string Exact(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.21Lg", v);
  return text;
}

// Comparing the bytes of the value makes 0.0 and -0.0 differ, and lets a NaN equal another with
// the same bits, which == would not.
bool Outcome::operator==(const Outcome& other) const {
  return kind == other.kind && text == other.text && std::memcmp(&value, &other.value, sizeof value) == 0;
}

std::string Describe(const Outcome& outcome) {
  // Indexed by the numeric value of Outcome::Kind, so the names must keep the order of its
  // enumerators.
  static constexpr const char* kNames[] = {"value", "text", "range failure", "EConvertError", "EOverflow", "error"};
  std::string out = kNames[static_cast<int>(outcome.kind)];
  if (outcome.kind == Outcome::Kind::kValue) return out + " " + Exact(outcome.value);
  return out + " '" + Printable(outcome.text, 80) + "'";
}

// The "fn" forms read without first waiting for a pending x87 exception, so a reading can't itself
// set off a trap.
FpState FpState::Read() {
  FpState s{};
  asm volatile("fnstcw %0" : "=m"(s.x87Control) : : "memory");
  asm volatile("fnstsw %0" : "=m"(s.x87Status) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(s.mxcsr) : : "memory");
  s.x87Status &= kX87StatusChecked;
  return s;
}

// The state is saved before fnclex wipes the flags. Clearing them has to come before the control
// word is loaded: kHostile unmasks overflow, and an overflow flag left over from earlier would
// trap at the next waiting x87 instruction.
EnvironmentScope::EnvironmentScope(Environment environment) : saved_(FpState::Read()) {
  asm volatile("fnclex" : : : "memory");
  switch (environment) {
    case Environment::kStartup:
      SetX87Control(kX87Startup);
      SetMxcsr(kSseStartup);
      break;
    case Environment::kFlagsRaised:
      SetX87Control(kX87Startup);
      SetX87Flags(kX87FlagsPrecisionUnderflow);
      SetMxcsr(kSseStartup | kSseFlagsPrecisionUnderflow);
      break;
    case Environment::kHostile:
      SetX87Control(kX87Hostile);
      SetMxcsr(kSseHostile);
      break;
  }
}

// Flags left by the call are cleared first, so that none meets an unmasked exception in the
// restored control word. The saved flags go in last, once their own masks are back. The stack top
// is not restored.
EnvironmentScope::~EnvironmentScope() {
  asm volatile("fnclex" : : : "memory");
  SetX87Control(saved_.x87Control);
  SetX87Flags(static_cast<std::uint16_t>(saved_.x87Status & 0x00FF));
  SetMxcsr(saved_.mxcsr);
}

Outcome RunParse(std::string_view text, char separator, Environment environment, std::string_view input) {
  return RunGuarded(environment, input, [&](Outcome& out) {
    out.value = ParseNumber(text, {separator});
    out.kind = Outcome::Kind::kValue;
  });
}

Outcome RunConversion(const std::function<ConversionResult()>& convert, Environment environment,
                      std::string_view input) {
  const Outcome out = RunGuarded(environment, input, [&](Outcome& o) {
    ConversionResult r = convert();
    o.kind = r.rangeFailure ? Outcome::Kind::kRangeFailure : Outcome::Kind::kText;
    o.text = std::move(r.text);
  });
  FUZZ_CHECK(out.kind != Outcome::Kind::kRangeFailure || out.text == "Error", input)
      << "a range failure must carry \"Error\", not '" << out.text << "'";
  return out;
}

Outcome RunParseEverywhere(std::string_view text, char separator, std::string_view input) {
  return Everywhere(input, [&](Environment e) { return RunParse(text, separator, e, input); });
}

Outcome RunConversionEverywhere(const std::function<ConversionResult()>& convert, std::string_view input) {
  return Everywhere(input, [&](Environment e) { return RunConversion(convert, e, input); });
}

// Appending the view keeps any NUL bytes within the text, which the comparison with the core's
// message relies on.
std::string NotANumberMessage(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid floating point value";
  return message;
}

void CheckParseFailureMessage(const Outcome& outcome, std::string_view text, std::string_view input) {
  if (outcome.kind == Outcome::Kind::kConvertError) {
    FUZZ_CHECK(outcome.text == NotANumberMessage(text), input)
        << "the message must quote the text byte for byte: " << Describe(outcome);
  } else if (outcome.kind == Outcome::Kind::kOverflow) {
    FUZZ_CHECK(outcome.text == "Floating point overflow", input) << Describe(outcome);
  }
}

// Uses the core's own parse of the text as the yardstick. False means that the field had to fail
// and that got has been checked to be that failure, so the caller has nothing left to test. True
// means only that value is set and lies within the inclusive bounds; got is still unjudged. With
// bounds 0 and 360, "360" passes and "400" demands a range failure.
bool FieldPasses(std::string_view text, char separator, double low, double high, const Outcome& got, double& value,
                 std::string_view input) {
  const Outcome parsed = RunParse(text, separator, Environment::kStartup, input);
  if (parsed.kind != Outcome::Kind::kValue) {
    FUZZ_CHECK(got == parsed, input) << "the parse failure must pass unchanged: " << Describe(parsed)
                                     << " became " << Describe(got);
    CheckParseFailureMessage(got, text, input);
    return false;
  }
  if (parsed.value < low || parsed.value > high) {
    FUZZ_CHECK(got.kind == Outcome::Kind::kRangeFailure, input)
        << parsed.value << " is out of range, yet " << Describe(got);
    return false;
  }
  value = parsed.value;
  return true;
}

bool FieldsPass(const std::string (&texts)[3], char separator, double firstLimit, const Outcome& got, double (&values)[3],
                std::string_view input) {
  // 59.5 minutes or seconds are refused, though below 60.
  constexpr double kLastMinuteOrSecond = 59;
  // The first field to fail decides the outcome: with a limit of 90, the texts "95", "x", "0" must
  // give the range failure of 95, not the parse error of "x".
  for (int i = 0; i < 3; ++i) {
    if (!FieldPasses(texts[i], separator, 0, i == 0 ? firstLimit : kLastMinuteOrSecond, got, values[i], input)) {
      return false;
    }
  }
  // Each field can pass alone and the sum still exceed the limit: 90, 0, 0 is accepted, 90, 0, 0.5
  // is not.
  if (values[0] == firstLimit && (values[1] > 0 || values[2] > 0)) {
    FUZZ_CHECK(got.kind == Outcome::Kind::kRangeFailure, input)
        << firstLimit << " only with zero minutes and seconds: " << Describe(got);
    return false;
  }
  FUZZ_CHECK(got.kind == Outcome::Kind::kText, input) << Describe(got);
  return true;
}

namespace {

// How far from a tie the exact value must be for the rounding to be decided:
// far above the error of the double arithmetic (about 1e-10 of a unit here).
constexpr long double kTieMargin = 1e-6L;

// Near a tie either neighbour is accepted: 2 and 3 both pass for 2.5, but only 3 for 2.500002.
void CheckRounded(long double shown, long double exactUnits, std::string_view what, std::string_view input) {
  FUZZ_CHECK(std::fabs(shown - exactUnits) <= 0.5L + kTieMargin, input)
      << what << ": " << shown << " is more than half a unit from " << exactUnits;
  if (std::fabs(exactUnits - std::floor(exactUnits) - 0.5L) > kTieMargin) {
    FUZZ_CHECK(shown == std::round(exactUnits), input)
        << what << ": " << shown << " is not the nearest to " << exactUnits;
  }
}

}  // namespace

void CheckFourDecimals(const std::string& text, char separator, long double exact, std::string_view input) {
  std::size_t pos = 0;
  const bool minus = !text.empty() && text[0] == '-';
  if (minus) ++pos;
  long whole = 0;
  // ReadPlainWhole moves pos past the whole part first; the size test then leaves room for the
  // separator and exactly four digits before text[pos] is read. For "-12.3456" pos is 3 and the
  // size 8.
  FUZZ_CHECK(ReadPlainWhole(text, pos, whole) && text.size() == pos + 5 && text[pos] == separator, input)
      << "not the shape of a decimal result: '" << text << "'";
  long decimals = 0;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    FUZZ_CHECK(text[i] >= '0' && text[i] <= '9', input) << "not the shape of a decimal result: '" << text << "'";
    decimals = decimals * 10 + (text[i] - '0');
  }
  const long units = whole * 10000 + decimals;
  FUZZ_CHECK(!(minus && units == 0), input) << "'" << text << "'";
  // A negative value that rounds to zero loses its minus: -0.00004 is 0.4 units and must read
  // "0.0000".
  FUZZ_CHECK(minus == (units != 0 && exact < 0), input) << "sign of '" << text << "' for " << exact;
  CheckRounded(units, std::fabs(exact) * 10000, "decimal result '" + text + "'", input);
}

// exactParts tells that the conversion's intermediate parts fit a double without rounding, so that
// a tie here is also a tie there. Only then is the even neighbour demanded: 30.5 must show 30,
// while CheckRounded alone would take 31 as well.
void CheckWholeSeconds(long shown, long double exact, bool exactParts, std::string_view input) {
  CheckRounded(shown, exact, "seconds shown", input);
  // Minutes and hours are even counts of seconds, so the parity of the total
  // is that of the seconds part.
  if (exactParts && exact - std::floor(exact) == 0.5L) {
    FUZZ_CHECK(shown % 2 == 0, input)
        << "a tie of " << exact << " seconds must go to the even neighbour, not " << shown;
  }
}

void ForEachSeparator(const std::function<void(char)>& body) {
  for (char separator : {'.', ','}) body(separator);
}

void FuzzConversion(std::string_view input, const std::function<ConversionResult(NumberOptions)>& convert,
                    const std::function<void(char, const Outcome&)>& check) {
  ForEachSeparator([&](char separator) {
    check(separator, RunConversionEverywhere([&] { return convert({separator}); }, input));
  });
}

// Each mark must follow its number directly and nothing may follow the last one. On failure, out
// may be partly filled.
bool ReadSexagesimal(std::string_view text, const std::string_view (&marks)[3], Sexagesimal& out) {
  std::size_t pos = 0;
  out.minus = !text.empty() && text[0] == '-';
  if (out.minus) ++pos;
  for (int i = 0; i < 3; ++i) {
    if (!ReadPlainWhole(text, pos, out.parts[i]) || text.substr(pos, marks[i].size()) != marks[i]) return false;
    pos += marks[i].size();
  }
  return pos == text.size();
}

// The loop takes up to ten digits so that a number longer than nine is noticed and refused rather
// than cut short. "0" is accepted, "007" and an empty run are not. pos and value have moved even
// when the answer is false.
bool ReadPlainWhole(std::string_view text, std::size_t& pos, long& value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 10) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  const std::size_t count = pos - start;
  if (count == 0 || count > 9) return false;
  return count == 1 || text[start] != '0';
}

}  // namespace orvessa::fuzz
