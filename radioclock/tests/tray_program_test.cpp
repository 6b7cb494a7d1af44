#include "radioclock/tray_program.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/sys/registry.h"
#include "platform/testing/temporary_folder.h"
#include "platform/sys/system_clock.h"
#include "platform/testing/fake_system_clock.h"
#include "platform/testing/scripted_ui.h"
#include "platform/testing/temporary_registry_store.h"
#include "platform/testing/virtual_clock.h"
#include "platform/testing/wait_for.h"
#include "radioclock/pictures.h"
#include "radioclock/tests/simulated_module.h"

namespace veltrin {
namespace {

using namespace std::chrono_literals;
using ::testing::ScopedEnv;
using TempDir = ::testing::TemporaryFolder;
using test::SimulatedModule;
using test::TimeReplyText;

msg::TimePoint LocalTime(int hour, int minute, int second) {
    return msg::Clock::FromLocal(test::Civil(2026, 6, 15, hour, minute, second));
}

void WriteSetting(const char* name, sys::DWORD value) {
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", &key), sys::ERROR_SUCCESS);
    sys::RegSetValueEx(key, name, sys::RegValue::Dword(value));
    sys::RegCloseKey(key);
}

// Sends from another thread, as another program would, while this thread's loop
// (and the virtual clock) runs.
sys::Status SendFromElsewhere(std::string_view message) {
    auto sent = std::async(std::launch::async, [=] { return sys::InstanceEndpoint::Send(kWindowClass, message); });
    while (sent.wait_for(1ms) != std::future_status::ready) msg::DoEvents();
    return sent.get();
}

// Veltrin with its module on COM2, the registry, the endpoint folder and the
// install folders in temporary places, a fake PC clock, scripted boxes and menus,
// and a virtual clock that the modal dialog's loop drives as well.
class Tray : public ::testing::Test {
protected:
    Tray() {
        sys::SetSystemClock(pcClock_);
        forms::SetUiService(ui_);
        forms::SetNestedLoopRunner([this](const std::function<bool()>& done) {
            if (whileModal) whileModal();
            for (int i = 0; i < 2000 && !done(); ++i) {
                Step();
                if (eachModalStep) eachModalStep();
            }
        });
        module_.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26)});
        module_.Start();
    }
    ~Tray() override {
        if (msg::IsWindow(program_.Window())) msg::DestroyWindow(program_.Window());
        if (started_) msg::RunMessageLoop();  // takes the quit that the window's end posted
        forms::SetNestedLoopRunner({});
        forms::SetUiService(nullptr);
        sys::SetSystemClock(nullptr);
    }

    void Start() {
        ASSERT_TRUE(program_.Start());
        started_ = true;
    }
    void Step() {
        module_.Settle(program_.Link());
        clock_->AdvanceAndRun(10ms);
    }
    void Run(msg::Duration d) {
        msg::TimePoint end = clock_->Now() + d;
        while (clock_->Now() < end) Step();
    }
    void Click(msg::LPARAM mouseMessage) {
        msg::PostMessage(program_.Window(), WM_TRAY_NOTIFY, 0, mouseMessage);
        Run(100ms);
    }
    int Count(const std::string& command) const {
        auto c = module_.Commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }
    // Adds the level that the open signal check dialog shows to `shown` when it
    // differs from the last one noted.
    static void NoteShownLevel(std::vector<int>& shown) {
        if (!forms::Forms::Exists<FrmSignalCheck>()) return;
        int level = forms::Forms::Get<FrmSignalCheck>().ShownLevel();
        if (level >= 0 && (shown.empty() || shown.back() != level)) shown.push_back(level);
    }

    // Run when the modal loop starts, and after each of its steps.
    std::function<void()> whileModal;
    std::function<void()> eachModalStep;

    testing::ScopedVirtualClock clock_{LocalTime(10, 0, 5) + 500ms};
    testing::TemporaryRegistryStore registry_;
    TempDir runtime_;
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path().string()};
    TempDir installed_;
    std::shared_ptr<testing::FakeSystemClock> pcClock_ = std::make_shared<testing::FakeSystemClock>();
    std::shared_ptr<testing::ScriptedUi> ui_ = std::make_shared<testing::ScriptedUi>();
    SimulatedModule module_{2};
    RememberedTray tray_;
    TrayProgram program_{tray_, {installed_.path(), installed_ / "applet"}};
    bool started_ = false;
};

TEST_F(Tray, StartsBusyThenSetsTheClockAndShowsAllWell) {
    Start();
    EXPECT_TRUE(tray_.inArea);
    EXPECT_EQ(tray_.tip, "Click right to get menue");
    EXPECT_EQ(tray_.icon, kIconBusy);
    Run(5s);
    EXPECT_EQ(pcClock_->sets().size(), 1u);
    EXPECT_EQ(tray_.icon, kIconAllWell);
    EXPECT_TRUE(sys::InstanceEndpoint::IsAlive(kWindowClass));
}

TEST_F(Tray, TheStatusReportComesFromTheMenu) {
    Start();
    Run(5s);
    ui_->popupChoices = {"mnuStatus", "", "mnuCancel"};
    Click(forms::WM_RBUTTONUP);
    Click(forms::WM_RBUTTONUP);
    Click(forms::WM_RBUTTONUP);
    EXPECT_EQ(ui_->popupsShown.size(), 3u);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].prompt, "Time valid, reception ok.\n");
    EXPECT_EQ(ui_->boxes[0].title, "Veltrin Status Report");
    EXPECT_EQ(ui_->boxes[0].style, forms::vbOKOnly);
    EXPECT_TRUE(msg::IsWindow(program_.Window()));
}

// A module that answers one byte too many (17 for 16) is answered but never
// read: no reading has said the battery is low, so the report does not say it.
TEST_F(Tray, NoBatteryWarningBeforeAReadingSaysSo) {
    module_.SetTrailer("\r");
    Start();
    Run(5s);
    EXPECT_TRUE(program_.Link().answered);
    EXPECT_EQ(pcClock_->attempts(), 0);
    EXPECT_EQ(program_.StatusReport(), "Veltrin module has no valid time.\n");
}

TEST_F(Tray, ASecondCopyFindsThePortTaken) {
    Start();
    RememberedTray secondTray;
    TrayProgram second(secondTray, {installed_.path(), installed_ / "applet"});
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.StatusReport(), "Cannot use serial interface.\n");
    msg::DestroyWindow(second.Window());
    msg::RunMessageLoop();
    EXPECT_TRUE(sys::InstanceEndpoint::IsAlive(kWindowClass));  // the first one still answers
}

// Without a notification area the status goes to stderr, one line each time it
// changes, and each clock setting says by how much it moved the clock.
TEST_F(Tray, WithoutANotificationAreaEachStatusChangeIsOneLineOnStderr) {
    tray_.areaAvailable = false;
    ::testing::internal::CaptureStderr();
    Start();
    Run(5s);
    RememberedTray secondTray;
    secondTray.areaAvailable = false;
    TrayProgram second(secondTray, {installed_.path(), installed_ / "applet"});
    ASSERT_TRUE(second.Start());
    msg::DestroyWindow(second.Window());
    msg::RunMessageLoop();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tray_.inArea);
    EXPECT_EQ(pcClock_->sets().size(), 1u);
    // From about 10:00:07 to 11:22:34: some 4947 s later.
    const size_t set = err.find("veltrin: clock set to 2026-06-15 11:22:34, +494");
    ASSERT_NE(set, std::string::npos) << err;
    EXPECT_EQ(err.find(" s\n", set), set + std::string("veltrin: clock set to 2026-06-15 11:22:34, +4946.6").size()) << err;
    EXPECT_NE(err.find("veltrin: Time valid, reception ok.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("veltrin: Cannot use serial interface.\n"), std::string::npos) << err;
    // The status was told once, however often it was looked at.
    EXPECT_EQ(err.find("veltrin: Time valid"), err.rfind("veltrin: Time valid")) << err;
}

TEST_F(Tray, ExitFromTheMenuEndsTheProgramAndFreesThePort) {
    Start();
    ui_->popupChoices = {"mnuExit"};
    Click(forms::WM_RBUTTONUP);
    EXPECT_FALSE(msg::IsWindow(program_.Window()));
    EXPECT_FALSE(tray_.inArea);
    EXPECT_FALSE(sys::InstanceEndpoint::IsAlive(kWindowClass));
    ModuleLink other;
    EXPECT_EQ(other.OpenModulePort(2), kPortOk);
}

TEST_F(Tray, CloseFromAnotherProgramEndsIt) {
    Start();
    EXPECT_TRUE(SendFromElsewhere("close"));
    EXPECT_FALSE(msg::IsWindow(program_.Window()));
    ModuleLink other;
    EXPECT_EQ(other.OpenModulePort(2), kPortOk);
}

// A stop asked while the status box or the signal check is open (the system's
// stop or "close" from another program arrive as WM_CLOSE in its loop) ends
// that first, as its Cancel; the program ends once it has returned, never under it.
TEST_F(Tray, AStopAskedWhileABoxOrTheSignalCheckIsOpenEndsItFirst) {
    module_.QueueLevelReplies({"13\r"});  // the module's check never ends by itself
    Start();
    Run(5s);
    bool aliveWhileOpen = false;
    int modalLoops = 0;
    const auto stop = [&] {
        msg::SendMessage(program_.Window(), msg::WM_CLOSE);
        aliveWhileOpen = msg::IsWindow(program_.Window());
    };
    ui_->whileOpen = [&](const testing::ShownBox&) { stop(); };
    whileModal = [&] {
        ++modalLoops;
        stop();
    };
    for (const char* entry : {"mnuStatus", "mnuSignalCheck"}) {
        SCOPED_TRACE(entry);
        if (!msg::IsWindow(program_.Window())) {
            msg::RunMessageLoop();  // takes the quit the last end posted
            ASSERT_TRUE(program_.Start());
        }
        aliveWhileOpen = false;
        ui_->popupChoices = {entry};
        Click(forms::WM_RBUTTONUP);
        EXPECT_TRUE(aliveWhileOpen);
        EXPECT_FALSE(forms::Forms::Exists<FrmSignalCheck>());
        EXPECT_FALSE(msg::IsWindow(program_.Window()));
        EXPECT_FALSE(sys::InstanceEndpoint::IsAlive(kWindowClass));
    }
    EXPECT_EQ(modalLoops, 1);
    EXPECT_EQ(ui_->boxes.size(), 1u);
}

TEST_F(Tray, ReloadRereadsTheSettingsAndSynchronises) {
    Start();
    Run(5s);
    int reads = Count("o");
    WriteSetting("Com", 4);
    WriteSetting("Interval", 7);
    WriteSetting("Zone", 1);
    EXPECT_TRUE(SendFromElsewhere("reload"));
    EXPECT_EQ(program_.CurrentSettings().interval, 7);
    EXPECT_EQ(program_.CurrentSettings().zone, 1);
    EXPECT_EQ(program_.CurrentSettings().com, 4);
    Run(3s);
    EXPECT_GT(Count("o"), reads);
    EXPECT_EQ(module_.Commands().back(), "o");
    EXPECT_EQ(program_.StatusReport(), "Time valid, reception ok.\n");  // still on COM2

    // With the key gone the settings in memory stay, and a sync still starts.
    sys::RegDeleteTree(sys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN");
    reads = Count("o");
    EXPECT_TRUE(SendFromElsewhere("reload"));
    Run(3s);
    EXPECT_EQ(program_.CurrentSettings().interval, 7);
    EXPECT_GT(Count("o"), reads);
}

TEST_F(Tray, OnceEndsTheProgramAfterTheFirstSetting) {
    WriteSetting("Once", 1);
    Start();
    Run(5s);
    EXPECT_EQ(pcClock_->sets().size(), 1u);
    EXPECT_FALSE(msg::IsWindow(program_.Window()));
}

TEST_F(Tray, TheSignalCheckDialogShowsTheLevelsAndClosesWhenTheModuleIsDone) {
    module_.QueueLevelReplies({"13\r", "17\r", "02\r"});
    Start();
    Run(5s);
    std::vector<int> shown;
    whileModal = [&] {
        // Choosing the entry again while the dialog is open does nothing.
        ui_->popupChoices.push_back("mnuSignalCheck");
        msg::PostMessage(program_.Window(), WM_TRAY_NOTIFY, 0, forms::WM_RBUTTONUP);
    };
    eachModalStep = [&] { NoteShownLevel(shown); };
    // The click opens the dialog; its loop runs the check to the end.
    ui_->popupChoices = {"mnuSignalCheck"};
    Click(forms::WM_RBUTTONUP);
    EXPECT_FALSE(forms::Forms::Exists<FrmSignalCheck>());
    // The last level and the end of the check arrive together: the dialog closes.
    EXPECT_EQ(shown, (std::vector<int>{3, 5}));
    EXPECT_EQ(program_.Sync().Level(), 2);
    EXPECT_EQ(Count("h"), 1);
    EXPECT_EQ(Count("g"), 3);
    Run(3s);
    EXPECT_EQ(module_.Commands().back(), "o");  // a sync follows the check
}

// The ways the user closes the signal check dialog.
struct DialogClose {
    const char* name;
    std::function<void(FrmSignalCheck&)> close;
};
void PrintTo(const DialogClose& c, std::ostream* os) { *os << c.name; }

class TrayDialogClose : public Tray, public ::testing::WithParamInterface<DialogClose> {};

TEST_P(TrayDialogClose, ClosingTheDialogLeavesTheModulesCheckRunningAndItCanBeReopened) {
    module_.QueueLevelReplies({"13\r"});  // the module's check never ends
    Start();
    Run(5s);
    eachModalStep = [&] {
        if (forms::Forms::Exists<FrmSignalCheck>() && forms::Forms::Get<FrmSignalCheck>().ShownLevel() == 3)
            GetParam().close(forms::Forms::Get<FrmSignalCheck>());
    };
    ui_->popupChoices = {"mnuSignalCheck"};
    Click(forms::WM_RBUTTONUP);
    EXPECT_FALSE(forms::Forms::Exists<FrmSignalCheck>());
    int polls = Count("g");
    Run(3s);
    EXPECT_GT(Count("g"), polls);  // polling goes on with the dialog closed
    EXPECT_TRUE(program_.Sync().LevelPolling());

    ui_->popupChoices = {"mnuSignalCheck"};
    Click(forms::WM_RBUTTONUP);
    EXPECT_FALSE(forms::Forms::Exists<FrmSignalCheck>());
    EXPECT_EQ(Count("h"), 2);  // the module's check is started again
}

INSTANTIATE_TEST_SUITE_P(
    Tray, TrayDialogClose,
    ::testing::Values(DialogClose{"OK", [](FrmSignalCheck& d) { d.CmdOK.UserClick(); }},
                      DialogClose{"ItsWindowClosed",
                                  [](FrmSignalCheck& d) { forms::Forms::UnloadForm(d, forms::vbFormControlMenu); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tray, NewsOfACheckThatEndedBeforeTheDialogOpenedIsNotShownOnIt) {
    module_.QueueLevelReplies({"13\r"});
    Start();
    Run(5s);
    // The user opens the dialog just as the sync ends an earlier check: the
    // level and the end are reported before the menu's choice is handled.
    ui_->popupChoices = {"mnuSignalCheck"};
    msg::PostMessage(program_.Window(), WM_TRAY_NOTIFY, 0, forms::WM_RBUTTONUP);
    program_.SignalLevelChanged(5);
    program_.SignalCheckDone();
    std::vector<int> shown;
    eachModalStep = [&] {
        NoteShownLevel(shown);
        if (forms::Forms::Exists<FrmSignalCheck>() && !shown.empty() && shown.back() == 3)
            forms::Forms::Get<FrmSignalCheck>().CmdOK.UserClick();
    };
    Run(100ms);
    EXPECT_EQ(shown, std::vector<int>{3});  // only this check's level, and the dialog stayed open for it
    EXPECT_EQ(Count("h"), 1);
}

TEST_F(Tray, AppletAndHelpStartOnlyWhenInstalled) {
    Start();
    ::testing::internal::CaptureStderr();
    ui_->popupChoices = {"mnuControlPanel", "mnuHelp"};
    Click(forms::WM_RBUTTONUP);
    Click(forms::WM_RBUTTONUP);
    Click(forms::WM_LBUTTONDBLCLK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_NE(err.find("applet is not installed"), std::string::npos);
    EXPECT_NE(err.find("help file is not installed"), std::string::npos);

    // An installed applet is started.
    std::filesystem::create_directories(installed_ / "applet");
    std::filesystem::path marker = installed_ / "applet-ran";
    {
        FILE* f = std::fopen((installed_ / "applet" / "VELTRIN.CPL").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "#!/bin/sh\ntouch '%s'\n", marker.c_str());
        std::fclose(f);
    }
    std::filesystem::permissions(installed_ / "applet" / "VELTRIN.CPL", std::filesystem::perms::owner_all);
    Click(forms::WM_LBUTTONDBLCLK);
    // The applet is a program of its own: slow to start on a busy machine.
    EXPECT_TRUE(testing::WaitFor([&] { return std::filesystem::exists(marker); }, 30s));
}

TEST_F(Tray, TheIconInTheNotificationAreaPopsTheMenuUp) {
    FormsTray area;
    TrayProgram program(area, {installed_.path(), installed_ / "applet"});
    ASSERT_TRUE(program.Start());
    auto& icon = forms::Forms::Get<FrmVeltrin>().TrayIcon;
    EXPECT_TRUE(icon.InArea());
    EXPECT_EQ(icon.ShownToolTip(), "Click right to get menue");
    EXPECT_EQ(icon.ShownIcon()->argb, TrayIconPicture(kIconBusy)->argb);
    ui_->popupChoices = {"mnuStatus"};
    icon.UserMouseMessage(forms::WM_RBUTTONUP);
    Run(100ms);
    EXPECT_EQ(ui_->popupsShown, std::vector<std::string>{"mnuTaskBar"});
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].prompt, "No answer from Veltrin module.\n");  // no exchange has run yet
    msg::DestroyWindow(program.Window());
    msg::RunMessageLoop();
    EXPECT_FALSE(icon.InArea());
    forms::Forms::Unload<FrmVeltrin>();
}

TEST(SignalCheckDialog, DrawsTheLevelPictureCentredAThirdOfTheWayDown) {
    auto& dialog = forms::Forms::Get<FrmSignalCheck>();
    dialog.ShowLevel(7);
    EXPECT_EQ(dialog.ShownLevel(), 5);
    const auto& ops = dialog.PicLevel.DisplayList();
    ASSERT_FALSE(ops.empty());
    const auto& copy = ops.back();
    EXPECT_EQ(copy.kind, forms::DrawOp::PictureCopy);
    EXPECT_EQ(copy.picture->argb, LevelPicture(5)->argb);
    int width = static_cast<int>(dialog.PicLevel.ScaleWidth()), height = static_cast<int>(dialog.PicLevel.ScaleHeight());
    EXPECT_EQ(copy.x1, (width / 2 - 64) * forms::kTwipsPerPixel);
    EXPECT_EQ(copy.y1, (height / 3 - 32) * forms::kTwipsPerPixel);
    forms::Forms::Unload<FrmSignalCheck>();
}

}  // namespace
}  // namespace veltrin
