// The "cdaudio" command-string device over the simulated drive, playing into
// a WAV file: the commands' meaning (open by drive, time formats, seek to a
// track, play to the end of the disc, pause, stop, status, close all) and the
// sectors that reach the output.
#include "platform/cd/mci_cdaudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/audio/decoder.h"
#include "platform/testing/simulated_cd_drive.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/wait_for.h"

namespace {

using namespace cd;

class CdAudio : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = std::make_shared<testing::SimulatedDriveSource>(2);
        scoped_ = std::make_unique<testing::ScopedDriveSource>(source_);
        out_ = (dir_ / "out.wav").string();
        SetCdAudioOutput("wav:" + out_);
    }
    void TearDown() override {
        MciSendString("close all");
        SetCdAudioOutput("");
        scoped_.reset();
    }
    std::string Status(const std::string& what) {
        std::string reply;
        EXPECT_EQ(MciSendString("status cd " + what + " wait", &reply), kMciOk) << what;
        return reply;
    }
    // Waits (real time) until the device no longer plays.
    void WaitUntilStopped() {
        testing::WaitFor([&] { return Status("mode") != "playing"; }, std::chrono::seconds(60));
    }
    // The 16-bit samples of the output file, as the sectors' bytes give them.
    std::vector<int16_t> Played() {
        auto decoder = audio::OpenDecoder(out_);
        std::vector<float> buffer(4096 * 2);
        std::vector<int16_t> out;
        while (size_t n = decoder->Read(buffer.data(), 4096))
            for (size_t i = 0; i < n * 2; ++i) out.push_back(static_cast<int16_t>(std::lround(buffer[i] * 32768.0f)));
        return out;
    }
    static int16_t Expected(uint32_t sector, uint32_t sample) {
        return static_cast<int16_t>(static_cast<uint16_t>(testing::SimulatedSectorByte(sector, 2 * sample) |
                                                          (testing::SimulatedSectorByte(sector, 2 * sample + 1) << 8)));
    }

    testing::TemporaryFolder dir_;
    std::shared_ptr<testing::SimulatedDriveSource> source_;
    std::unique_ptr<testing::ScopedDriveSource> scoped_;
    std::string out_;
};

TEST_F(CdAudio, PlayFromATrackPlaysItAndTheRestOfTheDiscFromTheChosenDrive) {
    source_->Insert(1, testing::SimulatedDisc::Audio({30, 45, 15}));
    // The preview's commands, in its order, for track 2 on the second drive.
    for (const char* c : {"close all", "open cdaudio:1 alias cd wait shareable", "set cd time format tmsf wait",
                          "stop cd wait", "seek cd to  2", "play cd"})
        ASSERT_EQ(MciSendString(c), kMciOk) << c;
    WaitUntilStopped();
    EXPECT_EQ(Status("mode"), "stopped");
    EXPECT_EQ(MciSendString("close all"), kMciOk);
    std::vector<int16_t> played = Played();
    ASSERT_EQ(played.size(), (45u + 15u) * 588 * 2);
    const uint32_t firstSector = 30;  // track 2 starts after track 1's 30 sectors
    int mismatches = 0;
    for (uint32_t s = 0; s < 60; ++s)
        for (uint32_t i = 0; i < 588 * 2; i += 97)
            if (std::abs(played[s * 588 * 2 + i] - Expected(firstSector + s, i)) > 1) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST_F(CdAudio, StatusTellsTheDiscsFirstTrackAndTracksAndPositions) {
    testing::SimulatedDisc disc = testing::SimulatedDisc::Audio({75, 150});
    disc.firstTrack = 5;
    source_->Insert(0, disc);
    ASSERT_EQ(MciSendString("open cdaudio alias cd wait shareable"), kMciOk);
    EXPECT_EQ(Status("first track"), "5");
    EXPECT_EQ(Status("number of tracks"), "2");
    ASSERT_EQ(MciSendString("set cd time format tmsf wait"), kMciOk);
    EXPECT_EQ(MciSendString("seek cd to 1"), kMciOutOfRange) << "no track 1 on this disc";
    ASSERT_EQ(MciSendString("seek cd to 6"), kMciOk);
    EXPECT_EQ(Status("position"), "06:00:00:00");
    ASSERT_EQ(MciSendString("seek cd to 6:00:01:10"), kMciOk);
    EXPECT_EQ(Status("current track"), "6");
    ASSERT_EQ(MciSendString("set cd time format msf"), kMciOk);
    EXPECT_EQ(Status("position"), "00:04:10");  // 75 + 85 sectors, plus the two-second lead-in
}

// A disc that opens with a data track: before any seek the device stands at
// the first audio track, so the position reads as that track's start and a
// play without "from" plays the audio.
TEST_F(CdAudio, BeforeAnySeekThePositionIsTheStartOfTheFirstAudioTrack) {
    testing::SimulatedDisc disc;
    disc.tracks = {{300, true}, {75, false}, {30, false}};
    source_->Insert(0, disc);
    ASSERT_EQ(MciSendString("open cdaudio alias cd"), kMciOk);
    EXPECT_EQ(Status("position"), "0");
    EXPECT_EQ(Status("current track"), "2");
    ASSERT_EQ(MciSendString("set cd time format tmsf"), kMciOk);
    EXPECT_EQ(Status("position"), "02:00:00:00");
    ASSERT_EQ(MciSendString("set cd time format msf"), kMciOk);
    EXPECT_EQ(Status("position"), "00:06:00");  // 300 sectors, plus the two-second lead-in
    ASSERT_EQ(MciSendString("play cd"), kMciOk);
    WaitUntilStopped();
    ASSERT_EQ(MciSendString("close all"), kMciOk);
    std::vector<int16_t> played = Played();
    ASSERT_EQ(played.size(), (75u + 30u) * 588 * 2);
    EXPECT_NEAR(played[10], Expected(300, 10), 1);
}

TEST_F(CdAudio, PauseStopsWherePlayingWasAndStopStopsAtOnce) {
    source_->Insert(0, testing::SimulatedDisc::Audio({7500}));
    source_->SetReadDelay(std::chrono::milliseconds(2));
    ASSERT_EQ(MciSendString("open cdaudio alias cd"), kMciOk);
    ASSERT_EQ(MciSendString("set cd time format milliseconds"), kMciOk);
    ASSERT_EQ(MciSendString("play cd"), kMciOk);
    EXPECT_EQ(Status("mode"), "playing");
    // Paused once the play has moved on, however slowly its thread gets going.
    testing::WaitFor([&] { return std::stol(Status("position")) > 0; }, std::chrono::seconds(30));
    ASSERT_EQ(MciSendString("pause cd"), kMciOk);
    EXPECT_EQ(Status("mode"), "stopped");
    const long paused = std::stol(Status("position"));
    EXPECT_GT(paused, 0);
    EXPECT_LT(paused, 100000);
    ASSERT_EQ(MciSendString("pause cd"), kMciOk) << "pausing while nothing plays does nothing";
    ASSERT_EQ(MciSendString("play cd"), kMciOk);
    ASSERT_EQ(MciSendString("stop cd wait"), kMciOk);
    EXPECT_GE(std::stol(Status("position")), paused);
}

TEST_F(CdAudio, FailuresAreReportedAndChangeNothing) {
    EXPECT_EQ(MciSendString("open cdaudio:7 alias cd"), kMciCannotOpen);
    EXPECT_EQ(MciSendString("open cdaudio:x alias cd"), kMciCannotOpen);
    EXPECT_EQ(MciSendString("open waveaudio alias w"), kMciInvalidDevice);
    EXPECT_EQ(MciSendString("play cd"), kMciInvalidDevice);
    EXPECT_EQ(MciSendString("frobnicate cd"), kMciInvalidDevice);
    EXPECT_EQ(MciSendString(""), kMciUnrecognizedCommand);
    ASSERT_EQ(MciSendString("open cdaudio alias cd"), kMciOk);  // no disc: opens, but is not ready
    EXPECT_EQ(MciSendString("open cdaudio alias cd"), kMciCannotOpen) << "the alias is taken";
    EXPECT_EQ(MciSendString("set cd time format tmsf"), kMciOk);
    EXPECT_EQ(MciSendString("seek cd to  3"), kMciDeviceNotReady);
    EXPECT_EQ(MciSendString("play cd"), kMciDeviceNotReady);
    std::string reply = "old";
    EXPECT_EQ(MciSendString("status cd mode", &reply), kMciOk);
    EXPECT_EQ(reply, "not ready");
    EXPECT_EQ(MciSendString("set cd time format furlongs"), kMciBadTimeFormat);
    EXPECT_EQ(MciSendString("frobnicate cd"), kMciUnrecognizedCommand);
    source_->Insert(0, testing::SimulatedDisc::Audio({30}));
    EXPECT_EQ(MciSendString("seek cd to 9"), kMciOutOfRange);
    EXPECT_EQ(MciSendString("close cd"), kMciOk);
    EXPECT_EQ(MciSendString("close cd"), kMciInvalidDevice);
}

TEST_F(CdAudio, UnreadableSectorsPlayAsSilenceAndCloseAllEndsPlaying) {
    testing::SimulatedDisc disc = testing::SimulatedDisc::Audio({20});
    disc.unreadable = {5, 6};
    source_->Insert(0, disc);
    ASSERT_EQ(MciSendString("open cdaudio alias cd"), kMciOk);
    ASSERT_EQ(MciSendString("play cd"), kMciOk);
    WaitUntilStopped();
    ASSERT_EQ(MciSendString("close all"), kMciOk);
    std::vector<int16_t> played = Played();
    ASSERT_EQ(played.size(), 20u * 588 * 2);
    EXPECT_EQ(played[5 * 588 * 2 + 10], 0);
    EXPECT_EQ(played[6 * 588 * 2 + 500], 0);
    EXPECT_NEAR(played[7 * 588 * 2 + 10], Expected(7, 10), 1);

    // A long play ends with "close all", which returns once playing stopped.
    source_->Insert(0, testing::SimulatedDisc::Audio({7500}));
    source_->SetReadDelay(std::chrono::milliseconds(2));
    ASSERT_EQ(MciSendString("open cdaudio alias cd"), kMciOk);
    ASSERT_EQ(MciSendString("play cd"), kMciOk);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(MciSendString("close all"), kMciOk);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(MciSendString("status cd mode"), kMciInvalidDevice);
}

}  // namespace
