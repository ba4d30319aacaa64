/*
 * Builds the range wordings from the limit constants, so that a changed limit changes each text
 * that names it.
 */
#include "cli/range_limits.h"

namespace orvessa::cli {

namespace {
std::string N(int value) { return std::to_string(value); }
}  // namespace

std::string RightAscensionDegrees() { return "0 to " + N(kFullCircle) + " degrees"; }

// The sign comes from the number itself: N(-90) gives "-90", so the text reads "-90 to 90
// degrees".
std::string DeclinationDegrees() { return N(-kPole) + " to " + N(kPole) + " degrees"; }

std::string HoursMinutesSeconds() {
  return "0 to " + N(kFullDay) + " hours and 0 to " + N(kLastMinuteOrSecond) + " minutes and seconds, " +
         N(kFullDay) + " h only with 0 m 0 s";
}

std::string DegreesMinutesSeconds() {
  return "0 to " + N(kPole) + " degrees and 0 to " + N(kLastMinuteOrSecond) + " arcminutes and arcseconds, " +
         N(kPole) + " only with 0' 0\"";
}

}  // namespace orvessa::cli
