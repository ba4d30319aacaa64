#include "core/conversions.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/arithmetic.h"
#include "core/number_text.h"
#include "core/number_text_internal.h"

namespace orvessa {

namespace {

using detail::OrderOf;
using detail::RoundHalfEvenOf;
using detail::Stored;
using detail::WholePartOf;

// Each numbered step below that gives a quantity a new value writes its
// formula once, in the extended format, and Stored() rounds the result to
// double at the end of the step.

constexpr auto kDegreesPerHour = detail::ConstantOf(15);
constexpr auto kMinutesPerUnit = detail::ConstantOf(60);  // minutes per hour or degree, seconds per minute
constexpr auto kMinutesOfTimePerDegree = detail::ConstantOf(4);    // 60 / 15
constexpr auto kSecondsOfTimePerDegree = detail::ConstantOf(240);  // 3600 / 15
constexpr auto kSecondsOfArcPerDegree = detail::ConstantOf(3600);

constexpr double kFullCircle = 360;
constexpr double kPole = 90;
constexpr double kFullDay = 24;
constexpr double kLastMinuteOrSecond = 59;  // 59.5 is refused, though below 60

// A mark after a part of a sexagesimal text, 1 to 3 bytes, copied as three
// bytes at once (the result's buffer has room past the last), then cut.
struct Mark {
  char bytes[3];
  std::size_t length;
};

constexpr Mark MarkOf(std::string_view text) {
  Mark mark{{}, text.size()};
  for (std::size_t i = 0; i < text.size(); ++i) mark.bytes[i] = text[i];
  return mark;
}

// The marks after each part of a sexagesimal text.
struct Marks {
  Mark whole;
  Mark minutes;
  Mark seconds;
};
constexpr Marks kTimeMarks = {MarkOf("h "), MarkOf("m "), MarkOf("s")};
// The degree sign U+00B0 in UTF-8, then a blank; the arcminute and
// arcsecond marks are the straight quotes.
constexpr Marks kArcMarks = {MarkOf("\u00B0 "), MarkOf("' "), MarkOf("\"")};

ConversionResult RangeFailure() { return {"Error", true}; }

double Magnitude(double v) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & ~(1ULL << 63)); }

// (v - WholePart(v)) × 60 for v ≥ 0, stored: the fraction of a part rescaled
// into the next unit.
//   The difference is exact, and a double itself (FractionOf), so the
//   extended format forms it as the double does.
double FractionTimes60(double v) {
  return Stored([](auto fraction) { return fraction * kMinutesPerUnit; }, detail::FractionOf(v));
}

// Whole part, minutes and rounded seconds of a magnitude, after the carries.
struct Parts {
  double whole, minutes, seconds;
};

// Minutes and seconds from the fractions of the unrounded parts; only the
// seconds are rounded, half to even (52.5 s reads 52 s, 59.5 s reads 60 s).
// Then the carries: 60 seconds make a minute more, and 60 minutes a unit
// more, which for a magnitude moves away from zero. Hours never wrap.
Parts SplitWithCarries(double magnitude) {
  const double minutes = FractionTimes60(magnitude);
  const double seconds = FractionTimes60(minutes);
  Parts parts{WholePartOf(magnitude), WholePartOf(minutes), RoundHalfEvenOf(seconds)};
  if (OrderOf(parts.seconds) == OrderOf(60)) {
    parts.seconds = 0;
    parts.minutes = parts.minutes + 1;
  }
  if (OrderOf(parts.minutes) == OrderOf(60)) {
    parts.minutes = 0;
    parts.whole = parts.whole + 1;
  }
  return parts;
}

// The result text: "-" when asked, then each part followed by its mark.
//   8h 13m 49s     -0° 30' 0"
ConversionResult SexagesimalText(bool minus, const Parts& parts, const Marks& marks, char separator) {
  // Written in place into the result's own short buffer: "-90° 59' 59\""
  // is the longest, 13 bytes; the copy of its last mark ends at byte 15.
  ConversionResult result{detail::ShortTextBuffer(), false};
  char* const text = result.text.data();
  char* out = text;
  *out = '-';  // kept by stepping over it, not by a branch on the sign
  out += minus ? 1 : 0;
  const auto append = [&](double part, const Mark& mark) {
    out = detail::WriteWhole(part, separator, out);
    std::memcpy(out, mark.bytes, sizeof mark.bytes);
    out += mark.length;
  };
  append(parts.whole, marks.whole);
  append(parts.minutes, marks.minutes);
  append(parts.seconds, marks.seconds);
  assert(out - text <= 13);
  result.text.resize(static_cast<std::size_t>(out - text));
  return result;
}

ConversionResult DecimalText(double v, char separator) {
  ConversionResult result{detail::ShortTextBuffer(), false};
  char* const text = result.text.data();
  const char* const end = detail::WriteFixed4(v, separator, text);
  assert(end - text <= 15);
  result.text.resize(static_cast<std::size_t>(end - text));
  return result;
}

// v < low or v > high, compared as OrderOf does.
bool Outside(double v, double low, double high) { return OrderOf(v) < OrderOf(low) || OrderOf(v) > OrderOf(high); }

// Steps 1 to 4 of both sexagesimal panels: each box parsed and checked
// before the next is read, the first failure ending the call, then the
// first field at its limit only with the other two at zero ("24 h only on
// the dot"). True with the three values when all pass.
bool ReadFields(std::string_view wholeText, std::string_view minutesText, std::string_view secondsText,
                double wholeLimit, char separator, double (&fields)[3]) {
  fields[0] = detail::ParseNumber(wholeText, separator);
  if (Outside(fields[0], 0, wholeLimit)) return false;
  fields[1] = detail::ParseNumber(minutesText, separator);
  if (Outside(fields[1], 0, kLastMinuteOrSecond)) return false;
  fields[2] = detail::ParseNumber(secondsText, separator);
  if (Outside(fields[2], 0, kLastMinuteOrSecond)) return false;
  return !(OrderOf(fields[0]) == OrderOf(wholeLimit) && (OrderOf(fields[1]) > 0 || OrderOf(fields[2]) > 0));
}

}  // namespace

ConversionResult DecimalToHMS(std::string_view text) {
  const char separator = DecimalSeparator();
  // 1. 2. The value, 0 to 360; a negative zero is 0.
  const double value = detail::ParseNumber(text, separator);
  if (Outside(value, 0, kFullCircle)) return RangeFailure();
  // 3. value / 15 is rounded twice: to the extended format, then to double.
  //    A negative zero gives the same parts as zero.
  const double hours = Stored([](auto v) { return v / kDegreesPerHour; }, Magnitude(value));
  // 4. - 7. Minutes, seconds, the carries. 8. 8h 13m 49s
  return SexagesimalText(false, SplitWithCarries(hours), kTimeMarks, separator);
}

ConversionResult DecimalToDMS(std::string_view text) {
  const char separator = DecimalSeparator();
  // 1. 2. The value, -90 to 90.
  const double value = detail::ParseNumber(text, separator);
  if (Outside(value, -kPole, kPole)) return RangeFailure();
  // 3. - 6. Arcminutes and arcseconds are magnitudes: |(value -
  //    WholePart(value)) × 60| is the same as (|value| - WholePart(|value|))
  //    × 60, every step exact but the store. Whole degrees truncate toward
  //    zero, and a carry moves them away from it.
  // 7. -0° 30' 0" for -0.5; a negative zero value is not below 0 and takes
  //    no sign.
  return SexagesimalText(OrderOf(value) < 0, SplitWithCarries(Magnitude(value)), kArcMarks, separator);
}

ConversionResult HMSToDecimal(std::string_view hoursText, std::string_view minutesText,
                              std::string_view secondsText) {
  const char separator = DecimalSeparator();
  // 1. - 4. Hours 0 to 24, minutes and seconds 0 to 59, 24 h only on the dot.
  double f[3];
  if (!ReadFields(hoursText, minutesText, secondsText, kFullDay, separator, f)) return RangeFailure();
  // 5. Added from left to right in the extended format, stored once.
  const double degrees = Stored(
      [](auto hours, auto minutes, auto seconds) {
        return hours * kDegreesPerHour + minutes / kMinutesOfTimePerDegree + seconds / kSecondsOfTimePerDegree;
      },
      f[0], f[1], f[2]);
  // 6. 123.4542
  return DecimalText(degrees, separator);
}

ConversionResult DMSToDecimal(std::string_view signText, std::string_view degreesText,
                              std::string_view minutesText, std::string_view secondsText) {
  const char separator = DecimalSeparator();
  // 1. - 4. Degrees 0 to 90 (they carry no sign of their own), arcminutes
  //    and arcseconds 0 to 59, 90 only on the dot.
  double f[3];
  if (!ReadFields(degreesText, minutesText, secondsText, kPole, separator, f)) return RangeFailure();
  // 5. minutes / 60 + degrees + seconds / 3600, in that order, stored once.
  double value = Stored(
      [](auto degrees, auto minutes, auto seconds) {
        return minutes / kMinutesPerUnit + degrees + seconds / kSecondsOfArcPerDegree;
      },
      f[0], f[1], f[2]);
  // 6. Only the sign text "-" negates: "+", "", "- " and "+-" do not.
  if (signText == "-") value = -value;
  // 7. -45.5000; a negative value that shows as zero has no minus.
  return DecimalText(value, separator);
}

namespace {

// A number as a decimal result label writes it: an optional "-", digits and
// one separator ("-12,5000"). Only such a label has its separator replaced;
// "Error", an empty label and any other text go in unchanged.
bool IsLabelNumber(std::string_view label, char separator) {
  if (label.starts_with('-')) label.remove_prefix(1);
  std::size_t digits = 0, separators = 0;
  for (const char c : label) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == separator) {
      ++separators;
    } else {
      return false;
    }
  }
  return digits > 0 && separators == 1;
}

}  // namespace

std::string StellariumString(std::string_view ra, std::string_view dec) {
  // textures.json is JSON, where a number always has "." and "," separates
  // numbers: "187,5000, -45,5000" would read as four numbers there.
  const char separator = DecimalSeparator();
  std::string out;
  out.reserve(ra.size() + 2 + dec.size());
  const auto append = [&](std::string_view label) {
    if (!IsLabelNumber(label, separator)) {
      out += label;
      return;
    }
    for (const char c : label) out += c == separator ? '.' : c;
  };
  append(ra);
  out += ", ";
  append(dec);
  return out;
}

}  // namespace orvessa
