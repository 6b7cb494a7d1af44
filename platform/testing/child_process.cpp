#include "platform/testing/child_process.h"

#include <signal.h>
#include <sys/prctl.h>

#include <fstream>

namespace testing {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::filesystem::path& workingDirectory)
    : name_(program.filename().string()) {
    const sys::SpawnResult started = sys::StartProcess(program, args, workingDirectory);
    pid_ = started.pid;
    reason_ = started.reason;
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    sys::WaitProcess(pid_);
}

sys::ExitResult ChildProcess::Wait(std::chrono::milliseconds timeout) {
    sys::ExitResult result;
    if (pid_ <= 0) {
        result.reason = name_ + " is not running";
        return result;
    }
    if (!sys::WaitProcessFor(pid_, timeout, result)) {
        ::kill(pid_, SIGKILL);
        sys::WaitProcess(pid_);
        result = {false, -1,
                  name_ + " had not ended " + std::to_string(timeout.count()) + " ms later and was killed"};
    }
    pid_ = -1;
    return result;
}

sys::ExitResult ChildProcess::Stop(std::chrono::milliseconds timeout) {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    return Wait(timeout);
}

OrphanReaper::OrphanReaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

OrphanReaper::~OrphanReaper() {
    // Every child of every thread of this process; a program killed here may
    // leave programs of its own behind, which then become children in turn.
    for (bool found = true; found;) {
        found = false;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream children(task.path() / "children");
            for (pid_t pid; children >> pid;) {
                ::kill(pid, SIGKILL);
                sys::WaitProcess(pid);
                found = true;
            }
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace testing
