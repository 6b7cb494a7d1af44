// The main window's frame in a started program: marquee, layout, the
// scheduler switch, the view switch, the help file and the tray icon.
#include "app/shell/tests/started_program.h"

#include <fstream>

#include "app/editor/frm_add_folder.h"
#include "app/shell/frm_options.h"
#include "app/shell/program_folder.h"
#include "platform/msg/loop.h"

namespace {

using namespace campanor;
using campanor_test::Local;
using Frame = campanor_test::StartedProgram;

const std::string kNotice = kMarqueeNotice;

TEST_F(Frame, TheMarqueeRunsOnePassFromEachOddMinute) {
    SetNow(Local(2024, 3, 4, 10, 30, 59) + std::chrono::milliseconds(800));
    FrmMain& main = Start();
    ASSERT_EQ(g_marqueeText.size(), 352u);
    ASSERT_EQ(kNotice.size(), 252u);
    // 10:31:00, idle: the next tick shows the whole text from its first character.
    Run(std::chrono::milliseconds(200));
    ASSERT_EQ(oa::Minute(oa::Now()), 31);
    EXPECT_EQ(main.Label27.Caption(), g_marqueeText);
    EXPECT_EQ(g_marqueePos, 1);
    struct Step {
        int ticks;            // further ticks of 200 ms
        std::string caption;  // the label afterwards
    } steps[] = {
        {100, kNotice},                // the 100 spaces have gone by
        {250, kNotice.substr(250)},    // tick 351
        {1, kNotice.substr(251)},      // tick 352: only the last character
        {1, ""},                       // 10:32:10.6, an even minute: the pass is over
        {50, ""},                      // and the label stays empty
    };
    for (const auto& s : steps) {
        for (int i = 0; i < s.ticks; ++i) Run(std::chrono::milliseconds(200));
        EXPECT_EQ(main.Label27.Caption(), s.caption) << s.ticks;
    }
    EXPECT_EQ(g_marqueePos, 0);
}

TEST_F(Frame, AfterHalfAnEvenMinuteTheLabelWaitsForTheNextOddMinute) {
    SetNow(Local(2024, 3, 4, 10, 32, 30));
    FrmMain& main = Start();
    Run(std::chrono::milliseconds(29'400));
    EXPECT_EQ(main.Label27.Caption(), "");
    EXPECT_EQ(g_marqueePos, 0);
    Run(std::chrono::milliseconds(600));  // the tick at 10:33:00
    EXPECT_EQ(main.Label27.Caption().size(), 352u);
}

TEST_F(Frame, TheFirstShowLinesTheViewsUpWithTheScheduler) {
    FrmMain& main = Start();
    const auto rect = [](const forms::Control& c) {
        return std::vector<int>{c.Left(), c.Top(), c.Width(), c.Height()};
    };
    EXPECT_EQ(rect(main.LVCD), rect(main.LVFiles));
    EXPECT_EQ(rect(main.LVRecordings), rect(main.LVFiles));
    // Every view fits the client area.
    EXPECT_GE(main.ScaleWidth(), main.SSTabSchedule.Left() + main.SSTabSchedule.Width());
    EXPECT_GE(main.StatusBar.Top(), main.FrameSchedule.Top() + main.TbPlayer.Top() + main.TbPlayer.Height());
    EXPECT_EQ(rect(main.FrameSchedule), (std::vector<int>{0, 700, main.ScaleWidth(), main.ScaleHeight() - 700}));
    EXPECT_EQ(rect(main.FrameSpindel), rect(main.FrameSchedule));
    EXPECT_EQ(rect(main.FrameSoundRecord), rect(main.FrameSchedule));
    EXPECT_EQ(rect(main.FrameSep), (std::vector<int>{0, 600, main.ScaleWidth(), 75}));
    EXPECT_EQ(main.FrameBottomSep(0).Left(), 0);
    EXPECT_EQ(main.FrameBottomSep(0).Width(), main.ScaleWidth());
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{
             &main.SSTabSchedule, &main.FrameDrive, &main.FrameID3, &main.FramePrefs, &main.FrameRec})
        EXPECT_EQ(c->Left(), 6960) << c->Name();
    EXPECT_EQ(main.SSTabSchedule.Top(), 240);
    EXPECT_EQ(main.SSTabSchedule.Height(), 6450);
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{
             &main.TbPlayer, &main.TbSchedule, &main.TbMove, &main.TBPlayCD, &main.TBRipper, &main.TBRecorder})
        EXPECT_EQ(c->Top(), 6835) << c->Name();
    EXPECT_EQ(rect(main.FrameBottomSep(1)), rect(main.FrameBottomSep(0)));
    EXPECT_EQ(rect(main.FrameBottomSep(2)), rect(main.FrameBottomSep(0)));
    EXPECT_EQ(main.LVFiles.ColumnHeaders()[0].width, 6630 - 1200);
    EXPECT_EQ(main.LVFiles.ColumnHeaders()[1].width, 700);
    EXPECT_EQ(main.LVRecordings.ColumnHeaders()[0].width, 6630 - 1400);
    EXPECT_EQ(main.LVCD.ColumnHeaders()[1].width, 1500);
}

TEST_F(Frame, TheSchedulerSwitchKeepsBoxMenuAndSettingInStep) {
    FrmMain& main = Start();
    const auto state = [&] {
        return std::vector<int>{main.SchedulerEnabled(), main.mnuStopScheduler.Checked(), main.CheckSchedule.Value()};
    };
    main.mnuStopScheduler.UserClick();
    EXPECT_EQ(state(), (std::vector<int>{0, 0, 0}));
    main.mnuStopScheduler.UserClick();
    EXPECT_EQ(state(), (std::vector<int>{1, 1, 1}));
    main.CheckSchedule.UserClick();
    EXPECT_EQ(state(), (std::vector<int>{0, 0, 0}));
    main.CheckSchedule.UserClick();
    EXPECT_EQ(state(), (std::vector<int>{1, 1, 1}));
}

TEST_F(Frame, ToolbarAndMenuSwitchTheSameViews) {
    FrmMain& main = Start();
    struct Case {
        std::function<void()> act;
        int view;
    } cases[] = {
        {[&] { main.TbMain.UserClickButton(3); }, 2},  {[&] { main.mnuViewSchedule.UserClick(); }, 0},
        {[&] { main.mnuViewSndRrcord.UserClick(); }, 2}, {[&] { main.TbMain.UserClickButton(2); }, 1},
        {[&] { main.mnuViewCDRipper.UserClick(); }, 1},  {[&] { main.TbMain.UserClickButton(1); }, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].act();
        const forms::Frame* views[] = {&main.FrameSchedule, &main.FrameSpindel, &main.FrameSoundRecord};
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(views[v]->Visible(), v == cases[i].view) << i;
            EXPECT_EQ(main.TbMain.Buttons(v + 1).Value(), v == cases[i].view) << i;
        }
    }
}

TEST_F(Frame, HelpOpensTheHelpFileOnlyWhenItIsThere) {
    FrmMain& main = Start();
    main.mnuHelpFiles.UserClick();
    EXPECT_TRUE(opened.empty());
    std::ofstream(folder_ / "campanor.chm") << "help";
    main.TbMain.UserClickButton(7);
    EXPECT_EQ(opened, (std::vector<std::string>{(folder_ / "campanor.chm").string()}));
    EXPECT_FALSE(main.mnuOnlineHelp.Enabled());
}

// On a desktop without a notification area there is no icon to bring a hidden
// window back: "Hide" minimises it, and it can be hidden that way again once restored.
TEST_F(Frame, WithoutANotificationAreaHideMinimisesTheWindow) {
    ui_->notificationArea = false;
    FrmMain& main = Start();
    ASSERT_FALSE(main.TrayIcon.picArea.InArea());
    for (int time = 0; time < 2; ++time) {
        main.mnuHide.UserClick();
        EXPECT_TRUE(main.Visible());
        EXPECT_EQ(main.State(), forms::WindowState::Minimized);
        main.SetState(forms::WindowState::Normal);  // restored from the task bar
    }
}

// The notification area goes after start-up (its program ended): "Hide" then
// minimises, as where there never was one; with an area again it hides.
TEST_F(Frame, HideAfterTheNotificationAreaHasGoneMinimisesTheWindow) {
    FrmMain& main = Start();
    ASSERT_TRUE(main.TrayIcon.picArea.InArea());
    ui_->notificationArea = false;
    main.mnuHide.UserClick();
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.State(), forms::WindowState::Minimized);
    main.SetState(forms::WindowState::Normal);
    ui_->notificationArea = true;
    main.mnuHide.UserClick();
    EXPECT_FALSE(main.Visible());
}

// A stop asked while the tray icon's handler lets messages run (before it pops
// up the File menu) waits until the handler has returned: no handler of the
// icon runs on a window that is gone, and the whole shutdown runs from the loop.
TEST_F(Frame, AStopAskedWhileTheTrayIconsHandlerRunsWaitsForIt) {
    FrmMain& main = Start();
    const msg::Hwnd close = forms::MakeProgramCloseWindow("CampanorTestTrayClose", [] {
        if (forms::Forms::Exists<FrmMain>()) forms::Forms::Unload<FrmMain>(forms::vbAppTaskManager);
    });
    msg::PostMessage(close, msg::WM_CLOSE);
    main.TrayIcon.picArea.UserMouseMessage(forms::WM_RBUTTONDOWN);
    main.TrayIcon.picArea.UserMouseMessage(forms::WM_RBUTTONUP);
    EXPECT_TRUE(forms::Forms::Exists<FrmMain>());
    msg::DoEvents();
    EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    msg::DestroyWindow(close);
}

TEST_F(Frame, TheTrayIconShowsTheWindowAndItsRightClickOffersTheFileMenu) {
    FrmMain& main = Start();
    main.mnuHide.UserClick();
    EXPECT_FALSE(main.Visible());
    main.TrayIcon.picArea.UserMouseMessage(forms::WM_LBUTTONDOWN);
    EXPECT_FALSE(main.Visible());
    main.TrayIcon.picArea.UserMouseMessage(forms::WM_LBUTTONUP);
    EXPECT_TRUE(main.Visible());

    // Hide, right click, and Exit from the popped-up File menu: the full shutdown.
    main.mnuHide.UserClick();
    ui_->popupChoices.push_back("mnuExit");
    main.TrayIcon.picArea.UserMouseMessage(forms::WM_RBUTTONDOWN);
    EXPECT_EQ(ui_->popupsShown, (std::vector<std::string>{"mnuFile"}));
    // The close runs from the loop, once the icon's handler has returned.
    EXPECT_TRUE(forms::Forms::Exists<FrmMain>());
    msg::DoEvents();
    EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
    EXPECT_EQ(watchedNocturo->Count(NocturoProxy::kStopListen), 2u);  // start-up and shutdown
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

// "Exit" (from the tray icon's menu, which the window under a modal one leaves
// within reach) while a window outside the shutdown's list or a message box is
// open: that is ended first, then the whole shutdown runs and saves, and no
// window is left.
struct OpenWindow {
    const char* name;
    // Opens it, modally, from the started main window.
    std::function<void(FrmMain&)> open;
    // What the operator does inside each nested loop, innermost last.
    std::vector<std::function<void(FrmMain&)>> inside;
    // The message box it shows, if any: "Exit" is chosen while it is open.
    std::string box = {};
};
void PrintTo(const OpenWindow& w, std::ostream* os) { *os << w.name; }

class FrameExitOver : public Frame, public ::testing::WithParamInterface<OpenWindow> {};

TEST_P(FrameExitOver, AWindowOutsideTheListIsEndedThenTheShutdownRuns) {
    FrmMain& main = Start();
    Append(Line("*Folder*\\Bells"));  // a group, selected, for the rename window
    main.LVFiles.Item(main.LVFiles.Count()).SetSelected(true);
    size_t depth = 0;
    forms::SetNestedLoopRunner([&](const std::function<bool()>& done) {
        const size_t mine = depth++;
        if (mine < GetParam().inside.size()) GetParam().inside[mine](main);
        for (int i = 0; i < 50 && !done(); ++i) msg::DoEvents();
        --depth;
    });
    bool mainUnderTheBox = false;  // still there when Exit was chosen over the box
    ui_->whileOpen = [&](const testing::ShownBox&) {
        main.mnuExit.UserClick();
        mainUnderTheBox = forms::Forms::Exists<FrmMain>();
    };
    GetParam().open(main);
    for (int i = 0; i < 5; ++i) msg::DoEvents();
    forms::SetNestedLoopRunner(nullptr);
    EXPECT_TRUE(forms::Forms::All().empty()) << forms::Forms::All().front()->Name();
    if (!GetParam().box.empty()) {
        ASSERT_FALSE(ui_->boxes.empty());
        EXPECT_EQ(ui_->boxes.front().prompt, GetParam().box);
        EXPECT_TRUE(mainUnderTheBox);
    }
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    EXPECT_NE(LogText().find("Application started"), std::string::npos);
}

const auto kExit = [](FrmMain& main) { main.mnuExit.UserClick(); };

INSTANTIATE_TEST_SUITE_P(
    Frame, FrameExitOver,
    ::testing::Values(
        OpenWindow{"AddServer", [](FrmMain& main) { main.mnuOptions.UserClick(); },
                   {[](FrmMain&) { forms::Forms::Get<FrmOptions>().CmdAddServer.UserClick(); }, kExit}},
        OpenWindow{"PlayGroup", [](FrmMain& main) { main.DefineGroup(); }, {kExit}},
        OpenWindow{"NoItemsCheckedBox", [](FrmMain& main) { main.mnuConvertCD.UserClick(); }, {},
                   "No items checked for conversion"},
        OpenWindow{"PlayGroupOnlyLoaded",
                   [](FrmMain& main) {
                       forms::Forms::Get<FrmAddFolder>();
                       main.mnuExit.UserClick();
                   },
                   {}},
        OpenWindow{"Rename",
                   [](FrmMain& main) { main.mnuRename_Click(); },
                   {kExit}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
