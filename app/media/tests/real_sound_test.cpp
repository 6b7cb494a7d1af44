// The two views with the real Converter and Recorder of the sound layer: a
// disc's checked tracks ripped from the fake CD reader into tagged MP3 files
// (safe names from a hostile CDDB answer, an unreadable track, an abort mid-way
// and a disc leaving), and a recording from a test source made into a tagged
// MP3 file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "app/media/tests/media_fixture.h"
#include "app/shell/device_adapters.h"
#include "platform/audio/audio_classes.h"
#include "platform/audio/decoder.h"
#include "platform/com/create.h"
#include "platform/msg/loop.h"
#include "platform/testing/id3_frames.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;

class RealSound : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        source_ = (folder_ / "source.wav").string();
        audio::AudioSettings settings;
        settings.player.sink = "null";
        settings.recorderSource = "wav:" + source_;
        audio::RegisterAudioClasses(settings);
        realConverter = std::make_shared<ConverterAdapter>(com::CreateObject(audio::kConverterProgId));
        realRecorder = std::make_shared<RecorderAdapter>(com::CreateObject(audio::kRecorderProgId));
        Main().AttachDevices(Devices{player, preview, soundCard, nocturo, spindel, realRecorder, realConverter});
        spindel->wavSecondsLimit = 1;
    }
    void TearDown() override {
        Main().AttachDevices(Devices{player, preview, soundCard, nocturo, spindel, recorder, converter});
        realConverter.reset();
        realRecorder.reset();
        MediaTest::TearDown();
    }
    static std::string Bytes(const std::filesystem::path& p) { return campanor_test::ReadFile(p); }
    // Seconds of sound an MP3 file decodes to.
    static double DecodedSeconds(const std::filesystem::path& p) {
        auto decoder = audio::OpenDecoder(p.string());
        std::vector<float> buffer(4096 * 2);
        size_t frames = 0;
        while (size_t n = decoder->Read(buffer.data(), 4096)) frames += n;
        return static_cast<double>(frames) / decoder->Rate();
    }
    // The ID3v1 tag's title field.
    static std::string V1Title(const std::filesystem::path& p) {
        std::string b = Bytes(p);
        if (b.size() < 128 || b.compare(b.size() - 128, 3, "TAG") != 0) return "<no tag>";
        std::string title = b.substr(b.size() - 125, 30);
        return title.substr(0, title.find('\0'));
    }

    std::shared_ptr<ConverterAdapter> realConverter;
    std::shared_ptr<RecorderAdapter> realRecorder;
    std::string source_;
};

TEST_F(RealSound, ThreeCheckedTracksBecomeTaggedMp3FilesAndNoWavIsLeft) {
    StartCDReader(Tracks({"Track 1", "Track 2", "Track 3", "Track 4"}, 65));
    auto& main = Main();
    main.TextArtist.SetText("St. Mary's Choir");
    main.TextAlbum.SetText("Hymns");
    main.ComboGenre.SetListIndex(38);  // Gospel
    for (int r : {1, 2, 4}) main.LVCD.Item(r).SetChecked(true);
    main.TBRipper.UserClickButton(1);
    std::vector<std::string> progress;
    ASSERT_TRUE(RunUntil([&] {
        main.TimerSec_Timer();
        for (int r : {1, 2, 4}) {
            const std::string text = main.LVCD.Item(r).SubItems(1);
            if (progress.empty() || progress.back() != text) progress.push_back(text);
        }
        return g_rippingTrackIndex == 0 && !main.LVCD.Item(4).Checked();
    }));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (1:05)", "Complete (1:05)", "1:05", "Complete (1:05)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Track 1.mp3", "Track 2.mp3", "Track 4.mp3"}));
    for (const char* n : {"Track 1", "Track 2", "Track 4"}) {
        const auto mp3 = songs_ / (std::string(n) + ".mp3");
        EXPECT_EQ(Bytes(mp3).substr(0, 3), "ID3") << n;
        EXPECT_EQ(V1Title(mp3), n);
        EXPECT_NE(Bytes(mp3).find("St. Mary's Choir"), std::string::npos);
        EXPECT_NEAR(DecodedSeconds(mp3), 1.0, 0.1);
    }
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_TRUE(ui_->boxes.empty());
}

TEST_F(RealSound, HostileCDDBNamesAreRippedIntoSafeFileNames) {
    StartCDReader(Tracks({"Track 1", "Track 2"}));
    spindel->AnswerCDDB("AC/DC", "Live: 1979", 17, {"Highway/To\\Hell?", "Bells\ttoll\x1b[2J*"});
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.mnuConvertCD.UserClick();
    ASSERT_TRUE(RunUntil([&] { return !main.LVCD.Item(2).Checked(); }));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Bells_toll_[2J_.mp3", "Highway_To_Hell_.mp3"}));
    EXPECT_EQ(V1Title(songs_ / "Highway_To_Hell_.mp3"), "Highway/To\\Hell?");
}

// A disc whose titles clash with the operator's files and with each other:
// every track's MP3 is there under a free name, tagged with its own title,
// and nothing of the operator's is replaced.
TEST_F(RealSound, TitlesThatClashReplaceNoFileAndEachMp3KeepsItsTitle) {
    const std::map<std::string, std::string> operators = {
        {"Processional.mp3", "the operator's processional"},
        {"Processional.wav", "the operator's recording"},
        {"Track 1.mp3", "an earlier disc's first track"},
    };
    for (const auto& [name, content] : operators) std::ofstream(songs_ / name, std::ios::binary) << content;
    StartCDReader(Tracks({"Track 1", "Track 2", "Track 3", "Track 4"}, 65));
    spindel->AnswerCDDB("Choir", "Hymns", 38, {"Processional", "Processional", "Track 1", "...And Can It Be"});
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0 && !main.LVCD.Item(4).Checked(); }));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Processional (2).mp3", "Processional (3).mp3",
                                                     "Processional.mp3", "Processional.wav", "Track 1 (2).mp3",
                                                     "Track 1.mp3", "___And Can It Be.mp3"}));
    for (const auto& [name, content] : operators) EXPECT_TRUE(Bytes(songs_ / name) == content) << name << " was replaced";
    const std::pair<const char*, const char*> ripped[] = {{"Processional (2).mp3", "Processional"},
                                                          {"Processional (3).mp3", "Processional"},
                                                          {"Track 1 (2).mp3", "Track 1"},
                                                          {"___And Can It Be.mp3", "...And Can It Be"}};
    for (const auto& [file, title] : ripped) {
        EXPECT_EQ(V1Title(songs_ / file), title) << file;
        EXPECT_NE(Bytes(songs_ / file).find(std::string("TIT2")), std::string::npos) << file;
        EXPECT_NEAR(DecodedSeconds(songs_ / file), 1.0, 0.1) << file;
    }
    EXPECT_EQ(main.LVCD.Item(1).Text(), "Processional");
    EXPECT_EQ(Lengths(), std::vector<std::string>(4, "Complete (1:05)"));
    EXPECT_TRUE(ui_->boxes.empty());
}

TEST_F(RealSound, AnUnreadableTrackKeepsItsWavAndTheNextIsRipped) {
    auto tracks = Tracks({"Scratched", "Clean"});
    tracks[0].unreadable = true;
    StartCDReader(tracks);
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0 && !main.LVCD.Item(2).Checked(); }));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Failed", "Complete (1:35)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Clean.mp3", "Scratched.wav"}));
}

TEST_F(RealSound, AbortWhileEncodingLeavesNoWavAndNoHalfMp3) {
    spindel->wavSecondsLimit = 120;  // long enough to be caught mid-way
    StartCDReader(Tracks({"Long Peal"}, 600));
    auto& main = Main();
    main.LVCD.Item(1).SetChecked(true);
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return realConverter->IsConverting() && realConverter->ProgressDone() > 0; }));
    main.TBRipper.UserClickButton(1);
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Aborted"}));
    EXPECT_TRUE(SongFiles().empty());
    EXPECT_TRUE(main.LVCD.Item(1).Checked());
}

TEST_F(RealSound, TheDiscLeavingMidRipAbortsIt) {
    StartCDReader(Tracks({"One", "Two"}));
    spindel->autoComplete = false;
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    spindel->RemoveDisc();
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Aborted", "1:35"}));
    EXPECT_TRUE(SongFiles().empty());
    EXPECT_EQ(spindel->Count(SpindelProxy::kExtractTrack), 1u);
}

// CDDB names outside Latin-1 name the files and stand whole in the ID3v2
// frames, as do the recorder's tag boxes; the ID3v1 tag keeps the Latin-1 form.
TEST_F(RealSound, TagsOfARipAndOfARecordingHoldEveryCharacter) {
    const std::string ode = "\xD0\x9E\xD0\xB4\xD0\xB0 \xD0\xBA \xD1\x80\xD0\xB0\xD0\xB4\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8";
    const std::string euro = "\xE2\x82\xAC" "uro";
    const std::string ave = "Ave Maria \xE2\x80\x93 Schubert";
    const std::string choir = "\xD0\xA5\xD0\xBE\xD1\x80";
    StartCDReader(Tracks({"Track 1", "Track 2", "Track 3", "Track 4"}));
    spindel->AnswerCDDB(choir, euro, 38, {ode, euro, ave, "Caf\xC3\xA9"});
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0 && !main.LVCD.Item(4).Checked(); }));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{ave + ".mp3", "Caf\xC3\xA9.mp3", ode + ".mp3", euro + ".mp3"}));
    const std::pair<std::string, const char*> titles[] = {
        {ode, "??? ? ???????"}, {euro, "?uro"}, {ave, "Ave Maria ? Schubert"}, {"Caf\xC3\xA9", "Caf\xE9"}};
    for (const auto& [title, latin1] : titles) {
        const auto mp3 = songs_ / (title + ".mp3");
        auto frames = ::testing::Id3v2TextFrames(mp3.string());
        EXPECT_EQ(frames["TIT2"], title);
        EXPECT_EQ(frames["TPE1"], choir) << title;
        EXPECT_EQ(frames["TALB"], euro) << title;
        EXPECT_EQ(V1Title(mp3), latin1);
    }

    testing::WriteToneWav(source_, 3);
    main.TxtArtistRec.SetText(choir);
    main.TxtAlbumRec.SetText(ave);
    main.CommandRecord.UserClick();
    ASSERT_TRUE(RunUntil([&] { return realRecorder->RecordedBytes() > 4000; }));
    main.CommandStopRecord.UserClick();
    auto frames = ::testing::Id3v2TextFrames((records_ / "capture.mp3").string());
    EXPECT_EQ(frames["TIT2"], "capture");
    EXPECT_EQ(frames["TPE1"], choir);
    EXPECT_EQ(frames["TALB"], ave);
    EXPECT_TRUE(ui_->boxes.empty());
}

// A file that stands under the converter's temporary name, or that takes the
// MP3's name while the track is encoded, stays as it was; the MP3 takes the
// next free name and keeps the row's title.
TEST_F(RealSound, AFileUnderTheNameOfTheMp3OrItsTemporaryFileStays) {
    struct Case {
        const char* title;
        const char* before;  // stands before the rip
        const char* during;  // made while the track is encoded
        std::vector<std::string> files;
    } cases[] = {
        {"Hymn", "Hymn.mp3.part", nullptr, {"Hymn.mp3", "Hymn.mp3.part"}},
        {"Yankee", nullptr, "Yankee.mp3", {"Yankee (2).mp3", "Yankee.mp3"}},
    };
    spindel->wavSecondsLimit = 60;  // long enough to be caught mid-way
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove_all(songs_);
        std::filesystem::create_directories(songs_);
        StartCDReader(Tracks({c.title}, 600));
        auto& main = Main();
        if (c.before) std::ofstream(songs_ / c.before, std::ios::binary) << "the operator's file";
        main.LVCD.Item(1).SetChecked(true);
        main.TBRipper.UserClickButton(1);
        ASSERT_TRUE(RunUntil([&] { return main.TBRipper.Buttons(1).Caption() == "Abort Convert"; }));
        if (c.during) {
            std::ofstream(songs_ / c.during, std::ios::binary) << "the operator's file";
            ASSERT_TRUE(realConverter->IsConverting()) << "the file must appear while the track is encoded";
        }
        ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0; }));
        EXPECT_EQ(SongFiles(), c.files);
        const char* operators = c.before ? c.before : c.during;
        EXPECT_EQ(Bytes(songs_ / operators), "the operator's file");
        const auto mp3 = songs_ / c.files[0];
        EXPECT_EQ(::testing::Id3v2TextFrames(mp3.string())["TIT2"], c.title);
        EXPECT_NEAR(DecodedSeconds(mp3), 60.0, 0.1);
        EXPECT_EQ(main.LVCD.Item(1).Text(), c.title);
        EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (10:00)"}));
    }
}

// A step that breaks once the MP3 stands (here the CD reader's length read
// at the encoding's end) still completes its track, and the job goes on.
TEST_F(RealSound, AStepThatBreaksOnceTheMp3StandsCompletesItsTrack) {
    forms::Forms::Get<FrmLog>().InitLogging();
    StartCDReader(Tracks({"One", "Two"}, 4));
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    spindel->extractedFileLengthFailsAtRead = 2;  // the first is read as the extraction ends
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0 && !main.LVCD.Item(2).Checked(); }));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (0:04)", "Complete (0:04)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"One.mp3", "Two.mp3"}));
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_NE(LogText().find("Error in Converter_ConversionComplete: Unspecified error"), std::string::npos)
        << LogText();
}

// A recording the converter cannot complete, stopped while a track is encoded:
// its message is shown and the rip's tracks are all encoded.
TEST_F(RealSound, ARecordingThatCannotBeCompletedLeavesTheRipAlone) {
    testing::WriteToneWav(source_, 30);
    spindel->wavSecondsLimit = 120;
    StartCDReader(Tracks({"Long Peal", "Short Peal"}, 600));
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return realConverter->IsConverting(); }));
    main.CommandRecord.UserClick();
    ASSERT_TRUE(RunUntil([&] { return realRecorder->RecordedBytes() > 0; }));
    std::filesystem::remove(records_ / "capture.mp3");  // the file is gone under the recorder
    ASSERT_TRUE(realConverter->IsConverting()) << "the recording must end while the track is encoded";
    main.CommandStopRecord.UserClick();
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0 && !main.LVCD.Item(2).Checked(); }, std::chrono::seconds(60)));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (10:00)", "Complete (10:00)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Long Peal.mp3", "Short Peal.mp3"}));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"The recording " + (records_ / "capture.mp3").string() + " could not be completed."});
}

// No input to record from: the real recorder does not start, and the view
// shows the start error with no row and its buttons as they were.
TEST_F(RealSound, WithNoInputARecordingDoesNotSeemToRun) {
    auto& main = Main();
    main.CommandRecord.UserClick();  // the test source's file was never written
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"There was an unexpected error when starting the recording."}));
    EXPECT_EQ(main.LVRecordings.Count(), 0);
    EXPECT_TRUE(main.CommandRecord.Enabled());
    EXPECT_FALSE(main.CommandStopRecord.Enabled());
    EXPECT_FALSE(std::filesystem::exists(records_ / "capture.mp3"));
}

// A recording from the test source: the file is a tagged MP3 of the sound.
TEST_F(RealSound, ARecordingFromTheTestSourceIsATaggedMp3) {
    testing::WriteToneWav(source_, 3);  // the input device
    auto& main = Main();
    realConverter->ListGenres(0);
    main.ComboGenreRec.SetListIndex(38);
    main.CommandRecord.UserClick();
    ASSERT_TRUE(ui_->boxes.empty()) << ui_->boxes[0].prompt;
    ASSERT_TRUE(RunUntil([&] { return realRecorder->RecordedBytes() > 4000; }));
    main.CommandStopRecord.UserClick();
    const auto path = records_ / "capture.mp3";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Bytes(path).substr(0, 3), "ID3");
    EXPECT_EQ(V1Title(path), "capture");
    EXPECT_NE(Bytes(path).find("Tolmek Bells"), std::string::npos);
    EXPECT_GT(DecodedSeconds(path), 0.1);
    EXPECT_EQ(main.StatusBar.Panels(2).text, "Recording complete");
}

}  // namespace
