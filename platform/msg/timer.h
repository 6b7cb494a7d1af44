// Window timers on the calling thread's loop, driven by the process clock's Ticks().
// A timer never re-enters its own handler: while the handler runs (a nested loop
// inside it included) the timer does not fire, and ticks missed while busy merge
// into one. Due timers fire in deadline order.
#pragma once

#include <chrono>
#include <functional>

#include "platform/msg/clock.h"

#include "platform/msg/window.h"

namespace msg {

using TimerProc = std::function<void(Hwnd, UINT_PTR id)>;

// Intervals below this are raised to it, so a zero interval cannot spin the loop.
inline constexpr UINT kMinimumTimerMs = 10;

// Starts (or restarts, with the new interval and handler) timer `id` of `hwnd`, a
// window of the calling thread. Without a procedure the window receives WM_TIMER with
// the id as WPARAM. With the empty handle a thread timer is made: `proc` is required,
// `id` is ignored and a fresh id returned. Returns the id, 0 on failure.
UINT_PTR SetTimer(Hwnd hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc = {});

// The same, with ticks placed just after a change of the wall-clock second (the
// clock's Now()), for work that must see each second turn as soon as it does:
// the interval counts whole seconds (at least one), and every tick places the
// next one afresh from the wall clock, so after the clock is set, or a tick
// came late, the following tick is back just after its second.
UINT_PTR SetSecondAlignedTimer(Hwnd hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc = {});

// How long after the change of the second an aligned timer ticks: enough that
// the loop's wake-up, rounded to whole milliseconds, never comes before it.
inline constexpr Duration kSecondAlignedSlack = std::chrono::milliseconds(3);
bool KillTimer(Hwnd hwnd, UINT_PTR id);

}  // namespace msg
