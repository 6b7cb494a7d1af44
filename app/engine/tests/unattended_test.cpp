// The program runs unattended in a tower: a device that is missing skips its
// own step and never keeps a bell from ringing, and no error leaves a timer
// or device handler.
#include <gtest/gtest.h>

#include "app/engine/remote_forms.h"
#include "app/engine/tests/campanor_fixture.h"
#include "platform/oa/com_error.h"

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::CampanorTest;
using campanor_test::Local;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class Unattended : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        SetDefaultSettings();
        forms::Forms::Get<FrmLog>().InitLogging();
    }
    // Two bells with a volume of their own, a remote key for each volume
    // direction, the slider, a receiver restart and a rip in progress.
    void RunADayOfWork() {
        SetNow(Local(2024, 3, 4, 12, 0, 0));
        auto first = Line("/m/first.mp3", {At(12, 0, 5)});
        first->Volume = 80;
        Append(std::move(first));
        Append(Line("/m/second.mp3", {At(12, 0, 30)}));
        Main().LVCD.Add(0, {}, "Track 1");
        g_rippingTrackIndex = 1;
        Main().SetSchedulerEnabled(true);
        Main().ListenOnSerialPort();
        Run(std::chrono::seconds(20));
        for (const char* key : {"U", "D"}) Main().RemoteCtrlKeyPress(key);
        forms::Forms::Get<FrmRemoteStatus>().SliderVolume.UserSetValue(40L);
        Run(std::chrono::seconds(40));
    }
};

TEST_F(Unattended, AnAbsentDeviceSkipsItsStepAndTheBellsRing) {
    struct Case {
        const char* absent;
        const char* logged;  // the one line that says what cannot be done
    } cases[] = {
        {"mixer", "The volume cannot be set: the mixer control is not available."},
        {"receiver", "The remote control cannot be used: the IR receiver is not available."},
        {"CD reader", "CD extraction progress cannot be shown: the CD reader is not available."},
        {"recorder", "Recording progress cannot be shown: the Recorder is not available."},
        {"converter", "Conversion progress cannot be shown: the Converter is not available."},
    };
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        ResetLoggedOnce();
        Main().LVFiles.Clear();
        Main().LVCD.Clear();
        player->started.clear();
        const std::string absent = c.absent;
        Devices devices{player, preview, soundCard, nocturo, spindel, recorder, converter};
        if (absent == "mixer") devices.soundCard = nullptr;
        if (absent == "receiver") devices.nocturo = nullptr;
        if (absent == "CD reader") devices.spindel = nullptr;
        if (absent == "recorder") devices.recorder = nullptr;
        if (absent == "converter") devices.converter = nullptr;
        Main().AttachDevices(devices);
        const std::string before = LogText();
        ASSERT_NO_THROW(RunADayOfWork()) << c.absent;
        EXPECT_EQ(player->started, (std::vector<std::string>{"/m/first.mp3", "/m/second.mp3"})) << c.absent;
        const std::string log = LogText().substr(before.size());
        EXPECT_EQ(Occurrences(log, c.logged), 1u) << c.absent;
        EXPECT_EQ(Occurrences(log, "Error in"), 0u) << c.absent << log;
    }
}

TEST_F(Unattended, WithoutAPlayerTheScheduleGoesOnAndSaysSoOnce) {
    Main().AttachDevices(Devices{nullptr, preview, soundCard, nocturo, spindel, recorder, converter});
    ASSERT_NO_THROW(RunADayOfWork());
    EXPECT_TRUE(g_pendingPlays.Empty());  // each due entry was taken out
    EXPECT_EQ(Occurrences(LogText(), "Nothing can be played: the Player is not available."), 1u);
    EXPECT_EQ(Occurrences(LogText(), "Error in"), 0u);
    ASSERT_NO_THROW(Main().RemoteCtrlKeyPress("C"));
}

TEST_F(Unattended, WithoutAMixerTheVolumeKeysChangeNothing) {
    Main().AttachDevices(Devices{player, preview, nullptr, nocturo, spindel, recorder, converter});
    soundCard->volume = 50;
    for (const char* key : {"U", "U", "D"}) ASSERT_NO_THROW(nocturo->RaiseMessageReceived(key));
    EXPECT_TRUE(soundCard->calls.empty());
    EXPECT_TRUE(forms::Forms::Get<FrmRemoteStatus>().SliderVolume.Visible());
}

// A Recorder that fails on every call: its error is logged once under the
// tick's name, and the tick's other steps go on.
class FailingRecorder : public testing::FakeRecorder {
public:
    bool IsRecording() override { throw oa::ComError(-2147467259, "Recorder", "Unspecified error"); }
};

TEST_F(Unattended, AnErrorInATickIsLoggedOnceAndTheTickGoesOn) {
    Main().AttachDevices(
        Devices{player, preview, soundCard, nocturo, spindel, std::make_shared<FailingRecorder>(), converter});
    SetNow(Local(2024, 3, 4, 12, 0, 0));
    Append(Line("/m/bell.mp3", {At(12, 0, 10)}));
    Main().SetSchedulerEnabled(true);
    g_secondsSinceSave = 295;
    g_saveAllowed = true;
    LoadSettings();  // no file: loading finishes with the defaults
    Run(std::chrono::seconds(30));
    EXPECT_EQ(player->started, std::vector<std::string>{"/m/bell.mp3"});
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));  // the autosave ran
    EXPECT_EQ(Occurrences(LogText(), "Error in TimerSec_Timer: Unspecified error (-2147467259)"), 1u);
}

// A row whose tag names no line makes the season walk fail; the scan still runs.
TEST_F(Unattended, AFailingSeasonWalkStillScans) {
    SetNow(Local(2024, 3, 4, 12, 0, 0));
    Append(Line("/m/bell.mp3", {At(12, 0, 10)}));
    Main().LVFiles.Add(0, {}, "stray").SetTag("Index:99");
    Main().SetSchedulerEnabled(true);
    Run(std::chrono::seconds(30));
    EXPECT_EQ(player->started, std::vector<std::string>{"/m/bell.mp3"});
    EXPECT_EQ(Occurrences(LogText(), "Error in TimerScheduleRough_Timer"), 1u);
}

}  // namespace
