// The twelve play-time boxes of the detail pane. A typed time takes effect on
// Enter or when the box is left: it must read as a time, a night time needs a
// confirmation (midnight marks an empty slot and is refused), and it must lie
// more than ten minutes from every other box; then it goes into the same slot
// of every selected row.
#include <cstdlib>
#include <optional>
#include <string>

#include "app/editor/new_line.h"
#include "app/engine/scan.h"
#include "app/engine/schedule_time.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/oa/com_error.h"
#include "platform/oa/convert.h"

namespace campanor {

namespace {

std::optional<oa::Date> ReadTime(const std::string& text) {
    try {
        return oa::CDate(text);
    } catch (const oa::ComError&) {
        return std::nullopt;
    }
}

// What a box shows for a stored slot: its standard text, empty for an empty slot.
std::string SlotText(double slot) { return slot == 0 ? std::string() : oa::CStr(oa::Date(slot)); }

bool IsNight(oa::Date t) {
    int hour = oa::Hour(t);
    return hour >= 22 || hour < 6;
}

}  // namespace

void FrmMain::TextTime_KeyPress(int box, int16_t& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    EnterPlayTime(box);
}

void FrmMain::TextTime_LostFocus(int box) {
    int16_t enter = 13;
    TextTime_KeyPress(box, enter);
}

void FrmMain::EnterPlayTime(int n) {
    forms::TextBox& box = *TextTime[static_cast<size_t>(n - 1)];
    auto invalid = [&box] {
        forms::MsgBox("The specified time is invalid. Please correct it and try again.", forms::vbOKOnly | forms::vbCritical,
                      "Error");
        box.SetText("");
    };
    // The other boxes in the order they are compared: 2 to 12, box 1 in n's place.
    auto otherBox = [n](int k) { return k == n ? 1 : k; };

    int count = LVFiles.Count();
    for (int r = 1; r <= count; ++r) {
        forms::ListItem& row = LVFiles.Item(r);
        if (!row.Selected()) continue;
        ScheduleItem& item = GetItem(r);

        if (Trim(box.Text()).empty()) {
            bool allBlank = true;
            for (auto& other : TextTime)
                if (!Trim(other->Text()).empty()) allBlank = false;
            if (allBlank) {
                item.StartTimeValid = false;
                row.SetSmallIcon(item.IsFolder ? kIconGroup : kIconLineNoTime);
            }
            item.Slot(n) = 0;
            box.SetText("");
            continue;
        }

        auto t = ReadTime(box.Text());
        if (!t) return invalid();
        if (IsNight(*t)) {
            if (oa::Hour(*t) == 0 && oa::Minute(*t) == 0 && oa::Second(*t) == 0) {
                forms::MsgBox("12:00:00 AM is not allowed.  Try using 11:59:59 PM.", forms::vbOKOnly);
                box.SetText(SlotText(item.Slot(n)));
                return;
            }
            // The question is about the pane: a main window hidden or minimised
            // (an Exit from the tray icon's menu) comes back first. A stop answers
            // at once, with no one to see it.
            if (!forms::ProgramClosingUnattended() && (!Visible() || State() == forms::WindowState::Minimized)) {
                SetState(forms::WindowState::Normal);
                Show();
            }
            int answer = forms::MsgBox("This date lies between 10pm and 6am. Are you sure you want to select it?",
                                       forms::vbYesNo | forms::vbExclamation, "Late-at-night time selected");
            if (answer == forms::vbNo) {
                // A stop answers No, so bells never start at night on an entry
                // the operator left half done; the log keeps what was dropped.
                if (forms::ProgramClosingUnattended())
                    LogTrace("The program was stopped: the night time " + oa::CStr(*t) + " typed for " +
                             GetFileTitle(item.Filepath) + " (play time " + std::to_string(n) + ") was not stored");
                box.SetText(SlotText(item.Slot(n)));
                return;
            }
        }

        bool tooClose = false;
        for (int k = 2; k <= 12 && !tooClose; ++k) {
            const std::string& other = TextTime[static_cast<size_t>(otherBox(k) - 1)]->Text();
            if (other.empty()) continue;
            auto u = ReadTime(other);
            if (!u) return invalid();
            if (std::abs(SecondsUntil(*t, *u)) < 601) tooClose = true;
        }
        if (tooClose) {
            forms::MsgBox("Multiple times must be at least 10 minutes apart.", forms::vbOKOnly | forms::vbCritical,
                          "Time Entry Error");
            box.SetText("");
            break;  // this row and the rows after it stay as they were
        }

        item.PlayedAccordingToSchedule = false;
        item.StartTimeValid = true;
        item.Slot(n) = t->Value();
        box.SetText(oa::CStr(oa::Date(item.Slot(n))));
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
        row.SetSmallIcon(item.IsFolder ? kIconGroupTimed : kIconLine);
    }
    ScanSchedule();
    g_secondsSinceSave = 0;
}

}  // namespace campanor
