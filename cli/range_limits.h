// The ranges that the four conversions accept, as orvessa-convert words them
// in its messages, its help and its manual page. The numbers are the
// conversion core's limits; a test holds each against what the core accepts
// and refuses, and the manual page against the words made from them here.
#pragma once

#include <string>

namespace orvessa::cli {

inline constexpr int kFullCircle = 360;        // right ascension, degrees
inline constexpr int kPole = 90;               // declination, degrees either side
inline constexpr int kFullDay = 24;            // hours, only with 0 minutes and 0 seconds
inline constexpr int kLastMinuteOrSecond = 59;  // minutes, seconds, arcminutes, arcseconds

// "0 to 360 degrees"
std::string RightAscensionDegrees();
// "-90 to 90 degrees"
std::string DeclinationDegrees();
// "0 to 24 hours and 0 to 59 minutes and seconds, 24 h only with 0 m 0 s"
std::string HoursMinutesSeconds();
// "0 to 90 degrees and 0 to 59 arcminutes and arcseconds, 90 only with 0' 0\""
std::string DegreesMinutesSeconds();

}  // namespace orvessa::cli
