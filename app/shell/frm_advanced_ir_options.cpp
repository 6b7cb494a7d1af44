#include "app/shell/frm_advanced_ir_options.h"

#include "app/engine/schedule_item.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_options.h"
#include "platform/oa/convert.h"

namespace campanor {

using forms::Forms;

namespace {

// Selects the entry at `position`; a position the list does not have shows no
// selection (a stored value from settings.xml may be anything).
void SelectPosition(forms::ComboBox& list, int32_t position) {
    list.SetListIndex(position >= 0 && position < list.ListCount() ? position : -1);
}

// The selected entry's position; none with no entry selected.
std::optional<int32_t> SelectedPosition(const forms::ComboBox& list) {
    return list.ListIndex() >= 0 ? std::optional<int32_t>(list.ListIndex()) : std::nullopt;
}

}  // namespace

FrmAdvancedIROptions::FrmAdvancedIROptions() : Form("FrmAdvancedIROptions") {
    SetCaption("Advanced Remote Port Settings");
    SetBorder(forms::BorderStyle::FixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetStartUp(forms::StartUpPosition::CenterScreen);
    Move(0, 0, 4980, 1995);

    // The parity list is the widest, so its longest entry ("No parity
    // (default)") shows whole; the number lists beside it are narrower.
    Label14.SetCaption("Data Bits:");
    Label14.Move(120, 180, 1215, 255);
    CmbDataBits.SetComboStyle(forms::ComboBox::DropdownList);
    CmbDataBits.Move(120, 435, 1215, 315);
    Label15.SetCaption("Parity:");
    Label15.Move(1455, 180, 1905, 255);
    CmbParity.SetComboStyle(forms::ComboBox::DropdownList);
    CmbParity.Move(1455, 435, 1905, 315);
    Label16.SetCaption("Stop bits:");
    Label16.Move(3480, 180, 1215, 255);
    CmbStopBits.SetComboStyle(forms::ComboBox::DropdownList);
    CmbStopBits.Move(3480, 435, 1215, 315);
    Frame1.Move(120, 885, 4575, 30);
    Frame4.Move(120, 900, 4575, 30);
    CmdSave.SetCaption("Save");
    CmdSave.SetDefault(true);
    CmdSave.Move(2160, 1035, 1215, 375);
    Command1.SetCaption("Cancel");
    Command1.SetCancel(true);
    Command1.Move(3480, 1035, 1215, 375);

    // The hidden controls lie below the window's visible area.
    Label2.SetCaption("Receiver:");
    CmbReceiver.SetComboStyle(forms::ComboBox::DropdownList);
    for (const char* r : {"RX Device", "DCD Device"}) CmbReceiver.AddItem(r);
    Label1.SetCaption("Sense:");
    CmbSense.SetComboStyle(forms::ComboBox::DropdownList);
    for (const char* s : {"Auto-Detect", "0 (Low)", "1 (High)"}) CmbSense.AddItem(s);
    Label3.SetCaption("Virtual Pulse:");
    CmbVirtualPulse.SetComboStyle(forms::ComboBox::SimpleCombo);
    CmbVirtualPulse.AddItem("300");
    ChkAnimax.SetCaption("Animax");
    Label4.SetCaption("Transmitter Settings:");
    ChkInverted.SetCaption("Inverted");
    ChkCarrier.SetCaption("Hardware Carrier");
    OptDTR.SetCaption("DTR");
    OptDTR.SetValue(true);
    OptTX.SetCaption("TX");
    Label5.SetCaption("Config file:");
    Command2.SetCaption("Browse...");
    int top = 2400;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Label2, &CmbReceiver, &Label1, &CmbSense, &Label3, &CmbVirtualPulse, &ChkAnimax, &Label4, &ChkInverted,
             &ChkCarrier, &OptDTR, &OptTX, &Label5, &TxtConfFile, &Command2}) {
        c->Move(120, top, 1455, 315);
        c->SetVisible(false);
        top += 360;
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&CmbSense, &ChkAnimax, &ChkInverted, &ChkCarrier,
                                                                     &OptDTR, &OptTX, &TxtConfFile, &Command2})
        c->SetEnabled(false);

    CmdSave.Click = [this] { CmdSave_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    CmbReceiver.Click = [this] { CmbReceiver_Click(); };
}

// Fills the three lists from the receiver's own tables (its Listed events reach
// them through the main window while the settings window is on screen), then
// shows the stored settings.
void FrmAdvancedIROptions::Form_Load() {
    CmbDataBits.Clear();
    CmbParity.Clear();
    CmbStopBits.Clear();
    if (auto& receiver = Main().HostedDevices().nocturo)
        for (int32_t table : {1, 2, 3}) receiver->List(table);

    SelectEntry(CmbDataBits, std::to_string(g_irSettings.DataBits));
    SelectPosition(CmbParity, g_irSettings.Parity);
    SelectEntry(CmbStopBits, [](const std::string& entry) { return oa::Val(entry) == g_irSettings.StopBits; });

    SelectPosition(CmbSense, g_irSettings.Sense);
    SelectPosition(CmbReceiver, g_irSettings.Receiver);
    CmbVirtualPulse.SetText(std::to_string(g_irSettings.VirtualPulse));
    ChkInverted.SetValue(g_irSettings.TransmitterInverted ? 1 : 0);
    ChkCarrier.SetValue(g_irSettings.HardwareCarrier ? 1 : 0);
    OptTX.SetValue(g_irSettings.TX);
    OptDTR.SetValue(g_irSettings.DTR);
    TxtConfFile.SetText(g_irSettings.ConfigFile);
    ChkAnimax.SetValue(g_irSettings.Animax ? 1 : 0);
}

// Stores the three line settings and passes the hidden ones back; a list
// without a selected entry keeps the stored value. The receiver takes them at
// its next restart.
void FrmAdvancedIROptions::CmdSave_Click() {
    Store(g_irSettings.DataBits, SelectedNumber(CmbDataBits));
    Store(g_irSettings.Parity, SelectedPosition(CmbParity));
    if (CmbStopBits.ListIndex() >= 0) g_irSettings.StopBits = oa::Val(CmbStopBits.List(CmbStopBits.ListIndex()));
    Store(g_irSettings.Sense, SelectedPosition(CmbSense));
    Store(g_irSettings.Receiver, SelectedPosition(CmbReceiver));
    Store(g_irSettings.VirtualPulse, WholeNumberOf(CmbVirtualPulse.Text()));
    g_irSettings.TransmitterInverted = ChkInverted.Value() == 1;
    g_irSettings.HardwareCarrier = ChkCarrier.Value() == 1;
    g_irSettings.TX = OptTX.Value();
    g_irSettings.DTR = OptDTR.Value();
    g_irSettings.ConfigFile = TxtConfFile.Text();
    g_irSettings.Animax = ChkAnimax.Value() == 1;
    Forms::Unload<FrmAdvancedIROptions>();
}

void FrmAdvancedIROptions::Command1_Click() { Forms::Unload<FrmAdvancedIROptions>(); }

// A DCD receiver reads the sense line and the Animax mode; an RX receiver the virtual pulse.
void FrmAdvancedIROptions::CmbReceiver_Click() {
    bool dcd = CmbReceiver.ListIndex() == 1;
    ChkAnimax.SetEnabled(dcd);
    CmbSense.SetEnabled(dcd);
    CmbVirtualPulse.SetEnabled(!dcd);
}

}  // namespace campanor
