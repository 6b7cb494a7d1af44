/*
 * Builds and runs the settings dialog. The constructor lays out five tabs of controls in twips and
 * connects each control event to a handler. Form_Load fills the device-dependent lists from the
 * hosted devices. Form_Activate copies g_settings and g_irSettings into the controls each time the
 * form is activated, and CmdSave_Click writes the controls back into those globals before
 * unloading the form. The CDDB tab edits g_cddbServers directly, keeping its 1-based entries in
 * step with the list view rows.
 */
#include "app/shell/frm_options.h"

#include <cctype>
#include <functional>
#include <cmath>
#include <limits>

#include "app/engine/remote_forms.h"
#include "app/engine/schedule_item.h"
#include "app/shell/frm_add_server.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/screen.h"
#include "platform/forms/ui.h"
#include "platform/oa/convert.h"

namespace campanor {

using forms::Forms;

// Index of the card last picked in CmbMixwell. It lasts for the whole run so that Form_Load can
// select the same card again; when fewer cards are listed than this index needs, the first card is
// selected instead.
int32_t g_chosenSoundCard = 0;

// Accepts text only when, after leading blanks and an optional sign, a digit or a dot followed by
// a digit comes next. oa::Val then parses it and RoundHalfEven rounds it, so "2.5" gives 2 and
// "3.5" gives 4. Blank text, "abc", "-", a thrown parse error or a value outside the int32_t range
// all give nullopt.
std::optional<int32_t> WholeNumberOf(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return std::nullopt;
    if (text[i] == '+' || text[i] == '-') ++i;
    auto digitAt = [&](size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    // This check makes text that does not start with a number count as no value, rather than
    // passing it to oa::Val.
    if (!digitAt(i) && !(i < text.size() && text[i] == '.' && digitAt(i + 1))) return std::nullopt;
    double value = 0;
    try {
        value = oa::RoundHalfEven(oa::Val(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The range check comes before the cast because converting an out-of-range double to int32_t
    // is undefined behaviour.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Selects only the first entry that matches. When no entry matches, the current selection is left
// as it was.
void SelectEntry(forms::ComboBox& list, const std::function<bool(const std::string&)>& matches) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (matches(list.List(i))) {
            list.SetListIndex(i);
            return;
        }
}

// Compares exactly, with case counted, so "128" does not match " 128" or "128 kbps".
void SelectEntry(forms::ComboBox& list, const std::string& text) {
    SelectEntry(list, [&text](const std::string& entry) { return entry == text; });
}

// Gives nullopt when nothing is selected or when the selected entry is not a whole number; Store
// then keeps the earlier setting.
std::optional<int32_t> SelectedNumber(const forms::ComboBox& list) {
    if (list.ListIndex() < 0) return std::nullopt;
    return WholeNumberOf(list.List(list.ListIndex()));
}

// Overwrites setting only when value holds a number; nullopt leaves the stored setting untouched.
void Store(int32_t& setting, std::optional<int32_t> value) {
    if (value) setting = *value;
}

namespace {

void Place(forms::Control& c, int left, int top, int width, int height) { c.Move(left, top, width, height); }

// Frames span the tab area; labels take the left column, lists the right.
constexpr int kFrameWidth = 5070, kRight = 1800, kRightEnd = 4875, kLabelWidth = 1500;
// kRightWidth is 3075, the width of the right column. kFullWidth is 4635, the span from the 240
// left margin to the right edge.
constexpr int kRightWidth = kRightEnd - kRight, kFullWidth = kRightEnd - 240;

// One speaker's channel: its label and, in a frame of their own, the two choices.
void LayOutChannelChoice(forms::Label& label, const char* caption, int top, forms::Frame& group, forms::OptionButton& left,
                         forms::OptionButton& right) {
    label.SetCaption(caption);
    Place(label, 240, top + 210, kLabelWidth, 255);
    Place(group, kRight, top, kRightWidth, 555);
    left.SetCaption("Left Channel");
    // Option button positions are relative to group, not to the tab.
    Place(left, 120, 180, 1440, 285);
    right.SetCaption("Right Channel");
    Place(right, 1620, 180, 1380, 285);
}

// An "Encoder" frame at the top of its tab: the library, chosen or typed, over
// a text that tells what it does.
void LayOutEncoderFrame(forms::Frame& frame, forms::Label& nameLabel, forms::ComboBox& dll, forms::Label& text,
                        const char* caption, int textHeight) {
    frame.SetCaption("Encoder");
    // The frame height grows with the description: 720 for the rows above the text, then the text,
    // then a 120 margin. On the CD Reader tab, 975 gives 1815. On the Recorder tab, 435 gives
    // 1275, so the frame ends at 1755, just above Frame9 at 1770.
    Place(frame, 120, 480, kFrameWidth, 720 + textHeight + 120);
    nameLabel.SetCaption("DLL Name:");
    Place(nameLabel, 240, 330, kLabelWidth, 255);
    // The combo style is not set to DropdownList here, so Form_Activate can put in any library
    // name with SetText, and CmdSave_Click stores whatever text the combo holds.
    for (const char* name : {"lame_enc.dll", "bladeenc.dll"}) dll.AddItem(name);
    Place(dll, kRight, 270, kRightWidth, 315);
    text.SetCaption(caption);
    Place(text, 240, 720, kFullWidth, textHeight);
}

// An "Output Options" frame: the bitrate list, and the folder with its browse button.
void LayOutOutputFrame(forms::Frame& frame, int top, forms::Label& bitrateLabel, forms::ComboBox& bitrate,
                       forms::Label& folderLabel, const char* folderCaption, forms::TextBox& folder,
                       forms::CommandButton& browse) {
    frame.SetCaption("Output Options");
    Place(frame, 120, top, kFrameWidth, 1455);
    bitrateLabel.SetCaption("Output Bitrate:");
    Place(bitrateLabel, 240, 330, kLabelWidth, 255);
    bitrate.SetComboStyle(forms::ComboBox::DropdownList);
    Place(bitrate, kRight, 270, 1455, 315);
    folderLabel.SetCaption(folderCaption);
    Place(folderLabel, 240, 720, 3000, 255);
    // The box width leaves room for the browse button: 4635 - 1215 = 3420, so the box ends at 3660
    // and the button starts at 4875 - 1095 = 3780.
    Place(folder, 240, 990, kFullWidth - 1215, 315);
    browse.SetCaption("Browse...");
    Place(browse, kRightEnd - 1095, 960, 1095, 375);
}

}  // namespace

FrmOptions::FrmOptions() : Form("FrmOptions") {
    SetCaption("Settings");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    // 105 twips wider than the 5445 the window was drawn for: the desktop
    // pads each tab caption, and the five side by side need that much more.
    Move(0, 0, 5550, 5385);

    Place(SSTab1, 60, 60, 5310, 4305);
    // The 1-based tab numbers given to PlaceOnTab and SetSelectedItem follow this order: 1
    // Schedule, 2 CD Reader, 3 Recorder, 4 CDDB, 5 Remote Control.
    for (const char* tab : {"Schedule", "CD Reader", "Recorder", "CDDB", "Remote Control"}) SSTab1.AddTab(tab);

    // Schedule.
    Frame1.SetCaption("Default channel for added files");
    Place(Frame1, 120, 480, kFrameWidth, 735);
    CheckInside.SetCaption("Inside Speakers");
    Place(CheckInside, 240, 300, 2600, 300);
    CheckOutside.SetCaption("Outside Speakers");
    Place(CheckOutside, 2960, 300, 1950, 300);
    Frame2.SetCaption("Global volume");
    Place(Frame2, 120, 1290, kFrameWidth, 1215);
    Label15.SetCaption("Sound Card:");
    Place(Label15, 240, 330, kLabelWidth, 255);
    CmbMixwell.SetComboStyle(forms::ComboBox::DropdownList);
    Place(CmbMixwell, kRight, 270, kRightWidth, 315);
    Label16.SetCaption("Master Volume:");
    Place(Label16, 240, 780, kLabelWidth, 255);
    SliderVolume.SetMax(100);
    SliderVolume.SetTickFrequency(10);
    Place(SliderVolume, kRight, 690, kRightWidth, 420);
    Frame3.SetCaption("Speaker Orientation");
    Place(Frame3, 120, 2580, kFrameWidth, 1575);
    LayOutChannelChoice(Label7, "Inside speaker:", 240, Frame4, OptionInsideLeft, OptionInsideRight);
    LayOutChannelChoice(Label1, "Outside speaker:", 900, Frame5, OptionOutsideLeft, OptionOutsideRight);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Frame1, &Frame2, &Frame3}) SSTab1.PlaceOnTab(*c, 1);

    // CD Reader.
    LayOutEncoderFrame(Frame11, Label8, ComboCDEncoder, Label9,
                       "The encoder is the library that will compress the file after reading from CD. LAME encodes to "
                       "MP3, and is fast with good encoding. BLADE encodes to MP3 and has better quality than LAME, "
                       "but is a bit slower.",
                       975);
    LayOutOutputFrame(Frame6, 2400, Label6, ComboBitrate, Label5, "Path for copied files:", TextSaveTo,
                      CmdBrowseRecord);
    SSTab1.PlaceOnTab(Frame11, 2);
    SSTab1.PlaceOnTab(Frame6, 2);

    // Recorder.
    LayOutEncoderFrame(Frame12, Label11, ComboRecEncoder, Label10,
                       "The encoder DLL is the library that will compress the audio as it is being recorded from the "
                       "sound card.",
                       435);
    Frame9.SetCaption("Sound device");
    Place(Frame9, 120, 1770, kFrameWidth, 735);
    Label2.SetCaption("Audio Device:");
    Place(Label2, 240, 330, kLabelWidth, 255);
    ComboDevices.SetComboStyle(forms::ComboBox::DropdownList);
    Place(ComboDevices, kRight, 270, kRightWidth, 315);
    LayOutOutputFrame(Frame10, 2580, Label4, ComboBitrateRec, Label3, "Path for recorded files:", TextSaveToRecorder,
                      CmdBrowsePathRecord);
    for (forms::Control* c : {&Frame12, &Frame9, &Frame10}) SSTab1.PlaceOnTab(*c, 3);

    // CDDB.
    Frame7.SetCaption("CDDB Servers");
    Place(Frame7, 120, 480, kFrameWidth, 2175);
    LVCDDB.AddColumn("Server", 2880);
    LVCDDB.AddColumn("CGI", 1650);
    LVCDDB.SetCheckboxes(true);
    Place(LVCDDB, 240, 300, kFullWidth, 1275);
    CmdDelete.SetCaption("Delete");
    // Delete sits directly left of Add Server, and both end at kRightEnd.
    Place(CmdDelete, kRightEnd - 1410 - 1215, 1680, 1215, 375);
    CmdAddServer.SetCaption("Add Server...");
    Place(CmdAddServer, kRightEnd - 1410, 1680, 1410, 375);
    Frame8.SetCaption("Network settings");
    Place(Frame8, 120, 2730, kFrameWidth, 1335);
    CheckUseProxy.SetCaption("Use proxy server");
    Place(CheckUseProxy, 240, 300, 2535, 285);
    LabelServer.SetCaption("Server:");
    Place(LabelServer, 240, 720, 795, 255);
    Place(TextProxyServer, 1080, 660, 2070, 315);
    LabelPort.SetCaption("Port:");
    Place(LabelPort, 3270, 720, 555, 255);
    Place(TextProxyPort, 3870, 660, kRightEnd - 3870, 315);
    // The proxy fields start disabled; CheckUseProxy_Click turns them on and off with the check
    // box.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LabelServer, &TextProxyServer, &LabelPort,
                                                                     &TextProxyPort})
        c->SetEnabled(false);
    SSTab1.PlaceOnTab(Frame7, 4);
    SSTab1.PlaceOnTab(Frame8, 4);

    // Remote Control.
    Frame14.SetCaption("Options");
    Place(Frame14, 120, 480, kFrameWidth, 2535);
    Label12.SetCaption("Delay before selection automatically plays:");
    Place(Label12, 240, 360, 3300, 255);
    // Offers 1 to 8 seconds. CmbDelay keeps its default style rather than DropdownList, so
    // CmdSave_Click parses its text with WholeNumberOf instead of reading a selection.
    for (int s = 1; s <= 8; ++s) CmbDelay.AddItem(std::to_string(s));
    Place(CmbDelay, 3615, 300, 735, 315);
    Label14.SetCaption("secs");
    Place(Label14, 4410, 360, kRightEnd - 4410, 255);
    Label17.SetCaption("COM Port:");
    Place(Label17, 240, 840, kLabelWidth, 255);
    for (int n = 1; n <= 6; ++n) CmbPort.AddItem("COM" + std::to_string(n));
    Place(CmbPort, kRight, 780, 1455, 315);
    Label18.SetCaption("Baud Rate:");
    Place(Label18, 240, 1320, kLabelWidth, 255);
    CmbBaudrate.SetComboStyle(forms::ComboBox::DropdownList);
    Place(CmbBaudrate, kRight, 1260, 1455, 315);
    Label13.SetCaption("The COM port is the serial port to which the remote control receiver is plugged into.");
    Place(Label13, 240, 1800, kFullWidth, 495);
    CmdShowAdvancedIR.SetCaption("Advanced Options...");
    // Aligned with the right edge of the frame: 120 + 5070 - 1845 = 3345.
    Place(CmdShowAdvancedIR, 120 + kFrameWidth - 1845, 3180, 1845, 375);
    SSTab1.PlaceOnTab(Frame14, 5);
    SSTab1.PlaceOnTab(CmdShowAdvancedIR, 5);

    CmdSave.SetCaption("Save");
    CmdSave.SetDefault(true);
    Place(CmdSave, 2835, 4455, 1215, 375);
    Command1.SetCaption("Cancel");
    Command1.SetCancel(true);
    Place(Command1, 4155, 4455, 1215, 375);
    SSTab1.SetSelectedItem(1);

    // Each event forwards to the handler member of the same name.
    CmdSave.Click = [this] { CmdSave_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    CheckUseProxy.Click = [this] { CheckUseProxy_Click(); };
    CmbMixwell.Click = [this] { CmbMixwell_Click(); };
    SliderVolume.Scroll = [this] { SliderVolume_Scroll(); };
    CmdBrowseRecord.Click = [this] { CmdBrowseRecord_Click(); };
    CmdBrowsePathRecord.Click = [this] { CmdBrowsePathRecord_Click(); };
    CmdShowAdvancedIR.Click = [this] { CmdShowAdvancedIR_Click(); };
    CmdAddServer.Click = [this] { CmdAddServer_Click(); };
    CmdDelete.Click = [this] { CmdDelete_Click(); };
    LVCDDB.ItemCheck = [this](forms::ListItem& item) { LVCDDB_ItemCheck(item); };
}

// Lists the converter's bitrates, the recorder's input devices and the
// mixer's cards; a device the program runs without is passed over.
void FrmOptions::Form_Load() {
    // Any of these device pointers may be empty, and each step below checks its own device before
    // using it.
    const Devices& devices = Main().HostedDevices();
    ComboBitrate.Clear();
    // ComboBitrate is cleared first so that entries from an earlier load do not remain.
    if (devices.converter) devices.converter->ListBitrates(0);
    // The hourglass stays up while the recorder and the mixer are asked for their devices.
    forms::Screen().SetMousePointer(forms::vbHourglass);
    ComboDevices.Clear();
    if (devices.recorder) devices.recorder->ListDevices();
    // The first device is preselected whenever at least one is listed.
    if (ComboDevices.ListCount() > 0) ComboDevices.SetListIndex(0);
    CmbMixwell.Clear();
    if (devices.soundCard) {
        int32_t count = devices.soundCard->GetAudioDeviceCount();
        for (int32_t i = 0; i < count; ++i) CmbMixwell.AddItem(devices.soundCard->GetAudioDeviceName(i));
        // The card chosen earlier in this run, the first when it is gone.
        if (CmbMixwell.ListCount() > 0)
            CmbMixwell.SetListIndex(g_chosenSoundCard < CmbMixwell.ListCount() ? g_chosenSoundCard : 0);
    }
    forms::Screen().SetMousePointer(forms::vbDefault);
}

// Every activation shows the stored values again; unsaved edits are dropped.
void FrmOptions::Form_Activate() {
    // The server list is rebuilt from g_cddbServers on every activation.
    UpdateCDDBServerList();
    CheckInside.SetValue(g_settings.InsideSpeakerEnabledAsDefault ? 1 : 0);
    CheckOutside.SetValue(g_settings.OutsideSpeakerEnabledAsDefault ? 1 : 0);
    (g_settings.InsideSpeakerBalance == -100 ? OptionInsideLeft : OptionInsideRight).SetValue(true);
    (g_settings.OutsideSpeakerBalance == -100 ? OptionOutsideLeft : OptionOutsideRight).SetValue(true);
    TextSaveTo.SetText(g_settings.SpindelSaveToPath);
    TextSaveToRecorder.SetText(g_settings.RecorderSaveToPath);
    CheckUseProxy.SetValue(g_settings.SpindelUseProxyServer ? 1 : 0);
    TextProxyServer.SetText(g_settings.SpindelProxyServerPath);
    TextProxyPort.SetText(std::to_string(g_settings.SpindelProxyServerPort));
    // When the stored bitrate is not among the entries, the earlier selection stays.
    SelectEntry(ComboBitrate, std::to_string(g_settings.SpindelOutputBitrate));
    SelectEntry(ComboBitrateRec, std::to_string(g_settings.RecorderOutputBitrate));
    ComboCDEncoder.SetText(g_settings.SpindelEncoderDll);
    ComboRecEncoder.SetText(g_settings.RecorderEncoderDll);

    // The baud list is rebuilt here. With no receiver hosted it stays empty, so SelectEntry below
    // selects nothing and CmdSave_Click keeps the stored baud rate.
    CmbBaudrate.Clear();
    if (auto& receiver = Main().HostedDevices().nocturo) receiver->List(0);
    CmbPort.SetText(g_irSettings.ComPort);
    CmbDelay.SetText(std::to_string(g_irSettings.Delay));
    SelectEntry(CmbBaudrate, std::to_string(g_irSettings.BaudRate));
}

// Stores the edit fields. A list without a selected entry, or a delay that is
// no number, keeps the value stored before.
void FrmOptions::CmdSave_Click() {
    g_settings.InsideSpeakerEnabledAsDefault = CheckInside.Value() == 1;
    g_settings.OutsideSpeakerEnabledAsDefault = CheckOutside.Value() == 1;
    g_settings.InsideSpeakerBalance = OptionInsideLeft.Value() ? -100 : 100;
    g_settings.OutsideSpeakerBalance = OptionOutsideLeft.Value() ? -100 : 100;
    g_settings.SpindelSaveToPath = AppendToPath(TextSaveTo.Text(), "");
    g_settings.RecorderSaveToPath = AppendToPath(TextSaveToRecorder.Text(), "");
    // Both folders are created on save, once their paths have been stored.
    CreateFolderPath(g_settings.SpindelSaveToPath);
    CreateFolderPath(g_settings.RecorderSaveToPath);
    g_settings.SpindelUseProxyServer = CheckUseProxy.Value() == 1;
    // The proxy server and port are stored only while the proxy is on; otherwise the earlier
    // values stay. A port that is not a number is stored as 0, whereas a bad delay keeps the value
    // stored before.
    if (g_settings.SpindelUseProxyServer) {
        g_settings.SpindelProxyServerPath = TextProxyServer.Text();
        g_settings.SpindelProxyServerPort = WholeNumberOf(TextProxyPort.Text()).value_or(0);
    }
    Store(g_settings.SpindelOutputBitrate, SelectedNumber(ComboBitrate));
    g_settings.SpindelEncoderDll = ComboCDEncoder.Text();
    Store(g_settings.RecorderOutputBitrate, SelectedNumber(ComboBitrateRec));
    g_settings.RecorderEncoderDll = ComboRecEncoder.Text();
    // Runs once the CD and recorder fields above have been stored.
    Main().DisplayHelperTexts();
    Store(g_irSettings.BaudRate, SelectedNumber(CmbBaudrate));
    // The new port is stored only when the text changed. Serial listening is restarted only when a
    // receiver is also hosted.
    if (CmbPort.Text() != g_irSettings.ComPort) {
        g_irSettings.ComPort = CmbPort.Text();
        if (Main().HostedDevices().nocturo) Main().ListenOnSerialPort();
    }
    // The delay is stored last; text such as "abc" keeps the earlier delay, while "2.5" is stored
    // as 2.
    Store(g_irSettings.Delay, WholeNumberOf(CmbDelay.Text()));
    // Unloading ends the dialog, and the next showing reads the stored values again.
    Forms::Unload<FrmOptions>();
}

void FrmOptions::Command1_Click() { Forms::Unload<FrmOptions>(); }

void FrmOptions::CheckUseProxy_Click() {
    // A check box value of 1 means checked.
    bool on = CheckUseProxy.Value() == 1;
    for (forms::Control* c : {static_cast<forms::Control*>(&TextProxyServer), static_cast<forms::Control*>(&TextProxyPort),
                              static_cast<forms::Control*>(&LabelServer), static_cast<forms::Control*>(&LabelPort)})
        c->SetEnabled(on);
}

// Opens the chosen card's speakers line on the mixer: the master volume of the
// volume override and of the remote's volume keys.
void FrmOptions::CmbMixwell_Click() {
    auto& card = Main().HostedDevices().soundCard;
    // With no card or no selection, nothing changes and g_chosenSoundCard keeps its earlier value.
    if (!card || CmbMixwell.ListIndex() < 0) return;
    // Stored first, so the next Form_Load selects this card again.
    g_chosenSoundCard = CmbMixwell.ListIndex();
    card->SetCardIndex(g_chosenSoundCard);
    card->SetUseOutputLines(true);
    card->SetLineIndex(0);
    long volume = oa::CLng(card->Volume());
    SliderVolume.SetValue(volume);
    // The remote status form's slider is set to the same volume so the two stay in step.
    Forms::Get<FrmRemoteStatus>().SliderVolume.SetValue(volume);
}

void FrmOptions::SliderVolume_Scroll() {
    // The slider range is 0 to 100, set in the constructor, and its value goes straight to the
    // card.
    if (auto& card = Main().HostedDevices().soundCard) card->SetVolume(SliderVolume.Value());
}

namespace {

void BrowseInto(forms::TextBox& box, const std::string& title) {
    std::string folder = forms::GetUiService().BrowseForFolder(title);
    // A result that is empty or only spaces leaves the box's text unchanged.
    if (folder.find_first_not_of(' ') != std::string::npos) box.SetText(folder);
}

}  // namespace

void FrmOptions::CmdBrowseRecord_Click() { BrowseInto(TextSaveTo, "Folder for copied CD audio files"); }

void FrmOptions::CmdBrowsePathRecord_Click() { BrowseInto(TextSaveToRecorder, "Folder for recorded files"); }

// Shows dialog with this form as its owner. Once Show returns, if this form is among the loaded
// forms and still visible, Form_Activate reloads every control from the stored settings. That way
// a server added in the dialog appears, but unsaved edits on this form are dropped.
void FrmOptions::ShowOwnDialog(forms::Form& dialog) {
    dialog.Show(true, this);
    for (forms::Form* f : Forms::All())
        if (f == this && Visible()) Form_Activate();
}

void FrmOptions::CmdShowAdvancedIR_Click() { ShowOwnDialog(Forms::Get<FrmAdvancedIROptions>()); }

void FrmOptions::CmdAddServer_Click() { ShowOwnDialog(Forms::Get<FrmAddServer>()); }

// Rows are added in g_cddbServers order, so row i is server i. LVCDDB_ItemCheck and
// CmdDelete_Click rely on this.
void FrmOptions::UpdateCDDBServerList() {
    LVCDDB.Clear();
    for (long i = 1; i <= g_cddbServers.Count(); ++i) {
        const CDDBServerItem& server = g_cddbServers(i);
        forms::ListItem& row = LVCDDB.Add(0, {}, server.Address);
        row.SetSubItems(1, server.CGI);
        row.SetChecked(server.SelectedForUse);
    }
}

// Exactly one server is marked after any click; clicking the marked row keeps it.
void FrmOptions::LVCDDB_ItemCheck(forms::ListItem& item) {
    // Every row and every server is cleared before the clicked one is marked. A row index beyond
    // the server count sets only the check mark.
    for (int r = 1; r <= LVCDDB.Count(); ++r) LVCDDB.Item(r).SetChecked(false);
    for (long i = 1; i <= g_cddbServers.Count(); ++i) g_cddbServers(i).SelectedForUse = false;
    item.SetChecked(true);
    if (item.Index() <= g_cddbServers.Count()) g_cddbServers(item.Index()).SelectedForUse = true;
}

// The row and the server share the 1-based index k. After removing one, the selection moves to the
// row above: deleting row 3 of 4 selects row 2. When k is 1, no row is selected here.
void FrmOptions::CmdDelete_Click() {
    forms::ListItem* row = LVCDDB.SelectedItem();
    if (!row) return;
    int k = row->Index();
    if (k <= g_cddbServers.Count()) g_cddbServers.Remove(k);
    LVCDDB.Remove(k);
    if (k > 1) {
        forms::ListItem& previous = LVCDDB.Item(k - 1);
        LVCDDB.SetSelectedItem(&previous);
        previous.SetSelected(true);
    }
}

}  // namespace campanor
