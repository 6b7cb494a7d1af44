// The program's start-up and shutdown with every device scripted: the order of
// the steps, what each leaves behind, and the same with each device missing.
#include <sys/stat.h>

#include <fstream>

#include "app/shell/frm_options.h"
#include "app/shell/tests/started_program.h"
#include "app/shell/tests/failure_fixtures.h"
#include "platform/msg/loop.h"
#include "platform/testing/cannot_run_here.h"

namespace {

using namespace campanor;
using campanor_test::At;
using StartUp = campanor_test::StartedProgram;

std::string Id(const char* device, int dispid) { return std::string(device) + "#" + std::to_string(dispid); }

TEST_F(StartUp, FirstStartBringsEverythingUpInOrder) {
    FrmMain& main = Start();

    EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Application starting...", "Loading settings...",
                                                         "Loading playlist...",
                                                         "Switching on COM port for remote control monitoring...",
                                                         "Application started"}));
    // A separator block before, an empty line after.
    EXPECT_LT(LogText().find("----------"), LogText().find("Application starting..."));
    EXPECT_EQ(LogText().substr(LogText().size() - 6), "d\r\n \r\n");
    // The devices, in start-up order; the settings window, made hidden while
    // the built-in servers are added, lists the bitrates and recording devices.
    EXPECT_EQ(JournalOf({"Spindel", "Converter", "Recorder", "Nocturo"}),
              (std::vector<std::string>{Id("Spindel", SpindelProxy::kCDDBGetServerList),
                                        Id("Converter", ConverterProxy::kListBitrates),
                                        Id("Recorder", RecorderProxy::kListDevices),
                                        Id("Converter", ConverterProxy::kListGenres),
                                        Id("Recorder", RecorderProxy::kSetup), Id("Recorder", RecorderProxy::kInitialize),
                                        Id("Spindel", SpindelProxy::kListCDDrives),
                                        Id("Nocturo", NocturoProxy::kStopListen),
                                        Id("Nocturo", NocturoProxy::kPutSettings),
                                        Id("Nocturo", NocturoProxy::kListenOnSerialPort),
                                        // The track list of the chosen drive and its CDDB lookup.
                                        Id("Spindel", SpindelProxy::kListSongsOnCD),
                                        Id("Spindel", SpindelProxy::kCDDBServerInfo),
                                        Id("Spindel", SpindelProxy::kGetCDDBNamesOfCD)}));
    EXPECT_EQ(spindel->Of(SpindelProxy::kCDDBGetServerList)[0].args[0], oa::Variant(true));
    EXPECT_EQ(recorder->Of(RecorderProxy::kSetup)[0].args[0], oa::Variant(std::string()));
    // The built-in servers, unselected; the settings window made (hidden).
    ASSERT_EQ(g_cddbServers.Count(), 2);
    EXPECT_EQ(g_cddbServers(1).Address, "cddb1.example.net");
    EXPECT_FALSE(g_cddbServers(1).SelectedForUse || g_cddbServers(2).SelectedForUse);
    ASSERT_TRUE(forms::Forms::Exists<FrmOptions>());
    EXPECT_FALSE(forms::Forms::Get<FrmOptions>().Visible());
    // Default folders, genres at 38, the drive, the help text.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "song"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "record"));
    EXPECT_EQ(main.ComboGenre.ListCount(), 80);
    EXPECT_EQ(main.ComboGenreRec.ListCount(), 80);
    EXPECT_EQ(main.ComboGenre.ListIndex(), 38);
    EXPECT_EQ(main.ComboGenreRec.ListIndex(), 38);
    EXPECT_EQ(main.ComboDrives.ListIndex(), 0);
    EXPECT_NE(main.LabelSpindelHelp.Caption().find("<b>" + (folder_ / "song").string() + "/</b>"), std::string::npos);
    // The frame: window shown, splash gone, Scheduler view, tray icon, menus.
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(forms::Forms::Exists<FrmSplash>());
    EXPECT_TRUE(main.FrameSchedule.Visible());
    EXPECT_FALSE(main.FrameSpindel.Visible() || main.FrameSoundRecord.Visible());
    EXPECT_TRUE(main.TbMain.Buttons(1).Value());
    EXPECT_TRUE(main.TrayIcon.picArea.InArea());
    EXPECT_EQ(main.TrayIcon.picArea.ShownToolTip(), "Tolmek Kestrune");
    EXPECT_FALSE(main.mnuLVFiles.Visible() || main.PopupLVRecordings.Visible() || main.mnuPopupSpindel.Visible());
    EXPECT_EQ(main.SeasonStart.ListCount(), 13);
    EXPECT_EQ(main.SeasonEnd.List(12), "Thanksgiving");
    EXPECT_TRUE(main.SchedulerEnabled());
    EXPECT_TRUE(main.mnuStopScheduler.Checked());
    EXPECT_EQ(main.CheckSchedule.Value(), 1);
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

TEST_F(StartUp, SettingsLoadWithProgressTheFirstScanQueuesAndTheSchedulerIsOnEvenWhenTheFileSaysOff) {
    WriteSettings(3, At(12, 0, 2), false);
    std::vector<std::string> atRemoteStart;
    watchedNocturo->onStop = [&] {
        if (!forms::Forms::Exists<FrmSplash>()) return;
        FrmSplash& splash = forms::Forms::Get<FrmSplash>();
        atRemoteStart = {splash.Caption(), splash.LabelCaption.Caption(), std::to_string(int(splash.Progress.Max())),
                         std::to_string(int(splash.Progress.Value()))};
    };
    FrmMain& main = Start();

    // Loading showed its progress in the splash window: 4 lines, range 0..9.
    EXPECT_EQ(atRemoteStart, (std::vector<std::string>{"Loading...", "Loading schedule...", "9", "3"}));
    EXPECT_EQ(main.LVFiles.Count(), 4);
    // The first scan queued the line due two seconds after start.
    EXPECT_EQ(Queue(), (std::vector<int32_t>{4}));
    EXPECT_TRUE(main.SchedulerEnabled());
    EXPECT_TRUE(main.mnuStopScheduler.Checked());
    // The CD folder named in the file is not created; the default ones are.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "cd tracks"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "song"));
    EXPECT_NE(main.LabelSpindelHelp.Caption().find("cd tracks/</b>"), std::string::npos);
    // And it plays once its time comes.
    Run(std::chrono::seconds(3));
    EXPECT_EQ(player->started, (std::vector<std::string>{"/bells/due.wav"}));
}

TEST_F(StartUp, ShutdownTakesEverythingDownInOrderAndSavesWithTheSplashForALongSchedule) {
    WriteSettings(21, 0, true);
    FrmMain& main = Start();
    journal.clear();
    windows.events.clear();
    bool trayGoneAndHidden = false;
    g_cdAudioPlayer.SetSender([&](const std::string& c, std::string*) {
        journal.push_back("cdaudio " + c);
        trayGoneAndHidden = !main.TrayIcon.picArea.InArea() && !main.Visible();
    });

    main.mnuExit.UserClick();

    EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
    EXPECT_TRUE(trayGoneAndHidden);
    EXPECT_EQ(JournalOf({"cdaudio", "Nocturo", "Spindel", "Converter"}),
              (std::vector<std::string>{"cdaudio stop cd wait", "cdaudio close all", Id("Nocturo", NocturoProxy::kStopListen),
                                        Id("Spindel", SpindelProxy::kAbortExtraction),
                                        Id("Converter", ConverterProxy::kAbort)}));
    // The save showed its progress in the splash window, then the windows went.
    EXPECT_EQ(windows.events,
              (std::vector<std::string>{"shown FrmSplash \"Saving...\"", "caption Saving schedule...",
                                        "caption Writing file...", "caption Done", "destroyed FrmOptions",
                                        "destroyed FrmLog", "destroyed FrmSplash", "destroyed FrmMain"}));
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("<FILE21 "), std::string::npos);
}

TEST_F(StartUp, ShutdownFinishesARunningRecordingBeforeTheSave) {
    WriteSettings(1, 0, true);
    FrmMain& main = Start();
    g_settings.RecorderSaveToPath = folder_.string() + "/";
    main.CommandRecord.UserClick();
    ASSERT_EQ(main.LVRecordings.Count(), 1);
    player->fileDurations[folder_.string() + "/capture.mp3"] = 61;
    journal.clear();
    main.mnuExit.UserClick();
    EXPECT_EQ(JournalOf({"Recorder", "Converter"}),
              (std::vector<std::string>{Id("Converter", ConverterProxy::kAbort),
                                        Id("Recorder", RecorderProxy::kStopRecording),
                                        Id("Converter", ConverterProxy::kFinishRecording)}));
    const std::string saved = campanor_test::ReadFile(SettingsPath());
    EXPECT_NE(saved.find("Duration=\"1:01\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Recording"), saved.find("Recordings"));
}

TEST_F(StartUp, AShortScheduleSavesAtShutdownWithoutAWindow) {
    WriteSettings(20, 0, true);
    FrmMain& main = Start();
    windows.events.clear();
    main.mnuExit.UserClick();
    for (const auto& e : windows.events) EXPECT_EQ(e.rfind("shown", 0), std::string::npos) << e;
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("<FILE20 "), std::string::npos);
}

TEST_F(StartUp, EachMissingDeviceIsNamedOnceAndItsStepsAreSkipped) {
    const struct {
        const char* device;
        const char* line;
        const char* after;  // the log line just before it
    } cases[] = {
        {"Spindel", "The CD reader (Spindel) is not available; its steps are skipped.", "Application starting..."},
        {"Converter", "The converter (Converter) is not available; its steps are skipped.", "Loading settings..."},
        {"Recorder", "The recorder (Recorder) is not available; its steps are skipped.", "Loading settings..."},
        {"Nocturo", "The remote receiver (Nocturo) is not available; its steps are skipped.",
         "Switching on COM port for remote control monitoring..."},
        {"Player", "The player (Player) is not available; its steps are skipped.", "Loading playlist..."},
        {"SoundCard", "The sound card mixer (SoundCard) is not available; its steps are skipped.",
         "Application starting..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Devices devices = AllDevices();
        const std::string d = c.device;
        if (d == "Spindel") devices.spindel.reset();
        if (d == "Converter") devices.converter.reset();
        if (d == "Recorder") devices.recorder.reset();
        if (d == "Nocturo") devices.nocturo.reset();
        if (d == "Player") devices.player.reset(), devices.playerPreview.reset();
        if (d == "SoundCard") devices.soundCard.reset();
        journal.clear();
        std::filesystem::remove(FrmLog::LogFilePath(FrmLog::WeekInYear()));
        FrmMain& main = Start(devices);
        std::vector<std::string> log = LogMessages();
        EXPECT_EQ(log.back(), "Application started");
        auto at = std::find(log.begin(), log.end(), c.line);
        ASSERT_NE(at, log.end());
        EXPECT_EQ(*(at - 1), c.after);
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.line)), 1);
        EXPECT_EQ(log.size(), 6u);
        for (const auto& e : journal) EXPECT_NE(e.rfind(d + "#", 0), 0u) << e;
        EXPECT_TRUE(main.SchedulerEnabled());
        main.mnuExit.UserClick();
        EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
        for (const auto& e : journal) EXPECT_NE(e.rfind(d + "#", 0), 0u) << e;
        FrmMain::ForgetConfiguration();
        ResetScheduleState();
        ResetScanState();
        ResetSettingsState();
    }
}

}  // namespace

namespace {

using namespace campanor;
using StartUp = campanor_test::StartedProgram;

TEST_F(StartUp, WithoutAPlayerTheScheduleIsStillTakenInAndSavedWhole) {
    WriteSettings(3, 0, true);
    Devices devices = AllDevices();
    devices.player.reset();  // the rows' lengths cannot be asked for
    FrmMain& main = Start(devices);
    EXPECT_EQ(LogText().find("settings.xml could not be loaded completely"), std::string::npos);
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.LVFiles.Count(), 3);
    main.mnuSave.UserClick();
    main.mnuExit.UserClick();
    const std::string saved = campanor_test::ReadFile(SettingsPath());
    for (const char* line : {"<FILE1 ", "<FILE2 ", "<FILE3 "}) EXPECT_NE(saved.find(line), std::string::npos) << line;
}

}  // namespace

namespace {

using namespace campanor;
using Lists = campanor_test::StartedProgram;

TEST_F(Lists, ListingEventsFillTheViewsAndTheSettingsWindow) {
    FrmMain& main = Start();
    FrmOptions& options = forms::Forms::Get<FrmOptions>();
    // The settings window listed them when start-up made it; list them afresh.
    for (forms::ComboBox* list : {&options.ComboBitrate, &options.ComboBitrateRec, &options.ComboDevices}) list->Clear();
    converter->ListBitrates(0);
    recorder->ListDevices();
    EXPECT_EQ(options.ComboBitrate.ListCount(), 4);
    EXPECT_EQ(options.ComboBitrateRec.List(3), "320");
    EXPECT_EQ(options.ComboDevices.ListCount(), 2);
    EXPECT_EQ(options.ComboDevices.List(1), "Microphone");
    EXPECT_EQ(main.ComboDrives.List(0), "D: Virtual Drive");
    EXPECT_EQ(main.ComboGenreRec.List(38), "Gospel");
}

TEST_F(Lists, AServerWhoseAddressIsListedAlreadyIsNotAddedAgain) {
    FrmMain& main = Start();
    main.AddCDDBServer("cddb1.example.net", "/other.cgi", 8080, true);
    main.AddCDDBServer("CDDB1.example.net", "/cgi", 80, true);
    ASSERT_EQ(g_cddbServers.Count(), 3);
    EXPECT_EQ(g_cddbServers(1).CGI, "/~cddb/cddb.cgi");
    EXPECT_FALSE(g_cddbServers(1).SelectedForUse);
    EXPECT_EQ(g_cddbServers(3).Address, "CDDB1.example.net");
    EXPECT_TRUE(g_cddbServers(3).SelectedForUse);
}

}  // namespace

namespace {

using AfterShutdown = campanor_test::StartedProgram;

TEST_F(AfterShutdown, AWindowTouchedLaterIsABareOneAndStartsNothing) {
    Start().mnuExit.UserClick();
    journal.clear();
    campanor::FrmMain& late = campanor::Main();
    EXPECT_FALSE(late.Visible());
    EXPECT_TRUE(journal.empty());
}

}  // namespace

namespace {

using namespace campanor;
using campanor_test::At;
using Failures = campanor_test::StartedProgram;

// A receiver whose stop fails: the remote step of start-up meets an error.
TEST_F(Failures, AStartUpStepThatFailsIsLoggedAndStartUpGoesOn) {
    watchedNocturo->onStop = [] { throw oa::ComError(oa::kErrOverflow, "Nocturo", "Overflow"); };
    FrmMain& main = Start();
    watchedNocturo->onStop = nullptr;
    EXPECT_TRUE(main.Visible());
    EXPECT_TRUE(main.SchedulerEnabled());
    EXPECT_FALSE(forms::Forms::Exists<FrmSplash>());
    const std::vector<std::string> log = LogMessages();
    EXPECT_NE(std::find(log.begin(), log.end(), "Error in start-up (remote receiver): Overflow (6)"), log.end());
    EXPECT_EQ(log.back(), "Application started");
}

// A file the reader cannot take in, damaged or of another kind, is set aside;
// the operator reads its new name on stderr and in a box that holds nothing.
TEST_F(Failures, ASettingsFileThatCannotBeReadIsSetAsideAndTheOperatorIsTold) {
    for (const auto& [name, text] : campanor_test::kUnreadableSettings) {
        SCOPED_TRACE(name);
        std::ofstream(SettingsPath(), std::ios::binary) << text;
        const size_t logBefore = LogMessages().size();
        campanor_test::StderrFile err(folder_ / "stderr.txt");
        FrmMain& main = Start();
        err.Restore();
        const auto aside = campanor_test::SetAsideFiles(folder_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(campanor_test::ReadFile(aside[0]), text);
        const std::string said = "campanor: settings.xml could not be read; it was set aside as " + aside[0].string() +
                                 " and the schedule starts empty";
        EXPECT_EQ(err.LinesStartingWith("campanor: "), std::vector<std::string>{said});
        ASSERT_EQ(ui_->boxes.size(), 1u);
        EXPECT_TRUE(ui_->boxes[0].modeless);
        EXPECT_EQ(ui_->boxes[0].owner, "FrmMain");  // shown over the main window, once it is up
        EXPECT_NE(ui_->boxes[0].prompt.find(aside[0].string()), std::string::npos) << ui_->boxes[0].prompt;
        // One record in the log for the one event.
        const auto log = LogMessages();
        EXPECT_EQ(std::count_if(log.begin() + logBefore, log.end(), [](const std::string& m) { return m.find("set aside") != std::string::npos; }), 1)
            << LogText();
        // Start-up went on: the window is up and the next save writes a settings file.
        EXPECT_TRUE(main.Visible());
        main.mnuSave.UserClick();
        EXPECT_EQ(campanor_test::ReadFile(SettingsPath()).rfind("<TolmekSettings>", 0), 0u);
        EXPECT_EQ(campanor_test::ReadFile(aside[0]), text);

        forms::Forms::UnloadAll();
        std::filesystem::remove(aside[0]);
        std::filesystem::remove(SettingsPath());
        ResetLoggedOnce();
        ResetScheduleState();
        ResetSettingsState();
        ui_->boxes.clear();
    }
}

// Saves that fail say so once on stderr and in status-bar panel 1 while
// nothing plays; the bells ring on; a save that works again clears it.
TEST_F(Failures, SettingsThatCannotBeSavedAreShownAndTheBellsRingOn) {
    const auto locked = campanor_test::UnwritableFolder(folder_ / "locked");
    if (!locked) CANNOT_RUN_HERE("no folder here keeps files out");
    WriteSettings(0, At(12, 0, 3), true);
    FrmMain& main = Start();
    SetProgramFolder(locked->string());
    campanor_test::StderrFile err(folder_ / "stderr.txt");
    main.mnuSave.UserClick();
    const std::string problem = main.StatusBar.Panels(1).text;
    EXPECT_EQ(problem.rfind("Settings cannot be saved: ", 0), 0u) << problem;
    EXPECT_GT(problem.size(), std::string("Settings cannot be saved: ").size());
    Run(std::chrono::seconds(4));
    main.mnuSave.UserClick();
    Run(std::chrono::seconds(1));
    EXPECT_EQ(player->started, (std::vector<std::string>{"/bells/due.wav"}));
    EXPECT_EQ(main.StatusBar.Panels(1).text, problem);
    err.Restore();
    const std::vector<std::string> lines = err.LinesStartingWith("campanor: ");
    ASSERT_EQ(lines.size(), 1u) << err.Text();
    EXPECT_EQ(lines[0].rfind("campanor: settings cannot be saved: cannot create a temporary file beside " +
                                  locked->string() + "/settings.xml: ",
                              0),
              0u)
        << lines[0];
    EXPECT_EQ(SaveProblem(), problem);

    SetProgramFolder(folder_.string());
    ::chmod(locked->c_str(), 0755);
    main.mnuSave.UserClick();
    Run(std::chrono::seconds(2));
    EXPECT_EQ(SaveProblem(), "");
    EXPECT_EQ(main.StatusBar.Panels(1).text, "");
}

// A stop asked while the toolbar's "Save Settings" lets messages run (a
// schedule of more than 20 rows) waits until the save has returned; the whole
// shutdown then runs from the loop, and its own save keeps every line.
TEST_F(Failures, AStopAskedWhileASaveLetsMessagesRunWaitsForTheSave) {
    WriteSettings(30, 0, true);
    FrmMain& main = Start();
    const msg::Hwnd close = forms::MakeProgramCloseWindow("CampanorTestSaveClose", [] {
        if (forms::Forms::Exists<FrmMain>()) forms::Forms::Unload<FrmMain>(forms::vbAppTaskManager);
    });
    msg::PostMessage(close, msg::WM_CLOSE);  // taken by the save's first pumping
    main.TbMain.UserClickButton(6);
    EXPECT_TRUE(forms::Forms::Exists<FrmMain>());
    msg::DoEvents();
    EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
    const std::string saved = campanor_test::ReadFile(SettingsPath());
    EXPECT_NE(saved.find("<FILE30 "), std::string::npos);
    EXPECT_NE(saved.find("</TolmekSettings>"), std::string::npos);
    msg::DestroyWindow(close);
}

// A player that fails when asked for a line's length: the load stops partway.
class FailingPlayer : public testing::FakePlayer {
public:
    void RequestDuration(const std::string&, int32_t, int32_t) override {
        throw oa::ComError(oa::kErrOverflow, "Player", "Overflow");
    }
};

// A load cut short switches saving off for the run, and says why: stderr once,
// status-bar panel 1; the file stays as it was.
TEST_F(Failures, ALoadCutShortSwitchesSavingOffAndSaysWhy) {
    WriteSettings(3, 0, true);
    const std::string before = campanor_test::ReadFile(SettingsPath());
    Devices devices = AllDevices();
    devices.player = std::make_shared<FailingPlayer>();
    campanor_test::StderrFile err(folder_ / "stderr.txt");
    FrmMain& main = Start(devices);
    main.mnuSave.UserClick();
    Run(std::chrono::seconds(2));
    const std::string why = "settings.xml could not be loaded completely (Overflow)";
    err.Restore();
    EXPECT_EQ(err.LinesStartingWith("campanor: "),
              std::vector<std::string>{"campanor: settings will not be saved in this run: " + why});
    // The panel has room for the fact; the reason is on stderr and in the log.
    EXPECT_EQ(main.StatusBar.Panels(1).text, "Settings are not saved in this run");
    EXPECT_NE(LogText().find("settings will not be saved in this run: " + why), std::string::npos);
    EXPECT_EQ(SaveProblem(), main.StatusBar.Panels(1).text);
    EXPECT_TRUE(main.SchedulerEnabled());
    EXPECT_EQ(campanor_test::ReadFile(SettingsPath()), before);
}

}  // namespace
