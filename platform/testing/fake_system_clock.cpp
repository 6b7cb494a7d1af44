#include "platform/testing/fake_system_clock.h"

namespace testing {

void FakeSystemClock::Refuse(std::optional<std::string> reason) {
    std::lock_guard lock(mutex_);
    refusal_ = std::move(reason);
}

std::vector<FakeSystemClock::Set> FakeSystemClock::sets() const {
    std::lock_guard lock(mutex_);
    return sets_;
}

int FakeSystemClock::attempts() const {
    std::lock_guard lock(mutex_);
    return attempts_;
}

sys::Status FakeSystemClock::SetInstant(msg::TimePoint utc, const msg::CivilTime& requested, bool asLocal) {
    std::lock_guard lock(mutex_);
    ++attempts_;
    if (refusal_) return sys::Status::Failure(*refusal_);
    sets_.push_back({utc, requested, asLocal, msg::GetClock().Now()});
    return sys::Status::Success();
}

}  // namespace testing
