// The detail pane beside the schedule list: it shows one line (or one song of
// a play group) and enables only what that kind of line may edit; each edit of
// a control is written into every row selected in the list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "app/editor/new_line.h"
#include "app/engine/scan.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/oa/com_error.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"

namespace campanor {

namespace {

// Marks the pane as being filled by the program for the guard's lifetime
// (guards nest: the 2-s refresh may run inside a fill).
class PaneFill {
public:
    explicit PaneFill(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~PaneFill() { flag_ = was_; }
    PaneFill(const PaneFill&) = delete;
    PaneFill& operator=(const PaneFill&) = delete;

private:
    bool& flag_;
    bool was_;
};

void ShowDate(forms::DTPicker& picker, double value) {
    oa::Date d(value);
    // The day goes low first, so no month is ever asked for a day it lacks.
    picker.SetDay(3);
    picker.SetYear(oa::Year(d));
    picker.SetMonth(oa::Month(d));
    picker.SetDay(oa::Day(d));
}

// The picker's date without a time of day.
double PickerDate(const forms::DTPicker& picker) { return std::floor(picker.Value()); }

bool NoSeason(const std::string& season) { return season.empty() || season == "None"; }

// The pane's hint: how to enter values while they reach a line, else how to
// reach one.
constexpr const char* kEditHint =
    "<b>Press the Enter Key</b> after any keyboard entry.  Main Volume will be used when volume override is zero. "
    "Right click on scheduled items for shortcut menu.";
constexpr const char* kUntickToEdit =
    "<b>Untick \"Enable Schedule\" to edit.</b>  While the schedule is enabled, a click in the list selects no "
    "line: the pane shows the line and changes nothing.";
constexpr const char* kSelectToEdit =
    "<b>Click a line in the list to edit it.</b>  The pane changes the lines selected in the list.";

}  // namespace

std::optional<int32_t> ReadWholeNumber(const std::string& text) {
    double value;
    try {
        value = oa::RoundHalfEven(oa::Val(text));
    } catch (const oa::ComError&) {
        return std::nullopt;  // too large even for a double
    }
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void FrmMain::ForEachSelectedRow(const std::function<void(int row, ScheduleItem& item)>& fn) {
    int count = LVFiles.Count();
    for (int r = 1; r <= count && r <= LVFiles.Count(); ++r)
        if (LVFiles.Item(r).Selected()) fn(r, GetItem(r));
}

bool FrmMain::PlayerBusy() {
    PlayerProxy* player = PlayerIfPresent();
    if (!player) return false;
    int32_t state = player->State();
    return state == PlayerProxy::kStatePlaying || state == PlayerProxy::kStatePaused;
}

void FrmMain::ShowSelectedItemSchedule(int16_t n, int16_t m) {
    PaneFill fill(m_fillingPane);
    ScheduleItem& line = g_playlist(n);
    ScheduleItem& shown = m != 0 ? line.SubItems(m) : line;
    LineKind kind = KindOf(shown.Filepath);

    LabelFileTitle.SetCaption(GetFileTitle(shown.Filepath));
    ShowDate(DTPickerStart, shown.StartDate);
    ShowDate(DTPickerEnd, shown.EndDate);
    for (int16_t i = 0; i < 7; ++i) CheckDay[i]->SetValue(shown.DayChecked(i) ? 1 : 0);
    double volume = oa::RoundHalfEven(shown.Volume);
    SliderVolume.SetValue(std::isfinite(volume) ? static_cast<long>(std::clamp(volume, -1e9, 1e9)) : 0);

    auto enableDated = [this](bool on) {
        for (auto& day : CheckDay) day->SetEnabled(on);
        DTPickerStart.SetEnabled(on);
        DTPickerEnd.SetEnabled(on);
        for (auto& box : TextTime) box->SetEnabled(on);
        CheckInside.SetEnabled(on);
        CheckOutside.SetEnabled(on);
        TxtRemoteNo.SetEnabled(on);
        TxtDuration.SetEnabled(on);
        SeasonStart.SetEnabled(on);
        SeasonEnd.SetEnabled(on);
    };
    if (m != 0 || kind == LineKind::Comment) {
        // A song or a comment: only its dates, weekdays, volume and play count
        // are shown; the other boxes keep their texts, disabled.
        enableDated(false);
        SeasonDayStart.SetEnabled(false);
        SeasonDayEnd.SetEnabled(false);
        CheckInside.SetValue(line.InsideSpeaker ? 1 : 0);
        CheckOutside.SetValue(line.OutsideSpeaker ? 1 : 0);
    } else {
        enableDated(true);
        SeasonDayStart.SetEnabled(!NoSeason(line.SeasonStart));
        SeasonDayEnd.SetEnabled(!NoSeason(line.SeasonEnd));
        CheckInside.SetValue(line.InsideSpeaker ? 1 : 0);
        CheckOutside.SetValue(line.OutsideSpeaker ? 1 : 0);
        for (int k = 1; k <= 12; ++k) {
            double slot = std::as_const(line).Slot(k);
            TextTime[k - 1]->SetText(line.StartTimeValid && slot != 0 ? oa::CStr(oa::Date(slot)) : std::string());
        }
        SeasonStart.SetText(line.SeasonStart);
        SeasonDayStart.SetText(line.SeasonDayStart);
        SeasonEnd.SetText(line.SeasonEnd);
        SeasonDayEnd.SetText(line.SeasonDayEnd);
        TxtRemoteNo.SetText(std::to_string(line.RemoteNo));
        TxtDuration.SetText(FormatMinSecOf(line.Duration));
    }
    if (kind == LineKind::SeasonLine) {
        DTPickerStart.SetEnabled(false);
        DTPickerEnd.SetEnabled(false);
        SeasonStart.SetEnabled(false);
        SeasonDayStart.SetEnabled(false);
        SeasonEnd.SetEnabled(false);
        SeasonDayEnd.SetEnabled(false);
        TxtDuration.SetEnabled(true);
        SliderVolume.SetEnabled(false);
    } else {
        TxtDuration.SetEnabled(shown.IsFolder);
        SliderVolume.SetEnabled(true);
    }
    TextPlayCount.SetEnabled(kind != LineKind::Comment);
    if (kind == LineKind::PlayGroup) {
        for (auto& box : TextTime) box->SetEnabled(false);
        CheckInside.SetEnabled(false);
        CheckOutside.SetEnabled(false);
        TxtDuration.SetEnabled(false);
        TextPlayCount.SetEnabled(false);
        SliderVolume.SetEnabled(false);
        TxtRemoteNo.SetEnabled(true);
    }
    TextPlayCount.SetText(std::to_string(shown.PlayCount));
    LockPaneUnlessEditsReachALine();
}

// An edit with no row selected changes no line, yet would stay on screen as if
// it had: the boxes take no input then. Locking their frames leaves what each
// kind of line may edit as the last line shown set it.
void FrmMain::LockPaneUnlessEditsReachALine() {
    const bool reach = LVFiles.FirstSelectedRow() != nullptr;
    Frame2.SetEnabled(reach);
    Frame13.SetEnabled(reach);
    const char* hint = reach ? kEditHint : SchedulerEnabled() ? kUntickToEdit : kSelectToEdit;
    if (ucFormattedLabel.Caption() != hint) ucFormattedLabel.SetCaption(hint);
}

void FrmMain::ShowSeasonFields(const ScheduleItem& item) {
    PaneFill fill(m_fillingPane);
    SeasonStart.SetText(item.SeasonStart);
    SeasonDayStart.SetText(item.SeasonDayStart);
    SeasonEnd.SetText(item.SeasonEnd);
    SeasonDayEnd.SetText(item.SeasonDayEnd);
    DTPickerStart.SetValue(item.StartDate);
    DTPickerEnd.SetValue(item.EndDate);
}

// --- Edits: each writes the control's value into every selected row. ---

void FrmMain::CheckDay_Validate(int index, bool& /*cancel*/) {
    if (m_fillingPane) return;
    bool on = CheckDay[static_cast<size_t>(index)]->Value() == 1;
    ForEachSelectedRow([&](int, ScheduleItem& item) {
        item.SetDayChecked(static_cast<int16_t>(index), on);
        item.PlayedAccordingToSchedule = false;
    });
    g_secondsSinceSave = 0;
}

// A speaker box: the rows take it, and what plays from a selected row (by its
// title, or the group being played) takes the pane's speakers at once, for
// either box alike.
void FrmMain::EditSpeaker(forms::CheckBox& box, bool ScheduleItem::*speaker) {
    if (m_fillingPane) return;
    bool on = box.Value() == 1;
    ForEachSelectedRow([&](int, ScheduleItem& item) {
        item.*speaker = on;
        if (!PlayerBusy()) return;
        if (g_playingTitle == GetFileTitle(item.Filepath)) ApplyVolumeFromSelectedItem();
        if (&item == m_folderItem && item.IsFolder) ApplyVolumeFromSelectedItem();
    });
    g_secondsSinceSave = 0;
}

void FrmMain::CheckInside_Click() { EditSpeaker(CheckInside, &ScheduleItem::InsideSpeaker); }
void FrmMain::CheckOutside_Click() { EditSpeaker(CheckOutside, &ScheduleItem::OutsideSpeaker); }

void FrmMain::ApplyVolumeFromSelectedItem() {
    bool inside = CheckInside.Value() == 1;
    bool outside = CheckOutside.Value() == 1;
    Player().SetMute(false);
    if (inside && outside) {
        Player().SetBalance(0);
    } else if (outside) {
        Player().SetBalance(g_settings.OutsideSpeakerBalance);
    } else if (inside) {
        Player().SetBalance(g_settings.InsideSpeakerBalance);
    } else {
        Player().SetBalance(0);
        Player().SetMute(true);
    }
}

void FrmMain::SliderVolume_Scroll() {
    if (m_fillingPane) return;
    long value = SliderVolume.Value();
    bool any = false;
    ForEachSelectedRow([&](int, ScheduleItem& item) {
        item.Volume = static_cast<double>(value);
        any = true;
    });
    if (any && PlayerBusy()) Player().SetVolume(static_cast<int32_t>(value));
}

namespace {

// One side of the pane's date range: its picker, season list and day box, and
// the members of a line they edit.
struct RangeSide {
    forms::DTPicker& picker;
    forms::ComboBox& season;
    forms::TextBox& days;
    void (FrmMain::*updateDate)();
    double ScheduleItem::*date;
    std::string ScheduleItem::*seasonName;
    std::string ScheduleItem::*dayOffset;
};

RangeSide StartSide(FrmMain& m) {
    return {m.DTPickerStart, m.SeasonStart, m.SeasonDayStart, &FrmMain::UpdateSeasonStartDate,
            &ScheduleItem::StartDate, &ScheduleItem::SeasonStart, &ScheduleItem::SeasonDayStart};
}

RangeSide EndSide(FrmMain& m) {
    return {m.DTPickerEnd, m.SeasonEnd, m.SeasonDayEnd, &FrmMain::UpdateSeasonEndDate,
            &ScheduleItem::EndDate, &ScheduleItem::SeasonEnd, &ScheduleItem::SeasonDayEnd};
}

}  // namespace

// A date picked or a season chosen: the picker follows a chosen season, and
// its date (with the season) goes into the rows, which the scan may queue again.
void FrmMain::EditRange(bool start, bool withSeason) {
    if (m_fillingPane) return;
    RangeSide side = start ? StartSide(*this) : EndSide(*this);
    (this->*side.updateDate)();
    double date = PickerDate(side.picker);
    std::string season = side.season.Text();
    ForEachSelectedRow([&](int, ScheduleItem& item) {
        item.PlayedAccordingToSchedule = false;
        item.*side.date = date;
        if (withSeason) item.*side.seasonName = season;
    });
    if (withSeason) LineKeysEdited();
    ScanSchedule();
    g_secondsSinceSave = 0;
}

// A day offset typed: each row takes the season's date moved by it.
void FrmMain::EditDayOffset(bool start) {
    if (m_fillingPane) return;
    RangeSide side = start ? StartSide(*this) : EndSide(*this);
    ForEachSelectedRow([&](int, ScheduleItem& item) {
        (this->*side.updateDate)();
        item.PlayedAccordingToSchedule = false;
        item.*side.date = PickerDate(side.picker);
        item.*side.dayOffset = side.days.Text();
    });
    g_secondsSinceSave = 0;
}

void FrmMain::DTPickerStart_Change() { EditRange(true, false); }
void FrmMain::DTPickerEnd_Change() { EditRange(false, false); }
void FrmMain::SeasonStart_Click() { EditRange(true, true); }
void FrmMain::SeasonEnd_Click() { EditRange(false, true); }
void FrmMain::SeasonDayStart_Change() { EditDayOffset(true); }
void FrmMain::SeasonDayEnd_Change() { EditDayOffset(false); }

void FrmMain::TextPlayCount_Change() {
    if (m_fillingPane) return;
    // A count too large for a whole number is refused: the lines keep theirs.
    auto count = ReadWholeNumber(TextPlayCount.Text());
    if (!count) return;
    ForEachSelectedRow([&](int, ScheduleItem& item) { item.PlayCount = *count; });
    ScanSchedule();
    g_secondsSinceSave = 0;
}

void FrmMain::TxtRemoteNo_Change() {
    if (m_fillingPane) return;
    auto number = ReadWholeNumber(TxtRemoteNo.Text());
    if (!number) return;
    ForEachSelectedRow([&](int, ScheduleItem& item) { item.RemoteNo = *number; });
}

void FrmMain::TxtDuration_KeyPress(int16_t& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    ApplyDuration();
}

void FrmMain::TxtDuration_LostFocus() {
    int16_t enter = 13;
    TxtDuration_KeyPress(enter);
}

void FrmMain::ApplyDuration() {
    const std::string text = TxtDuration.Text();
    if (text == "0" || text.empty()) {
        ForEachSelectedRow([&](int row, ScheduleItem& item) {
            item.Duration = 0;
            TxtDuration.SetText(FormatMinSecOf(item.Duration));
            LVFiles.Item(row).SetSubItems(1, "");
        });
        return;
    }
    // "m:ss": a colon from the second character on splits minutes from
    // seconds; without one the whole text gives the minutes.
    size_t colon = text.find(':');
    std::string minutesText = text, secondsText = "0";
    if (colon != std::string::npos && colon > 0) {
        minutesText = text.substr(0, colon);
        secondsText = text.substr(colon + 1);
    }
    auto minutes = ReadWholeNumber(minutesText.empty() ? "0" : minutesText);
    auto seconds = ReadWholeNumber(secondsText.empty() ? "0" : secondsText);
    if (!minutes || !seconds) return;  // too large: the lines keep their duration
    int64_t total = static_cast<int64_t>(*seconds) + 60 * static_cast<int64_t>(*minutes);
    if (total < std::numeric_limits<int32_t>::min() || total > std::numeric_limits<int32_t>::max()) return;
    ForEachSelectedRow([&](int row, ScheduleItem& item) {
        item.Duration = static_cast<double>(total);
        TxtDuration.SetText(FormatMinSecOf(item.Duration));
        LVFiles.Item(row).SetSubItems(1, TxtDuration.Text());
    });
}

}  // namespace campanor
