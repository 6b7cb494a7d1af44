// The services behind message boxes, common dialogs and popup menus. The Qt view
// installs real dialogs; tests install a script that answers each box and
// records every one shown; without either, boxes are written to stderr and
// answered with their default button.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msg/window.h"

namespace forms {

class Form;
class Menu;

// Message box styles and results, with the platform's values.
enum MsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class Control;

struct OpenFileRequest {
    std::string title;
    std::string initialDir;
    std::string filter;        // "Sound files|*.mp3;*.wav|All files|*.*"
    bool multiSelect = false;
    int filterIndex = 1;       // 1-based pair shown first
    std::string defaultExt;
    // Texts that replace those of the Open and Cancel buttons when not empty.
    std::string okText, cancelText;
    // Called while the dialog is open, with the full path of the entry the
    // operator has just selected (a file or a folder).
    std::function<void(const std::string& path)> selectionChanged;
    // A panel (a frame or picture box) shown inside the dialog, beside its file
    // list, while the dialog is open; it goes back to its window afterwards.
    Control* panel = nullptr;
};

// The chosen paths in the buffer form of the system's open dialog: one path
// followed by a NUL; several as their folder (no closing "/"), a NUL, each
// name followed by a NUL, and one more NUL; "" for none.
std::string OpenFileResultBuffer(const std::vector<std::string>& chosen);

class UiService {
public:
    virtual ~UiService() = default;
    virtual int MsgBox(const std::string& prompt, int style, const std::string& title) = 0;
    // Shows a message box that holds nothing: it returns at once, the box stays
    // until the operator closes it, above `owner` when one is given. A service
    // without such boxes shows a modal one.
    virtual void ShowModelessMessage(const std::string& prompt, int style, const std::string& title, Form* owner) {
        (void)owner;
        MsgBox(prompt, style, title);
    }
    // The chosen paths; empty when cancelled.
    virtual std::vector<std::string> GetOpenFileName(const OpenFileRequest& request) = 0;
    // The chosen folder, "" when cancelled.
    virtual std::string BrowseForFolder(const std::string& title) = 0;
    // Shows the menu at the mouse and returns the chosen entry, or nullptr.
    virtual Menu* PopupMenu(Form& owner, Menu& menu) = 0;
    // Whether the desktop has a notification area for tray icons.
    virtual bool HasNotificationArea() { return true; }
};

// The application's title, shown by message boxes given no title of their own.
void SetAppTitle(std::string title);
const std::string& AppTitle();

void SetUiService(std::shared_ptr<UiService> service);
UiService& GetUiService();

int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = {});
// A message box for code that must not wait on the operator (a timer's tick):
// shown without a nested loop, answered by closing it. With an owner it stays
// above that window.
void ModelessMsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = {},
                    Form* owner = nullptr);

// The result a box gets from its default button.
int DefaultMsgBoxResult(int style);

}  // namespace forms

namespace forms {

// A message box, common dialog, popup menu or modal window holds a scope for as
// long as it is open (its nested loop runs): the scope tells how to end it as
// its Cancel, so that a close of the program never runs under it.
class ModalScope {
public:
    explicit ModalScope(std::function<void()> endAsCancel);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    // True once a close of the program has ended it, or when it opened while
    // one was waiting: the box must not wait and answers as its Cancel.
    bool EndedByClose() const { return ended_; }

private:
    friend struct ModalScopes;
    std::function<void()> endAsCancel_;
    bool ended_ = false;
};

// A step that lets pending messages run (a load, a save, a handler that calls
// DoEvents) holds one for as long as it runs: a close of the program asked
// meanwhile waits until the last such step has returned, and never runs inside it.
class PumpingStep {
public:
    PumpingStep();
    ~PumpingStep();
    PumpingStep(const PumpingStep&) = delete;
    PumpingStep& operator=(const PumpingStep&) = delete;
};

// Carries out a close of the program (the system's stop, an Exit). With no box,
// dialog, modal window or pumping step open, `close` runs now. A step open
// makes it wait from the loop until the step has returned. Otherwise the innermost one is
// ended as its Cancel, and once its nested loop has returned the next one, from
// the loop; `close` runs from the loop after the outermost has returned. A box
// opened meanwhile answers as its Cancel at once. A second close asked while one
// waits or runs is the same close. An unattended close (the system's stop, where
// no one may be there to answer) also answers at once the boxes that events
// raise while `close` runs; the operator's Exit shows them.
void CloseProgram(std::function<void()> close, bool unattended = false);

// A message window whose WM_CLOSE (the system's stop, through
// msg::InstallTerminationHandler) closes the program through CloseProgram, unattended.
msg::Hwnd MakeProgramCloseWindow(std::string_view className, std::function<void()> close);

// The program cannot wait any more (its display is gone): the close of the
// program window made last runs now, unattended, whatever box or step is open
// (each box is marked as ended by the close; its loop never runs again). False
// when the program has no such window, or when its close is running already.
bool CloseProgramAtOnce();

// The answer of a box ended by a close: the one that goes no further (Cancel,
// else No, else Abort, else OK), never one that goes on to act.
int CloseMsgBoxResult(int style);

// Whether an unattended close of the program (the system's stop) runs or waits
// for the boxes open to end: a box that returns now was answered by it, not by
// the operator.
bool ProgramClosingUnattended();

// Runs the thread's message loop until done() holds: modal windows and boxes
// use it so timers and events go on while they are open. Installed by the
// view when it drives the loop itself; by default the thread's message loop runs.
void SetNestedLoopRunner(std::function<void(const std::function<bool()>& done)> runner);
void RunNestedLoop(const std::function<bool()>& done);
}  // namespace forms
