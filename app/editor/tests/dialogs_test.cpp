/*
 * Tests for the editor's dialogs: the open-file result buffer, adding chosen files to the
 * schedule, the preview player inside the file dialog, and the play-group window. Dialog answers
 * are queued on the fixture's ui_ before the action that opens the dialog, and the tests read back
 * the playlist, the list rows, the settings file and the calls recorded on the preview and
 * schedule players. Whether settings were saved is judged by whether the settings file exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/editor/frm_add_folder.h"
#include "app/editor/open_file_dialog.h"
#include "app/editor/tests/editor_fixture.h"
#include "platform/forms/ui.h"

namespace {

using namespace campanor;
using editor_test::EditorTest;

class OpenFileDialog : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Cleared so the preview tests start with no file selected.
        g_previewFile.clear();
        LoadSettings();  // no file yet: saves are allowed from here on
        g_saveAllowed = true;
        // No settings file may exist yet, so any later Saved() result comes from the action under
        // test.
        ASSERT_FALSE(Saved());
    }
    bool Saved() const { return std::filesystem::exists(SettingsPath()); }
};

TEST_F(OpenFileDialog, TheResultTakesTheBufferForm) {
    using forms::OpenFileResultBuffer;
    EXPECT_EQ(OpenFileResultBuffer({}), "");
    // A single choice is the full path followed by one NUL. Several choices are the folder, then
    // each name, each ending in NUL, then one more NUL: 3 + 6 + 7 + 6 + 1 = 23 bytes.
    EXPECT_EQ(OpenFileResultBuffer({"/s/a.mp3"}), std::string("/s/a.mp3\0", 9));
    EXPECT_EQ(OpenFileResultBuffer({"/s/a.mp3", "/s/bb.wav", "/s/c.mid"}),
              std::string("/s\0a.mp3\0bb.wav\0c.mid\0\0", 23));
}

TEST_F(OpenFileDialog, AddFilesAppendsTheChosenFilesAndRemembersTheirFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> chosen;
        std::vector<std::string> lines;
        std::string lastPath;
    } cases[] = {
        {"three at once", {"/s/a.mp3", "/s/b.mp3", "/s/c.mp3"}, {"/s/a.mp3", "/s/b.mp3", "/s/c.mp3"}, "/s"},
        {"one", {"/s/t/a.mp3"}, {"/s/t/a.mp3"}, "/s/t/"},
        // Short names second still make a multiple choice.
        {"short second name", {"/s/x.mp3", "/s/b"}, {"/s/x.mp3", "/s/b"}, "/s"},
    };
    // Each case resets the schedule, the list and the settings file, so every case must add its
    // lines and save on its own.
    for (const auto& c : cases) {
        ResetScheduleState();
        M().LVFiles.Clear();
        std::filesystem::remove(SettingsPath());
        ui_->openFileAnswers = {c.chosen};
        M().mnuAddFiles_Click();
        EXPECT_EQ(Paths(), c.lines) << c.name;
        // Several files store their folder without a trailing slash, while one file stores it with
        // one.
        EXPECT_EQ(g_settings.LastDialogPath, c.lastPath) << c.name;
        EXPECT_TRUE(Saved()) << c.name;
    }
    // The dialog as both callers set it up.
    const auto& request = ui_->openFileRequests.back();
    EXPECT_EQ(request.filter, kAudioFilter);
    EXPECT_TRUE(request.multiSelect);
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.initialDir, "/s/t/");  // the folder of the choice before
    EXPECT_EQ(request.panel, &M().FramePreview(0));
}

TEST_F(OpenFileDialog, ACancelledDialogChangesAndSavesNothing) {
    M().mnuAddFiles_Click();
    // No answer is queued, so the dialog comes back cancelled.
    EXPECT_EQ(g_playlist.Count(), 0);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(ui_->openFileRequests.size(), 1u);
    // The preview is stopped once and its frame hidden, even though nothing was chosen.
    EXPECT_EQ(preview->Count(PlayerProxy::kStop), 1u);  // no preview outlives the dialog
    EXPECT_FALSE(M().FramePreview(0).Visible());
}

TEST_F(OpenFileDialog, FilesGoIntoTheCurrentGroup) {
    auto group = Line("*Folder*\\Bells");
    group->AddSubItem(Song("/m/a.mp3", 30));
    Append(std::move(group));
    Append(Line("/m/z.mp3"));
    auto& m = M();
    // Expands group row 1 so its song is row 2 and the group row can be made current.
    m.AddSubItemsOfLVItem(1, false);
    m.LVFiles.SetSelectedItem(&m.LVFiles.Item(1));
    ui_->openFileAnswers = {{"/s/b.mp3", "/s/c.mp3"}};
    m.TbSchedule.UserClickButton(1);
    // The two files join the group as songs, so the schedule still has only two lines.
    EXPECT_EQ(g_playlist.Count(), 2);
    ASSERT_EQ(g_playlist(1).SubItemCount(), 3);
    EXPECT_EQ(g_playlist(1).SubItems(3).Filepath, "/s/c.mp3");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Bells", "a.mp3", "b.mp3", "c.mp3", "z.mp3"}));
    EXPECT_EQ(Tags()[3], "Index:1\\3");
    // With a song row current the files go to the end of the schedule.
    m.LVFiles.SetSelectedItem(&m.LVFiles.Item(2));
    ui_->openFileAnswers = {{"/s/d.mp3"}};
    m.mnuAddFiles_Click();
    EXPECT_EQ(Paths().back(), "/s/d.mp3");
}

TEST_F(OpenFileDialog, ThePreviewPlaysTheLastFileSelected) {
    auto& m = M();
    std::string file = (folder_ / "angelus.wav").string();
    // Writes a real file so the dialog's selection finds a file at that path.
    std::ofstream(file) << "RIFF";
    g_settings.InsideSpeakerBalance = -60;
    // Play before any file was ever selected does nothing.
    m.CmdPreviewPlay.UserClick();
    EXPECT_TRUE(preview->calls.empty());
    // A folder and a missing file are passed over.
    ui_->openFileSelections = {{file, folder_.string(), (folder_ / "gone.wav").string()}};
    m.mnuAddFiles_Click();
    EXPECT_EQ(g_previewFile, file);
    preview->calls.clear();
    struct Case {
        const char* name;
        forms::CommandButton& button;
        int32_t stateBefore;
        std::vector<int32_t> calls;
    } cases[] = {
        {"play", m.CmdPreviewPlay, 0,
         {PlayerProxy::kState, PlayerProxy::kClose, PlayerProxy::kOpen, PlayerProxy::kBalance, PlayerProxy::kPlay}},
        {"pause", m.CmdPreviewPause, 2, {PlayerProxy::kPause}},
        {"play while paused", m.CmdPreviewPlay, 3, {PlayerProxy::kState, PlayerProxy::kResume}},
        {"stop", m.CmdPreviewStop, 2, {PlayerProxy::kStop}},
    };
    // The preview's state is set before each click, because the button's calls depend on it: a
    // fresh Play closes, opens, sets the balance and plays, while Play in the resume case only
    // queries the state and resumes.
    for (const auto& c : cases) {
        preview->calls.clear();
        preview->state = c.stateBefore;
        c.button.UserClick();
        std::vector<int32_t> made;
        for (const auto& call : preview->calls) made.push_back(call.dispid);
        EXPECT_EQ(made, c.calls) << c.name;
    }
    m.CmdPreviewPlay.UserClick();
    EXPECT_EQ(preview->Of(PlayerProxy::kOpen).back().args[0].Get<std::string>(), file);
    // The preview uses the inside speaker balance set above.
    EXPECT_EQ(preview->balance, -60);
    EXPECT_TRUE(player->calls.empty() || player->Count(PlayerProxy::kPlay) == 0);  // the schedule's Player is left alone
}

TEST_F(OpenFileDialog, APreviewErrorIsShown) {
    // The error event alone, with no dialog open, must raise one OK-only box with the error number
    // in its prompt.
    preview->events.PlaybackError(7);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].prompt, "Preview playback error. Error 7");
    EXPECT_EQ(ui_->boxes[0].style, forms::vbOKOnly);
}

// --- The play-group window ---

class PlayGroupDialog : public EditorTest {
protected:
    // Opens the window from the toolbar and lets the operator act in it.
    void Define(std::function<void(FrmAddFolder&)> act) {
        // The action is queued before the toolbar click because the window opens modally and the
        // click does not return until the action has closed it.
        AtModalWindow<FrmAddFolder>([act] { act(forms::Forms::Get<FrmAddFolder>()); });
        M().TbSchedule.UserClickButton(3);
    }
};

// With a title and no songs, the window adds a comment line marked bold, with no weekdays checked,
// and closes.
TEST_F(PlayGroupDialog, ATitleAloneMakesABoldComment) {
    Append(Line("/m/a.mp3"));
    Define([](FrmAddFolder& w) {
        w.TxtTitle.UserSetText("Christmas");
        w.CmdAddFolder.UserClick();
    });
    ASSERT_EQ(g_playlist.Count(), 2);
    const ScheduleItem& line = g_playlist(2);
    EXPECT_EQ(line.Filepath, "*Comment*\\<b>Christmas");
    EXPECT_FALSE(line.IsFolder);
    EXPECT_EQ(line.StartDate, 36892);
    EXPECT_EQ(line.EndDate, 36892);
    for (int16_t d = 0; d < 7; ++d) EXPECT_FALSE(line.DayChecked(d));
    EXPECT_EQ(M().LVFiles.Item(2).Text(), "Christmas");
    EXPECT_TRUE(M().LVFiles.Item(2).Bold());
    EXPECT_FALSE(forms::Forms::Exists<FrmAddFolder>());
}

TEST_F(PlayGroupDialog, TheSongToolbarMakesAGroup) {
    struct Case {
        const char* name;
        std::vector<std::string> chosen;  // empty: the dialog is cancelled
        bool removeFirst;
        std::vector<std::string> songs;
    } cases[] = {
        {"cancelled dialog", {}, false, {}},
        {"three songs, the first removed", {"/s/a.mp3", "/s/b.mp3", "/s/c.mp3"}, true, {"/s/b.mp3", "/s/c.mp3"}},
    };
    // The cancelled case still adds a group: only the file answer is left out, so the title alone
    // makes it.
    for (const auto& c : cases) {
        ResetScheduleState();
        M().LVFiles.Clear();
        if (!c.chosen.empty()) ui_->openFileAnswers = {c.chosen};
        std::vector<std::string> rows;
        bool remove = c.removeFirst;
        Define([&rows, remove](FrmAddFolder& w) {
            w.TxtTitle.UserSetText("4 Bells");
            // Toolbar button 1 adds songs through the file dialog, and button 2 removes the
            // selected song rows.
            w.TBFolders.UserClickButton(1);
            if (remove) {
                w.LVSongs.Item(1).SetSelected(true);
                w.TBFolders.UserClickButton(2);
            }
            // The window's song rows are read before it closes, so their count can be checked
            // against the group's songs.
            for (int r = 1; r <= w.LVSongs.Count(); ++r) rows.push_back(w.LVSongs.Item(r).Text());
            w.CmdAddFolder.UserClick();
        });
        ASSERT_EQ(g_playlist.Count(), 1) << c.name;
        const ScheduleItem& group = g_playlist(1);
        EXPECT_EQ(group.Filepath, "*Folder*\\4 Bells") << c.name;
        EXPECT_TRUE(group.IsFolder) << c.name;
        EXPECT_EQ(group.EndDate, 72686) << c.name;
        EXPECT_TRUE(group.DayChecked(6)) << c.name;
        std::vector<std::string> songs;
        for (const auto& s : group.SubItems) songs.push_back(s->Filepath);
        EXPECT_EQ(songs, c.songs) << c.name;
        EXPECT_EQ(rows.size(), c.songs.size()) << c.name;
        // The group arrives expanded.
        EXPECT_EQ(M().LVFiles.Count(), 1 + static_cast<int>(c.songs.size())) << c.name;
    }
}

// An empty title and a title with a backslash each raise the same prompt and keep the window open.
// Cancel then adds nothing, even with songs chosen.
TEST_F(PlayGroupDialog, AnEmptyTitleIsAskedForAndCancelAddsNothing) {
    ui_->openFileAnswers = {{"/s/a.mp3"}};
    Define([this](FrmAddFolder& w) {
        w.CmdAddFolder.UserClick();
        EXPECT_EQ(ui_->boxes.size(), 1u);
        EXPECT_TRUE(forms::Forms::Exists<FrmAddFolder>());
        // A backslash would cut the title the list shows: refused alike.
        w.TxtTitle.SetText("Eve\\Day");
        w.CmdAddFolder.UserClick();
        EXPECT_EQ(ui_->boxes.size(), 2u);
        EXPECT_TRUE(forms::Forms::Exists<FrmAddFolder>());
        w.TBFolders.UserClickButton(1);
        w.CmdCancel.UserClick();
    });
    ASSERT_EQ(ui_->boxes.size(), 2u);
    for (const auto& box : ui_->boxes) {
        EXPECT_EQ(box.prompt, "Please enter a title for the folder");
        EXPECT_EQ(box.style, forms::vbOKOnly | forms::vbExclamation);
    }
    EXPECT_EQ(g_playlist.Count(), 0);
    EXPECT_FALSE(forms::Forms::Exists<FrmAddFolder>());
}

}  // namespace
