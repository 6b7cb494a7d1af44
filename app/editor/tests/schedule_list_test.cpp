#include <gtest/gtest.h>

#include "app/engine/scan.h"
#include "app/engine/tests/campanor_fixture.h"

namespace {

using namespace campanor;
using campanor_test::CampanorTest;

class ScheduleList : public CampanorTest {
protected:
    std::vector<std::string> Tags() {
        std::vector<std::string> out;
        auto& lv = Main().LVFiles;
        for (int r = 1; r <= lv.Count(); ++r) out.push_back(lv.Item(r).Tag());
        return out;
    }
    // Five lines; line 2 a group of three songs, shown expanded.
    void FiveLinesWithExpandedGroup() {
        Append(Line("/m/one.mp3", {campanor_test::At(8, 0)}));
        auto group = Line("*Folder*\\4 Bells");
        for (const char* s : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) group->AddSubItem(Song(s, 30));
        Append(std::move(group));
        Append(Line("/m/three.mp3"));
        Append(Line("/m/four.mp3"));
        Append(Line("/m/five.mp3"));
        Main().AddSubItemsOfLVItem(2, false);
    }
};

TEST_F(ScheduleList, ABoldMarkInEitherCaseMakesTheRowBold) {
    const struct {
        const char* path;
        bool bold;
    } cases[] = {{"*Comment*\\a<b>c", true}, {"*Comment*\\<B>", true}, {"*Comment*\\<<b>x", true},
                 {"*Comment*\\x<b", false}, {"*Comment*\\b>", false}, {"*Comment*\\<i>", false}};
    for (const auto& c : cases) {
        Main().AddFile(c.path, nullptr, 0, 0, false);
        EXPECT_EQ(Main().LVFiles.Item(1).Bold(), c.bold) << c.path;
    }
}

TEST_F(ScheduleList, AddFileMakesRowsWithTitlesIconsAndTags) {
    auto& main = Main();
    ScheduleItem& added = main.AddFile("*Comment*\\<B>Christmas", nullptr, 5, 0, true);
    EXPECT_EQ(g_playlist.Count(), 1);  // an empty schedule appends, whatever the place says
    EXPECT_EQ(&g_playlist(1), &added);
    auto& row = main.LVFiles.Item(1);
    EXPECT_EQ(row.Text(), "<B>Christmas");
    EXPECT_TRUE(row.Bold());
    EXPECT_EQ(row.Tag(), "Index:1");
    EXPECT_EQ(row.SmallIcon(), 9);
    // The new-line defaults.
    EXPECT_EQ(added.Volume, 100);
    EXPECT_EQ(added.PlayCount, 1);
    EXPECT_EQ(added.EndDate, 72686);
    EXPECT_EQ(added.StartDate, oa::Today().Value());
    EXPECT_TRUE(added.DayChecked(6));
    // Its length is asked for, with line number and song 0.
    ASSERT_EQ(player->Count(PlayerProxy::kRequestDuration), 1u);
    auto ask = player->Of(PlayerProxy::kRequestDuration)[0].args;
    EXPECT_EQ(ask[1].Get<int32_t>(), 1);
    EXPECT_EQ(ask[2].Get<int32_t>(), 0);
}

TEST_F(ScheduleList, IconsByKindAndPlayTime) {
    struct Case {
        const char* path;
        bool timed;
        int icon;
    } cases[] = {{"/m/a.mp3", true, 8}, {"/m/a.mp3", false, 9}, {"*Folder*\\G", false, 10}, {"*Folder*\\G", true, 11}};
    for (const auto& c : cases) {
        auto item = Line(c.path, c.timed ? std::initializer_list<double>{0.5} : std::initializer_list<double>{});
        Append(std::move(item));
        EXPECT_EQ(Main().LVFiles.Item(Main().LVFiles.Count()).SmallIcon(), c.icon) << c.path << c.timed;
    }
}

TEST_F(ScheduleList, InsertingFirstRetagsEveryRowBelow) {
    FiveLinesWithExpandedGroup();
    Main().AddFile("/m/new.mp3", nullptr, 0, 0, false);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Index:1", "Index:2\\0", "Index:3\\0", "Index:3\\1", "Index:3\\2",
                                                "Index:3\\3", "Index:4\\0", "Index:5\\0", "Index:6\\0"}));
    EXPECT_EQ(g_playlist(1).Filepath, "/m/new.mp3");
}

TEST_F(ScheduleList, InsertingRaisesQueuedEntriesAndTheGroupInSeason) {
    FiveLinesWithExpandedGroup();
    for (int i : {1, 2, 3, 5}) QueuePendingPlay(static_cast<int16_t>(i));
    g_activeSeasonalGroup = 2;
    ScheduleItem* second = &g_playlist(2);
    // A line inserted after line 1 takes position 2.
    Main().AddFile("/m/new.mp3", nullptr, 1, 1, false);
    EXPECT_EQ(Queue(), (std::vector<int32_t>{1, 3, 4, 6}));
    EXPECT_EQ(g_activeSeasonalGroup, 3);
    EXPECT_EQ(&g_playlist(3), second);
}

TEST_F(ScheduleList, RemovingALineRenumbersQueueRowsAndGroupInSeason) {
    for (int i = 1; i <= 5; ++i) Append(Line("/m/" + std::to_string(i) + ".mp3"));
    for (int i : {3, 5, 2, 3, 5}) QueuePendingPlay(static_cast<int16_t>(i));
    g_activeSeasonalGroup = 5;
    ScheduleItem* fourth = &g_playlist(4);
    Main().RemoveItem(3);
    EXPECT_EQ(Queue(), (std::vector<int32_t>{4, 2, 4}));
    EXPECT_EQ(g_activeSeasonalGroup, 4);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Index:1", "Index:2", "Index:3\\0", "Index:4\\0"}));
    EXPECT_EQ(&Main().GetItem(3), fourth);
    // Removing the group in season leaves none.
    Main().RemoveItem(4);
    EXPECT_EQ(g_activeSeasonalGroup, 0);
}

// The collapse of a removed group lets pending messages run; a 1-s tick due
// there starts the group itself. Its songs must leave the song queue with the
// line, or the Player's next request reads a destroyed song.
TEST_F(ScheduleList, AGroupRemovedWhileATickStartsItLeavesNoSongBehind) {
    SetNow(campanor_test::Local(2024, 3, 4, 11, 59, 50));
    auto group = Line("*Folder*\\4 Bells", {campanor_test::At(12, 0, 0)});
    group->Duration = 600;
    for (const char* s : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) group->AddSubItem(Song(s, 30));
    auto first = Line("*Folder*\\1 Open");  // the group in season; the second is queued by time
    first->AddSubItem(Song("/m/x.mp3", 30));
    Append(std::move(first));
    Append(std::move(group));
    Main().AddSubItemsOfLVItem(2, false);
    Main().SetSchedulerEnabled(true);
    Run(std::chrono::milliseconds(9500));  // 11:59:59.5: the group waits in the queue
    ASSERT_EQ(Queue(), (std::vector<int32_t>{2}));
    Clock().Advance(std::chrono::milliseconds(600));  // the next tick is due, not yet run
    Main().RemoveItem(2);
    EXPECT_EQ(player->Count(PlayerProxy::kPlayGroup), 1u);  // the tick ran inside the removal
    EXPECT_EQ(g_playlist.Count(), 1);
    EXPECT_TRUE(Main().m_folderPlaylist.empty());
    EXPECT_EQ(Main().m_folderItem, nullptr);
    player->RaiseFileRequested();
    EXPECT_EQ(player->nextFile, "");
}

TEST_F(ScheduleList, RemovingASongRetagsTheLaterSongsOnly) {
    FiveLinesWithExpandedGroup();
    QueuePendingPlay(2);
    Main().RemoveItem(3);  // song 1 of the group
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Index:1", "Index:2", "Index:2\\1", "Index:2\\2", "Index:3",
                                                "Index:4", "Index:5"}));
    EXPECT_EQ(g_playlist(2).SubItems(1).Filepath, "/m/b.mp3");
    EXPECT_EQ(Queue(), (std::vector<int32_t>{2}));
}

TEST_F(ScheduleList, ExpandAndCollapseAGroup) {
    FiveLinesWithExpandedGroup();
    auto& lv = Main().LVFiles;
    EXPECT_EQ(lv.Count(), 8);
    EXPECT_EQ(lv.Item(2).SmallIcon(), 12);
    EXPECT_EQ(lv.Item(2).StateImage(), 2);
    EXPECT_EQ(lv.Item(3).Indent(), 1);
    EXPECT_EQ(lv.Item(3).SubItems(1), "0:30");
    // A left click on the group's icon, where the list view's hit test places
    // it, collapses the group and the next expands it again; a click on the
    // state image drawn before the icon, or on the text, toggles nothing.
    const int y = forms::ListView::kHeaderHeight + forms::ListView::kRowHeight + 15;
    const forms::RowLayout place = lv.Layout(lv.Item(2));
    ASSERT_GT(place.stateWidth, 0);
    ASSERT_GE(place.iconLeft, place.stateLeft + place.stateWidth);
    const struct {
        const char* where;
        int x;
        int rowsAfter;
    } clicks[] = {{"state image", place.stateLeft + 15, 8}, {"icon", place.iconLeft + 15, 5},
                  {"text", place.textLeft + 15, 5}, {"state image", place.stateLeft + place.stateWidth - 15, 5},
                  {"icon", place.iconLeft + place.iconWidth - 15, 8}};
    for (const auto& click : clicks) {
        int part = 0;
        ASSERT_EQ(lv.HitTest(click.x, y, part), &lv.Item(2));
        EXPECT_EQ(part, std::string(click.where) == "icon"          ? forms::lvhtOnItemIcon
                        : std::string(click.where) == "state image" ? forms::lvhtOnItemStateIcon
                                                                    : forms::lvhtOnItemLabel);
        lv.UserClickAt(click.x, y);
        EXPECT_EQ(lv.Count(), click.rowsAfter) << click.where << " at " << click.x;
    }
    EXPECT_EQ(lv.Item(2).SmallIcon(), 12);
    EXPECT_EQ(lv.Item(2).StateImage(), 2);
}

TEST_F(ScheduleList, RemoveAllSelectedTakesAGroupWithItsSongs) {
    FiveLinesWithExpandedGroup();
    auto& lv = Main().LVFiles;
    lv.Item(2).SetSelected(true);
    lv.Item(4).SetSelected(true);
    lv.Item(7).SetSelected(true);  // four.mp3
    Main().SeasonStart.SetText("Easter");
    Main().RemoveAllSelected();
    EXPECT_EQ(g_playlist.Count(), 3);
    EXPECT_EQ(lv.Count(), 3);
    EXPECT_EQ(g_playlist(3).Filepath, "/m/five.mp3");
    EXPECT_EQ(Main().SeasonStart.Text(), "");
}

// Writes down each row a list loses, in turn: a run of rows taken out at
// once reads as its rows taken out one after another.
struct RemovedRows : forms::ListRowObserver {
    std::string log;
    void RowsInserted(int, int) override {}
    void RowsRemoved(int index, int count) override {
        for (int k = 0; k < count; ++k) log += std::to_string(index) + " ";
    }
    void RowChanged(const forms::ListItem&) override {}
    void RowsCleared() override { log += "cleared "; }
};

// Removing the selection at once leaves the rows, their tags, the lines, the
// queue, the group in season and the song queue of the group being played
// as removing its rows one at a time does, and takes the rows out in the
// same order.
TEST_F(ScheduleList, RemoveAllSelectedEndsAsRemovingEachRowInTurn) {
    // Nine rows: one, the group 4 Bells with its three songs, three, four, five,
    // and 7 Chimes (a group shown collapsed) last.
    RemovedRows removed;
    Main().LVFiles.AddRowObserver(&removed);
    auto build = [&] {
        Main().LVFiles.Clear();
        ResetScheduleState();
        ResetScanState();
        FiveLinesWithExpandedGroup();
        auto chimes = Line("*Folder*\\7 Chimes");
        chimes->AddSubItem(Song("/m/x.mp3", 30));
        Append(std::move(chimes));
        for (int i : {6, 3, 4, 5, 1}) QueuePendingPlay(static_cast<int16_t>(i));
        g_activeSeasonalGroup = 6;
        // 4 Bells plays: its songs wait in the group's song queue.
        Main().PlayItemInPlayer(2, 0);
        removed.log.clear();
    };
    auto state = [&] {
        std::string out;
        auto& lv = Main().LVFiles;
        for (int r = 1; r <= lv.Count(); ++r) out += lv.Item(r).Text() + " " + lv.Item(r).Tag() + "; ";
        out += "| lines";
        for (long n = 1; n <= g_playlist.Count(); ++n) out += " " + g_playlist(n).Filepath;
        out += " | queue";
        for (int32_t q : Queue()) out += " " + std::to_string(q);
        out += " | in season " + std::to_string(g_activeSeasonalGroup) + " | playing";
        if (Main().m_folderItem) out += " " + Main().m_folderItem->Filepath;
        for (const ScheduleItem* song : Main().m_folderPlaylist) out += " " + song->Filepath;
        return out + " | rows removed " + removed.log;
    };
    const struct {
        const char* name;
        std::vector<int> rows;
    } cases[] = {
        {"plain lines", {1, 6, 7, 8}},
        {"a run of lines below the open group", {6, 7, 8}},
        {"the open group with all its songs", {2, 3, 4, 5}},
        {"a song between plain lines", {1, 4, 7}},
        {"songs of a group whose line stays", {3, 5}},
        {"every song of a group, then plain lines", {3, 4, 5, 6, 8}},
        {"a line, two songs, a line", {1, 4, 5, 6}},
        {"a group with a song of its own and lines below", {2, 4, 6, 9}},
        {"every row", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        build();
        for (int r : c.rows) Main().LVFiles.Item(r).SetSelected(true);
        for (;;) {
            int first = 0;
            for (int r = Main().LVFiles.Count(); r >= 1; --r)
                if (Main().LVFiles.Item(r).Selected()) first = r;
            if (first == 0) break;
            Main().RemoveItem(first);
        }
        const std::string oneByOne = state();
        build();
        for (int r : c.rows) Main().LVFiles.Item(r).SetSelected(true);
        Main().RemoveAllSelected();
        EXPECT_EQ(state(), oneByOne) << c.name;
    }
    // The tags of the first case, written out.
    build();
    for (int r : cases[0].rows) Main().LVFiles.Item(r).SetSelected(true);
    Main().RemoveAllSelected();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Index:1\\0", "Index:1\\1", "Index:1\\2", "Index:1\\3", "Index:2\\0"}));
    Main().LVFiles.RemoveRowObserver(&removed);
}

TEST_F(ScheduleList, ItemClickWithTheSchedulerOnLeavesNothingSelected) {
    FiveLinesWithExpandedGroup();
    auto& lv = Main().LVFiles;
    Main().SetSchedulerEnabled(true);
    lv.UserClickItem(5);
    EXPECT_EQ(Main().GetSelectedCount(), 0);
    Main().SetSchedulerEnabled(false);
    lv.UserClickItem(5);
    EXPECT_EQ(Main().GetSelectedCount(), 1);
}

// A group inserted collapsed asks the Player for the songs without a length
// only; inserted expanded it asks for every song and shows "0:00" meanwhile.
TEST_F(ScheduleList, AGroupAsksForTheLengthsOfItsSongs) {
    const struct {
        bool expanded;
        std::vector<int32_t> asked;
        std::vector<std::string> lengths;
    } cases[] = {{false, {2, 3}, {}}, {true, {1, 2, 3}, {"0:30", "0:00", "0:00"}}};
    for (const auto& c : cases) {
        ResetScheduleState();
        Main().LVFiles.Clear();
        player->calls.clear();
        auto group = Line("*Folder*\\Bells");
        group->Duration = 600;
        group->AddSubItem(Song("/m/a.mp3", 30));
        group->AddSubItem(Song("/m/b.mp3", 0));
        group->AddSubItem(Song("/m/c.mp3", 0));
        Main().AddFile("*Folder*\\Bells", std::move(group), 0, 0, c.expanded);
        std::vector<int32_t> asked;
        for (const auto& call : player->Of(PlayerProxy::kRequestDuration)) {
            EXPECT_EQ(call.args[1].Get<int32_t>(), 1);
            asked.push_back(call.args[2].Get<int32_t>());
        }
        EXPECT_EQ(asked, c.asked) << c.expanded;
        std::vector<std::string> lengths;
        for (int r = 2; r <= Main().LVFiles.Count(); ++r) lengths.push_back(Main().LVFiles.Item(r).SubItems(1));
        EXPECT_EQ(lengths, c.lengths) << c.expanded;
    }
}

TEST_F(ScheduleList, RemovingTheOnlySongLeavesTheGroupExpandedUntilItsIconIsClicked) {
    auto group = Line("*Folder*\\Bells");
    group->AddSubItem(Song("/m/a.mp3", 30));
    Append(std::move(group));
    Main().AddSubItemsOfLVItem(1, false);
    Main().RemoveItem(2);
    auto& lv = Main().LVFiles;
    ASSERT_EQ(lv.Count(), 1);
    EXPECT_EQ(lv.Item(1).SmallIcon(), 12);
    EXPECT_EQ(lv.Item(1).StateImage(), 2);
    lv.UserClickAt(lv.Layout(lv.Item(1)).iconLeft + 15, forms::ListView::kHeaderHeight + 15);
    EXPECT_EQ(lv.Item(1).SmallIcon(), 10);
    EXPECT_EQ(lv.Item(1).StateImage(), 1);
}

TEST_F(ScheduleList, ReleasingAButtonOverEmptySpaceClearsTheSelection) {
    FiveLinesWithExpandedGroup();
    auto& lv = Main().LVFiles;
    lv.Item(1).SetSelected(true);
    lv.SetSelectedItem(&lv.Item(1));
    lv.MouseUp.Raise(forms::vbRightButton, 0, 15, forms::ListView::kHeaderHeight + 20 * forms::ListView::kRowHeight);
    EXPECT_EQ(Main().GetSelectedCount(), 0);
    EXPECT_EQ(lv.SelectedItem(), nullptr);
}

// The duration box is only ever disabled here: with one or no row selected it
// stays as it was.
TEST_F(ScheduleList, OneSelectedRowLeavesTheDurationBoxAsItWas) {
    FiveLinesWithExpandedGroup();
    for (bool enabled : {true, false}) {
        Main().TxtDuration.SetEnabled(enabled);
        for (int selected : {0, 1}) {
            for (int r = 1; r <= Main().LVFiles.Count(); ++r) Main().LVFiles.Item(r).SetSelected(r <= selected);
            Main().EnableDisableDurationTextField();
            EXPECT_EQ(Main().TxtDuration.Enabled(), enabled) << selected;
        }
    }
}

// KeyUp runs after the list moved: Shift+Down from a selected row selects a
// second one, and the duration box, which applies to one group, is disabled.
// The row the key chose is shown in the pane, as a clicked one is.
TEST_F(ScheduleList, AShiftArrowSelectionOfASecondRowDisablesTheDurationBox) {
    FiveLinesWithExpandedGroup();
    auto& lv = Main().LVFiles;
    Main().SetSchedulerEnabled(false);
    lv.UserClickItem(2);
    lv.UserKeyDown(forms::vbKeyDown, forms::vbShiftMask);
    EXPECT_EQ(Main().LabelFileTitle.Caption(), "a.mp3");
    Main().TxtDuration.SetEnabled(true);  // the pane shows a song with it disabled
    lv.UserKeyUp(forms::vbKeyDown, forms::vbShiftMask);
    EXPECT_EQ(Main().GetSelectedCount(), 2);
    EXPECT_EQ(lv.SelectedItem(), &lv.Item(3));
    EXPECT_FALSE(Main().TxtDuration.Enabled());
    // A plain arrow moves on with one row selected; the box stays as it was.
    lv.UserKeyDown(forms::vbKeyDown);
    EXPECT_EQ(Main().LabelFileTitle.Caption(), "b.mp3");
    Main().TxtDuration.SetEnabled(true);
    lv.UserKeyUp(forms::vbKeyDown);
    EXPECT_EQ(Main().GetSelectedCount(), 1);
    EXPECT_TRUE(lv.Item(4).Selected());
    EXPECT_TRUE(Main().TxtDuration.Enabled());
}

TEST_F(ScheduleList, CtrlASelectsSongRowsAndDisablesTheDurationBox) {
    FiveLinesWithExpandedGroup();
    Main().LVFiles.UserKeyDown(65, forms::vbCtrlMask);
    Main().LVFiles.UserKeyUp(65, forms::vbCtrlMask);
    EXPECT_EQ(Main().GetSelectedCount(), 8);
    EXPECT_FALSE(Main().TxtDuration.Enabled());
}

}  // namespace

namespace {

using namespace campanor;

class RemovingWhilePlaying : public campanor_test::CampanorTest {};

TEST_F(RemovingWhilePlaying, ASongOrGroupThatGoesLeavesTheSongQueue) {
    auto group = Line("*Folder*\\Bells");
    for (const char* s : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) group->AddSubItem(Song(s, 100));
    group->Duration = 300;
    Append(std::move(group));
    auto& main = Main();
    main.AddSubItemsOfLVItem(1, false);
    main.PlayItemInPlayer(1, 0);
    ASSERT_EQ(main.m_folderPlaylist.size(), 3u);
    main.RemoveItem(3);  // song b
    EXPECT_EQ(main.m_folderPlaylist.size(), 2u);
    player->RaiseFileRequested();
    EXPECT_EQ(player->nextFile, "/m/a.mp3");
    main.RemoveItem(1);  // the whole group
    EXPECT_TRUE(main.m_folderPlaylist.empty());
    EXPECT_EQ(main.m_folderItem, nullptr);
    player->RaiseFileRequested();
    EXPECT_EQ(player->nextFile, "");
}

}  // namespace
