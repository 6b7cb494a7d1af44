#include "app/shell/frm_main.h"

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

    CheckInside.SetCaption("Inside speaker");
    CheckOutside.SetCaption("Outside speaker");
    TextPlayCount.SetText("1");
    TextPlayCount.SetToolTipText("Enter the number of times to repeat the song.");
    TxtRemoteNo.SetMaxLength(3);
    TxtRemoteNo.SetText("000");
    TxtRemoteNo.SetToolTipText("Play song by entering number on remote control.");
    TxtDuration.SetText("0");
    TxtDuration.SetToolTipText("Enter the total time to play a group of songs.");
    SliderVolume.SetSmallChange(1);
    SliderVolume.SetLargeChange(5);
    WireDetailPane();

    LVFiles.MouseDown = [this](int b, int s, int x, int y) { LVFiles_MouseDown(b, s, x, y); };
    LVFiles.MouseUp = [this](int b, int s, int x, int y) { LVFiles_MouseUp(b, s, x, y); };
    LVFiles.ItemClick = [this](forms::ListItem& item) { LVFiles_ItemClick(item); };
    LVFiles.DblClick = [this] { LVFiles_DblClick(); };
    LVFiles.KeyDown = [this](int16_t& key, int shift) {
        LVFiles_KeyDown(key, shift);
        LVFiles_KeyUp();  // the list reports no separate key release
    };
    TbPlayer.ButtonClick = [this](forms::ToolbarButton& b) { TbPlayer_ButtonClick(b); };
    mnuRemote.Click = [this] { mnuRemote_Click(); };
    StopAndSetInterval(TimerScheduleRough, 2000);
    StopAndSetInterval(TimerSec, 1000);
    TimerScheduleRough.TimerEvent = [this] { TimerScheduleRough_Timer(); };
    TimerSec.TimerEvent = [this] { TimerSec_Timer(); };
}

FrmMain::~FrmMain() = default;

void FrmMain::WireDetailPane() {
    for (int i = 0; i < 7; ++i) CheckDay[static_cast<size_t>(i)]->Validate = [this, i](bool& c) { CheckDay_Validate(i, c); };
    CheckInside.Click = [this] { CheckInside_Click(); };
    CheckOutside.Click = [this] { CheckOutside_Click(); };
    SliderVolume.Scroll = [this] { SliderVolume_Scroll(); };
    DTPickerStart.Change = [this] { DTPickerStart_Change(); };
    DTPickerEnd.Change = [this] { DTPickerEnd_Change(); };
    SeasonStart.Click = [this] { SeasonStart_Click(); };
    SeasonEnd.Click = [this] { SeasonEnd_Click(); };
    SeasonDayStart.Change = [this] { SeasonDayStart_Change(); };
    SeasonDayEnd.Change = [this] { SeasonDayEnd_Change(); };
    TextPlayCount.Change = [this] { TextPlayCount_Change(); };
    TxtRemoteNo.Change = [this] { TxtRemoteNo_Change(); };
    TxtDuration.KeyPress = [this](int16_t& k) { TxtDuration_KeyPress(k); };
    TxtDuration.LostFocus = [this] { TxtDuration_LostFocus(); };
    for (int box = 1; box <= 12; ++box) {
        auto& text = *TextTime[static_cast<size_t>(box - 1)];
        text.KeyPress = [this, box](int16_t& k) { TextTime_KeyPress(box, k); };
        text.LostFocus = [this, box] { TextTime_LostFocus(box); };
    }
}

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
    if (auto& p = devices_.player) {
        p->events.PlaybackError = [this](int32_t code) { Player_PlaybackError(code); };
        p->events.DurationRetrieved = [this](const std::string& path, int32_t n, int32_t m, double d) {
            Player_DurationRetrieved(path, n, m, d);
        };
        p->events.PlaybackStopped = [this] { Player_PlaybackStopped(); };
        p->events.FileRequested = [this] { Player_FileRequested(); };
    }
    if (auto& n = devices_.nocturo) {
        n->events.MessageReceived = [this](const std::string& m, int32_t v) { Nocturo_MessageReceived(m, v); };
        n->events.Listed = [this](const std::string& id, bool a, int32_t l) { Nocturo_Listed(id, a, l); };
        n->events.Error = [this](const std::string& e) { Nocturo_Error(e); };
    }
    if (auto& p = devices_.playerPreview)
        p->events.PlaybackError = [this](int32_t code) { PlayerPreview_PlaybackError(code); };
    if (auto& s = devices_.soundCard) s->events.VolumeChanged = [this] { SoundCard_VolumeChanged(); };
}

PlayerProxy& FrmMain::Player() { return Required(devices_.player); }
PlayerProxy& FrmMain::PlayerPreview() { return Required(devices_.playerPreview); }
SoundCardProxy& FrmMain::SoundCard() { return Required(devices_.soundCard); }
NocturoProxy& FrmMain::Nocturo() { return Required(devices_.nocturo); }
SpindelProxy& FrmMain::Spindel() { return Required(devices_.spindel); }
RecorderProxy& FrmMain::Recorder() { return Required(devices_.recorder); }
ConverterProxy& FrmMain::Converter() { return Required(devices_.converter); }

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
