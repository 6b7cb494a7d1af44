/*
 * Checks how the main window's twelve play-time boxes turn typed text into a line's play times:
 * box n writes slot n, from StartTime for box 1 through StartTime12. A time in the night hours
 * asks first, midnight and unreadable text are refused, and a time within ten minutes of another
 * box is refused. An accepted time goes into every selected line, clears its played flag and sets
 * its icon. Blanking the last filled box clears the play-time flag. g_secondsSinceSave, set to 100
 * in SetUp, tells the paths apart: an entry that rescans resets it to 0, one that ends early
 * leaves 100.
 */
#include <gtest/gtest.h>

#include "app/editor/tests/editor_fixture.h"

namespace {

using namespace campanor;
using campanor_test::At;
using editor_test::EditorTest;

constexpr const char* kNight = "This date lies between 10pm and 6am. Are you sure you want to select it?";
constexpr const char* kMidnight = "12:00:00 AM is not allowed.  Try using 11:59:59 PM.";
constexpr const char* kTooClose = "Multiple times must be at least 10 minutes apart.";
constexpr const char* kInvalid = "The specified time is invalid. Please correct it and try again.";

class PlayTimes : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        forms::SetAppTitle("Tolmek Kestrune");
        Append(Line("/m/a.mp3"));
        Append(Line("/m/b.mp3"));
        Append(Line("*Folder*\\G"));
        M().ShowSelectedItemSchedule(1, 0);
        g_secondsSinceSave = 100;
    }
    // Types a text into box n and presses Enter.
    static void Enter(int n, const std::string& text) {
        // Boxes are numbered from 1 like the slots, while TextTime is indexed from 0.
        auto& box = *M().TextTime[static_cast<size_t>(n - 1)];
        box.UserSetText(text);
        box.UserKeyPress(13);
    }
    static std::string Box(int n) { return M().TextTime[static_cast<size_t>(n - 1)]->Text(); }
    // The prompts of every message box shown so far, in order.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& b : ui_->boxes) out.push_back(b.prompt);
        return out;
    }
};

TEST_F(PlayTimes, NightHoursAskAndMidnightIsRefused) {
    struct Case {
        const char* typed;
        std::vector<std::string> boxes;
        bool stored;
    } cases[] = {
        {"21:59:59", {}, true},        {"06:00:00", {}, true},          {"22:00:00", {kNight}, true},
        {"05:59:59", {kNight}, true},  {"00:00:01", {kNight}, true},    {"00:00:00", {kMidnight}, false},
        {"12:00:00 AM", {kMidnight}, false},
    };
    for (const auto& c : cases) {
        ui_->boxes.clear();
        // Reset so each case's stored check starts from an empty slot, which is 0.
        g_playlist(1).Slot(3) = 0;
        Select({1});
        Enter(3, c.typed);
        // The night question is asked from 22:00:00 up to 05:59:59, so 21:59:59 and 06:00:00 pass
        // unasked; both spellings of midnight are refused outright.
        EXPECT_EQ(Prompts(), c.boxes) << c.typed;
        EXPECT_EQ(g_playlist(1).Slot(3) != 0, c.stored) << c.typed;
        if (!c.stored) {
            EXPECT_EQ(Box(3), "") << c.typed;  // an empty slot shows nothing
        }
    }
    // The midnight box has no icon and the program's title.
    EXPECT_EQ(ui_->boxes.back().style, forms::vbOKOnly);
    EXPECT_EQ(ui_->boxes.back().title, "Tolmek Kestrune");
}

TEST_F(PlayTimes, ANoToTheNightQuestionShowsTheStoredSlotAgain) {
    g_playlist(1).Slot(2) = At(9, 0);
    g_playlist(1).StartTimeValid = true;
    Select({1});
    ui_->msgBoxAnswers = {forms::vbNo};
    // 23:00 asks the night question, and the scripted No ends the entry.
    Enter(2, "23:00");
    // The stored time is shown again in the box's long format.
    EXPECT_EQ(Box(2), "9:00:00 AM");
    EXPECT_EQ(g_playlist(1).Slot(2), At(9, 0));
    EXPECT_EQ(g_secondsSinceSave, 100);  // ended early: no rescan, no counter
    // On an empty slot the box shows nothing, not a midnight that would be refused.
    ui_->msgBoxAnswers = {forms::vbNo};
    Enter(3, "23:00");
    EXPECT_EQ(Box(3), "");
}

TEST_F(PlayTimes, TimesMustLieMoreThanTenMinutesApartWithinOneDay) {
    struct Case {
        const char* other;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"10:00:00", "10:10:00", false},  // 600 s
        {"10:00:00", "10:10:01", true},   // 601 s
        {"10:00:00", "9:50:00", false},
        {"23:55:00", "00:04:00", true},   // no wrap past midnight
    };
    for (const auto& c : cases) {
        ui_->boxes.clear();
        // 00:04 is a night hour, so a Yes is ready for the question that case raises.
        ui_->msgBoxAnswers = {forms::vbYes};
        // All boxes are emptied so that box 1 holds the only other time.
        for (int n = 1; n <= 12; ++n) M().TextTime[static_cast<size_t>(n - 1)]->SetText("");
        g_playlist(1).Slot(5) = 0;
        g_secondsSinceSave = 100;
        M().TextTime[0]->SetText(c.other);
        Select({1});
        Enter(5, c.typed);
        EXPECT_EQ(g_playlist(1).Slot(5) != 0, c.accepted) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(Box(5), "") << c.typed;
            ASSERT_FALSE(ui_->boxes.empty());
            EXPECT_EQ(ui_->boxes.back().prompt, kTooClose);
            EXPECT_EQ(ui_->boxes.back().title, "Time Entry Error");
            EXPECT_EQ(ui_->boxes.back().style, forms::vbOKOnly | forms::vbCritical);
        }
        EXPECT_EQ(g_secondsSinceSave, 0) << c.typed;  // both ways rescan and reset
    }
}

TEST_F(PlayTimes, AnAcceptedTimeGoesIntoEverySelectedRow) {
    auto& m = M();
    g_playlist(1).PlayedAccordingToSchedule = true;
    Select({1, 3});
    // 7:30 PM is read in 12-hour form and stored as 19:30.
    Enter(4, "7:30 PM");
    for (int n : {1, 3}) {
        EXPECT_EQ(g_playlist(n).StartTime4, At(19, 30)) << n;
        EXPECT_TRUE(g_playlist(n).StartTimeValid) << n;
        EXPECT_FALSE(g_playlist(n).PlayedAccordingToSchedule) << n;
    }
    EXPECT_EQ(g_playlist(2).StartTime4, 0);
    // Icons follow kind and timing: 8 for a timed sound file, 11 for a timed group.
    EXPECT_EQ(m.LVFiles.Item(1).SmallIcon(), 8);
    EXPECT_EQ(m.LVFiles.Item(3).SmallIcon(), 11);
    // The box is rewritten in full form, and all ten characters of 7:30:00 PM are selected.
    EXPECT_EQ(Box(4), "7:30:00 PM");
    EXPECT_EQ(m.TextTime[3]->SelStart(), 0);
    EXPECT_EQ(m.TextTime[3]->SelLength(), 10);
    EXPECT_EQ(g_secondsSinceSave, 0);
}

TEST_F(PlayTimes, EmptyingBoxesClearsSlotsAndTheLastOneThePlayTimeFlag) {
    auto& m = M();
    for (int n : {1, 3}) {
        g_playlist(n).StartTime = At(8, 0);
        g_playlist(n).StartTime2 = At(9, 0);
        g_playlist(n).StartTimeValid = true;
        g_playlist(n).PlayedAccordingToSchedule = true;
    }
    m.LVFiles.Item(1).SetSmallIcon(8);
    m.LVFiles.Item(3).SetSmallIcon(11);
    // Reloads the pane so boxes 1 and 2 show the stored 8:00 and 9:00.
    m.ShowSelectedItemSchedule(1, 0);
    Select({1, 3});
    // Blanks in the box being entered clear its slot; box 1 still holds a time, so the play-time
    // flag and the played flag stay.
    Enter(2, "   ");
    for (int n : {1, 3}) {
        EXPECT_EQ(g_playlist(n).StartTime2, 0);
        EXPECT_TRUE(g_playlist(n).StartTimeValid);
        EXPECT_TRUE(g_playlist(n).PlayedAccordingToSchedule);
    }
    EXPECT_EQ(m.LVFiles.Item(1).SmallIcon(), 8);
    // Now no slot holds a time, so the flag goes and the icons fall to the untimed 9 and 10.
    Enter(1, "");
    for (int n : {1, 3}) EXPECT_FALSE(g_playlist(n).StartTimeValid);
    EXPECT_EQ(m.LVFiles.Item(1).SmallIcon(), 9);
    EXPECT_EQ(m.LVFiles.Item(3).SmallIcon(), 10);
    EXPECT_EQ(g_secondsSinceSave, 0);
}

TEST_F(PlayTimes, UnreadableTextsEndTheEntry) {
    struct Case {
        const char* name;
        const char* other;
        const char* typed;
    } cases[] = {
        {"the box itself", "", "half past nine"},
        {"another box of blanks", "  ", "10:00"},
        {"another box of text", "soon", "10:00"},
    };
    for (const auto& c : cases) {
        ui_->boxes.clear();
        g_secondsSinceSave = 100;
        g_playlist(1).Slot(6) = 0;
        // Blanks in another box count as unreadable, unlike blanks in the box being entered.
        M().TextTime[0]->SetText(c.other);
        Select({1});
        Enter(6, c.typed);
        ASSERT_EQ(Prompts(), std::vector<std::string>{kInvalid}) << c.name;
        EXPECT_EQ(ui_->boxes[0].title, "Error");
        EXPECT_EQ(Box(6), "") << c.name;
        EXPECT_EQ(g_playlist(1).Slot(6), 0) << c.name;
        EXPECT_EQ(g_secondsSinceSave, 100) << c.name;
    }
}

TEST_F(PlayTimes, TheQuestionComesForEachRowAndANoKeepsTheRestUnchanged) {
    Select({1, 2, 3});
    ui_->msgBoxAnswers = {forms::vbYes, forms::vbNo};
    // Answers Yes then No across three rows: row 1 takes the time, the No ends the entry at row 2,
    // and row 3 is never asked.
    Enter(7, "23:00");
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kNight, kNight}));
    EXPECT_EQ(g_playlist(1).StartTime7, At(23, 0));
    EXPECT_EQ(g_playlist(2).StartTime7, 0);
    EXPECT_EQ(g_playlist(3).StartTime7, 0);
    // The entry ended early, so there is no rescan even though row 1 changed.
    EXPECT_EQ(g_secondsSinceSave, 100);
}

TEST_F(PlayTimes, LeavingABoxConfirmsIt) {
    auto& m = M();
    Select({2});
    m.TextTime[11]->SetFocus();
    m.TextTime[11]->UserSetText("11:15");
    // Moving the focus to the play-count box confirms box 12 as Enter would.
    m.TextPlayCount.SetFocus();
    EXPECT_EQ(g_playlist(2).StartTime12, At(11, 15));
}

TEST_F(PlayTimes, TooCloseWithSeveralRowsSaysSoOnceAndChangesNoRow) {
    M().TextTime[0]->SetText("10:00:00");
    Select({1, 2, 3});
    // 10:05 in box 9 is five minutes from box 1's 10:00.
    Enter(9, "10:05");
    // Said once for all three rows, and none of them takes the time.
    EXPECT_EQ(Prompts(), std::vector<std::string>{kTooClose});
    for (int n : {1, 2, 3}) EXPECT_EQ(g_playlist(n).StartTime9, 0);
    EXPECT_EQ(g_secondsSinceSave, 0);
}

}  // namespace
