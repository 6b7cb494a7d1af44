// The detail pane's season boxes: with a season chosen, its day box is open
// and the date picker shows the season's date moved by the days, taken by the
// engine's own rule, so in January a range over New Year (Christmas to
// Epiphany) shows the range the engine plays by, last year's, and the pane and
// the 2-s refresh never overwrite each other.
#include "app/engine/seasons.h"
#include "app/shell/frm_main.h"
#include "platform/oa/date.h"

namespace campanor {

namespace {

// Opens the day box when a season is named (true); otherwise frees the picker
// and empties and closes the day box (false).
bool OpenDayBox(forms::ComboBox& season, forms::TextBox& days, forms::DTPicker& picker) {
    if (!(season.Text().empty() || season.Text() == "None")) {
        days.SetEnabled(true);
        return true;
    }
    picker.SetEnabled(true);
    days.SetEnabled(false);
    days.SetText("");
    return false;
}

}  // namespace

void FrmMain::UpdateSeasonStartDate() {
    if (!OpenDayBox(SeasonStart, SeasonDayStart, DTPickerStart)) return;
    SeasonRange range = SeasonRangeFor(SeasonStart.Text(), SeasonDayStart.Text(), SeasonEnd.Text(),
                                       SeasonDayEnd.Text(), oa::Today());
    if (range.start) DTPickerStart.SetValue(range.start->Value());
}

void FrmMain::UpdateSeasonEndDate() {
    if (!OpenDayBox(SeasonEnd, SeasonDayEnd, DTPickerEnd)) return;
    SeasonRange range = SeasonRangeFor(SeasonStart.Text(), SeasonDayStart.Text(), SeasonEnd.Text(),
                                       SeasonDayEnd.Text(), oa::Today());
    if (range.end) DTPickerEnd.SetValue(range.end->Value());
}

}  // namespace campanor
