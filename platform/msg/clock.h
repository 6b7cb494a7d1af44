// The one clock that drives every timer, "now" and "sleep until" of a program.
// RealClock reads CLOCK_REALTIME; VirtualClock is advanced by tests, so a day of
// bells runs in milliseconds and DST changes are testable under a fixed TZ.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace msg {

using TimePoint = std::chrono::system_clock::time_point;   // UTC instant
using Duration = std::chrono::system_clock::duration;

// A broken-down civil time. `utcOffsetSeconds` and `isDst` are filled by the
// conversions from an instant; they are ignored when converting to an instant.
struct CivilTime {
    int year = 1970;
    int month = 1;       // 1..12
    int day = 1;         // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanosecond = 0;
    int dayOfWeek = 4;   // 0 = Sunday .. 6 = Saturday
    int dayOfYear = 1;   // 1..366
    bool isDst = false;
    long utcOffsetSeconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // The current instant.
    virtual TimePoint Now() const = 0;

    // Blocks the calling thread until Now() >= deadline. The virtual clock
    // advances itself to the deadline (firing no timers: timers fire from the loop).
    // The real clock also returns early when the time of day is stepped back
    // while it waits; callers that wait for a moment look at the clock again.
    virtual void SleepUntil(TimePoint deadline) = 0;

    // Monotonic time since an arbitrary origin. Window timers run on it, so setting
    // the clock (Now) neither stalls nor bursts them.
    virtual Duration Ticks() const { return Now().time_since_epoch(); }

    // How long a loop must wait in real time for Ticks() to reach `ticks` (zero when
    // it has). Duration::max() means only an explicit advance of the clock brings it,
    // and whoever advances it wakes the loops.
    virtual Duration RealWaitFor(Duration ticks) const {
        Duration left = ticks - Ticks();
        return left > Duration::zero() ? left : Duration::zero();
    }

    // Conversions through the TZ database (the process's TZ).
    static CivilTime ToLocal(TimePoint t);
    static CivilTime ToUtc(TimePoint t);
    // Local civil time to an instant. A time that falls in the gap of a DST
    // start is resolved as the C library does (mktime with tm_isdst = -1).
    static TimePoint FromLocal(const CivilTime& local);
    // The same with the UTC offset that holds at that local time, where the
    // time occurs twice (the hour repeated at the end of summer time) the one
    // with `summerTime` in force.
    static TimePoint FromLocal(const CivilTime& local, bool summerTime);
    // The same, where the time occurs twice, the one of its two instants nearer
    // `near`: for a clock reading that is known to lie close to another clock.
    static TimePoint FromLocalNearest(const CivilTime& local, TimePoint near);
    static TimePoint FromUtc(const CivilTime& utc);

    CivilTime NowLocal() const { return ToLocal(Now()); }
    CivilTime NowUtc() const { return ToUtc(Now()); }
};

// The process-wide clock. Defaults to a RealClock; tests install a VirtualClock.
// A replaced clock is kept alive, so a thread still reading it is never left dangling.
// Setting a clock wakes every thread's loop so it re-reads its timer deadlines. Timers
// count on the clock's Ticks(), so install a clock before starting timers on it.
Clock& GetClock();
void SetClock(std::shared_ptr<Clock> clock);

}  // namespace msg
