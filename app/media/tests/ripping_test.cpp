// The rip loop through the forms model, over the fake CD reader and the fake
// converter: extraction, encoding, the progress and result texts of the rows,
// abort, failures, the files fixed when a track starts, and refreshes and
// disc removals while a job runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/media/tests/media_fixture.h"
#include "platform/testing/simulated_cd_drive.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;
using CV = ConverterProxy;
using SP = SpindelProxy;
using V = std::vector<oa::Variant>;

// The fixture works over the fake CD reader (spindel) and the fake converter. Most tests check
// rows, StartCDReader and press toolbar button 1, then drive the job with Pump() and
// converter->CompleteConversion().
class Ripping : public MediaTest {
protected:
    // Lets the CD reader's completion arrive.
    void Pump() { Run(std::chrono::milliseconds(50)); }
    // This only checks the listed rows. It never unchecks others, so a test that reuses the list
    // relies on completed rows having been unchecked by the rip.
    void Check(std::initializer_list<int> rows) {
        for (int r : rows) Main().LVCD.Item(r).SetChecked(true);
    }
    // These helpers append the extension to a stem in the songs folder. For example, Wav("One
    // (2)") gives songs_/"One (2).wav".
    std::string Wav(const std::string& name) const { return (songs_ / (name + ".wav")).string(); }
    std::string Mp3(const std::string& name) const { return (songs_ / (name + ".mp3")).string(); }
};

// Rows 3 and 5 are checked, so the job starts at row 3 and sets g_rippingTrackIndex to 3.
// ExtractTrack receives the zero-based track 2 and the path of "Three.wav". While extracting, the
// button reads "Abort Extract" with image 15, and the drive combo is disabled.
TEST_F(Ripping, CheckedRowsAreExtractedEncodedAndUncheckedOneAfterTheOther) {
    StartCDReader(Tracks({"One", "Two", "Three", "Four", "Five"}));
    auto& main = Main();
    main.TextAlbum.SetText("Hymns");
    main.TextArtist.SetText("Choir");
    main.ComboGenre.SetListIndex(1);
    Check({3, 5});
    main.TBRipper.UserClickButton(1);
    EXPECT_EQ(g_rippingTrackIndex, 3);
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Extract");
    EXPECT_EQ(main.TBRipper.Buttons(1).Image(), 15);
    EXPECT_FALSE(main.ComboDrives.Enabled());
    EXPECT_EQ(spindel->Of(SP::kExtractTrack)[0].args, (V{int32_t{0}, int32_t{2}, Wav("Three")}));

    // The fake's progress value 30 is expected on row 3 as "Extracting (0:30)" after one timer
    // tick.
    spindel->extractionProgress = 30;
    main.TimerSec_Timer();
    EXPECT_EQ(Lengths()[2], "Extracting (0:30)");
    // Pump lets the extraction's completion arrive. The button then turns to "Abort Convert" and
    // the row shows the track's 95 s as "1:35" again. The converter receives the encoder, a
    // bitrate of 128, the tags and the WAV-to-MP3 paths.
    Pump();
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Convert");
    EXPECT_EQ(Lengths()[2], "1:35");
    EXPECT_EQ(converter->Of(CV::kEncoderDll)[0].args, (V{"lame_enc.dll"}));
    EXPECT_EQ(converter->Of(CV::kBitrate)[0].args, (V{int32_t{128}}));
    EXPECT_EQ(converter->Of(CV::kSetTags)[0].args, (V{"Hymns", "Choir", "Three", "2002", int32_t{1}}));
    EXPECT_EQ(converter->Of(CV::kConvert)[0].args, (V{Wav("Three"), Mp3("Three")}));
    // Before the converter reports totals the row reads "Converting (init...)". With 125 of 200
    // done it reads "62%": 62.5 is truncated.
    main.TimerSec_Timer();
    EXPECT_EQ(Lengths()[2], "Converting (init...)");
    converter->progressTotal = 200;
    converter->progressDone = 125;
    main.TimerSec_Timer();
    EXPECT_EQ(Lengths()[2], "Converting (62%)");

    // The completion unchecks row 3, marks it "Complete (1:35)" and deletes its WAV. The job then
    // moves straight to row 5 without another press.
    converter->CompleteConversion();
    EXPECT_FALSE(main.LVCD.Item(3).Checked());
    EXPECT_EQ(Lengths()[2], "Complete (1:35)");
    EXPECT_FALSE(std::filesystem::exists(Wav("Three")));
    EXPECT_EQ(g_rippingTrackIndex, 5);
    Pump();
    converter->CompleteConversion();
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"1:35", "1:35", "Complete (1:35)", "1:35", "Complete (1:35)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Five.mp3", "Three.mp3"}));
    EXPECT_EQ(g_rippingTrackIndex, 0);
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_EQ(main.TBRipper.Buttons(1).Image(), 11);
    EXPECT_TRUE(main.ComboDrives.Enabled());
    EXPECT_TRUE(ui_->boxes.empty()) << "a job that runs out of rows ends without a message";
}

// With no row checked, the press shows one information box and never calls ExtractTrack.
TEST_F(Ripping, TheButtonWithNoRowCheckedSaysSo) {
    StartCDReader(Tracks({"One"}));
    Main().TBRipper.UserClickButton(1);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].prompt, "No items checked for conversion");
    EXPECT_EQ(ui_->boxes[0].style, forms::vbInformation);
    EXPECT_EQ(spindel->Count(SP::kExtractTrack), 0u);
}

// The CDDB titles contain '/', ':', '?', control characters and '<' or '>'. Each of these becomes
// '_' in the file name, but SetTags still receives the raw title. For example, "AC/DC: Live?" is
// saved as "AC_DC_ Live_.mp3".
TEST_F(Ripping, NamesFromCDDBBecomeSafeFileNamesAndStayTheTagTitle) {
    StartCDReader(Tracks({"Track 1", "Track 2", "Track 3"}));
    spindel->AnswerCDDB("AC/DC", "Live", 1, {"AC/DC: Live?", "Bell\x07Tower\r\n<1>", "../../etc/passwd"});
    Check({1, 2, 3});
    auto& main = Main();
    main.TBRipper.UserClickButton(1);
    for (int i = 0; i < 3; ++i) {
        Pump();
        converter->CompleteConversion();
    }
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"AC_DC_ Live_.mp3", "Bell_Tower___1_.mp3", "___.._etc_passwd.mp3"}));
    auto tags = converter->Of(CV::kSetTags);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].args[2], oa::Variant("AC/DC: Live?"));
    EXPECT_EQ(tags[1].args[2], oa::Variant("Bell\x07Tower\r\n<1>"));
}

TEST(TrackFileName, ReplacesWhatAPathCannotHoldAndCutsLongNames) {
    const struct {
        std::string name, file;
    } cases[] = {
        {"AC/DC: Live?", "AC_DC_ Live_"},
        {"a\\b*c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"Bell\x07Tower\r\n\x7f", "Bell_Tower___"},
        {"../../etc/passwd", "___.._etc_passwd"},
        // A leading full stop would hide the file from the folder's listings.
        {"...And Can It Be", "___And Can It Be"},
        {".", "_"},
        {"", "_"},
        {"St. Anne.", "St. Anne."},
        {"Choral \xC3\xA9t\xC3\xA9", "Choral \xC3\xA9t\xC3\xA9"},
        {std::string(199, 'x') + "\xC3\xA9" + "tail", std::string(199, 'x')},
        {std::string(300, 'y'), std::string(200, 'y')},
    };
    for (const auto& c : cases) EXPECT_EQ(TrackFileName(c.name), c.file) << c.name;
}

// A rip takes the first name free for both its WAV and its MP3, adding " (2)",
// " (3)", ... before the extension; the row and the tag keep the track's title.
TEST_F(Ripping, ARipReplacesNoFile) {
    // The cases show that one stem serves both the WAV and the MP3. A lone "Amen.wav" pushes the
    // MP3 to "Amen (2)" as well. With "Kyrie (3).mp3" present, the second Kyrie skips from 2 to 4.
    // A folder named "Sanctus.mp3" counts as taken.
    struct Case {
        const char* what;
        std::vector<const char*> present;  // files of the operator in the folder
        std::vector<const char*> titles;
        std::vector<const char*> stems;  // of each track's WAV and MP3
    } cases[] = {
        {"the operator's own files", {"Processional.mp3", "Processional.wav"}, {"Processional"}, {"Processional (2)"}},
        {"a WAV alone", {"Amen.wav"}, {"Amen"}, {"Amen (2)"}},
        {"one title twice", {}, {"Gloria", "Gloria"}, {"Gloria", "Gloria (2)"}},
        {"a gap is taken", {"Kyrie.mp3", "Kyrie (3).mp3"}, {"Kyrie", "Kyrie"}, {"Kyrie (2)", "Kyrie (4)"}},
        {"a folder of the name", {"Sanctus.mp3/"}, {"Sanctus"}, {"Sanctus (2)"}},
    };
    // Each case empties the folder and clears both call logs, so the indexed Of(...) lookups below
    // refer to this case's calls only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(songs_);
        std::filesystem::create_directories(songs_);
        spindel->calls.clear();
        converter->calls.clear();
        // A trailing '/' marks a name to create as a directory instead of a file.
        for (std::string name : c.present) {
            if (name.back() == '/') std::filesystem::create_directories(songs_ / name);
            else std::ofstream(songs_ / name) << "the operator's " << name;
        }
        const std::vector<const char*>& titles = c.titles;
        std::vector<testing::FakeSpindel::Track> tracks;
        // Every fake track is 95 s long and readable.
        for (const char* t : titles) tracks.push_back({t, 95, false});
        StartCDReader(tracks);
        Main().mnuSelectAll.UserClick();
        Main().TBRipper.UserClickButton(1);
        // Each title needs one Pump, so its extraction completes, and one conversion completion,
        // so the job moves on to the next checked row.
        for (size_t i = 0; i < titles.size(); ++i) {
            Pump();
            converter->CompleteConversion();
        }
        ASSERT_EQ(converter->Count(CV::kConvert), titles.size());
        for (size_t i = 0; i < titles.size(); ++i) {
            EXPECT_EQ(spindel->Of(SP::kExtractTrack)[i].args[2], oa::Variant(Wav(c.stems[i])));
            EXPECT_EQ(converter->Of(CV::kConvert)[i].args, (V{Wav(c.stems[i]), Mp3(c.stems[i])}));
            EXPECT_EQ(converter->Of(CV::kSetTags)[i].args[2], oa::Variant(titles[i]));
            EXPECT_EQ(Main().LVCD.Item(static_cast<int>(i) + 1).Text(), titles[i]);
            EXPECT_TRUE(std::filesystem::exists(Mp3(c.stems[i])));
        }
        // Each operator file must still hold its own content, and each directory must still exist.
        for (std::string name : c.present) {
            if (name.back() == '/') EXPECT_TRUE(std::filesystem::is_directory(songs_ / name));
            else EXPECT_EQ(campanor_test::ReadFile(songs_ / name), "the operator's " + name);
        }
    }
}

// An abort and a failure delete only the WAV the rip wrote itself.
TEST_F(Ripping, AnAbortedRipLeavesTheOperatorsWavOfTheName) {
    // The operator's "One.wav" exists before the rip. The extraction is completed by hand, then
    // the second press aborts during encoding. The row reads "Aborted", and the only file left is
    // the operator's WAV with its content unchanged.
    std::ofstream(songs_ / "One.wav") << "the operator's";
    StartCDReader(Tracks({"One"}));
    spindel->autoComplete = false;
    Check({1});
    Main().TBRipper.UserClickButton(1);
    spindel->CompleteExtraction();
    Main().TBRipper.UserClickButton(1);
    EXPECT_EQ(Lengths()[0], "Aborted");
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"One.wav"}));
    EXPECT_EQ(campanor_test::ReadFile(songs_ / "One.wav"), "the operator's");
}

// A file that takes the MP3's name while the track is extracted is not
// replaced either: the MP3 takes the next free name.
TEST_F(Ripping, AnMp3NameTakenDuringTheExtractionIsNotReplaced) {
    // The MP3 name is created by hand while the track is still extracting. The conversion then
    // targets "One (2).mp3" while the WAV stays "One.wav", so the MP3 name is chosen again when
    // encoding starts.
    StartCDReader(Tracks({"One"}));
    spindel->autoComplete = false;
    Check({1});
    Main().TBRipper.UserClickButton(1);
    std::ofstream(Mp3("One")) << "the operator's";
    spindel->CompleteExtraction();
    EXPECT_EQ(converter->Of(CV::kConvert)[0].args, (V{Wav("One"), Mp3("One (2)")}));
    converter->CompleteConversion();
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"One (2).mp3", "One.mp3"}));
    EXPECT_EQ(campanor_test::ReadFile(Mp3("One")), "the operator's");
}

// A folder that takes no file (here: gone) has no WAV name to claim: each
// track fails without an extraction into a name not its own, and the job ends.
TEST_F(Ripping, ATrackWhoseWavNameCannotBeClaimedFailsWithoutAnExtraction) {
    // The songs folder is removed after the rows are checked. Both rows read "Failed",
    // ExtractTrack is never called, the job ends with the rows still checked, and the folder is
    // not created again.
    StartCDReader(Tracks({"One", "Two"}));
    Check({1, 2});
    std::filesystem::remove_all(songs_);
    auto& main = Main();
    main.TBRipper.UserClickButton(1);
    Pump();
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Failed", "Failed"}));
    EXPECT_EQ(spindel->Count(SP::kExtractTrack), 0u);
    EXPECT_EQ(g_rippingTrackIndex, 0);
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_TRUE(main.ComboDrives.Enabled());
    EXPECT_TRUE(main.LVCD.Item(1).Checked());
    EXPECT_FALSE(std::filesystem::exists(songs_));
}

// Editing the title through TextTitle during extraction and again during encoding changes neither
// the paths passed to Convert nor the tag title.
TEST_F(Ripping, TheFilesAndTitleAreFixedWhenTheExtractionStarts) {
    StartCDReader(Tracks({"Track 1"}));
    spindel->autoComplete = false;
    Check({1});
    auto& main = Main();
    main.TBRipper.UserClickButton(1);
    main.LVCD.UserClickItem(1);
    main.TextTitle.SetText("Renamed meanwhile");
    spindel->CompleteExtraction();
    EXPECT_EQ(converter->Of(CV::kConvert)[0].args, (V{Wav("Track 1"), Mp3("Track 1")}));
    EXPECT_EQ(converter->Of(CV::kSetTags)[0].args[2], oa::Variant("Track 1"));
    main.TextTitle.SetText("Renamed again");
    converter->CompleteConversion();
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Track 1.mp3"}));
}

// Each stage starts from an empty folder. autoComplete is turned off before the reader starts, so
// the job waits at the chosen stage. The popup's mnuConvertCD aborts, and at least one abort call
// is expected on both the reader and the converter, whatever the stage.
TEST_F(Ripping, AbortLeavesTheRowCheckedAndNoWavFileWhateverTheStage) {
    for (bool duringEncoding : {false, true}) {
        SCOPED_TRACE(duringEncoding ? "encoding" : "extracting");
        std::filesystem::remove_all(songs_);
        std::filesystem::create_directories(songs_);
        spindel->autoComplete = false;
        StartCDReader(Tracks({"One", "Two"}));
        Check({1, 2});
        auto& main = Main();
        main.TBRipper.UserClickButton(1);
        if (duringEncoding) spindel->CompleteExtraction();
        main.mnuConvertCD.UserClick();  // the popup's "Convert Selected" aborts like the button
        EXPECT_EQ(Lengths()[0], "Aborted");
        EXPECT_TRUE(main.LVCD.Item(1).Checked());
        EXPECT_EQ(g_rippingTrackIndex, 0);
        EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
        EXPECT_GE(spindel->Count(SP::kAbortExtraction), 1u);
        EXPECT_GE(converter->Count(CV::kAbort), 1u);
        // The aborted track's late completion and a converter completion start nothing.
        size_t extractions = spindel->Count(SP::kExtractTrack);
        // Pump delivers the aborted extraction's late completion, and the converter completion is
        // raised by hand. The extraction count must not grow from either.
        Pump();
        converter->RaiseConversionComplete();
        EXPECT_EQ(spindel->Count(SP::kExtractTrack), extractions);
        EXPECT_TRUE(SongFiles().empty());
        // The next press starts again with that row.
        main.TBRipper.UserClickButton(1);
        // The aborted WAV was deleted, so the restart extracts track 0 into "One.wav" again. The
        // following press aborts once more, so the next loop iteration starts from an idle job.
        EXPECT_EQ(spindel->calls.back().args, (V{int32_t{0}, int32_t{0}, Wav("One")}));
        main.TBRipper.UserClickButton(1);
    }
}

// A conversion completion with no job, or one that arrives while the track is still extracting,
// starts no extraction and leaves the row checked.
TEST_F(Ripping, ACompletionWhileNothingIsEncodedStartsNothing) {
    StartCDReader(Tracks({"One"}));
    Check({1});
    converter->RaiseConversionComplete();  // after a recording, say
    EXPECT_EQ(spindel->Count(SP::kExtractTrack), 0u);
    spindel->autoComplete = false;
    Main().TBRipper.UserClickButton(1);
    converter->RaiseConversionComplete();  // still extracting: not this track's
    EXPECT_EQ(spindel->Count(SP::kExtractTrack), 1u);
    EXPECT_TRUE(Main().LVCD.Item(1).Checked());
}

// An unreadable track 1 reads "Failed", keeps its WAV and stays checked. The job goes on, so
// Convert's first call is for "Two.wav".
TEST_F(Ripping, AnUnreadableTrackFailsKeepsItsWavAndTheJobGoesOn) {
    auto tracks = Tracks({"One", "Two", "Three"});
    tracks[0].unreadable = true;
    StartCDReader(tracks);
    Check({1, 2});
    Main().TBRipper.UserClickButton(1);
    Pump();
    EXPECT_EQ(Lengths()[0], "Failed");
    EXPECT_TRUE(std::filesystem::exists(Wav("One")));
    EXPECT_EQ(converter->Count(CV::kConvert), 1u);
    EXPECT_EQ(converter->Of(CV::kConvert)[0].args[0], oa::Variant(Wav("Two")));
    converter->CompleteConversion();
    EXPECT_EQ(Lengths()[1], "Complete (1:35)");
    EXPECT_TRUE(Main().LVCD.Item(1).Checked()) << "a failed row stays checked for the next job";
    EXPECT_EQ(g_rippingTrackIndex, 0);
    EXPECT_EQ(Main().TBRipper.Buttons(1).Caption(), "Write MP3s");
}

// FailConversion shows its text in an OK-only box, fails row 1, keeps its WAV and moves the job on
// to row 2.
TEST_F(Ripping, AConverterFailureMarksTheRowShowsTheTextAndGoesOn) {
    StartCDReader(Tracks({"One", "Two"}));
    Check({1, 2});
    Main().TBRipper.UserClickButton(1);
    Pump();
    converter->FailConversion("The MP3 file could not be written.");
    EXPECT_EQ(Lengths()[0], "Failed");
    EXPECT_TRUE(std::filesystem::exists(Wav("One")));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The MP3 file could not be written."}));
    EXPECT_EQ(ui_->boxes[0].style, forms::vbOKOnly);
    EXPECT_EQ(g_rippingTrackIndex, 2);
    Pump();
    // A completion without its MP3 file is no good MP3 either.
    converter->isConverting = false;
    converter->RaiseConversionComplete();
    EXPECT_EQ(Lengths()[1], "Failed");
    EXPECT_TRUE(std::filesystem::exists(Wav("Two")));
    // A message while no rip encodes changes no row.
    converter->FailConversion("Unrelated");
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Failed", "Failed"}));
}

// An error in a handler of the rip is logged once, as in any device event, and
// fails the track whose step it broke; the job goes on with the next.
TEST_F(Ripping, AnErrorInARipStepIsLoggedAndFailsItsTrackOnly) {
    // Logging is started so that LogText() captures the handler's error. With convertError set,
    // the conversion step fails in the extraction-complete handler, and rows 1 and 2 fail one
    // after the other. The test expects the line exactly once in the whole log.
    forms::Forms::Get<FrmLog>().InitLogging();
    StartCDReader(Tracks({"One", "Two", "Three"}));
    spindel->autoComplete = false;
    Check({1, 2, 3});
    converter->convertError = "Unspecified error";
    Main().TBRipper.UserClickButton(1);
    spindel->CompleteExtraction();
    EXPECT_EQ(Lengths()[0], "Failed");
    EXPECT_EQ(g_rippingTrackIndex, 2);
    spindel->CompleteExtraction();
    EXPECT_EQ(Lengths()[1], "Failed");
    // Once the error is cleared, row 3 completes normally and the job ends at "Write MP3s".
    converter->convertError.clear();
    spindel->CompleteExtraction();
    converter->CompleteConversion();
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Failed", "Failed", "Complete (1:35)"}));
    EXPECT_EQ(Main().TBRipper.Buttons(1).Caption(), "Write MP3s");
    const std::string log = LogText();
    const std::string line = "Error in Spindel_TrackExtractionComplete: Unspecified error (-2147467259)";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
}

// The converter is shared: the message of a recording it could not complete,
// whenever it arrives, leaves the track being encoded alone.
TEST_F(Ripping, ARecordingsMessageLeavesTheRipAlone) {
    // The test runs twice: once with the converter's message raised during the stop call, and once
    // queued until RaiseLaterMessages. Each run resets the folder, the boxes and the converter
    // log.
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "message delivered later" : "message during the call");
        std::filesystem::remove_all(songs_);
        std::filesystem::create_directories(songs_);
        ui_->boxes.clear();
        converter->calls.clear();
        StartCDReader(Tracks({"One", "Two"}));
        auto& main = Main();
        Check({1, 2});
        main.TBRipper.UserClickButton(1);
        Pump();
        ASSERT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Convert");
        // The text names "capture.mp3" in the recordings folder, which is the name the recording
        // takes in an empty folder.
        const std::string text = "The recording " + records_.string() + "/capture.mp3 could not be completed.";
        converter->finishRecordingFailure = text;
        converter->laterMessages = later;
        main.CommandRecord.UserClick();
        main.CommandStopRecord.UserClick();
        converter->RaiseLaterMessages();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{text});
        // After the recording's message the rip is still on row 1 and still encoding, and both
        // tracks then complete.
        EXPECT_EQ(g_rippingTrackIndex, 1);
        EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Convert");
        converter->CompleteConversion();
        Pump();
        converter->CompleteConversion();
        EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (1:35)", "Complete (1:35)"}));
        EXPECT_EQ(SongFiles(), (std::vector<std::string>{"One.mp3", "Two.mp3"}));
        // A failure of the rip's own conversion still fails its track.
        converter->finishRecordingFailure.clear();
        // Completion unchecked both rows, so row 1 is checked again for a new job whose own
        // conversion failure must still fail it.
        Check({1});
        main.TBRipper.UserClickButton(1);
        Pump();
        converter->FailConversion("The conversion to MP3 failed.");
        EXPECT_EQ(Lengths()[0], "Failed");
    }
}

// Removing the disc during the extraction marks row 1 "Aborted", ends the job and deletes its WAV.
// A later Pump starts no second extraction. Inserting the disc again lists both rows with their
// plain lengths.
TEST_F(Ripping, TheDiscLeavingMidRipAbortsIt) {
    StartCDReader(Tracks({"One", "Two"}));
    spindel->autoComplete = false;
    Check({1, 2});
    auto& main = Main();
    main.TBRipper.UserClickButton(1);
    spindel->RemoveDisc();
    EXPECT_EQ(Lengths()[0], "Aborted");
    EXPECT_EQ(g_rippingTrackIndex, 0);
    EXPECT_FALSE(std::filesystem::exists(Wav("One")));
    Pump();
    EXPECT_EQ(spindel->Count(SP::kExtractTrack), 1u) << "nothing of the missing disc is ripped";
    spindel->InsertDisc();
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"1:35", "1:35"}));
}

// The encoding needs no disc: the disc leaving while a track is encoded
// clears the list at once, and the encoding's end keeps the MP3, deletes the
// WAV and finds no row to mark; nothing more is ripped.
TEST_F(Ripping, TheDiscLeavingWhileATrackIsEncodedKeepsItsMp3) {
    // Removing the disc while encoding empties the list at once but keeps the artist text. It
    // neither aborts the converter nor changes the button. The completion keeps "Gamma.mp3" and
    // ends the job, and Delta is never extracted.
    StartCDReader(Tracks({"Gamma", "Delta"}));
    spindel->autoComplete = false;
    Check({1, 2});
    auto& main = Main();
    main.TextArtist.SetText("Choir");
    main.TBRipper.UserClickButton(1);
    spindel->CompleteExtraction();
    ASSERT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Convert");
    spindel->RemoveDisc();
    EXPECT_EQ(main.LVCD.Count(), 0);
    EXPECT_EQ(main.TextArtist.Text(), "Choir");
    EXPECT_EQ(converter->Count(CV::kAbort), 0u);
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Convert");
    converter->CompleteConversion();
    EXPECT_EQ(SongFiles(), std::vector<std::string>{"Gamma.mp3"});
    EXPECT_EQ(g_rippingTrackIndex, 0);
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_TRUE(main.ComboDrives.Enabled());
    EXPECT_EQ(spindel->Count(SP::kExtractTrack), 1u);
}

// Two simulated drives are set up, and combo index 1 picks the second. A removal from the first
// drive's path leaves the rip running and defers the list refresh until the MP3 is written. A
// later removal from the second drive's path, during the rip of row 2, aborts that row.
TEST_F(Ripping, ADiscLeavingAnotherDriveWaitsForTheRipsEnd) {
    auto drives = std::make_shared<testing::SimulatedDriveSource>(2);
    testing::ScopedDriveSource scoped(drives);
    spindel->drives = {"FIRST", "SECOND"};
    StartCDReader(Tracks({"One", "Two"}));
    spindel->autoComplete = false;
    auto& main = Main();
    main.ComboDrives.SetListIndex(1);
    Check({1});
    main.TBRipper.UserClickButton(1);
    spindel->events.CDRemoved(drives->PathOf(0));
    EXPECT_EQ(g_rippingTrackIndex, 1) << "the other drive's disc left";
    EXPECT_EQ(main.LVCD.Count(), 2);
    spindel->CompleteExtraction();
    converter->CompleteConversion();
    EXPECT_EQ(main.LVCD.Count(), 0) << "the removal's refresh ran at the rip's end";
    EXPECT_TRUE(std::filesystem::exists(Mp3("One")));

    spindel->InsertDisc();
    main.LVCD.Item(2).SetChecked(true);
    main.TBRipper.UserClickButton(1);
    spindel->events.CDRemoved(drives->PathOf(1));
    EXPECT_EQ(Lengths()[1], "Aborted");
}

// mnuAnalyse and a disc insertion during the rip do not relist the songs. The listing count stays
// the same until the job ends, then grows by exactly one, and the rows show their plain lengths
// again.
TEST_F(Ripping, ARefreshDuringARipWaitsForItsEnd) {
    StartCDReader(Tracks({"One", "Two"}));
    Check({1});
    auto& main = Main();
    main.TBRipper.UserClickButton(1);
    size_t listings = spindel->Count(SP::kListSongsOnCD);
    main.mnuAnalyse.UserClick();
    spindel->InsertDisc();
    EXPECT_EQ(spindel->Count(SP::kListSongsOnCD), listings);
    EXPECT_EQ(main.LVCD.Count(), 2);
    Pump();
    converter->CompleteConversion();
    EXPECT_EQ(spindel->Count(SP::kListSongsOnCD), listings + 1);
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"1:35", "1:35"}));
    EXPECT_TRUE(std::filesystem::exists(Mp3("One")));
}

}  // namespace
