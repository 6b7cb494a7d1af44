#include "app/shell/tray_icon.h"

#include <cmath>

#include "platform/forms/form.h"
#include "platform/msg/loop.h"

namespace campanor {

TrayIcon::TrayIcon(forms::Container* parent, std::string name)
    : PictureBox(parent, std::move(name)), picArea(this, "picArea") {
    SetBorderStyle(0);
    picArea.MouseMove = [this](int button, int shift, float x, float y) { picArea_MouseMove(button, shift, x, y); };
    Resize = [this] { KeepSize(); };
    KeepSize();
}

// The icon never outlives the control.
TrayIcon::~TrayIcon() { Remove(); }

std::string TrayIcon::RecordTip(const std::string& tip) {
    return tip.size() > kToolTipChars ? tip.substr(0, kToolTipChars) : tip;
}

void TrayIcon::Start() {
    picArea.SetIcon(icon_);
    picArea.SetToolTip(RecordTip(toolTip_));
    picArea.Add();
}

void TrayIcon::Modify() {
    picArea.SetIcon(icon_);
    picArea.SetToolTip(RecordTip(toolTip_));
    picArea.Modify();
}

void TrayIcon::Remove() { picArea.Remove(); }

void TrayIcon::picArea_MouseMove(int button, int shift, float x, float y) {
    (void)button;
    const int message = static_cast<int>(std::lround(x / forms::kTwipsPerPixel));
    msg::DoEvents();
    if (message < forms::WM_MOUSEMOVE || message > forms::WM_RBUTTONDBLCLK) return;
    if (forms::Form* parent = OwnerForm()) parent->SetForeground();
    switch (message) {
        case forms::WM_MOUSEMOVE: MouseMove.Raise(x, y); break;
        case forms::WM_LBUTTONDOWN: MouseDown.Raise(1, shift, x, y); break;
        case forms::WM_LBUTTONUP: Click.Raise(1, shift, x, y); break;
        case forms::WM_LBUTTONDBLCLK: DblClick.Raise(1, shift, x, y); break;
        case forms::WM_RBUTTONDOWN: MouseDown.Raise(2, shift, x, y); break;
        case forms::WM_RBUTTONUP: Click.Raise(2, shift, x, y); break;
        case forms::WM_RBUTTONDBLCLK: DblClick.Raise(2, shift, x, y); break;
    }
}

// The control's own surface stays at 32 by 32 pixels.
void TrayIcon::KeepSize() {
    const int side = 32 * forms::kTwipsPerPixel;
    if (Width() != side || Height() != side) Move(Left(), Top(), side, side);
}

}  // namespace campanor
