// The settings window: the settings held in memory and the remote port
// settings on five tabs, the sound card and master volume (which act at once),
// and the list of CDDB servers with its add-server window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

namespace campanor {

// The whole number a text stands for by the leading-number rule (halves to
// even); none when the text does not begin with a number or the number does
// not fit a 32-bit integer.
std::optional<int32_t> WholeNumberOf(const std::string& text);

// The settings windows' lists. SelectEntry selects the first entry whose text
// equals `text` (or that `matches`); with none the selection stays as it was.
void SelectEntry(forms::ComboBox& list, const std::string& text);
void SelectEntry(forms::ComboBox& list, const std::function<bool(const std::string&)>& matches);
// The whole number of the selected entry; none with no entry selected.
std::optional<int32_t> SelectedNumber(const forms::ComboBox& list);
// Stores a value that is there; a setting with none keeps what it holds.
void Store(int32_t& setting, std::optional<int32_t> value);

// The mixer card chosen in the settings window during this run (0 until one is
// chosen); each creation of the window selects it again.
extern int32_t g_chosenSoundCard;

class FrmOptions : public forms::Form {
public:
    FrmOptions();

    forms::TabStrip SSTab1{this, "SSTab1"};

    // Tab "Schedule".
    forms::Frame Frame1{&SSTab1, "Frame1"};
    forms::CheckBox CheckInside{&Frame1, "CheckInside"};
    forms::CheckBox CheckOutside{&Frame1, "CheckOutside"};
    forms::Frame Frame2{&SSTab1, "Frame2"};
    forms::Label Label15{&Frame2, "Label15"};
    forms::ComboBox CmbMixwell{&Frame2, "CmbMixwell"};
    forms::Label Label16{&Frame2, "Label16"};
    forms::Slider SliderVolume{&Frame2, "SliderVolume"};
    forms::Frame Frame3{&SSTab1, "Frame3"};
    forms::Label Label7{&Frame3, "Label7"};
    forms::Frame Frame4{&Frame3, "Frame4"};
    forms::OptionButton OptionInsideLeft{&Frame4, "OptionInsideLeft"};
    forms::OptionButton OptionInsideRight{&Frame4, "OptionInsideRight"};
    forms::Label Label1{&Frame3, "Label1"};
    forms::Frame Frame5{&Frame3, "Frame5"};
    forms::OptionButton OptionOutsideLeft{&Frame5, "OptionOutsideLeft"};
    forms::OptionButton OptionOutsideRight{&Frame5, "OptionOutsideRight"};

    // Tab "CD Reader".
    forms::Frame Frame11{&SSTab1, "Frame11"};
    forms::Label Label8{&Frame11, "Label8"};
    forms::ComboBox ComboCDEncoder{&Frame11, "ComboCDEncoder"};
    forms::Label Label9{&Frame11, "Label9"};
    forms::Frame Frame6{&SSTab1, "Frame6"};
    forms::Label Label6{&Frame6, "Label6"};
    forms::ComboBox ComboBitrate{&Frame6, "ComboBitrate"};
    forms::Label Label5{&Frame6, "Label5"};
    forms::TextBox TextSaveTo{&Frame6, "TextSaveTo"};
    forms::CommandButton CmdBrowseRecord{&Frame6, "CmdBrowseRecord"};

    // Tab "Recorder".
    forms::Frame Frame12{&SSTab1, "Frame12"};
    forms::Label Label11{&Frame12, "Label11"};
    forms::ComboBox ComboRecEncoder{&Frame12, "ComboRecEncoder"};
    forms::Label Label10{&Frame12, "Label10"};
    forms::Frame Frame9{&SSTab1, "Frame9"};
    forms::Label Label2{&Frame9, "Label2"};
    forms::ComboBox ComboDevices{&Frame9, "ComboDevices"};
    forms::Frame Frame10{&SSTab1, "Frame10"};
    forms::Label Label4{&Frame10, "Label4"};
    forms::ComboBox ComboBitrateRec{&Frame10, "ComboBitrateRec"};
    forms::Label Label3{&Frame10, "Label3"};
    forms::TextBox TextSaveToRecorder{&Frame10, "TextSaveToRecorder"};
    forms::CommandButton CmdBrowsePathRecord{&Frame10, "CmdBrowsePathRecord"};

    // Tab "CDDB".
    forms::Frame Frame7{&SSTab1, "Frame7"};
    forms::ListView LVCDDB{&Frame7, "LVCDDB"};
    forms::CommandButton CmdDelete{&Frame7, "CmdDelete"};
    forms::CommandButton CmdAddServer{&Frame7, "CmdAddServer"};
    forms::Frame Frame8{&SSTab1, "Frame8"};
    forms::CheckBox CheckUseProxy{&Frame8, "CheckUseProxy"};
    forms::Label LabelServer{&Frame8, "LabelServer"};
    forms::TextBox TextProxyServer{&Frame8, "TextProxyServer"};
    forms::Label LabelPort{&Frame8, "LabelPort"};
    forms::TextBox TextProxyPort{&Frame8, "TextProxyPort"};

    // Tab "Remote Control".
    forms::Frame Frame14{&SSTab1, "Frame14"};
    forms::Label Label12{&Frame14, "Label12"};
    forms::ComboBox CmbDelay{&Frame14, "CmbDelay"};
    forms::Label Label14{&Frame14, "Label14"};
    forms::Label Label17{&Frame14, "Label17"};
    forms::ComboBox CmbPort{&Frame14, "CmbPort"};
    forms::Label Label18{&Frame14, "Label18"};
    forms::ComboBox CmbBaudrate{&Frame14, "CmbBaudrate"};
    forms::Label Label13{&Frame14, "Label13"};
    forms::CommandButton CmdShowAdvancedIR{&SSTab1, "CmdShowAdvancedIR"};

    forms::CommandButton CmdSave{this, "CmdSave"};
    forms::CommandButton Command1{this, "Command1"};

    void Form_Load() override;
    void Form_Activate() override;

    // Refills LVCDDB from g_cddbServers: row i stands for server i.
    void UpdateCDDBServerList();

    void CmdSave_Click();
    void Command1_Click();
    void CheckUseProxy_Click();
    void CmbMixwell_Click();
    void SliderVolume_Scroll();
    void CmdBrowseRecord_Click();
    void CmdBrowsePathRecord_Click();
    void CmdShowAdvancedIR_Click();
    void CmdAddServer_Click();
    void CmdDelete_Click();
    void LVCDDB_ItemCheck(forms::ListItem& item);

private:
    // Shows one of the window's own dialogs modally; when it closes, this
    // window is the active one again and refills its fields.
    void ShowOwnDialog(forms::Form& dialog);
};

}  // namespace campanor
