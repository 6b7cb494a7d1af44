// A SystemClock that records every set instead of touching the PC clock, and
// can be told to refuse. Install it with sys::SetSystemClock.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/system_clock.h"

namespace testing {

class FakeSystemClock : public sys::SystemClock {
public:
    struct Set {
        msg::TimePoint utc;            // the instant that would have been set
        msg::CivilTime requested;      // the civil time the caller passed
        bool asLocal = false;          // SetLocalTime (true) or SetSystemTime (false)
        msg::TimePoint at;             // the process clock's time when it was made
    };

    // Every later set fails with this reason (and is still recorded as attempted);
    // nullopt makes sets succeed again.
    void Refuse(std::optional<std::string> reason);

    std::vector<Set> sets() const;       // successful sets, oldest first
    int attempts() const;                // every set that reached the clock, refused ones too

protected:
    sys::Status SetInstant(msg::TimePoint utc, const msg::CivilTime& requested, bool asLocal) override;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> refusal_;
    std::vector<Set> sets_;
    int attempts_ = 0;
};

}  // namespace testing
