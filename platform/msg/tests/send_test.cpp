// SendMessage across threads: the sender blocks until the owner's loop has run the
// procedure, and is released with 0 when the window or its thread goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/msg/loop.h"
#include "platform/msg/window.h"
#include "platform/testing/wait_for.h"
#include "test_window.h"

namespace msg {
namespace {

using test::MakeWindow;
using test::WaitUntilQueued;

// A window on this thread that answers WM_USER with twice its WPARAM and remembers
// the thread its procedure ran on.
struct Doubler {
    std::vector<UINT> seen;
    std::thread::id ranOn;
    Hwnd hwnd = MakeWindow([this](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        seen.push_back(m);
        ranOn = std::this_thread::get_id();
        if (m == WM_USER) return static_cast<LRESULT>(w) * 2;
        return DefWindowProc(h, m, w, l);
    });
};

// Sends from a worker thread; `returned` turns true once SendMessage came back.
struct Sender {
    std::atomic<bool> returned{false};
    LRESULT result = -1;
    std::thread thread;
    Sender(Hwnd hwnd, WPARAM w) : thread([this, hwnd, w] {
        result = SendMessage(hwnd, WM_USER, w);
        returned = true;
    }) {}
    ~Sender() {
        if (thread.joinable()) thread.join();
    }
};

TEST(SendMessage, FromAnotherThreadBlocksUntilTheOwnerRunsIt) {
    Doubler window;
    DoEvents();  // nothing stale may look like the send arriving
    Sender sender(window.hwnd, 21);
    ASSERT_TRUE(WaitUntilQueued());
    EXPECT_FALSE(sender.returned) << "the owner has not run its loop yet";
    DoEvents();
    sender.thread.join();
    EXPECT_EQ(sender.result, 42);
    EXPECT_EQ(window.ranOn, std::this_thread::get_id());
    DestroyWindow(window.hwnd);
}

TEST(SendMessage, DestroyingTheWindowReleasesABlockedSenderWithZero) {
    Doubler window;
    DoEvents();  // nothing stale may look like the send arriving
    Sender sender(window.hwnd, 21);
    ASSERT_TRUE(WaitUntilQueued());
    EXPECT_TRUE(DestroyWindow(window.hwnd));
    sender.thread.join();
    EXPECT_EQ(sender.result, 0);
    EXPECT_EQ(window.seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY})) << "the message never ran";
}

// A procedure that destroys its own window while it handles a sent message
// releases that sender at once, so it may then wait for the sender's thread.
TEST(SendMessage, DestroyingTheWindowInsideTheHandlingOfASentMessageReleasesItsSender) {
    std::unique_ptr<Sender> sender;
    bool releasedInside = false;
    Hwnd hwnd = MakeWindow([&](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_USER) return DefWindowProc(h, m, w, l);
        EXPECT_TRUE(DestroyWindow(h));
        releasedInside = testing::WaitFor([&] { return sender->returned.load(); }, std::chrono::seconds(5));
        return 7;
    });
    DoEvents();  // nothing stale may look like the send arriving
    sender = std::make_unique<Sender>(hwnd, 1);
    ASSERT_TRUE(WaitUntilQueued());
    DoEvents();
    sender->thread.join();
    EXPECT_TRUE(releasedInside);
    EXPECT_EQ(sender->result, 0);
}

TEST(SendMessage, TheOwnerThreadEndingReleasesABlockedSenderWithZero) {
    std::atomic<std::uint64_t> published{0};
    std::atomic<bool> sending{false};
    std::thread owner([&] {
        Hwnd hwnd = MakeWindow([](Hwnd, UINT, WPARAM, LPARAM) -> LRESULT { return 99; });
        published = hwnd.value;
        while (!sending) std::this_thread::yield();
        WaitUntilQueued();
        // Ends without running its loop.
    });
    while (!published) std::this_thread::yield();
    Hwnd hwnd{published};
    sending = true;
    EXPECT_EQ(SendMessage(hwnd, WM_USER), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(hwnd));
}

// Each thread sends to the other's window from inside a handler: a waiting sender
// serves messages sent to its own windows, so neither deadlocks.
TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    Hwnd mine = MakeWindow([](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) return 10;
        return DefWindowProc(h, m, w, l);
    });
    std::atomic<std::uint64_t> theirs{0};
    std::thread other([&] {
        Hwnd hwnd = MakeWindow([mine](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER) return SendMessage(mine, WM_USER) + 1;
            return DefWindowProc(h, m, w, l);
        });
        theirs = hwnd.value;
        RunLoopUntil([hwnd] { return !IsWindow(hwnd); });
    });
    while (!theirs) std::this_thread::yield();
    EXPECT_EQ(SendMessage(Hwnd{theirs}, WM_USER), 11);
    PostMessage(Hwnd{theirs}, WM_CLOSE);
    other.join();
    DestroyWindow(mine);
}

// Many workers hand results over at once; every one gets its own answer.
TEST(SendMessage, ManySendersEachGetTheirOwnResult) {
    Doubler window;
    std::vector<std::unique_ptr<Sender>> senders;
    for (WPARAM i = 1; i <= 8; ++i) senders.push_back(std::make_unique<Sender>(window.hwnd, i));
    RunLoopUntil([&] { return std::count(window.seen.begin(), window.seen.end(), WM_USER) == 8; });
    for (WPARAM i = 1; i <= 8; ++i) {
        senders[i - 1]->thread.join();
        EXPECT_EQ(senders[i - 1]->result, static_cast<LRESULT>(2 * i));
    }
    DestroyWindow(window.hwnd);
}

}  // namespace
}  // namespace msg
