// The main window's two schedule timers: every 2 s the season dates, the
// group icons, the detail pane's season fields and the rough scan; every
// second the status bar, the fine check, the autosave and the progress texts.
#include <string>

#include "app/engine/scan.h"
#include "app/engine/seasons.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"

namespace campanor {

namespace {

constexpr int kIconGroup = 10;  // collapsed group; 11 in season, 12/13 expanded

}  // namespace

void FrmMain::TimerScheduleRough_Timer() {
    oa::Date today = oa::Today();
    for (int r = 1; r <= LVFiles.Count(); ++r) {
        int16_t row = static_cast<int16_t>(r);
        ScheduleItem& item = GetItem(row);
        SeasonRange range =
            SeasonRangeFor(item.SeasonStart, item.SeasonDayStart, item.SeasonEnd, item.SeasonDayEnd, today);
        if (range.start) item.StartDate = range.start->Value();
        if (range.end) item.EndDate = range.end->Value();
        if (KindOf(item.Filepath) == LineKind::PlayGroup) {
            forms::ListItem& li = LVFiles.Item(r);
            int icon = li.SmallIcon();
            bool inSeason = GetScheduleIndex(row) == g_activeSeasonalGroup;
            if (inSeason && (icon == kIconGroup || icon == kIconGroup + 2)) li.SetSmallIcon(icon + 1);
            if (!inSeason && (icon == kIconGroup + 1 || icon == kIconGroup + 3)) li.SetSmallIcon(icon - 1);
        }
    }
    for (int r = 1; r <= LVFiles.Count(); ++r) {
        if (!LVFiles.Item(r).Selected()) continue;
        ShowSeasonFields(GetItem(static_cast<int16_t>(r)));
        break;
    }
    if (SchedulerEnabled()) {
        try {
            ScanSchedule();
        } catch (...) {
        }
    } else {
        // Play times that pass while the scheduler is off are not made up
        // later: the next scan looks only 1 to 2 s ahead.
        ResetScanState();
    }
}

void FrmMain::TimerSec_Timer() {
    oa::Date now = oa::Now();
    StatusBar.SetPanelText(3, oa::FormatDateTime(now, oa::vbLongTime) + "  [" +
                                  oa::FormatDateTime(now, oa::vbLongDate) + "] ");
    try {
        int32_t state = Player().State();
        if (state == PlayerProxy::kStatePlaying)
            StatusBar.SetPanelText(1, "Playing (" + FormatMinSecOf(Player().Position()) + "): " + g_playingTitle);
        else if (state == PlayerProxy::kStatePaused)
            StatusBar.SetPanelText(1, "Paused: '" + g_playingTitle + "'");
        else
            StatusBar.SetPanelText(1, "");
    } catch (...) {
    }
    // No error of the fine check leaves the tick.
    if (SchedulerEnabled()) {
        try {
            PlayDuePendingPlay();
        } catch (...) {
        }
    }
    if (g_secondsSinceSave < 300) {
        ++g_secondsSinceSave;
    } else {
        g_secondsSinceSave = 0;
        SaveSettings();
        auto& log = forms::Forms::Get<FrmLog>();
        log.EndLogging();
        log.InitLogging();
    }
    try {
        if (Recorder().IsRecording())
            StatusBar.SetPanelText(2, "Recording (" + FormatFileSize(Recorder().RecordedBytes()) + ")");
    } catch (...) {
    }
    try {
        if (g_rippingTrackIndex >= 1 && g_rippingTrackIndex <= LVCD.Count()) {
            forms::ListItem& row = LVCD.Item(g_rippingTrackIndex);
            if (!Converter().IsConverting()) {
                row.SetSubItems(1, "Extracting (" + FormatMinSecOf(Spindel().ExtractionProgress()) + ")");
            } else if (Converter().ProgressTotal() > 0) {
                double percent = Converter().ProgressDone() / Converter().ProgressTotal() * 100;
                row.SetSubItems(1, "Converting (" + std::to_string(oa::CLng(percent)) + "%)");
            } else {
                row.SetSubItems(1, "Converting (init...)");
            }
        }
    } catch (...) {
    }
}

}  // namespace campanor
