// The Timer control: raises Timer every Interval milliseconds while Enabled,
// on a thread timer of the calling thread's message loop. Setting Interval or
// Enabled starts the count afresh; an Interval of 0 stops it. A tick never
// re-enters a Timer handler that is still running (a nested loop inside it
// included): ticks that fall due meanwhile merge into the next one.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/forms/control.h"

namespace forms {

class Timer : public Control {
public:
    Timer(Container* parent, std::string name);
    ~Timer() override;

    long Interval() const { return interval_; }
    void SetInterval(long ms);
    // Whether the ticks fall just after each change of the wall-clock second
    // (the interval then counts whole seconds) rather than wherever the count
    // started. Off unless set; setting it starts the count afresh.
    bool AlignedToSecond() const { return alignedToSecond_; }
    void SetAlignedToSecond(bool aligned);

    Event<> TimerEvent;  // the control's Timer event

protected:
    void EnabledChanged() override { Rearm(); }

private:
    void Rearm();
    void Tick();
    long interval_ = 0;
    bool alignedToSecond_ = false;
    std::uintptr_t timerId_ = 0;
    bool running_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace forms
