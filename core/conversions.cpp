#include "core/conversions.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/arithmetic.h"
#include "core/decimal_form.h"
#include "core/double_bits.h"
#include "core/number_format.h"
#include "core/number_reader.h"
#include "core/short_text.h"

namespace orvessa {

namespace {

using detail::DoubleBits;
using detail::Magnitude;
using detail::OrderOf;
using detail::ReadNumber;
using detail::ReadNumberInline;
using detail::Stored;

// Each quantity below that gets a new value writes its formula once, in
// the extended format, and Stored() rounds the result to double.

constexpr auto kDegreesPerHour = detail::ConstantOf(15);
constexpr auto kMinutesPerUnit = detail::ConstantOf(60);  // minutes per hour or degree, seconds per minute
constexpr auto kMinutesOfTimePerDegree = detail::ConstantOf(4);    // 60 / 15
constexpr auto kSecondsOfTimePerDegree = detail::ConstantOf(240);  // 3600 / 15
constexpr auto kSecondsOfArcPerDegree = detail::ConstantOf(3600);

constexpr double kFullCircle = 360;
constexpr double kPole = 90;
constexpr double kFullDay = 24;
constexpr double kLastMinuteOrSecond = 59;  // 59.5 is refused, though below 60

// A limit as the bits the range tests compare, always at compile time.
consteval DoubleBits Bits(double v) { return DoubleBits::Constant(v); }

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

// (v - WholePart(v)) × 60 for v ≥ 0, stored: the fraction of a part
// rescaled into the next unit. The difference is exact, and a double
// itself (FractionOf), so the extended format forms it as the double does.
DoubleBits FractionTimes60(DoubleBits v) {
  return Stored([](auto fraction) { return fraction * kMinutesPerUnit; }, detail::FractionOf(v));
}

// The parts of a magnitude, with the sign given. Minutes and seconds from
// the fractions of the unrounded parts; only the seconds are rounded, half
// to even (52.5 s reads 52 s, 59.5 s reads 60 s).
// Then the carries: 60 seconds make a minute more, and 60 minutes a unit
// more, which for a magnitude moves away from zero. Hours never wrap.
SexagesimalParts SplitWithCarries(bool negative, DoubleBits magnitude) {
  const DoubleBits minutes = FractionTimes60(magnitude);
  const DoubleBits seconds = FractionTimes60(minutes);
  SexagesimalParts parts{negative, detail::WholeOf(magnitude), detail::WholeOf(minutes),
                         detail::RoundedWholeOf(seconds)};
  if (parts.seconds == 60) {
    parts.seconds = 0;
    ++parts.minutes;
  }
  if (parts.minutes == 60) {
    parts.minutes = 0;
    ++parts.whole;
  }
  return parts;
}

// The result text: "-" when asked, then each part followed by its mark.
//   8h 13m 49s     -0° 30' 0"
std::string SexagesimalText(const SexagesimalParts& parts, const Marks& marks) {
  // Written in place into the result's own short buffer: "-90° 59' 59""
  // is the longest, 13 bytes; the copy of its last mark ends at byte 15.
  std::string result = detail::ShortTextBuffer();
  char* const text = result.data();
  char* out = text;
  *out = '-';  // kept by stepping over it, not by a branch on the sign
  out += parts.negative ? 1 : 0;
  const auto append = [&](std::uint64_t part, const Mark& mark) {
    out = detail::WriteUnsigned(part, out);
    std::memcpy(out, mark.bytes, sizeof mark.bytes);
    out += mark.length;
  };
  append(parts.whole, marks.whole);
  append(parts.minutes, marks.minutes);
  append(parts.seconds, marks.seconds);
  assert(out - text <= 13);
  result.resize(static_cast<std::size_t>(out - text));
  return result;
}

// v < low or v > high, compared as OrderOf does.
bool Outside(DoubleBits v, DoubleBits low, DoubleBits high) {
  return OrderOf(v) < OrderOf(low) || OrderOf(v) > OrderOf(high);
}

// The three boxes of both sexagesimal panels, each read on the short road
// in line (a box holds a few digits): each parsed and checked
// before the next is read, the first failure ending the call, then the
// first field at its limit only with the other two at zero ("24 h only on
// the dot"). True with the three values when all pass.
bool ReadFields(std::string_view wholeText, std::string_view minutesText, std::string_view secondsText,
                DoubleBits wholeLimit, char separator, DoubleBits (&fields)[3]) {
  fields[0] = ReadNumberInline(wholeText, separator);
  if (Outside(fields[0], Bits(0), wholeLimit)) return false;
  fields[1] = ReadNumberInline(minutesText, separator);
  if (Outside(fields[1], Bits(0), Bits(kLastMinuteOrSecond))) return false;
  fields[2] = ReadNumberInline(secondsText, separator);
  if (Outside(fields[2], Bits(0), Bits(kLastMinuteOrSecond))) return false;
  return !(OrderOf(fields[0]) == OrderOf(wholeLimit) && (OrderOf(fields[1]) > 0 || OrderOf(fields[2]) > 0));
}

// The right ascension of a value in degrees, 0 to 360; a negative zero is
// 0 and gives the parts of zero.
std::optional<SexagesimalParts> HMSPartsOfBits(DoubleBits value) {
  if (Outside(value, Bits(0), Bits(kFullCircle))) return std::nullopt;
  // Hours: value / 15, rounded twice, to the extended format, then to double.
  const DoubleBits hours = Stored([](auto v) { return v / kDegreesPerHour; }, Magnitude(value));
  // Minutes, seconds and their carries.
  return SplitWithCarries(false, hours);
}

// The declination of a value in degrees, -90 to 90.
std::optional<SexagesimalParts> DMSPartsOfBits(DoubleBits value) {
  if (Outside(value, Bits(-kPole), Bits(kPole))) return std::nullopt;
  // Arcminutes and arcseconds are magnitudes: |(value - WholePart(value)) ×
  // 60| is the same as (|value| - WholePart(|value|)) × 60, every step exact
  // but the store. Whole degrees truncate toward zero, and a carry moves them
  // away from it. The sign goes in front: -0° 30' 0" for -0.5; a negative
  // zero value is not below 0 and takes none.
  return SplitWithCarries(OrderOf(value) < 0, Magnitude(value));
}

// Hours 0 to 24, minutes and seconds 0 to 59, 24 h only on the dot; the
// degrees added from left to right in the extended format, stored once.
std::optional<DoubleBits> HMSDegreesBits(std::string_view hoursText, std::string_view minutesText,
                                         std::string_view secondsText, char separator) {
  DoubleBits f[3];
  if (!ReadFields(hoursText, minutesText, secondsText, Bits(kFullDay), separator, f)) return std::nullopt;
  // Whole hours and minutes, as they are mostly typed: hours × 15 + minutes
  // / 4 is (60 × hours + minutes) / 4 exactly, a double itself, so only the
  // seconds' two steps round. Not for a zero sum, which keeps the sign the
  // full formula gives it (-0 + -0).
  std::uint64_t hours, minutes;
  if (detail::WholeMagnitude(f[0], 25, hours) && detail::WholeMagnitude(f[1], 60, minutes) && hours + minutes != 0) {
    const DoubleBits quarters = detail::FromScaledWhole(60 * hours + minutes, -2);
    return Stored([](auto whole, auto seconds) { return whole + seconds / kSecondsOfTimePerDegree; }, quarters, f[2]);
  }
  return Stored(
      [](auto hours, auto minutes, auto seconds) {
        return hours * kDegreesPerHour + minutes / kMinutesOfTimePerDegree + seconds / kSecondsOfTimePerDegree;
      },
      f[0], f[1], f[2]);
}

// m / 60 for the whole arcminutes m = 1 to 59 as the extended format
// rounds it, q × 2^-s with q's top bit set: the quotient's bits by long
// division until there are 64, then to nearest on the remainder. No tie can
// fall: m × 2^s with s ≥ 58 is never an odd multiple of 30.
struct MinutesQuotient {
  std::uint64_t significand;
  int exponent;
};
constexpr auto kWholeMinutesInDegrees = [] {
  std::array<MinutesQuotient, 60> quotients{};
  for (std::uint64_t m = 1; m < 60; ++m) {
    std::uint64_t q = 0, r = m;
    int s = 0;
    for (; q < (1ULL << 63); ++s) {
      r <<= 1;
      q = (q << 1) | (r >= 60 ? 1 : 0);
      r -= r >= 60 ? 60 : 0;
    }
    quotients[m] = {q + (2 * r > 60 ? 1 : 0), -s};
  }
  return quotients;
}();
// Each quotient q × 2^-s is the nearest to m / 60 with 64 bits: q has its
// top bit set and q × 60 lies within 30 of m × 2^s.
constexpr bool AreNearestQuotients() {
  for (std::uint64_t m = 1; m < 60; ++m) {
    const MinutesQuotient& quotient = kWholeMinutesInDegrees[m];
    const detail::UInt128 product = detail::Multiply(quotient.significand, 60);
    const detail::UInt128 exact = detail::ShiftLeft({0, m}, -quotient.exponent);
    const bool above = product.hi > exact.hi || (product.hi == exact.hi && product.lo >= exact.lo);
    const detail::UInt128 high = above ? product : exact, low = above ? exact : product;
    const std::uint64_t apart = high.lo - low.lo;  // high - low, which must fit one word
    if (quotient.significand < (1ULL << 63) || high.hi - low.hi - (high.lo < low.lo ? 1 : 0) != 0 || apart >= 30) {
      return false;
    }
  }
  return true;
}
static_assert(AreNearestQuotients(), "m / 60 to nearest");
static_assert(kWholeMinutesInDegrees[30].significand == 1ULL << 63 && kWholeMinutesInDegrees[30].exponent == -64,
              "30 / 60 is one half");

// minutes / 60 + degrees + seconds / 3600 in the fast tier for whole
// minutes 1 to 59, the quotient from the table, which the division would
// give, so that only the seconds' division and the two sums remain, and
// the sum need not wait for a division; false where the tier cannot follow.
[[gnu::always_inline]] inline bool WholeMinutesDegrees(std::uint64_t minutes, DoubleBits degrees, DoubleBits seconds,
                                                       DoubleBits& out) {
  using detail::FastExtended;
  const MinutesQuotient& quotient = kWholeMinutesInDegrees[minutes];
  return (FastExtended::FromParts(quotient.significand, quotient.exponent) + FastExtended::FromDouble(degrees) +
          FastExtended::FromDouble(seconds) / kSecondsOfArcPerDegree)
      .ToDouble(out);
}

// Degrees 0 to 90 (they carry no sign of their own), arcminutes and
// arcseconds 0 to 59, 90 only on the dot; minutes / 60 + degrees + seconds
// / 3600, in that order, stored once.
std::optional<DoubleBits> DMSDegreesBits(std::string_view signText, std::string_view degreesText,
                                         std::string_view minutesText, std::string_view secondsText,
                                         char separator) {
  DoubleBits f[3];
  if (!ReadFields(degreesText, minutesText, secondsText, Bits(kPole), separator, f)) return std::nullopt;
  // Whole arcminutes, as they are mostly typed, take their quotient by 60
  // from the table. Not zero minutes, whose sign the full formula keeps
  // (-0 / 60 + -0).
  DoubleBits value;
  std::uint64_t minutes;
  if (!detail::WholeMagnitude(f[1], 60, minutes) || minutes == 0 || !WholeMinutesDegrees(minutes, f[0], f[2], value)) {
    value = Stored(
        [](auto degrees, auto minutes, auto seconds) {
          return minutes / kMinutesPerUnit + degrees + seconds / kSecondsOfArcPerDegree;
        },
        f[0], f[1], f[2]);
  }
  // Only the sign text "-" negates: "+", "", "- " and "+-" do not.
  if (signText == "-") value = detail::Negated(value);
  return value;
}

ConversionResult SexagesimalResult(const std::optional<SexagesimalParts>& parts, const Marks& marks) {
  if (!parts) return RangeFailure();
  return {SexagesimalText(*parts, marks), false};
}

ConversionResult DecimalResult(const std::optional<DoubleBits>& degrees, char separator) {
  if (!degrees) return RangeFailure();
  // 123.4542, -45.5000; a negative value that shows as zero has no minus.
  return {detail::Fixed4Text(*degrees, separator), false};
}

// The degrees as the public double. Its bytes are copied into place, not
// a double: on 32-bit x86 a double copied as such would pass the x87 stack.
std::optional<double> AsDouble(const std::optional<DoubleBits>& v) {
  std::optional<double> out;
  if (!v) return out;
  out.emplace();
  std::memcpy(&*out, &v->bits, sizeof(double));
  return out;
}

}  // namespace

std::optional<SexagesimalParts> HMSPartsOf(double degrees) { return HMSPartsOfBits(DoubleBits::Of(degrees)); }

std::optional<SexagesimalParts> DMSPartsOf(double degrees) { return DMSPartsOfBits(DoubleBits::Of(degrees)); }

std::string HMSText(const SexagesimalParts& parts) { return SexagesimalText(parts, kTimeMarks); }

std::string DMSText(const SexagesimalParts& parts) { return SexagesimalText(parts, kArcMarks); }

std::optional<double> HMSDegrees(std::string_view hours, std::string_view minutes, std::string_view seconds,
                                 NumberOptions options) {
  return AsDouble(HMSDegreesBits(hours, minutes, seconds, options.decimalSeparator));
}

std::optional<double> DMSDegrees(std::string_view sign, std::string_view degrees, std::string_view minutes,
                                 std::string_view seconds, NumberOptions options) {
  return AsDouble(DMSDegreesBits(sign, degrees, minutes, seconds, options.decimalSeparator));
}

ConversionResult DecimalToHMS(std::string_view text, NumberOptions options) {
  // 8h 13m 49s
  return SexagesimalResult(HMSPartsOfBits(ReadNumber(text, options.decimalSeparator)), kTimeMarks);
}

ConversionResult DecimalToDMS(std::string_view text, NumberOptions options) {
  return SexagesimalResult(DMSPartsOfBits(ReadNumber(text, options.decimalSeparator)), kArcMarks);
}

ConversionResult HMSToDecimal(std::string_view hoursText, std::string_view minutesText,
                              std::string_view secondsText, NumberOptions options) {
  const char separator = options.decimalSeparator;
  return DecimalResult(HMSDegreesBits(hoursText, minutesText, secondsText, separator), separator);
}

ConversionResult DMSToDecimal(std::string_view signText, std::string_view degreesText,
                              std::string_view minutesText, std::string_view secondsText, NumberOptions options) {
  const char separator = options.decimalSeparator;
  return DecimalResult(DMSDegreesBits(signText, degreesText, minutesText, secondsText, separator), separator);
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

std::string StellariumString(std::string_view ra, std::string_view dec, NumberOptions options) {
  // textures.json is JSON, where a number always has "." and "," separates
  // numbers: "187,5000, -45,5000" would read as four numbers there.
  const char separator = options.decimalSeparator;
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
