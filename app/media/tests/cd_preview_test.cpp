// The CD preview end to end: the view's commands reach the "cdaudio" device,
// which plays the chosen drive's disc from the chosen track into a WAV file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/media/tests/media_fixture.h"
#include "platform/audio/decoder.h"
#include "platform/cd/mci_cdaudio.h"
#include "platform/testing/simulated_cd_drive.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;

class CDPreview : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        g_cdAudioPlayer = CDAudioPlayer();  // the system's command-string devices
        out_ = (folder_ / "cd.wav").string();
        cd::SetCdAudioOutput("wav:" + out_);
    }
    void TearDown() override {
        cd::MciSendString("close all");
        cd::SetCdAudioOutput("");
        MediaTest::TearDown();
    }
    std::string out_;
};

TEST_F(CDPreview, PlayPlaysTheSelectedTrackOfTheChosenDriveToTheEndOfTheDisc) {
    auto source = std::make_shared<testing::SimulatedDriveSource>(2);
    testing::ScopedDriveSource scoped(source);
    auto disc = testing::SimulatedDisc::Audio({20, 30, 10});
    disc.firstTrack = 4;
    source->Insert(1, disc);
    spindel->drives = {"FIRST", "SECOND"};
    StartCDReader(Tracks({"Track 4", "Track 5", "Track 6"}));
    auto& main = Main();
    main.ComboDrives.SetListIndex(1);
    main.LVCD.UserClickItem(2);
    main.TBPlayCD.UserClickButton(1);
    std::string mode;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cd::MciSendString("status cd mode", &mode);
    } while (mode == "playing" && std::chrono::steady_clock::now() < deadline);
    main.TBPlayCD.UserClickButton(3);
    g_cdAudioPlayer.UnloadAll();  // as the main window's unload does
    auto decoder = audio::OpenDecoder(out_);
    std::vector<float> buffer(2 * 4096);
    size_t frames = 0;
    std::vector<float> first;
    while (size_t n = decoder->Read(buffer.data(), 4096)) {
        if (first.empty()) first.assign(buffer.begin(), buffer.begin() + 2);
        frames += n;
    }
    EXPECT_EQ(frames, (30u + 10u) * 588) << "track 5 and the rest of the disc";
    // The first sample is sector 20's (track 5's first), bytes 0 and 1.
    const auto expected = static_cast<int16_t>(
        testing::SimulatedSectorByte(20, 0) | (testing::SimulatedSectorByte(20, 1) << 8));
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first[0] * 32768.0f, expected, 1.5);
}

}  // namespace
