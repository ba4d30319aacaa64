// The four conversions in x87 long double: each numbered step computes in
// the extended format and stores its result as a double, under one guard
// for the whole conversion.
#include <string>

#include "tests/reference/x87_environment.h"
#include "tests/reference/x87_reference.h"
#include "tests/reference/x87_rules.h"

namespace orvessa::x87 {

namespace {

// These are long double so that a double operand is widened before the operation; with double
// constants, terms such as minutes / 4 below would be rounded to 53 bits too early.
constexpr long double kDegreesPerHour = 15;
constexpr long double kMinutesPerUnit = 60;
constexpr long double kSecondsPerMinute = 60;
constexpr long double kMinutesOfTimePerDegree = 4;
constexpr long double kSecondsOfTimePerDegree = 240;
constexpr long double kSecondsOfArcPerDegree = 3600;

constexpr double kFullCircle = 360;
constexpr double kPole = 90;
constexpr double kFullDay = 24;
// The limit is 59 itself, so 59.5 is refused although it is less than 60.
constexpr double kLastMinuteOrSecond = 59;

ConversionResult RangeFailure() { return {"Error", true}; }

// Marks the points where an extended result is rounded to double. Moving or dropping one can
// change the last digits of a conversion.
double Store(long double v) { return static_cast<double>(v); }

// Widening v first keeps both the subtraction and the product in the extended format, leaving one
// rounding at the end. It serves hours to minutes as well as minutes to seconds, since both
// factors are 60.
double FractionTimes60(double v) {
  return Store((static_cast<long double>(v) - WholePartUnguarded(v)) * kSecondsPerMinute);
}

// Expects whole minutes and rounded seconds, which makes the comparisons with 60 exact. Seconds go
// first because their carry can fill the minutes. A true result tells the caller to move the hours
// or degrees by one: 14.9999999 gives 0h 59m 60s, which becomes 1h 0m 0s.
bool CarryIntoMinutes(double& minutes, double& seconds) {
  if (seconds == 60) {
    seconds = 0;
    minutes = minutes + 1;
  }
  if (minutes != 60) return false;
  minutes = 0;
  return true;
}

bool OutsideMinutesOrSeconds(double v) { return v < 0 || v > kLastMinuteOrSecond; }

ConversionResult DecimalToHmsUnguarded(std::string_view text, char separator) {
  const double value = ParseNumberUnguarded(text, separator);
  if (value > kFullCircle || value < 0) return RangeFailure();
  // The minutes and seconds are taken from the stored, still fractional values, so the cuts to
  // whole numbers must come after all three lines.
  double hours = Store(static_cast<long double>(value) / kDegreesPerHour);
  double minutes = FractionTimes60(hours);
  double seconds = FractionTimes60(minutes);
  hours = WholePartUnguarded(hours);
  minutes = WholePartUnguarded(minutes);
  seconds = RoundHalfEvenUnguarded(seconds);
  if (CarryIntoMinutes(minutes, seconds)) hours = hours + 1;
  return {FormatWholeUnguarded(hours, separator) + "h " + FormatWholeUnguarded(minutes, separator) + "m " +
              FormatWholeUnguarded(seconds, separator) + "s",
          false};
}

ConversionResult DecimalToDmsUnguarded(std::string_view text, char separator) {
  const double value = ParseNumberUnguarded(text, separator);
  if (value > kPole || value < -kPole) return RangeFailure();
  // The absolute value makes minutes and seconds positive for negative input too; the sign is
  // taken from value later.
  double minutes =
      Store(__builtin_fabsl((static_cast<long double>(value) - WholePartUnguarded(value)) * kMinutesPerUnit));
  double seconds = FractionTimes60(minutes);
  double degrees = WholePartUnguarded(value);
  minutes = WholePartUnguarded(minutes);
  seconds = RoundHalfEvenUnguarded(seconds);
  // The carry moves away from zero: -5.99999999 has whole part -5 and becomes -6.
  if (CarryIntoMinutes(minutes, seconds)) degrees = value >= 0 ? degrees + 1 : degrees - 1;
  // The sign comes from value and not from degrees, because -0.5 has a whole part of zero and
  // would lose its minus.
  std::string out = value < 0 ? "-" : "";
  out += FormatWholeUnguarded(__builtin_fabs(degrees), separator);
  out += "\u00B0 ";
  out += FormatWholeUnguarded(minutes, separator);
  out += "' ";
  out += FormatWholeUnguarded(seconds, separator);
  out += '"';
  return {std::move(out), false};
}

ConversionResult HmsToDecimalUnguarded(std::string_view hoursText, std::string_view minutesText,
                                       std::string_view secondsText, char separator) {
  // Each field is parsed and range-checked before the next one is read, so hours out of range give
  // the range failure even when the minutes text is not a number.
  const double hours = ParseNumberUnguarded(hoursText, separator);
  if (hours < 0 || hours > kFullDay) return RangeFailure();
  const double minutes = ParseNumberUnguarded(minutesText, separator);
  if (OutsideMinutesOrSeconds(minutes)) return RangeFailure();
  const double seconds = ParseNumberUnguarded(secondsText, separator);
  if (OutsideMinutesOrSeconds(seconds)) return RangeFailure();
  // 24 hours is allowed only as the exact end of the day.
  if (hours == kFullDay && (minutes > 0 || seconds > 0)) return RangeFailure();
  // The sum stays in the extended format and is rounded once: 12h 30m 0s gives 180 + 7.5 + 0 =
  // 187.5.
  const double degrees = Store(static_cast<long double>(hours) * kDegreesPerHour +
                               minutes / kMinutesOfTimePerDegree + seconds / kSecondsOfTimePerDegree);
  return {FormatFixed4Unguarded(degrees, separator), false};
}

ConversionResult DmsToDecimalUnguarded(std::string_view signText, std::string_view degreesText,
                                       std::string_view minutesText, std::string_view secondsText, char separator) {
  const double degrees = ParseNumberUnguarded(degreesText, separator);
  if (degrees < 0 || degrees > kPole) return RangeFailure();
  const double minutes = ParseNumberUnguarded(minutesText, separator);
  if (OutsideMinutesOrSeconds(minutes)) return RangeFailure();
  const double seconds = ParseNumberUnguarded(secondsText, separator);
  if (OutsideMinutesOrSeconds(seconds)) return RangeFailure();
  if (degrees == kPole && (minutes > 0 || seconds > 0)) return RangeFailure();
  // Minutes are added to degrees before seconds. Floating-point addition depends on the order, so
  // rearranging the terms can alter the stored double.
  double value = Store(static_cast<long double>(minutes) / kMinutesPerUnit + degrees +
                       seconds / kSecondsOfArcPerDegree);
  // Only the exact text "-" negates; any other sign text leaves the value positive.
  if (signText == "-") value = -value;
  return {FormatFixed4Unguarded(value, separator), false};
}

}  // namespace

ConversionResult DecimalToHMS(std::string_view text, char separator) {
  // The guard lives until the result has been built, so parsing, arithmetic and formatting share
  // one environment, and its destructor also runs when parsing throws.
  FpEnvironmentGuard guard;
  return DecimalToHmsUnguarded(text, separator);
}

ConversionResult DecimalToDMS(std::string_view text, char separator) {
  FpEnvironmentGuard guard;
  return DecimalToDmsUnguarded(text, separator);
}

ConversionResult HMSToDecimal(std::string_view hours, std::string_view minutes, std::string_view seconds,
                              char separator) {
  FpEnvironmentGuard guard;
  return HmsToDecimalUnguarded(hours, minutes, seconds, separator);
}

ConversionResult DMSToDecimal(std::string_view sign, std::string_view degrees, std::string_view minutes,
                              std::string_view seconds, char separator) {
  FpEnvironmentGuard guard;
  return DmsToDecimalUnguarded(sign, degrees, minutes, seconds, separator);
}

}  // namespace orvessa::x87
