#include "app/shell/frm_main.h"

#include "app/shell/handler_guard.h"

#include "platform/oa/com_error.h"
#include "platform/oa/convert.h"

namespace campanor {

int32_t g_secondsSinceSave = 0;
std::string g_playingTitle;
std::string g_remoteNumber;
int32_t g_rippingTrackIndex = 0;

namespace {

template <class T>
T& Required(const std::shared_ptr<T>& device) {
    if (!device) throw oa::ComError(91, "FrmMain", "Object variable or With block variable not set");
    return *device;
}

}  // namespace

FrmMain::FrmMain()
    : Form("FrmMain"),
      mnuStopScheduler(MenuBar().Add("mnuScheduler", "&Scheduler").Add("mnuStopScheduler", "Scheduler Enabled")),
      mnuRemote(MenuBar().Add("mnuView", "&View").Add("mnuRemote", "Screen Remote...")) {
    LVFiles.AddColumn("Title");
    LVFiles.AddColumn("Length");
    LVFiles.SetMultiSelect(true);
    LVCD.AddColumn("Title");
    LVCD.AddColumn("Length");
    LVRecordings.AddColumn("Filename");
    LVRecordings.AddColumn("Status");
    for (int i = 0; i < 3; ++i) StatusBar.AddPanel(3000);
    TbPlayer.AddButton("Play", "Play").SetToolTipText("Play the selected line item.");
    TbPlayer.AddButton("Pause", "Pause").SetToolTipText("Pause the song currently playing.");
    TbPlayer.AddButton("Stop", "Stop").SetToolTipText("Stop the song currently playing.");
    ProgressSave.SetVisible(false);
    SliderVolume.SetMax(100);
    for (int i = 1; i <= 12; ++i)
        TextTime.push_back(std::make_unique<forms::TextBox>(this, i == 1 ? "TextTime" : "TextTime" + std::to_string(i)));
    for (int i = 0; i < 7; ++i)
        CheckDay.push_back(std::make_unique<forms::CheckBox>(this, "CheckDay(" + std::to_string(i) + ")"));

    LVFiles.MouseDown = [this](int b, int s, int x, int y) { LVFiles_MouseDown(b, s, x, y); };
    LVFiles.MouseUp = [this](int b, int s, int x, int y) { LVFiles_MouseUp(b, s, x, y); };
    LVFiles.ItemClick = [this](forms::ListItem& item) { LVFiles_ItemClick(item); };
    LVFiles.DblClick = [this] { LVFiles_DblClick(); };
    LVFiles.KeyDown = [this](int16_t& key, int shift) { LVFiles_KeyDown(key, shift); };
    LVFiles.KeyUp = [this](int16_t&, int) { LVFiles_KeyUp(); };
    TbPlayer.ButtonClick = [this](forms::ToolbarButton& b) { TbPlayer_ButtonClick(b); };
    mnuRemote.Click = [this] { mnuRemote_Click(); };
    StopAndSetInterval(TimerScheduleRough, 2000);
    StopAndSetInterval(TimerSec, 1000);
    // A bell starts as its second turns, not wherever the window's count began.
    TimerScheduleRough.SetAlignedToSecond(true);
    TimerSec.SetAlignedToSecond(true);
    TimerScheduleRough.TimerEvent = [this] { RunGuarded("TimerScheduleRough_Timer", [this] { TimerScheduleRough_Timer(); }); };
    TimerSec.TimerEvent = [this] { RunGuarded("TimerSec_Timer", [this] { TimerSec_Timer(); }); };
}

FrmMain::~FrmMain() = default;

void FrmMain::Form_Load() {
    // The frame's load (start-up order, splash, settings) comes with the window
    // frame; the schedule timers run from here on.
    TimerScheduleRough.SetEnabled(true);
    TimerSec.SetEnabled(true);
}

void FrmMain::Form_Unload(int& cancel) {
    TimerScheduleRough.SetEnabled(false);
    TimerSec.SetEnabled(false);
}

void FrmMain::AttachDevices(Devices devices) {
    devices_ = std::move(devices);
    // No error of an event handler goes back into the device that raised it.
    if (auto& p = devices_.player) {
        p->events.PlaybackError = [this](int32_t code) {
            RunGuarded("Player_PlaybackError", [&] { Player_PlaybackError(code); });
        };
        p->events.DurationRetrieved = [this](const std::string& path, int32_t n, int32_t m, double d) {
            RunGuarded("Player_DurationRetrieved", [&] { Player_DurationRetrieved(path, n, m, d); });
        };
        p->events.PlaybackStopped = [this] { RunGuarded("Player_PlaybackStopped", [&] { Player_PlaybackStopped(); }); };
        p->events.FileRequested = [this] { RunGuarded("Player_FileRequested", [&] { Player_FileRequested(); }); };
    }
    if (auto& n = devices_.nocturo) {
        n->events.MessageReceived = [this](const std::string& m, int32_t v) {
            RunGuarded("Nocturo_MessageReceived", [&] { Nocturo_MessageReceived(m, v); });
        };
        n->events.Listed = [this](const std::string& id, bool a, int32_t l) {
            RunGuarded("Nocturo_Listed", [&] { Nocturo_Listed(id, a, l); });
        };
        n->events.Error = [this](const std::string& e) { RunGuarded("Nocturo_Error", [&] { Nocturo_Error(e); }); };
    }
    if (auto& s = devices_.soundCard)
        s->events.VolumeChanged = [this] { RunGuarded("SoundCard_VolumeChanged", [&] { SoundCard_VolumeChanged(); }); };
}

PlayerProxy& FrmMain::Player() { return Required(devices_.player); }
SoundCardProxy& FrmMain::SoundCard() { return Required(devices_.soundCard); }
NocturoProxy& FrmMain::Nocturo() { return Required(devices_.nocturo); }
SpindelProxy& FrmMain::Spindel() { return Required(devices_.spindel); }
RecorderProxy& FrmMain::Recorder() { return Required(devices_.recorder); }
ConverterProxy& FrmMain::Converter() { return Required(devices_.converter); }

namespace {

template <class T>
T* IfPresent(const std::shared_ptr<T>& device, const char* missing) {
    if (!device) LogOnce(missing);
    return device.get();
}

}  // namespace

PlayerProxy* FrmMain::PlayerIfPresent() {
    return IfPresent(devices_.player, "Nothing can be played: the Player is not available.");
}
SoundCardProxy* FrmMain::SoundCardIfPresent() {
    return IfPresent(devices_.soundCard, "The volume cannot be set: the mixer control is not available.");
}
NocturoProxy* FrmMain::NocturoIfPresent() {
    return IfPresent(devices_.nocturo, "The remote control cannot be used: the IR receiver is not available.");
}
SpindelProxy* FrmMain::SpindelIfPresent() {
    return IfPresent(devices_.spindel, "CD extraction progress cannot be shown: the CD reader is not available.");
}
RecorderProxy* FrmMain::RecorderIfPresent() {
    return IfPresent(devices_.recorder, "Recording progress cannot be shown: the Recorder is not available.");
}
ConverterProxy* FrmMain::ConverterIfPresent() {
    return IfPresent(devices_.converter, "Conversion progress cannot be shown: the Converter is not available.");
}

// --- Row lookup: a row's tag is "Index:" n, or "Index:" n "\" m for song m. ---

namespace {

// The tag without its first six characters (not compared).
std::string TagNumbers(const std::string& tag) { return tag.size() > 6 ? tag.substr(6) : std::string(); }

}  // namespace

int16_t FrmMain::GetScheduleIndex(int16_t iLVIndex) {
    std::string s = TagNumbers(LVFiles.Item(iLVIndex).Tag());
    size_t slash = s.find('\\');
    if (slash != std::string::npos) s.erase(slash);
    return s.empty() ? 0 : oa::CInt(s);
}

int16_t FrmMain::GetScheduleSubIndex(int16_t iLVIndex) {
    std::string s = TagNumbers(LVFiles.Item(iLVIndex).Tag());
    size_t slash = s.find('\\');
    return oa::CInt(slash == std::string::npos ? std::string("0") : s.substr(slash + 1));
}

ScheduleItem& FrmMain::GetItem(int16_t iLVIndex) {
    int16_t n = GetScheduleIndex(iLVIndex);
    int16_t m = GetScheduleSubIndex(iLVIndex);
    ScheduleItem& line = g_playlist(n);
    return m != 0 ? line.SubItems(m) : line;
}

FrmMain& Main() { return forms::Forms::Get<FrmMain>(); }

FrmDiagnostics::FrmDiagnostics() : Form("FrmDiagnostics") {
    SetCaption("Diagnostics screen");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    LabelInfo.SetCaption(
        "This screen displays diagnostic information for the developers. To access the screen, press the keyboard "
        "shortcuts ctrl+shift+d.");
    FramePlayback.SetCaption("Playback Single Status");
    LabTrace.SetCaption("------");
    TextTrace.SetMultiLine(true);
    TextTrace.SetScrollBars(forms::TextBox::vbBoth);
}

}  // namespace campanor

#include "app/shell/settings.h"

namespace campanor {

bool FrmMain::SchedulerEnabled() const { return g_settings.SchedulerEnabled; }

void FrmMain::SetSchedulerEnabled(bool on) {
    g_settings.SchedulerEnabled = on;
    mnuStopScheduler.SetChecked(on);
}

}  // namespace campanor
