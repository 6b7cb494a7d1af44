// The main window's two schedule timers: every 2 s the season dates, the
// group icons, the detail pane's season fields and the rough scan; every
// second the status bar, the fine check, the autosave and the progress texts.
#include <string>

#include "app/engine/line_index.h"
#include "app/engine/scan.h"
#include "app/engine/seasons.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"

namespace campanor {

namespace {

constexpr int kIconGroup = 10;  // collapsed group; 11 in season, 12/13 expanded

// A line or song that names a season takes this year's dates of it.
void UpdateSeasonDates(ScheduleItem& item, oa::Date today) {
    if (!NamesSeason(item.SeasonStart) && !NamesSeason(item.SeasonEnd)) return;
    SeasonRange range = SeasonRangeFor(item.SeasonStart, item.SeasonDayStart, item.SeasonEnd, item.SeasonDayEnd, today);
    if (range.start) item.StartDate = range.start->Value();
    if (range.end) item.EndDate = range.end->Value();
}

}  // namespace

void FrmMain::TimerScheduleRough_Timer() {
    // Each step is guarded on its own: a fault in the season walk does not
    // keep the scan from queuing the bells.
    RunGuarded("TimerScheduleRough_Timer", [this] { UpdateSeasonsOfRows(); });
    if (SchedulerEnabled()) {
        RunGuarded("TimerScheduleRough_Timer", [] { ScanSchedule(); });
    } else {
        // Play times that pass while the scheduler is off are not made up
        // later: the next scan looks only 1 to 2 s ahead.
        ResetScanState();
    }
}

void FrmMain::UpdateSeasonsOfRows() {
    const oa::Date today = oa::Today();
    // The season dates: while no group shows its songs, each line has a row
    // of its own, so the lines that name a season take theirs at once;
    // otherwise each row's item is found by its tag, so the songs shown (and
    // only those) get theirs too.
    const int rows = LVFiles.Count();
    if (rows == g_playlist.Count()) {
        for (int32_t n : LineIndex::Current().SeasonLines()) UpdateSeasonDates(g_playlist(n), today);
    } else {
        int16_t lineNumber = 0;
        for (int r = 1; r <= rows; ++r) UpdateSeasonDates(ItemOfRow(LVFiles.Item(r), lineNumber), today);
    }
    // The icons: only the rows showing a group's icon, which the list keeps
    // from the first tick on.
    LVFiles.TrackSmallIcons(kIconGroup, kIconGroup + 3);
    for (forms::ListItem* li : LVFiles.RowsWithTrackedIcon()) {
        int16_t lineNumber = 0;
        ScheduleItem& item = ItemOfRow(*li, lineNumber);
        if (KindOf(item.Filepath) != LineKind::PlayGroup) continue;
        const int icon = li->SmallIcon();
        const bool inSeason = lineNumber == g_activeSeasonalGroup;
        if (inSeason && (icon == kIconGroup || icon == kIconGroup + 2)) li->SetSmallIcon(icon + 1);
        if (!inSeason && (icon == kIconGroup + 1 || icon == kIconGroup + 3)) li->SetSmallIcon(icon - 1);
    }
    if (forms::ListItem* first = LVFiles.FirstSelectedRow()) ShowSeasonFields(GetItem(first->Index()));
}

void FrmMain::TimerSec_Timer() {
    // No error leaves the tick; each step is guarded on its own, so a fault in
    // one (a device that fails, say) never holds the fine check.
    const char* const handler = "TimerSec_Timer";
    RunGuarded(handler, [this] { ShowClockAndPlayerState(); });
    if (SchedulerEnabled()) RunGuarded(handler, [] { PlayDuePendingPlay(); });
    RunGuarded(handler, [] {
        if (g_secondsSinceSave < 300) {
            ++g_secondsSinceSave;
            return;
        }
        g_secondsSinceSave = 0;
        SaveSettings();
        auto& log = forms::Forms::Get<FrmLog>();
        log.EndLogging();
        log.InitLogging();
    });
    RunGuarded(handler, [this] { ShowRecordingAndRippingProgress(); });
}

void FrmMain::ShowClockAndPlayerState() {
    oa::Date now = oa::Now();
    StatusBar.SetPanelText(3, oa::FormatDateTime(now, oa::vbLongTime) + "  [" +
                                  oa::FormatDateTime(now, oa::vbLongDate) + "] ");
    // While nothing plays, panel 1 says why settings are not being saved.
    PlayerProxy* player = PlayerIfPresent();
    if (!player) {
        if (!SaveProblem().empty()) StatusBar.SetPanelText(1, SaveProblem());
        return;
    }
    int32_t state = player->State();
    if (state == PlayerProxy::kStatePlaying)
        StatusBar.SetPanelText(1, "Playing (" + FormatMinSecOf(player->Position()) + "): " + g_playingTitle);
    else if (state == PlayerProxy::kStatePaused)
        StatusBar.SetPanelText(1, "Paused: '" + g_playingTitle + "'");
    else
        StatusBar.SetPanelText(1, SaveProblem());
}

void FrmMain::ShowRecordingAndRippingProgress() {
    RecorderProxy* recorder = RecorderIfPresent();
    if (recorder && recorder->IsRecording())
        StatusBar.SetPanelText(2, "Recording (" + FormatFileSize(recorder->RecordedBytes()) + ")");
    if (g_rippingTrackIndex < 1 || g_rippingTrackIndex > LVCD.Count()) return;
    forms::ListItem& row = LVCD.Item(g_rippingTrackIndex);
    ConverterProxy* converter = ConverterIfPresent();
    if (converter && converter->IsConverting()) {
        if (converter->ProgressTotal() > 0) {
            double percent = converter->ProgressDone() / converter->ProgressTotal() * 100;
            row.SetSubItems(1, "Converting (" + std::to_string(oa::CLng(percent)) + "%)");
        } else {
            row.SetSubItems(1, "Converting (init...)");
        }
    } else if (SpindelProxy* spindel = SpindelIfPresent()) {
        row.SetSubItems(1, "Extracting (" + FormatMinSecOf(spindel->ExtractionProgress()) + ")");
    }
}

}  // namespace campanor
