// The campanor program end to end, without a display: a fresh program folder,
// then a schedule with a line due a few seconds after start that it plays into
// a WAV file; SIGTERM saves settings.xml, and a second start loads it. A full
// schedule loads, plays and is saved back as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <signal.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <thread>

#include "app/engine/tests/campanor_fixture.h"
#include "app/shell/tests/failure_fixtures.h"
#include "app/testing/generated_schedule.h"
#include "platform/sys/process.h"
#include "platform/testing/cannot_run_here.h"
#include "platform/testing/child_process.h"
#include "platform/testing/stderr_file.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/virtual_display.h"
#include "platform/testing/wait_for.h"

namespace {

using namespace campanor;

class Program : public campanor_test::CampanorTest {
protected:
    Program() : CampanorTest("UTC") {}

    // Starts the program on the test's folder and waits until it has started
    // (long on a busy machine or under a sanitizer). The program ends with the
    // returned guard at the latest.
    // With `outputIntoAClosedPipe`, its stdout and stderr are a pipe whose reader has ended.
    std::unique_ptr<::testing::ChildProcess> StartProgram(bool outputIntoAClosedPipe = false) {
        const size_t before = Count(ProgramLog(), "Application started");
        auto run = outputIntoAClosedPipe
                       ? ::testing::StartWithOutputIntoAClosedPipe(TK_CAMPANOR_PROGRAM, {})
                       : std::make_unique<::testing::ChildProcess>(TK_CAMPANOR_PROGRAM, std::vector<std::string>{});
        if (!run) {
            ADD_FAILURE() << "no pipe";
            return run;
        }
        EXPECT_TRUE(*run) << run->Reason();
        EXPECT_TRUE(::testing::WaitFor([&] { return Count(ProgramLog(), "Application started") > before; },
                                          std::chrono::seconds(60))) << ProgramLog();
        return run;
    }
    // SIGTERM closes the main window: the whole shutdown runs and the program ends with 0.
    static void Stop(::testing::ChildProcess& run, std::chrono::seconds bound = std::chrono::seconds(30)) {
        const sys::ExitResult exit = run.Stop(bound);
        EXPECT_TRUE(exit.exited) << exit.reason;
        EXPECT_EQ(exit.code, 0);
    }
    // Starts and stops the program on the settings.xml in place; the one file
    // that settings.xml was set aside as ("" when there is not exactly one),
    // which one line on stderr names after `said`.
    std::filesystem::path RunAndFindSetAside(const std::string& said, std::chrono::seconds bound = std::chrono::seconds(30)) {
        campanor_test::StderrFile err(folder_ / "stderr.txt");
        const auto program = StartProgram();
        err.Restore();
        Stop(*program, bound);
        const auto aside = campanor_test::SetAsideFiles(folder_);
        EXPECT_EQ(aside.size(), 1u);
        if (aside.size() != 1) return {};
        EXPECT_EQ(err.LinesStartingWith(said + aside[0].string()).size(), 1u) << err.Text();
        return aside[0];
    }
    // The program's log of this week (it runs on the real clock, this test on a virtual one).
    std::string ProgramLog() const {
        std::string text;
        if (std::filesystem::is_directory(folder_ / "log"))
            for (const auto& f : std::filesystem::directory_iterator(folder_ / "log")) text += campanor_test::ReadFile(f.path());
        return text;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // A second of silence, 8 kHz mono, 16 bits.
    void WriteWav(const std::filesystem::path& file) {
        const uint32_t rate = 8000, bytes = rate * 2;
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out << "RIFF";
        u32(36 + bytes);
        out << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        out << "data";
        u32(bytes);
        out << std::string(bytes, '\0');
    }

    // settings.xml, written by the settings writer, with one line that plays
    // `file` ten seconds from now: time enough for the program to start first on
    // a busy machine or under a sanitizer.
    void WriteLineDueSoon(const std::filesystem::path& file) {
        campanor::Main();
        LoadSettings();
        // Far enough ahead for the program to come up first on a loaded machine
        // or under a sanitizer.
        std::time_t now = std::time(nullptr) + 20;
        std::tm due{};
        localtime_r(&now, &due);
        Append(Line(file.string(), {campanor_test::At(due.tm_hour, due.tm_min, due.tm_sec)}));
        g_saveAllowed = true;
        SaveSettings();
        forms::Forms::UnloadAll();
    }

    // The program's environment: this test's folder for everything it keeps.
    void SetUp() override {
        CampanorTest::SetUp();
        const std::pair<const char*, std::string> vars[] = {
            {"TOLMEK_HOME", folder_.string()},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"XDG_DATA_HOME", (folder_ / "data").string()},
            {"TOLMEK_REGISTRY_DIR", (folder_ / "registry").string()},
            {"TOLMEK_AUDIO_SINK", "wav:" + (folder_ / "played.wav").string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"LC_ALL", "en_US.UTF-8"},
            // The remote's port (COM2 by default) names no device, so no test
            // opens a real serial port and each run logs the same receiver error.
            {"TOLMEK_COM2", "/dev/tolmek-test-no-remote-port"},
        };
        for (const auto& [name, value] : vars) env_.push_back(std::make_unique<::testing::ScopedEnv>(name, value));
    }
    void TearDown() override {
        env_.clear();
        CampanorTest::TearDown();
    }

    std::vector<std::unique_ptr<::testing::ScopedEnv>> env_;
};

TEST_F(Program, AFreshFolderGetsItsFoldersLogAndSettings) {
    const auto program = StartProgram();
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "song"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "record"));
    Stop(*program);
    const std::string settings = campanor_test::ReadFile(SettingsPath());
    EXPECT_EQ(settings.rfind("<TolmekSettings><Scheduler>", 0), 0u) << settings;
    EXPECT_NE(ProgramLog().find("Loading playlist..."), std::string::npos);
}

TEST_F(Program, PlaysALineDueSoonAfterStartAndKeepsItsScheduleAcrossStarts) {
    WriteWav(folder_ / "bell.wav");
    WriteLineDueSoon(folder_ / "bell.wav");

    const auto program = StartProgram();
    EXPECT_TRUE(::testing::WaitFor([&] { return ProgramLog().find("Playback stopped") != std::string::npos; },
                                   std::chrono::seconds(60)))
        << ProgramLog();
    EXPECT_NE(ProgramLog().find("File play requested: bell.wav"), std::string::npos) << ProgramLog();
    EXPECT_GT(std::filesystem::file_size(folder_ / "played.wav"), 44u);
    Stop(*program);
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("bell.wav"), std::string::npos);

    // The second start reads the schedule back; its save at the end keeps the line.
    const auto written = std::filesystem::last_write_time(SettingsPath());
    const auto second = StartProgram();
    Stop(*second);
    EXPECT_GE(std::filesystem::last_write_time(SettingsPath()), written);
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("bell.wav"), std::string::npos);
    EXPECT_EQ(Count(ProgramLog(), "Application starting..."), 2u);
}

TEST_F(Program, AStopAskedDuringStartUpWaitsForItsEndThenShutsDownAndSaves) {
    // A long schedule keeps start-up busy (it lets pending messages run while
    // it loads), so the stop arrives while the load is still on the stack.
    campanor::Main();
    LoadSettings();
    for (int i = 0; i < 1000; ++i) Append(Line((folder_ / "bell.wav").string(), {campanor_test::At(3, 0, 0)}));
    g_saveAllowed = true;
    SaveSettings();
    forms::Forms::UnloadAll();

    ::testing::ChildProcess program(TK_CAMPANOR_PROGRAM, std::vector<std::string>{});
    ASSERT_TRUE(program) << program.Reason();
    ASSERT_TRUE(::testing::WaitFor([&] { return ProgramLog().find("Loading playlist...") != std::string::npos; },
                                   std::chrono::seconds(60)))
        << ProgramLog();
    // Start-up ends first (slow under a sanitizer), then the whole shutdown.
    Stop(program, std::chrono::seconds(180));
    EXPECT_NE(ProgramLog().find("Application started"), std::string::npos) << ProgramLog();
    EXPECT_EQ(Count(campanor_test::ReadFile(SettingsPath()), "bell.wav"), 1000u);
}

// A stop asked while a message box is open (here the one a scheduled file
// that cannot be played raises) ends the box, then the whole shutdown runs and
// saves: no crash, no wait for a click.
TEST_F(Program, AStopAskedWhileABoxIsOpenEndsTheBoxThenShutsDownAndSaves) {
    std::ofstream(folder_ / "broken.wav") << "not a sound";
    WriteLineDueSoon(folder_ / "broken.wav");
    const auto written = std::filesystem::last_write_time(SettingsPath());

    const auto program = StartProgram();
    ASSERT_TRUE(::testing::WaitFor([&] { return ProgramLog().find("File play requested: broken.wav") != std::string::npos; },
                                   std::chrono::seconds(60)))
        << ProgramLog();
    // The player's error reaches the window at once and opens the box; the stop
    // is carried out by the loop after that.
    Stop(*program);
    EXPECT_EQ(Count(ProgramLog(), "Application starting..."), 1u) << ProgramLog();
    EXPECT_GT(std::filesystem::last_write_time(SettingsPath()), written);
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("broken.wav"), std::string::npos);
}

// Started with its output into a pipe whose reader has ended, and without a
// display, which it says in a line as it starts: the line is lost, the
// program starts up, and a stop runs the whole shutdown and ends it with 0.
TEST_F(Program, ItsOutputIntoAClosedPipeNeitherEndsNorHoldsIt) {
    const ::testing::WithoutDisplay noDisplay;
    const auto program = StartProgram(true);
    ASSERT_TRUE(program && *program);
    Stop(*program);
    EXPECT_EQ(Count(ProgramLog(), "Application started"), 1u) << ProgramLog();
    EXPECT_EQ(campanor_test::ReadFile(SettingsPath()).rfind("<TolmekSettings><Scheduler>", 0), 0u);
}

// Every line on stderr starts with the program's name, the toolkit's warnings
// (here of a runtime folder open to all) among them.
TEST_F(Program, EveryLineOnStderrStartsWithTheProgramsName) {
    const std::string text = ::testing::StderrOfARunWithAToolkitWarning(TK_CAMPANOR_PROGRAM, {}, folder_);
    EXPECT_NE(text.find("campanor: QStandardPaths: wrong permissions on runtime directory"), std::string::npos) << text;
    EXPECT_EQ(::testing::LinesNotStartingWith(text, "campanor: "), std::vector<std::string>{}) << text;
}

// The program on a desktop with a notification area: an X display of its own
// with a tray along its top right corner, driven by xdotool. Where the machine
// lacks those programs the test is skipped.
class ProgramOnADesktop : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/trayer", "/usr/bin/xdotool"})
            if (!std::filesystem::exists(tool)) CANNOT_RUN_HERE(std::string(tool) + " is not installed");
        x_ = std::make_unique<::testing::VirtualDisplay>(1280, 1024);
        ASSERT_TRUE(*x_) << x_->Reason();
        env_.push_back(std::make_unique<::testing::ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
        tray_ = x_->StartTray("/usr/bin/trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                                  "100", "--height", "24"});
        ASSERT_TRUE(tray_) << x_->Reason();
    }
    void TearDown() override {
        Program::TearDown();
        tray_.reset();
        x_.reset();
    }

    static sys::CapturedRun Xdotool(std::vector<std::string> args) {
        return sys::RunAndCapture("xdotool", std::move(args), std::chrono::seconds(30));
    }
    // The program's windows on screen (the tray icon's among them).
    static long VisibleWindows() {
        const std::string out = Xdotool({"search", "--onlyvisible", "--classname", "campanor"}).output;
        return std::count(out.begin(), out.end(), '\n');
    }
    // The count of the program's windows once it has held still for a second:
    // while the icon is being docked into the tray, windows come and go.
    static long SettledWindows() {
        long last = -1;
        auto since = std::chrono::steady_clock::now();
        const auto bound = since + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < bound) {
            const long now = VisibleWindows();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= std::chrono::seconds(1)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }
    // Starts the program and waits until its window and its icon are on screen.
    std::unique_ptr<::testing::ChildProcess> StartOnScreen() {
        auto run = StartProgram();
        EXPECT_TRUE(::testing::WaitFor([&] { return VisibleWindows() >= 2; }, std::chrono::seconds(30)));
        SettledWindows();
        return run;
    }
    // Right click on the icon at the tray's right end (again while a click just
    // after a menu closed goes unheard), then the entry `up` steps above the
    // first. On a busy machine keys typed as the menu appears can miss it, so
    // the whole choice is made again (the menu closed first) until `done` holds.
    static bool ChooseFromTrayMenu(int up, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto before = SettledWindows();
            bool popped = false;
            for (int click = 0; click < 10 && !popped; ++click) {
                Xdotool({"mousemove", "1268", "12", "click", "3"});
                popped = ::testing::WaitFor([&] { return VisibleWindows() > before; }, std::chrono::seconds(3));
            }
            if (!popped) continue;
            for (int i = 0; i < up; ++i) Xdotool({"key", "Up"});
            Xdotool({"key", "Return"});
            if (::testing::WaitFor(done, std::chrono::seconds(10))) return true;
            Xdotool({"key", "Escape"});
        }
        return false;
    }

    std::unique_ptr<::testing::VirtualDisplay> x_;
    std::unique_ptr<::testing::ChildProcess> tray_;
};

// "Exit" from the tray icon's File menu, after "Hide" from the same menu, ends
// the program with 0 after its shutdown, as "Exit" from the menu bar does.
TEST_F(ProgramOnADesktop, ExitFromTheTrayIconsMenuEndsWithZero) {
    const auto program = StartOnScreen();
    const auto shown = VisibleWindows();  // the main window and the icon
    ASSERT_TRUE(ChooseFromTrayMenu(2, [&] { return VisibleWindows() == shown - 1; }));  // "Hide"
    ASSERT_TRUE(ChooseFromTrayMenu(1, [] { return VisibleWindows() == 0; }));               // "Exit"
    const sys::ExitResult exit = program->Wait(std::chrono::seconds(30));
    EXPECT_TRUE(exit.exited) << exit.reason;
    EXPECT_EQ(exit.code, 0);
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

// The system's stop while the add-files dialog is open: the dialog is
// cancelled, the whole shutdown runs and saves, and the program ends with 0.
TEST_F(ProgramOnADesktop, AStopWhileTheAddFilesDialogIsOpenCancelsItAndShutsDown) {
    const auto program = StartOnScreen();
    const std::string window = Xdotool({"search", "--onlyvisible", "--name", "^Tolmek Kestrune$"}).output;
    ASSERT_FALSE(window.empty());
    // File, then its first entry "Add Files to schedule..."; made again (the menu
    // closed first) where keys typed on a busy machine missed the window or the menu.
    auto dialogOpen = [] { return Xdotool({"search", "--onlyvisible", "--name", "^Open$"}).exit.code == 0; };
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        const auto before = SettledWindows();
        Xdotool({"windowfocus", "--sync", window.substr(0, window.find('\n'))});
        Xdotool({"key", "alt+f"});
        if (!::testing::WaitFor([&] { return VisibleWindows() > before; }, std::chrono::seconds(10))) continue;
        Xdotool({"key", "Return"});
        opened = ::testing::WaitFor(dialogOpen, std::chrono::seconds(20));
        if (!opened) Xdotool({"key", "Escape"});
    }
    ASSERT_TRUE(opened);
    Stop(*program);
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

// The system's stop while the tray icon's menu is open: the menu is ended, the
// whole shutdown runs and saves, and the program ends with 0.
TEST_F(ProgramOnADesktop, AStopWhileTheTrayIconsMenuIsOpenEndsItAndShutsDown) {
    const auto program = StartOnScreen();
    bool popped = false;
    for (int click = 0; click < 10 && !popped; ++click) {
        const auto before = SettledWindows();
        Xdotool({"mousemove", "1268", "12", "click", "3"});
        popped = ::testing::WaitFor([&] { return VisibleWindows() > before; }, std::chrono::seconds(3));
    }
    ASSERT_TRUE(popped);
    Stop(*program);
    EXPECT_EQ(campanor_test::ReadFile(SettingsPath()).rfind("<TolmekSettings><Scheduler>", 0), 0u);
}

// The display ends under the program (a logout, a shutdown of the desktop):
// the program's close runs without it, the schedule (long enough for the save
// to want its splash window) is saved, and the program ends with a failing
// code rather than a crash.
TEST_F(ProgramOnADesktop, TheDisplayEndingUnderTheProgramSavesAndEndsWithoutACrash) {
    ::testing::WriteGeneratedSettings(25, 0);
    std::filesystem::last_write_time(SettingsPath(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto written = std::filesystem::last_write_time(SettingsPath());
    const auto program = StartOnScreen();
    tray_.reset();
    x_->Stop(std::chrono::seconds(10));
    const sys::ExitResult exit = program->Wait(std::chrono::seconds(60));
    EXPECT_TRUE(exit.exited) << exit.reason;
    EXPECT_NE(exit.code, 0);
    EXPECT_GT(std::filesystem::last_write_time(SettingsPath()), written);  // saved at the end
    const std::string saved = campanor_test::ReadFile(SettingsPath());
    EXPECT_NE(saved.find("<FILE25 "), std::string::npos);
    EXPECT_NE(saved.find("</TolmekSettings>"), std::string::npos);
}

// "Hide" once the notification area has gone (its program ended after the icon
// was docked) minimises the window: it is not unmapped with no way back.
TEST_F(ProgramOnADesktop, HideAfterTheNotificationAreaHasGoneKeepsTheWindowReachable) {
    const auto program = StartOnScreen();
    const std::string window = Xdotool({"search", "--onlyvisible", "--name", "^Tolmek Kestrune$"}).output;
    ASSERT_FALSE(window.empty());
    const std::string main = window.substr(0, window.find('\n'));
    tray_.reset();
    ASSERT_TRUE(::testing::WaitFor([&] { return !x_->HasTray(); }, std::chrono::seconds(30)));
    // File, then "Hide" (two steps up from the first entry); made again where
    // keys typed on a busy machine missed the window or the menu.
    bool chosen = false;
    for (int attempt = 0; attempt < 5 && !chosen; ++attempt) {
        const auto before = SettledWindows();
        Xdotool({"windowfocus", "--sync", main});
        Xdotool({"key", "alt+f"});
        if (!::testing::WaitFor([&] { return VisibleWindows() > before; }, std::chrono::seconds(10))) continue;
        Xdotool({"key", "Up", "Up", "Return"});
        chosen = ::testing::WaitFor([&] { return VisibleWindows() == before; }, std::chrono::seconds(10));
        if (!chosen) Xdotool({"key", "Escape"});
    }
    ASSERT_TRUE(chosen);
    // Hidden, it would leave the screen within a moment; minimised on a display
    // without a window manager, it stays.
    EXPECT_EQ(SettledWindows(), 1);
    EXPECT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^Tolmek Kestrune$"}).output, window);
    Stop(*program);
}

// The box naming a set-aside settings.xml stands over the main window, owned
// by it, not under it.
TEST_F(ProgramOnADesktop, TheBoxNamingASetAsideSettingsFileStandsOverTheMainWindow) {
    std::ofstream(SettingsPath(), std::ios::binary) << campanor_test::kUnreadableSettings[0].second;
    const auto program = StartOnScreen();
    // The visible windows of the program, bottom to top, and the one each is owned by.
    ASSERT_TRUE(::testing::WaitFor([&] { return VisibleWindows() >= 3; }, std::chrono::seconds(30)));
    const std::string found = Xdotool({"search", "--onlyvisible", "--name", "^Tolmek Kestrune$"}).output;
    std::vector<std::string> titled;
    for (size_t at = 0, nl; (nl = found.find('\n', at)) != std::string::npos; at = nl + 1)
        titled.push_back(std::to_string(std::stoul(found.substr(at, nl - at))));
    ASSERT_EQ(titled.size(), 2u) << found;  // the main window and the box
    std::string box, main;
    for (const std::string& w : titled) {
        const std::string owner = sys::RunAndCapture("xprop", {"-id", w, "WM_TRANSIENT_FOR"}, std::chrono::seconds(30)).output;
        const size_t hash = owner.find("# 0x");
        if (hash == std::string::npos) continue;
        const std::string ownerId = std::to_string(std::stoul(owner.substr(hash + 2), nullptr, 16));
        if (std::find(titled.begin(), titled.end(), ownerId) != titled.end()) box = w, main = ownerId;
    }
    ASSERT_FALSE(box.empty()) << "no window is owned by the main window";
    // xwininfo lists the top-level windows from the top down.
    const std::string tree = sys::RunAndCapture("xwininfo", {"-root", "-children"}, std::chrono::seconds(30)).output;
    auto place = [&](const std::string& id) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx ", std::stoul(id));
        return tree.find(hex);
    };
    Stop(*program);
    EXPECT_NE(place(main), std::string::npos) << tree;
    EXPECT_LT(place(box), place(main)) << tree;
}

// A second start on a folder that a running Campanor holds says so and ends
// with a failing code, touching nothing; a copy that crashed holds nothing.
TEST_F(Program, ASecondStartOnTheSameFolderSaysSoAndEndsWithoutTouchingIt) {
    const auto first = StartProgram();
    // The receiver's error reaches the log after start-up; the log is compared once it is there.
    ASSERT_TRUE(::testing::WaitFor([&] { return Count(ProgramLog(), "Remote control: ") > 0; }, std::chrono::seconds(60)))
        << ProgramLog();
    const std::string logBefore = ProgramLog();
    std::vector<std::string> namesBefore;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder_)) namesBefore.push_back(f.path().string());

    const sys::CapturedRun second = sys::RunAndCapture(TK_CAMPANOR_PROGRAM, {}, std::chrono::seconds(60));
    ASSERT_TRUE(second.startFailure.empty()) << second.startFailure;
    EXPECT_TRUE(second.exit.exited) << second.exit.reason;
    EXPECT_NE(second.exit.code, 0);
    EXPECT_NE(second.output.find("campanor: Campanor is already running on the program folder " + folder_.string() + ".\n"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(ProgramLog(), logBefore);
    std::vector<std::string> namesAfter;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder_)) namesAfter.push_back(f.path().string());
    EXPECT_EQ(namesAfter, namesBefore);

    // The first one dies without its shutdown: the next start comes up.
    EXPECT_EQ(::kill(first->Pid(), SIGKILL), 0);
    first->Wait(std::chrono::seconds(30));
    const auto next = StartProgram();
    Stop(*next);
    EXPECT_EQ(Count(ProgramLog(), "Application started"), 2u);
}

TEST_F(Program, AFullScheduleLoadsPlaysItsDueLineAndIsSavedBackUnchanged) {
#ifdef TK_SANITIZED
    GTEST_SKIP() << "a full schedule outlasts the test's time bound under the sanitizers";
#endif
    // 32767 lines, the first a play group of 32767 songs, the last due soon
    // after start; every length known, so nothing is measured and rewritten.
    WriteWav(folder_ / "bell.wav");
    const auto writing = std::chrono::steady_clock::now();
    campanor::Main();
    SetDefaultSettings();  // as the program's start-up leaves its settings
    LoadSettings();
    auto group = Line(std::string(kFolderPrefix) + "Christmas", {campanor_test::At(3, 0, 0)});
    group->Duration = 600;
    for (int m = 1; m <= 32767; ++m) group->AddSubItem(Song("/bells/songs/carol" + std::to_string(m) + ".mp3", 185.5));
    Append(std::move(group));
    for (int i = 2; i < 32767; ++i) {
        auto line = Line("/bells/hour" + std::to_string(i) + ".wav", {campanor_test::At(3, i % 60, 0)});
        line->Duration = 30;
        Append(std::move(line));
    }
    g_settings.SchedulerEnabled = true;
    g_saveAllowed = true;
    SaveSettings();
    // The due line goes in last: a machine that wrote slowly (a sanitizer
    // build) also starts slowly, and gets the more time.
    const auto took = std::chrono::steady_clock::now() - writing;
    std::time_t now = std::time(nullptr) + 10 + 3 * std::chrono::duration_cast<std::chrono::seconds>(took).count();
    std::tm due{};
    localtime_r(&now, &due);
    auto bell = Line((folder_ / "bell.wav").string(), {campanor_test::At(due.tm_hour, due.tm_min, due.tm_sec)});
    bell->Duration = 1;
    Append(std::move(bell));
    SaveSettings();
    forms::Forms::UnloadAll();
    const std::string written = campanor_test::ReadFile(SettingsPath());
    ASSERT_EQ(Count(written, "<FILE32767 "), 2u);  // the last line and the last song

    const auto program = StartProgram();
    EXPECT_TRUE(::testing::WaitFor([&] { return ProgramLog().find("Playback stopped") != std::string::npos; },
                                   std::chrono::seconds(120)))
        << ProgramLog();
    EXPECT_NE(ProgramLog().find("File play requested: bell.wav"), std::string::npos);
    Stop(*program, std::chrono::seconds(120));
    // Every line and song and every setting comes back byte for byte, but the
    // CD reader's part: its server list depends on whether its control is installed.
    auto withoutCdReader = [](const std::string& file) {
        size_t from = file.find("<Spindel>"), to = file.find("</Spindel>");
        return from == std::string::npos || to == std::string::npos ? file : file.substr(0, from) + file.substr(to);
    };
    const std::string saved = withoutCdReader(campanor_test::ReadFile(SettingsPath())), before = withoutCdReader(written);
    const size_t at = std::mismatch(saved.begin(), saved.end(), before.begin(), before.end()).first - saved.begin();
    EXPECT_TRUE(saved == before) << "settings.xml changed at byte " << at << " of " << before.size() << ": written \""
                                 << before.substr(at > 80 ? at - 80 : 0, 240) << "\", saved \""
                                 << saved.substr(at > 80 ? at - 80 : 0, 240) << "\"";
}

// A number its setting cannot hold neither stops start-up nor stays: the
// program comes up, ends with 0, and saves the default.
TEST_F(Program, AValueBeyondItsSettingsRangeNeitherStopsStartUpNorStays) {
    for (const char* stopBits : {"3000000000", "1e308"}) {
        SCOPED_TRACE(stopBits);
        std::ofstream(SettingsPath(), std::ios::binary)
            << "<TolmekSettings><Remote><StopBits>" << stopBits << "</StopBits></Remote></TolmekSettings>";
        const auto program = StartProgram();
        Stop(*program);
        EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("<StopBits>1</StopBits>"), std::string::npos);
    }
}

// A settings file the program cannot take in, damaged or of another kind, is
// set aside, and one line on stderr names it.
TEST_F(Program, ASettingsFileThatCannotBeReadIsSetAsideAndNamedOnStderr) {
    for (const auto& [name, text] : campanor_test::kUnreadableSettings) {
        SCOPED_TRACE(name);
        for (const auto& e : std::filesystem::directory_iterator(folder_))
            if (e.path().filename().string().rfind("settings.xml", 0) == 0) std::filesystem::remove(e.path());
        std::ofstream(SettingsPath(), std::ios::binary) << text;
        const auto aside = RunAndFindSetAside("campanor: settings.xml could not be read; it was set aside as ");
        EXPECT_EQ(campanor_test::ReadFile(aside), text);
        EXPECT_EQ(campanor_test::ReadFile(SettingsPath()).rfind("<TolmekSettings>", 0), 0u);
    }
}

// A program folder nothing can be written to: stderr says once that there is
// no log and once that settings cannot be saved, and the shutdown, whose save
// failed, ends with 1.
TEST_F(Program, AReadOnlyProgramFolderIsSaidAndItsShutdownEndsNonZero) {
    const auto locked = campanor_test::UnwritableFolder(folder_ / "locked");
    if (!locked) CANNOT_RUN_HERE("no folder here keeps files out");
    ::testing::ScopedEnv home("TOLMEK_HOME", locked->string());
    campanor_test::StderrFile err(folder_ / "stderr.txt");
    ::testing::ChildProcess program(TK_CAMPANOR_PROGRAM, std::vector<std::string>{});
    err.Restore();
    ASSERT_TRUE(program) << program.Reason();
    ASSERT_TRUE(::testing::WaitFor([&] { return !err.LinesStartingWith("campanor: the log cannot be written").empty(); },
                                   std::chrono::seconds(60)))
        << err.Text();
    // The stop is carried out once start-up has ended; its save fails.
    const sys::ExitResult exit = program.Stop(std::chrono::seconds(60));
    EXPECT_TRUE(exit.exited) << exit.reason;
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(err.LinesStartingWith("campanor: the log cannot be written: " + locked->string() + "/log/").size(), 1u)
        << err.Text();
    EXPECT_EQ(err.LinesStartingWith("campanor: settings cannot be saved: ").size(), 1u) << err.Text();
    ::chmod(locked->c_str(), 0755);
}

// A hang-up (the terminal closed) and the other signals sent to ask a program
// to stop run the whole shutdown, which saves, and the program ends with 0; a
// second signal at once is the same stop.
TEST_F(Program, AHangUpOrAnyOtherStopSignalRunsTheWholeShutdownAndSaves) {
    const std::vector<std::vector<int>> cases = {{SIGHUP}, {SIGTERM, SIGHUP}, {SIGQUIT}, {SIGUSR1}};
    for (const auto& signals : cases) {
        SCOPED_TRACE(strsignal(signals.front()) + std::string(signals.size() > 1 ? " and another" : ""));
        std::filesystem::remove(SettingsPath());
        const auto program = StartProgram();
        for (int sig : signals) EXPECT_EQ(::kill(program->Pid(), sig), 0);
        const sys::ExitResult exit = program->Wait(std::chrono::seconds(60));
        EXPECT_TRUE(exit.exited) << exit.reason;
        EXPECT_EQ(exit.code, 0);
        EXPECT_EQ(campanor_test::ReadFile(SettingsPath()).rfind("<TolmekSettings><Scheduler>", 0), 0u);
    }
}

// A settings.xml that is no regular file (a FIFO here, which a read would wait
// on for ever) is never opened: it is set aside, stderr says so, start-up goes
// on and the shutdown saves a new file.
TEST_F(Program, ASettingsFileThatIsNoRegularFileIsSetAsideAndStartUpGoesOn) {
    ASSERT_EQ(::mkfifo(SettingsPath().c_str(), 0644), 0);
    const auto aside = RunAndFindSetAside("campanor: settings.xml is not a regular file; it was set aside as ");
    EXPECT_TRUE(std::filesystem::is_fifo(aside));
    EXPECT_TRUE(std::filesystem::is_regular_file(SettingsPath()));
}

// settings.xml as a symbolic link to a file elsewhere: the save writes that
// file, and the link stays.
TEST_F(Program, ASaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
    const auto kept = folder_ / "kept";
    std::filesystem::create_directories(kept);
    WriteLineDueSoon(folder_ / "bell.wav");
    std::filesystem::rename(SettingsPath(), kept / "bells.xml");
    std::filesystem::create_symlink("kept/bells.xml", SettingsPath());
    const auto program = StartProgram();
    Stop(*program);
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsPath()));
    EXPECT_EQ(std::filesystem::read_symlink(SettingsPath()), "kept/bells.xml");
    const std::string saved = campanor_test::ReadFile(kept / "bells.xml");
    EXPECT_NE(saved.find("bell.wav"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Recorder>"), std::string::npos) << saved;  // written by this run's save
    for (const auto& e : std::filesystem::directory_iterator(kept)) EXPECT_EQ(e.path().filename(), "bells.xml");
}

// A remote stop-bits value of 1.5 is read back by the leading-number rule as 2,
// and saved so.
TEST_F(Program, ARemoteStopBitsOfOneAndAHalfComesBackAsTwo) {
    std::ofstream(SettingsPath(), std::ios::binary)
        << "<TolmekSettings><Remote><StopBits>1.5</StopBits></Remote></TolmekSettings>";
    const auto program = StartProgram();
    Stop(*program);
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("<StopBits>2</StopBits>"), std::string::npos);
}

// A settings.xml of more lines than a schedule holds: the first 32767 load,
// the whole file is set aside, and stderr says what was left out and where the
// file went.
TEST_F(Program, ASettingsFileOfMoreLinesThanAScheduleHoldsIsSaidOnStderr) {
#ifdef TK_SANITIZED
    GTEST_SKIP() << "a full schedule outlasts the test's time bound under the sanitizers";
#endif
    ::testing::WriteGeneratedSettings(32767, 0);
    std::string text = campanor_test::ReadFile(SettingsPath());
    const size_t from = text.find("<FILE32767 "), end = text.find("</FILE32767>");
    ASSERT_NE(end, std::string::npos);
    std::string extra = text.substr(from, end + std::string("</FILE32767>").size() - from);
    for (size_t at; (at = extra.find("FILE32767")) != std::string::npos;) extra.replace(at, 9, "FILE32768");
    text.insert(text.find("</ScheduleItems>"), extra);
    std::ofstream(SettingsPath(), std::ios::binary) << text;

    const auto aside = RunAndFindSetAside(
        "campanor: settings.xml holds more than a schedule can take: 1 schedule lines and 0 songs were left out; "
        "the file was set aside as ",
        std::chrono::seconds(120));
    EXPECT_EQ(campanor_test::ReadFile(aside), text);
}

// Quick clicks on Move Down under a window manager: twenty clicks 50 ms apart
// (a quick second click comes as a double click) move the selected line twenty
// places, as they do without one.
TEST_F(ProgramOnADesktop, EveryQuickClickOnMoveDownUnderAWindowManagerCounts) {
    const auto wm = x_->StartWindowManager("/usr/bin/evilwm", {"-fn", "fixed"});
    if (!wm) CANNOT_RUN_HERE("no window manager: " + x_->Reason());
    // Thirty lines.
    auto& frame = campanor::Main();
    LoadSettings();
    for (int i = 1; i <= 30; ++i)
        Append(Line((folder_ / ("L" + std::to_string(100 + i) + ".wav")).string(), {campanor_test::At(3, 0, 0)}));
    g_saveAllowed = true;
    SaveSettings();
    // Where the first row and the Move Down button lie in the window, below its menu bar.
    const auto px = [](int twips) { return twips / forms::kTwipsPerPixel; };
    const int frameLeft = frame.FrameSchedule.Left(), frameTop = frame.FrameSchedule.Top();
    const int rowX = px(frameLeft + frame.LVFiles.Left()) + 40, rowY = px(frameTop + frame.LVFiles.Top()) + 28;
    const int buttonX = px(frameLeft + frame.TbMove.Left() + frame.TbMove.Width() * 3 / 4);
    const int buttonY = px(frameTop + frame.TbMove.Top() + frame.TbMove.Height() / 2);
    const int clientHeight = px(frame.ScaleHeight());
    forms::Forms::UnloadAll();

    const auto program = StartOnScreen();
    const std::string found = Xdotool({"search", "--onlyvisible", "--name", "^Tolmek Kestrune$"}).output;
    ASSERT_FALSE(found.empty());
    const std::string window = found.substr(0, found.find('\n'));
    const std::string geometry = Xdotool({"getwindowgeometry", "--shell", window}).output;
    const size_t at = geometry.find("HEIGHT=");
    ASSERT_NE(at, std::string::npos) << geometry;
    const int menu = std::stoi(geometry.substr(at + 7)) - clientHeight;
    const auto put = [&](int x, int y) {
        return std::vector<std::string>{"mousemove", "--window", window, std::to_string(x), std::to_string(menu + y)};
    };
    auto clicks = put(rowX, rowY);
    clicks.insert(clicks.end(), {"click", "1"});
    Xdotool(clicks);
    clicks = put(buttonX, buttonY);
    clicks.insert(clicks.end(), {"click", "--repeat", "20", "--delay", "50", "1"});
    Xdotool(clicks);
    // The File menu opens once the program has taken every click before it.
    const auto before = SettledWindows();
    Xdotool({"key", "alt+f"});
    ASSERT_TRUE(::testing::WaitFor([&] { return VisibleWindows() > before; }, std::chrono::seconds(30)));
    Xdotool({"key", "Escape"});
    Stop(*program);

    const std::string saved = campanor_test::ReadFile(SettingsPath());
    std::vector<std::string> order;
    for (size_t l = saved.find("/L1"); l != std::string::npos; l = saved.find("/L1", l + 1)) order.push_back(saved.substr(l + 1, 4));
    ASSERT_EQ(order.size(), 30u) << saved;
    EXPECT_EQ(std::find(order.begin(), order.end(), "L101") - order.begin(), 20);
}

}  // namespace
