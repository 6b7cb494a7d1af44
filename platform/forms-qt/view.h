// The desktop view of the window model: every window and control drawn by Qt
// Widgets, the operator's actions fed back to the model, message boxes and
// common dialogs shown for real, the message loop run inside Qt's.
// Programs include this header only; it carries no Qt type.
#pragma once

namespace forms {
class Form;
}

namespace forms_qt {

// Starts the toolkit and installs the view: windows created from now on (and
// those that exist) get their widgets; message boxes, dialogs, popup menus,
// the clipboard, text measures and the notification area go through Qt; the
// thread's message loop runs inside Qt's. Call once, on the user-interface thread, before any
// window is shown. With QT_QPA_PLATFORM=offscreen it runs without a display.
void InstallQtView(int& argc, char** argv);

// Whether the view draws on a desktop an operator can see (not offscreen).
bool OnDesktop();

// Runs the program until its main window (the given one, else the first window
// created) is unloaded or a quit is posted, then unloads every window. Without
// any window it runs the message loop until a quit. Returns the exit code.
int Run(forms::Form* mainForm = nullptr);

}  // namespace forms_qt
