// The state each thread's loop keeps, shared by the window, loop and timer code.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/msg/clock.h"
#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/msg/window.h"

namespace msg::detail {

struct ThreadLoop;

// A message sent from another thread, waiting for the owner's loop.
struct SentMessage {
    Hwnd hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    std::atomic<bool> done{false};
    std::shared_ptr<ThreadLoop> sender;
};

struct PostedMessage {
    Hwnd hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct Timer {
    Hwnd hwnd;
    UINT_PTR id = 0;
    Duration interval{};
    Duration due{};  // on the clock's Ticks()
    TimerProc proc;
    std::uint64_t order = 0;  // creation order, breaks ties between equal deadlines
    bool running = false;
    bool killed = false;
    bool secondAligned = false;  // ticks just after the wall-clock second changes
};

struct FdWatch {
    int fd = -1;
    FdCallback callback;
};

struct ThreadLoop {
    ThreadLoop();
    ~ThreadLoop();
    ThreadLoop(const ThreadLoop&) = delete;
    ThreadLoop& operator=(const ThreadLoop&) = delete;

    void Wake();
    // Blocks until Wake() was called (since the last wait), and consumes it.
    void WaitForWake();
    void Drain();
    bool HasQueued();

    const std::thread::id thread;
    int wakeFd = -1;
    int epollFd = -1;

    // Shared with other threads, under `mutex`.
    std::mutex mutex;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<PostedMessage> posted;
    bool ended = false;

    // The owner thread's alone.
    bool quit = false;
    int quitCode = 0;
    std::vector<std::shared_ptr<Timer>> timers;
    std::uint64_t timerOrder = 0;
    UINT_PTR nextThreadTimerId = 0x10000;
    std::unordered_map<std::uint64_t, std::shared_ptr<FdWatch>> watches;  // by serial
    std::unordered_map<int, std::uint64_t> watchSerialByFd;
    std::uint64_t nextWatchSerial = 1;  // 0 marks the wake fd
    LoopHost* host = nullptr;
    // Messages sent from other threads whose procedure runs now, innermost last.
    std::vector<std::shared_ptr<SentMessage>> serving;
};

// The calling thread's loop, made on first use and ended when the thread ends.
std::shared_ptr<ThreadLoop> CurrentLoop();
void WakeAllLoops();

// Finishes a sent message and wakes its sender.
void Complete(SentMessage& sent, LRESULT result);
// Runs every message sent to this thread's windows from other threads.
void ServeSent(ThreadLoop& loop);
// Calls the procedure of a live window owned by `loop` (0 otherwise).
LRESULT CallOwnedProc(ThreadLoop& loop, Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// When a thread ends: its windows die without further messages.
void EndThreadWindows(ThreadLoop& loop);

// The earliest deadline among timers that may fire now (not running).
std::optional<Duration> NextTimerDue(ThreadLoop& loop);
void FireDueTimers(ThreadLoop& loop);
void KillWindowTimers(ThreadLoop& loop, Hwnd hwnd);

}  // namespace msg::detail
