/*
 * Tests the process helpers in sys: start and wait, run with captured output and an optional time
 * bound, the ChildProcess and OrphanReaper guards, ShellOpen and SetIdlePriority. Most tests start
 * the program TK_ARG_RECORDER. They set its TK_RECORDER_* environment variables through ScopedEnv
 * before starting it, then check its exit result or read back the files those variables name.
 * ScopedEnv values live only for their scope, so each setting must be made before the start it is
 * meant to reach.
 */
#include "platform/sys/process.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/testing/child_process.h"
#include "platform/testing/temporary_folder.h"

namespace {

using ::testing::ScopedEnv;
using ::testing::Slurp;
using TempDir = ::testing::TemporaryFolder;

// Cuts at each NUL and drops any text after the last one, so "a\0\0b\0" gives {"a", "", "b"}. A
// string with no NUL, including an empty one, gives an empty vector, which the ShellOpen poll
// reads as "nothing recorded yet".
std::vector<std::string> SplitNul(const std::string& s) {
    std::vector<std::string> r;
    std::size_t pos = 0;
    for (std::size_t nul; (nul = s.find('\0', pos)) != std::string::npos; pos = nul + 1)
        r.push_back(s.substr(pos, nul - pos));
    return r;
}

TEST(StartProcess, EachArgumentArrivesWholeAndUnchanged) {
    TempDir dir;
    ScopedEnv out("TK_RECORDER_OUT", (dir / "args").string());
    // Holds shell metacharacters, globs, quotes, an empty string, a newline and non-ASCII bytes:
    // any shell or word splitting on the way would change the recorded list.
    const std::vector<std::string> args = {
        "two words; rm -rf /tmp/x", "$HOME `id` $(id)", "\"quoted\" 'single'", "", "*", "a|b>c<d&",
        "line\nbreak", "é"};
    auto started = sys::StartProcess(TK_ARG_RECORDER, args);
    ASSERT_TRUE(started) << started.reason;
    auto ended = sys::WaitProcess(started.pid);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.code, 0);
    // An exact vector match, so a dropped empty argument or a reordering fails as surely as a
    // changed one.
    EXPECT_EQ(SplitNul(Slurp(dir / "args")), args);
}

TEST(StartProcess, WorkingDirectoryAndExitCode) {
    TempDir dir;
    ScopedEnv cwd("TK_RECORDER_CWD", (dir / "cwd").string());
    ScopedEnv code("TK_RECORDER_EXIT", "3");
    auto started = sys::StartProcess(TK_ARG_RECORDER, {}, dir.path());
    ASSERT_TRUE(started) << started.reason;
    auto ended = sys::WaitProcess(started.pid);
    EXPECT_EQ(ended.code, 3);
    // Compared with the canonical path so that a temporary folder reached through a symbolic link
    // still matches the directory the program reports.
    EXPECT_EQ(std::filesystem::path(Slurp(dir / "cwd")), std::filesystem::canonical(dir.path()));
}

TEST(StartProcess, MissingProgramIsAFailureWithReason) {
    auto started = sys::StartProcess("/nonexistent/Veltrin.exe", {"x"});
    EXPECT_FALSE(started);
    // On a failed start the pid is -1, and the reason carries both the program path and the
    // system's error text.
    EXPECT_EQ(started.pid, -1);
    EXPECT_NE(started.reason.find("/nonexistent/Veltrin.exe"), std::string::npos);
    EXPECT_NE(started.reason.find("No such file"), std::string::npos) << started.reason;
}

TEST(RunAndCapture, CollectsOutputAndExitCode) {
    ScopedEnv say("TK_RECORDER_SAY", "Failed to set time: Access denied\n");
    ScopedEnv code("TK_RECORDER_EXIT", "1");
    auto run = sys::RunAndCapture(TK_ARG_RECORDER, {"set-time"});
    EXPECT_TRUE(run.startFailure.empty());
    EXPECT_TRUE(run.exit.exited);
    EXPECT_EQ(run.exit.code, 1);
    EXPECT_EQ(run.output, "Failed to set time: Access denied\n");
    // A bare name not found on PATH shows up as a start failure, not as an exit result.
    EXPECT_FALSE(sys::RunAndCapture("no-such-program-tk", {}).startFailure.empty());
}

// A program that runs past the bound is killed, and the result says so, with
// what it wrote until then; one that ends in time is reported as usual.
TEST(RunAndCapture, ABoundEndsAProgramThatRunsTooLong) {
    ScopedEnv say("TK_RECORDER_SAY", "working\n");
    ScopedEnv sleep("TK_RECORDER_SLEEP", "60");
    // Long enough for a loaded machine to start the program and let it write.
    const auto run = sys::RunAndCapture(TK_ARG_RECORDER, {}, std::chrono::milliseconds(3000));
    EXPECT_TRUE(run.startFailure.empty()) << run.startFailure;
    // A killed program has no exit code, so exited is false, yet the output it wrote before the
    // kill is kept.
    EXPECT_FALSE(run.exit.exited);
    EXPECT_NE(run.exit.reason.find("still ran after 3000 ms and was killed"), std::string::npos) << run.exit.reason;
    EXPECT_EQ(run.output, "working\n");
}

TEST(RunAndCapture, ABoundLeavesAProgramThatEndsInTimeAlone) {
    ScopedEnv code("TK_RECORDER_EXIT", "4");
    const auto run = sys::RunAndCapture(TK_ARG_RECORDER, {}, std::chrono::seconds(60));
    EXPECT_TRUE(run.exit.exited) << run.exit.reason;
    EXPECT_EQ(run.exit.code, 4);
}

// True while `pid` names a process (running or not yet reaped).
bool Exists(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST(ChildProcess, AWaitPastItsBoundKillsAndReapsTheProgram) {
    ScopedEnv sleep("TK_RECORDER_SLEEP", "60");
    ::testing::ChildProcess child(TK_ARG_RECORDER, {});
    ASSERT_TRUE(child) << child.Reason();
    // The pid is read before Wait, because afterwards the guard is empty. Exists stays true until
    // reaping, so false afterwards also shows the process was reaped.
    const pid_t pid = child.Pid();
    const sys::ExitResult exit = child.Wait(std::chrono::milliseconds(200));
    EXPECT_FALSE(exit.exited);
    EXPECT_NE(exit.reason.find("had not ended 200 ms later and was killed"), std::string::npos) << exit.reason;
    EXPECT_FALSE(child);
    EXPECT_FALSE(Exists(pid));
}

TEST(ChildProcess, StopAsksTheProgramToEnd) {
    ScopedEnv sleep("TK_RECORDER_SLEEP", "60");
    ::testing::ChildProcess child(TK_ARG_RECORDER, {});
    ASSERT_TRUE(child) << child.Reason();
    const sys::ExitResult exit = child.Stop(std::chrono::seconds(60));
    EXPECT_FALSE(exit.exited);
    // Stop ends the program with SIGTERM and reports the signal by name rather than as an exit.
    EXPECT_EQ(exit.reason, "ended by signal Terminated");
}

// However the test ends, no program it started outlives it, nor one that
// such a program started and left behind.
TEST(ChildProcess, TheGuardsEndWhatATestStarted) {
    TempDir dir;
    // Declared outside the block so the pid can still be checked after the guard's destructor has
    // run.
    pid_t started = -1;
    {
        ScopedEnv sleep("TK_RECORDER_SLEEP", "60");
        ::testing::ChildProcess child(TK_ARG_RECORDER, {});
        ASSERT_TRUE(child) << child.Reason();
        started = child.Pid();
    }
    // Only the ChildProcess destructor at the end of the block can have ended and reaped the
    // sleeping program.
    EXPECT_FALSE(Exists(started));

    pid_t left = -1;
    {
        ::testing::OrphanReaper reaper;
        const std::string pidFile = (dir / "pid").string();
        ::testing::ChildProcess shell("/bin/sh", {"-c", "sleep 60 & echo $! > \"$0\"", pidFile});
        ASSERT_TRUE(shell) << shell.Reason();
        EXPECT_TRUE(shell.Wait(std::chrono::seconds(60)).exited);
        // atoi gives 0 for an empty or unreadable file, which the following assertion rejects.
        left = std::atoi(Slurp(pidFile).c_str());
        ASSERT_GT(left, 0);
        EXPECT_TRUE(Exists(left));
    }
    EXPECT_FALSE(Exists(left));
}

TEST(ShellOpen, StartsTheOpenerWithOneArgument) {
    // A stand-in "xdg-open" on PATH records what it was given.
    TempDir dir;
    // A link named xdg-open to the recorder, found through a PATH that holds only this folder.
    std::filesystem::create_symlink(TK_ARG_RECORDER, dir / "xdg-open");
    ScopedEnv path("PATH", dir.path().string());
    ScopedEnv out("TK_RECORDER_OUT", (dir / "args").string());
    for (auto [given, expected] : {std::pair{"https://example.org/a b;c", "https://example.org/a b;c"},
                                   std::pair{"--help", "./--help"}}) {
        // Removing the record makes the poll below see only this round's call.
        std::filesystem::remove(dir / "args");
        ASSERT_TRUE(sys::ShellOpen(given));
        std::vector<std::string> got;
        // ShellOpen does not wait for the opener, so this polls up to 400 × 5 ms = 2 s and stops
        // at the first non-empty record.
        for (int i = 0; i < 400 && got.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            got = SplitNul(Slurp(dir / "args"));
        }
        EXPECT_EQ(got, std::vector<std::string>{expected});
    }
    // PATH now names a folder that does not exist, so no opener can be found and ShellOpen must
    // report failure.
    ScopedEnv empty("PATH", (dir / "nothing").string());
    EXPECT_FALSE(sys::ShellOpen("/tmp"));
}

TEST(SetIdlePriority, CallingThreadRunsIdle) {
    // On its own thread: the setting belongs to the calling thread only.
    std::thread([] {
        auto s = sys::SetIdlePriority();
        ASSERT_TRUE(s) << s.reason;
        // Either form of idling passes: the SCHED_IDLE policy or the lowest nice level, 19.
        EXPECT_TRUE(sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, 0) == 19);
    }).join();
}

}  // namespace
