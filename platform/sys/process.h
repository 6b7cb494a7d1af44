// Starting programs: always posix_spawn with an argument vector, never a shell,
// so no character of a path or an argument can change what runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/status.h"

namespace sys {

struct SpawnResult {
    pid_t pid = -1;        // the started process, -1 on failure
    std::string reason;    // why it could not be started
    explicit operator bool() const { return pid > 0; }
};

// Starts `program` (a path; no search of PATH) with `args` as its arguments after
// argv[0], the environment of this process, and `workingDirectory` as its current
// folder when given. The caller reaps it with WaitProcess.
SpawnResult StartProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDirectory = {});

struct ExitResult {
    bool exited = false;   // ended by itself (rather than by a signal, or not waited for)
    int code = -1;         // its exit code when it exited
    std::string reason;    // the signal or the wait error otherwise
};

// Waits for a process started here to end.
ExitResult WaitProcess(pid_t pid);
// Waits at most `timeout` for it to end: false, with `result` untouched, when it
// is still running then (and so still to be reaped).
bool WaitProcessFor(pid_t pid, std::chrono::milliseconds timeout, ExitResult& result);

struct CapturedRun {
    ExitResult exit;
    std::string output;    // standard output and standard error together
    std::string startFailure;   // non-empty when the program could not be started
};

// Runs a program found on PATH to its end, collecting what it writes. For short
// system commands (timedatectl); standard input is /dev/null. With a `timeout`
// (zero: none), a program still running then is killed, which exit.reason tells.
CapturedRun RunAndCapture(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds::zero());

// Opens a file, folder or URL with the desktop's handler: xdg-open, found on PATH,
// with the text as its one argument. Success means the handler was started.
Status ShellOpen(std::string_view pathOrUrl);

// Makes the calling thread run only when nothing else wants the processor
// (SCHED_IDLE; nice 19 where that is refused).
Status SetIdlePriority();

}  // namespace sys
