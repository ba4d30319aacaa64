// The four conversions between decimal degrees and sexagesimal text, and the
// texture corner string. Each takes the texts of a panel's controls as typed
// and gives back the text for its result label; the decimal separator comes
// in with the options. Beside them, the same conversions on numbers, for
// modules that hold doubles: the parts of a sexagesimal text and the degrees
// of a decimal one, so that nothing goes through text and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion_result.h"
#include "core/number_text.h"

namespace orvessa {

// A right ascension or declination in whole parts, after the carries: hours
// or degrees, minutes and seconds (of time or of arc). Only a declination
// below 0 is negative; its parts are magnitudes (-0.5 -> -, 0, 30, 0).
struct SexagesimalParts {
  bool negative = false;
  std::uint64_t whole = 0;
  std::uint64_t minutes = 0;
  std::uint64_t seconds = 0;
};

// The parts of DecimalToHMS and DecimalToDMS for a value in degrees;
// nothing for a value out of range (or NaN).
//   123.456 -> 8, 13, 49     -0.5 (DMS) -> -, 0, 30, 0     360.0001 -> nothing
std::optional<SexagesimalParts> HMSPartsOf(double degrees);
std::optional<SexagesimalParts> DMSPartsOf(double degrees);

// The result texts of those parts: "8h 13m 49s", "-0° 30' 0\"".
std::string HMSText(const SexagesimalParts& parts);
std::string DMSText(const SexagesimalParts& parts);

// The decimal degrees of HMSToDecimal and DMSToDecimal before they are
// written with four decimals: the same reading, checks and arithmetic, the
// same throws; nothing for a range failure.
//   ("8", "13", "49") -> 123.45416666666667   ("-", "0", "0", "0") -> -0.0
std::optional<double> HMSDegrees(std::string_view hours, std::string_view minutes, std::string_view seconds,
                                 NumberOptions options = {});
std::optional<double> DMSDegrees(std::string_view sign, std::string_view degrees, std::string_view minutes,
                                 std::string_view seconds, NumberOptions options = {});

// Right ascension in degrees (0 to 360) to whole hours, minutes and seconds
// of time; seconds round half to even and carry, hours never wrap.
//   "123.456" -> "8h 13m 49s"   "0.46875" -> "0h 1m 52s" (52.5 s reads 52 s)
//   "359.99999" -> "24h 0m 0s"  "360.0001" -> range failure
// Throws what ParseNumber throws.
ConversionResult DecimalToHMS(std::string_view text, NumberOptions options = {});

// Declination in degrees (-90 to 90) to signed degrees, arcminutes and
// arcseconds (UTF-8 degree sign).
//   "-45.5" -> "-45° 30' 0\""   "-0.5" -> "-0° 30' 0\""   "-0" -> "0° 0' 0\""
//   "-10.99999" -> "-11° 0' 0\""   "90.0001" -> range failure
// Throws what ParseNumber throws.
ConversionResult DecimalToDMS(std::string_view text, NumberOptions options = {});

// Hours (0 to 24), minutes and seconds of time (0 to 59 each; 24 h only with
// zero minutes and seconds) to degrees with four decimals. The fields are
// parsed and checked in order and the first failure ends the call, so
// ("25", "abc", "0") is a range failure and ("12", "abc", "0") throws.
//   ("8", "13", "49") -> "123.4542"   ("0", "0", "7.5") -> "0.0313"
ConversionResult HMSToDecimal(std::string_view hours, std::string_view minutes,
                              std::string_view seconds, NumberOptions options = {});

// A sign label text and unsigned degrees (0 to 90), arcminutes and arcseconds
// (0 to 59; 90 only with zero arcminutes and arcseconds) to signed degrees
// with four decimals. Only the sign text "-" negates.
//   ("-", "45", "30", "0") -> "-45.5000"   ("-", "0", "0", "0.1") -> "0.0000"
//   ("+", "-5", "0", "0") -> range failure
ConversionResult DMSToDecimal(std::string_view sign, std::string_view degrees,
                              std::string_view minutes, std::string_view seconds, NumberOptions options = {});

// The texture corner string for textures.json: the two result label texts
// joined by ", ", each with the options' decimal separator written as ".";
// "Error" and empty texts pass as they are.
//   ("123.4542", "-45.5000") -> "123.4542, -45.5000"   ("", "") -> ", "
//   separator ',': ("12,5000", "-5,2500") -> "12.5000, -5.2500"
//   separator 'o': ("Error", "0o0000") -> "Error, 0.0000" (only numbers change)
std::string StellariumString(std::string_view ra, std::string_view dec, NumberOptions options = {});

}  // namespace orvessa
