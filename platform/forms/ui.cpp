#include "platform/forms/ui.h"

#include <iostream>

#include "platform/forms/bars.h"
#include "platform/forms/form.h"
#include "platform/msg/loop.h"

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

void ModelessMsgBox(const std::string& prompt, int style, const std::string& title) {
    auto service = Service();
    service->ShowModelessMessage(prompt, style, title.empty() ? AppTitle() : title);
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

}  // namespace forms
