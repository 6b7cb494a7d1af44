#include <gtest/gtest.h>

#include "app/engine/schedule_time.h"
#include "app/engine/tests/campanor_fixture.h"

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::CampanorTest;
using campanor_test::Local;

class Timers : public CampanorTest {};

TEST_F(Timers, TheSchedulerSwitchGatesOnlyTheScans) {
    auto& main = Main();
    auto line = Line("/m/bell.mp3", {At(12, 0, 2)});
    line->SeasonStart = "Ash Wednesday";
    line->SeasonDayStart = "-30";
    Append(std::move(line));
    main.SetSchedulerEnabled(false);
    main.TimerScheduleRough_Timer();
    main.TimerSec_Timer();
    EXPECT_TRUE(g_pendingPlays.Empty());
    EXPECT_EQ(oa::Date(g_playlist(1).StartDate), oa::DateSerial(2024, 1, 15));
    EXPECT_EQ(main.StatusBar.Panels(3).text, "12:00:00 PM  [Monday, March 4, 2024] ");
    EXPECT_EQ(g_secondsSinceSave, 1);
    main.SetSchedulerEnabled(true);
    main.TimerScheduleRough_Timer();
    EXPECT_EQ(g_pendingPlays.Count(), 1);
}

// The ticks fall just after each change of the wall-clock second, also after
// the clock was set to another fraction of a second: a bell starts within
// milliseconds of its second.
TEST_F(Timers, ABellStartsJustAfterItsSecondWhereverTheClockWasSet) {
    Main().SetSchedulerEnabled(true);
    Append(Line("/m/bell.mp3", {At(12, 0, 10)}));
    SetNow(Local(2024, 3, 4, 12, 0, 5) + std::chrono::milliseconds(437));
    Run(Local(2024, 3, 4, 12, 0, 10) - std::chrono::milliseconds(1) - Clock().Now());
    EXPECT_TRUE(player->started.empty());
    Run(std::chrono::milliseconds(10));
    EXPECT_EQ(player->started, std::vector<std::string>{"/m/bell.mp3"});
}

TEST_F(Timers, GroupIconsFollowTheGroupInSeason) {
    auto first = Line("*Folder*\\1 Open");
    first->AddSubItem(Song("/m/a.mp3", 10));
    first->SetDayChecked(0, false);  // not in season on Mondays
    Append(std::move(first));
    auto second = Line("*Folder*\\2 Season");
    second->AddSubItem(Song("/m/b.mp3", 10));
    Append(std::move(second));
    auto& main = Main();
    main.AddSubItemsOfLVItem(1, false);
    main.SetSchedulerEnabled(true);
    main.TimerScheduleRough_Timer();  // the scan finds group 2 after the icons were set
    main.TimerScheduleRough_Timer();
    EXPECT_EQ(main.LVFiles.Item(1).SmallIcon(), 12);
    EXPECT_EQ(main.LVFiles.Item(3).SmallIcon(), 11);
    main.AddSubItemsOfLVItem(3, false);
    EXPECT_EQ(main.LVFiles.Item(3).SmallIcon(), 13);
}

// With every group collapsed (a row for each line and no more), the icons
// still follow the group in season.
TEST_F(Timers, CollapsedGroupIconsFollowTheGroupInSeason) {
    for (const char* path : {"*Folder*\\1 Open", "*Folder*\\2 Season"}) {
        auto group = Line(path);
        group->AddSubItem(Song("/m/a.mp3", 10));
        Append(std::move(group));
    }
    g_playlist(1).SetDayChecked(0, false);  // not in season on Mondays
    auto& main = Main();
    main.SetSchedulerEnabled(true);
    main.TimerScheduleRough_Timer();
    main.TimerScheduleRough_Timer();
    ASSERT_EQ(main.LVFiles.Count(), 2);
    EXPECT_EQ(main.LVFiles.Item(1).SmallIcon(), 10);
    EXPECT_EQ(main.LVFiles.Item(2).SmallIcon(), 11);
}

TEST_F(Timers, SongRowsGetSeasonDatesOnlyWhileShown) {
    auto group = Line("*Folder*\\Bells");
    for (int i = 0; i < 2; ++i) {
        auto song = Song("/m/s.mp3", 10);
        song->SeasonStart = "Christmas";
        group->AddSubItem(std::move(song));
    }
    Append(std::move(group));
    Append(Line("*Folder*\\Other"));
    g_playlist(2).AddSubItem(Song("/m/t.mp3", 10));
    g_playlist(2).SubItems(1).SeasonStart = "Christmas";
    Main().AddSubItemsOfLVItem(1, false);
    Main().TimerScheduleRough_Timer();
    EXPECT_EQ(oa::Date(g_playlist(1).SubItems(2).StartDate), oa::DateSerial(2024, 12, 25));
    EXPECT_EQ(g_playlist(2).SubItems(1).StartDate, 0);
}

TEST_F(Timers, ThePaneShowsTheFirstSelectedRow) {
    auto a = Line("/m/a.mp3");
    a->SeasonStart = "Easter";
    a->SeasonDayEnd = "4";
    auto b = Line("/m/b.mp3");
    b->SeasonStart = "Advent, 1st Sunday";
    Append(std::move(a));
    Append(std::move(b));
    auto& main = Main();
    main.LVFiles.Item(1).SetSelected(true);
    main.LVFiles.Item(2).SetSelected(true);
    main.TimerScheduleRough_Timer();
    EXPECT_EQ(main.SeasonStart.Text(), "Easter");
    EXPECT_EQ(main.SeasonDayEnd.Text(), "4");
    EXPECT_EQ(oa::Date(main.DTPickerStart.Value()), oa::DateSerial(2024, 3, 31));
}

// The row the pane shows, and the group icons, follow rows that came and
// went above them: a group opened above the selected line, then closed.
TEST_F(Timers, ThePaneAndTheIconsFollowRowsAddedAbove) {
    auto group = Line("*Folder*\\Bells");
    group->AddSubItem(Song("/m/a.mp3", 10));
    group->AddSubItem(Song("/m/b.mp3", 10));
    Append(std::move(group));
    auto plain = Line("/m/c.mp3");
    plain->SeasonStart = "Easter";
    Append(std::move(plain));
    Append(Line("*Folder*\\Other"));
    g_playlist(3).AddSubItem(Song("/m/d.mp3", 10));
    g_playlist(3).SetDayChecked(0, false);  // not in season on Mondays
    auto& main = Main();
    main.SetSchedulerEnabled(true);
    main.LVFiles.Item(2).SetSelected(true);
    main.AddSubItemsOfLVItem(1, false);
    ASSERT_EQ(main.LVFiles.Count(), 5);
    main.TimerScheduleRough_Timer();
    main.TimerScheduleRough_Timer();
    EXPECT_EQ(main.SeasonStart.Text(), "Easter");
    EXPECT_EQ(main.LVFiles.Item(1).SmallIcon(), 13);
    EXPECT_EQ(main.LVFiles.Item(5).SmallIcon(), 10);
    main.LVFiles.Item(1).SetSelected(true);
    main.TimerScheduleRough_Timer();
    EXPECT_EQ(main.SeasonStart.Text(), g_playlist(1).SeasonStart);
}

TEST_F(Timers, AutosaveEveryThreeHundredAndOneTicks) {
    SetDefaultSettings();
    LoadSettings();
    g_saveAllowed = true;
    auto& log = forms::Forms::Get<FrmLog>();
    log.InitLogging();
    g_secondsSinceSave = 299;
    Main().TimerSec_Timer();
    EXPECT_EQ(g_secondsSinceSave, 300);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    Main().TimerSec_Timer();
    EXPECT_EQ(g_secondsSinceSave, 0);
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    EXPECT_TRUE(log.IsOpen());
}

TEST_F(Timers, StatusAndProgressTexts) {
    auto& main = Main();
    g_playingTitle = "Bells";
    player->state = PlayerProxy::kStatePaused;
    main.TimerSec_Timer();
    EXPECT_EQ(main.StatusBar.Panels(1).text, "Paused: 'Bells'");
    player->state = PlayerProxy::kStatePlaying;
    player->position = 65.4;
    main.TimerSec_Timer();
    EXPECT_EQ(main.StatusBar.Panels(1).text, "Playing (1:05): Bells");
    player->state = 0;
    main.TimerSec_Timer();
    EXPECT_EQ(main.StatusBar.Panels(1).text, "");

    recorder->isRecording = true;
    main.TimerSec_Timer();
    EXPECT_EQ(main.StatusBar.Panels(2).text, "Recording (0 Bytes)");

    main.LVCD.Add(0, {}, "Track 1");
    g_rippingTrackIndex = 1;
    struct Case {
        bool converting;
        double total, done, extracted;
        const char* text;
    } cases[] = {{false, 0, 0, 9.6, "Extracting (0:10)"}, {true, 0, 0, 0, "Converting (init...)"},
                 {true, 1000, 250, 0, "Converting (25%)"}, {true, 1000, 125, 0, "Converting (12%)"}};
    for (const auto& c : cases) {
        converter->isConverting = c.converting;
        converter->progressTotal = c.total;
        converter->progressDone = c.done;
        spindel->extractionProgress = c.extracted;
        main.TimerSec_Timer();
        EXPECT_EQ(main.LVCD.Item(1).SubItems(1), c.text);
    }
    g_rippingTrackIndex = 2;  // a row that is gone is skipped
    EXPECT_NO_THROW(main.TimerSec_Timer());
}

}  // namespace

namespace {

using namespace campanor;

class SeasonPane : public campanor_test::CampanorTest {};

TEST_F(SeasonPane, TheDayBoxAndPickerFollowTheChosenSeason) {
    auto& main = Main();
    main.DTPickerStart.SetValue(oa::DateSerial(2024, 6, 1).Value());
    main.SeasonDayStart.SetText("3");
    main.SeasonStart.SetText("None");
    main.UpdateSeasonStartDate();
    EXPECT_TRUE(main.DTPickerStart.Enabled());
    EXPECT_FALSE(main.SeasonDayStart.Enabled());
    EXPECT_EQ(main.SeasonDayStart.Text(), "");

    main.SeasonEnd.SetText("Easter");
    main.SeasonDayEnd.SetText("-3");
    main.UpdateSeasonEndDate();
    EXPECT_TRUE(main.SeasonDayEnd.Enabled());
    EXPECT_EQ(oa::Date(main.DTPickerEnd.Value()), oa::DateSerial(2024, 3, 28));

    SetNow(campanor_test::Local(2101, 3, 4, 12, 0, 0));  // Chinese New Year is not known that year
    main.SeasonStart.SetText("Chinese New Year");
    main.UpdateSeasonStartDate();
    EXPECT_TRUE(main.SeasonDayStart.Enabled());
    EXPECT_EQ(oa::Date(main.DTPickerStart.Value()), oa::DateSerial(2024, 6, 1));
}

}  // namespace

namespace {

using namespace campanor;

class SeasonTick : public campanor_test::CampanorTest {};

TEST_F(SeasonTick, ChristmasToEpiphanyHoldsInItsJanuaryDays) {
    auto line = Line("/m/carol.mp3");
    line->SeasonStart = "Christmas";
    line->SeasonEnd = "Epiphany";
    Append(std::move(line));
    struct Case {
        int year, month, day;
        bool inRange;
    } cases[] = {{2025, 1, 3, true}, {2025, 1, 5, true}, {2025, 1, 6, false}, {2024, 12, 24, false},
                 {2024, 12, 25, true}, {2024, 12, 31, true}};
    for (const auto& c : cases) {
        SetNow(campanor_test::Local(c.year, c.month, c.day, 12, 0, 0));
        Main().TimerScheduleRough_Timer();
        EXPECT_EQ(IsTodayInDateRange(oa::Date(g_playlist(1).StartDate), oa::Date(g_playlist(1).EndDate)), c.inRange)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::Local;

class SchedulerSwitch : public campanor_test::CampanorTest {};

TEST_F(SchedulerSwitch, APlayTimeThatPassedWhileOffDoesNotPlayLater) {
    struct Case {
        const char* name;
        bool scanWhileOff;  // an edit or a remote key scans with the scheduler off
    } cases[] = {{"switched on again", false}, {"an edit's scan while off", true}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        player->started.clear();
        SetNow(Local(2024, 3, 4, 7, 50, 0));
        Append(Line("/m/missed.mp3", {At(8, 0)}));
        Append(Line("/m/next.mp3", {At(8, 5, 30)}));
        Main().SetSchedulerEnabled(true);
        Run(std::chrono::minutes(5));
        Main().SetSchedulerEnabled(false);
        Run(std::chrono::minutes(10));  // 08:00 passes with the scheduler off
        if (c.scanWhileOff) ScanSchedule();
        Main().SetSchedulerEnabled(true);
        Run(std::chrono::minutes(1));
        EXPECT_EQ(player->started, std::vector<std::string>{"/m/next.mp3"}) << c.name;
        EXPECT_TRUE(g_pendingPlays.Empty()) << c.name;
    }
}

}  // namespace
