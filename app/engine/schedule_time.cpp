#include "app/engine/schedule_time.h"

#include <cmath>
#include <limits>

namespace campanor {

namespace {

bool IsTimeOfDay(oa::Date d) { return std::trunc(d.Value()) == 0; }

// Whether a whole day lies in 2000, the year that marks a yearly range (a day
// compared with the year's first and last, as the scan asks it of every line).
bool InYear2000(oa::Date day) {
    static const oa::Date first = oa::DateSerial(2000, 1, 1);
    static const oa::Date last = oa::DateSerial(2000, 12, 31);
    return first <= day && day <= last;
}

// The day a date falls on. A whole number of days (as dates without a time
// are kept) is its own day and is taken as it is: the scan asks this of every
// line's two dates at each tick.
oa::Date WholeDay(oa::Date d) {
    const double v = d.Value();
    if (v == std::trunc(v) && v >= oa::kMinDateValue && v <= oa::kMaxDateValue) return d;
    return oa::DateOnly(d);
}

}  // namespace

oa::Date TodayAt(oa::Date t) { return oa::Today() + t.Value(); }

int32_t SecondsUntil(oa::Date a, oa::Date b) {
    try {
        if (IsTimeOfDay(a)) a = TodayAt(a);
        if (IsTimeOfDay(b)) b = TodayAt(b);
        double seconds = std::round((b - a) * 86400.0);
        if (!(seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max()))
            return 60000;
        return static_cast<int32_t>(seconds);
    } catch (...) {
        return 60000;
    }
}

bool IsTodayInDateRange(oa::Date startDate, oa::Date endDate) {
    return IsDayInDateRange(startDate, endDate, oa::Today());
}

bool IsTodayChecked(const ScheduleItem& item) { return IsDayChecked(item, oa::Today()); }

bool IsDayInDateRange(oa::Date startDate, oa::Date endDate, oa::Date today) {
    oa::Date start = WholeDay(startDate);
    oa::Date end = WholeDay(endDate);
    if (InYear2000(start) && InYear2000(end)) {
        int s = oa::Month(start) * 100 + oa::Day(start);
        int e = oa::Month(end) * 100 + oa::Day(end);
        int t = oa::Month(today) * 100 + oa::Day(today);
        return s <= e ? (s <= t && t <= e) : (t >= s || t <= e);
    }
    return start <= today && today <= end;
}

int16_t WeekdayIndex(oa::Date day) { return static_cast<int16_t>(oa::Weekday(day, 2) - 1); }

bool IsDayChecked(const ScheduleItem& item, oa::Date day) { return item.DayChecked(WeekdayIndex(day)); }

}  // namespace campanor
