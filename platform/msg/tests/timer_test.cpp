#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/msg/window.h"
#include "platform/testing/virtual_clock.h"
#include "test_window.h"

namespace msg {
namespace {

using namespace std::chrono_literals;
using test::MakeWindow;
using testing::ScopedVirtualClock;

long long Ms(Duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

struct Fire {
    long long atMs;
    UINT_PTR id;
    bool operator==(const Fire&) const = default;
};

void PrintTo(const Fire& f, std::ostream* os) { *os << "{" << f.atMs << "ms, timer " << f.id << "}"; }

class TimerTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    const Duration start = clock->Ticks();
    std::vector<Fire> fires;

    std::vector<UINT_PTR> threadTimers;

    // Thread timers outlive a test unless killed: each test's are killed at its end.
    ~TimerTest() override {
        for (UINT_PTR id : threadTimers) KillTimer(Hwnd{}, id);
    }
    UINT_PTR ThreadTimer(UINT ms, TimerProc proc) {
        UINT_PTR id = SetTimer(Hwnd{}, 0, ms, std::move(proc));
        threadTimers.push_back(id);
        return id;
    }

    long long ElapsedMs() const { return Ms(clock->Ticks() - start); }
    TimerProc Record() {
        return [this](Hwnd, UINT_PTR id) { fires.push_back({ElapsedMs(), id}); };
    }
    // A window that records its WM_TIMERs.
    Hwnd TimerWindow() {
        return MakeWindow([this](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_TIMER) fires.push_back({ElapsedMs(), w});
            return DefWindowProc(h, m, w, l);
        });
    }
};

TEST_F(TimerTest, DueTimersFireInDeadlineOrderThenCreationOrder) {
    Hwnd hwnd = TimerWindow();
    SetTimer(hwnd, 1, 300);
    SetTimer(hwnd, 2, 500);
    SetTimer(hwnd, 3, 700);
    clock->AdvanceAndRun(1500ms);
    EXPECT_EQ(fires, (std::vector<Fire>{{300, 1},
                                        {500, 2},
                                        {600, 1},
                                        {700, 3},
                                        {900, 1},
                                        {1000, 2},
                                        {1200, 1},
                                        {1400, 3},
                                        {1500, 1},
                                        {1500, 2}}));
    DestroyWindow(hwnd);
}

TEST_F(TimerTest, DoEventsRunsAPendingTimer) {
    ThreadTimer(100, Record());
    clock->Advance(100ms);
    EXPECT_TRUE(fires.empty()) << "timers fire from the loop, not from the clock";
    EXPECT_EQ(NextTimeoutMs(), 0);
    DoEvents();
    EXPECT_EQ(fires.size(), 1u);
}

TEST_F(TimerTest, TicksMissedWhileBusyMergeIntoOneAndThePaceIsKept) {
    UINT_PTR id = ThreadTimer(100, Record());
    clock->Advance(550ms);
    DoEvents();
    DoEvents();
    EXPECT_EQ(fires, (std::vector<Fire>{{550, id}}));
    clock->Advance(50ms);
    DoEvents();
    EXPECT_EQ(fires, (std::vector<Fire>{{550, id}, {600, id}}));
}

// The first tick opens a nested loop that lets a whole second go by: the timer does
// not re-enter its handler meanwhile (another timer keeps firing), and the ticks it
// missed come as one when the handler returns.
TEST_F(TimerTest, ATimerNeverReentersItsHandler) {
    int depth = 0, maxDepth = 0, entries = 0, others = 0;
    ThreadTimer(100, [&](Hwnd, UINT_PTR) {
        ++entries;
        maxDepth = std::max(maxDepth, ++depth);
        if (entries == 1) clock->AdvanceAndRun(1000ms);
        --depth;
    });
    ThreadTimer(150, [&](Hwnd, UINT_PTR) { ++others; });
    clock->AdvanceAndRun(100ms);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(others, 7) << "ticks at 150, 300 ... 1050 inside the nested loop";
    EXPECT_EQ(entries, 2) << "the missed ticks of the busy timer merged into one";
}

// An error that escapes a handler is the loop's last resort: one line on
// stderr naming the handler, and the loop, the timer and the other handlers go on.
TEST_F(TimerTest, AnErrorEscapingAHandlerIsReportedAndTheLoopGoesOn) {
    int ticks = 0, posted = 0;
    ThreadTimer(100, [&](Hwnd, UINT_PTR) {
        ++ticks;
        throw std::runtime_error("port vanished");
    });
    Hwnd hwnd = MakeWindow([&](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            ++posted;
            throw 42;
        }
        return DefWindowProc(h, m, w, l);
    });
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(clock->AdvanceAndRun(250ms));
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_NO_THROW(DoEvents());
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_NO_THROW(DoEvents());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(posted, 2);
    EXPECT_NE(err.find(": error in timer "), std::string::npos) << err;
    EXPECT_NE(err.find(": port vanished\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" message 1024: an error of unknown kind\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
    DestroyWindow(hwnd);
}

TEST_F(TimerTest, KilledAndDestroyedTimersStop) {
    Hwnd hwnd = TimerWindow();
    SetTimer(hwnd, 1, 100);
    SetTimer(hwnd, 2, 100);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    clock->AdvanceAndRun(100ms);
    EXPECT_EQ(fires, (std::vector<Fire>{{100, 2}}));
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 2)) << "destroying the window killed it";
    clock->AdvanceAndRun(1s);
    EXPECT_EQ(fires.size(), 1u);
}

TEST_F(TimerTest, SettingAGoingTimerAgainRestartsItWithTheNewInterval) {
    Hwnd hwnd = TimerWindow();
    SetTimer(hwnd, 1, 100);
    clock->AdvanceAndRun(50ms);
    SetTimer(hwnd, 1, 300);
    clock->AdvanceAndRun(700ms);
    EXPECT_EQ(fires, (std::vector<Fire>{{350, 1}, {650, 1}}));
    DestroyWindow(hwnd);
}

TEST_F(TimerTest, SetTimerRefusesWhatItCannotServe) {
    Hwnd dead = TimerWindow();
    DestroyWindow(dead);
    struct Case {
        const char* name;
        Hwnd hwnd;
        TimerProc proc;
    };
    const Case cases[] = {
        {"thread timer without a procedure", Hwnd{}, TimerProc{}},
        {"dead window", dead, Record()},
    };
    for (const Case& c : cases) EXPECT_EQ(SetTimer(c.hwnd, 1, 100, c.proc), 0u) << c.name;
}

TEST_F(TimerTest, AZeroIntervalIsRaisedToTheMinimum) {
    ThreadTimer(0, Record());
    clock->AdvanceAndRun(std::chrono::milliseconds(kMinimumTimerMs * 3));
    EXPECT_EQ(fires.size(), 3u);
}

// Setting the time of day (as the clock tools do) neither stalls timers nor bursts them.
TEST_F(TimerTest, SettingTheClockLeavesTimersAtTheirPace) {
    ThreadTimer(1000, Record());
    const TimePoint before = clock->Now();
    clock->Set(before - 1h);
    clock->AdvanceAndRun(1s);
    clock->Set(before + 1h);
    DoEvents();
    clock->AdvanceAndRun(1s);
    EXPECT_EQ(fires.size(), 2u);
    EXPECT_EQ(clock->Now(), before + 1h + 1s);
}

TEST_F(TimerTest, ADayOfBellsRunsInOrderWithoutWaiting) {
    long long count = 0;
    bool inStep = true;
    ThreadTimer(1000, [&](Hwnd, UINT_PTR) {
        ++count;
        inStep = inStep && ElapsedMs() == count * 1000;
    });
    clock->AdvanceAndRun(48h);
    EXPECT_EQ(count, 48 * 3600);
    EXPECT_TRUE(inStep);
}

// A timer aligned to the wall-clock second ticks just after each second turns,
// wherever it was started; after the clock is set, or a tick comes late, the
// following tick is back in place. One tick per interval, no more.
TEST_F(TimerTest, ASecondAlignedTimerTicksJustAfterEachSecond) {
    auto intoSecondMs = [&] { return Ms(clock->Now().time_since_epoch() % 1s); };
    const long long slack = Ms(kSecondAlignedSlack);
    std::vector<long long> at;  // milliseconds into the wall-clock second of each tick
    int busyMs = 0;             // how long the next handler runs
    clock->Set(clock->Now() + 437ms);  // started 437 ms into a second
    UINT_PTR id = SetSecondAlignedTimer(Hwnd{}, 0, 1000, [&](Hwnd, UINT_PTR) {
        at.push_back(intoSecondMs());
        clock->Advance(std::chrono::milliseconds(busyMs));
        busyMs = 0;
    });
    threadTimers.push_back(id);
    clock->AdvanceAndRun(3s);
    EXPECT_EQ(at, (std::vector<long long>{slack, slack, slack}));
    // The clock is set 250 ms ahead: the next tick comes where the old count
    // said, the one after it just after its second again.
    at.clear();
    clock->Set(clock->Now() + 250ms);
    clock->AdvanceAndRun(2s);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], slack);
    // A loop busy elsewhere for 1.7 s: one late tick for the missed ones, the
    // next just after its second; a handler busy for 700 ms changes nothing.
    at.clear();
    clock->Advance(1700ms);
    DoEvents();
    busyMs = 700;
    clock->AdvanceAndRun(2s);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NE(at[0], slack);  // late
    EXPECT_EQ(at[1], slack);
    EXPECT_EQ(at[2], slack);
    // Two seconds: every other second, just after it.
    std::vector<long long> everyOther;
    UINT_PTR two = SetSecondAlignedTimer(Hwnd{}, 0, 2000, [&](Hwnd, UINT_PTR) { everyOther.push_back(ElapsedMs()); });
    threadTimers.push_back(two);
    clock->AdvanceAndRun(6s);
    ASSERT_EQ(everyOther.size(), 3u);
    EXPECT_EQ(everyOther[1] - everyOther[0], 2000);
    EXPECT_EQ(everyOther[2] - everyOther[1], 2000);
}

TEST_F(TimerTest, SleepUntilAdvancesTheVirtualClockAtOnce) {
    const TimePoint target = clock->Now() + 90min;
    clock->SleepUntil(target);
    EXPECT_EQ(clock->Now(), target);
    EXPECT_EQ(clock->Ticks() - start, Duration(90min));
    clock->SleepUntil(target - 1min);
    EXPECT_EQ(clock->Now(), target) << "never backwards";
}

// On the real clock the loop sleeps until the next deadline.
TEST(RealClockTimer, TheLoopWakesForTheNextDeadline) {
    int fired = 0;
    UINT_PTR id = SetTimer(Hwnd{}, 0, 20, [&](Hwnd, UINT_PTR) { ++fired; });
    EXPECT_GT(NextTimeoutMs(), 0);
    EXPECT_TRUE(RunLoopUntil([&] { return fired > 0; }));
    KillTimer(Hwnd{}, id);
}

}  // namespace
}  // namespace msg

namespace msg {
namespace {

// A loop blocked on another thread wakes when the virtual clock passes its deadline.
TEST(VirtualClockLoops, AdvancingWakesALoopBlockedOnAnotherThread) {
    testing::ScopedVirtualClock clock;
    std::atomic<bool> armed{false};
    int fired = 0;
    std::thread worker([&] {
        UINT_PTR id = SetTimer(Hwnd{}, 0, 100, [&](Hwnd, UINT_PTR) { ++fired; });
        armed = true;
        RunLoopUntil([&] { return fired > 0; });
        KillTimer(Hwnd{}, id);
    });
    while (!armed) std::this_thread::yield();
    clock->Advance(std::chrono::milliseconds(100));
    worker.join();
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace msg
