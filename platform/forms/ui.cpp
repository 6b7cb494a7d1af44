#include "platform/forms/ui.h"

#include <algorithm>
#include <iostream>

#include "platform/forms/bars.h"
#include "platform/forms/form.h"
#include "platform/msg/loop.h"
#include "platform/msg/window.h"

namespace forms {
namespace {

// Without a view: boxes go to stderr and take their default button; dialogs
// are cancelled; popup menus choose nothing.
class HeadlessUi final : public UiService {
public:
    int MsgBox(const std::string& prompt, int style, const std::string& title) override {
        std::cerr << "[" << title << "] " << prompt << "\n";
        return DefaultMsgBoxResult(style);
    }
    std::vector<std::string> GetOpenFileName(const OpenFileRequest&) override { return {}; }
    std::string BrowseForFolder(const std::string&) override { return {}; }
    Menu* PopupMenu(Form&, Menu&) override { return nullptr; }
};

std::string& Title() {
    static std::string title;
    return title;
}

std::shared_ptr<UiService>& Service() {
    static std::shared_ptr<UiService> service = std::make_shared<HeadlessUi>();
    return service;
}

std::function<void(const std::function<bool()>&)>& LoopRunner() {
    static std::function<void(const std::function<bool()>&)> runner;
    return runner;
}

}  // namespace

std::string OpenFileResultBuffer(const std::vector<std::string>& chosen) {
    if (chosen.empty()) return {};
    if (chosen.size() == 1) return chosen.front() + '\0';
    const std::string& first = chosen.front();
    // The folder of the first path, "/" itself for a file at the root.
    size_t slash = first.find_last_of('/');
    std::string buffer = slash == std::string::npos ? std::string() : first.substr(0, slash == 0 ? 1 : slash);
    buffer += '\0';
    for (const auto& path : chosen) {
        size_t cut = path.find_last_of('/');
        buffer += (cut == std::string::npos ? path : path.substr(cut + 1)) + '\0';
    }
    return buffer + '\0';
}

void SetAppTitle(std::string title) { Title() = std::move(title); }
const std::string& AppTitle() { return Title(); }

void SetUiService(std::shared_ptr<UiService> service) {
    Service() = service ? std::move(service) : std::make_shared<HeadlessUi>();
}

UiService& GetUiService() { return *Service(); }

int MsgBox(const std::string& prompt, int style, const std::string& title) {
    // Hold the service for the call: a box may run a nested loop in which
    // another service is installed.
    auto service = Service();
    return service->MsgBox(prompt, style, title.empty() ? AppTitle() : title);
}

void ModelessMsgBox(const std::string& prompt, int style, const std::string& title, Form* owner) {
    auto service = Service();
    service->ShowModelessMessage(prompt, style, title.empty() ? AppTitle() : title, owner);
}

int DefaultMsgBoxResult(int style) {
    static const int kButtons[][3] = {
        {vbOK, vbOK, vbOK},           {vbOK, vbCancel, vbCancel},   {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel},      {vbYes, vbNo, vbNo},          {vbRetry, vbCancel, vbCancel},
    };
    int buttons = style & 7;
    if (buttons > 5) buttons = 0;
    int which = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    return kButtons[buttons][which];
}

void SetNestedLoopRunner(std::function<void(const std::function<bool()>&)> runner) {
    LoopRunner() = std::move(runner);
}

void RunNestedLoop(const std::function<bool()>& done) {
    if (done()) return;
    if (LoopRunner())
        LoopRunner()(done);
    else
        msg::RunLoopUntil(done);
}

// --- A close of the program while boxes are open --------------------------------

// The scopes open on the user-interface thread, innermost last, and the close
// that waits for them to end.
struct ModalScopes {
    std::vector<ModalScope*> open;
    int steps = 0;                // pumping steps under way
    std::function<void()> programClose;  // the close of the program window
    std::function<void()> pendingClose;
    bool pendingUnattended = false;
    bool closing = false;         // the close is being carried out
    bool answerAtOnce = false;    // ... unattended
    msg::Hwnd window;

    static ModalScopes& Get() {
        static ModalScopes scopes;
        return scopes;
    }
    static constexpr msg::UINT kContinue = msg::WM_USER + 1;

    // The next step of a waiting close, run from the loop so that nothing of
    // the box that just ended (nor of the handler that opened it) is under it.
    void Post() {
        if (!msg::IsWindow(window)) {
            msg::RegisterClass("FormsProgramClose", [](msg::Hwnd, msg::UINT message, msg::WPARAM, msg::LPARAM) -> msg::LRESULT {
                if (message == kContinue) Get().Continue();
                return 0;
            });
            window = msg::CreateWindow("FormsProgramClose", "");
        }
        msg::PostMessage(window, kContinue);
    }
    // A close asked again while the close runs is the same close; unattended,
    // a box raised meanwhile (by an event its shutdown lets in) answers at once.
    void Run(const std::function<void()>& close, bool unattended) {
        closing = true;
        answerAtOnce = unattended;
        msg::RunHandler("the close of the program", close);
        closing = answerAtOnce = false;
    }
    // Their loops never run again: each is only marked as ended by the close,
    // and answers as its Cancel if its caller ever goes on.
    void EndAllAtOnce() {
        for (ModalScope* scope : open) scope->ended_ = true;
    }
    static void End(ModalScope& scope) {
        scope.ended_ = true;
        if (scope.endAsCancel_) msg::RunHandler("the close of an open box", scope.endAsCancel_);
    }
    void Continue() {
        if (!pendingClose) return;
        if (open.empty()) {
            if (steps > 0) return;  // the last step's end goes on
            auto close = std::move(pendingClose);
            pendingClose = nullptr;
            Run(close, pendingUnattended);
            return;
        }
        // Only the innermost: the one under it goes once this one has returned.
        if (!open.back()->ended_) End(*open.back());
    }
};

ModalScope::ModalScope(std::function<void()> endAsCancel) : endAsCancel_(std::move(endAsCancel)) {
    auto& scopes = ModalScopes::Get();
    scopes.open.push_back(this);
    if (scopes.pendingClose || scopes.answerAtOnce) ModalScopes::End(*this);
}

ModalScope::~ModalScope() {
    auto& scopes = ModalScopes::Get();
    scopes.open.erase(std::remove(scopes.open.begin(), scopes.open.end(), this), scopes.open.end());
    if (scopes.pendingClose) scopes.Post();
}

PumpingStep::PumpingStep() { ++ModalScopes::Get().steps; }

PumpingStep::~PumpingStep() {
    auto& scopes = ModalScopes::Get();
    if (--scopes.steps == 0 && scopes.pendingClose) scopes.Post();
}

void CloseProgram(std::function<void()> close, bool unattended) {
    auto& scopes = ModalScopes::Get();
    if (scopes.closing) return;
    if (scopes.open.empty() && scopes.steps == 0 && !scopes.pendingClose) {
        scopes.Run(close, unattended);
        return;
    }
    if (!scopes.pendingClose) {
        scopes.pendingClose = std::move(close);
        scopes.pendingUnattended = unattended;
    }
    scopes.Continue();
}

msg::Hwnd MakeProgramCloseWindow(std::string_view className, std::function<void()> close) {
    ModalScopes::Get().programClose = close;
    msg::RegisterClass(className, [close = std::move(close)](msg::Hwnd, msg::UINT message, msg::WPARAM, msg::LPARAM) -> msg::LRESULT {
        if (message == msg::WM_CLOSE) CloseProgram(close, true);
        return 0;
    });
    return msg::CreateWindow(className, className);
}

bool ProgramClosingUnattended() {
    const auto& scopes = ModalScopes::Get();
    return scopes.answerAtOnce || (scopes.pendingClose && scopes.pendingUnattended);
}

bool CloseProgramAtOnce() {
    auto& scopes = ModalScopes::Get();
    if (scopes.closing || !scopes.programClose) return false;
    scopes.EndAllAtOnce();
    scopes.pendingClose = nullptr;
    scopes.Run(scopes.programClose, true);
    return true;
}

int CloseMsgBoxResult(int style) {
    switch (style & 7) {
        case vbOKCancel:
        case vbYesNoCancel:
        case vbRetryCancel: return vbCancel;
        case vbYesNo: return vbNo;
        case vbAbortRetryIgnore: return vbAbort;
        default: return vbOK;
    }
}

}  // namespace forms
