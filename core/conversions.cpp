#include "core/conversions.h"

#include "core/conversions_internal.h"
#include "core/fp_environment.h"
#include "core/integer_paths.h"
#include "core/number_text.h"
#include "core/number_text_internal.h"

namespace orvessa {

namespace {

using detail::FormatFixed4Unguarded;
using detail::FormatWholeUnguarded;
using detail::ParseNumberUnguarded;
using detail::RoundHalfEvenUnguarded;
using detail::WholePartUnguarded;

// Each numbered step below that gives a quantity a new value computes in the
// extended format (long double) and stores the result as a double, rounding
// once at the end of the step.

constexpr long double kDegreesPerHour = 15;
constexpr long double kMinutesPerUnit = 60;     // minutes per hour or degree
constexpr long double kSecondsPerMinute = 60;
constexpr long double kMinutesOfTimePerDegree = 4;     // 60 / 15
constexpr long double kSecondsOfTimePerDegree = 240;   // 3600 / 15
constexpr long double kSecondsOfArcPerDegree = 3600;

constexpr double kFullCircle = 360;
constexpr double kPole = 90;
constexpr double kFullDay = 24;
constexpr double kLastMinuteOrSecond = 59;  // 59.5 is refused, though below 60

// The degree sign U+00B0 in UTF-8, then a blank.
constexpr std::string_view kDegreeMark = "\u00B0 ";

ConversionResult RangeFailure() { return {"Error", true}; }

double Store(long double v) { return static_cast<double>(v); }

// The fraction of a double, rescaled into the next unit: exact, as the
// difference is exact and a 53-bit fraction times 60 fits the extended format.
double FractionTimes60(double v) {
  return Store((static_cast<long double>(v) - WholePartUnguarded(v)) * kSecondsPerMinute);
}

// Seconds rounded up to 60 become a minute more; true when the minutes then
// reach 60 too, are set to 0 and carry on into the next unit.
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

}  // namespace

namespace detail {

ConversionResult DecimalToHmsGeneral(std::string_view text) {
  // 1. 2. The value, 0 to 360; a negative zero is 0.
  const double value = ParseNumberUnguarded(text);
  if (value > kFullCircle || value < 0) return RangeFailure();
  // 3. value / 15 is rounded twice: to the extended format, then to double.
  double hours = Store(static_cast<long double>(value) / kDegreesPerHour);
  // 4. 5. Minutes and seconds from the fractions of the unrounded parts.
  double minutes = FractionTimes60(hours);
  double seconds = FractionTimes60(minutes);
  // 6. Only the seconds are rounded: 52.5 s reads 52 s, 59.5 s reads 60 s.
  hours = WholePartUnguarded(hours);
  minutes = WholePartUnguarded(minutes);
  seconds = RoundHalfEvenUnguarded(seconds);
  // 7. A carry may reach 24 hours; hours never wrap to 0.
  if (CarryIntoMinutes(minutes, seconds)) hours = hours + 1;
  // 8. 8h 13m 49s
  return {FormatWholeUnguarded(hours) + "h " + FormatWholeUnguarded(minutes) + "m " +
              FormatWholeUnguarded(seconds) + "s",
          false};
}

ConversionResult DecimalToDmsGeneral(std::string_view text) {
  // 1. 2. The value, -90 to 90.
  const double value = ParseNumberUnguarded(text);
  if (value > kPole || value < -kPole) return RangeFailure();
  // 3. 4. Arcminutes and arcseconds are magnitudes; the sign stays with the value.
  double minutes = Store(__builtin_fabsl((static_cast<long double>(value) - WholePartUnguarded(value)) * kMinutesPerUnit));
  double seconds = FractionTimes60(minutes);
  // 5. Whole degrees truncate toward zero: -0.5 has -0 whole degrees.
  double degrees = WholePartUnguarded(value);
  minutes = WholePartUnguarded(minutes);
  seconds = RoundHalfEvenUnguarded(seconds);
  // 6. A carry into the degrees moves them away from zero.
  if (CarryIntoMinutes(minutes, seconds)) degrees = value >= 0 ? degrees + 1 : degrees - 1;
  // 7. -0° 30' 0" for -0.5; a negative zero value is not below 0 and takes no sign.
  std::string out = value < 0 ? "-" : "";
  out += FormatWholeUnguarded(__builtin_fabs(degrees));
  out += kDegreeMark;
  out += FormatWholeUnguarded(minutes);
  out += "' ";
  out += FormatWholeUnguarded(seconds);
  out += '"';
  return {std::move(out), false};
}

ConversionResult HmsToDecimalGeneral(std::string_view hoursText, std::string_view minutesText,
                                    std::string_view secondsText) {
  // 1. - 3. Each field is parsed and checked before the next is read.
  const double hours = ParseNumberUnguarded(hoursText);
  if (hours < 0 || hours > kFullDay) return RangeFailure();
  const double minutes = ParseNumberUnguarded(minutesText);
  if (OutsideMinutesOrSeconds(minutes)) return RangeFailure();
  const double seconds = ParseNumberUnguarded(secondsText);
  if (OutsideMinutesOrSeconds(seconds)) return RangeFailure();
  // 4. 24 hours only on the dot.
  if (hours == kFullDay && (minutes > 0 || seconds > 0)) return RangeFailure();
  // 5. Added from left to right in the extended format, stored once.
  const double degrees = Store(static_cast<long double>(hours) * kDegreesPerHour +
                               minutes / kMinutesOfTimePerDegree + seconds / kSecondsOfTimePerDegree);
  // 6. 123.4542
  return {FormatFixed4Unguarded(degrees), false};
}

ConversionResult DmsToDecimalGeneral(std::string_view signText, std::string_view degreesText,
                                    std::string_view minutesText, std::string_view secondsText) {
  // 1. - 3. Each field is parsed and checked before the next is read; the
  //    degrees carry no sign of their own.
  const double degrees = ParseNumberUnguarded(degreesText);
  if (degrees < 0 || degrees > kPole) return RangeFailure();
  const double minutes = ParseNumberUnguarded(minutesText);
  if (OutsideMinutesOrSeconds(minutes)) return RangeFailure();
  const double seconds = ParseNumberUnguarded(secondsText);
  if (OutsideMinutesOrSeconds(seconds)) return RangeFailure();
  // 4. 90 degrees only on the dot.
  if (degrees == kPole && (minutes > 0 || seconds > 0)) return RangeFailure();
  // 5. minutes / 60 + degrees + seconds / 3600, in that order, stored once.
  double value = Store(static_cast<long double>(minutes) / kMinutesPerUnit + degrees +
                       seconds / kSecondsOfArcPerDegree);
  // 6. Only the sign text "-" negates.
  if (signText == "-") value = -value;
  // 7. -45.5000; a negative value that shows as zero has no minus.
  return {FormatFixed4Unguarded(value), false};
}

}  // namespace detail

namespace {

// Out of line, so that the integer paths below need no stack frame for the
// guard.
[[gnu::noinline]] ConversionResult DecimalToHmsGuarded(std::string_view text) {
  FpEnvironmentGuard guard;
  return detail::DecimalToHmsGeneral(text);
}

[[gnu::noinline]] ConversionResult DecimalToDmsGuarded(std::string_view text) {
  FpEnvironmentGuard guard;
  return detail::DecimalToDmsGeneral(text);
}

[[gnu::noinline]] ConversionResult HmsToDecimalGuarded(std::string_view hours, std::string_view minutes,
                                                       std::string_view seconds) {
  FpEnvironmentGuard guard;
  return detail::HmsToDecimalGeneral(hours, minutes, seconds);
}

[[gnu::noinline]] ConversionResult DmsToDecimalGuarded(std::string_view sign, std::string_view degrees,
                                                       std::string_view minutes, std::string_view seconds) {
  FpEnvironmentGuard guard;
  return detail::DmsToDecimalGeneral(sign, degrees, minutes, seconds);
}

}  // namespace

// Typical inputs take the integer paths, which touch no floating-point state;
// the rest, and every parse failure, take the general procedures under the
// guard.

ConversionResult DecimalToHMS(std::string_view text) {
  ConversionResult result;
  if (!detail::DecimalToHmsShort(text, DecimalSeparator(), result)) result = DecimalToHmsGuarded(text);
  return result;
}

ConversionResult DecimalToDMS(std::string_view text) {
  ConversionResult result;
  if (!detail::DecimalToDmsShort(text, DecimalSeparator(), result)) result = DecimalToDmsGuarded(text);
  return result;
}

ConversionResult HMSToDecimal(std::string_view hoursText, std::string_view minutesText,
                              std::string_view secondsText) {
  ConversionResult result;
  if (!detail::HmsToDecimalShort(hoursText, minutesText, secondsText, DecimalSeparator(), result)) {
    result = HmsToDecimalGuarded(hoursText, minutesText, secondsText);
  }
  return result;
}

ConversionResult DMSToDecimal(std::string_view signText, std::string_view degreesText,
                              std::string_view minutesText, std::string_view secondsText) {
  ConversionResult result;
  if (!detail::DmsToDecimalShort(signText, degreesText, minutesText, secondsText, DecimalSeparator(), result)) {
    result = DmsToDecimalGuarded(signText, degreesText, minutesText, secondsText);
  }
  return result;
}

std::string StellariumString(std::string_view ra, std::string_view dec) {
  // textures.json is JSON, where a number always has "." and "," separates
  // numbers: "187,5000, -45,5000" would read as four numbers there.
  const char separator = DecimalSeparator();
  std::string out;
  out.reserve(ra.size() + 2 + dec.size());
  const auto append = [&](std::string_view label) {
    for (const char c : label) out += c == separator ? '.' : c;
  };
  append(ra);
  out += ", ";
  append(dec);
  return out;
}

}  // namespace orvessa
