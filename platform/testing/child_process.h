// A program a test starts: every wait on it is bounded, and the guard ends
// (SIGKILL) and reaps the program when it goes out of scope, whatever became of
// the test, so neither a hang nor an early failed assertion leaves it running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/process.h"

namespace testing {

class ChildProcess {
public:
    // Starts `program` as sys::StartProcess does; false (with Reason) when it could not start.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& workingDirectory = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True from a good start until the program has been waited for.
    explicit operator bool() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const std::string& Reason() const { return reason_; }

    // Waits up to `timeout` for the program to end by itself. When it has not,
    // it is killed and reaped, and the result says so (exited false).
    sys::ExitResult Wait(std::chrono::milliseconds timeout);
    // Asks it to stop (SIGTERM) as the system does, then waits as Wait does.
    sys::ExitResult Stop(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;   // -1 once reaped
    std::string reason_;
    std::string name_;
};

// While it lives, a program that a test's program starts and leaves behind
// (an installer starting what it installed) becomes a child of the test when
// its parent ends; at its end, every such program still running is killed and
// reaped. Declare it before the test's ChildProcess guards.
class OrphanReaper {
public:
    OrphanReaper();
    ~OrphanReaper();
    OrphanReaper(const OrphanReaper&) = delete;
    OrphanReaper& operator=(const OrphanReaper&) = delete;
};

}  // namespace testing
