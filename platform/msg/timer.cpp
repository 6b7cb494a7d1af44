#include "platform/msg/timer.h"

#include <algorithm>

#include "platform/msg/loop_internal.h"

namespace msg {
namespace detail {

namespace {

// The deadline of an aligned timer's next tick: just after the next change of
// the wall-clock second, and whole seconds later for a longer interval.
Duration NextSecondAlignedDue(Duration interval) {
    const Clock& clock = GetClock();
    const Duration ticks = clock.Ticks();
    Duration intoSecond = clock.Now().time_since_epoch() % std::chrono::seconds(1);
    if (intoSecond < Duration::zero()) intoSecond += std::chrono::seconds(1);
    const auto seconds = std::max<Duration::rep>(1, std::chrono::round<std::chrono::seconds>(interval).count());
    return ticks + (std::chrono::seconds(1) - intoSecond) + kSecondAlignedSlack + std::chrono::seconds(seconds - 1);
}

}  // namespace

std::optional<Duration> NextTimerDue(ThreadLoop& loop) {
    std::optional<Duration> next;
    for (const auto& t : loop.timers)
        if (!t->running && (!next || t->due < *next)) next = t->due;
    return next;
}

void FireDueTimers(ThreadLoop& loop) {
    const Duration now = GetClock().Ticks();
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& t : loop.timers)
        if (!t->running && t->due <= now) due.push_back(t);
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (const auto& t : due) {
        // An earlier handler may have killed or restarted it.
        if (t->killed || t->running || t->due > now) continue;
        // Ticks missed while busy merge into this one; the next keeps the
        // timer's pace, or its place after the wall clock's second.
        if (t->secondAligned)
            t->due = NextSecondAlignedDue(t->interval);
        else
            t->due += t->interval * ((now - t->due) / t->interval + 1);
        t->running = true;
        struct Done {
            Timer& t;
            ~Done() { t.running = false; }
        } done{*t};
        if (t->proc) {
            // A copy: the handler may restart its timer with another procedure.
            TimerProc proc = t->proc;
            RunHandler("timer " + std::to_string(t->id), [&] { proc(t->hwnd, t->id); });
        } else if (!IsWindow(t->hwnd)) {
            KillTimer(t->hwnd, t->id);
        } else {
            CallOwnedProc(loop, t->hwnd, WM_TIMER, t->id, 0);
        }
    }
}

void KillWindowTimers(ThreadLoop& loop, Hwnd hwnd) {
    std::erase_if(loop.timers, [&](const auto& t) {
        if (t->hwnd != hwnd) return false;
        t->killed = true;
        return true;
    });
}

}  // namespace detail

namespace {

UINT_PTR StartTimer(Hwnd hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc, bool secondAligned) {
    auto loopPtr = detail::CurrentLoop();
    detail::ThreadLoop& loop = *loopPtr;
    if (hwnd) {
        if (!IsWindow(hwnd) || GetWindowThread(hwnd) != loop.thread) return 0;
    } else {
        if (!proc) return 0;
        id = loop.nextThreadTimerId++;
    }
    const Duration interval = std::chrono::milliseconds(std::max(elapseMs, kMinimumTimerMs));
    const Duration due = secondAligned ? detail::NextSecondAlignedDue(interval) : GetClock().Ticks() + interval;
    for (auto& t : loop.timers) {
        if (t->hwnd == hwnd && t->id == id) {
            // Restarting keeps a running handler's guard, so it still cannot re-enter.
            t->interval = interval;
            t->due = due;
            t->proc = std::move(proc);
            t->secondAligned = secondAligned;
            return id;
        }
    }
    auto t = std::make_shared<detail::Timer>();
    t->hwnd = hwnd;
    t->id = id;
    t->interval = interval;
    t->due = due;
    t->proc = std::move(proc);
    t->order = loop.timerOrder++;
    t->secondAligned = secondAligned;
    loop.timers.push_back(std::move(t));
    return id;
}

}  // namespace

UINT_PTR SetTimer(Hwnd hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc) {
    return StartTimer(hwnd, id, elapseMs, std::move(proc), false);
}

UINT_PTR SetSecondAlignedTimer(Hwnd hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc) {
    return StartTimer(hwnd, id, elapseMs, std::move(proc), true);
}

bool KillTimer(Hwnd hwnd, UINT_PTR id) {
    auto& timers = detail::CurrentLoop()->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const auto& t) { return t->hwnd == hwnd && t->id == id; });
    if (it == timers.end()) return false;
    (*it)->killed = true;
    timers.erase(it);
    return true;
}

}  // namespace msg
