// The hidden window: shown from the notification icon, the PC clock display,
// hiding it again, and the two ways to end the program.
#include <gtest/gtest.h>

#include <csignal>

#include "gpstime/tests/window_rig.h"
#include "platform/forms/screen.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/msg/window.h"
#include "platform/testing/pty_peer.h"

namespace stellan::testing {
namespace {

TEST(StellanWindow, StartsHiddenWithItsIconInTheNotificationArea) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.ShowInTaskbar());
    EXPECT_TRUE(w.TrayIcon.InArea());
    EXPECT_EQ(w.TrayIcon.ShownToolTip(), "Set PC Time from GPS");
    ASSERT_TRUE(w.TrayIcon.ShownIcon());
    EXPECT_EQ(w.TrayIcon.ShownIcon(), w.Icon());
    EXPECT_EQ(w.ScaleWidth(), 5745);
    EXPECT_EQ(w.ScaleHeight(), 6705);
}

TEST(StellanWindow, RunsWithoutAnIconWhereTheDesktopHasNoNotificationArea) {
    WindowRig rig;
    rig.ui->notificationArea = false;
    ::testing::internal::CaptureStderr();
    TolmekSetTime& w = rig.Start();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(w.TrayIcon.InArea());
    EXPECT_EQ(w.UDPrate.Text(), "once per minute");  // the load went on
}

// The icon's mouse events arrive as mouse moves whose horizontal position, in
// pixels, is the event's number; a button press or double-click shows the window.
TEST(StellanWindow, NotificationIconEventsThatShowTheWindow) {
    struct Case {
        const char* name;
        int message;
        bool shows;
    };
    const Case cases[] = {
        {"left button down", 513, true},   {"left double-click", 515, true}, {"right button down", 516, true},
        {"right double-click", 518, true}, {"left button up", 514, false},   {"right button up", 517, false},
        {"mouse move", 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        TolmekSetTime& w = rig.Start();
        w.TrayIcon.UserMouseMessage(c.message);
        EXPECT_EQ(w.Visible(), c.shows);
        EXPECT_EQ(w.Timer1.Enabled(), c.shows);
    }
}

// Ordinary mouse moves over the window arrive at the same handler; the window is
// narrower than 513 pixels, so they never show it. Positions round to the pixel.
TEST(StellanWindow, MouseMovesOverTheWindowShowNothing) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    w.TrayCallback(0, 0, 383 * 15.0f, 0);
    EXPECT_FALSE(w.Visible());
    w.TrayCallback(0, 0, 513 * 15.0f + 7.0f, 0);
    EXPECT_TRUE(w.Visible());
}

TEST(StellanWindow, ThePcClockTicksWhileShownAndStopsWhenHidden) {
    WindowRig rig(Local(2024, 7, 15, 17, 45, 13, 0));
    TolmekSetTime& w = rig.Start();
    w.SendUDP.SetEnabled(false);
    msg::VirtualClock& clock = static_cast<msg::VirtualClock&>(msg::GetClock());

    clock.AdvanceAndRun(std::chrono::milliseconds(500));
    EXPECT_EQ(w.txtPCtime.Text(), "Text1");

    w.TrayIcon.UserMouseMessage(513);
    EXPECT_EQ(w.Left(), (forms::Screen().Width() - w.Width()) / 2);
    EXPECT_EQ(w.Top(), (forms::Screen().Height() - w.Height()) / 2);
    clock.AdvanceAndRun(std::chrono::milliseconds(100));
    EXPECT_EQ(w.txtPCtime.Text(), "07-15-2024   17:45:13");
    clock.AdvanceAndRun(std::chrono::seconds(2));
    EXPECT_EQ(w.txtPCtime.Text(), "07-15-2024   17:45:15");

    w.Command4.UserClick();
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.Timer1.Enabled());
    clock.AdvanceAndRun(std::chrono::seconds(2));
    EXPECT_EQ(w.txtPCtime.Text(), "07-15-2024   17:45:15");

    w.TrayIcon.UserMouseMessage(516);
    EXPECT_TRUE(w.Visible());
}

// A stop asked by the system while a box of the window is open ends the box
// first; the window is unloaded once the handler that showed it has returned.
TEST(StellanWindow, AStopAskedWhileItsBoxIsOpenEndsTheBoxThenTheWindow) {
    WindowRig rig;
    ScopedEnv com2("TOLMEK_COM2", (rig.Dir() / "no-such-port").string());
    rig.WriteIni("[GPS]\nCOMPORT=COM2\n");
    TolmekSetTime& w = rig.Start();
    const msg::Hwnd close = forms::MakeProgramCloseWindow("StellanTestClose", [] {
        if (forms::Forms::Exists<TolmekSetTime>()) forms::Forms::Unload<TolmekSetTime>(forms::vbAppTaskManager);
    });
    bool openWhileAsked = false;
    rig.ui->whileOpen = [&](const ::testing::ShownBox&) {
        msg::SendMessage(close, msg::WM_CLOSE);
        openWhileAsked = forms::Forms::Exists<TolmekSetTime>();
    };
    // The operator picks the GPS port as the sync port too: the box says no.
    for (int i = 0; i < w.Combo2.ListCount(); ++i)
        if (w.Combo2.List(i) == "COM2") w.Combo2.SetListIndex(i);
    ASSERT_EQ(rig.ui->boxes.size(), 1u);
    EXPECT_EQ(rig.ui->boxes[0].prompt, "Please check your comm settings");
    EXPECT_TRUE(openWhileAsked);
    EXPECT_EQ(w.Combo2.Text(), "None");  // the handler went on after the box
    msg::DoEvents();
    EXPECT_FALSE(forms::Forms::Exists<TolmekSetTime>());
    EXPECT_TRUE(rig.Ended());
    msg::DestroyWindow(close);
}

// A hang-up (the terminal closed) while a box is open: the box is ended, the
// handler that opened it goes on and keeps the setting just ticked, and the
// window is unloaded afterwards, as for any stop asked by the system.
TEST(StellanWindow, AHangUpWhileABoxIsOpenKeepsTheSettingTickedThenEnds) {
    WindowRig rig;
    ScopedEnv com3("TOLMEK_COM3", (rig.Dir() / "no-such-port").string());
    rig.WriteIni("[SerialSync]\nCOMPORT=COM3\nSendSync= 0\n");
    TolmekSetTime& w = rig.Start();
    msg::InstallTerminationHandler(forms::MakeProgramCloseWindow("StellanTestHangUp", [] {
        if (forms::Forms::Exists<TolmekSetTime>()) forms::Forms::Unload<TolmekSetTime>(forms::vbAppTaskManager);
    }));
    bool endedWhileOpen = false;
    rig.ui->whileOpen = [&](const ::testing::ShownBox&) {
        ASSERT_EQ(::raise(SIGHUP), 0);
        msg::DoEvents();  // the signal becomes the close
        msg::DoEvents();  // which ends the box
        endedWhileOpen = forms::Forms::Exists<TolmekSetTime>();
    };
    w.Check2.UserClick();  // serial sync on: the port cannot be opened, and the box says so
    ASSERT_EQ(rig.ui->boxes.size(), 1u);
    EXPECT_TRUE(endedWhileOpen);
    EXPECT_EQ(rig.IniKeys()["SerialSync/SENDSYNC"], " 1") << rig.IniText();
    msg::DoEvents();
    EXPECT_FALSE(forms::Forms::Exists<TolmekSetTime>());
    EXPECT_TRUE(rig.Ended());
    msg::RemoveTerminationHandler();
}

// "Close and Exit" closes the GPS port and keeps the GPS port's text; the close
// box ends the program without writing it.
TEST(StellanWindow, EndingTheProgram) {
    for (bool closeAndExit : {true, false}) {
        SCOPED_TRACE(closeAndExit ? "Close and Exit" : "close box");
        ::testing::PtyPeer com2;
        com2.MapAs(2);
        WindowRig rig;
        rig.WriteIni("[GPS]\nCOMPORT=COM2\n");
        TolmekSetTime& w = rig.Start();
        ASSERT_TRUE(rig.gps().IsOpen());
        w.Combo1.SetText("COM7");
        auto calls = rig.gps().calls;
        calls->clear();
        struct IconWatch : forms::ControlObserver {
            forms::TrayIcon* icon = nullptr;
            bool removed = false;
            void StateChanged() override { removed = removed || !icon->InArea(); }
        } watch;
        watch.icon = &w.TrayIcon;
        w.TrayIcon.AddObserver(&watch);

        if (closeAndExit) w.Command1.UserClick();
        else forms::Forms::UnloadForm(w, forms::vbFormControlMenu);

        EXPECT_TRUE(watch.removed);
        EXPECT_TRUE(rig.Ended());
        EXPECT_FALSE(forms::Forms::Exists<TolmekSetTime>());
        // "Close and Exit" closes the port, then the unload closes it again.
        EXPECT_EQ(calls->size(), closeAndExit ? 2u : 1u);
        EXPECT_EQ(calls->back(), "ClosePort");
        EXPECT_EQ(rig.IniKeys().at("GPS/COMPORT"), closeAndExit ? "COM7" : "COM2");
    }
}

}  // namespace
}  // namespace stellan::testing
