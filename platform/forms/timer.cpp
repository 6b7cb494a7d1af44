/*
 * Runs the Timer control on a thread timer of the message loop and raises TimerEvent on each tick.
 * SetInterval, SetAlignedToSecond and EnabledChanged all go through Rearm, which kills any timer
 * first and starts one only while enabled with a positive interval. Tick uses running_ to skip
 * re-entry, and alive_ lets its cleanup skip that flag once the control is gone.
 */
#include "platform/forms/timer.h"

#include "platform/forms/form.h"
#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/oa/com_error.h"

namespace forms {

Timer::Timer(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::Timer) {
    SetVisible(false);
}

Timer::~Timer() {
    *alive_ = false;
    if (timerId_) msg::KillTimer(msg::Hwnd{}, timerId_);
}

void Timer::SetInterval(long ms) {
    if (ms < 0 || ms > 65535) throw oa::ComError(380, Name(), "Invalid property value");
    if (ms == interval_) return;
    interval_ = ms;
    Rearm();
}

void Timer::SetAlignedToSecond(bool aligned) {
    if (aligned == alignedToSecond_) return;
    alignedToSecond_ = aligned;
    Rearm();
}

void Timer::Rearm() {
    if (timerId_) {
        msg::KillTimer(msg::Hwnd{}, timerId_);
        timerId_ = 0;
    }
    if (!Enabled() || interval_ <= 0) return;
    auto start = alignedToSecond_ ? msg::SetSecondAlignedTimer : msg::SetTimer;
    timerId_ = start(msg::Hwnd{}, 0, static_cast<msg::UINT>(interval_), [this](msg::Hwnd, msg::UINT_PTR) { Tick(); });
}

void Timer::Tick() {
    if (running_) return;
    running_ = true;
    // The handler may unload the form that holds this timer, or throw.
    struct Done {
        std::shared_ptr<bool> alive;
        bool& running;
        ~Done() {
            if (*alive) running = false;
        }
    } done{alive_, running_};
    const Form* form = OwnerForm();
    msg::RunHandler((form ? form->Name() + "." : std::string()) + Name() + "_Timer", [this] { TimerEvent.Raise(); });
}

}  // namespace forms
