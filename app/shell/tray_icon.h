// The notification-area icon control: one icon with a tooltip in the desktop's
// notification area, whose mouse messages become the control's events. The
// desktop's notifications arrive at the control's own small window, `picArea`,
// as mouse moves whose X carries the message number.
#pragma once

#include <string>

#include "platform/forms/event.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/tray.h"

namespace campanor {

class TrayIcon : public forms::PictureBox {
public:
    // The longest tooltip the icon record holds: 63 characters and the end mark.
    static constexpr size_t kToolTipChars = 63;

    TrayIcon(forms::Container* parent, std::string name);
    ~TrayIcon() override;

    const forms::PicturePtr& Icon() const { return icon_; }
    void SetIcon(forms::PicturePtr icon) { icon_ = std::move(icon); }
    const std::string& ToolTip() const { return toolTip_; }
    void SetToolTip(std::string tip) { toolTip_ = std::move(tip); }

    // Adds the icon to the notification area with the current Icon and ToolTip.
    void Start();
    // Shows the current Icon and ToolTip (after a Start).
    void Modify();
    // Takes the icon out of the notification area.
    void Remove();

    // The tooltip as the icon record holds it: cut to 63 characters.
    static std::string RecordTip(const std::string& tip);

    forms::Event<int, int, float, float> MouseDown;  // Button, Shift, X, Y
    forms::Event<int, int, float, float> Click;
    forms::Event<int, int, float, float> DblClick;
    forms::Event<float, float> MouseMove;            // X, Y

    // The notification window of the control, as the desktop sees it.
    forms::TrayIcon picArea;

private:
    void picArea_MouseMove(int button, int shift, float x, float y);
    void KeepSize();

    forms::PicturePtr icon_;
    std::string toolTip_;
};

}  // namespace campanor
