#include "platform/sys/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace sys {
namespace {

std::vector<char*> Argv(const std::string& argv0, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(argv0.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// RAII over the spawn attribute objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
        // The child starts with default signal handling, whatever this process set.
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attr, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

}  // namespace

SpawnResult StartProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDirectory) {
    SpawnSetup setup;
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.c_str());
    std::string path = program.string();
    auto argv = Argv(path, args);
    pid_t pid = -1;
    int err = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (err != 0) return {-1, ErrnoText("cannot start " + path, err)};
    return {pid, {}};
}

namespace {

// One waitpid: false when `noHang` and the process is still running.
bool Reap(pid_t pid, bool noHang, ExitResult& result) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, noHang ? WNOHANG : 0)) < 0 && errno == EINTR) {
    }
    if (r == 0) return false;
    if (r < 0) result = {false, -1, ErrnoText("cannot wait for process " + std::to_string(pid), errno)};
    else if (WIFEXITED(status)) result = {true, WEXITSTATUS(status), {}};
    else if (WIFSIGNALED(status)) result = {false, -1, std::string("ended by signal ") + strsignal(WTERMSIG(status))};
    else result = {false, -1, "ended abnormally"};
    return true;
}

}  // namespace

ExitResult WaitProcess(pid_t pid) {
    ExitResult result;
    Reap(pid, false, result);
    return result;
}

bool WaitProcessFor(pid_t pid, std::chrono::milliseconds timeout, ExitResult& result) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (Reap(pid, true, result)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

CapturedRun RunAndCapture(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds timeout) {
    CapturedRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.startFailure = ErrnoText("cannot make a pipe for " + program, errno);
        return run;
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, fds[1], 2);
    auto argv = Argv(program, args);
    pid_t pid = -1;
    int err = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        run.startFailure = ErrnoText("cannot start " + program, err);
        return run;
    }
    const bool bounded = timeout > std::chrono::milliseconds::zero();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timedOut = false;
    char buf[512];
    for (;;) {
        if (bounded) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            pollfd readable{fds[0], POLLIN, 0};
            const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                timedOut = true;
                break;
            }
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (run.output.size() < 64 * 1024) run.output.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!bounded) {
        run.exit = WaitProcess(pid);
        return run;
    }
    // The output ends when the program closes it, which it may do before it ends.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!timedOut && WaitProcessFor(pid, left, run.exit)) return run;
    kill(pid, SIGKILL);
    WaitProcess(pid);
    run.exit = {false, -1, program + " still ran after " + std::to_string(timeout.count()) + " ms and was killed"};
    return run;
}

Status ShellOpen(std::string_view pathOrUrl) {
    std::string target(pathOrUrl);
    // A relative path that starts with "-" would read as an option to the opener.
    if (!target.empty() && target.front() == '-') target = "./" + target;
    SpawnSetup setup;
    std::string opener = "xdg-open";
    const std::vector<std::string> args = {target};   // argv points into these strings
    auto argv = Argv(opener, args);
    pid_t pid = -1;
    int err = posix_spawnp(&pid, opener.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (err != 0) return Status::Failure(ErrnoText("cannot start xdg-open", err));
    // The opener hands over to the desktop and ends at once; reap it so no zombie stays.
    std::thread([pid] { WaitProcess(pid); }).detach();
    return Status::Success();
}

Status SetIdlePriority() {
    sched_param param{};
    param.sched_priority = 0;
    if (sched_setscheduler(0, SCHED_IDLE, &param) == 0) return Status::Success();
    int schedErr = errno;
    if (setpriority(PRIO_PROCESS, 0, 19) == 0) return Status::Success();
    return Status::Failure(ErrnoText("cannot set idle scheduling", schedErr) + "; " +
                           ErrnoText("cannot set nice 19", errno));
}

}  // namespace sys
