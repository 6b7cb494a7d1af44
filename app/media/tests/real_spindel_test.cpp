// The rip loop over the real CD reader control (loaded by ProgID, reading a
// simulated drive) and the real converter: checked tracks become tagged MP3
// files, unreadable sectors are ripped as silence, and a disc leaving mid-rip
// ends the rip without a file while it is read, and keeps the MP3 once the
// track is encoded. A stop of the program mid-extraction leaves no WAV, a
// folder without hard links takes the MP3s as any other, and a WAV name that
// another program takes while the rip picks it stays that program's.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/media/tests/media_fixture.h"
#include "app/shell/device_adapters.h"
#include "platform/audio/audio_classes.h"
#include "platform/audio/decoder.h"
#include "platform/com/class_registry.h"
#include "platform/com/create.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/testing/cannot_run_here.h"
#include "platform/testing/exfat_folder.h"
#include "platform/testing/name_taken_after_look/name_taken_after_look.h"
#include "platform/testing/simulated_cd_drive.h"
#include "platform/testing/temporary_registry_store.h"
#include "platform/testing/without_links/without_links.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;

class RealSpindel : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        drives_ = std::make_shared<testing::SimulatedDriveSource>(1);
        scopedDrives_ = std::make_unique<testing::ScopedDriveSource>(drives_);
        registry_ = std::make_unique<testing::TemporaryRegistryStore>();
        com::SetClassRegistry(nullptr);
        ASSERT_EQ(com::RegisterLibrary(SPINDEL_LIBRARY_PATH), com::kOk);
        audio::RegisterAudioClasses({});
        realSpindel = std::make_shared<SpindelAdapter>(com::CreateObject(kSpindelProgId));
        realConverter = std::make_shared<ConverterAdapter>(com::CreateObject(audio::kConverterProgId));
        Main().AttachDevices(Devices{player, preview, soundCard, nocturo, realSpindel, recorder, realConverter});
    }
    void TearDown() override {
        Main().AttachDevices(Devices{player, preview, soundCard, nocturo, spindel, recorder, converter});
        realSpindel.reset();
        realConverter.reset();
        com::UnregisterLibrary(SPINDEL_LIBRARY_PATH);
        registry_.reset();
        scopedDrives_.reset();
        MediaTest::TearDown();
    }
    // Start-up's part: the drives listed, the first chosen, the disc listed.
    void ListDisc() {
        auto& main = Main();
        realConverter->ListGenres(0);
        realSpindel->ListCDDrives();
        ASSERT_GE(main.ComboDrives.ListCount(), 1);
        main.ComboDrives.SetListIndex(0);
        main.RefreshCD(false);
    }

    // Counts the control's notices of a disc arriving or leaving, each before
    // the view handles it; `onRemoved` runs as a removal arrives.
    void CountDiscNotices(int& notices, std::function<void()> onRemoved = {}) {
        auto inserted = realSpindel->events.CDInserted;
        realSpindel->events.CDInserted = [&notices, inserted](const std::string& d) {
            ++notices;
            inserted(d);
        };
        auto removed = realSpindel->events.CDRemoved;
        realSpindel->events.CDRemoved = [&notices, removed, onRemoved](const std::string& d) {
            ++notices;
            if (onRemoved) onRemoved();
            removed(d);
        };
    }

    // The whole program started on these devices, a 60-s track titled
    // "Sigma" extracted slowly from the simulated drive, and the program
    // stopped by `stop` 15 s into it: the shutdown runs to its end, and no
    // WAV file cut off in its extraction stays under the track's name.
    void ExpectAStopDuringAnExtractionLeavesNoWav(const std::function<void(FrmMain&)>& stop) {
        const msg::Hwnd stopWindow = forms::MakeProgramCloseWindow("RealSpindelStop", [] {
            if (forms::Forms::Exists<FrmMain>()) forms::Forms::Unload<FrmMain>(forms::vbAppTaskManager);
        });
        msg::InstallTerminationHandler(stopWindow);
        const std::shared_ptr<void> restore(nullptr, [stopWindow](void*) {
            msg::RemoveTerminationHandler();
            msg::DestroyWindow(stopWindow);
            forms::Forms::UnloadAll();
            FrmMain::ForgetConfiguration();
        });
        forms::Forms::UnloadAll();  // the fixture's bare window
        FrmMain::ProgramSetup setup;
        setup.makeDevices = [this] {
            return Devices{player, preview, soundCard, nocturo, realSpindel, recorder, realConverter};
        };
        FrmMain::Configure(std::move(setup));
        FrmMain& main = Main();
        // No lookup is started: no test reaches a CDDB server.
        while (g_cddbServers.Count() > 0) g_cddbServers.Remove(1);
        drives_->Insert(0, testing::SimulatedDisc::Audio({75 * 60}));
        ASSERT_TRUE(RunUntil([&] { return main.LVCD.Count() == 1; }, std::chrono::seconds(5)));
        drives_->SetReadDelay(std::chrono::milliseconds(5));
        main.LVCD.Item(1).SetText("Sigma");
        main.LVCD.Item(1).SetChecked(true);
        main.TBRipper.UserClickButton(1);
        ASSERT_TRUE(RunUntil([&] { return realSpindel->ExtractionProgress() >= 15; }));
        ASSERT_TRUE(std::filesystem::exists(songs_ / "Sigma.wav"));
        stop(main);
        EXPECT_TRUE(RunUntil([] { return !forms::Forms::Exists<FrmMain>(); }));
        EXPECT_TRUE(std::filesystem::exists(SettingsPath())) << "the whole shutdown runs";
        EXPECT_EQ(SongFiles(), std::vector<std::string>{});
    }

    // Another program (another Campanor ripping the same disc, say) makes
    // its own "Sigma.wav" in `folder` the instant the rip finds that name free
    // for track 1, "Sigma" (right after a look at it, or just before the
    // rip's create of it): the rip extracts into a WAV of its own under the
    // next name, every row reads "Complete", each MP3 holds its own track's
    // audio, and the other program's file stays as it was.
    void ExpectAWavNameTakenAfterTheLookStaysItsMakers(const std::filesystem::path& folder) {
        g_settings.SpindelSaveToPath = folder.string() + "/";
        int notices = 0;
        CountDiscNotices(notices);
        drives_->Insert(0, testing::SimulatedDisc::Audio({75, 150}));
        ASSERT_TRUE(RunUntil([&] { return notices == 1; }, std::chrono::seconds(5)));
        ListDisc();
        auto& main = Main();
        main.LVCD.Item(1).SetText("Sigma");
        main.mnuSelectAll.UserClick();
        const std::string theirs = "another program's Sigma";
        testing::NameTakenAfterLook other((folder / "Sigma.wav").string(), theirs);
        main.TBRipper.UserClickButton(1);
        ASSERT_TRUE(other.Taken()) << "the name must be taken as the rip starts";
        ASSERT_TRUE(RunUntil(
            [&] { return g_rippingTrackIndex == 0 && main.TBRipper.Buttons(1).Caption() == "Write MP3s"; }));
        EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (0:01)", "Complete (0:02)"}));
        EXPECT_EQ(campanor_test::ReadFile(folder / "Sigma.wav"), theirs);
        ASSERT_EQ(FilesIn(folder), (std::vector<std::string>{"Sigma (2).mp3", "Sigma.wav", "Track 2.mp3"}));
        EXPECT_NEAR(audio::DecodedSeconds((folder / "Sigma (2).mp3").string()), 1.0, 0.001);
        EXPECT_NEAR(audio::DecodedSeconds((folder / "Track 2.mp3").string()), 2.0, 0.001);
        EXPECT_TRUE(ui_->boxes.empty());
    }

    std::shared_ptr<testing::SimulatedDriveSource> drives_;
    std::unique_ptr<testing::ScopedDriveSource> scopedDrives_;
    std::unique_ptr<testing::TemporaryRegistryStore> registry_;
    std::shared_ptr<SpindelAdapter> realSpindel;
    std::shared_ptr<ConverterAdapter> realConverter;
};

TEST_F(RealSpindel, CheckedTracksOfTheDiscBecomeTaggedMp3Files) {
    auto disc = testing::SimulatedDisc::Audio({75, 150, 100, 60});
    disc.unreadable = {80, 81, 82};  // in track 2
    drives_->Insert(0, disc);
    // The control's notice of the disc's arrival lists it.
    bool arrived = false;
    auto inserted = realSpindel->events.CDInserted;
    realSpindel->events.CDInserted = [&, inserted](const std::string& d) {
        arrived = true;
        inserted(d);
    };
    ASSERT_TRUE(RunUntil([&] { return arrived; }, std::chrono::seconds(5)));
    ListDisc();
    auto& main = Main();
    ASSERT_EQ(main.LVCD.Count(), 4);
    EXPECT_EQ(main.LVCD.Item(2).Text(), "Track 2");
    main.TextArtist.SetText("Choir");
    main.TextAlbum.SetText("Hymns");
    for (int r : {1, 2, 4}) main.LVCD.Item(r).SetChecked(true);
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0 && !main.LVCD.Item(4).Checked(); }));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (0:01)", "Complete (0:02)", "0:01", "Complete (0:01)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Track 1.mp3", "Track 2.mp3", "Track 4.mp3"}));
    EXPECT_EQ(campanor_test::ReadFile(songs_ / "Track 2.mp3").substr(0, 3), "ID3");
    EXPECT_TRUE(ui_->boxes.empty());
}

// The rip ends either way round: the control fails the track whose disc left
// (and the next one cannot start), or the removal notice aborts it first.
// Neither leaves a file, and no row is ripped from the missing disc.
TEST_F(RealSpindel, TheDiscLeavingMidRipEndsItWithoutAFile) {
    int notices = 0;
    CountDiscNotices(notices);
    drives_->Insert(0, testing::SimulatedDisc::Audio({75 * 60, 75}));
    ASSERT_TRUE(RunUntil([&] { return notices == 1; }, std::chrono::seconds(5)));
    drives_->SetReadDelay(std::chrono::milliseconds(2));
    ListDisc();
    auto& main = Main();
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return realSpindel->ExtractionProgress() > 0.5; }));
    drives_->Remove(0);
    ASSERT_TRUE(RunUntil([&] { return notices == 2 && g_rippingTrackIndex == 0; }, std::chrono::seconds(5)));
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(g_rippingTrackIndex, 0);
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_TRUE(SongFiles().empty());
    for (int r = 1; r <= main.LVCD.Count(); ++r) {
        EXPECT_TRUE(main.LVCD.Item(r).Checked()) << "nothing is ripped from the missing disc: row " << r;
        EXPECT_EQ(main.LVCD.Item(r).SubItems(1).rfind("Complete", 0), std::string::npos) << r;
    }
}

// Once its WAV is whole the track needs no disc: the disc leaving while it is
// encoded clears the list, and the encoding ends with its MP3 kept and its
// WAV gone.
TEST_F(RealSpindel, TheDiscLeavingWhileATrackIsEncodedKeepsItsMp3) {
    bool removedWhileEncoding = false;
    int notices = 0;
    CountDiscNotices(notices, [&] { removedWhileEncoding = realConverter->IsConverting(); });
    drives_->Insert(0, testing::SimulatedDisc::Audio({75 * 60}));
    ASSERT_TRUE(RunUntil([&] { return notices == 1; }, std::chrono::seconds(5)));
    ListDisc();
    auto& main = Main();
    main.LVCD.Item(1).SetText("Gamma");
    main.LVCD.Item(1).SetChecked(true);
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(songs_ / "Gamma.mp3.part"); }));
    ASSERT_EQ(main.TBRipper.Buttons(1).Caption(), "Abort Convert");
    drives_->Remove(0);
    ASSERT_TRUE(RunUntil([&] { return notices == 2; }, std::chrono::seconds(5)));
    ASSERT_TRUE(removedWhileEncoding) << "the disc must leave while the track is encoded";
    EXPECT_EQ(main.LVCD.Count(), 0);
    ASSERT_TRUE(RunUntil([&] { return g_rippingTrackIndex == 0; }));
    EXPECT_EQ(SongFiles(), std::vector<std::string>{"Gamma.mp3"});
    EXPECT_EQ(campanor_test::ReadFile(songs_ / "Gamma.mp3").substr(0, 3), "ID3");
    EXPECT_EQ(main.TBRipper.Buttons(1).Caption(), "Write MP3s");
    EXPECT_TRUE(main.ComboDrives.Enabled());
    EXPECT_TRUE(ui_->boxes.empty());
}

TEST_F(RealSpindel, TheSystemsStopDuringAnExtractionLeavesNoWav) {
    ExpectAStopDuringAnExtractionLeavesNoWav([](FrmMain&) { ::kill(::getpid(), SIGTERM); });
}

TEST_F(RealSpindel, ExitDuringAnExtractionLeavesNoWav) {
    ExpectAStopDuringAnExtractionLeavesNoWav([](FrmMain& main) { main.mnuExit.UserClick(); });
}

// A rip into a folder whose file system has neither the no-replace rename nor
// hard links (exFAT through FUSE, as on many USB sticks) makes its MP3s; a
// name taken while a track is encoded gives the next of the title's own names.
TEST_F(RealSpindel, ARipIntoAFolderWithoutLinksCompletesAndCountsNamesFromTheTitle) {
    testing::FolderWithoutLinks refusing(songs_.string());
    std::ofstream(songs_ / "Yankee.mp3") << "the operator's";
    int notices = 0;
    CountDiscNotices(notices);
    drives_->Insert(0, testing::SimulatedDisc::Audio({75 * 60, 75}));
    ASSERT_TRUE(RunUntil([&] { return notices == 1; }, std::chrono::seconds(5)));
    ListDisc();
    auto& main = Main();
    main.LVCD.Item(1).SetText("Yankee");
    main.mnuSelectAll.UserClick();
    main.TBRipper.UserClickButton(1);
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(songs_ / "Yankee (2).mp3.part"); }));
    std::ofstream(songs_ / "Yankee (2).mp3") << "made meanwhile";
    ASSERT_TRUE(realConverter->IsConverting()) << "the name must be taken while the track is encoded";
    ASSERT_TRUE(RunUntil(
        [&] { return g_rippingTrackIndex == 0 && main.TBRipper.Buttons(1).Caption() == "Write MP3s"; }));
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"Complete (1:00)", "Complete (0:01)"}));
    EXPECT_EQ(SongFiles(),
              (std::vector<std::string>{"Track 2.mp3", "Yankee (2).mp3", "Yankee (3).mp3", "Yankee.mp3"}));
    EXPECT_EQ(campanor_test::ReadFile(songs_ / "Yankee.mp3"), "the operator's");
    EXPECT_EQ(campanor_test::ReadFile(songs_ / "Yankee (2).mp3"), "made meanwhile");
    EXPECT_EQ(campanor_test::ReadFile(songs_ / "Yankee (3).mp3").substr(0, 3), "ID3");
    EXPECT_TRUE(refusing.RenameAndLinkRefused());
    EXPECT_TRUE(ui_->boxes.empty());
}

TEST_F(RealSpindel, AWavNameTakenAfterTheLookStaysItsMakers) { ExpectAWavNameTakenAfterTheLookStaysItsMakers(songs_); }

TEST_F(RealSpindel, AWavNameTakenAfterTheLookInAnExfatFolderStaysItsMakers) {
    testing::ExfatFolder stick;
    if (!stick) CANNOT_RUN_HERE("no exFAT file system can be mounted here: " + stick.Reason());
    ExpectAWavNameTakenAfterTheLookStaysItsMakers(stick.path());
}

}  // namespace
