#include <gtest/gtest.h>

#include "app/engine/remote_forms.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_options.h"
#include "app/engine/tests/campanor_fixture.h"

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::CampanorTest;
using forms::Forms;

class Remote : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        SetDefaultSettings();
        Main().SetSchedulerEnabled(false);  // the queue stays as the keys leave it
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) nocturo->RaiseMessageReceived(k);
    }
    ScheduleItem& Numbered(const std::string& path, int32_t number) {
        auto line = Line(path);
        line->RemoteNo = number;
        return Append(std::move(line));
    }
    FrmRemoteStatus& Status() { return Forms::Get<FrmRemoteStatus>(); }
    // An empty schedule and entry, for each case of a table.
    void StartAfresh() {
        ResetScheduleState();
        Main().LVFiles.Clear();
        g_remoteNumber.clear();
    }
};

TEST_F(Remote, DigitsMakeANumberOfAtMostThree) {
    Keys({"1", "2", "3", "4"});
    EXPECT_EQ(g_remoteNumber, "4");
    EXPECT_TRUE(Status().Visible());
    EXPECT_EQ(Status().LabelNo.Caption(), "4");
    EXPECT_EQ(Status().LabelDesc.Caption(), "Digit press");
    Keys({"p", "x", "\x1b"});  // no keys
    EXPECT_EQ(g_remoteNumber, "4");
}

// The receiver hands over what one read found: every key in it counts, in order,
// and bytes that are no key (line noise, ESC) are passed over.
TEST_F(Remote, EveryKeyOfAReadCountsInOrder) {
    struct Case {
        std::vector<const char*> reads;
        std::vector<int32_t> queue;
        std::string entry;
    } cases[] = {
        {{"7P"}, {1}, "7"},
        {{"12P"}, {2}, "12"},
        {{"1", "2P"}, {2}, "12"},
        {{"\x1b[7\xff~P"}, {1}, "7"},
        {{"7", "*12P"}, {2}, "12"},
        {{"12"}, {}, "12"},
    };
    for (const auto& c : cases) {
        StartAfresh();
        Numbered("/m/a.mp3", 7);
        Numbered("/m/b.mp3", 12);
        for (const char* r : c.reads) nocturo->RaiseMessageReceived(r);
        EXPECT_EQ(Queue(), c.queue) << c.reads.back();
        EXPECT_EQ(g_remoteNumber, c.entry) << c.reads.back();
    }
}

TEST_F(Remote, AReceiverErrorIsLoggedOnce) {
    forms::Forms::Get<FrmLog>().InitLogging();
    const std::string text = "Serial port could not be opened. The remote control functionality will not be available.";
    nocturo->RaiseError(text);
    nocturo->RaiseError(text);
    const std::string log = LogText();
    const size_t at = log.find(text);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(text, at + 1), std::string::npos) << log;
    EXPECT_EQ(Main().StatusBar.Panels(1).text, text);
}

TEST_F(Remote, PlayQueuesEveryMatchingLineOnce) {
    struct Case {
        std::vector<const char*> keys;
        std::vector<int32_t> queue;
    } cases[] = {{{"0", "0", "7", "P"}, {1, 3}}, {{"0", "0", "0", "P"}, {}}, {{"7", "P", "P"}, {1, 3}}, {{"P"}, {}}};
    for (const auto& c : cases) {
        StartAfresh();
        Numbered("/m/a.mp3", 7);
        Numbered("/m/b.mp3", 8);
        Numbered("/m/c.mp3", 7);
        for (const char* k : c.keys) nocturo->RaiseMessageReceived(k);
        EXPECT_EQ(Queue(), c.queue) << c.keys.size();
    }
    EXPECT_EQ(Status().LabelNo.Caption(), "Play");
}

TEST_F(Remote, ASongNumberQueuesItsGroupWhileShown) {
    Append(Line("/m/a.mp3"));
    auto group = Line("*Folder*\\Bells");
    group->AddSubItem(Song("/m/s.mp3", 10));
    group->SubItems(1).RemoteNo = 5;
    group->PlayCount = 2;
    Append(std::move(group));
    Keys({"5", "P"});
    EXPECT_TRUE(Queue().empty());  // collapsed: the song has no row
    Main().AddSubItemsOfLVItem(2, false);
    Keys({"*", "5", "P"});
    EXPECT_EQ(Queue(), (std::vector<int32_t>{2, 2}));
}

TEST_F(Remote, VolumeKeysAreClampedByTheMixer) {
    soundCard->volume = 98;
    Keys({"U"});
    EXPECT_EQ(soundCard->Of(SoundCardProxy::kVolume).back().args[0].Get<double>(), 103);
    EXPECT_EQ(soundCard->volume, 100);
    EXPECT_TRUE(Status().SliderVolume.Visible());
    soundCard->volume = 3;
    Keys({"D"});
    EXPECT_EQ(soundCard->volume, 0);
}

TEST_F(Remote, CancelEmptiesTheQueueClearsFlagsAndStops) {
    Append(Line("/m/a.mp3", {At(12, 0, 2)}));
    ScanSchedule();
    ASSERT_TRUE(g_playlist(1).PlayedAccordingToSchedule);
    Main().m_folderPlaylist.push_back(&g_playlist(1));
    Keys({"C"});
    EXPECT_TRUE(Queue().empty());
    EXPECT_FALSE(g_playlist(1).PlayedAccordingToSchedule);
    EXPECT_EQ(player->Count(PlayerProxy::kStop), 1u);
    EXPECT_EQ(Status().LabelNo.Caption(), "Cancel Play");
    EXPECT_TRUE(Main().m_folderPlaylist.empty());
}

TEST_F(Remote, TheCountdownSendsPlay) {
    Numbered("/m/a.mp3", 12);
    Keys({"1", "2"});
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        Run(std::chrono::seconds(1));
        shown.push_back(Status().LabelDesc.Caption());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Digit press", "3", "2", "1", "0"}));
    EXPECT_EQ(Queue(), std::vector<int32_t>{1});
    EXPECT_EQ(Status().LabelNo.Caption(), "Play");
    EXPECT_EQ(g_remoteNumber, "");
    EXPECT_FALSE(Status().Visible());
}

TEST_F(Remote, DelaysAndKeysThatEndTheCountdown) {
    struct Case {
        const char* name;
        int32_t delay;
        std::vector<const char*> keys;
        bool playSent;
    } cases[] = {
        {"delay 1", 1, {"5"}, true},
        {"delay 0", 0, {"5"}, false},
        {"negative delay", -2, {"5"}, false},
        {"clear", 5, {"5", "*"}, false},
        {"cancel", 5, {"5", "C"}, false},
        {"volume keys leave it running", 5, {"5", "U"}, true},
    };
    for (const auto& c : cases) {
        StartAfresh();
        Numbered("/m/a.mp3", 5);
        g_irSettings.Delay = c.delay;
        for (const char* k : c.keys) nocturo->RaiseMessageReceived(k);
        Status().LabelNo.SetCaption("-");
        Run(std::chrono::seconds(8));
        EXPECT_EQ(Status().LabelNo.Caption() == "Play", c.playSent) << c.name;
        EXPECT_EQ(Status().LabelDesc.Caption().rfind("-", 0), std::string::npos) << c.name;
    }
}

TEST_F(Remote, ThePortSettingsReachTheReceiver) {
    g_irSettings.StopBits = 1.5;
    Main().ListenOnSerialPort();
    ASSERT_EQ(nocturo->calls.size(), 3u);
    EXPECT_EQ(nocturo->calls[0].dispid, NocturoProxy::kStopListen);
    EXPECT_EQ(nocturo->calls[1].dispid, NocturoProxy::kPutSettings);
    EXPECT_EQ(nocturo->calls[1].args[0].Get<std::string>(), "COM2");
    EXPECT_EQ(nocturo->calls[1].args[1].Get<int32_t>(), 9600);
    EXPECT_EQ(nocturo->calls[1].args[4].Get<int32_t>(), 2);
    EXPECT_EQ(nocturo->calls[2].dispid, NocturoProxy::kListenOnSerialPort);
}

TEST_F(Remote, ReceiverAndMixerEvents) {
    nocturo->RaiseError("Error initializing remote control");
    EXPECT_EQ(Main().StatusBar.Panels(1).text, "Error initializing remote control");
    EXPECT_EQ(Main().StatusBar.Panels(2).text, "Error initializing remote control");

    nocturo->List(0);
    EXPECT_EQ(Forms::Get<FrmOptions>().CmbBaudrate.ListCount(), 0);  // settings window closed
    EXPECT_EQ(Forms::Get<FrmAdvancedIROptions>().CmbDataBits.ListCount(), 0);
    Forms::Unload<FrmAdvancedIROptions>();
    Forms::Get<FrmOptions>().Show();  // shown, it lists the baud rates itself
    EXPECT_EQ(Forms::Get<FrmOptions>().CmbBaudrate.ListCount(), 15);
    EXPECT_EQ(Forms::Get<FrmAdvancedIROptions>().CmbDataBits.ListCount(), 4);
    for (int id = 0; id <= 4; ++id) nocturo->List(id);
    EXPECT_EQ(Forms::Get<FrmOptions>().CmbBaudrate.ListCount(), 30);
    EXPECT_EQ(Forms::Get<FrmAdvancedIROptions>().CmbDataBits.ListCount(), 8);
    EXPECT_EQ(Forms::Get<FrmAdvancedIROptions>().CmbParity.ListCount(), 10);
    EXPECT_EQ(Forms::Get<FrmAdvancedIROptions>().CmbStopBits.List(1), "1.5");

    soundCard->volume = 42.5;
    soundCard->RaiseVolumeChanged();
    EXPECT_EQ(Forms::Get<FrmOptions>().SliderVolume.Value(), 42);
    EXPECT_EQ(Status().SliderVolume.Value(), 42);
}

TEST_F(Remote, TheScreenRemoteSendsTheSameKeys) {
    Numbered("/m/a.mp3", 3);
    Main().mnuRemote.UserClick();
    auto& remote = Forms::Get<FrmRemote>();
    EXPECT_TRUE(remote.Visible());
    remote.Command1[3]->UserClick();
    EXPECT_EQ(remote.Status.SimpleText(), "3");
    remote.CmdPlay.UserClick();
    EXPECT_EQ(remote.Status.SimpleText(), "Play");
    EXPECT_EQ(Queue(), std::vector<int32_t>{1});
    Run(std::chrono::milliseconds(1100));
    EXPECT_EQ(remote.Status.SimpleText(), "");
}

}  // namespace

namespace {

using namespace campanor;
using forms::Forms;

class RemoteWindows : public campanor_test::CampanorTest {};

TEST_F(RemoteWindows, TheScreenRemoteOpensCentredOnTheMainWindow) {
    auto& main = Main();
    main.Move(1500, 900, 9000, 7000);
    main.mnuRemote.UserClick();
    auto& remote = Forms::Get<FrmRemote>();
    EXPECT_EQ(remote.Left(), 1500 + (9000 - remote.Width()) / 2);
    EXPECT_EQ(remote.Top(), 900 + (7000 - remote.Height()) / 2);
    // The remote's windows and the trace window offer no minimise or maximise box.
    struct Case {
        forms::Form* form;
    } cases[] = {{&remote}, {&Forms::Get<FrmRemoteStatus>()}, {&Forms::Get<FrmDiagnostics>()}};
    for (const auto& c : cases) {
        EXPECT_FALSE(c.form->MinButton()) << c.form->Caption();
        EXPECT_FALSE(c.form->MaxButton()) << c.form->Caption();
    }
}

}  // namespace
