// The remote port dialog on the model, opened from the settings window: its
// lists from the receiver's tables, the stored settings shown and saved, the
// hidden settings carried through; and the about box.
#include <gtest/gtest.h>

#include "app/shell/frm_about.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/tests/dialogs_fixture.h"

namespace campanor_test {
namespace {

using campanor::FrmAdvancedIROptions;
using campanor::g_irSettings;
using campanor::IRSettings;
using forms::Forms;
using NR = campanor::NocturoProxy;

// Fixture over DialogsTest whose OpenAndDo is the only way each RemotePortDialog test reaches the
// remote port dialog, so every check runs inside the dialog while it is open.
class RemotePortDialog : public DialogsTest {
protected:
    // Opens the dialog from the shown settings window and runs `edit` in it.
    void OpenAndDo(const std::function<void(FrmAdvancedIROptions&)>& edit) {
        // The opening button lives on the settings window, so it is shown first when hidden; tests
        // that already showed it, like the cancel test with its unsaved delay edit, reach the
        // click with it visible and it is not shown again.
        if (!Options().Visible()) Options().Show();
        // The callback is registered before the click that opens the dialog so it can run while
        // the dialog is up; every edit passed in here ends with a click on Command1 or CmdSave.
        WhileModal([edit] { edit(Forms::Get<FrmAdvancedIROptions>()); });
        Options().CmdShowAdvancedIR.UserClick();
    }
};

// A full set of line and receiver values is stored before opening, so each combo's selection can
// be traced back to one stored field.
TEST_F(RemotePortDialog, ListsTheReceiversTablesAndShowsTheStoredSettings) {
    g_irSettings.DataBits = 7;
    g_irSettings.Parity = 2;
    g_irSettings.StopBits = 1.5;
    g_irSettings.Receiver = 0;
    g_irSettings.Sense = 2;
    g_irSettings.TX = true;
    g_irSettings.DTR = false;
    OpenAndDo([](FrmAdvancedIROptions& d) {
        EXPECT_EQ(d.Caption(), "Advanced Remote Port Settings");
        // Data and stop bits are checked by their shown text, while parity, sense and receiver are
        // checked by their position in the list.
        EXPECT_EQ(d.CmbDataBits.ListCount(), 4);
        EXPECT_EQ(d.CmbParity.ListCount(), 5);
        EXPECT_EQ(d.CmbStopBits.ListCount(), 3);
        EXPECT_EQ(d.CmbDataBits.Text(), "7");
        EXPECT_EQ(d.CmbParity.ListIndex(), 2);
        EXPECT_EQ(d.CmbStopBits.Text(), "1.5");
        EXPECT_EQ(d.CmbSense.ListIndex(), 2);
        EXPECT_EQ(d.CmbReceiver.ListIndex(), 0);
        // An RX receiver: the virtual pulse applies, sense and Animax do not.
        EXPECT_TRUE(d.CmbVirtualPulse.Enabled());
        EXPECT_FALSE(d.CmbSense.Enabled());
        EXPECT_TRUE(d.OptTX.Value());
        EXPECT_FALSE(d.OptDTR.Value());
        // VirtualPulse is not set in this test, so this is the value it held before the test
        // began.
        EXPECT_EQ(d.CmbVirtualPulse.Text(), "300");
        // The receiver combo stays on the form but is hidden and placed at or below the client
        // area's bottom edge, so it holds Receiver without being seen.
        EXPECT_FALSE(d.CmbReceiver.Visible());
        EXPECT_GE(d.CmbReceiver.Top(), d.ScaleHeight());
        // Command1 closes without saving, as the cancel test confirms.
        d.Command1.UserClick();
    });
    // Each kList call names its table in its first argument, so the recorded order shows which
    // tables were read and in what sequence.
    auto lists = nocturo->Of(NR::kList);
    std::vector<int32_t> tables;
    for (const auto& call : lists) tables.push_back(call.args[0].Get<int32_t>());
    EXPECT_EQ(tables, (std::vector<int32_t>{0, 1, 2, 3, 0}));  // the settings window relists its baud rates
}

TEST_F(RemotePortDialog, SaveStoresTheLineSettingsAndNothingElseChanges) {
    // Each case tweaks the defaults with stored, runs edit inside the dialog, and describes with
    // saved how the stored values should differ after Save.
    struct Case {
        const char* name;
        std::function<void(IRSettings&)> stored;    // applied to the defaults before opening
        std::function<void(FrmAdvancedIROptions&)> edit;
        std::function<void(IRSettings&)> saved;     // what Save changes of the stored values
    };
    // Serves both as a stored tweak that changes nothing and as a saved change that expects no
    // difference.
    auto none = [](IRSettings&) {};
    const std::vector<Case> cases = {
        {"stop bits 1.5", none, [](FrmAdvancedIROptions& d) { d.CmbStopBits.UserChoose(1); },
         [](IRSettings& s) { s.StopBits = 1.5; }},
        {"data bits and parity", none,
         [](FrmAdvancedIROptions& d) {
             // The expected values show data bits saved as the chosen entry's number (entry 0
             // gives 5) and parity saved as the index itself (entry 4 gives 4); stop bits entry 1
             // gives 1.5.
             d.CmbDataBits.UserChoose(0);
             d.CmbParity.UserChoose(4);
         },
         [](IRSettings& s) {
             s.DataBits = 5;
             s.Parity = 4;
         }},
        {"a stored parity outside the table shows none and is kept", [](IRSettings& s) { s.Parity = 9; },
         [](FrmAdvancedIROptions& d) { EXPECT_EQ(d.CmbParity.ListIndex(), -1); }, none},
        {"stored values the lists lack are kept",
         [](IRSettings& s) {
             // None of the lists contain these values, so the combos show no selection and Save
             // must keep the stored numbers rather than writing a blank or -1.
             s.DataBits = 9;
             s.StopBits = 3;
             s.Sense = -1;
         },
         [](FrmAdvancedIROptions& d) {
             EXPECT_EQ(d.CmbDataBits.ListIndex(), -1);
             EXPECT_EQ(d.CmbStopBits.ListIndex(), -1);
             EXPECT_EQ(d.CmbSense.ListIndex(), -1);
         },
         none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults so one case's tweaks cannot leak into the next;
        // before is taken after the tweak, so expected differs from it only by saved.
        campanor::SetDefaultSettings();
        c.stored(g_irSettings);
        const IRSettings before = g_irSettings;
        IRSettings expected = before;
        c.saved(expected);
        // Clearing the recorded calls makes the zero counts below apply to this case alone.
        nocturo->calls.clear();
        OpenAndDo([&c](FrmAdvancedIROptions& d) {
            c.edit(d);
            d.CmdSave.UserClick();
        });
        EXPECT_FALSE(Forms::Exists<FrmAdvancedIROptions>());
        EXPECT_EQ(g_irSettings.DataBits, expected.DataBits);
        EXPECT_EQ(g_irSettings.Parity, expected.Parity);
        EXPECT_EQ(g_irSettings.StopBits, expected.StopBits);
        // The hidden settings pass through unchanged.
        EXPECT_EQ(g_irSettings.Sense, expected.Sense);
        // These are compared with before directly because no case's saved touches them.
        EXPECT_EQ(g_irSettings.Receiver, before.Receiver);
        EXPECT_EQ(g_irSettings.VirtualPulse, before.VirtualPulse);
        EXPECT_EQ(g_irSettings.DTR, before.DTR);
        EXPECT_EQ(g_irSettings.TX, before.TX);
        EXPECT_EQ(g_irSettings.ConfigFile, before.ConfigFile);
        EXPECT_EQ(g_irSettings.Animax, before.Animax);
        // The receiver is not restarted: the line changes at its next restart.
        EXPECT_EQ(nocturo->Count(NR::kListenOnSerialPort), 0u);
        EXPECT_EQ(nocturo->Count(NR::kPutSettings), 0u);
    }
}

// Sets every hidden field, including TransmitterInverted and HardwareCarrier, which the case table
// does not check, then saves without touching any control.
TEST_F(RemotePortDialog, HiddenSettingsSurviveASave) {
    g_irSettings.Receiver = 1;
    g_irSettings.Sense = 1;
    g_irSettings.VirtualPulse = 450;
    g_irSettings.Animax = true;
    g_irSettings.TransmitterInverted = true;
    g_irSettings.HardwareCarrier = true;
    g_irSettings.TX = true;
    g_irSettings.DTR = false;
    g_irSettings.ConfigFile = "/etc/remote.conf";
    const IRSettings before = g_irSettings;
    OpenAndDo([](FrmAdvancedIROptions& d) {
        EXPECT_TRUE(d.CmbSense.Enabled());  // a DCD receiver
        EXPECT_FALSE(d.CmbVirtualPulse.Enabled());
        d.CmdSave.UserClick();
    });
    EXPECT_EQ(g_irSettings.Receiver, before.Receiver);
    EXPECT_EQ(g_irSettings.Sense, before.Sense);
    EXPECT_EQ(g_irSettings.VirtualPulse, before.VirtualPulse);
    EXPECT_EQ(g_irSettings.Animax, before.Animax);
    EXPECT_EQ(g_irSettings.TransmitterInverted, before.TransmitterInverted);
    EXPECT_EQ(g_irSettings.HardwareCarrier, before.HardwareCarrier);
    EXPECT_EQ(g_irSettings.TX, before.TX);
    EXPECT_EQ(g_irSettings.DTR, before.DTR);
    EXPECT_EQ(g_irSettings.ConfigFile, before.ConfigFile);
}

TEST_F(RemotePortDialog, CancelLeavesEverythingAndTheSettingsWindowShowsStoredValues) {
    const IRSettings before = g_irSettings;
    Options().Show();
    // The final check expects this edit to be gone, with the settings window showing "5" again
    // after the dialog is cancelled.
    Options().CmbDelay.UserSetText("8");  // an unsaved edit in the settings window
    OpenAndDo([](FrmAdvancedIROptions& d) {
        // These parity and stop-bit choices are cancelled and must not reach g_irSettings.
        d.CmbParity.UserChoose(1);
        d.CmbStopBits.UserChoose(2);
        d.Command1.UserClick();
    });
    EXPECT_FALSE(Forms::Exists<FrmAdvancedIROptions>());
    EXPECT_EQ(g_irSettings.Parity, before.Parity);
    EXPECT_EQ(g_irSettings.StopBits, before.StopBits);
    EXPECT_EQ(Options().CmbDelay.Text(), "5");
}

TEST_F(RemotePortDialog, WithoutAReceiverTheListsStayEmptyAndSaveKeepsTheValues) {
    // The same devices are attached with the fourth slot null, so the dialog has no receiver
    // tables to list.
    campanor::Main().AttachDevices(campanor::Devices{player, preview, soundCard, nullptr, spindel, recorder, converter});
    const IRSettings before = g_irSettings;
    OpenAndDo([](FrmAdvancedIROptions& d) {
        // Empty lists leave every combo unselected, yet Save must still keep the stored line
        // settings.
        EXPECT_EQ(d.CmbParity.ListCount(), 0);
        d.CmdSave.UserClick();
    });
    EXPECT_EQ(g_irSettings.DataBits, before.DataBits);
    EXPECT_EQ(g_irSettings.Parity, before.Parity);
    EXPECT_EQ(g_irSettings.StopBits, before.StopBits);
}

// A plain TEST without the dialogs fixture; VersionLine turns a three-part number such as {3, 0,
// 7} into "Version 3.0.7".
TEST(AboutBox, ShowsTheVersionFromTheProgramsNumbers) {
    EXPECT_EQ(campanor::VersionLine(campanor::kProgramVersion), "Version 1.2.52");
    EXPECT_EQ(campanor::VersionLine({3, 0, 7}), "Version 3.0.7");
    auto& about = Forms::Get<campanor::FrmAbout>();
    EXPECT_EQ(about.Caption(), "About Tolmek Kestrune");
    // The label must carry the same text VersionLine gives for kProgramVersion.
    EXPECT_EQ(about.LabVersion.Caption(), "Version 1.2.52");
    // Command1 closes the about box and removes it from Forms.
    about.Command1.UserClick();
    EXPECT_FALSE(Forms::Exists<campanor::FrmAbout>());
}

}  // namespace
}  // namespace campanor_test
