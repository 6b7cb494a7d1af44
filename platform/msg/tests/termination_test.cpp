#include <gtest/gtest.h>

#include <csignal>

#include "platform/msg/loop.h"
#include "platform/msg/window.h"
#include "test_window.h"

namespace msg {
namespace {

// Every signal sent to ask a program to stop: a service manager's, Ctrl+C, a
// closed terminal, Ctrl+\ and the user signals.
TEST(Termination, SignalsCloseTheMainWindowThroughItsLoop) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
        int closes = 0;
        Hwnd hwnd = test::MakeWindow([&](Hwnd h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_CLOSE) ++closes;
            return DefWindowProc(h, m, w, l);
        });
        InstallTerminationHandler(hwnd);
        ASSERT_EQ(raise(sig), 0);
        EXPECT_EQ(closes, 0) << "the close arrives through the loop, not in the handler";
        for (int pass = 0; pass < 10 && IsWindow(hwnd); ++pass) DoEvents();
        EXPECT_EQ(closes, 1) << strsignal(sig);
        EXPECT_FALSE(IsWindow(hwnd)) << strsignal(sig);
        RemoveTerminationHandler();
    }
}

// A handler that runs a nested loop before the pass reaches the signal's watch
// (a message box opened by a posted message) takes the stop there: the outer
// pass, which saw the signal ready before, asks for no second close.
TEST(Termination, OneStopIsOneCloseWhenANestedLoopTookIt) {
    int closes = 0;
    Hwnd hwnd = test::MakeWindow([&](Hwnd, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_CLOSE) ++closes;
        if (m == WM_USER) DoEvents();  // the box's loop
        return 0;
    });
    InstallTerminationHandler(hwnd);
    PostMessage(hwnd, WM_USER);
    ASSERT_EQ(raise(SIGTERM), 0);
    for (int pass = 0; pass < 10; ++pass) DoEvents();
    EXPECT_EQ(closes, 1);
    RemoveTerminationHandler();
    DestroyWindow(hwnd);
}

// A stop that comes while the program starts, before its main window is
// named, is carried out once it is.
TEST(Termination, AStopBeforeTheMainWindowIsNamedClosesItOnceNamed) {
    InstallTerminationHandler({});
    ASSERT_EQ(raise(SIGHUP), 0);
    for (int pass = 0; pass < 10; ++pass) DoEvents();
    int closes = 0;
    Hwnd hwnd = test::MakeWindow([&](Hwnd, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_CLOSE) ++closes;
        return 0;
    });
    SetMainWindow(hwnd);
    for (int pass = 0; pass < 10; ++pass) DoEvents();
    EXPECT_EQ(closes, 1);
    RemoveTerminationHandler();
    DestroyWindow(hwnd);
}

// The desktop session's end asks for the same close as a signal.
TEST(Termination, AStopRequestedByTheProgramIsOneCloseThroughTheLoop) {
    int closes = 0;
    Hwnd hwnd = test::MakeWindow([&](Hwnd, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_CLOSE) ++closes;
        return 0;
    });
    InstallTerminationHandler(hwnd);
    RequestStop();
    EXPECT_EQ(closes, 0);
    for (int pass = 0; pass < 10; ++pass) DoEvents();
    EXPECT_EQ(closes, 1);
    RemoveTerminationHandler();
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace msg
