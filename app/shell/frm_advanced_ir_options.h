// The remote port dialog: the receiver's data bits, parity and stop bits, and
// the further receiver settings it carries through unchanged on hidden controls.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace campanor {

class FrmAdvancedIROptions : public forms::Form {
public:
    FrmAdvancedIROptions();

    forms::Label Label14{this, "Label14"};
    forms::ComboBox CmbDataBits{this, "CmbDataBits"};
    forms::Label Label15{this, "Label15"};
    forms::ComboBox CmbParity{this, "CmbParity"};
    forms::Label Label16{this, "Label16"};
    forms::ComboBox CmbStopBits{this, "CmbStopBits"};
    forms::Frame Frame1{this, "Frame1"};
    forms::Frame Frame4{this, "Frame4"};
    forms::CommandButton CmdSave{this, "CmdSave"};
    forms::CommandButton Command1{this, "Command1"};

    // Hidden, below the visible area: settings passed through as they are.
    forms::Label Label2{this, "Label2"};
    forms::ComboBox CmbReceiver{this, "CmbReceiver"};
    forms::Label Label1{this, "Label1"};
    forms::ComboBox CmbSense{this, "CmbSense"};
    forms::Label Label3{this, "Label3"};
    forms::ComboBox CmbVirtualPulse{this, "CmbVirtualPulse"};
    forms::CheckBox ChkAnimax{this, "ChkAnimax"};
    forms::Label Label4{this, "Label4"};
    forms::CheckBox ChkInverted{this, "ChkInverted"};
    forms::CheckBox ChkCarrier{this, "ChkCarrier"};
    forms::OptionButton OptDTR{this, "OptDTR"};
    forms::OptionButton OptTX{this, "OptTX"};
    forms::Label Label5{this, "Label5"};
    forms::TextBox TxtConfFile{this, "TxtConfFile"};
    forms::CommandButton Command2{this, "Command2"};

    void Form_Load() override;
    void CmdSave_Click();
    void Command1_Click();
    void CmbReceiver_Click();
};

}  // namespace campanor
