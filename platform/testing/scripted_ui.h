// A script that answers message boxes, dialogs and popup menus in order, and
// records every box shown, for tests of windows.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/ui.h"

namespace testing {

struct ShownBox {
    std::string prompt;
    int style = 0;
    std::string title;
    bool modeless = false;  // shown without holding its caller
    std::string owner;      // the window a modeless box stays above ("" for none)
};

class ScriptedUi : public forms::UiService {
public:
    // Queued answers; a box with no queued answer takes its default button.
    std::deque<int> msgBoxAnswers;
    std::deque<std::vector<std::string>> openFileAnswers;
    std::deque<std::string> folderAnswers;
    std::deque<std::string> popupChoices;  // name of the entry to choose, "" for none
    // Per open-file dialog: the entries the operator selects, in order, before
    // the answer; each reaches the request's selection-change callback.
    std::deque<std::vector<std::string>> openFileSelections;
    // Whether the desktop offers a notification area.
    bool notificationArea = true;

    std::vector<ShownBox> boxes;
    std::vector<forms::OpenFileRequest> openFileRequests;
    std::vector<std::string> popupsShown;  // names of the menus popped up

    // Runs inside each box before it is answered (e.g. to advance a clock while
    // the box is "open"). A close of the program asked there ends the box with
    // the answer a close gives.
    std::function<void(const ShownBox&)> whileOpen;

    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    // Recorded with the others, marked modeless; it takes no answer.
    void ShowModelessMessage(const std::string& prompt, int style, const std::string& title, forms::Form* owner) override;
    std::vector<std::string> GetOpenFileName(const forms::OpenFileRequest& request) override;
    std::string BrowseForFolder(const std::string& title) override;
    forms::Menu* PopupMenu(forms::Form& owner, forms::Menu& menu) override;
    bool HasNotificationArea() override { return notificationArea; }
};

}  // namespace testing
