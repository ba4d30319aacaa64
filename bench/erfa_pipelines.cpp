/*
 * Converts angles between decimal degrees and sexagesimal text through ERFA. Each function first
 * reads its texts as whole numbers, then checks their range, and only then calls ERFA and prints.
 * A false return leaves the output buffer unwritten, while a range failure counts as an answer and
 * returns true.
 */
#include "bench/erfa_pipelines.h"

#include <cstdio>
#include <cstdlib>
#include <erfa.h>
#include <erfam.h>

namespace orvessa::bench {

namespace {

// Whole seconds: no decimals in ERFA's split.
constexpr int kWholeSeconds = 0;

// strtod of a whole box: true when the whole text read as a number.
bool ReadBox(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  // Nothing converted leaves end at text, and leftover characters leave it before the terminator,
  // so both "" and "12x" fail.
  return end != text && *end == '\0';
}

bool InMinutesOrSeconds(double v) { return v >= 0 && v <= 59; }

}  // namespace

bool ErfaDecimalToHms(const char* text, char (&out)[kTextBuffer]) {
  double degrees;
  if (!ReadBox(text, degrees)) return false;
  if (degrees < 0 || degrees > 360) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  char sign;
  int hmsf[4];
  // ERFA wants a fraction of a day: 180.5 / 360 gives 12h 2m 0s. The sign goes unprinted, since
  // negative degrees were turned away above.
  eraD2tf(kWholeSeconds, degrees / 360.0, &sign, hmsf);
  std::snprintf(out, sizeof out, "%dh %dm %ds", hmsf[0], hmsf[1], hmsf[2]);
  return true;
}

bool ErfaDecimalToDms(const char* text, char (&out)[kTextBuffer]) {
  double degrees;
  if (!ReadBox(text, degrees)) return false;
  if (degrees < -90 || degrees > 90) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  char sign;
  int dmsf[4];
  eraA2af(kWholeSeconds, degrees * ERFA_DD2R, &sign, dmsf);
  // The fields hold magnitudes, so the sign is printed separately; -0.5 would otherwise lose it
  // and must read -0° 30' 0".
  std::snprintf(out, sizeof out, "%s%d\u00B0 %d' %d\"", sign == '-' ? "-" : "", dmsf[0], dmsf[1], dmsf[2]);
  return true;
}

bool ErfaHmsToDecimal(const char* hoursText, const char* minutesText, const char* secondsText,
                      char (&out)[kTextBuffer]) {
  double hours, minutes, seconds, radians;
  // Unreadable text outranks a range failure: hours "25" with minutes "x" returns false, not
  // "Error".
  if (!ReadBox(hoursText, hours) || !ReadBox(minutesText, minutes) || !ReadBox(secondsText, seconds)) return false;
  if (hours < 0 || hours > 24 || !InMinutesOrSeconds(minutes) || !InMinutesOrSeconds(seconds) ||
      (hours == 24 && (minutes > 0 || seconds > 0)) ||
      eraTf2a('+', static_cast<int>(hours), static_cast<int>(minutes), seconds, &radians) != 0) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  std::snprintf(out, sizeof out, "%.4f", radians * ERFA_DR2D);
  return true;
}

bool ErfaDmsToDecimal(char sign, const char* degreesText, const char* minutesText, const char* secondsText,
                      char (&out)[kTextBuffer]) {
  double degrees, minutes, seconds, radians;
  if (!ReadBox(degreesText, degrees) || !ReadBox(minutesText, minutes) || !ReadBox(secondsText, seconds)) {
    return false;
  }
  // The limits apply to the magnitude, as the sign comes separately: '-', 0, 30, 0 gives -0.5000,
  // and 90 0 1 is an error.
  if (degrees < 0 || degrees > 90 || !InMinutesOrSeconds(minutes) || !InMinutesOrSeconds(seconds) ||
      (degrees == 90 && (minutes > 0 || seconds > 0)) ||
      eraAf2a(sign, static_cast<int>(degrees), static_cast<int>(minutes), seconds, &radians) != 0) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  std::snprintf(out, sizeof out, "%.4f", radians * ERFA_DR2D);
  return true;
}

}  // namespace orvessa::bench
