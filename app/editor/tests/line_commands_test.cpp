/*
 * Drives the main window's schedule-editing commands through their menu, toolbar and mouse
 * handlers, then checks the lines, list rows, tags and pending-play queue they leave. Tests build
 * lines with the fixture's Line, Song and Append, and pick rows with Select or MakeCurrent. They
 * read results back through Paths, Titles, Tags and Queue. Modal windows are answered by callbacks
 * handed to AtModalWindow before the command opens them, and ui_ records or scripts message boxes
 * and open-file dialogs. Table-driven tests share one window and g_playlist, so each case resets
 * or rebuilds whatever the previous case changed.
 */
#include <gtest/gtest.h>

#include "app/editor/frm_add_folder.h"
#include "app/editor/frm_rename.h"
#include "app/editor/new_line.h"
#include "app/editor/tests/full_schedule.h"
#include "app/editor/tests/editor_fixture.h"
#include "app/engine/scan.h"
#include "app/shell/settings.h"

namespace {

using namespace campanor;
using campanor_test::At;
using editor_test::EditorTest;

class LineCommands : public EditorTest {
protected:
    // Lines: 1 "one", 2 a group of three songs shown expanded, 3 "three", 4 "four".
    void FourLinesWithExpandedGroup() {
        Append(Line("/m/one.mp3"));
        auto group = Line("*Folder*\\Bells");
        for (const char* s : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) group->AddSubItem(Song(s, 30));
        Append(std::move(group));
        Append(Line("/m/three.mp3"));
        Append(Line("/m/four.mp3"));
        M().AddSubItemsOfLVItem(2, false);
    }
    // Sets both the selection and the list's current item, because the move commands work from the
    // current item; with none, as at the end of the first test, nothing moves.
    static void MakeCurrent(int row) {
        auto& lv = M().LVFiles;
        Select({row});
        lv.SetSelectedItem(&lv.Item(row));
    }
};

TEST_F(LineCommands, MovesThatCannotTakePlaceChangeNothing) {
    FourLinesWithExpandedGroup();
    auto& m = M();
    // Rows: 1 one, 2 Bells, 3 a, 4 b, 5 c, 6 three, 7 four.
    struct Case {
        const char* name;
        int row;
        int direction;
    } cases[] = {
        {"first line up", 1, -1},
        {"last line down", 7, +1},
        {"first song up onto its group", 3, -1},
        {"last song down out of its group", 5, +1},
    };
    for (const auto& c : cases) {
        // Snapshots taken with the group expanded, compared after each refused move.
        auto titles = Titles();
        auto tags = Tags();
        MakeCurrent(c.row);
        if (c.direction < 0)
            m.mnuMoveUp_Click();
        else
            m.mnuMoveDown_Click();
        // Rows 1 and 7 are top-level lines, whose moves go through the collapse; rows 3 and 5 are
        // songs, whose refused moves leave the group expanded.
        if (c.row == 1 || c.row == 7) {
            // A top-level move collapses the groups first; the order stays.
            EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "*Folder*\\Bells", "/m/three.mp3", "/m/four.mp3"}))
                << c.name;
            // Re-expanding restores the seven rows, so the snapshot comparison below holds and the
            // next case's row numbers still point at the same rows.
            m.AddSubItemsOfLVItem(2, false);
        }
        EXPECT_EQ(Titles(), titles) << c.name;
        EXPECT_EQ(Tags(), tags) << c.name;
    }
    // Without a current row nothing moves either.
    m.LVFiles.SetSelectedItem(nullptr);
    m.mnuMoveDown_Click();
    EXPECT_EQ(Paths()[0], "/m/one.mp3");
}

TEST_F(LineCommands, AMovedLineKeepsItsQueueItsFlagAndThePlayingGroupsSongs) {
    FourLinesWithExpandedGroup();
    auto& m = M();
    // Pointers taken before the move show whether the same line objects, not copies, end up in
    // their new places.
    ScheduleItem* three = &g_playlist(3);
    ScheduleItem* group = &g_playlist(2);
    three->PlayedAccordingToSchedule = true;
    QueuePendingPlay(3);
    QueuePendingPlay(3);
    QueuePendingPlay(4);
    QueuePendingPlay(2);
    g_activeSeasonalGroup = 2;
    // The group is being played: its song queue holds its songs.
    m.m_folderItem = group;
    m.m_folderPlaylist = {&group->SubItems(2), &group->SubItems(3)};

    MakeCurrent(6);  // "three", below the expanded group
    m.mnuMoveUp_Click();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "/m/three.mp3", "*Folder*\\Bells", "/m/four.mp3"}));
    EXPECT_EQ(&g_playlist(2), three);
    EXPECT_TRUE(three->PlayedAccordingToSchedule);
    // Each entry follows its line: the two 3s become 2, the group's 2 becomes 3 and the 4 stays,
    // while the group in season moves with its line from 2 to 3.
    EXPECT_EQ(Queue(), (std::vector<int32_t>{2, 2, 4, 3}));
    EXPECT_EQ(g_activeSeasonalGroup, 3);
    // The playing group's song queue points into the group's own songs, so the move must keep
    // those song objects where they are.
    EXPECT_EQ(m.m_folderItem, group);
    EXPECT_EQ(m.m_folderPlaylist, (std::vector<ScheduleItem*>{&group->SubItems(2), &group->SubItems(3)}));
    // Every group collapsed first: one row per line, each tagged with its line.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"one.mp3", "three.mp3", "Bells", "four.mp3"}));
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Index:1", "Index:2", "Index:3\\0", "Index:4"}));
    // The moved line stays selected and current on its new row, so the next press moves it again.
    EXPECT_TRUE(m.LVFiles.Item(2).Selected());
    EXPECT_EQ(m.LVFiles.SelectedItem(), &m.LVFiles.Item(2));

    // Down past the collapsed group puts it after the whole group.
    m.mnuMoveDown_Click();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/m/one.mp3", "*Folder*\\Bells", "/m/three.mp3", "/m/four.mp3"}));
    // Swapping back restores the queue to 3, 3, 4, 2 and the group in season to 2.
    EXPECT_EQ(Queue(), (std::vector<int32_t>{3, 3, 4, 2}));
    EXPECT_EQ(g_activeSeasonalGroup, 2);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Index:1", "Index:2\\0", "Index:3", "Index:4"}));
    // GetItem resolves each row to its line, which lines up row for row only because every group
    // is collapsed.
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(&m.GetItem(static_cast<int16_t>(r)), &g_playlist(r)) << r;
}

TEST_F(LineCommands, ASongMovesAmongTheSongsOfItsGroup) {
    FourLinesWithExpandedGroup();
    auto& m = M();
    // b is song 2 of the group; after the move it must be song 1.
    ScheduleItem* b = &g_playlist(2).SubItems(2);
    MakeCurrent(4);  // song b
    m.mnuMoveUp_Click();
    const ScheduleItem& group = g_playlist(2);
    EXPECT_EQ(&group.SubItems(1), b);
    EXPECT_EQ(group.SubItems(2).Filepath, "/m/a.mp3");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"one.mp3", "Bells", "b.mp3", "a.mp3", "c.mp3", "three.mp3", "four.mp3"}));
    EXPECT_EQ(Tags()[2], "Index:2\\1");
    EXPECT_EQ(Tags()[3], "Index:2\\2");
    EXPECT_EQ(m.LVFiles.Item(2).StateImage(), 2);  // still expanded
    // Selection and current item follow song b to row 3.
    EXPECT_TRUE(m.LVFiles.Item(3).Selected());
    EXPECT_EQ(m.LVFiles.SelectedItem(), &m.LVFiles.Item(3));
}

TEST_F(LineCommands, CopyAndPasteAppendFreshCopiesInRowOrder) {
    FourLinesWithExpandedGroup();
    auto& m = M();
    ScheduleItem& group = g_playlist(2);
    group.PlayedAccordingToSchedule = true;
    group.DurationVolatile = 12;
    group.RemoteNo = 5;
    group.StartTime3 = At(9, 0);
    // Row 4 is song b of the expanded group, so a group and one of its songs are copied together.
    Select({2, 4});  // the group and its song b
    m.mnuCopy_Click();
    EXPECT_EQ(g_clipboard.Count(), 2);
    m.mnuCopy_Click();  // copies add up
    EXPECT_EQ(g_clipboard.Count(), 4);
    m.mnuPaste_Click();
    EXPECT_EQ(g_clipboard.Count(), 0);
    ASSERT_EQ(g_playlist.Count(), 8);
    const ScheduleItem& copy = g_playlist(5);
    EXPECT_NE(&copy, &group);
    EXPECT_EQ(copy.Filepath, "*Folder*\\Bells");
    EXPECT_EQ(copy.SubItemCount(), 3);
    // The songs are new objects too, so editing the copy cannot reach the original group.
    EXPECT_NE(&copy.SubItems(1), &group.SubItems(1));
    // Schedule settings such as the remote number and a play time carry over, while the played
    // flag and the volatile duration start fresh.
    EXPECT_EQ(copy.RemoteNo, 5);
    EXPECT_EQ(copy.StartTime3, At(9, 0));
    EXPECT_FALSE(copy.PlayedAccordingToSchedule);  // a new line, not queued
    EXPECT_EQ(copy.DurationVolatile, 0);
    EXPECT_EQ(g_playlist(6).Filepath, "/m/b.mp3");  // the song, now a line of its own
    // Pasted groups arrive expanded.
    EXPECT_EQ(m.LVFiles.Count(), 7 + (1 + 3) + 1 + (1 + 3) + 1);
    m.mnuPaste_Click();
    // With the clipboard emptied, a second paste adds nothing.
    EXPECT_EQ(g_playlist.Count(), 8);
}

TEST_F(LineCommands, AddingTheSeasonLineTwiceGivesTwoLines) {
    auto& m = M();
    // Toolbar button 2 adds the season line and is not refused when that line already exists.
    m.TbSchedule.UserClickButton(2);
    m.TbSchedule.UserClickButton(2);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"*Season*\\Play Active Seasonal Group",
                                                 "*Season*\\Play Active Seasonal Group"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Play Active Seasonal Group", "Play Active Seasonal Group"}));
    // The second line is a full new line with a play count of 1.
    EXPECT_EQ(g_playlist(2).PlayCount, 1);
}

TEST_F(LineCommands, RenameSetsTheNameAndTheRowDirectly) {
    struct Case {
        const char* path;
        const char* typed;
        const char* stored;
        const char* title;
        bool bold;
    } cases[] = {
        {"*Folder*\\Christmas", "Advent", "*Folder*\\Advent", "Advent", false},
        {"*Comment*\\<b>Note", "Ring <b>loud", "*Comment*\\<b>Ring <b>loud", "Ring <b>loud", true},
        {"*Season*\\Play Active Seasonal Group", "Play 3", "*Season*\\Play 3", "Play 3", false},
        // A name that ends as a MIDI file's: the scan then looks at the line at every tick.
        {"*Comment*\\<b>Note", "Pyramid", "*Comment*\\<b>Pyramid", "Pyramid", true},
    };
    for (const auto& c : cases) {
        ResetScheduleState();
        M().LVFiles.Clear();
        Append(Line(c.path));  // a list of one row
        Select({1});
        ScanSchedule();  // the scan's index takes the old name
        std::string typed = c.typed;
        // The callback runs once the rename command shows FrmRename modally; key 13 is Enter,
        // which accepts the typed name.
        AtModalWindow<FrmRename>([typed] {
            auto& window = forms::Forms::Get<FrmRename>();
            window.Text1.UserSetText(typed);
            window.Text1.UserKeyPress(13);
        });
        M().mnuRename_Click();
        // The kind prefix is kept, and for a bold comment so is the <b> mark in front of the typed
        // text, which keeps the row bold.
        EXPECT_EQ(g_playlist(1).Filepath, c.stored) << c.path;
        EXPECT_EQ(M().LVFiles.Item(1).Text(), c.title) << c.path;
        EXPECT_EQ(M().LVFiles.Item(1).Bold(), c.bold) << c.path;
        // The pane's title label shows the typed name at once.
        EXPECT_EQ(M().LabelFileTitle.Caption(), c.typed) << c.path;
        EXPECT_FALSE(forms::Forms::Exists<FrmRename>());
        ScanSchedule();  // and now the new one
    }
}

TEST_F(LineCommands, RenamePassesOverLinesThatCannotBeRenamed) {
    // A comment without the bold mark, and a sound file, are both passed over.
    Append(Line("*Comment*\\Plain"));
    Append(Line("/m/a.mp3"));
    Select({1, 2});
    M().mnuRename_Click();  // no window opens: the loop runner is never asked
    EXPECT_FALSE(forms::Forms::Exists<FrmRename>());
    EXPECT_EQ(g_playlist(1).Filepath, "*Comment*\\Plain");
}

TEST_F(LineCommands, ClosingTheRenameWindowKeepsTheOldName) {
    Append(Line("*Folder*\\Christmas"));
    Select({1});
    AtModalWindow<FrmRename>([] {
        forms::Forms::Get<FrmRename>().Text1.UserSetText("Advent");
        // Unloading with vbFormControlMenu closes the window as the user's Close command would, so
        // the typed Advent is discarded.
        forms::Forms::Unload<FrmRename>(forms::vbFormControlMenu);
    });
    M().mnuRename_Click();
    EXPECT_EQ(g_playlist(1).Filepath, "*Folder*\\Christmas");
}

TEST_F(LineCommands, TheContextMenuShowsOnlyWhenNoGroupOrCommentHadToBeDeselected) {
    FourLinesWithExpandedGroup();
    Append(Line("*Comment*\\<b>Note"));
    auto& m = M();
    auto& lv = m.LVFiles;
    struct Case {
        const char* name;
        bool scheduler;
        int row;
        bool menu;
    } cases[] = {
        {"sound file, scheduler on", true, 1, true},
        {"song, scheduler on", true, 3, true},
        {"group, scheduler on", true, 2, false},
        {"comment, scheduler on", true, 8, false},
        {"group, scheduler off", false, 2, true},
        {"comment, scheduler off", false, 8, true},
    };
    for (const auto& c : cases) {
        // With the scheduler on, a right-click on a group or comment clears that selection and
        // shows no menu; with it off, every kind of row gets the menu.
        m.SetSchedulerEnabled(c.scheduler);
        ui_->popupsShown.clear();
        // Cleared before each click so that the right-click alone decides what is selected.
        Select({});
        lv.UserClickItem(c.row, forms::vbRightButton);
        EXPECT_EQ(ui_->popupsShown.size(), c.menu ? 1u : 0u) << c.name;
        if (c.menu) {
            EXPECT_EQ(ui_->popupsShown[0], "mnuLVFiles") << c.name;
        }
    }
}

// Lines and songs are counted in 16 bits: every way of adding refuses what
// would pass 32,767 lines, or 32,767 songs in a group, says so, with how many
// still fit when some do, and changes nothing; up to the limit everything is taken.
TEST_F(LineCommands, EveryWayOfAddingRefusesWhatWouldPassAFullScheduleOrGroup) {
    auto& m = M();
    // The exact texts the refusal boxes must show; a partial refusal appends how many lines or
    // songs still fit.
    const std::string kScheduleFull = "The schedule is full: it holds at most 32,767 lines.";
    const std::string kGroupFull = "The play group is full: it holds at most 32,767 songs.";
    const std::string kOneLineLeft = kScheduleFull + " Only 1 more line can be added.";
    // Scripts the next open-file dialog to return count new paths; the recorded dialog requests
    // show whether it was opened at all.
    auto files = [this](int count) {
        std::vector<std::string> chosen;
        for (int k = 1; k <= count; ++k) chosen.push_back("/s/new-" + std::to_string(k) + ".mp3");
        ui_->openFileAnswers = {chosen};
    };
    // Returns an action rather than running it, so each case can carry its own count; toolbar
    // button 1 opens the file dialog and adds the chosen files, into the group when a group row is
    // current.
    auto addSongs = [&m, files](int count) {
        return [&m, files, count] {
            files(count);
            m.TbSchedule.UserClickButton(1);
        };
    };
    // Toolbar button 3 opens FrmAddFolder; typing a title and clicking its add button defines a
    // group line.
    auto defineGroup = [&m] {
        AtModalWindow<FrmAddFolder>([] {
            auto& w = forms::Forms::Get<FrmAddFolder>();
            w.TxtTitle.UserSetText("Advent");
            w.CmdAddFolder.UserClick();
        });
        m.TbSchedule.UserClickButton(3);
    };
    // One file over the song limit is picked from inside FrmAddFolder, whose song list must stay
    // empty before the window is cancelled.
    auto defineGroupOfTooManySongs = [&m, files] {
        files(static_cast<int>(kMostSongs) + 1);
        AtModalWindow<FrmAddFolder>([] {
            auto& w = forms::Forms::Get<FrmAddFolder>();
            w.TBFolders.UserClickButton(1);
            EXPECT_EQ(w.LVSongs.Count(), 0);
            w.CmdCancel.UserClick();
        });
        m.TbSchedule.UserClickButton(3);
    };
    // The copies are put on the clipboard directly, then pasted as two lines.
    auto pasteTwo = [&m] {
        for (const char* path : {"/c/one.mp3", "/c/two.mp3"}) g_clipboard.Add(Line(path));
        m.mnuPaste_Click();
    };
    // Two selected recordings are scheduled through recorder button 1, each one becoming a line.
    auto scheduleTwoRecordings = [&m] {
        for (const char* path : {"/r/one.wav", "/r/two.wav"}) {
            auto item = std::make_unique<RecordItem>();
            item->Filepath = path;
            g_recordings.Add(std::move(item));
            m.LVRecordings.Add(0, {}, path).SetSelected(true);
        }
        m.TBRecorder.UserClickButton(1);
    };
    const struct Case {
        const char* name;
        long lines;       // lines before
        long groupSongs;  // above 0: line 1 is a group of that many songs, its row current
        std::function<void()> act;
        long linesAfter;
        long songsAfter;
        std::string box;  // the message shown, "" for none
        // 0 where the schedule or group is full before anything is chosen, so the refusal comes
        // before the dialog; 1 where the count is known only from the picked files, as with three
        // songs against room for two.
        size_t dialogs;   // open-file dialogs shown
        // Checked only when a box is expected; every case but the paste leaves it at 0.
        long clipboardAfter = 0;
    } cases[] = {
        {"a song into a full schedule", kMostLines, 0, addSongs(1), kMostLines, 0, kScheduleFull, 0},
        {"three songs with room for two", kMostLines - 2, 0, addSongs(3), kMostLines - 2, 0,
         kScheduleFull + " Only 2 more lines can be added.", 1},
        {"three songs with room for three", kMostLines - 3, 0, addSongs(3), kMostLines, 0, "", 1},
        {"the season line into a full schedule", kMostLines, 0, [&m] { m.TbSchedule.UserClickButton(2); }, kMostLines,
         0, kScheduleFull, 0},
        {"the season line as the last line", kMostLines - 1, 0, [&m] { m.TbSchedule.UserClickButton(2); },
         kMostLines, 0, "", 0},
        {"a play group into a full schedule", kMostLines, 0, defineGroup, kMostLines, 0, kScheduleFull, 0},
        {"a play group as the last line", kMostLines - 1, 0, defineGroup, kMostLines, 0, "", 0},
        {"a paste of two with room for one", kMostLines - 1, 0, pasteTwo, kMostLines - 1, 0, kOneLineLeft, 0, 2},
        {"two recordings with room for one", kMostLines - 1, 0, scheduleTwoRecordings, kMostLines - 1, 0,
         kOneLineLeft, 0},
        {"a song into a full group", 1, kMostSongs, addSongs(1), 1, kMostSongs, kGroupFull, 0},
        {"two songs into a group with room for one", 1, kMostSongs - 1, addSongs(2), 1, kMostSongs - 1,
         kGroupFull + " Only 1 more song can be added.", 1},
        {"a song as the group's last", 1, kMostSongs - 1, addSongs(1), 1, kMostSongs, "", 1},
        {"too many songs for a new group", 0, 0, defineGroupOfTooManySongs, 0, 0,
         kGroupFull + " Only 32,767 more songs can be added.", 1},
    };
    for (const auto& c : cases) {
        // The recordings and both lists are cleared too, since the previous case may have filled
        // any of them.
        ResetScheduleState();
        g_recordings.Clear();
        m.LVFiles.Clear();
        m.LVRecordings.Clear();
        ui_->boxes.clear();
        ui_->openFileRequests.clear();
        if (c.groupSongs > 0) {
            Append(Line("*Folder*\\Bells"));
            // FillGroup adds bare songs without rows, so the group keeps a single row.
            editor_test::FillGroup(g_playlist(1), c.groupSongs);
            MakeCurrent(1);
        }
        // With a group the count is 1, and FillSchedule, which starts at Count() + 1 = 2, adds
        // nothing; otherwise it makes the lines and their tagged rows in one pass.
        editor_test::FillSchedule(c.lines);

        c.act();

        EXPECT_EQ(g_playlist.Count(), c.linesAfter) << c.name;
        if (c.groupSongs > 0) {
            EXPECT_EQ(g_playlist(1).SubItemCount(), c.songsAfter) << c.name;
        }
        EXPECT_EQ(ui_->openFileRequests.size(), c.dialogs) << c.name;
        if (c.box.empty()) {
            EXPECT_TRUE(ui_->boxes.empty()) << c.name;
            EXPECT_EQ(m.LVFiles.Count(), c.linesAfter) << c.name;  // every group collapsed or without songs
        } else {
            EXPECT_EQ(ui_->boxes.size(), 1u) << c.name;
            if (!ui_->boxes.empty()) {
                EXPECT_EQ(ui_->boxes[0].prompt, c.box) << c.name;
                EXPECT_EQ(ui_->boxes[0].style, forms::vbOKOnly | forms::vbExclamation) << c.name;
            }
            EXPECT_EQ(m.LVFiles.Count(), c.lines) << c.name;  // nothing changed
            EXPECT_EQ(g_clipboard.Count(), c.clipboardAfter) << c.name;  // a refused paste keeps its copies
        }
    }
}

}  // namespace
