// The veltrin and setup programs end to end, against a module on a
// pseudo-terminal, with the clock setting caught by the dry run.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/sys/instance_endpoint.h"
#include "platform/sys/process.h"
#include "platform/sys/registry.h"
#include "platform/testing/cannot_run_here.h"
#include "platform/testing/child_process.h"
#include "platform/testing/folder_closed_to_new_files.h"
#include "platform/testing/stderr_file.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/wait_for.h"
#include "radioclock/tests/simulated_module.h"
#include "radioclock/tests/szdd_writer.h"

namespace veltrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ::testing::ScopedEnv;
using ::testing::Slurp;
using ::testing::Spit;
using TempDir = ::testing::TemporaryFolder;
using test::SimulatedModule;
using test::TimeReplyText;

using ::testing::WaitFor;

// Bounds for a machine busy with other builds; the first missed ends the test,
// so that the sum stays under the test's own time limit.
constexpr auto kRunTime = 30s;

// Everything the programs touch lives in one temporary folder; the Veltrin an
// installation starts ends with the test at the latest.
class Programs : public ::testing::Test {
protected:
    fs::path Dir() const { return dir_.path(); }
    // Veltrin's settings in the test's registry store, as numbers.
    void SetVeltrinValues(std::initializer_list<std::pair<const char*, uint32_t>> values) {
        sys::SetRegistryDirectory(Dir() / "registry");
        sys::HKEY key = nullptr;
        ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", &key), sys::ERROR_SUCCESS);
        for (const auto& [name, value] : values) sys::RegSetValueEx(key, name, sys::RegValue::Dword(value));
        sys::RegCloseKey(key);
        sys::SetRegistryDirectory({});
    }

    // Runs `setup install` from the source folder: how it ended, and what it
    // wrote to stderr.
    std::pair<sys::ExitResult, std::string> InstallTellingErrors() const {
        ::testing::internal::CaptureStderr();  // setup inherits it
        sys::ExitResult result;
        {
            ::testing::ChildProcess install(TK_SETUP_PROGRAM, {"install"}, Dir() / "source");
            result = install ? install.Wait(kRunTime) : sys::ExitResult{};
        }
        return {result, ::testing::internal::GetCapturedStderr()};
    }

    TempDir dir_;
    ::testing::OrphanReaper orphans_;
    ScopedEnv registry_{"TOLMEK_REGISTRY_DIR", (dir_ / "registry").string()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", (dir_ / "run").string()};
    ScopedEnv dryRun_{"TOLMEK_CLOCK_DRYRUN", (dir_ / "clock-sets").string()};
    ScopedEnv program_{"TOLMEK_VELTRIN_DIR", (dir_ / "program").string()};
    ScopedEnv applet_{"TOLMEK_VELTRIN_APPLET_DIR", (dir_ / "applet").string()};
    ScopedEnv tz_{"TZ", "ZZZ-2"};
    ScopedEnv display_{"QT_QPA_PLATFORM", "offscreen"};
};

TEST_F(Programs, VeltrinSetsTheClockFromTheModuleAndEndsWhenToldOnce) {
    SimulatedModule module(2);
    module.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26)});
    module.Start();
    SetVeltrinValues({{"Com", 2}, {"Once", 1}});
    ::testing::ChildProcess run(TK_VELTRIN_PROGRAM, {});
    ASSERT_TRUE(run) << run.Reason();
    sys::ExitResult exit = run.Wait(kRunTime);
    EXPECT_TRUE(exit.exited) << exit.reason;
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(Slurp(Dir() / "clock-sets"), "2026-06-15T09:22:34Z 2026-06-15T11:22:34+02:00\n");
    auto commands = module.Commands();
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
              (std::vector<std::string>{"o", "o", "0Ac", "o"}));
}

TEST_F(Programs, SetupFindsTheModuleInstallsAndStartsVeltrinThenRemovesIt) {
    ScopedEnv com1("TOLMEK_COM1", "/dev/null");
    ScopedEnv com4("TOLMEK_COM4", "/dev/null");
    SimulatedModule silent(2), module(3);
    silent.SetMode(SimulatedModule::Mode::Silent);
    silent.Start();
    module.QueueTimeReplies({TimeReplyText(8, 15, 0, 1, 3, 27)});
    module.Start();

    // The source folder: the program in its compressed form, the applet and the help file.
    fs::create_directories(Dir() / "source");
    {
        auto compressed = test::SzddLiterals(Slurp(TK_VELTRIN_PROGRAM));
        Spit(Dir() / "source" / "VELTRIN.EX_", std::string(compressed.begin(), compressed.end()));
        Spit(Dir() / "source" / "VELTRIN.CPL", "#!/bin/sh\n");
        Spit(Dir() / "source" / "VELTRIN.HLP", "help");
    }

    ::testing::ChildProcess install(TK_SETUP_PROGRAM, {"install"}, Dir() / "source");
    ASSERT_TRUE(install) << install.Reason();
    sys::ExitResult installed = install.Wait(kRunTime);
    ASSERT_TRUE(installed.exited && installed.code == 0) << installed.reason;
    EXPECT_EQ(Slurp(Dir() / "program" / "veltrin"), Slurp(TK_VELTRIN_PROGRAM));
    EXPECT_TRUE(fs::exists(Dir() / "applet" / "VELTRIN.CPL"));
    EXPECT_TRUE(fs::exists(Dir() / "program" / "VELTRIN.HLP"));

    // The installed Veltrin runs on COM3 and sets the clock.
    ASSERT_TRUE(WaitFor([&] { return sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"); }, kRunTime));
    EXPECT_TRUE(WaitFor([&] { return !Slurp(Dir() / "clock-sets").empty(); }, kRunTime));
    EXPECT_EQ(Slurp(Dir() / "clock-sets"), "2027-03-01T06:15:01Z 2027-03-01T08:15:01+02:00\n");
    EXPECT_EQ(module.Commands().front(), "g");  // the probe

    ::testing::ChildProcess deinstall(TK_SETUP_PROGRAM, {"deinstall"}, Dir() / "source");
    ASSERT_TRUE(deinstall) << deinstall.Reason();
    sys::ExitResult removed = deinstall.Wait(kRunTime);
    EXPECT_TRUE(removed.exited && removed.code == 0) << removed.reason;
    EXPECT_FALSE(sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"));
    EXPECT_FALSE(fs::exists(Dir() / "program" / "veltrin"));
    EXPECT_FALSE(fs::exists(Dir() / "applet" / "VELTRIN.CPL"));
    EXPECT_FALSE(fs::exists(Dir() / "program" / "VELTRIN.HLP"));
}

// A hang-up (the terminal it was started from closed) or another signal that
// asks it to stop ends Veltrin through its close, with 0, as "close" does.
TEST_F(Programs, VeltrinEndsThroughItsCloseOnAHangUp) {
    SimulatedModule module(2);
    module.Start();
    SetVeltrinValues({{"Com", 2}});
    for (int sig : {SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        ::testing::ChildProcess veltrin(TK_VELTRIN_PROGRAM, {});
        ASSERT_TRUE(veltrin) << veltrin.Reason();
        ASSERT_TRUE(WaitFor([] { return sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"); }, kRunTime));
        ASSERT_EQ(::kill(veltrin.Pid(), sig), 0);
        sys::ExitResult exit = veltrin.Wait(kRunTime);
        EXPECT_TRUE(exit.exited) << exit.reason;
        EXPECT_EQ(exit.code, 0);
        EXPECT_FALSE(sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"));
    }
}

// Started with its output into a pipe whose reader has ended, and without a
// display, which it says in a line as it starts: the line is lost, Veltrin
// goes on to set the clock, and a stop ends it with 0.
TEST_F(Programs, VeltrinWithItsOutputIntoAClosedPipeGoesOnAndEndsWithZeroOnAStop) {
    SimulatedModule module(2);
    module.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26)});
    module.Start();
    SetVeltrinValues({{"Com", 2}});
    const ::testing::WithoutDisplay noDisplay;
    const auto veltrin = ::testing::StartWithOutputIntoAClosedPipe(TK_VELTRIN_PROGRAM, {});
    ASSERT_TRUE(veltrin && *veltrin) << (veltrin ? veltrin->Reason() : "no pipe");
    EXPECT_TRUE(WaitFor([&] { return !Slurp(Dir() / "clock-sets").empty(); }, kRunTime));
    const sys::ExitResult exit = veltrin->Stop(kRunTime);
    EXPECT_TRUE(exit.exited) << exit.reason;
    EXPECT_EQ(exit.code, 0);
}

// "close" from another program is answered before Veltrin ends, every time.
TEST_F(Programs, VeltrinAnswersCloseBeforeItEnds) {
    SimulatedModule module(2);
    module.Start();
    SetVeltrinValues({{"Com", 2}});
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ::testing::ChildProcess veltrin(TK_VELTRIN_PROGRAM, {});
        ASSERT_TRUE(veltrin) << veltrin.Reason();
        ASSERT_TRUE(WaitFor([] { return sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"); }, kRunTime));
        const sys::Status closed = sys::InstanceEndpoint::Send("Morvik_VELTRIN", "close");
        EXPECT_TRUE(closed) << closed.reason;
        sys::ExitResult exit = veltrin.Wait(kRunTime);
        EXPECT_TRUE(exit.exited) << exit.reason;
        EXPECT_EQ(exit.code, 0);
    }
}

// Unattended, an installation that finds no module installs nothing and says so with
// a failing exit code.
TEST_F(Programs, SetupInstallWithoutAModuleFails) {
    ScopedEnv com1("TOLMEK_COM1", "/dev/null"), com2("TOLMEK_COM2", "/dev/null"), com3("TOLMEK_COM3", "/dev/null"),
        com4("TOLMEK_COM4", "/dev/null");
    fs::create_directories(Dir() / "source");
    Spit(Dir() / "source" / "VELTRIN.HLP", "help");
    ::testing::ChildProcess install(TK_SETUP_PROGRAM, {"install"}, Dir() / "source");
    ASSERT_TRUE(install) << install.Reason();
    sys::ExitResult result = install.Wait(kRunTime);
    EXPECT_TRUE(result.exited) << result.reason;
    EXPECT_NE(result.code, 0);
    EXPECT_FALSE(fs::exists(Dir() / "program" / "veltrin"));
}

// A registry store that cannot be written: the installation says so, takes back
// the files it copied and ends with a failing code; no Veltrin is started.
TEST_F(Programs, SetupWithARegistryStoreThatCannotBeWrittenFailsAndLeavesNothing) {
    ScopedEnv com2("TOLMEK_COM2", "/dev/null"), com3("TOLMEK_COM3", "/dev/null"), com4("TOLMEK_COM4", "/dev/null");
    SimulatedModule module(1);
    module.Start();
    fs::create_directories(Dir() / "source");
    auto compressed = test::SzddLiterals(Slurp(TK_VELTRIN_PROGRAM));
    Spit(Dir() / "source" / "VELTRIN.EX_", std::string(compressed.begin(), compressed.end()));
    Spit(Dir() / "source" / "VELTRIN.HLP", "help");
    Spit(Dir() / "not a folder", "");
    ScopedEnv registry("TOLMEK_REGISTRY_DIR", (Dir() / "not a folder" / "registry").string());

    ::testing::ChildProcess install(TK_SETUP_PROGRAM, {"install"}, Dir() / "source");
    ASSERT_TRUE(install) << install.Reason();
    sys::ExitResult result = install.Wait(kRunTime);
    EXPECT_TRUE(result.exited) << result.reason;
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(module.Commands().front(), "g");  // the module was found
    EXPECT_FALSE(fs::exists(Dir() / "program"));
    EXPECT_FALSE(fs::exists(Dir() / "config" / "autostart" / "VELTRIN.desktop"));
    EXPECT_FALSE(sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"));
}

// Every entry below `folder`, in order: its path from there, and for a file its
// size and a digest of its contents.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::string entry = fs::relative(e.path(), folder).string();
        if (e.is_directory()) {
            entry += "/";
        } else {
            const std::string contents = Slurp(e.path());
            entry += " (" + std::to_string(contents.size()) + " bytes, digest " +
                     std::to_string(std::hash<std::string>{}(contents)) + ")";
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A failed installation on a machine that has none leaves every folder as it
// found it: no file, key or folder that was not there before; and it says each
// error once. A folder that cannot be written is a file in its place, which
// refuses root as well as any other user.
struct FailedInstallCase {
    const char* name;
    std::function<std::string()> programSource;  // the bytes of VELTRIN.EX_
    std::function<void(const fs::path&)> arrange;
    const char* box;
};
void PrintTo(const FailedInstallCase& c, std::ostream* os) { *os << c.name; }

class FailedInstall : public Programs, public ::testing::WithParamInterface<FailedInstallCase> {};

std::string CompressedVeltrin() {
    auto bytes = test::SzddLiterals(Slurp(TK_VELTRIN_PROGRAM));
    return std::string(bytes.begin(), bytes.end());
}

TEST_P(FailedInstall, LeavesTheDiskAsItFoundItAndSaysEachErrorOnce) {
    const auto& c = GetParam();
    ScopedEnv com2("TOLMEK_COM2", "/dev/null"), com3("TOLMEK_COM3", "/dev/null"), com4("TOLMEK_COM4", "/dev/null");
    SimulatedModule module(1);
    module.Start();
    fs::create_directories(Dir() / "source");
    Spit(Dir() / "source" / "VELTRIN.EX_", c.programSource());
    Spit(Dir() / "source" / "VELTRIN.CPL", "#!/bin/sh\n");
    Spit(Dir() / "source" / "VELTRIN.HLP", "help");
    c.arrange(Dir());
    const std::vector<std::string> before = Listing(Dir());

    const auto [result, err] = InstallTellingErrors();
    EXPECT_TRUE(result.exited) << result.reason;
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(module.Commands().front(), "g");  // the module was found
    EXPECT_NE(err.find(c.box), std::string::npos) << err;
    EXPECT_EQ(Listing(Dir()), before);
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "a line said twice:\n" << err;
}

INSTANTIATE_TEST_SUITE_P(
    Setup, FailedInstall,
    ::testing::Values(
        FailedInstallCase{"DamagedProgramSource",
                          [] {
                              auto bytes = test::DamagedCompressedProgram();
                              return std::string(bytes.begin(), bytes.end());
                          },
                          [](const fs::path&) {}, "Could not start VELTRIN.EXE"},
        FailedInstallCase{"EmptyProgramSource", [] { return std::string(); }, [](const fs::path&) {},
                          "Could not start VELTRIN.EXE"},
        FailedInstallCase{"AutostartFolderNotWritable", CompressedVeltrin,
                          [](const fs::path& dir) { Spit(dir / "config", "a file where the folder goes"); },
                          "Could not write the Veltrin settings."},
        FailedInstallCase{"RegistryFolderNotWritable", CompressedVeltrin,
                          [](const fs::path& dir) { Spit(dir / "registry", "a file where the folder goes"); },
                          "Could not write the Veltrin settings."}),
    [](const auto& info) { return std::string(info.param.name); });

// Setup over an earlier installation whose registry folder takes no new file,
// the store and its lock still there to open: every key and value it writes, and
// every one it takes back, meets a store that cannot be saved. The installation
// fails and says why once.
TEST_F(Programs, SetupOverAnInstallationWhoseRegistryCannotBeSavedSaysSoOnce) {
    ScopedEnv com3("TOLMEK_COM3", "/dev/null"), com4("TOLMEK_COM4", "/dev/null");
    fs::create_directories(Dir() / "source");
    Spit(Dir() / "source" / "VELTRIN.EX_", CompressedVeltrin());
    Spit(Dir() / "source" / "VELTRIN.HLP", "help");
    {
        // The earlier installation, whose Veltrin is then ended; the module it
        // used may be left in the middle of a command, so the next one is new.
        ScopedEnv com2("TOLMEK_COM2", "/dev/null");
        SimulatedModule earlier(1);
        earlier.Start();
        ::testing::ChildProcess first(TK_SETUP_PROGRAM, {"install"}, Dir() / "source");
        ASSERT_TRUE(first) << first.Reason();
        const sys::ExitResult installed = first.Wait(kRunTime);
        ASSERT_TRUE(installed.exited && installed.code == 0) << installed.reason;
        ASSERT_TRUE(WaitFor([] { return sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"); }, kRunTime));
        const sys::Status closed = sys::InstanceEndpoint::Send("Morvik_VELTRIN", "close");
        ASSERT_TRUE(closed) << closed.reason;
        ASSERT_TRUE(WaitFor([] { return !sys::InstanceEndpoint::IsAlive("Morvik_VELTRIN"); }, kRunTime));
    }
    ScopedEnv com1("TOLMEK_COM1", "/dev/null");
    SimulatedModule module(2);
    module.Start();

    const ::testing::FolderClosedToNewFiles registry(Dir() / "registry");
    if (!registry) CANNOT_RUN_HERE("no folder here keeps new files out");
    const auto [result, err] = InstallTellingErrors();
    EXPECT_TRUE(result.exited) << result.reason;
    EXPECT_NE(result.code, 0);
    EXPECT_NE(err.find("Could not write the Veltrin settings."), std::string::npos) << err;
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find("registry store") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind("setup: registry store: cannot create a temporary file beside " +
                                 sys::RegistryStoreFile(sys::HKEY_LOCAL_MACHINE).string(),
                             0),
              0u)
        << err;
}

// Every line on stderr starts with the program's name, the toolkit's warnings
// (here of a runtime folder open to all) among them.
TEST_F(Programs, EveryLineOnStderrStartsWithTheProgramsName) {
    const struct {
        const char* program;
        const char* name;
    } programs[] = {{TK_VELTRIN_PROGRAM, "veltrin"}, {TK_SETUP_PROGRAM, "setup"}};
    for (const auto& [program, name] : programs) {
        SCOPED_TRACE(name);
        const std::string text = ::testing::StderrOfARunWithAToolkitWarning(program, {}, Dir() / name);
        EXPECT_NE(text.find(std::string(name) + ": QStandardPaths: wrong permissions on runtime directory"), std::string::npos) << text;
        EXPECT_EQ(::testing::LinesNotStartingWith(text, std::string(name) + ": "), std::vector<std::string>{}) << text;
    }
}

}  // namespace
}  // namespace veltrin
