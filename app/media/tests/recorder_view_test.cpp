// The Sound Recorder view through the forms model, over the fake recorder and
// converter: the name of a new recording, starting and stopping, removing,
// deleting, renaming, scheduling and previewing recordings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/media/tests/media_fixture.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;
using CV = ConverterProxy;
using RP = RecorderProxy;
using PP = PlayerProxy;
using V = std::vector<oa::Variant>;

// Each test gets a fresh fixture. The helpers build files in the recordings folder and read the
// view and the model back. Rows() and Items() are read the same way, so a test can check that the
// list view and g_recordings still match after each action.
class RecorderView : public MediaTest {
protected:
    // Rows and items store full paths, so every expected value is built as a path in the
    // recordings folder rather than as a bare name.
    std::string Rec(const std::string& name) const { return (records_ / name).string(); }
    // The default content "x" makes the file non-empty. That matters because the naming test
    // treats an empty file as a free name.
    void Touch(const std::string& name, const std::string& content = "x") {
        std::ofstream(records_ / name, std::ios::binary) << content;
    }
    // A saved recording, as the settings reader adds it.
    void AddSaved(const std::string& name, const std::string& status = "0:10") {
        // The file comes first, then the model item, then a row with its status in sub-item 1.
        // This mirrors a recording loaded from the settings, so remove, delete and rename have a
        // real file and both lists to act on.
        Touch(name);
        auto item = std::make_unique<RecordItem>();
        item->Filepath = Rec(name);
        g_recordings.Add(std::move(item));
        Main().LVRecordings.Add(0, {}, Rec(name)).SetSubItems(1, status);
    }
    // List view items are 1-based, so the loop runs from 1 to Count() inclusive.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        auto& lv = Main().LVRecordings;
        for (int r = 1; r <= lv.Count(); ++r) out.push_back(lv.Item(r).Text());
        return out;
    }
    // The g_recordings collection is also indexed from 1, so Items() lines up row for row with
    // Rows().
    std::vector<std::string> Items() const {
        std::vector<std::string> out;
        for (int i = 1; i <= g_recordings.Count(); ++i) out.push_back(g_recordings(i).Filepath);
        return out;
    }
    // Every row is deselected first, so earlier selections never leak into a test. The listed rows
    // are then selected in order, and SetSelectedItem ends on the last one: Select({1, 2, 4})
    // leaves row 4 as the selected item.
    void Select(std::initializer_list<int> rows) {
        auto& lv = Main().LVRecordings;
        for (int r = 1; r <= lv.Count(); ++r) lv.Item(r).SetSelected(false);
        for (int r : rows) {
            lv.Item(r).SetSelected(true);
            lv.SetSelectedItem(&lv.Item(r));
        }
    }
};

// Three cases are checked. An empty folder gives "capture.mp3". With "capture.mp3" and
// "capture0.mp3" taken the result is "capture1.mp3", so numbering after the bare name starts at 0.
// An empty "capture.mp3" is taken again.
TEST_F(RecorderView, ANewRecordingTakesTheFirstFreeCaptureName) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> present;  // name, content
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{}, "capture.mp3"},
        {{{"capture.mp3", "x"}, {"capture0.mp3", "x"}}, "capture1.mp3"},
        {{{"capture.mp3", ""}}, "capture.mp3"},  // an empty file counts as free
    };
    // Each case starts from an emptied folder, and the recording is stopped at the end, so the
    // next CommandRecord_Click starts from an idle view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::filesystem::remove_all(records_);
        std::filesystem::create_directories(records_);
        for (const auto& [name, content] : c.present) Touch(name, content);
        auto& main = Main();
        main.CommandRecord_Click();
        EXPECT_EQ(g_recordingPath, Rec(c.expected));
        // The title box receives the stem of the chosen name, for example "capture1" for
        // "capture1.mp3".
        EXPECT_EQ(main.TxtTitleRec.Text(), std::filesystem::path(c.expected).stem().string());
        main.CommandStopRecord_Click();
    }
}

// The test creates "capture.mp3" and "capture0.mp3" through "capture5000.mp3" and expects that to
// leave no free name. The view must then show the message, never call StartRecording, add no row
// and keep Record enabled and Stop disabled.
TEST_F(RecorderView, WithEveryNameTakenNothingIsRecordedAndAMessageSaysWhy) {
    Touch("capture.mp3");
    for (int n = 0; n <= 5000; ++n) Touch("capture" + std::to_string(n) + ".mp3");
    auto& main = Main();
    main.CommandRecord.UserClick();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No free name for a new recording in the recordings folder."}));
    EXPECT_EQ(recorder->Count(RP::kStartRecording), 0u);
    EXPECT_EQ(main.LVRecordings.Count(), 0);
    EXPECT_TRUE(main.CommandRecord.Enabled());
    EXPECT_FALSE(main.CommandStopRecord.Enabled());
}

// The genre combo is left at list index 1 before the press. The tag call's last argument is then
// expected to be 1, after the artist, album, title "capture" and year.
TEST_F(RecorderView, StartAndStopRecordAndShowTheFilesDuration) {
    auto& main = Main();
    main.ComboGenreRec.AddItem("Blues");
    main.ComboGenreRec.AddItem("Classic Rock");
    main.ComboGenreRec.SetListIndex(1);
    main.CommandRecord.UserClick();
    const std::string path = Rec("capture.mp3");
    EXPECT_EQ(converter->Of(CV::kBitrate)[0].args, (V{int32_t{96}}));
    EXPECT_EQ(converter->Of(CV::kEncoderDll)[0].args, (V{"lame_enc.dll"}));
    EXPECT_EQ(converter->Of(CV::kSetTags)[0].args,
              (V{"Tolmek  Recordings", "Tolmek Bells", "capture", "2002", int32_t{1}}));
    EXPECT_EQ(converter->Count(CV::kGetRecordFormat), 1u);
    EXPECT_EQ(recorder->Of(RP::kStartRecording)[0].args,
              (V{"", path, int32_t{3}, int32_t{44100}, int32_t{2}, int32_t{16}, int32_t{128}, int32_t{0}}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{path}));
    EXPECT_EQ(main.LVRecordings.Item(1).SubItems(1), "Recording");
    // The Recording field is expected to be 255 while the capture runs and 0 after it stops.
    EXPECT_EQ(g_recordings(1).Recording, 255);
    EXPECT_FALSE(main.CommandRecord.Enabled());
    EXPECT_TRUE(main.CommandStopRecord.Enabled());
    // A single timer tick while recording is expected to put the file size into the status panel
    // as "Recording (4KB)".
    main.TimerSec_Timer();
    EXPECT_EQ(main.StatusBar.Panels(2).text, "Recording (4KB)");

    // The fake player reports 75.4 s for the new file. The row then reads "1:15": 75 s is 1 min 15
    // s, and the fraction is dropped.
    player->fileDurations[path] = 75.4;
    main.CommandStopRecord.UserClick();
    EXPECT_EQ(recorder->Count(RP::kStopRecording), 1u);
    EXPECT_EQ(converter->Of(CV::kFinishRecording)[0].args, (V{path}));
    EXPECT_EQ(main.LVRecordings.Item(1).SubItems(1), "1:15");
    EXPECT_EQ(g_recordings(1).Recording, 0);
    EXPECT_EQ(main.StatusBar.Panels(2).text, "Recording complete");
    EXPECT_TRUE(main.CommandRecord.Enabled());
    EXPECT_FALSE(main.CommandStopRecord.Enabled());
}

// With a null converter the start fails with a critical box. The title box already holds
// "capture", so the steps done before the failure stay. No row is added and Record stays enabled.
TEST_F(RecorderView, AFailingStartShowsTheMessageAndKeepsTheStepsDone) {
    auto& main = Main();
    main.AttachDevices(Devices{player, preview, soundCard, nocturo, spindel, recorder, nullptr});  // no converter
    main.CommandRecord.UserClick();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"There was an unexpected error when starting the recording."}));
    EXPECT_EQ(ui_->boxes[0].style, forms::vbCritical);
    EXPECT_EQ(main.TxtTitleRec.Text(), "capture");
    EXPECT_EQ(main.LVRecordings.Count(), 0);
    EXPECT_TRUE(main.CommandRecord.Enabled());
}

// No capture device: the recorder does not record, the view says so and stays idle.
TEST_F(RecorderView, ARecordingThatDoesNotStartShowsTheStartErrorAndNoRow) {
    // An earlier saved recording is present so the test can check that a failed start neither
    // removes it nor changes its status "0:10".
    AddSaved("earlier.mp3");
    recorder->startFails = true;
    auto& main = Main();
    main.CommandRecord.UserClick();
    EXPECT_EQ(recorder->Count(RP::kStartRecording), 1u);
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"There was an unexpected error when starting the recording."}));
    EXPECT_EQ(ui_->boxes[0].style, forms::vbCritical);
    EXPECT_EQ(Rows(), (std::vector<std::string>{Rec("earlier.mp3")}));
    EXPECT_EQ(Items(), (std::vector<std::string>{Rec("earlier.mp3")}));
    EXPECT_EQ(main.LVRecordings.Item(1).SubItems(1), "0:10");
    EXPECT_TRUE(main.CommandRecord.Enabled());
    EXPECT_FALSE(main.CommandStopRecord.Enabled());
    // After the failed start, a timer tick must not put any "Recording" text in the status panel.
    main.TimerSec_Timer();
    EXPECT_EQ(main.StatusBar.Panels(2).text.find("Recording"), std::string::npos);
    // The device back, the next start records.
    recorder->startFails = false;
    // Once starts work again, "capture.mp3" is still free and becomes row 2, showing "Recording",
    // with Record disabled.
    main.CommandRecord.UserClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{Rec("earlier.mp3"), Rec("capture.mp3")}));
    EXPECT_EQ(main.LVRecordings.Item(2).SubItems(1), "Recording");
    EXPECT_FALSE(main.CommandRecord.Enabled());
}

// FinishRecording with nothing running calls no stop. While recording it stops once and finishes
// the conversion. A second call is a no-op. No duration is set in the fake player, so the row
// reads "0:00".
TEST_F(RecorderView, FinishRecordingStopsARunningRecordingOnly) {
    auto& main = Main();
    main.FinishRecording();
    EXPECT_EQ(recorder->Count(RP::kStopRecording), 0u);
    main.CommandRecord.UserClick();
    main.FinishRecording();
    EXPECT_EQ(recorder->Count(RP::kStopRecording), 1u);
    EXPECT_EQ(converter->Count(CV::kFinishRecording), 1u);
    EXPECT_EQ(main.LVRecordings.Item(1).SubItems(1), "0:00");
    main.FinishRecording();
    EXPECT_EQ(recorder->Count(RP::kStopRecording), 1u);
}

// Toolbar button 9 drops rows 1, 2 and 4 from both lists but leaves their files. The popup's
// delete then removes a.mp3 and c.mp3 with their rows, but keeps the capture in progress. Button
// 10 on a file that is already gone still removes its row.
TEST_F(RecorderView, RemoveKeepsTheFilesDeleteDeletesThemButNotTheOneBeingRecorded) {
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) AddSaved(n);
    auto& main = Main();
    Select({1, 2, 4});
    main.TBRecorder.UserClickButton(9);
    EXPECT_EQ(Rows(), (std::vector<std::string>{Rec("c.mp3")}));
    EXPECT_EQ(Items(), Rows());
    for (const char* n : {"a.mp3", "b.mp3", "d.mp3"}) EXPECT_TRUE(std::filesystem::exists(Rec(n)));

    AddSaved("a.mp3");
    main.CommandRecord.UserClick();  // capture.mp3, row 3
    Select({1, 2, 3});
    // The fake UI takes the queued name as the menu item chosen when the right-button release
    // opens the popup.
    ui_->popupChoices.push_back("mnuDeleteRec");
    main.LVRecordings.MouseUp.Raise(forms::vbRightButton, 0, 10, 10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{Rec("capture.mp3")}));
    EXPECT_EQ(Items(), Rows());
    EXPECT_FALSE(std::filesystem::exists(Rec("a.mp3")));
    EXPECT_FALSE(std::filesystem::exists(Rec("c.mp3")));
    EXPECT_TRUE(std::filesystem::exists(Rec("capture.mp3")));
    // A file that is already gone costs its row all the same.
    AddSaved("gone.mp3");
    std::filesystem::remove(Rec("gone.mp3"));
    Select({2});
    main.TBRecorder.UserClickButton(10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{Rec("capture.mp3")}));
}

// Toolbar button 7 starts the label edit. Ending it with a free path returns true and moves the
// file, and both lists take the new path. Ending it with an existing file's path returns false,
// shows the critical "Invalid filename" box and leaves both files as they were.
TEST_F(RecorderView, RenameMovesTheFileAndNeverReplacesAnother) {
    AddSaved("capture.mp3");
    AddSaved("Angelus.mp3");
    auto& main = Main();
    Select({1});
    // The operator starts the edit with the button and types a new path.
    main.TBRecorder.UserClickButton(7);
    EXPECT_TRUE(main.LVRecordings.UserEndLabelEdit(1, Rec("Vespers.mp3")));
    EXPECT_EQ(Rows()[0], Rec("Vespers.mp3"));
    EXPECT_EQ(Items()[0], Rec("Vespers.mp3"));
    EXPECT_TRUE(std::filesystem::exists(Rec("Vespers.mp3")));
    EXPECT_FALSE(std::filesystem::exists(Rec("capture.mp3")));

    // The target exists: nothing changes.
    main.mnuRenameRec.UserClick();
    EXPECT_FALSE(main.LVRecordings.UserEndLabelEdit(1, Rec("Angelus.mp3")));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Invalid filename"}));
    EXPECT_EQ(ui_->boxes[0].style, forms::vbCritical);
    EXPECT_EQ(Rows()[0], Rec("Vespers.mp3"));
    EXPECT_EQ(Items()[0], Rec("Vespers.mp3"));
    EXPECT_TRUE(std::filesystem::exists(Rec("Vespers.mp3")));
    EXPECT_EQ(campanor_test::ReadFile(Rec("Angelus.mp3")), "x");
}

// The row of the running capture refuses both the start of a label edit and an edit to a new path.
// Its row text and its file stay unchanged.
TEST_F(RecorderView, TheRowBeingRecordedCannotBeRenamed) {
    auto& main = Main();
    main.CommandRecord.UserClick();
    Select({1});
    EXPECT_FALSE(main.LVRecordings.UserBeginLabelEdit(1));
    EXPECT_FALSE(main.LVRecordings.UserEditLabel(1, Rec("other.mp3")));
    EXPECT_EQ(Rows()[0], Rec("capture.mp3"));
    EXPECT_TRUE(std::filesystem::exists(Rec("capture.mp3")));
}

TEST_F(RecorderView, ScheduleAppendsEachSelectedRecordingAsANewLine) {
    Append(Line("/m/bell.mp3"));
    AddSaved("a.mp3");
    AddSaved("b.mp3");
    AddSaved("c.mp3");
    Select({1, 3});
    Main().TBRecorder.UserClickButton(1);
    ASSERT_EQ(g_playlist.Count(), 3);
    EXPECT_EQ(g_playlist(2).Filepath, Rec("a.mp3"));
    EXPECT_EQ(g_playlist(3).Filepath, Rec("c.mp3"));
    EXPECT_EQ(Main().LVFiles.Count(), 3);
}

// Without a selection, toolbar button 3 opens nothing in the preview player. With row 1 selected
// it opens the file, plays from 0 and calls Close once. Pause from the popup followed by
// mnuPlayRec resumes without a second Open. The main player gets neither pause nor stop.
TEST_F(RecorderView, PreviewPlaysPausesAndResumesTheSelectedRecording) {
    AddSaved("a.mp3");
    auto& main = Main();
    main.TBRecorder.UserClickButton(3);
    EXPECT_EQ(preview->Count(PP::kOpen), 0u) << "no row selected";
    Select({1});
    main.TBRecorder.UserClickButton(3);
    EXPECT_EQ(preview->Of(PP::kOpen)[0].args, (V{Rec("a.mp3")}));
    EXPECT_EQ(preview->Of(PP::kPlay)[0].args, (V{int32_t{0}}));
    EXPECT_EQ(preview->Count(PP::kClose), 1u);
    ui_->popupChoices.push_back("mnuPauseRec");
    main.LVRecordings.MouseUp.Raise(forms::vbRightButton, 0, 10, 10);
    EXPECT_EQ(preview->Count(PP::kPause), 1u);
    main.mnuPlayRec.UserClick();
    EXPECT_EQ(preview->Count(PP::kResume), 1u);
    EXPECT_EQ(preview->Count(PP::kOpen), 1u) << "resumed, not restarted";
    main.mnuStopRec.UserClick();
    EXPECT_EQ(preview->Count(PP::kStop), 1u);
    EXPECT_EQ(player->Count(PP::kPause) + player->Count(PP::kStop), 0u) << "the main Player is left alone";
}

}  // namespace
