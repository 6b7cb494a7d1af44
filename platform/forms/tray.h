// The notification-area icon. The program adds its icon with a tooltip, may
// refresh both, and removes it; the desktop reports the mouse on the icon as
// mouse messages 512 to 518 (move, left down/up/double-click, right
// down/up/double-click), delivered to the control's MouseMove as the callback
// window receives them: the message number stands where the pixel X would, so
// X is the message times the screen's twips per pixel.
// A desktop without a notification area leaves the program running without an
// icon, with one line on stderr.
#pragma once

#include <string>

#include "platform/forms/control.h"

namespace forms {

inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONDOWN = 516;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_RBUTTONDBLCLK = 518;

class TrayIcon : public Control {
public:
    TrayIcon(Container* parent, std::string name);
    ~TrayIcon() override;

    // Stored values; the area shows them only from the next Add or Modify.
    const PicturePtr& Icon() const { return icon_; }
    void SetIcon(PicturePtr icon) { icon_ = std::move(icon); }
    const std::string& ToolTip() const { return toolTip_; }
    void SetToolTip(std::string tip) { toolTip_ = std::move(tip); }

    // Adds the icon to the notification area; false when the desktop has none.
    bool Add();
    // Shows the current Icon and ToolTip; false when the icon is not in the area.
    bool Modify();
    // Takes the icon out of the area; false when it was not there.
    bool Remove();

    // What the area shows now.
    bool InArea() const { return inArea_; }
    // Whether a notification area holds the icon at this moment: it was added,
    // and the desktop's area has not gone since (its program may end).
    bool HeldByArea() const;
    const PicturePtr& ShownIcon() const { return shownIcon_; }
    const std::string& ShownToolTip() const { return shownTip_; }

    Event<int, int, float, float> MouseMove;  // Button, Shift, X, Y

    // The desktop reports a mouse message on the icon (ignored while not in the area).
    void UserMouseMessage(int message);

private:
    void ShowCurrent();
    PicturePtr icon_, shownIcon_;
    std::string toolTip_, shownTip_;
    bool inArea_ = false;
};

}  // namespace forms
