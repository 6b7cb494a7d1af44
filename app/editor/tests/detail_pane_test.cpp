/*
 * Tests for the editor's detail pane, which shows one schedule line (or one song of a play group)
 * in its boxes and writes the operator's edits back to the selected rows. The tests set up lines
 * through the fixture, call ShowSelectedItemSchedule with a line number and a song number (0 for
 * the line itself), then read the pane's controls or the global playlist, selection, rescan result
 * and save counter. Edits go through the controls' User* methods so the pane's own event handlers
 * run. The last fixture also checks what reaches the player while a group plays.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/editor/tests/editor_fixture.h"
#include "app/engine/scan.h"

namespace {

using namespace campanor;
using campanor_test::At;
using editor_test::EditorTest;

// Fixture for the read-only side of the pane: which boxes are enabled and what they show for each
// kind of line.
class DetailPane : public EditorTest {
protected:
    // Row 1 a sound file, row 2 a play group with its song in row 3, row 4 a
    // season line, row 5 a comment.
    void OneLineOfEachKind() {
        Append(Line("/m/a.mp3", {At(9, 0)}));
        auto group = Line("*Folder*\\G");
        group->AddSubItem(Song("/m/song.mp3", 30));
        Append(std::move(group));
        Append(Line("*Season*\\Play Active Seasonal Group", {At(10, 0)}));
        Append(Line("*Comment*\\<b>Note"));
        // Expands the group so its song appears as list row 3. Without this, the song address (2,
        // 1) used below has no row.
        M().AddSubItemsOfLVItem(2, false);
    }
};

// Every kind is checked against every control, so an enabled state that one kind alone should set
// shows up as a failure.
TEST_F(DetailPane, EnablesWhatTheKindOfLineMayEdit) {
    OneLineOfEachKind();
    auto& m = M();
    struct Control {
        const char* name;
        std::function<bool()> enabled;
    };
    // Each control is read through a lambda so one table row can cover a group of boxes; for
    // groups, both ends or a sample of the array must be enabled.
    const std::vector<Control> controls = {
        {"weekdays", [&] { return m.CheckDay[0]->Enabled(); }},
        {"date pickers", [&] { return m.DTPickerStart.Enabled() && m.DTPickerEnd.Enabled(); }},
        {"season lists", [&] { return m.SeasonStart.Enabled() && m.SeasonEnd.Enabled(); }},
        {"play times", [&] { return m.TextTime[0]->Enabled() && m.TextTime[11]->Enabled(); }},
        {"volume", [&] { return m.SliderVolume.Enabled(); }},
        {"play count", [&] { return m.TextPlayCount.Enabled(); }},
        {"speakers", [&] { return m.CheckInside.Enabled() && m.CheckOutside.Enabled(); }},
        {"remote number", [&] { return m.TxtRemoteNo.Enabled(); }},
        {"duration", [&] { return m.TxtDuration.Enabled(); }},
    };
    // The kind's n and song are the arguments ShowSelectedItemSchedule takes; song is 1 only for
    // the group's first song.
    struct Kind {
        const char* name;
        int16_t n, song;
        std::vector<bool> on;  // in the order of `controls`
    } kinds[] = {
        {"sound file", 1, 0, {true, true, true, true, true, true, true, true, false}},
        {"song of a group", 2, 1, {false, false, false, false, true, true, false, false, false}},
        {"play group", 2, 0, {true, true, true, false, false, false, false, true, false}},
        {"season line", 3, 0, {true, false, false, true, false, true, true, true, true}},
        {"comment", 4, 0, {false, false, false, false, true, false, false, false, false}},
    };
    // Each kind shown after every other, so no state of the one before leaks.
    for (const auto& before : kinds) {
        for (const auto& k : kinds) {
            // Showing `before` first puts the pane in that kind's state, so the second call must
            // set every control itself rather than rely on the defaults.
            m.ShowSelectedItemSchedule(before.n, before.song);
            m.ShowSelectedItemSchedule(k.n, k.song);
            for (size_t c = 0; c < controls.size(); ++c)
                EXPECT_EQ(controls[c].enabled(), k.on[c]) << k.name << " after " << before.name << ": " << controls[c].name;
        }
    }
}

// The start offset box follows SeasonStart and the end offset box follows SeasonEnd, each on its
// own. Here "None" on the end leaves its box closed.
TEST_F(DetailPane, DayOffsetBoxesOpenOnlyWithASeason) {
    auto withSeason = Line("/m/a.mp3");
    withSeason->SeasonStart = "Easter";
    withSeason->SeasonEnd = "None";
    Append(std::move(withSeason));
    Append(Line("/m/b.mp3"));
    auto& m = M();
    m.ShowSelectedItemSchedule(1, 0);
    EXPECT_TRUE(m.SeasonDayStart.Enabled());
    EXPECT_FALSE(m.SeasonDayEnd.Enabled());
    // Moving to a line without a season must close the box again, and returning to the first line
    // must reopen it. A box that stayed as first set would fail one of these.
    m.ShowSelectedItemSchedule(2, 0);
    EXPECT_FALSE(m.SeasonDayStart.Enabled());
    m.ShowSelectedItemSchedule(1, 0);
    EXPECT_TRUE(m.SeasonDayStart.Enabled());
}

// Values are rounded for display. A duration of 89.5 s shows as 1:30 and a volume of 49.5 puts the
// slider at 50.
TEST_F(DetailPane, ShowsTheLinesValuesInTheirFixedForms) {
    // The 0 in the time list is an empty play-time slot, which shows as an empty box.
    auto line = Line("/m/dir/angelus.mp3", {At(8, 0), 0, At(12, 0)});
    line->Duration = 89.5;
    line->Volume = 49.5;
    line->RemoteNo = 7;
    line->PlayCount = 3;
    // A season name that is not in the list is still shown as typed, not replaced.
    line->SeasonStart = "Harvest";  // not one of the list's names
    line->SeasonDayStart = "-2";
    line->SetDayChecked(5, false);
    line->StartDate = oa::DateSerial(2024, 2, 29).Value();
    Append(std::move(line));
    auto& m = M();
    m.ShowSelectedItemSchedule(1, 0);
    EXPECT_EQ(m.LabelFileTitle.Caption(), "angelus.mp3");
    EXPECT_EQ(m.TxtDuration.Text(), "1:30");
    EXPECT_EQ(m.SliderVolume.Value(), 50);
    EXPECT_EQ(m.TxtRemoteNo.Text(), "7");
    EXPECT_EQ(m.TextPlayCount.Text(), "3");
    EXPECT_EQ(m.SeasonStart.Text(), "Harvest");
    EXPECT_EQ(m.SeasonDayStart.Text(), "-2");
    EXPECT_EQ(m.TextTime[0]->Text(), "8:00:00 AM");
    EXPECT_EQ(m.TextTime[1]->Text(), "");  // an empty slot
    EXPECT_EQ(m.TextTime[2]->Text(), "12:00:00 PM");
    EXPECT_EQ(m.CheckDay[5]->Value(), 0);
    EXPECT_EQ(m.CheckDay[6]->Value(), 1);
    EXPECT_EQ(m.DTPickerStart.Value(), oa::DateSerial(2024, 2, 29).Value());
    // No end date was set, so the end picker shows 1 January 2099.
    EXPECT_EQ(m.DTPickerEnd.Value(), oa::DateSerial(2099, 1, 1).Value());

    // With StartTimeValid cleared, the first time slot shows empty even though the line still
    // holds a time.
    g_playlist(1).StartTimeValid = false;
    m.ShowSelectedItemSchedule(1, 0);
    EXPECT_EQ(m.TextTime[0]->Text(), "");
}

// A song is shown through its group row: its own title, volume, play count and start date, but the
// group's speaker boxes. Song's third argument gives the play count of 2 checked below.
TEST_F(DetailPane, ASongShowsItsOwnDatesAndTheGroupsSpeakersAndLeavesTheOtherBoxes) {
    Append(Line("/m/a.mp3", {At(9, 0)}));
    auto group = Line("*Folder*\\G");
    group->InsideSpeaker = true;
    group->OutsideSpeaker = false;
    auto song = Song("/m/song.mp3", 30, 2);
    song->Volume = 70;
    song->StartDate = oa::DateSerial(2023, 5, 6).Value();
    song->InsideSpeaker = false;
    song->OutsideSpeaker = true;
    group->AddSubItem(std::move(song));
    Append(std::move(group));
    g_playlist(1).RemoteNo = 12;
    auto& m = M();
    m.AddSubItemsOfLVItem(2, false);
    // Row 1 is shown first so the boxes a song does not touch hold known values (9:00 and remote
    // number 12) to check against.
    m.ShowSelectedItemSchedule(1, 0);
    m.ShowSelectedItemSchedule(2, 1);
    EXPECT_EQ(m.LabelFileTitle.Caption(), "song.mp3");
    EXPECT_EQ(m.SliderVolume.Value(), 70);
    EXPECT_EQ(m.TextPlayCount.Text(), "2");
    EXPECT_EQ(m.DTPickerStart.Value(), oa::DateSerial(2023, 5, 6).Value());
    EXPECT_EQ(m.CheckInside.Value(), 1);
    EXPECT_EQ(m.CheckOutside.Value(), 0);
    // The boxes the song has no use for keep the line shown before.
    EXPECT_EQ(m.TextTime[0]->Text(), "9:00:00 AM");
    EXPECT_EQ(m.TxtRemoteNo.Text(), "12");
}

// Showing a line only fills the pane. Neither the displayed row nor any other selected row may be
// written, and the save counter must not reset.
TEST_F(DetailPane, ShowingALineNeverEditsTheSelectedRows) {
    auto first = Line("/m/a.mp3");
    first->InsideSpeaker = true;
    first->PlayCount = 5;
    first->RemoteNo = 9;
    first->SeasonStart = "Easter";
    first->SeasonDayStart = "4";
    Append(std::move(first));
    auto second = Line("/m/b.mp3");
    second->InsideSpeaker = false;
    second->PlayCount = 2;
    second->RemoteNo = 3;
    second->PlayedAccordingToSchedule = true;
    Append(std::move(second));
    auto& m = M();
    m.ShowSelectedItemSchedule(2, 0);
    Select({1, 2});
    // A counter of 100 makes any reset to 0 by a write visible.
    g_secondsSinceSave = 100;
    m.ShowSelectedItemSchedule(1, 0);
    // The 2-s refresh shows the first selected row's season fields as well.
    Select({2, 1});
    // The timer refresh runs with row 2 listed first in the selection. After it, row 2 must still
    // hold its own values, even though the pane shows row 1's play count of 5.
    m.TimerScheduleRough_Timer();
    const ScheduleItem& b = g_playlist(2);
    EXPECT_FALSE(b.InsideSpeaker);
    EXPECT_EQ(b.PlayCount, 2);
    EXPECT_EQ(b.RemoteNo, 3);
    EXPECT_EQ(b.SeasonDayStart, "");
    EXPECT_TRUE(b.PlayedAccordingToSchedule);
    EXPECT_EQ(g_secondsSinceSave, 100);
    EXPECT_EQ(m.TextPlayCount.Text(), "5");
}

// The pane takes input only while a row is selected, whatever selected it or
// not, so an edit never looks stored when it reached no line; its hint says
// how to reach one. What each kind of line may edit comes back with the input.
TEST_F(DetailPane, TakesInputOnlyWhileItsEditsReachARow) {
    // The steps below run in order on one list, and each starts from the selection the step before
    // left.
    OneLineOfEachKind();
    auto& m = M();
    auto& lv = m.LVFiles;
    const char* kUntick = "<b>Untick \"Enable Schedule\" to edit.</b>";
    const char* kClick = "<b>Click a line in the list to edit it.</b>";
    const char* kEnter = "<b>Press the Enter Key</b>";
    const struct {
        const char* gesture;
        std::function<void()> act;
        int selected;
        const char* hint;  // how the hint starts
    } steps[] = {
        {"nothing done yet, the scheduler off", [] {}, 0, kClick},
        {"the scheduler on", [&] { m.SetSchedulerEnabled(true); }, 0, kUntick},
        {"a click on a line", [&] { lv.UserClickItem(1); }, 0, kUntick},
        {"the Down key", [&] { lv.UserKeyDown(forms::vbKeyDown), lv.UserKeyUp(forms::vbKeyDown); }, 0, kUntick},
        {"Ctrl+A", [&] { lv.UserKeyDown(65, forms::vbCtrlMask); }, 5, kEnter},
        {"a click on empty space", [&] { lv.UserClickAt(300, lv.Height() - 300); }, 0, kUntick},
        {"\"Enable Schedule\" unticked", [&] { lv.UserClickItem(2), m.CheckSchedule.SetValue(0); }, 0, kClick},
        {"a click on the sound-file line", [&] { lv.UserClickItem(1); }, 1, kEnter},
        {"Shift+Down to the group", [&] { lv.UserKeyDown(forms::vbKeyDown, forms::vbShiftMask); }, 2, kEnter},
        {"ticked again, the rows still selected", [&] { m.CheckSchedule.SetValue(1); }, 2, kEnter},
        {"Remove Line", [&] { m.RemoveAllSelected(); }, 0, kUntick},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.gesture);
        step.act();
        // ASSERT stops at the first wrong count, since every later step assumes the selection this
        // one reached.
        ASSERT_EQ(m.GetSelectedCount(), step.selected);
        const bool input = step.selected > 0;
        EXPECT_EQ(m.Frame2.Enabled(), input);
        EXPECT_EQ(m.Frame13.Enabled(), input);
        // rfind with position 0 is a starts-with test on the hint's caption.
        EXPECT_EQ(m.ucFormattedLabel.Caption().rfind(step.hint, 0), 0u) << m.ucFormattedLabel.Caption();
    }
    // The boxes stay as the kind of the line shown last (the group) set them.
    EXPECT_EQ(m.LabelFileTitle.Caption(), "");
    EXPECT_FALSE(m.TextTime[0]->Enabled());
    EXPECT_TRUE(m.TxtRemoteNo.Enabled());
}

// --- Edits ---

class PaneEdits : public EditorTest {
protected:
    // Rows 1 and 2 sound files (queued), row 3 a play group in season that no
    // edit selects: a rescan finds it as the group in season.
    void SetUp() override {
        // The base SetUp runs first so the fixture's playlist and form exist before lines are
        // appended.
        EditorTest::SetUp();
        Append(Line("/m/a.mp3"));
        Append(Line("/m/b.mp3"));
        Append(Line("*Folder*\\G"));
        // Loads row 1 into the pane so every edit starts from known box values.
        M().ShowSelectedItemSchedule(1, 0);
        // The flag starts set on both sound files, so an edit that clears it shows as a change on
        // exactly the rows it wrote.
        for (int n : {1, 2}) g_playlist(n).PlayedAccordingToSchedule = true;
        // 0 means no group in season. A rescan finds row 3 and sets this to 3, which is how the
        // test detects a rescan.
        g_activeSeasonalGroup = 0;
        g_secondsSinceSave = 100;
    }
};

// Each edit runs with no rows, one row and two rows selected. Only selected rows may change. flag
// means the edit clears PlayedAccordingToSchedule on the rows it writes. rescan and counter are
// expected to match for every selection, including an empty one.
TEST_F(PaneEdits, EachEditWritesTheSelectedRowsWithItsFlagRescanAndCounter) {
    const double easter = oa::DateSerial(2024, 3, 31).Value();
    struct Edit {
        const char* name;
        std::function<void()> act;
        std::function<bool(const ScheduleItem&)> written;
        bool flag, rescan, counter;
    } edits[] = {
        {"weekday",
         [&] {
             // The click is framed by focus moves, as a user's would be. The row is checked only
             // after focus has left the weekday box.
             M().CheckDay[2]->SetFocus();
             M().CheckDay[2]->UserClick();
             M().TextPlayCount.SetFocus();
         },
         [](const ScheduleItem& i) { return !i.DayChecked(2); }, true, false, true},
        {"inside speaker", [&] { M().CheckInside.UserClick(); }, [](const ScheduleItem& i) { return i.InsideSpeaker; },
         false, false, true},
        {"outside speaker", [&] { M().CheckOutside.UserClick(); }, [](const ScheduleItem& i) { return !i.OutsideSpeaker; },
         false, false, true},
        {"volume", [&] { M().SliderVolume.UserSetValue(40); }, [](const ScheduleItem& i) { return i.Volume == 40; }, false,
         false, false},
        {"start date", [&] { M().DTPickerStart.UserSetValue(oa::DateSerial(2024, 5, 1).Value()); },
         [](const ScheduleItem& i) { return i.StartDate == oa::DateSerial(2024, 5, 1).Value(); }, true, true, true},
        {"end date", [&] { M().DTPickerEnd.UserSetValue(oa::DateSerial(2024, 6, 1).Value()); },
         [](const ScheduleItem& i) { return i.EndDate == oa::DateSerial(2024, 6, 1).Value(); }, true, true, true},
        {"start season", [&] { M().SeasonStart.UserChoose(SeasonIndex("Easter")); },
         [&](const ScheduleItem& i) { return i.SeasonStart == "Easter" && i.StartDate == easter; }, true, true, true},
        {"start day offset",
         [&] {
             // SetText sets the season without a user event, so only the offset edit runs.
             // StartDate must then be Easter 2024 plus 3 days.
             M().SeasonStart.SetText("Easter");
             M().SeasonDayStart.UserSetText("3");
         },
         [&](const ScheduleItem& i) { return i.SeasonDayStart == "3" && i.StartDate == easter + 3; }, true, false, true},
        {"play count", [&] { M().TextPlayCount.UserSetText("4"); }, [](const ScheduleItem& i) { return i.PlayCount == 4; },
         false, true, true},
        {"remote number", [&] { M().TxtRemoteNo.UserSetText("12"); }, [](const ScheduleItem& i) { return i.RemoteNo == 12; },
         false, false, false},
        {"group duration",
         [&] {
             // The typed duration is only written after the key press that follows it.
             M().TxtDuration.UserSetText("2:30");
             M().TxtDuration.UserKeyPress(13);
         },
         [](const ScheduleItem& i) { return i.Duration == 150; }, false, false, false},
    };
    const std::vector<std::vector<int>> selections = {{}, {1}, {1, 2}};
    for (const auto& e : edits) {
        for (const auto& selected : selections) {
            // Rebuilding the fixture gives every edit and selection pair the same starting rows,
            // flags and counters.
            TearDown();
            SetUp();
            auto& lv = M().LVFiles;
            for (int r : selected) lv.Item(r).SetSelected(true);
            e.act();
            std::string where = std::string(e.name) + " with " + std::to_string(selected.size()) + " rows";
            for (int n : {1, 2}) {
                bool isSelected = std::find(selected.begin(), selected.end(), n) != selected.end();
                const ScheduleItem& line = g_playlist(n);
                EXPECT_EQ(e.written(line), isSelected) << where << ", line " << n;
                // A row that was not written, or was written by an edit that leaves the flag
                // alone, keeps the flag set by SetUp.
                EXPECT_EQ(line.PlayedAccordingToSchedule, !(isSelected && e.flag)) << where << ", line " << n;
            }
            EXPECT_EQ(g_activeSeasonalGroup == 3, e.rescan) << where;
            EXPECT_EQ(g_secondsSinceSave == 0, e.counter) << where;
        }
    }
}

// Each refused value must leave the row's number as it was. The cases share one row and run in
// order, so each check also shows the earlier refusals changed nothing.
TEST_F(PaneEdits, NumbersTooLargeForTheirTypeAreRefused) {
    auto& m = M();
    Select({1});
    g_playlist(1).PlayCount = 6;
    g_playlist(1).RemoteNo = 8;
    g_playlist(1).Duration = 60;
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> kept;
    } cases[] = {
        {"play count", [&] { m.TextPlayCount.UserSetText("3000000000"); }, [] { return g_playlist(1).PlayCount == 6; }},
        {"play count beyond a double", [&] { m.TextPlayCount.UserSetText("1e999"); },
         [] { return g_playlist(1).PlayCount == 6; }},
        {"remote number", [&] { m.TxtRemoteNo.UserSetText("9e9"); }, [] { return g_playlist(1).RemoteNo == 8; }},
        {"duration minutes",
         [&] {
             m.TxtDuration.UserSetText("40000000");
             m.TxtDuration.UserKeyPress(13);
         },
         [] { return g_playlist(1).Duration == 60; }},
        {"duration seconds",
         [&] {
             m.TxtDuration.UserSetText("1:99999999999");
             m.TxtDuration.UserKeyPress(13);
         },
         [] { return g_playlist(1).Duration == 60; }},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_TRUE(c.kept()) << c.name;
    }
}

// The duration text is read as minutes, or as minutes:seconds when it has a colon. "1:75" gives 60
// + 75 = 135 s, shown as 2:15. Any third field is ignored ("1:2:3" gives 62). Plain minutes round
// half to even (1.5 and 2.5 both give 2 minutes). A zero duration shows 0:00 in the box but an
// empty length cell.
TEST_F(PaneEdits, DurationTextsGiveSecondsAndTheLengthCell) {
    auto& m = M();
    struct Case {
        const char* typed;
        double seconds;
        const char* box;
        const char* cell;
    } cases[] = {
        {"5", 300, "5:00", "5:00"},   {"2:30", 150, "2:30", "2:30"}, {"1:75", 135, "2:15", "2:15"},
        {"1:2:3", 62, "1:02", "1:02"}, {":30", 0, "0:00", "0:00"},  {"0", 0, "0:00", ""},
        {"", 0, "0:00", ""},           {"1.5", 120, "2:00", "2:00"}, {"2.5", 120, "2:00", "2:00"},
    };
    for (const auto& c : cases) {
        // Both rows are selected again before each case, so every case writes both and both cells
        // must agree.
        Select({1, 2});
        m.TxtDuration.UserSetText(c.typed);
        m.TxtDuration.UserKeyPress(13);
        for (int n : {1, 2}) {
            EXPECT_EQ(g_playlist(n).Duration, c.seconds) << c.typed;
            EXPECT_EQ(m.LVFiles.Item(n).SubItems(1), c.cell) << c.typed;
        }
        EXPECT_EQ(m.TxtDuration.Text(), c.box) << c.typed;
    }
}

TEST_F(PaneEdits, ChoosingNoSeasonFreesThePickerAndClearsTheOffset) {
    auto& m = M();
    Select({1, 2});
    m.SeasonStart.UserChoose(SeasonIndex("Easter"));
    m.SeasonDayStart.UserSetText("-3");
    // Easter 2024 falls on 31 March, so an offset of -3 moves the start to 28 March.
    EXPECT_EQ(g_playlist(2).StartDate, oa::DateSerial(2024, 3, 28).Value());
    // Choosing "None" must give the start picker back to the user and clear the offset both in the
    // box and in every selected row.
    m.SeasonStart.UserChoose(SeasonIndex("None"));
    EXPECT_TRUE(m.DTPickerStart.Enabled());
    EXPECT_FALSE(m.SeasonDayStart.Enabled());
    EXPECT_EQ(m.SeasonDayStart.Text(), "");
    for (int n : {1, 2}) {
        EXPECT_EQ(g_playlist(n).SeasonStart, "None");
        EXPECT_EQ(g_playlist(n).SeasonDayStart, "");
    }
}

// A range whose start season falls after its end season in the calendar is set from last year's
// start. The test checks that the pane and the rows agree with that range.
TEST_F(PaneEdits, ASeasonRangeOverNewYearShowsTheRangeTheEnginePlaysBy) {
    // 5 January 2025: Christmas 2024 to Epiphany 2025 is the range in force.
    SetNow(campanor_test::Local(2025, 1, 5, 12, 0, 0));
    auto& m = M();
    ScheduleItem& line = g_playlist(1);
    line.SeasonStart = "Christmas";
    line.SeasonEnd = "Epiphany";
    Select({1});
    m.ShowSelectedItemSchedule(1, 0);
    // The refresh sets StartDate from the season before any picker is touched.
    m.TimerScheduleRough_Timer();
    const double christmas = oa::DateSerial(2024, 12, 25).Value();
    const double epiphany = SeasonDate("Epiphany", "", 2024)->Value();  // last year's range
    EXPECT_EQ(line.StartDate, christmas);
    // A date picked while a season is chosen gives way to the season's date,
    // the one the engine uses, so the next refresh changes nothing.
    m.DTPickerStart.UserSetValue(oa::DateSerial(2025, 3, 1).Value());
    m.DTPickerEnd.UserSetValue(oa::DateSerial(2025, 3, 1).Value());
    EXPECT_EQ(line.StartDate, christmas);
    EXPECT_EQ(line.EndDate, epiphany);
    // A second refresh must leave the pickers and the row unchanged. If the pane and the season
    // dates disagreed, this refresh would change them.
    m.TimerScheduleRough_Timer();
    EXPECT_EQ(m.DTPickerStart.Value(), christmas);
    EXPECT_EQ(m.DTPickerEnd.Value(), epiphany);
    EXPECT_EQ(line.StartDate, christmas);
}

// Kept as a separate fixture name for the speaker and volume tests; it uses PaneEdits' setup as
// is.
class SpeakerEdits : public PaneEdits {};

// Inside balance -100 and outside balance 100. With only the inside box checked the player gets
// -100, with none it is muted at balance 0, and with only the outside box it gets 100. The cases
// run in order, each starting from the boxes the previous one left.
TEST_F(SpeakerEdits, EitherSpeakerBoxReappliesTheBalanceOfTheGroupBeingPlayed) {
    auto& m = M();
    g_settings.InsideSpeakerBalance = -100;
    g_settings.OutsideSpeakerBalance = 100;
    ScheduleItem& group = g_playlist(3);
    group.InsideSpeaker = true;
    group.OutsideSpeaker = true;
    // Marks row 3 as the group being played, so speaker edits on it reach the player.
    m.m_folderItem = &group;
    g_playingTitle = "song.mp3";
    player->state = PlayerProxy::kStatePlaying;
    m.ShowSelectedItemSchedule(1, 0);
    // SetValue sets both boxes without a user event, so the first UserClick below is the first
    // edit.
    m.CheckInside.SetValue(1);
    m.CheckOutside.SetValue(1);
    Select({3});
    struct Case {
        const char* name;
        forms::CheckBox& box;
        double balance;
        bool mute;
    } cases[] = {
        {"outside unchecked", m.CheckOutside, -100, false},
        {"inside unchecked too", m.CheckInside, 0, true},
        {"outside checked again", m.CheckOutside, 100, false},
    };
    for (const auto& c : cases) {
        c.box.UserClick();
        EXPECT_EQ(player->balance, c.balance) << c.name;
        EXPECT_EQ(player->mute, c.mute) << c.name;
    }
}

TEST_F(SpeakerEdits, TheVolumeSliderChangesWhatPlaysOnlyWithARowSelected) {
    auto& m = M();
    player->state = PlayerProxy::kStatePaused;
    player->volume = 100;
    // With no row selected the slider move must reach neither a row nor the player.
    Select({});
    m.SliderVolume.UserSetValue(30);
    EXPECT_EQ(player->volume, 100);
    Select({2});
    m.SliderVolume.UserSetValue(35);
    EXPECT_EQ(player->volume, 35);
    EXPECT_EQ(g_playlist(2).Volume, 35);
}

}  // namespace
