// What the fuzz targets share: the outcome of one call into the core as a
// value that can be compared, run under several caller floating-point
// environments that the call must leave exactly as it found them, and the
// checks that every parse failure must pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/conversions.h"

namespace orvessa::fuzz {

// Ends the run with the input recorded as a finding: libFuzzer keeps the
// input of any abort as a crash artifact.
[[noreturn]] void Fail(std::string_view what, std::string_view input);

// FUZZ_CHECK(cond, input) << "detail"; the detail is built only on failure.
#define FUZZ_CHECK(cond, input) \
  if (cond) {                   \
  } else                        \
    ::orvessa::fuzz::Failure(#cond, input)

// Every digit a long double needs to be told apart from its neighbours.
std::string Exact(long double v);

// Collects the detail of a failed check and ends the run when it goes.
class Failure {
 public:
  Failure(const char* condition, std::string_view input) : detail_(condition), input_(input) { detail_ += ": "; }
  ~Failure() { Fail(detail_, input_); }
  template <typename T>
  Failure& operator<<(const T& part) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      detail_ += std::string_view(part);
    } else if constexpr (std::is_floating_point_v<T>) {
      detail_ += Exact(static_cast<long double>(part));
    } else {
      detail_ += std::to_string(part);
    }
    return *this;
  }

 private:
  std::string detail_;
  std::string_view input_;
};

// How one call ended.
struct Outcome {
  enum class Kind { kValue, kText, kRangeFailure, kConvertError, kOverflow, kOtherError };
  Kind kind = Kind::kOtherError;
  double value = 0;   // kValue: what ParseNumber returned
  std::string text;   // kText and kRangeFailure: the result text; errors: message()
  bool operator==(const Outcome& other) const;
};

std::string Describe(const Outcome& outcome);

// The caller environments each call runs under. The first is the one a
// program starts with; the others set exception flags that must survive the
// call, or rounding, precision and flush-to-zero settings that must neither
// leak into the results nor be lost.
enum class Environment { kStartup, kFlagsRaised, kHostile };
inline constexpr Environment kEnvironments[] = {Environment::kStartup, Environment::kFlagsRaised,
                                                Environment::kHostile};

// x87 control word, x87 status word (exception flags and stack top) and MXCSR.
struct FpState {
  std::uint16_t x87Control;
  std::uint16_t x87Status;
  std::uint32_t mxcsr;
  bool operator==(const FpState&) const = default;
  static FpState Read();
};

// Installs an environment; puts back the one before when it goes.
class EnvironmentScope {
 public:
  explicit EnvironmentScope(Environment environment);
  ~EnvironmentScope();
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  FpState saved_;
};

// Runs ParseNumber, or a conversion, under `environment`; fails the run when
// the floating-point state differs afterwards or the call threw anything but
// the core's own errors.
Outcome RunParse(std::string_view text, char separator, Environment environment, std::string_view input);
Outcome RunConversion(const std::function<ConversionResult()>& convert, Environment environment,
                      std::string_view input);

// The same call under every environment must end the same way; returns the
// outcome under the start-up environment.
Outcome RunParseEverywhere(std::string_view text, char separator, std::string_view input);
Outcome RunConversionEverywhere(const std::function<ConversionResult()>& convert, std::string_view input);

// "'<text>' is not a valid floating point value", the text byte for byte.
std::string NotANumberMessage(std::string_view text);

// An outcome of ParseNumber that failed must carry its exact message.
void CheckParseFailureMessage(const Outcome& outcome, std::string_view text, std::string_view input);

// The failure a conversion must end with for one of its fields, if any: the
// failure ParseNumber gives for the text, else a range failure when the value
// lies outside [low, high]. Returns true, with the value, when the field
// passes; otherwise checks that `got` is that failure.
bool FieldPasses(std::string_view text, char separator, double low, double high, const Outcome& got, double& value,
                 std::string_view input);

// The three fields of a sexagesimal panel, as the conversion must test them:
// parsed and range-tested in order (the first from 0 to `firstLimit`, the
// others from 0 to 59), the first failure ending the call, then the first
// field at its limit only with the other two zero. Returns true, with the
// values, when all pass and `got` is a result text; otherwise checks that
// `got` is the failure the fields cause.
bool FieldsPass(const std::string (&texts)[3], char separator, double firstLimit, const Outcome& got, double (&values)[3],
                std::string_view input);

// A decimal result: an optional "-", the whole degrees without leading
// zeros, the separator, four decimals; never "-0.0000"; the minus exactly
// when `exact` is negative and the text is not zero; within half a unit of
// the fourth decimal of `exact`, and equal to `exact` rounded to four
// decimals wherever `exact` is not within a hair of a tie.
void CheckFourDecimals(const std::string& text, char separator, long double exact, std::string_view input);

// A whole count of seconds shown, against the exact count: within half a
// second, and the nearest whole number wherever the exact count is not
// within a hair of a tie. `exactParts` says that every part the conversion
// stores (the hours or degrees, the minutes, the seconds with their
// fractions) is a double exactly, so that an exact tie reaches the rounding
// as a tie and must go to an even count of seconds.
void CheckWholeSeconds(long shown, long double exact, bool exactParts, std::string_view input);

// True when x is a double exactly.
inline bool IsDouble(long double x) { return static_cast<long double>(static_cast<double>(x)) == x; }

// Runs `body` once with each decimal separator the program may be given.
void ForEachSeparator(const std::function<void(char)>& body);

// Runs a conversion under each decimal separator and every caller
// environment, and hands each separator's outcome to `check`.
void FuzzConversion(std::string_view input, const std::function<ConversionResult(NumberOptions)>& convert,
                    const std::function<void(char separator, const Outcome&)>& check);

// A sexagesimal result text: an optional "-", then three whole numbers
// without leading zeros, each followed by its mark ("h ", "m ", "s").
struct Sexagesimal {
  bool minus = false;
  long parts[3] = {};
};
// False when the text has any other shape.
bool ReadSexagesimal(std::string_view text, const std::string_view (&marks)[3], Sexagesimal& out);

// Reads an unsigned whole number written without leading zeros ("0" alone
// is fine) at text[pos...]; advances pos. False when there is none or it has
// more than nine digits.
bool ReadPlainWhole(std::string_view text, std::size_t& pos, long& value);

}  // namespace orvessa::fuzz
