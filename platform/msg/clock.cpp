#include "platform/msg/clock.h"

#include "platform/msg/loop_internal.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace msg {
namespace {

CivilTime FromTm(const std::tm& tm, long offset, int nanos) {
    CivilTime c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    c.nanosecond = nanos;
    c.dayOfWeek = tm.tm_wday;
    c.dayOfYear = tm.tm_yday + 1;
    c.isDst = tm.tm_isdst > 0;
    c.utcOffsetSeconds = offset;
    return c;
}

std::tm ToTm(const CivilTime& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;
    return tm;
}

void Split(TimePoint t, std::time_t& secs, int& nanos) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    long long s = ns / 1000000000;
    long long r = ns % 1000000000;
    if (r < 0) {
        r += 1000000000;
        --s;
    }
    secs = static_cast<std::time_t>(s);
    nanos = static_cast<int>(r);
}

TimePoint Join(std::time_t secs, int nanos) {
    return TimePoint(std::chrono::duration_cast<Duration>(std::chrono::seconds(secs) +
                                                          std::chrono::nanoseconds(nanos)));
}

class RealClock final : public Clock {
public:
    TimePoint Now() const override { return std::chrono::system_clock::now(); }
    // Sleeps in short slices, reading the time of day after each. When the time
    // of day is stepped back meanwhile (the clock tools set it), the deadline no
    // longer names the moment the caller meant, so the sleep ends and the caller
    // looks at the clock again instead of waiting out the step.
    void SleepUntil(TimePoint deadline) override {
        constexpr Duration kSlice = std::chrono::milliseconds(100);
        TimePoint last = Now();
        for (;;) {
            const TimePoint now = Now();
            if (now >= deadline || now < last) return;
            last = now;
            std::this_thread::sleep_for(std::min<Duration>(deadline - now, kSlice));
        }
    }
    Duration Ticks() const override {
        return std::chrono::duration_cast<Duration>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock;
// Clocks replaced by SetClock; GetClock hands out references, so none is freed.
std::vector<std::shared_ptr<Clock>>& Retired() {
    static auto* retired = new std::vector<std::shared_ptr<Clock>>;
    return *retired;
}

}  // namespace

namespace {

CivilTime Convert(TimePoint t, std::tm* (*breakDown)(const std::time_t*, std::tm*)) {
    std::time_t secs;
    int nanos;
    Split(t, secs, nanos);
    std::tm tm{};
    breakDown(&secs, &tm);
    return FromTm(tm, tm.tm_gmtoff, nanos);
}

// Whether the instant shows the local date and time given (to the second).
bool ReadsBackAs(TimePoint t, const CivilTime& local) {
    const CivilTime back = Convert(t, localtime_r);
    return back.year == local.year && back.month == local.month && back.day == local.day && back.hour == local.hour &&
           back.minute == local.minute && back.second == local.second;
}

}  // namespace

CivilTime Clock::ToLocal(TimePoint t) { return Convert(t, localtime_r); }

CivilTime Clock::ToUtc(TimePoint t) { return Convert(t, gmtime_r); }

TimePoint Clock::FromLocal(const CivilTime& local) {
    std::tm tm = ToTm(local);
    return Join(std::mktime(&tm), local.nanosecond);
}

TimePoint Clock::FromLocal(const CivilTime& local, bool summerTime) {
    std::tm tm = ToTm(local);
    tm.tm_isdst = summerTime ? 1 : 0;
    const TimePoint t = Join(std::mktime(&tm), local.nanosecond);
    // Read in a state that does not hold at that time, mktime shifts it by the
    // difference; only a time that reads back as given was there in that state.
    return ReadsBackAs(t, local) ? t : FromLocal(local);
}

TimePoint Clock::FromLocalNearest(const CivilTime& local, TimePoint near) {
    // The time taken as UTC, less each offset that holds within a day of it: the
    // results that read back as the time given are its instants.
    const TimePoint asUtc = FromUtc(local);
    const auto day = std::chrono::hours(24);
    std::optional<TimePoint> nearest;
    for (TimePoint probe : {asUtc - day, asUtc, asUtc + day}) {
        const TimePoint t = asUtc - std::chrono::seconds(ToLocal(probe).utcOffsetSeconds);
        if (!ReadsBackAs(t, local)) continue;
        const auto distance = [near](TimePoint x) { return x > near ? x - near : near - x; };
        if (!nearest || distance(t) < distance(*nearest)) nearest = t;
    }
    return nearest ? *nearest : FromLocal(local);  // a time in the gap of a change
}

TimePoint Clock::FromUtc(const CivilTime& utc) {
    std::tm tm = ToTm(utc);
    tm.tm_isdst = 0;
    return Join(timegm(&tm), utc.nanosecond);
}

Clock& GetClock() {
    std::lock_guard lock(g_clockMutex);
    if (!g_clock) g_clock = std::make_shared<RealClock>();
    return *g_clock;
}

void SetClock(std::shared_ptr<Clock> clock) {
    {
        std::lock_guard lock(g_clockMutex);
        if (g_clock) Retired().push_back(std::move(g_clock));
        g_clock = std::move(clock);
    }
    detail::WakeAllLoops();
}

}  // namespace msg
