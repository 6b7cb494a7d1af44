// Waits in real time for something another process or thread does, with a
// limit, so a missing outcome fails the test instead of hanging it. The limits
// are generous: a busy machine may be slow, and the wait ends as soon as the
// condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing {

// Returns whether `done` held before `limit` passed.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testing
