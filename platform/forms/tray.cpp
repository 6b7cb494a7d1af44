#include "platform/forms/tray.h"

#include <cerrno>
#include <cstdio>

#include "platform/forms/screen.h"
#include "platform/forms/ui.h"

namespace forms {

TrayIcon::TrayIcon(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::TrayIcon) {
    // Its own surface on the host keeps to 32 by 32 pixels.
    Move(Left(), Top(), 32 * kTwipsPerPixel, 32 * kTwipsPerPixel);
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add() {
    if (!GetUiService().HasNotificationArea()) {
        // Under the program's own name, as its other lines on stderr are.
        std::fprintf(stderr, "%s: the desktop has no notification area; running without an icon\n",
                     program_invocation_short_name);
        return false;
    }
    inArea_ = true;
    ShowCurrent();
    return true;
}

bool TrayIcon::HeldByArea() const { return inArea_ && GetUiService().HasNotificationArea(); }

bool TrayIcon::Modify() {
    if (!inArea_) return false;
    ShowCurrent();
    return true;
}

void TrayIcon::ShowCurrent() {
    shownIcon_ = icon_;
    shownTip_ = toolTip_;
    NotifyChanged();
}

bool TrayIcon::Remove() {
    if (!inArea_) return false;
    inArea_ = false;
    NotifyChanged();
    return true;
}

void TrayIcon::UserMouseMessage(int message) {
    if (!inArea_) return;
    // The host's handler may let messages run (and pop up a menu): a close of
    // the program asked meanwhile waits until it has returned, so the window
    // it works on is still there.
    PumpingStep step;
    MouseMove.Raise(0, 0, static_cast<float>(message * Screen().TwipsPerPixelX()), 0.0f);
}

}  // namespace forms
