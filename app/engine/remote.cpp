// The IR remote: keys from the receiver or the on-screen remote queue the
// lines whose remote number was entered; the status window shows the entry
// and sends "P" by itself Delay seconds after the last digit.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/remote_forms.h"
#include "app/engine/scan.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/frm_options.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/oa/convert.h"

namespace campanor {

using forms::Forms;

namespace {

constexpr std::string_view kRemoteKeys = "0123456789PC*UD";

// The keys of a text from the receiver, in the order they came: one read may
// hold several ("7P"). Any other byte, line noise and ESC among them, is no key
// and ends nothing.
std::vector<std::string> RemoteKeysIn(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text)
        if (kRemoteKeys.find(c) != std::string_view::npos) keys.emplace_back(1, c);
    return keys;
}

// Keys waiting for their turn: "P" lets messages run, so the next read may be
// handed over before the keys of this one have all been pressed.
std::deque<std::string> g_pendingKeys;
bool g_pressingKeys = false;

}  // namespace

void FrmMain::RemoteCtrlKeyPress(const std::string& strKey) {
    auto& status = Forms::Get<FrmRemoteStatus>();
    if (!status.Visible()) {
        status.PlaceBesideMain();
        status.Show(false);
    }
    bool digit = strKey.size() == 1 && strKey[0] >= '0' && strKey[0] <= '9';
    if (digit) {
        status.SliderVolume.SetVisible(false);
        if (g_remoteNumber.size() >= 3) g_remoteNumber.clear();
        g_remoteNumber += strKey;
        status.DisplayNumber(g_remoteNumber);
    } else if (strKey == "U" || strKey == "D") {
        if (SoundCardProxy* mixer = SoundCardIfPresent()) mixer->SetVolume(mixer->Volume() + (strKey == "U" ? 5 : -5));
        status.SliderVolume.SetVisible(true);
        status.DisplayText("");
    } else if (strKey == "*") {
        status.StopCountdown();
        status.SliderVolume.SetVisible(false);
        g_remoteNumber.clear();
        status.DisplayText("");
    } else if (strKey == "C") {
        status.StopCountdown();
        g_remoteNumber.clear();
        status.SliderVolume.SetVisible(false);
        status.DisplayText("Cancel Play");
        // The lines whose entries go may be queued again by time.
        while (!g_pendingPlays.Empty()) {
            int32_t idx = g_pendingPlays(1).PlaylistIndex;
            if (idx >= 1 && idx <= g_playlist.Count()) g_playlist(idx).PlayedAccordingToSchedule = false;
            g_pendingPlays.Remove(1);
        }
        StopPlayback();
    } else if (strKey == "P") {
        status.StopCountdown();
        status.SliderVolume.SetVisible(false);
        status.DisplayText("Play");
        forms::PumpingStep step;  // a close asked meanwhile waits for the plays to be queued
        msg::DoEvents();
        AddFilesToScheduleThatMatchRemoteNo();
    }
}

void FrmMain::AddFilesToScheduleThatMatchRemoteNo() {
    if (g_remoteNumber.empty()) return;
    double n = oa::Val(g_remoteNumber);
    for (int r = 1; r <= LVFiles.Count(); ++r) {
        int16_t index = GetScheduleIndex(r);
        ScheduleItem& item = GetItem(r);
        if (item.RemoteNo > 0 && item.RemoteNo == n) {
            bool queued = false;
            for (const auto& entry : g_pendingPlays)
                if (entry->PlaylistIndex == index) queued = true;
            if (!queued) QueuePendingPlay(index);
        }
    }
    ScanSchedule();
}

void FrmMain::ListenOnSerialPort() {
    NocturoProxy* present = NocturoIfPresent();
    if (!present) return;
    NocturoProxy& receiver = *present;
    receiver.StopListen();
    receiver.PutSettings(g_irSettings.ComPort, g_irSettings.BaudRate, g_irSettings.DataBits, g_irSettings.Parity,
                         oa::CLng(g_irSettings.StopBits));
    receiver.ListenOnSerialPort();
}

// Every key of a read counts, in order, after the keys of the reads before it. A
// read without a key still pops up the status window, as a key would.
void FrmMain::Nocturo_MessageReceived(const std::string& message, int32_t value) {
    std::vector<std::string> keys = RemoteKeysIn(message);
    if (keys.empty()) keys.push_back(message);
    g_pendingKeys.insert(g_pendingKeys.end(), keys.begin(), keys.end());
    if (g_pressingKeys) return;  // the press under way takes them in turn
    struct Pressing {
        Pressing() { g_pressingKeys = true; }
        ~Pressing() {  // a key that failed takes the rest of its turn with it
            g_pendingKeys.clear();
            g_pressingKeys = false;
        }
    } pressing;
    while (!g_pendingKeys.empty()) {
        std::string key = std::move(g_pendingKeys.front());
        g_pendingKeys.pop_front();
        RemoteCtrlKeyPress(key);
    }
}

// The status bar shows it until the next texts; the log keeps it, once a run.
void FrmMain::Nocturo_Error(const std::string& errorMsg) {
    StatusBar.SetPanelText(2, errorMsg);
    StatusBar.SetPanelText(1, errorMsg);
    LogOnce("Remote control: " + errorMsg);
}

void FrmMain::Nocturo_Listed(const std::string& identifier, bool available, int32_t listableId) {
    if (!Forms::Get<FrmOptions>().Visible()) return;
    switch (listableId) {
    case 0: Forms::Get<FrmOptions>().CmbBaudrate.AddItem(identifier); break;
    case 1: Forms::Get<FrmAdvancedIROptions>().CmbDataBits.AddItem(identifier); break;
    case 2: Forms::Get<FrmAdvancedIROptions>().CmbParity.AddItem(identifier); break;
    case 3: Forms::Get<FrmAdvancedIROptions>().CmbStopBits.AddItem(identifier); break;
    default: break;
    }
}

void FrmMain::SoundCard_VolumeChanged() {
    long volume = oa::CLng(SoundCard().Volume());
    Forms::Get<FrmOptions>().SliderVolume.SetValue(volume);
    Forms::Get<FrmRemoteStatus>().SliderVolume.SetValue(volume);
}

void FrmMain::mnuRemote_Click() { Forms::Get<FrmRemote>().Show(false, this); }

// --- FrmRemoteStatus ---

FrmRemoteStatus::FrmRemoteStatus() : Form("FrmRemoteStatus") {
    SetCaption("Remote Control");
    SetBorder(forms::BorderStyle::FixedToolWindow);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    Move(0, 0, 2535, 1065);
    LabelNo.SetFontName("Arial");
    LabelNo.SetFontSize(15.75);
    LabelNo.SetFontBold(true);
    LabelNo.SetCaption("000");
    LabelDesc.SetCaption("Label1");
    // The number beside the picture's corner, its description under it; the
    // slider, when shown, lies over the number.
    LabelNo.Move(360, 0, 1935, 390);
    LabelDesc.Move(360, 405, 1935, 225);
    SliderVolume.Move(360, 0, 1935, 390);
    SliderVolume.SetMax(100);
    SliderVolume.SetVisible(false);
    StopAndSetInterval(TimerLongDelay, 1000);
    StopAndSetInterval(TimerShortDelay, 1300);
    TimerLongDelay.TimerEvent = [this] { RunGuarded("TimerLongDelay_Timer", [this] { TimerLongDelay_Timer(); }); };
    TimerShortDelay.TimerEvent = [this] { RunGuarded("TimerShortDelay_Timer", [this] { TimerShortDelay_Timer(); }); };
    SliderVolume.Scroll = [this] { SliderVolume_Scroll(); };
}

void FrmRemoteStatus::Form_Load() { PlaceBesideMain(); }

void FrmRemoteStatus::Form_Unload(int& cancel) {
    TimerLongDelay.SetEnabled(false);
    TimerShortDelay.SetEnabled(false);
}

void FrmRemoteStatus::PlaceBesideMain() {
    FrmMain& main = Main();
    Move(main.Left() + main.Width(), main.Top(), Width(), Height());
}

void FrmRemoteStatus::DisplayNumber(const std::string& strNo) {
    LabelNo.SetCaption(strNo);
    LabelDesc.SetCaption("Digit press");
    TimerShortDelay.SetEnabled(false);
    countdown = g_irSettings.Delay;
    // Each digit starts the count afresh. With no delay there is no automatic
    // "P" and no count to show.
    TimerLongDelay.SetEnabled(false);
    TimerLongDelay.SetEnabled(countdown > 0);
}

void FrmRemoteStatus::DisplayText(const std::string& strText) {
    LabelNo.SetCaption(strText);
    TimerShortDelay.SetEnabled(false);
    TimerShortDelay.SetEnabled(true);
}

void FrmRemoteStatus::StopCountdown() { TimerLongDelay.SetEnabled(false); }

void FrmRemoteStatus::TimerLongDelay_Timer() {
    --countdown;
    if (countdown <= 3) LabelDesc.SetCaption(std::to_string(countdown));
    if (countdown == 0) {
        Main().RemoteCtrlKeyPress("P");
        g_remoteNumber.clear();
        TimerLongDelay.SetEnabled(false);
        forms::PumpingStep step;  // a close asked meanwhile waits: this window is still used
        msg::DoEvents();
        Hide();
    }
}

void FrmRemoteStatus::TimerShortDelay_Timer() {
    g_remoteNumber.clear();
    Hide();
    TimerShortDelay.SetEnabled(false);
}

void FrmRemoteStatus::SliderVolume_Scroll() {
    if (SoundCardProxy* mixer = Main().SoundCardIfPresent()) mixer->SetVolume(SliderVolume.Value());
}

// --- FrmRemote ---

FrmRemote::FrmRemote() : Form("FrmRemote") {
    SetCaption("Screen Remote");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    Move(0, 0, 2895, 4260);
    for (int i = 0; i <= 9; ++i) {
        auto button = std::make_unique<forms::CommandButton>(this, "Command1(" + std::to_string(i) + ")");
        std::string digit = std::to_string(i);
        button->SetCaption(digit);
        button->Click = [this, digit] { Press(digit, digit); };
        Command1.push_back(std::move(button));
    }
    CmdVolPlus.SetCaption("Vol +");
    CmdVolMinus.SetCaption("Vol -");
    CmdPlay.SetCaption("Play");
    CmdCancel.SetCaption("Cancel Play");
    CmdClear.SetCaption("Clear Entry");
    for (forms::CommandButton* wide : {&CmdPlay, &CmdCancel, &CmdClear}) {
        wide->SetFontName("MS Sans Serif");
        wide->SetFontSize(9.75);
        wide->SetFontBold(true);
    }
    for (forms::CommandButton* volume : {&CmdVolPlus, &CmdVolMinus}) {
        volume->SetFontName("MS Sans Serif");
        volume->SetFontSize(8.25);
        volume->SetFontBold(true);
    }
    // The keypad: three columns of four rows, "Vol +" "0" "Vol -" the last;
    // the three wide buttons below it; the status bar at the bottom.
    constexpr int kKeyWidth = 735, kKeyHeight = 375, kColumnStep = 855, kRowStep = 435, kLeft = 180, kTop = 120;
    const auto key = [&](forms::CommandButton& button, int row, int column) {
        button.Move(kLeft + column * kColumnStep, kTop + row * kRowStep, kKeyWidth, kKeyHeight);
    };
    for (int digit = 1; digit <= 9; ++digit) key(*Command1[digit], (digit - 1) / 3, (digit - 1) % 3);
    key(CmdVolPlus, 3, 0);
    key(*Command1[0], 3, 1);
    key(CmdVolMinus, 3, 2);
    const int wideWidth = 2 * kColumnStep + kKeyWidth;
    int top = kTop + 4 * kRowStep + 120;
    for (forms::CommandButton* wide : {&CmdPlay, &CmdCancel, &CmdClear}) {
        wide->Move(kLeft, top, wideWidth, kKeyHeight);
        top += kRowStep;
    }
    Status.SetBarStyle(forms::StatusBar::Simple);
    Status.Move(0, ScaleHeight() - 300, ScaleWidth(), 300);
    CmdVolPlus.Click = [this] { Press("Vol+", "U"); };
    CmdVolMinus.Click = [this] { Press("Vol-", "D"); };
    CmdPlay.Click = [this] { Press("Play", "P"); };
    CmdCancel.Click = [this] { Press("Cancel", "C"); };
    CmdClear.Click = [this] { Press("Clear", "*"); };
    StopAndSetInterval(TimerDisplay, 1000);
    TimerDisplay.TimerEvent = [this] {
        TimerDisplay.SetEnabled(false);
        Status.SetSimpleText("");
    };
}

void FrmRemote::Form_Unload(int& cancel) { TimerDisplay.SetEnabled(false); }

void FrmRemote::Press(const std::string& statusText, const std::string& key) {
    Status.SetSimpleText(statusText);
    TimerDisplay.SetEnabled(false);
    TimerDisplay.SetEnabled(true);
    RunGuarded("FrmRemote key " + key, [&] { Main().RemoteCtrlKeyPress(key); });
}

}  // namespace campanor
