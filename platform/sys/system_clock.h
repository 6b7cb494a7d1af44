// The PC clock: read through the process clock of platform/msg, set through a
// SystemClock. The installed SystemClock is the real one unless a test puts a
// fake in its place, so no test ever changes the machine's clock.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/msg/clock.h"
#include "platform/sys/status.h"

namespace sys {

// The current local and UTC civil time, from msg::GetClock().
msg::CivilTime GetLocalTime();
msg::CivilTime GetSystemTime();

class SystemClock {
public:
    virtual ~SystemClock() = default;

    // Sets the clock to a UTC civil time (dayOfWeek, dayOfYear, isDst and the
    // offset are ignored). A time with a field out of range is refused.
    Status SetSystemTime(const msg::CivilTime& utc);

    // Sets the clock to a local civil time, read with the UTC offset in force now
    // (not the one at the time being set), as the PC's own clock setting does.
    Status SetLocalTime(const msg::CivilTime& local);
    // Sets the clock to a local civil time read with the UTC offset that holds
    // at that time; where the time occurs twice, `summerTime` says which.
    Status SetLocalTime(const msg::CivilTime& local, bool summerTime);
    // The same, where the time occurs twice, the one of its two instants nearer
    // `near` (a clock reading known to lie within seconds of it).
    Status SetLocalTimeNearest(const msg::CivilTime& local, msg::TimePoint near);

protected:
    // Sets the clock to the instant `utc`. `requested` is the civil time that the
    // caller gave, `asLocal` whether it was a local time.
    virtual Status SetInstant(msg::TimePoint utc, const msg::CivilTime& requested, bool asLocal) = 0;
};

// The clock-setting call, replaceable so the fallback can be shown without
// privileges: returns 0 or an errno value.
using ClockSetCall = std::function<int(const std::timespec&)>;

// The real clock: one clock_settime(CLOCK_REALTIME) call; when that is refused for
// want of privilege, `timedatectl set-time` (the desktop's authorisation decides).
// A refusal by both is a failure carrying both reasons. With TOLMEK_CLOCK_DRYRUN
// set to a file, every set appends the time it would have set to that file
// ("<UTC ISO time> <local ISO time with offset>") and changes nothing.
class RealSystemClock : public SystemClock {
public:
    explicit RealSystemClock(ClockSetCall set = {}, std::string timedatectl = "timedatectl");

protected:
    Status SetInstant(msg::TimePoint utc, const msg::CivilTime& requested, bool asLocal) override;

private:
    ClockSetCall set_;
    std::string timedatectl_;
};

// The process-wide clock setter; a RealSystemClock until a test installs another.
SystemClock& GetSystemClock();
void SetSystemClock(std::shared_ptr<SystemClock> clock);

// "YYYY-MM-DDTHH:MM:SSZ" for a UTC time, "YYYY-MM-DDTHH:MM:SS+HH:MM" for a local one.
std::string FormatIsoTime(const msg::CivilTime& t, bool utc);

}  // namespace sys
