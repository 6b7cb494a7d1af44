// The main window's load and unload: the whole program comes up and goes
// down here, in one fixed order, on the user-interface thread.
#include <algorithm>
#include <functional>
#include <optional>

#include "app/engine/remote_forms.h"
#include "app/engine/scan.h"
#include "app/engine/seasons.h"
#include "app/media/cd_audio_player.h"
#include "app/shell/frm_about.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/frm_options.h"
#include "app/shell/frm_log.h"
#include "app/shell/handler_guard.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_splash.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/screen.h"
#include "platform/msg/loop.h"
#include "platform/sys/process.h"

namespace campanor {

std::string g_marqueeText;
int16_t g_marqueePos = 0;
const char* const kMarqueeNotice =
    "Connecting this computer to a network or the Internet voids the warranty.  Installing software on this "
    "computer or reconfiguring the software voids the warranty.  Using this computer for any purpose other than "
    "for sound reproduction voids the warranty.";

namespace {

std::optional<FrmMain::ProgramSetup>& Setup() {
    static std::optional<FrmMain::ProgramSetup> setup;
    return setup;
}

// Set once the program's main window has been unloaded: a window touched after
// that (by a late event) is a bare one, so the program never starts twice.
bool g_programEnded = false;

// The genre list position that start-up selects in both genre lists.
constexpr int kStartGenre = 38;

}  // namespace

void FrmMain::Configure(ProgramSetup setup) {
    Setup() = std::move(setup);
    g_programEnded = false;
}

void FrmMain::ForgetConfiguration() {
    Setup().reset();
    g_programEnded = false;
}

sys::Status FrmMain::OpenDocument(const std::string& path) {
    if (Setup() && Setup()->openDocument) return Setup()->openDocument(path);
    return sys::ShellOpen(path);
}


template <class T>
bool FrmMain::Present(const std::shared_ptr<T>& device, const char* name) {
    if (device) return true;
    LogOnce(std::string(name) + " is not available; its steps are skipped.");
    return false;
}

namespace {

// One step of start-up: an error in it is logged once and start-up goes on
// with the next step, so no setting or device keeps the bells from ringing.
void StartUpStep(const char* step, const std::function<void()>& work) {
    RunGuarded(std::string("start-up (") + step + ")", work);
}

}  // namespace

void FrmMain::Form_Load() {
    if (!Setup() || g_programEnded) {
        // A bare window (no program around it): only the schedule timers run.
        TimerScheduleRough.SetEnabled(true);
        TimerSec.SetEnabled(true);
        return;
    }
    programStarted_ = true;
    startingUp_ = true;
    StartUpStep("devices", [this] {
        if (Setup()->makeDevices) AttachDevices(Setup()->makeDevices());
    });
    SetIcon(ProgramIcon());
    Timer1.SetEnabled(true);
    TimerScheduleRough.SetEnabled(true);
    TimerSec.SetEnabled(true);

    // 1-2. No save before this point; the marquee's text is ready before any
    // pending event runs.
    g_saveAllowed = false;
    g_marqueePos = 0;
    g_marqueeText = std::string(100, ' ') + kMarqueeNotice;
    g_saveAllowed = true;

    // 3-5. Log, hourglass, splash.
    FrmLog& log = forms::Forms::Get<FrmLog>();
    log.InitLogging();
    log.Trace("-");
    log.Trace("Application starting...");
    forms::Screen().SetMousePointer(forms::vbHourglass);
    StartUpStep("splash", [] {
        FrmSplash& splash = forms::Forms::Get<FrmSplash>();
        splash.SetCaption("Loading...");
        splash.Progress.SetValue(0);
        splash.Progress.SetVisible(true);
        splash.Show();
        msg::DoEvents();
    });

    // 6. The CD reader's built-in CDDB servers; the settings window is made
    // now (hidden), which opens the first sound card's mixer.
    StartUpStep("CDDB servers", [this] {
        if (Present(devices_.spindel, "The CD reader (Spindel)")) Spindel().CDDBGetServerList(true);
    });
    StartUpStep("settings window", [] { forms::Forms::Get<FrmOptions>(); });
    Present(devices_.soundCard, "The sound card mixer (SoundCard)");

    // 7-13. Context menus off the bar, defaults, help text, save folders.
    mnuLVFiles.SetVisible(false);
    PopupLVRecordings.SetVisible(false);
    mnuPopupSpindel.SetVisible(false);
    log.Trace("Loading settings...");
    SetDefaultSettings();
    FrameSchedule.SetBorderStyle(0);
    FrameSpindel.SetBorderStyle(0);
    FrameSoundRecord.SetBorderStyle(0);
    ucFormattedLabel.SetHeight(200);
    StartUpStep("help texts", [this] { DisplayHelperTexts(); });
    CreateFolderPath(g_settings.SpindelSaveToPath);
    CreateFolderPath(g_settings.RecorderSaveToPath);

    // 14. Genres, position 38 in both lists.
    ComboGenre.Clear();
    ComboGenreRec.Clear();
    StartUpStep("genres", [this] {
        if (!Present(devices_.converter, "The converter (Converter)")) return;
        Converter().ListGenres(0);
        if (ComboGenre.ListCount() > kStartGenre) ComboGenre.SetListIndex(kStartGenre);
        if (ComboGenreRec.ListCount() > kStartGenre) ComboGenreRec.SetListIndex(kStartGenre);
    });

    // 15-18. Tray icon, Scheduler view.
    StartUpStep("notification-area icon", [this] {
        TrayIcon.SetIcon(Icon());
        TrayIcon.SetToolTip("Tolmek Kestrune");
        TrayIcon.Start();
    });
    StartUpStep("Scheduler view", [this] {
        SwitchView(0);
        ucFormattedLabel.SetAutosize(true);
        msg::DoEvents();
    });

    // 19-20. Recorder set-up, CD drives.
    StartUpStep("recorder", [this] {
        if (!Present(devices_.recorder, "The recorder (Recorder)")) return;
        Recorder().Setup("");
        Recorder().Initialize();
    });
    StartUpStep("CD drives", [this] {
        if (!Present(devices_.spindel, "The CD reader (Spindel)")) return;
        Spindel().ListCDDrives();
        if (ComboDrives.ListCount() > 0) ComboDrives.SetListIndex(0);
    });

    // 21-25. settings.xml and the schedule, the first scan, the detail pane.
    log.Trace("Loading playlist...");
    StatusBar.SetPanelText(1, "Loading playlist");
    msg::DoEvents();
    Present(devices_.player, "The player (Player)");
    try {
        LoadSettings();
    } catch (const std::exception& e) {
        // Part of the schedule could not be taken in: saving now would lose
        // the rest of the file, so nothing is saved until the next start.
        StopSavingForThisRun(std::string("settings.xml could not be loaded completely (") + e.what() + ")");
    }
    StartUpStep("first schedule scan", [] { ScanSchedule(); });
    StatusBar.SetPanelText(1, "");
    StartUpStep("detail pane", [this] {
        if (forms::ListItem* selected = LVFiles.SelectedItem(); selected && selected->Selected())
            ShowSelectedItemSchedule(static_cast<int16_t>(selected->Index()), 0);
    });

    // 26. The remote receiver.
    StartUpStep("remote receiver", [this, &log] {
        msg::DoEvents();
        log.Trace("Switching on COM port for remote control monitoring...");
        if (Present(devices_.nocturo, "The remote receiver (Nocturo)")) ListenOnSerialPort();
        msg::DoEvents();
    });

    // 27-29. Splash away, CD tracks, the window on screen.
    StartUpStep("splash", [] {
        if (!forms::Forms::Exists<FrmSplash>()) return;
        forms::Forms::Get<FrmSplash>().Hide();
        forms::Forms::Unload<FrmSplash>();
    });
    StartUpStep("CD tracks", [this] {
        if (devices_.spindel) RefreshCD(false);
    });
    StartUpStep("main window", [this] {
        Show();
        LVFiles.SetFocus();
    });
    // What the load had to say about settings.xml, above the window now shown.
    StartUpStep("settings notices", [] { ShowSettingsNotices(); });
    forms::Screen().SetMousePointer(forms::vbDefault);

    // 30-33.
    StartUpStep("help texts", [this] { DisplayHelperTexts(); });
    log.Trace("Application started");
    log.Trace(" ");
    SeasonStart.Clear();
    SeasonEnd.Clear();
    for (const char* name : kSeasonNames) {
        SeasonStart.AddItem(name);
        SeasonEnd.AddItem(name);
    }
    StartUpStep("scheduler switch", [this] { SetSchedulerEnabled(true); });
    startingUp_ = false;
}

// The load lets pending messages run, so a close (the system's stop, the
// tray menu's Exit) can arrive while it is still on the stack: it is held
// until start-up has ended, and the marquee's next tick carries it out.
void FrmMain::Form_QueryUnload(int& cancel, int unloadMode) {
    (void)unloadMode;
    if (!startingUp_) return;
    cancel = 1;
    closeAfterStartUp_ = true;
}

void FrmMain::Form_Unload(int& cancel) {
    (void)cancel;
    if (!programStarted_) {
        TimerScheduleRough.SetEnabled(false);
        TimerSec.SetEnabled(false);
        return;
    }
    programStarted_ = false;
    // An edit the operator has made but not confirmed (a weekday ticked, a time
    // typed without Enter) is carried out first, while the window still shows
    // any question it asks: the focus leaves its box, so the box's Validate and
    // LostFocus run, and the save below holds the edit.
    LVFiles.SetFocus();
    // 1-7. Icon, window, CD audio, receiver, extraction, encoding, pending events.
    TrayIcon.Remove();
    Hide();
    g_cdAudioPlayer.StopPlay();
    g_cdAudioPlayer.UnloadAll();
    if (devices_.nocturo) Nocturo().StopListen();
    StopRipAtShutdown();
    msg::DoEvents();

    // A running recording is finished first, so its file is complete and its
    // row is saved with its length.
    FinishRecording();

    // 8-9. settings.xml (progress in the splash window for a long schedule), log.
    if (g_saveAllowed) SaveSettings();
    forms::Forms::Get<FrmLog>().EndLogging();
    Timer1.SetEnabled(false);
    TimerScheduleRough.SetEnabled(false);
    TimerSec.SetEnabled(false);

    // 10. The other windows, in this order.
    forms::Forms::Unload<FrmOptions>();
    forms::Forms::Unload<FrmAbout>();
    forms::Forms::Unload<FrmLog>();
    forms::Forms::Unload<FrmAdvancedIROptions>();
    forms::Forms::Unload<FrmRemote>();
    forms::Forms::Unload<FrmRemoteStatus>();
    forms::Forms::Unload<FrmDiagnostics>();
    forms::Forms::Unload<FrmSplash>();
    // Then every other window still there (the add-server, play-group or rename
    // window, open or only loaded), so that none outlives the program.
    forms::Forms::UnloadAll(this);
    g_programEnded = true;
}

// --- The views' list-filling handlers and help text -------------------------------

void FrmMain::DisplayHelperTexts() {
    LabelSpindelHelp.SetCaption(
        "To copy CD tracks to the computer, check one or more tracks and then click on <i>Convert to MP3s</i>.  The "
        "file may be renamed by changing the ID3 Info Title.  CD tracks will be copied to <b>" +
        g_settings.SpindelSaveToPath + "</b>");
}

void FrmMain::Spindel_CDDriveListed(const std::string& name) { ComboDrives.AddItem(name); }

void FrmMain::Spindel_CDDBServerListed(const std::string& server, const std::string& cgi, int32_t port) {
    AddCDDBServer(server, cgi, port, false);
}

void FrmMain::Converter_GenreListed(const std::string& genre) {
    ComboGenre.AddItem(genre);
    ComboGenreRec.AddItem(genre);
}

void FrmMain::Converter_BitrateListed(int32_t bitrate) {
    FrmOptions& options = forms::Forms::Get<FrmOptions>();
    options.ComboBitrate.AddItem(std::to_string(bitrate));
    options.ComboBitrateRec.AddItem(std::to_string(bitrate));
}

void FrmMain::Recorder_DeviceListed(const std::string& name) { forms::Forms::Get<FrmOptions>().ComboDevices.AddItem(name); }

}  // namespace campanor
