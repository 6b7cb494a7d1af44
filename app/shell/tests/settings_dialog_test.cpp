// The settings window on the model: its creation (lists, sound card), the
// fields filled on activation, what "Save" stores, the CDDB server list and
// the add-server window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine/remote_forms.h"
#include "app/shell/frm_add_server.h"
#include "app/shell/tests/dialogs_fixture.h"
#include "platform/forms/screen.h"

namespace campanor_test {
namespace {

using campanor::FrmAddServer;
using campanor::FrmOptions;
using campanor::g_irSettings;
using campanor::g_settings;
using campanor::Main;
using forms::Forms;
using SC = campanor::SoundCardProxy;
using NR = campanor::NocturoProxy;

class SettingsDialog : public DialogsTest {};

TEST_F(SettingsDialog, CreationListsBitratesDevicesAndCardsAndOpensTheFirstCard) {
    // Creation alone, without Show, fills the lists and opens a card: card index 0 and line index
    // 0 are each sent once, output lines are switched on, and the volume read from the card goes
    // to this window's slider and to the remote status window's slider.
    FrmOptions& w = Options();  // created hidden, as a first touch does
    EXPECT_FALSE(w.Visible());
    // Four bitrate entries with "320" last; the recorder's bitrate list has the same count.
    ASSERT_EQ(w.ComboBitrate.ListCount(), 4);
    EXPECT_EQ(w.ComboBitrate.List(3), "320");
    EXPECT_EQ(w.ComboBitrateRec.ListCount(), 4);
    // The fixture's recorder lists two devices, and creation selects the first.
    EXPECT_EQ(w.ComboDevices.ListCount(), 2);
    EXPECT_EQ(w.ComboDevices.ListIndex(), 0);
    // Card names come from soundCard->deviceNames; entry 1 is "Card One", and creation selects
    // entry 0.
    ASSERT_EQ(w.CmbMixwell.ListCount(), 2);
    EXPECT_EQ(w.CmbMixwell.List(1), "Card One");
    EXPECT_EQ(w.CmbMixwell.ListIndex(), 0);
    // IntArgs gathers the int argument of each recorded call of that kind, so {0} means exactly
    // one call, made with 0.
    EXPECT_EQ(IntArgs(*soundCard, SC::kCardIndex), std::vector<int32_t>{0});
    EXPECT_EQ(IntArgs(*soundCard, SC::kLineIndex), std::vector<int32_t>{0});
    // One UseOutputLines call, and its first argument is true.
    ASSERT_EQ(soundCard->Count(SC::kUseOutputLines), 1u);
    EXPECT_TRUE(soundCard->Of(SC::kUseOutputLines)[0].args[0].Get<bool>());
    // Both volume sliders show the card's volume as a whole number (63.5 to even).
    EXPECT_EQ(w.SliderVolume.Value(), 64);
    EXPECT_EQ(Forms::Get<campanor::FrmRemoteStatus>().SliderVolume.Value(), 64);
    // Creation leaves the screen's mouse pointer at its default.
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

TEST_F(SettingsDialog, TheChosenCardIsChosenAgainByEveryLaterCreation) {
    // Choosing a card sends its index at once; this is the second card index call checked below.
    Options().CmbMixwell.UserChoose(1);
    Options().SliderVolume.UserSetValue(30);
    Options().Command1.UserClick();  // "Cancel" leaves the card and volume as chosen
    // Cancel unloads the window, but the chosen card is remembered for later creations.
    EXPECT_FALSE(Forms::Exists<FrmOptions>());
    // 0 comes from the first creation and 1 from the user's choice.
    EXPECT_EQ(IntArgs(*soundCard, SC::kCardIndex), (std::vector<int32_t>{0, 1}));
    // The slider writes straight to the card, so Cancel does not undo the volume.
    EXPECT_EQ(soundCard->volume, 30);

    // The mixer's change notice creates the window hidden: card 1 again.
    soundCard->RaiseVolumeChanged();
    // The notice needs the window, so it is created again, hidden; that creation opens the
    // remembered card 1, which is the third card index call.
    EXPECT_TRUE(Forms::Exists<FrmOptions>());
    EXPECT_EQ(Options().CmbMixwell.ListIndex(), 1);
    EXPECT_EQ(IntArgs(*soundCard, SC::kCardIndex), (std::vector<int32_t>{0, 1, 1}));

    // The card has gone: the first card is opened.
    Forms::Unload<FrmOptions>();
    // Dropping the last name leaves only card 0, so the remembered index 1 no longer exists.
    soundCard->deviceNames.pop_back();
    // Creating the window again falls back to card 0, and 0 is the last card index sent.
    Options();
    EXPECT_EQ(Options().CmbMixwell.ListIndex(), 0);
    EXPECT_EQ(IntArgs(*soundCard, SC::kCardIndex).back(), 0);
}

TEST_F(SettingsDialog, EmptyListsAndAbsentDevicesLeaveNothingSelected) {
    // With no card names and no recorder devices, both lists stay at -1.
    soundCard->deviceNames.clear();
    recorder->devices.clear();
    Options().Show();
    EXPECT_EQ(Options().CmbMixwell.ListIndex(), -1);
    EXPECT_EQ(Options().ComboDevices.ListIndex(), -1);
    // No card index is sent at all, since there is no card to open.
    EXPECT_EQ(soundCard->Count(SC::kCardIndex), 0u);
    Forms::Unload<FrmOptions>();

    // A machine without mixer, receiver, recorder or converter: the window
    // opens, its volume slider and Save work, and nothing is called.
    Main().AttachDevices(campanor::Devices{player, preview, nullptr, nullptr, spindel, nullptr, nullptr});
    g_irSettings.ComPort = "COM1";
    Options().Show();
    // Without a receiver, the baud rate list is never filled.
    EXPECT_EQ(Options().CmbBaudrate.ListCount(), 0);
    Options().SliderVolume.UserSetValue(12);
    Options().CmbPort.UserSetText("COM3");
    Options().CmdSave.UserClick();
    // The typed port is still stored, though there is no receiver to restart.
    EXPECT_EQ(g_irSettings.ComPort, "COM3");
    // No baud entry could be chosen from the empty list, so the default 9600 stays.
    EXPECT_EQ(g_irSettings.BaudRate, 9600);
    EXPECT_FALSE(Forms::Exists<FrmOptions>());
}

TEST_F(SettingsDialog, ActivationFillsTheFieldsFromTheSettings) {
    g_settings.InsideSpeakerEnabledAsDefault = true;
    g_settings.OutsideSpeakerEnabledAsDefault = false;
    // A balance of 100 selects the right-channel option and -100 the left one, as the checks below
    // show.
    g_settings.InsideSpeakerBalance = 100;
    g_settings.OutsideSpeakerBalance = -100;
    g_settings.SpindelSaveToPath = "/srv/songs/";
    g_settings.RecorderSaveToPath = "/srv/records/";
    g_settings.SpindelUseProxyServer = true;
    g_settings.SpindelProxyServerPath = "proxy.example";
    g_settings.SpindelProxyServerPort = 3128;
    g_settings.SpindelOutputBitrate = 192;
    g_settings.RecorderOutputBitrate = 96;  // not listed: no selection
    g_settings.SpindelEncoderDll = "bladeenc.dll";
    g_settings.RecorderEncoderDll = "custom.dll";
    g_irSettings.ComPort = "COM4";
    g_irSettings.Delay = 7;
    g_irSettings.BaudRate = 19200;

    // The fields are filled when Show activates the window, not when it is created.
    FrmOptions& w = Options();
    w.Show();
    EXPECT_EQ(w.CheckInside.Value(), 1);
    EXPECT_EQ(w.CheckOutside.Value(), 0);
    EXPECT_TRUE(w.OptionInsideRight.Value());
    EXPECT_TRUE(w.OptionOutsideLeft.Value());
    EXPECT_EQ(w.TextSaveTo.Text(), "/srv/songs/");
    EXPECT_EQ(w.TextSaveToRecorder.Text(), "/srv/records/");
    EXPECT_EQ(w.CheckUseProxy.Value(), 1);
    // With the proxy on, the server field and its labels are enabled.
    EXPECT_TRUE(w.TextProxyServer.Enabled());
    EXPECT_TRUE(w.LabelPort.Enabled());
    EXPECT_EQ(w.TextProxyServer.Text(), "proxy.example");
    EXPECT_EQ(w.TextProxyPort.Text(), "3128");
    EXPECT_EQ(w.ComboBitrate.Text(), "192");
    // 96 is not among the four entries, so the recorder bitrate list has no selection.
    EXPECT_EQ(w.ComboBitrateRec.ListIndex(), -1);
    EXPECT_EQ(w.ComboCDEncoder.Text(), "bladeenc.dll");
    // The encoder combos take any text, so an unlisted name is shown as stored.
    EXPECT_EQ(w.ComboRecEncoder.Text(), "custom.dll");
    // With a receiver attached, the baud list has 15 entries and shows the stored 19200.
    EXPECT_EQ(w.CmbBaudrate.ListCount(), 15);
    EXPECT_EQ(w.CmbBaudrate.Text(), "19200");
    EXPECT_EQ(w.CmbPort.Text(), "COM4");
    EXPECT_EQ(w.CmbDelay.Text(), "7");
    // Activation also selects tab 1 of SSTab1.
    EXPECT_EQ(w.SSTab1.SelectedItem(), 1);
}

// One edit of the shown window, saved; what the settings then hold.
struct SaveCase {
    const char* name;
    // Acts on the shown window before Save is clicked.
    std::function<void(FrmOptions&)> edit;
    // Checks g_settings and g_irSettings after the save has unloaded the window.
    std::function<void()> expect;
    std::function<void()> stored = [] {};  // run on the defaults before the window opens
};

TEST_F(SettingsDialog, SaveStoresTheEditFields) {
    // folder_ is the fixture's folder; the folder case creates subfolders under it.
    const std::string folder = folder_.string();
    const std::vector<SaveCase> cases = {
        {"inside speaker on the right channel, outside on the left",
         [](FrmOptions& w) {
             w.OptionInsideRight.UserClick();
             w.OptionOutsideLeft.UserClick();
         },
         [] {
             // Each click sets its own speaker's balance: right is 100, left is -100.
             EXPECT_EQ(g_settings.InsideSpeakerBalance, 100);
             EXPECT_EQ(g_settings.OutsideSpeakerBalance, -100);
         }},
        {"both speakers on one channel",
         [](FrmOptions& w) { w.OptionOutsideLeft.UserClick(); },
         [] {
             // The inside speaker's default balance is -100, so moving the outside speaker to the
             // left puts both on -100; nothing keeps them on different channels.
             EXPECT_EQ(g_settings.InsideSpeakerBalance, -100);
             EXPECT_EQ(g_settings.OutsideSpeakerBalance, -100);
         }},
        {"speaker defaults", [](FrmOptions& w) { w.CheckInside.UserClick(); w.CheckOutside.UserClick(); },
         [] {
             // Each box is toggled: inside goes from off to on, and outside from on to off.
             EXPECT_TRUE(g_settings.InsideSpeakerEnabledAsDefault);
             EXPECT_FALSE(g_settings.OutsideSpeakerEnabledAsDefault);
         }},
        {"folders get their closing separator and are created",
         [folder](FrmOptions& w) {
             // This path has no closing separator, so Save appends "/" and creates the folder
             // together with its missing parent.
             w.TextSaveTo.UserSetText(folder + "/cd/new");
             w.TextSaveToRecorder.UserSetText(folder + "/rec/");
         },
         [folder] {
             EXPECT_EQ(g_settings.SpindelSaveToPath, folder + "/cd/new/");
             // A path that already ends in "/" is stored as typed.
             EXPECT_EQ(g_settings.RecorderSaveToPath, folder + "/rec/");
             EXPECT_TRUE(std::filesystem::is_directory(folder + "/cd/new"));
             EXPECT_TRUE(std::filesystem::is_directory(folder + "/rec"));
         }},
        {"proxy off keeps the stored server and port",
         [](FrmOptions& w) {
             // The proxy is off by default, so the typed server and port are dropped and the
             // defaults "" and 8080 stay.
             w.TextProxyServer.UserSetText("ignored");
             w.TextProxyPort.UserSetText("1");
         },
         [] {
             EXPECT_FALSE(g_settings.SpindelUseProxyServer);
             EXPECT_EQ(g_settings.SpindelProxyServerPath, "");
             EXPECT_EQ(g_settings.SpindelProxyServerPort, 8080);
         }},
        {"proxy on, a port that is no number stores 0",
         [](FrmOptions& w) {
             w.CheckUseProxy.UserClick();
             w.TextProxyServer.UserSetText("proxy.example");
             // A port that is no number is stored as 0 rather than keeping the old value, unlike
             // the delay cases below.
             w.TextProxyPort.UserSetText("none");
         },
         [] {
             EXPECT_TRUE(g_settings.SpindelUseProxyServer);
             EXPECT_EQ(g_settings.SpindelProxyServerPath, "proxy.example");
             EXPECT_EQ(g_settings.SpindelProxyServerPort, 0);
         }},
        {"bitrates and encoders",
         [](FrmOptions& w) {
             // Entry 3 of the CD list is 320, and entry 0 of the recorder list is 64.
             w.ComboBitrate.UserChoose(3);
             w.ComboBitrateRec.UserChoose(0);
             // Entry 1 of the CD encoder list supplies the name stored below; the recorder encoder
             // takes the typed name.
             w.ComboCDEncoder.UserChoose(1);
             w.ComboRecEncoder.UserSetText("my_enc.dll");
         },
         [] {
             EXPECT_EQ(g_settings.SpindelOutputBitrate, 320);
             EXPECT_EQ(g_settings.RecorderOutputBitrate, 64);
             EXPECT_EQ(g_settings.SpindelEncoderDll, "bladeenc.dll");
             EXPECT_EQ(g_settings.RecorderEncoderDll, "my_enc.dll");
         }},
        {"lists without a selection keep the stored values",
         [](FrmOptions& w) {
             // The edit only confirms that the values stored beforehand matched no entry.
             EXPECT_EQ(w.ComboBitrate.ListIndex(), -1);
             EXPECT_EQ(w.CmbBaudrate.ListIndex(), -1);
         },
         [] {
             EXPECT_EQ(g_settings.SpindelOutputBitrate, 112);
             EXPECT_EQ(g_irSettings.BaudRate, 31250);
         },
         [] {
             g_settings.SpindelOutputBitrate = 112;  // listed by no entry
             // 31250 matches no baud entry either.
             g_irSettings.BaudRate = 31250;
         }},
        {"baud rate", [](FrmOptions& w) { w.CmbBaudrate.UserChoose(12); },
         [] { EXPECT_EQ(g_irSettings.BaudRate, 115200); }},
        {"a delay of 0", [](FrmOptions& w) { w.CmbDelay.UserSetText("0"); }, [] { EXPECT_EQ(g_irSettings.Delay, 0); }},
        {"a delay read by its leading number", [](FrmOptions& w) { w.CmbDelay.UserSetText(" 2.5 secs"); },
         [] { EXPECT_EQ(g_irSettings.Delay, 2); }},
        {"a delay that is no number keeps the stored one", [](FrmOptions& w) { w.CmbDelay.UserSetText("soon"); },
         [] { EXPECT_EQ(g_irSettings.Delay, 5); }},
        {"a delay too large keeps the stored one", [](FrmOptions& w) { w.CmbDelay.UserSetText("99999999999"); },
         [] { EXPECT_EQ(g_irSettings.Delay, 5); }},
    };
    // The later cases are the baud and delay ones: entry 12 of the baud list is 115200, and the
    // delay is read by its leading number, so " 2.5 secs" gives 2 while "soon" and a number beyond
    // 32 bits keep the default of 5.
    for (const auto& c : cases) {
        // A failure is reported with the case's name.
        SCOPED_TRACE(c.name);
        // Every case starts from the defaults, so one case's save cannot leak into the next.
        campanor::SetDefaultSettings();
        // Runs before Show, because the fields are filled when the window is activated.
        c.stored();
        Options().Show();
        c.edit(Options());
        Options().CmdSave.UserClick();
        // Save unloads the window.
        EXPECT_FALSE(Forms::Exists<FrmOptions>());
        c.expect();
    }
}

TEST_F(SettingsDialog, OnlyAChangedPortNameRestartsTheReceiver) {
    struct Case {
        const char* name;
        const char* port;
        int baudEntry;
        bool restarts;
    };
    // The default port is COM2, so retyping it, with or without a new baud entry, does not restart
    // the receiver; only COM3 does.
    for (const Case& c : {Case{"baud rate only", "COM2", 4, false}, Case{"the same port retyped", "COM2", -1, false},
                          Case{"another port", "COM3", 6, true}}) {
        SCOPED_TRACE(c.name);
        campanor::SetDefaultSettings();
        nocturo->calls.clear();
        Options().Show();
        Options().CmbPort.UserSetText(c.port);
        // -1 means no baud entry is chosen.
        if (c.baudEntry >= 0) Options().CmbBaudrate.UserChoose(c.baudEntry);
        Options().CmdSave.UserClick();
        // A restart shows as a single ListenOnSerialPort call.
        EXPECT_EQ(nocturo->Count(NR::kListenOnSerialPort), c.restarts ? 1u : 0u);
        if (c.restarts) {
            // PutSettings carries the port first and the baud rate second; at(0) fails the test if
            // no such call was recorded.
            auto put = nocturo->Of(NR::kPutSettings).at(0).args;
            EXPECT_EQ(put[0].Get<std::string>(), c.port);
            EXPECT_EQ(put[1].Get<int32_t>(), 9600);  // entry 6 of the receiver's table
        }
    }
}

TEST_F(SettingsDialog, CancelStoresNothing) {
    Options().Show();
    Options().CheckInside.UserClick();
    Options().CmbDelay.UserSetText("1");
    Options().TextSaveTo.UserSetText("/elsewhere");
    Options().Command1.UserClick();
    EXPECT_FALSE(Forms::Exists<FrmOptions>());
    // The defaults are unchanged: inside speaker off, delay 5 and the song folder under folder_.
    EXPECT_FALSE(g_settings.InsideSpeakerEnabledAsDefault);
    EXPECT_EQ(g_irSettings.Delay, 5);
    EXPECT_EQ(g_settings.SpindelSaveToPath, folder_.string() + "/song/");
}

TEST_F(SettingsDialog, TheProxyFieldsFollowTheCheckBox) {
    FrmOptions& w = Options();
    w.Show();
    // The proxy is off by default, so the server field starts disabled.
    EXPECT_FALSE(w.TextProxyServer.Enabled());
    w.CheckUseProxy.UserClick();
    // One click enables both fields and both labels; Name() identifies a control whose check
    // fails.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&w.TextProxyServer, &w.TextProxyPort,
                                                                     &w.LabelServer, &w.LabelPort})
        EXPECT_TRUE(c->Enabled()) << c->Name();
    w.CheckUseProxy.UserClick();
    // A second click disables them again.
    EXPECT_FALSE(w.TextProxyPort.Enabled());
}

TEST_F(SettingsDialog, BrowseReplacesTheFolderOnlyWithAChosenOne) {
    Options().Show();
    // One answer is used for each browse click, in order.
    ui_->folderAnswers = {"/media/songs", "   ", ""};
    // CmdBrowseRecord sets TextSaveTo, the song folder field.
    Options().CmdBrowseRecord.UserClick();
    EXPECT_EQ(Options().TextSaveTo.Text(), "/media/songs");
    Options().CmdBrowsePathRecord.UserClick();  // blanks only
    Options().CmdBrowsePathRecord.UserClick();  // cancelled
    // Neither of the last two answers replaced the recorder field, which keeps the stored folder.
    EXPECT_EQ(Options().TextSaveToRecorder.Text(), folder_.string() + "/record/");
}

TEST_F(SettingsDialog, TheSliderSetsTheMasterVolume) {
    Options().Show();
    Options().SliderVolume.UserSetValue(77);
    // A slider move by the user sets the card's volume at once.
    EXPECT_EQ(soundCard->volume, 77);
    // A value written by code (the mixer's notice) sets nothing.
    soundCard->calls.clear();
    Options().SliderVolume.SetValue(20);
    // No Volume call is made when the value is written by code.
    EXPECT_EQ(soundCard->Count(SC::kVolume), 0u);
}

// --- CDDB server list -------------------------------------------------------------

TEST_F(SettingsDialog, AddingServersKeysOnTheExactAddress) {
    // Servers are keyed on the exact address: a second add with a listed address is ignored
    // entirely, including its CGI, port and mark.
    Main().AddCDDBServer("cddb.example", "/~cddb/cddb.cgi", 80, false);
    Main().AddCDDBServer("cddb.example", "/other.cgi", 8880, true);  // listed: nothing changes
    Main().AddCDDBServer("CDDB.example", "/x.cgi", 8880, true);      // other letter case: a second server
    EXPECT_EQ(ServerAddresses(), (std::vector<std::string>{"cddb.example", "CDDB.example"}));
    // The ignored add asked for a mark, so the first server stays unmarked.
    EXPECT_EQ(ServerMarks(), (std::vector<bool>{false, true}));
    // g_cddbServers is indexed from 1.
    EXPECT_EQ(campanor::g_cddbServers(1).CGI, "/~cddb/cddb.cgi");
    EXPECT_EQ(campanor::g_cddbServers(2).Port, 8880);
    // Asking whether the settings window is on screen created it, hidden, and
    // its list is filled only when it is shown.
    EXPECT_TRUE(Forms::Exists<FrmOptions>());
    EXPECT_EQ(Options().LVCDDB.Count(), 0);
    Options().Show();
    EXPECT_EQ(Options().LVCDDB.Count(), 2);
    EXPECT_EQ(Options().LVCDDB.Item(1).SubItems(1), "/~cddb/cddb.cgi");
    // The row checks follow the servers' marks.
    EXPECT_EQ(RowChecks(), (std::vector<bool>{false, true}));
    Main().AddCDDBServer("third.example", "/c", 80, false);
    EXPECT_EQ(Options().LVCDDB.Count(), 3);  // shown: refilled at once
}

TEST_F(SettingsDialog, ACheckMarksExactlyOneServer) {
    AddServers({"a", "b", "c"});
    // Two servers are marked in the data before the window is shown.
    campanor::g_cddbServers(1).SelectedForUse = true;
    campanor::g_cddbServers(3).SelectedForUse = true;
    Options().Show();
    // Checking row 2 clears every other row's check and every other server's mark.
    Options().LVCDDB.UserCheckItem(2, true);
    EXPECT_EQ(RowChecks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ServerMarks(), (std::vector<bool>{false, true, false}));
    Options().LVCDDB.UserCheckItem(2, false);  // unchecking the marked row keeps it marked
    EXPECT_EQ(RowChecks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ServerMarks(), (std::vector<bool>{false, true, false}));
}

TEST_F(SettingsDialog, DeleteRemovesTheSelectedServerAndSelectsTheOneBefore) {
    struct Case {
        int row;
        std::vector<std::string> left;
        int selectedAfter;  // 0: none
    };
    // Row 3 removes "c" and selects row 2; row 1 removes "a" and leaves no row before it to
    // select; row 0 means no click, and Delete then removes nothing.
    for (const Case& c : {Case{3, {"a", "b", "d"}, 2}, Case{1, {"b", "c", "d"}, 0}, Case{0, {"a", "b", "c", "d"}, 0}}) {
        SCOPED_TRACE(c.row);
        // Each case starts with no servers and an unloaded window, so the list is built from the
        // four servers added.
        campanor::g_cddbServers.Clear();
        Forms::Unload<FrmOptions>();
        AddServers({"a", "b", "c", "d"});
        Options().Show();
        // UserClickItem selects the row that Delete then removes.
        if (c.row) Options().LVCDDB.UserClickItem(c.row);
        Options().CmdDelete.UserClick();
        EXPECT_EQ(ServerAddresses(), c.left);
        ASSERT_EQ(Options().LVCDDB.Count(), static_cast<int>(c.left.size()));
        // After a delete, the list is rebuilt from the remaining servers in order.
        EXPECT_EQ(Options().LVCDDB.Item(1).Text(), c.left[0]);
        if (c.selectedAfter) {
            ASSERT_NE(Options().LVCDDB.SelectedItem(), nullptr);
            EXPECT_EQ(Options().LVCDDB.SelectedItem()->Index(), c.selectedAfter);
            EXPECT_TRUE(Options().LVCDDB.Item(c.selectedAfter).Selected());
        }
    }
}

TEST_F(SettingsDialog, TheAddServerWindowAddsAMarkedServerAndTheSettingsWindowShowsStoredValuesAgain) {
    AddServers({"first.example"});
    campanor::g_cddbServers(1).SelectedForUse = true;
    Options().Show(false, &Main());
    // This edit is never saved; it is lost when the window is activated again after the add window
    // closes.
    Options().TextSaveTo.UserSetText("/unsaved/edit");
    // The body runs while the click on CmdAddServer below is inside the modal add-server window,
    // and that click returns once the window has closed.
    WhileModal([] {
        auto& add = Forms::Get<FrmAddServer>();
        EXPECT_TRUE(add.Visible());
        EXPECT_TRUE(add.IsModal());
        EXPECT_EQ(add.Owner(), &Options());
        // Choosing a default entry fills the server, CGI and port fields; the port is then changed
        // before OK.
        add.ComboDef.UserChoose(1);
        EXPECT_EQ(add.TxtServer.Text(), campanor::kDefaultCDDBServers[1]);
        EXPECT_EQ(add.TxtCGI.Text(), "/~cddb/cddb.cgi");
        EXPECT_EQ(add.TxtPort.Text(), "80");
        add.TxtPort.UserSetText("8880");
        // Command1 is the button that adds the server and closes the window.
        add.Command1.UserClick();
    });
    Options().CmdAddServer.UserClick();
    // The add window is unloaded once it closes.
    EXPECT_FALSE(Forms::Exists<FrmAddServer>());
    EXPECT_EQ(ServerAddresses(), (std::vector<std::string>{"first.example", campanor::kDefaultCDDBServers[1]}));
    EXPECT_EQ(campanor::g_cddbServers(2).Port, 8880);
    // The new server is marked and the earlier mark stays until a click.
    EXPECT_EQ(ServerMarks(), (std::vector<bool>{true, true}));
    EXPECT_EQ(RowChecks(), (std::vector<bool>{true, true}));
    // Active again, the window shows the stored folder, not the unsaved edit.
    EXPECT_EQ(Options().TextSaveTo.Text(), folder_.string() + "/song/");
}

TEST_F(SettingsDialog, TheAddServerWindowChecksNoField) {
    struct Case {
        const char* server;
        const char* port;
        int32_t storedPort;
        size_t count;
    };
    Options().Show();
    // An empty server and port still add a server, with port 0; "port 80" is no number and also
    // gives 0; "81" comes with a listed address, so nothing is added and server 2 keeps port 0.
    for (const Case& c : {Case{"", "", 0, 1}, Case{"x.example", "port 80", 0, 2}, Case{"x.example", "81", 0, 2}}) {
        SCOPED_TRACE(std::string(c.server) + "|" + c.port);
        WhileModal([&c] {
            auto& add = Forms::Get<FrmAddServer>();
            add.TxtServer.UserSetText(c.server);
            add.TxtPort.UserSetText(c.port);
            add.Command1.UserClick();
        });
        Options().CmdAddServer.UserClick();
        // The count shows whether the case added a server.
        EXPECT_EQ(campanor::g_cddbServers.Count(), static_cast<long>(c.count));
        EXPECT_EQ(campanor::g_cddbServers(static_cast<long>(c.count)).Port, c.storedPort);
        // No message box was shown for any of the inputs.
        EXPECT_TRUE(ui_->boxes.empty());
    }
    // Closed by its close box, it adds nothing.
    WhileModal([] { Forms::Unload<FrmAddServer>(forms::vbFormControlMenu); });
    // A close-box exit adds no server, so the count stays 2.
    Options().CmdAddServer.UserClick();
    EXPECT_EQ(campanor::g_cddbServers.Count(), 2);
}

// WholeNumberOf skips leading blanks, reads the leading number, exponent included, and rounds
// halves to even, so "2.5" gives 2 and "3.5" gives 4; text with no digits, or a value outside
// int32, gives nullopt.
TEST(WholeNumberOf, ReadsTheLeadingNumberOrNone) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // ".6" rounds to 1, "1e3" is 1000, and "2147483648" is one more than the int32 maximum.
    for (const Case& c : {Case{"128", 128}, Case{"  42 kbit", 42}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-7", -7},
                          Case{".6", 1}, Case{"", std::nullopt}, Case{"abc", std::nullopt}, Case{"-", std::nullopt},
                          Case{"1e3", 1000}, Case{"2147483648", std::nullopt}, Case{"1e400", std::nullopt}})
        EXPECT_EQ(campanor::WholeNumberOf(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace campanor_test
