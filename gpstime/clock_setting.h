// Reading the time of a GPS fix: the fix time plus the offset that brings it to
// the second the sentence is handled in, as UTC and as local time, and the
// texts of the two time boxes.
#pragma once

#include <optional>
#include <string>

#include "platform/msg/clock.h"

namespace stellan {

// Added to the fix time: 0.9936 s, so everything shown and set is the fix
// time plus one second once rounded.
inline constexpr double kFixOffsetDays = 0.0000115;

struct FixTime {
    msg::CivilTime utc;     // the fix time plus the offset, to the whole second
    msg::CivilTime local;   // the same moment with the zone's offset in force now
    std::string gpsText;    // utc as "dd-mm-yyyy   h:mm:ss"
    std::string localText;  // local as "d/m/yy   h:mm:ss", the locale's date separator
};

// `fixDateTime` is the fix's UTC date and time as an automation date.
FixTime ReadFixTime(double fixDateTime);

// GPS time began on 6 January 1980: no receiver date lies before it (a receiver
// that knows no date yet may report one, such as 1 January 1980).
inline constexpr double kGpsEpochDate = 29226;
// A receiver whose GPS week count rolled over reports dates this many days,
// 1024 weeks, behind.
inline constexpr double kWeekRolloverDays = 1024 * 7;

// The fix date and time a receiver's report stands for, as an automation date:
// a date from before the program was built (`buildDate`, an automation date) is
// one of a receiver whose week count rolled over, and moves forward 1024 weeks
// at a time until it is not. Nothing for a date before GPS time began.
std::optional<double> RolledForward(double fixDateTime, double buildDate);

}  // namespace stellan
