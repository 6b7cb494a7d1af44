// The remote control's windows: the status window that pops up beside the main
// window and the on-screen remote.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/shell/window_timer.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace campanor {

class FrmRemoteStatus : public forms::Form {
public:
    FrmRemoteStatus();

    forms::Label LabelNo{this, "LabelNo"};
    forms::Label LabelDesc{this, "LabelDesc"};
    forms::Slider SliderVolume{this, "SliderVolume"};
    forms::Timer TimerLongDelay{this, "TimerLongDelay"};
    forms::Timer TimerShortDelay{this, "TimerShortDelay"};

    // Seconds left before the automatic "P".
    long countdown = 0;

    void DisplayNumber(const std::string& strNo);
    void DisplayText(const std::string& strText);
    void StopCountdown();
    // Left edge at the main window's right edge, top at its top.
    void PlaceBesideMain();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void TimerLongDelay_Timer();
    void TimerShortDelay_Timer();
    void SliderVolume_Scroll();
};

class FrmRemote : public forms::Form {
public:
    FrmRemote();

    std::vector<std::unique_ptr<forms::CommandButton>> Command1;  // "0".."9"
    forms::CommandButton CmdVolPlus{this, "CmdVolPlus"};
    forms::CommandButton CmdVolMinus{this, "CmdVolMinus"};
    forms::CommandButton CmdPlay{this, "CmdPlay"};
    forms::CommandButton CmdCancel{this, "CmdCancel"};
    forms::CommandButton CmdClear{this, "CmdClear"};
    forms::StatusBar Status{this, "Status"};
    forms::Timer TimerDisplay{this, "TimerDisplay"};

    void Form_Unload(int& cancel) override;

private:
    void Press(const std::string& statusText, const std::string& key);
};

}  // namespace campanor
