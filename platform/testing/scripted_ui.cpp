#include "platform/testing/scripted_ui.h"

#include "platform/forms/bars.h"
#include "platform/forms/form.h"

namespace testing {

int ScriptedUi::MsgBox(const std::string& prompt, int style, const std::string& title) {
    boxes.push_back({prompt, style, title, false, {}});
    // Open like a real box: a close of the program asked meanwhile ends it.
    forms::ModalScope scope({});
    if (whileOpen && !scope.EndedByClose()) whileOpen(boxes.back());
    if (scope.EndedByClose()) return forms::CloseMsgBoxResult(style);
    if (msgBoxAnswers.empty()) return forms::DefaultMsgBoxResult(style);
    int answer = msgBoxAnswers.front();
    msgBoxAnswers.pop_front();
    return answer;
}

void ScriptedUi::ShowModelessMessage(const std::string& prompt, int style, const std::string& title, forms::Form* owner) {
    boxes.push_back({prompt, style, title, true, owner ? owner->Name() : std::string()});
}

std::vector<std::string> ScriptedUi::GetOpenFileName(const forms::OpenFileRequest& request) {
    openFileRequests.push_back(request);
    if (!openFileSelections.empty()) {
        auto selections = openFileSelections.front();
        openFileSelections.pop_front();
        if (request.selectionChanged)
            for (const auto& path : selections) request.selectionChanged(path);
    }
    if (openFileAnswers.empty()) return {};
    auto answer = openFileAnswers.front();
    openFileAnswers.pop_front();
    return answer;
}

std::string ScriptedUi::BrowseForFolder(const std::string&) {
    if (folderAnswers.empty()) return {};
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

forms::Menu* ScriptedUi::PopupMenu(forms::Form&, forms::Menu& menu) {
    popupsShown.push_back(menu.Name());
    if (popupChoices.empty()) return nullptr;
    auto choice = popupChoices.front();
    popupChoices.pop_front();
    return choice.empty() ? nullptr : menu.Find(choice);
}

}  // namespace testing
