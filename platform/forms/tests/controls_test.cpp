#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/forms/controls.h"
#include "platform/forms/listview.h"
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/screen.h"
#include "platform/forms/timer.h"
#include "platform/forms/tray.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/oa/com_error.h"
#include "platform/testing/scripted_ui.h"
#include "platform/testing/virtual_clock.h"

namespace {

using namespace forms;
using namespace std::chrono_literals;

class FrmClock : public Form {
public:
    FrmClock() : Form("FrmClock") {
        Timer1.SetInterval(100);
        Timer1.TimerEvent = [this] { ++ticks; };
    }
    Timer Timer1{this, "Timer1"};
    int ticks = 0;
};

class FrmDialog : public Form {
public:
    FrmDialog() : Form("FrmDialog") {
        TmrClose.SetInterval(250);
        TmrClose.TimerEvent = [] { Forms::Unload<FrmDialog>(); };
    }
    Timer TmrClose{this, "TmrClose"};
};

// Installs a script for the test and takes it out afterwards.
struct ScriptFixture : ::testing::Test {
    std::shared_ptr<testing::ScriptedUi> ui = std::make_shared<testing::ScriptedUi>();
    void SetUp() override { SetUiService(ui); }
    void TearDown() override {
        SetUiService(nullptr);
        SetNestedLoopRunner(nullptr);
        Forms::UnloadAll();
    }
};

using TimerControl = ScriptFixture;

TEST_F(TimerControl, TicksAtItsIntervalWhileEnabled) {
    testing::ScopedVirtualClock clock;
    FrmClock form;
    clock->AdvanceAndRun(1050ms);
    EXPECT_EQ(form.ticks, 10);
    form.Timer1.SetEnabled(false);
    clock->AdvanceAndRun(1s);
    EXPECT_EQ(form.ticks, 10);
    // Enabling starts the count afresh.
    form.Timer1.SetEnabled(true);
    clock->AdvanceAndRun(99ms);
    EXPECT_EQ(form.ticks, 10);
    clock->AdvanceAndRun(1ms);
    EXPECT_EQ(form.ticks, 11);
    form.Timer1.SetInterval(0);
    clock->AdvanceAndRun(1s);
    EXPECT_EQ(form.ticks, 11);
}

TEST_F(TimerControl, NeverReentersAHandlerThatRunsANestedLoop) {
    testing::ScopedVirtualClock clock;
    FrmClock form;
    int depth = 0, deepest = 0, boxes = 0;
    form.Timer1.TimerEvent = [&] {
        ++form.ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        if (boxes++ == 0) MsgBox("Busy");  // the box lets 1 s of ticks fall due
        --depth;
    };
    ui->whileOpen = [&](const testing::ShownBox&) { clock->AdvanceAndRun(1s); };
    clock->AdvanceAndRun(100ms);
    EXPECT_EQ(deepest, 1);
    // The ten ticks that fell due while the handler ran merged into one, run
    // once the handler had returned; then the timer keeps its pace.
    EXPECT_EQ(form.ticks, 2);
    clock->AdvanceAndRun(100ms);
    EXPECT_EQ(form.ticks, 3);
}

TEST_F(TimerControl, AHandlerMayUnloadTheWindowThatHoldsIt) {
    testing::ScopedVirtualClock clock;
    Forms::Get<FrmDialog>();
    clock->AdvanceAndRun(300ms);
    EXPECT_FALSE(Forms::Exists<FrmDialog>());
}

// An error escaping the handler is written with the handler's name; the timer ticks on.
TEST_F(TimerControl, AnErrorEscapingTheHandlerIsReportedByNameAndTheTimerGoesOn) {
    testing::ScopedVirtualClock clock;
    FrmClock form;
    form.Timer1.TimerEvent = [&] {
        ++form.ticks;
        throw oa::ComError(8002, "MSComm1", "Invalid port number");
    };
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(clock->AdvanceAndRun(350ms));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(form.ticks, 3);
    EXPECT_NE(err.find(": error in FrmClock.Timer1_Timer: Invalid port number\n"), std::string::npos) << err;
}

using NestedLoops = ScriptFixture;

TEST_F(NestedLoops, TimersTickWhileAScriptedBoxIsOpen) {
    testing::ScopedVirtualClock clock;
    auto& main = Forms::Get<FrmClock>();
    int ticksWhileOpen = -1;
    ui->msgBoxAnswers.push_back(vbNo);
    ui->whileOpen = [&](const testing::ShownBox&) {
        int before = main.ticks;
        clock->AdvanceAndRun(500ms);
        ticksWhileOpen = main.ticks - before;
    };
    EXPECT_EQ(MsgBox("Quit?", vbYesNo | vbQuestion), vbNo);
    EXPECT_EQ(ticksWhileOpen, 5);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].prompt, "Quit?");
}

TEST_F(NestedLoops, AModalWindowRunsTheLoopUntilItCloses) {
    testing::ScopedVirtualClock clock;
    auto& main = Forms::Get<FrmClock>();
    // The operator is away: time passes in steps while the modal loop waits.
    SetNestedLoopRunner([&](const std::function<bool()>& done) {
        while (!done()) clock->AdvanceAndRun(50ms);
    });
    Forms::Get<FrmDialog>().Show(true, &main);
    // The dialog's own timer closed it after 250 ms; the main timer kept ticking.
    EXPECT_FALSE(Forms::Exists<FrmDialog>());
    EXPECT_EQ(main.ticks, 2);
}

// A close of the program asked while a box is open never runs under the box:
// the box gives the answer that goes no further, returns, and the close runs
// from the loop; a box opened before then answers at once.
TEST_F(NestedLoops, ACloseAskedWhileABoxIsOpenEndsItAsItsCancelThenRunsFromTheLoop) {
    struct Case {
        const char* name;
        int style;
        int answer;
    } cases[] = {
        {"OK only", vbOKOnly | vbInformation, vbOK},
        {"OK, Cancel", vbOKCancel, vbCancel},
        {"Yes, No, Cancel", vbYesNoCancel, vbCancel},
        {"Yes, No with Yes the default", vbYesNo | vbQuestion, vbNo},
        {"Abort, Retry, Ignore with Retry the default", vbAbortRetryIgnore | vbDefaultButton2, vbAbort},
        {"Retry, Cancel", vbRetryCancel, vbCancel},
    };
    for (const auto& c : cases) {
        int closes = 0, shownWhileClosing = 0;
        ui->whileOpen = [&](const testing::ShownBox&) {
            ++shownWhileClosing;
            CloseProgram([&] { ++closes; });
            CloseProgram([&] { closes += 100; });  // the same close, asked twice
        };
        ui->msgBoxAnswers = {vbYes};  // the operator's answer never comes into it
        EXPECT_EQ(MsgBox("Go on?", c.style), c.answer) << c.name;
        EXPECT_EQ(closes, 0) << c.name;
        // The caller goes on and asks again before the close has run.
        EXPECT_EQ(MsgBox("Sure?", c.style), c.answer) << c.name;
        EXPECT_EQ(shownWhileClosing, 1) << c.name;
        msg::DoEvents();
        EXPECT_EQ(closes, 1) << c.name;
        // Once it has run, boxes wait for their answer again.
        ui->whileOpen = nullptr;
        EXPECT_EQ(MsgBox("Again?", vbYesNo), vbYes) << c.name;
    }
}

// While the close runs (its shutdown lets events in), a close asked again does
// not run it twice; a box raised then answers at once when the close is
// unattended (the system's stop), and is shown for the operator's Exit.
TEST_F(NestedLoops, WhileTheCloseRunsASecondCloseIsTheSameAndUnattendedBoxesAnswerAtOnce) {
    for (bool unattended : {true, false}) {
        SCOPED_TRACE(unattended ? "unattended" : "the operator's");
        int opened = 0, answer = 0, closes = 0;
        ui->whileOpen = [&](const testing::ShownBox&) { ++opened; };
        ui->msgBoxAnswers = {vbOK};
        CloseProgram(
            [&] {
                ++closes;
                answer = MsgBox("Playback Error!", vbOKCancel);
                CloseProgram([&] { ++closes; });
            },
            unattended);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(answer, unattended ? vbCancel : vbOK);
        EXPECT_EQ(opened, unattended ? 0 : 1);
        // Afterwards boxes wait for their answer again.
        MsgBox("Again?");
        EXPECT_EQ(opened, unattended ? 1 : 2);
    }
}

// A close asked while a step lets messages run (a save, the tray icon's
// handler) never runs inside it: it waits until the last step has returned,
// then runs from the loop. A box the step opens meanwhile (a popup menu under
// the tray icon's handler) is ended first, and one opened later answers at once.
TEST_F(NestedLoops, ACloseAskedWhileAStepLetsMessagesRunWaitsUntilTheStepHasReturned) {
    struct Case {
        const char* name;
        bool boxInTheStep;
        bool nestedStep;
    } cases[] = {{"a step", false, false}, {"a box inside the step", true, false}, {"steps inside steps", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int closes = 0;
        bool stepOver = false;
        // A class of its own per case: a class keeps the procedure it was registered with.
        const msg::Hwnd window = MakeProgramCloseWindow("FormsTestClose" + std::to_string(&c - cases), [&] {
            EXPECT_TRUE(stepOver);
            ++closes;
        });
        int answer = 0;
        ui->whileOpen = [&](const testing::ShownBox&) {
            msg::PostMessage(window, msg::WM_CLOSE);
            msg::DoEvents();
        };
        {
            PumpingStep step;
            if (c.boxInTheStep) {
                answer = MsgBox("Add Files to schedule...", vbOKCancel);
            } else {
                msg::PostMessage(window, msg::WM_CLOSE);
                PumpingStep inner;
                msg::DoEvents();
            }
            msg::DoEvents();
            EXPECT_EQ(closes, 0);
            if (c.nestedStep) {
                PumpingStep later;
                msg::DoEvents();
            }
            EXPECT_EQ(MsgBox("Playback Error!", vbYesNo), vbNo);  // answered at once
            stepOver = true;
        }
        EXPECT_EQ(closes, 0);
        msg::DoEvents();
        EXPECT_EQ(closes, 1);
        if (c.boxInTheStep) {
            EXPECT_EQ(answer, vbCancel);
        }
        msg::DestroyWindow(window);
        ui->whileOpen = nullptr;
    }
}

// The program's close can be carried out at once where the program cannot wait
// any more (its display is gone): under a box and inside a step alike.
TEST_F(NestedLoops, ACloseAtOnceRunsTheProgramsCloseUnderAnOpenBoxAndStep) {
    int closes = 0, answer = 0;
    const msg::Hwnd window = MakeProgramCloseWindow("FormsTestCloseAtOnce", [&] { ++closes; });
    ui->whileOpen = [&](const testing::ShownBox&) {
        EXPECT_TRUE(CloseProgramAtOnce());
        EXPECT_EQ(closes, 1);
    };
    {
        PumpingStep step;
        answer = MsgBox("Save the schedule?", vbYesNoCancel);
    }
    EXPECT_EQ(answer, vbCancel);
    EXPECT_EQ(closes, 1);
    ui->whileOpen = nullptr;
    msg::DestroyWindow(window);
}

class FrmAsk : public Form {
public:
    FrmAsk() : Form("FrmAsk") {
        CmdCancel.SetCancel(true);
        CmdCancel.Click = [this] {
            heard.push_back("FrmAsk cancelled");
            Hide();
        };
        TmrAsk.SetInterval(50);
        TmrAsk.TimerEvent = [this] {
            TmrAsk.SetEnabled(false);
            Forms::Get<FrmInner>().Show(true, this);
            heard.push_back("FrmInner returned");
        };
    }
    // A modal window with no Cancel button; its box asks the close.
    class FrmInner : public Form {
    public:
        FrmInner() : Form("FrmInner") {
            TmrBox.SetInterval(50);
            TmrBox.TimerEvent = [this] {
                TmrBox.SetEnabled(false);
                heard.push_back("box answered " + std::to_string(MsgBox("Save?", vbYesNoCancel)));
            };
        }
        void Form_Unload(int&) override { heard.push_back("FrmInner unloaded"); }
        Timer TmrBox{this, "TmrBox"};
    };
    static inline std::vector<std::string> heard;
    CommandButton CmdCancel{this, "CmdCancel"};
    Timer TmrAsk{this, "TmrAsk"};
};

// Nested modal windows end innermost first, each once the one inside it has
// returned: a window by its Cancel button, else as by its close box.
TEST_F(NestedLoops, ACloseEndsModalWindowsInnermostFirstThenRuns) {
    testing::ScopedVirtualClock clock;
    FrmAsk::heard.clear();
    int steps = 0;
    SetNestedLoopRunner([&](const std::function<bool()>& done) {
        while (!done() && ++steps < 100) clock->AdvanceAndRun(50ms);
    });
    ui->whileOpen = [](const testing::ShownBox&) {
        CloseProgram([] { FrmAsk::heard.push_back("closed"); });
    };
    Forms::Get<FrmAsk>().Show(true);
    EXPECT_LT(steps, 100);
    msg::DoEvents();
    EXPECT_EQ(FrmAsk::heard, (std::vector<std::string>{"box answered 2", "FrmInner unloaded", "FrmInner returned",
                                                       "FrmAsk cancelled", "closed"}));
    EXPECT_FALSE(Forms::Exists<FrmAsk::FrmInner>());
    EXPECT_FALSE(Forms::Get<FrmAsk>().Visible());
}

TEST(FormPlacement, FirstShowingCentresOnTheScreenOrTheOwner) {
    Screen().SetPixelSize(1024, 768);
    Form owner("Owner");
    owner.Move(1500, 1500, 6000, 4500);
    struct Case {
        const char* name;
        StartUpPosition position;
        Form* owner;
        int left, top;
    } cases[] = {
        {"manual keeps its place", StartUpPosition::Manual, nullptr, 300, 300},
        {"centre of the screen", StartUpPosition::CenterScreen, nullptr, (15360 - 3000) / 2, (11520 - 2000) / 2},
        {"centre of the owner", StartUpPosition::CenterOwner, &owner, 1500 + (6000 - 3000) / 2, 1500 + (4500 - 2000) / 2},
        {"owner missing: the screen", StartUpPosition::CenterOwner, nullptr, (15360 - 3000) / 2, (11520 - 2000) / 2},
    };
    for (const auto& c : cases) {
        Form form("FrmPlaced");
        form.Move(300, 300, 3000, 2000);
        form.SetStartUp(c.position);
        form.Show(false, c.owner);
        EXPECT_EQ(form.Left(), c.left) << c.name;
        EXPECT_EQ(form.Top(), c.top) << c.name;
        // Only the first showing places the window.
        form.Hide();
        form.Move(10, 20, 3000, 2000);
        form.Show(false, c.owner);
        EXPECT_EQ(form.Left(), 10) << c.name;
    }
    EXPECT_EQ(Screen().Width(), 1024 * 15);
    EXPECT_EQ(Screen().TwipsPerPixelY(), 15);
}

TEST(FormPlacement, ScreenFractionsAndTheClientSize) {
    Screen().SetPixelSize(1280, 1024);
    Form dialog("FrmSignalCheck");
    dialog.SetClientSize(1800, 1215);
    EXPECT_EQ(dialog.ScaleWidth(), 1800);
    EXPECT_EQ(dialog.ScaleHeight(), 1215);
    dialog.Move(Screen().Width() * 3 / 5, Screen().Height() * 3 / 5, dialog.Width(), dialog.Height());
    EXPECT_EQ(dialog.Left() / Screen().TwipsPerPixelX(), 768);
    EXPECT_EQ(dialog.Top() / Screen().TwipsPerPixelY(), 614);
    Screen().SetPixelSize(1024, 768);
}

TEST(ScreenPointer, ChangesReachTheViewOnce) {
    std::vector<int> seen;
    Screen().SetPointerHook([&](int p) { seen.push_back(p); });
    Screen().SetMousePointer(vbHourglass);
    Screen().SetMousePointer(vbHourglass);
    Screen().SetMousePointer(vbDefault);
    Screen().SetPointerHook(nullptr);
    EXPECT_EQ(seen, (std::vector<int>{vbHourglass, vbDefault}));
}

// The drawing surface: what each call records and where the position goes.
TEST(DrawingSurface, PrintRunsOnOneLineThenTheNext) {
    Form form("FrmLabel");
    PictureBox pic(&form, "picLabel");
    pic.SetBackColor(vbButtonFace);
    pic.SetForeColor(vbButtonText);
    pic.Cls();
    pic.SetFontBold(true);
    pic.Print("Press the Enter Key", false);
    double boldWidth = pic.TextWidth("Press the Enter Key");
    pic.SetFontBold(false);
    pic.SetForeColor(RGB(255, 0, 0));
    pic.Print(" after any entry.", true);
    pic.SetFontStrikethru(true);
    pic.Print("line two", false);

    const auto& ops = pic.DisplayList();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, DrawOp::Clear);
    EXPECT_EQ(ops[0].color, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ops[1].kind, DrawOp::Text);
    EXPECT_TRUE(ops[1].font.bold);
    EXPECT_EQ(ops[1].color, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(ops[2].x1, static_cast<int>(std::lround(boldWidth)));
    EXPECT_EQ(ops[2].y1, 0);
    EXPECT_FALSE(ops[2].font.bold);
    EXPECT_EQ(ops[2].color, RGB(255, 0, 0));
    EXPECT_EQ(ops[3].x1, 0);
    EXPECT_EQ(ops[3].y1, static_cast<int>(std::lround(pic.TextHeight(""))));
    EXPECT_TRUE(ops[3].font.strikethrough);
    EXPECT_DOUBLE_EQ(pic.CurrentX(), pic.TextWidth("line two"));

    // Cls starts over from the corner.
    pic.Cls();
    EXPECT_EQ(pic.DisplayList().size(), 1u);
    EXPECT_EQ(pic.CurrentX(), 0);
    EXPECT_EQ(pic.CurrentY(), 0);
}

TEST(DrawingSurface, TextMeasures) {
    Form form("FrmLabel");
    PictureBox pic(&form, "pic");
    double line = pic.TextHeight("");
    EXPECT_GT(line, 0);
    EXPECT_DOUBLE_EQ(pic.TextHeight("ABCD"), line);
    EXPECT_DOUBLE_EQ(pic.TextHeight("ABCD\r\nABCD\r\n"), 3 * line);
    EXPECT_DOUBLE_EQ(pic.TextWidth("ab\r\nabcd"), pic.TextWidth("abcd"));
    double plain = pic.TextWidth("Bells");
    pic.SetFontBold(true);
    EXPECT_GT(pic.TextWidth("Bells"), plain);
    EXPECT_EQ(pic.TextWidth(""), 0);
}

TEST(DrawingSurface, PixelScaleBandsFontsToMeasureAndBitmaps) {
    Form form("FrmInstaller");
    PictureBox pic(&form, "picBackground");
    pic.SetBorderStyle(0);
    pic.Move(0, 0, 610 * 15, 405 * 15);
    pic.SetScaleMode(vbPixels);
    EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 610);
    EXPECT_DOUBLE_EQ(pic.ScaleHeight(), 405);

    pic.Line(0, 0, 609, 4, RGB(0, 0, 255), LineBF);
    StdFont title;
    title.heightPx = 40;
    title.widthPx = 20;
    title.weight = 900;
    title.italic = true;
    pic.SetFont(title);
    pic.SetForeColor(vbWhite);
    pic.SetCurrentX(30);
    pic.SetCurrentY(50);
    pic.Print("Installation", false);
    auto level = SolidPicture(128, 64, 0xFF008000);
    pic.PaintPicture(level, 241, 103);

    const auto& ops = pic.DisplayList();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, DrawOp::FilledBox);
    EXPECT_EQ(ops[0].x2, 609 * 15);
    EXPECT_EQ(ops[0].y2, 4 * 15);
    EXPECT_EQ(ops[0].color, RGB(0, 0, 255));
    EXPECT_EQ(ops[1].x1, 30 * 15);
    EXPECT_EQ(ops[1].y1, 50 * 15);
    EXPECT_EQ(ops[1].font.EffectiveWeight(), 900);
    EXPECT_EQ(ops[1].color, RGB(255, 255, 255));
    EXPECT_DOUBLE_EQ(pic.TextHeight(""), 40);
    EXPECT_DOUBLE_EQ(pic.TextWidth("abc"), 60);
    EXPECT_EQ(ops[2].kind, DrawOp::PictureCopy);
    EXPECT_EQ(ops[2].x2 - ops[2].x1, 128 * 15);
    EXPECT_EQ(ops[2].picture, level);
    EXPECT_THROW(pic.PaintPicture(nullptr, 0, 0), oa::ComError);
}

TEST(SystemColors, ReferencesResolveToTheCurrentValue) {
    struct Case {
        Color color;
        Color plain;
    } cases[] = {
        {vbButtonText, GetSysColor(COLOR_BTNTEXT)},
        {vbWindowText, GetSysColor(COLOR_WINDOWTEXT)},
        {RGB(1, 2, 3), RGB(1, 2, 3)},
        {kSystemColorBit | 99, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveColor(c.color), c.plain) << std::hex << c.color;
    Color saved = GetSysColor(COLOR_BTNTEXT);
    SetSysColor(COLOR_BTNTEXT, RGB(10, 20, 30));
    EXPECT_EQ(ResolveColor(vbButtonText), RGB(10, 20, 30));
    SetSysColor(COLOR_BTNTEXT, saved);
    EXPECT_EQ(RedOf(RGB(10, 20, 30)), 10);
    EXPECT_EQ(BlueOf(RGB(10, 20, 30)), 30);
}

using TrayIconHost = ScriptFixture;

TEST_F(TrayIconHost, MouseMessagesArriveAsTheCallbackWindowSeesThem) {
    Form form("FrmMain");
    TrayIcon tray(&form, "TrayIcon");
    std::vector<int> messages;
    tray.MouseMove = [&](int, int, float x, float) {
        messages.push_back(static_cast<int>(std::lround(x / Screen().TwipsPerPixelX())));
    };
    tray.UserMouseMessage(WM_LBUTTONDOWN);  // not in the area yet: nothing
    tray.SetToolTip("Tolmek Kestrune");
    ASSERT_TRUE(tray.Add());
    for (int m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                  WM_RBUTTONDBLCLK})
        tray.UserMouseMessage(m);
    EXPECT_EQ(messages, (std::vector<int>{512, 513, 514, 515, 516, 517, 518}));
    EXPECT_EQ(tray.Width(), 32 * 15);
}

TEST_F(TrayIconHost, TheAreaShowsChangesOnlyAfterModify) {
    Form form("FrmMain");
    TrayIcon tray(&form, "TrayIcon");
    EXPECT_FALSE(tray.Modify());
    tray.SetToolTip("first");
    tray.Add();
    tray.SetToolTip("second");
    EXPECT_EQ(tray.ShownToolTip(), "first");
    EXPECT_TRUE(tray.Modify());
    EXPECT_EQ(tray.ShownToolTip(), "second");
    EXPECT_TRUE(tray.Remove());
    EXPECT_FALSE(tray.InArea());
    EXPECT_FALSE(tray.Remove());
}

TEST_F(TrayIconHost, NoNotificationAreaLeavesTheProgramWithoutAnIcon) {
    ui->notificationArea = false;
    SetAppTitle("Stellan");
    Form form("TolmekSetTime");
    TrayIcon tray(&form, "Tray");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(tray.Add());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tray.InArea());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // The line starts with the program's name, whatever the window or control is called.
    EXPECT_EQ(err.rfind(std::string(program_invocation_short_name) + ": ", 0), 0u) << err;
    SetAppTitle("");
}

using OpenFileDialog = ScriptFixture;

TEST_F(OpenFileDialog, SelectionChangesReachTheHookWhileOpen) {
    Form form("FrmMain");
    Frame preview(&form, "FramePreview");
    std::vector<std::string> selected;
    OpenFileRequest request;
    request.filter = "All Audio Files|*.mp3;*.wav|All Files (*.*)|*.*";
    request.multiSelect = true;
    request.panel = &preview;
    request.selectionChanged = [&](const std::string& path) { selected.push_back(path); };
    ui->openFileSelections.push_back({"/music/a.mp3", "/music"});
    ui->openFileAnswers.push_back({"/music/a.mp3"});
    auto chosen = GetUiService().GetOpenFileName(request);
    EXPECT_EQ(chosen, (std::vector<std::string>{"/music/a.mp3"}));
    EXPECT_EQ(selected, (std::vector<std::string>{"/music/a.mp3", "/music"}));
    ASSERT_EQ(ui->openFileRequests.size(), 1u);
    EXPECT_EQ(ui->openFileRequests[0].panel, &preview);
}

TEST(TabbedContainer, ControlsShowOnlyOnTheirTab) {
    Form form("FrmOptions");
    TabStrip tabs(&form, "SSTab1");
    Frame schedule(&tabs, "Frame1");
    Frame remote(&tabs, "Frame14");
    CommandButton always(&tabs, "CmdShared");
    tabs.AddTab("Schedule");
    tabs.AddTab("Remote Control");
    tabs.PlaceOnTab(schedule, 1);
    tabs.PlaceOnTab(remote, 2);
    EXPECT_EQ(tabs.SelectedItem(), 1);
    EXPECT_TRUE(tabs.OnCurrentTab(schedule));
    EXPECT_FALSE(tabs.OnCurrentTab(remote));
    tabs.UserClickTab(2);
    EXPECT_FALSE(tabs.OnCurrentTab(schedule));
    EXPECT_TRUE(tabs.OnCurrentTab(remote));
    EXPECT_TRUE(tabs.OnCurrentTab(always));
    EXPECT_EQ(tabs.Tabs(2).caption, "Remote Control");
    EXPECT_THROW(tabs.SetSelectedItem(3), oa::ComError);
}

TEST(NestedHandlers, AChangeHandlerThatRewritesItsOwnTextEndsWhenTheTextHolds) {
    Form form("FrmDetail");
    TextBox txt(&form, "TxtGroup");
    std::string log;
    txt.Change = [&] {
        log += "Change(" + txt.Text() + ");";
        if (txt.Text().size() > 3) txt.SetText(txt.Text().substr(0, txt.Text().size() - 1));
    };
    txt.SetText("12345");
    EXPECT_EQ(txt.Text(), "123");
    EXPECT_EQ(log, "Change(12345);Change(1234);Change(123);");
}

TEST(ListViewLabelEdit, InTwoStepsForAViewsOwnEditor) {
    Form form("FrmRecorder");
    ListView lv(&form, "LVRecordings");
    lv.SetLabelEdit(true);
    lv.Add(0, {}, "take 1");
    lv.Add(0, {}, "take 2");
    std::string log;
    bool refuse = false;
    lv.BeforeLabelEdit = [&](bool& cancel) {
        log += "Before;";
        cancel = refuse;
    };
    lv.AfterLabelEdit = [&](bool& cancel, std::string& text) {
        log += "After(" + text + ");";
        cancel = text.empty();
        text += ".wav";
    };
    struct Case {
        const char* name;
        bool refuse;
        std::string typed;
        bool stored;
        const char* text;
        const char* events;
    } cases[] = {
        {"renamed, the handler adding to the text", false, "morning", true, "morning.wav", "Before;After(morning);"},
        {"refused before the editor opens", true, "evening", false, "take 2", "Before;"},
        {"cancelled after editing", false, "", false, "take 2", "Before;After();"},
    };
    for (const auto& c : cases) {
        lv.Item(2).SetText("take 2");
        log.clear();
        refuse = c.refuse;
        bool stored = lv.UserBeginLabelEdit(2) && lv.UserEndLabelEdit(2, c.typed);
        EXPECT_EQ(stored, c.stored) << c.name;
        EXPECT_EQ(lv.Item(2).Text(), c.text) << c.name;
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(lv.SelectedItem(), &lv.Item(2)) << c.name;
    }
}

TEST(MenuBar, ChangesOfAnyEntryReachTheWindowsObservers) {
    struct Counter : FormObserver {
        int changed = 0;
        void FormShown(Form&) override {}
        void FormHidden(Form&) override {}
        void FormChanged(Form&) override { ++changed; }
        void FormDestroyed(Form&) override {}
    } counter;
    Form form("FrmMain");
    auto& file = form.MenuBar().Add("mnuFile", "&File");
    auto& scheduler = file.Add("mnuScheduler", "Scheduler On");
    form.AddObserver(&counter);
    scheduler.SetChecked(true);
    scheduler.SetChecked(true);  // the same value: nothing
    file.SetVisible(false);
    file.Add("mnuExit", "E&xit");
    EXPECT_EQ(counter.changed, 3);
    form.RemoveObserver(&counter);
}

}  // namespace
