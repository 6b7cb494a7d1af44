#include "gpstime/clock_setting.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/oa/date.h"
#include "platform/oa/locale.h"

namespace stellan {
namespace {

// The locale's date separator: the first character of its short date pattern
// that is not a pattern letter.
std::string DateSeparator() {
    for (char c : oa::CurrentLocale().shortDate)
        if (c != 'd' && c != 'M' && c != 'y' && c != '\'') return std::string(1, c);
    return "/";
}

std::string TimeText(const msg::CivilTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

}  // namespace

FixTime ReadFixTime(double fixDateTime) {
    const double seconds = std::round((fixDateTime + kFixOffsetDays) * 86400.0);
    FixTime fix;
    fix.utc = oa::ToCivil(oa::Date(seconds / 86400.0));
    fix.utc.nanosecond = 0;

    // The zone's bias as it stands now, daylight saving included, as the
    // conversion of a file time to local file time applies it.
    const long bias = msg::GetClock().NowLocal().utcOffsetSeconds;
    fix.local = msg::Clock::ToUtc(msg::Clock::FromUtc(fix.utc) + std::chrono::seconds(bias));
    fix.local.isDst = false;
    fix.local.utcOffsetSeconds = 0;

    char date[64];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d   ", fix.utc.day, fix.utc.month, fix.utc.year);
    fix.gpsText = date + TimeText(fix.utc);
    const std::string sep = DateSeparator();
    fix.localText = std::to_string(fix.local.day) + sep + std::to_string(fix.local.month) + sep;
    std::snprintf(date, sizeof date, "%02d   ", fix.local.year % 100);
    fix.localText += date + TimeText(fix.local);
    return fix;
}

std::optional<double> RolledForward(double fixDateTime, double buildDate) {
    if (fixDateTime < kGpsEpochDate) return std::nullopt;
    while (fixDateTime < buildDate) fixDateTime += kWeekRolloverDays;
    return fixDateTime;
}

}  // namespace stellan
