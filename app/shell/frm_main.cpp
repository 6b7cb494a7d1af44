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

namespace {
constexpr int kMainWidth = 13365 + 45;
constexpr int kMainHeight = 8130 + 485;
}  // namespace

FrmMain::FrmMain() : Form("FrmMain") {
    SetCaption("Tolmek Kestrune");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterScreen);
    BuildFrame();
    BuildSchedulerView();
    BuildCDReaderView();
    BuildRecorderView();
    // The views' toolbars share one image list.
    for (forms::Toolbar* bar : {&TbPlayer, &TbMove, &TbSchedule, &TBPlayCD, &TBRipper, &TBRecorder})
        bar->SetImageList(&ImageListPlayer);
    // 13365 x 8130 outside leaves the views' bottom toolbars (at 7535 to 7925
    // twips below the client area's top) under the status bar, and the detail
    // pane's right edge (at 13275) and the boxes of the CD Reader and Sound
    // Recorder views (to 13290) outside: the size is the least that gives the
    // client area room for all of them.
    Move(0, 0, kMainWidth, kMainHeight);

    BuildPreviewPanel();
    WireDetailPane();
    WireEditorCommands();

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
    Timer1.TimerEvent = [this] { Timer1_Timer(); };

    TbMain.ButtonClick = [this](forms::ToolbarButton& b) { TbMain_ButtonClick(b); };
    CheckSchedule.Click = [this] { CheckSchedule_Click(); };
    mnuStopScheduler.Click = [this] { mnuStopScheduler_Click(); };
    mnuViewSchedule.Click = [this] { mnuViewSchedule_Click(); };
    mnuViewCDRipper.Click = [this] { mnuViewCDRipper_Click(); };
    mnuViewSndRrcord.Click = [this] { mnuViewSndRrcord_Click(); };
    mnuHide.Click = [this] { mnuHide_Click(); };
    mnuExit.Click = [this] { mnuExit_Click(); };
    mnuSave.Click = [this] { mnuSave_Click(); };
    mnuLog.Click = [this] { mnuLog_Click(); };
    mnuOptions.Click = [this] { mnuOptions_Click(); };
    mnuAbout.Click = [this] { mnuAbout_Click(); };
    mnuHelpFiles.Click = [this] { mnuHelpFiles_Click(); };
    mnuAnalyse.Click = [this] { mnuAnalyse_Click(); };
    TrayIcon.Click = [this](int b, int s, float x, float y) { TrayIcon_Click(b, s, x, y); };
    TrayIcon.MouseDown = [this](int b, int s, float x, float y) { TrayIcon_MouseDown(b, s, x, y); };
    WireMediaViews();
}

// Pictures made in code: the main toolbar's, and the shared list of the
// views' toolbars and the schedule rows (8 to 13 the row icons, 11, 14 and 15
// the ripper button's).
void FrmMain::FillImageLists() {
    using forms::Shape;
    using forms::ShapePicture;
    constexpr uint32_t kGreen = 0xFF2E8B57, kRed = 0xFFB22222, kBlue = 0xFF1E5AA8, kGold = 0xFFDAA520,
                       kGrey = 0xFF808080, kDark = 0xFF404040;
    for (auto [shape, colour] : {std::pair{Shape::Box, kGold}, {Shape::Disc, kBlue}, {Shape::Disc, kRed},
                                 {Shape::Box, kGrey}, {Shape::PlusBox, kDark}, {Shape::Box, kBlue},
                                 {Shape::TriangleRight, kGreen}})
        ImageListTB.Add(ShapePicture(shape, 16, colour));
    const std::pair<Shape, uint32_t> player[] = {
        {Shape::TriangleRight, kGreen}, {Shape::Box, kGold},          {Shape::Box, kRed},
        {Shape::TriangleRight, kBlue},  {Shape::TriangleDown, kBlue}, {Shape::PlusBox, kGreen},
        {Shape::PlusBox, kBlue},        {Shape::Disc, kGreen},        {Shape::Disc, kGrey},
        {Shape::PlusBox, kGrey},        {Shape::PlusBox, kGold},      {Shape::MinusBox, kGrey},
        {Shape::MinusBox, kGold},       {Shape::Disc, kBlue},         {Shape::Box, kRed},
    };
    for (auto [shape, colour] : player) ImageListPlayer.Add(ShapePicture(shape, 16, colour));
}

void FrmMain::BuildFrame() {
    FillImageLists();
    TbMain.SetHeight(600);
    TbMain.SetImageList(&ImageListTB);
    TbMain.AddButton("Scheduler", "Scheduler", forms::ToolbarButton::ButtonGroup);
    TbMain.AddButton("CDReader", "CD Reader", forms::ToolbarButton::ButtonGroup);
    TbMain.AddButton("Recorder", "Recorder", forms::ToolbarButton::ButtonGroup);
    TbMain.AddButton("Sep1", "", forms::ToolbarButton::Separator);
    TbMain.AddButton("Settings", "Settings...");
    TbMain.AddButton("Save", "Save Settings");
    TbMain.AddButton("Help", "Help Topics");
    for (int i = 1; i <= TbMain.ButtonCount(); ++i) TbMain.Buttons(i).SetImage(i == 4 ? 0 : i);
    FrameSep.Move(-90, 600, 13050, 75);
    FrameSchedule.Move(-60, 660, 13335, 7230);
    FrameSpindel.Move(0, 660, 13215, 7230);
    FrameSpindel.SetCaption("CD Reader");
    FrameSoundRecord.Move(15, 720, 13200, 7185);
    FrameSoundRecord.SetCaption("Sound Recorder");
    StatusBar.SetHeight(270);
    // Two wide panels of equal width and a narrower one for the clock.
    StatusBar.AddPanel(4800);
    StatusBar.AddPanel(4800);
    StatusBar.AddPanel(3600);
    ProgressSave.Move(1320, 7950, 3285, 180);
    ProgressSave.SetVisible(false);
    StopAndSetInterval(Timer1, 200);
    mnuStopScheduler.SetChecked(true);
    mnuOnlineHelp.SetEnabled(false);
}

void FrmMain::BuildSchedulerView() {
    LVFiles.Move(180, 240, 6630, 6450);
    LVFiles.AddColumn("Title");
    LVFiles.AddColumn("Length");
    LVFiles.SetMultiSelect(true);
    LVFiles.SetSmallIcons(&ImageListPlayer);
    SSTabSchedule.Move(6840, 240, 6315, 6495);
    SSTabSchedule.AddTab("Song Schedule");
    bottomSep1_.SetIndex(1);
    bottomSep1_.Move(60, 6750, 13230, 120);
    TbPlayer.Move(0, 6840, 2700, 390);
    TbPlayer.AddButton("Play", "Play").SetToolTipText("Play the selected line item.");
    TbPlayer.AddButton("Pause", "Pause").SetToolTipText("Pause the song currently playing.");
    TbPlayer.AddButton("Stop", "Stop").SetToolTipText("Stop the song currently playing.");
    for (int i = 1; i <= 3; ++i) TbPlayer.Buttons(i).SetImage(i);
    TbMove.Move(2580, 6840, 2625, 390);
    TbMove.AddButton("MoveUp", "Move Up  ").SetToolTipText("Move the selected line item up.");
    TbMove.AddButton("MoveDown", "Move Down").SetToolTipText("Move the selected line item down.");
    TbMove.Buttons(1).SetImage(4);
    TbMove.Buttons(2).SetImage(5);
    TbSchedule.Move(5160, 6840, 5700, 390);
    TbSchedule.AddButton("AddSong", "Add Song  ").SetToolTipText("Add line item to play a song.");
    TbSchedule.AddButton("AddGroup", "Add Group").SetToolTipText("Add line item to play the active seasonal group.");
    TbSchedule.AddButton("DefineGroup", "Define Group").SetToolTipText("Create a new seasonal song group");
    TbSchedule.AddButton("RemoveLine", "Remove Line").SetToolTipText("Delete the selected line item.");
    for (int i = 1; i <= 4; ++i) TbSchedule.Buttons(i).SetImage(i == 4 ? 3 : i + 5);
    CheckSchedule.Move(11520, 6960, 1650, 225);
    CheckSchedule.SetCaption("Enable Schedule");
    CheckSchedule.SetValue(1);

    // Detail pane.
    LabelFileTitle.Move(540, 315, 5265, 195);
    LabelFileTitle.SetCaption("No File selected");
    LabelFileTitle.SetFontName("Arial");
    Frame2.Move(135, 615, 5910, 720);
    Frame2.SetCaption("Play on the following days");
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const int kDayLeft[] = {120, 990, 1890, 2820, 3660, 4410, 5190};
    for (int i = 0; i < 7; ++i) {
        auto box = std::make_unique<forms::CheckBox>(&Frame2, "CheckDay(" + std::to_string(i) + ")");
        box->SetIndex(i);
        box->Move(kDayLeft[i], 300, 735, 255);
        box->SetCaption(kDays[i]);
        if (i >= 5) box->SetForeColor(forms::RGB(128, 0, 0));
        CheckDay.push_back(std::move(box));
    }
    Frame13.Move(120, 1470, 6075, 4185);
    Frame13.SetCaption("Media File schedule");
    DTPickerStart.Move(930, 450, 1785, 315);
    DTPickerEnd.Move(3570, 450, 1740, 315);
    SeasonStart.Move(930, 840, 1785, 315);
    SeasonDayStart.Move(2790, 840, 495, 315);
    SeasonEnd.Move(3570, 810, 1755, 315);
    SeasonDayEnd.Move(5370, 810, 465, 315);
    static const int kTimeRowTop[] = {1650, 2040, 2400};
    for (int i = 1; i <= 12; ++i) {
        auto box = std::make_unique<forms::TextBox>(&Frame13, i == 1 ? "TextTime" : "TextTime" + std::to_string(i));
        box->Move(1200 + ((i - 1) % 4) * 1185, kTimeRowTop[(i - 1) / 4], 1110, 315);
        TextTime.push_back(std::move(box));
    }
    SliderVolume.Move(1200, 2970, 2115, 495);
    SliderVolume.SetMax(100);
    SliderVolume.SetSmallChange(1);
    SliderVolume.SetLargeChange(5);
    TextPlayCount.Move(5220, 3030, 570, 300);
    TextPlayCount.SetText("1");
    TextPlayCount.SetToolTipText("Enter the number of times to repeat the song.");
    // The two boxes stand one above the other, so their captions fit.
    CheckInside.Move(780, 3540, 1500, 285);
    CheckInside.SetCaption("Inside speaker");
    CheckOutside.Move(780, 3840, 1500, 285);
    CheckOutside.SetCaption("Outside speaker");
    TxtRemoteNo.Move(3960, 3690, 405, 300);
    TxtRemoteNo.SetMaxLength(3);
    TxtRemoteNo.SetText("000");
    TxtRemoteNo.SetToolTipText("Play song by entering number on remote control.");
    TxtDuration.Move(5250, 3720, 555, 300);
    TxtDuration.SetText("0");
    TxtDuration.SetToolTipText("Enter the total time to play a group of songs.");
    struct PaneLabel {
        const char* text;
        int left, top, width, height;
    };
    static const PaneLabel kPaneLabels[] = {
        {"Play date:", 60, 480, 840, 225},       {"from", 930, 240, 600, 210},
        {"to", 3570, 240, 400, 210},             {"Season:", 60, 870, 840, 225},
        {"and/or", 60, 1110, 840, 225},          {"Days", 2790, 570, 495, 225},
        {"Days", 5370, 540, 465, 225},           {"+/-", 2790, 1170, 495, 225},
        {"+/-", 5370, 1140, 465, 225},           {"Play Time(s):", 60, 1680, 1110, 405},
        {"Volume Override", 60, 2970, 1110, 405}, {"Times to play:", 3960, 3060, 1215, 225},
        {"Play on:", 60, 3600, 720, 225},        {"Remote Control No.", 2990, 3560, 960, 600},
        {"Group Duration:", 4440, 3570, 800, 405}, {"min:sec", 5250, 3480, 615, 225},
    };
    for (const auto& l : kPaneLabels) {
        auto label = std::make_unique<forms::Label>(&Frame13, "Label" + std::to_string(PaneLabels.size() + 1));
        label->Move(l.left, l.top, l.width, l.height);
        label->SetCaption(l.text);
        PaneLabels.push_back(std::move(label));
    }
    ucFormattedLabel.Move(240, 5700, 5790, 360);
    ucFormattedLabel.SetWordWrap(true);
    LockPaneUnlessEditsReachALine();  // and its hint
    Label27.Move(240, 6120, 5985, 225);
    TrayIcon.SetVisible(false);
}

void FrmMain::BuildCDReaderView() {
    LVCD.Move(135, 270, 6540, 6420);
    LVCD.AddColumn("Name");
    LVCD.AddColumn("Length");
    LVCD.SetCheckboxes(true);
    FrameDrive.Move(6795, 240, 6330, 735);
    FrameDrive.SetCaption("CD Drive");
    ComboDrives.Move(180, 300, 5970, 315);
    ComboDrives.SetComboStyle(forms::ComboBox::DropdownList);
    FrameID3.Move(6795, 1080, 6330, 2025);
    FrameID3.SetCaption("ID3 Info");
    LayOutId3Box(LabelTitle, TextTitle, LabelArtist, TextArtist, LabelAlbum, TextAlbum, LabelGenre, ComboGenre);
    LabelSpindelHelp.Move(6960, 3300, 6165, 1200);
    LabelSpindelHelp.SetWordWrap(true);
    bottomSep2_.SetIndex(2);
    bottomSep2_.Move(30, 6765, 13110, 75);
    TBPlayCD.Move(0, 6840, 3555, 390);
    TBPlayCD.AddButton("Play", "Play   ").SetToolTipText("Play file from CD");
    TBPlayCD.AddButton("Pause", "Pause").SetToolTipText("Pause file currently being played from CD");
    TBPlayCD.AddButton("Stop", "Stop   ").SetToolTipText("Stop currently playing file");
    TBPlayCD.AddButton("Sep", "", forms::ToolbarButton::Separator);
    for (int i = 1; i <= 3; ++i) TBPlayCD.Buttons(i).SetImage(i);
    TBRipper.Move(10320, 6840, 2760, 390);
    TBRipper.AddButton("Rip", "Convert to MP3s").SetToolTipText("Converted selected items to MP3 files");
    TBRipper.Buttons(1).SetImage(14);
}

void FrmMain::BuildRecorderView() {
    LVRecordings.Move(75, 210, 6555, 6480);
    LVRecordings.AddColumn("Filename");
    LVRecordings.AddColumn("Status");
    LVRecordings.SetMultiSelect(true);
    FrameRec.Move(6825, 210, 6300, 960);
    FrameRec.SetCaption("Record Control");
    CommandRecord.Move(240, 330, 2655, 435);
    CommandRecord.SetCaption("Start Recording");
    CommandStopRecord.Move(3240, 330, 2655, 435);
    CommandStopRecord.SetCaption("Stop Recording");
    CommandStopRecord.SetEnabled(false);
    FramePrefs.Move(6795, 1275, 6330, 2025);
    FramePrefs.SetCaption("ID3 Info");
    LayOutId3Box(LabelTitleRec, TxtTitleRec, LabelArtistRec, TxtArtistRec, LabelAlbumRec, TxtAlbumRec, LabelGenreRec,
                 ComboGenreRec);
    TxtArtistRec.SetText("Tolmek Bells");
    TxtAlbumRec.SetText("Tolmek  Recordings");
    bottomSep0_.SetIndex(0);
    bottomSep0_.Move(-90, 6705, 13245, 90);
    TBRecorder.Move(0, 6840, 9000, 390);
    TBRecorder.AddButton("Schedule", "Schedule");
    TBRecorder.AddButton("Sep1", "", forms::ToolbarButton::Separator);
    TBRecorder.AddButton("Play", "Play   ");
    TBRecorder.AddButton("Pause", "Pause");
    TBRecorder.AddButton("Stop", "Stop   ").SetToolTipText("Stop");
    TBRecorder.AddButton("Sep2", "", forms::ToolbarButton::Separator);
    TBRecorder.AddButton("Rename", "Rename").SetToolTipText("Rename file");
    TBRecorder.AddButton("Sep3", "", forms::ToolbarButton::Separator);
    TBRecorder.AddButton("Remove", "Remove").SetToolTipText("Remove filename from the list");
    TBRecorder.AddButton("Delete", "Delete").SetToolTipText("Physically delete file from the disk");
    const int recorderImages[] = {6, 0, 1, 2, 3, 0, 11, 0, 12, 15};
    for (int i = 1; i <= 10; ++i) TBRecorder.Buttons(i).SetImage(recorderImages[i - 1]);
}

// The four rows "Title:", "Artist:", "Album:", "Genre:" of an ID3 box.
void FrmMain::LayOutId3Box(forms::Label& lt, forms::TextBox& title, forms::Label& lar, forms::TextBox& artist,
                           forms::Label& lal, forms::TextBox& album, forms::Label& lg, forms::ComboBox& genre) {
    forms::Label* labels[] = {&lt, &lar, &lal, &lg};
    forms::Control* boxes[] = {&title, &artist, &album, &genre};
    static const char* const kCaptions[] = {"Title:", "Artist:", "Album:", "Genre:"};
    for (int i = 0; i < 4; ++i) {
        labels[i]->Move(180, 360 + i * 405, 900, 255);
        labels[i]->SetCaption(kCaptions[i]);
        boxes[i]->Move(1140, 330 + i * 405, 5010, 315);
    }
    genre.SetComboStyle(forms::ComboBox::DropdownList);
}

forms::Frame& FrmMain::FrameBottomSep(int index) {
    switch (index) {
        case 0: return bottomSep0_;
        case 1: return bottomSep1_;
        case 2: return bottomSep2_;
        default: throw oa::ComError(340, "FrmMain", "Control array element does not exist");
    }
}

FrmMain::~FrmMain() = default;

void FrmMain::BuildPreviewPanel() {
    // Hidden on the CD Reader view until an open-file dialog borrows it.
    FramePreview0.SetIndex(0);
    FramePreview0.SetCaption("Preview");
    FramePreview0.Move(120, 120, 1455, 1335);
    FramePreview0.SetVisible(false);
    forms::CommandButton* buttons[] = {&CmdPreviewPlay, &CmdPreviewPause, &CmdPreviewStop};
    const char* pictures[] = {"\u25B6", "\u275A\u275A", "\u25A0"};
    const char* tips[] = {"Play", "Pause", "Stop"};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->Move(240, 300 + i * 330, 975, 300);
        buttons[i]->SetCaption(pictures[i]);
        buttons[i]->SetToolTipText(tips[i]);
    }
    // Without a preview Player the buttons do nothing (logged once).
    CmdPreviewPlay.Click = [this] { RunGuarded("CmdPreviewPlay_Click", [this] { CmdPreviewPlay_Click(); }); };
    CmdPreviewPause.Click = [this] { RunGuarded("CmdPreviewPause_Click", [this] { CmdPreviewPause_Click(); }); };
    CmdPreviewStop.Click = [this] { RunGuarded("CmdPreviewStop_Click", [this] { CmdPreviewStop_Click(); }); };
}

void FrmMain::WireEditorCommands() {
    TbSchedule.ButtonClick = [this](forms::ToolbarButton& b) {
        switch (b.Index()) {
            case 1: mnuAddFiles_Click(); break;
            case 2: AddSeasonLine(); break;
            case 3: DefineGroup(); break;
            case 4: RemoveAllSelected(); break;
        }
    };
    TbMove.ButtonClick = [this](forms::ToolbarButton& b) {
        if (b.Index() == 1) mnuMoveUp_Click();
        if (b.Index() == 2) mnuMoveDown_Click();
    };
    mnuAddFiles.Click = [this] { mnuAddFiles_Click(); };
    mnuRemove.Click = [this] { mnuRemove_Click(); };
    mnuPlay.Click = [this] { mnuPlay_Click(); };
    mnuRemovePopop.Click = [this] { mnuRemovePopop_Click(); };
    mnuMoveUp.Click = [this] { mnuMoveUp_Click(); };
    mnuMoveDown.Click = [this] { mnuMoveDown_Click(); };
    mnuCopy.Click = [this] { mnuCopy_Click(); };
    mnuPaste.Click = [this] { mnuPaste_Click(); };
    mnuRename.Click = [this] { mnuRename_Click(); };
}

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
    if (auto& p = devices_.playerPreview)
        p->events.PlaybackError = [this](int32_t code) {
            RunGuarded("PlayerPreview_PlaybackError", [&] { PlayerPreview_PlaybackError(code); });
        };
    if (auto& s = devices_.soundCard)
        s->events.VolumeChanged = [this] { RunGuarded("SoundCard_VolumeChanged", [&] { SoundCard_VolumeChanged(); }); };
    if (auto& s = devices_.spindel) {
        s->events.CDDriveListed = [this](const std::string& name) { RunGuarded("Spindel_CDDriveListed", [&] { Spindel_CDDriveListed(name); }); };
        s->events.CDDBServerListed = [this](const std::string& server, const std::string& cgi, int32_t port) {
            RunGuarded("Spindel_CDDBServerListed", [&] { Spindel_CDDBServerListed(server, cgi, port); });
        };
    }
    if (auto& c = devices_.converter) {
        c->events.GenreListed = [this](const std::string& genre) { RunGuarded("Converter_GenreListed", [&] { Converter_GenreListed(genre); }); };
        c->events.BitrateListed = [this](int32_t bitrate) { RunGuarded("Converter_BitrateListed", [&] { Converter_BitrateListed(bitrate); }); };
    }
    if (auto& r = devices_.recorder) r->events.DeviceListed = [this](const std::string& name) {
        RunGuarded("Recorder_DeviceListed", [&] { Recorder_DeviceListed(name); });
    };
    AttachMediaDevices();
}

PlayerProxy& FrmMain::Player() { return Required(devices_.player); }
PlayerProxy& FrmMain::PlayerPreview() { return Required(devices_.playerPreview); }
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
std::string_view TagNumbers(const std::string& tag) {
    return tag.size() > 6 ? std::string_view(tag).substr(6) : std::string_view();
}

// A number of a tag that is not as this program writes it: CInt's rules.
int16_t TagNumber(std::string_view s) { return oa::CInt(s); }

// A tag's line number text and song number text ("0" when it names no song).
struct TagParts {
    std::string_view line, song;
};
TagParts SplitTag(const std::string& tag) {
    std::string_view s = TagNumbers(tag);
    // A loop, not a library search: a tag is a few characters long.
    size_t slash = 0;
    while (slash < s.size() && s[slash] != '\\') ++slash;
    if (slash == s.size()) return {s, "0"};
    return {s.substr(0, slash), s.substr(slash + 1)};
}

int16_t LineNumber(const TagParts& parts) { return parts.line.empty() ? 0 : TagNumber(parts.line); }

// A tag as this program writes it, read in one pass: "Index:" and a line
// number, then nothing or "\" and a song number, each of one to five digits
// and at most 32767. False for any other text, which the rules above read.
bool ReadWrittenTag(const std::string& tag, int16_t& line, int16_t& song) {
    if (tag.size() <= 6) return false;
    const char* p = tag.data() + 6;
    const char* const end = tag.data() + tag.size();
    auto number = [&](int16_t& out) {
        const char* const first = p;
        int value = 0;
        while (p < end && p - first < 5 && *p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
        if (p == first || value > 32767) return false;
        out = static_cast<int16_t>(value);
        return true;
    };
    if (!number(line)) return false;
    song = 0;
    if (p == end) return true;
    if (*p++ != '\\') return false;
    return number(song) && p == end;
}

}  // namespace

int16_t FrmMain::GetScheduleIndex(int iLVIndex) {
    const std::string& tag = LVFiles.Item(iLVIndex).Tag();
    int16_t n = 0, m = 0;
    return ReadWrittenTag(tag, n, m) ? n : LineNumber(SplitTag(tag));
}

int16_t FrmMain::GetScheduleSubIndex(int iLVIndex) {
    const std::string& tag = LVFiles.Item(iLVIndex).Tag();
    int16_t n = 0, m = 0;
    return ReadWrittenTag(tag, n, m) ? m : TagNumber(SplitTag(tag).song);
}

ScheduleItem& FrmMain::GetItem(int iLVIndex) {
    int16_t n = 0;
    return ItemOfRow(LVFiles.Item(iLVIndex), n);
}

ScheduleItem& FrmMain::ItemOfRow(const forms::ListItem& row, int16_t& lineNumber) {
    // The tag read once for both numbers.
    int16_t m = 0;
    if (!ReadWrittenTag(row.Tag(), lineNumber, m)) {
        const TagParts parts = SplitTag(row.Tag());
        lineNumber = LineNumber(parts);
        m = TagNumber(parts.song);
    }
    ScheduleItem& line = g_playlist(lineNumber);
    return m != 0 ? line.SubItems(m) : line;
}

FrmMain& Main() { return forms::Forms::Get<FrmMain>(); }

FrmDiagnostics::FrmDiagnostics() : Form("FrmDiagnostics") {
    SetCaption("Diagnostics screen");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    Move(0, 0, 6420, 5490);
    LabelInfo.Move(120, 120, 6060, 600);
    FramePlayback.Move(120, 840, 6060, 4080);
    LabTrace.Move(120, 300, 5820, 255);
    TextTrace.Move(120, 600, 5820, 3360);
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
    LockPaneUnlessEditsReachALine();  // its hint names the switch
}

}  // namespace campanor
