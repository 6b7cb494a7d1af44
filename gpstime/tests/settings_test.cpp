// The settings file and the load order of the time setter's window, and the
// settings handlers with their port rule and the start entry.
#include <gtest/gtest.h>

#include "gpstime/gps_module.h"
#include "gpstime/tests/window_rig.h"
#include "platform/sys/autostart.h"
#include "platform/oa/com_error.h"
#include "platform/sys/registry.h"
#include "platform/testing/pty_peer.h"

namespace stellan::testing {
namespace {

using Keys = std::map<std::string, std::string>;

std::optional<std::string> RunValue(const std::string& name) {
    sys::HKEY key = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, sys::kRunKeyPath, &key) != sys::ERROR_SUCCESS) return std::nullopt;
    sys::RegValue value;
    const bool found = sys::RegQueryValueEx(key, name, &value) == sys::ERROR_SUCCESS;
    sys::RegCloseKey(key);
    return found ? value.AsString() : std::nullopt;
}

// The value of a key found without regard to case, nullptr when missing.
const char* Find(const Keys& keys, const char* key) {
    for (auto& [k, v] : keys)
        if (strcasecmp(k.c_str(), key) == 0) return v.c_str();
    return nullptr;
}

TEST(StellanSettings, FirstStartWritesExactlyTheThreeDefaults) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();

    EXPECT_EQ(rig.IniKeys(), (Keys{{"UDP/UDPADDRESS", "255.255.255.255"},
                                   {"UDP/UDPRATE", "once per minute"},
                                   {"SerialSync/SERIALRATE", "once per minute"}}));
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.ShowInTaskbar());
    EXPECT_EQ(w.Combo1.Text(), "None");
    EXPECT_EQ(w.Combo2.Text(), "COM1");
    EXPECT_EQ(w.Check1.Value(), 0);
    EXPECT_EQ(w.Check2.Value(), 0);
    EXPECT_EQ(w.AutoStart.Value(), 0);
    EXPECT_FALSE(w.Option1[0].Value());
    EXPECT_FALSE(w.Option1[1].Value());
    EXPECT_FALSE(w.SendUtc());
    EXPECT_EQ(w.UDPrate.Text(), "once per minute");
    EXPECT_EQ(w.SerialRate.Text(), "once per minute");
    EXPECT_EQ(w.UdpRateIndex(), kEveryMinute);
    EXPECT_EQ(w.SerialRateIndex(), kEveryMinute);
    EXPECT_EQ(w.UDPBroadcast.RemoteHost(), "255.255.255.255");
    EXPECT_EQ(w.UDPBroadcast.RemotePort(), kSyncUdpPort);
    EXPECT_FALSE(w.UDPaddress.Visible());
    EXPECT_FALSE(w.SerialRate.Visible());
    EXPECT_FALSE(w.UDPrate.Visible());
    EXPECT_EQ(w.txtGPStime.Text(), "");
    EXPECT_EQ(w.txtPCtime.Text(), "Text1");
    EXPECT_FALSE(w.MSComm1.PortOpen());
    EXPECT_EQ(*rig.gps().calls, (std::vector<std::string>{"BaudRate=0", "PortNumber=1", "PortNumber=1",
                                                         "ClosePort", "PortNumber=0"}));
    EXPECT_TRUE(rig.ui->boxes.empty());
}

// The time base options are applied in order, UTC first; selecting one runs its
// handler, which rewrites both keys before the second is read.
TEST(StellanSettings, TimeBaseOptionsAtLoad) {
    struct Case {
        const char* name;
        const char* timeUtc;
        const char* timeLocal;
        bool utcSelected, localSelected;
        const char* utcAfter;
        const char* localAfter;
    };
    const Case cases[] = {
        {"neither key", nullptr, nullptr, false, false, nullptr, nullptr},
        {"both true", "True", "True", true, false, "True", "False"},
        {"local", "False", "True", false, true, "False", "True"},
        {"numbers and any case", "0", "tRUE", false, true, "False", "True"},
        {"utc as a number", "-1", "false", true, false, "True", "False"},
        {"not a truth value", "yes", "", false, false, "yes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        std::string ini = "[SerialSync]\n";
        if (c.timeUtc) ini += std::string("TimeUTC=") + c.timeUtc + "\n";
        if (c.timeLocal) ini += std::string("TimeLocal=") + c.timeLocal + "\n";
        rig.WriteIni(ini);
        TolmekSetTime& w = rig.Start();
        EXPECT_EQ(w.Option1[0].Value(), c.utcSelected);
        EXPECT_EQ(w.Option1[1].Value(), c.localSelected);
        EXPECT_EQ(w.SendUtc(), c.utcSelected);
        const Keys keys = rig.IniKeys();
        EXPECT_STREQ(Find(keys, "SerialSync/TimeUTC"), c.utcAfter);
        EXPECT_STREQ(Find(keys, "SerialSync/TimeLocal"), c.localAfter);
    }
}

TEST(StellanSettings, BoxValuesAndRateTextsAtLoad) {
    struct Case {
        const char* name;
        const char* sendSync;
        int check2;
        bool serialShown;
        const char* serialRate;
        int rateIndex;
    };
    const Case cases[] = {
        {"ticked with a blank", " 1", 1, true, "once per hour", kEveryHour},
        {"leading number", "1abc", 1, true, "once per day", kEveryDay},
        {"dimmed", "2", 2, false, "once per second", kEverySecond},
        {"refused value stays unticked", "7", 0, false, "Once per minute", kEverySecond},
        {"rounded half to even", "0.5", 0, false, "every minute", kEverySecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        // The UDP box reads the same text, and shows its rate list by the same rule.
        rig.WriteIni(std::string("[SerialSync]\nSendSync=") + c.sendSync + "\nSerialRate=" + c.serialRate +
                     "\n[UDP]\nSendUDP=" + c.sendSync + "\n");
        TolmekSetTime& w = rig.Start();
        EXPECT_EQ(w.Check2.Value(), c.check2);
        EXPECT_EQ(w.SerialRate.Visible(), c.serialShown);
        EXPECT_EQ(w.Combo2.Visible(), c.serialShown);
        EXPECT_EQ(w.Check1.Value(), c.check2);
        EXPECT_EQ(w.UDPrate.Visible(), c.serialShown);
        EXPECT_EQ(w.Label9.Visible(), c.serialShown);
        EXPECT_EQ(w.SerialRate.Text(), c.serialRate);
        EXPECT_EQ(w.SerialRateIndex(), c.rateIndex);
        EXPECT_TRUE(rig.ui->boxes.empty());
    }
}

TEST(StellanSettings, GpsPortAtLoad) {
    struct Case {
        const char* name;
        const char* comport;
        const char* listText;
        std::vector<std::string> calls;
        bool open;
    };
    const Case cases[] = {
        {"listed port", "COM2", "COM2",
         {"BaudRate=0", "PortNumber=1", "PortNumber=1", "PortNumber=2", "BaudRate=0", "ClosePort", "OpenPort COM2"},
         true},
        {"a text not in the list opens COM1", "COM9", "COM9",
         {"BaudRate=0", "PortNumber=1", "PortNumber=1", "BaudRate=0", "ClosePort", "OpenPort COM1"},
         true},
        {"none", "None", "None", {"BaudRate=0", "PortNumber=1", "PortNumber=1", "ClosePort", "PortNumber=0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::PtyPeer com1, com2;
        com1.MapAs(1);
        com2.MapAs(2);
        WindowRig rig;
        rig.WriteIni(std::string("[GPS]\nCOMPORT=") + c.comport + "\n");
        TolmekSetTime& w = rig.Start();
        EXPECT_EQ(w.Combo1.Text(), c.listText);
        EXPECT_EQ(*rig.gps().calls, c.calls);
        EXPECT_EQ(rig.gps().IsOpen(), c.open);
    }
}

TEST(StellanSettings, PortsInConflictAtLoadLeaveTheSyncPortClosedSilently) {
    ::testing::PtyPeer com2;
    com2.MapAs(2);
    WindowRig rig;
    rig.WriteIni("[GPS]\nCOMPORT=COM2\n[SerialSync]\nSendSync= 1\nCOMPORT=COM2\n");
    TolmekSetTime& w = rig.Start();
    EXPECT_TRUE(rig.gps().IsOpen());
    EXPECT_EQ(w.MSComm1.CommPort(), 2);
    EXPECT_FALSE(w.MSComm1.PortOpen());
    EXPECT_EQ(w.Combo2.Text(), "COM2");
    EXPECT_TRUE(rig.ui->boxes.empty());
}

// The serial box's handler runs while the sync list still shows "None", so it
// opens nothing; the load's own step then opens the stored port.
TEST(StellanSettings, SyncPortOpensAfterTheListIsFilled) {
    ::testing::PtyPeer com3;
    com3.MapAs(3);
    WindowRig rig;
    rig.WriteIni("[SerialSync]\nSendSync= 1\nCOMPORT=COM3\n");
    TolmekSetTime& w = rig.Start();
    EXPECT_TRUE(w.MSComm1.PortOpen());
    EXPECT_EQ(w.MSComm1.CommPort(), 3);
    EXPECT_TRUE(w.Combo2.Visible());
    EXPECT_EQ(rig.IniKeys().at("SerialSync/SENDSYNC"), " 1");
}

TEST(StellanSettings, StoredUdpAddressReachesTheControl) {
    WindowRig rig;
    rig.WriteIni("[UDP]\nUDPAddress=127.0.0.1\nSendUDP=1\nUDPrate=once per hour\n");
    TolmekSetTime& w = rig.Start();
    EXPECT_EQ(w.UDPaddress.Text(), "127.0.0.1");
    EXPECT_EQ(w.UDPBroadcast.RemoteHost(), "127.0.0.1");
    EXPECT_EQ(w.Check1.Value(), 1);
    EXPECT_TRUE(w.UDPrate.Visible());
    EXPECT_FALSE(w.UDPaddress.Visible());
    EXPECT_EQ(w.UdpRateIndex(), kEveryHour);
    EXPECT_STREQ(Find(rig.IniKeys(), "UDP/UDPAddress"), "127.0.0.1");
}

// A host name longer than the field's typing limit is kept whole, in the
// field, in the control and in the file, start after start.
TEST(StellanSettings, AStoredHostNameLongerThanTheFieldStaysWhole) {
    WindowRig rig;
    rig.WriteIni("[UDP]\nUDPAddress=clock-display.example.org\nSendUDP=1\n");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        TolmekSetTime& w = rig.Start();
        EXPECT_EQ(w.UDPaddress.Text(), "clock-display.example.org");
        EXPECT_EQ(w.UDPBroadcast.RemoteHost(), "clock-display.example.org");
        EXPECT_STREQ(Find(rig.IniKeys(), "UDP/UDPAddress"), "clock-display.example.org");
        w.Command1_Click();
    }
}

TEST(StellanSettings, KeysAreReadWithoutRegardToCaseAndCutAt749) {
    WindowRig rig;
    WriteIniValue("SerialSync", "SendSync", " 1", rig.IniPath());
    WriteIniValue("UDP", "UDPAddress", std::string(800, 'a'), rig.IniPath());
    EXPECT_EQ(rig.IniKeys().at("SerialSync/SENDSYNC"), " 1");
    EXPECT_EQ(ReadIniValue("SerialSync", "SendSync", rig.IniPath()), "1");
    EXPECT_EQ(ReadIniValue("UDP", "udpaddress", rig.IniPath()), std::string(749, 'a'));
    EXPECT_EQ(ReadIniValue("UDP", "missing", rig.IniPath()), "");
    EXPECT_EQ(ReadIniValue("UDP", "x", rig.Dir() / "absent.ini"), "");
}

TEST(StellanSettings, HandlersWriteTheirKeysInTheirForms) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    w.Check2.UserClick();
    w.Check1.UserClick();
    w.Option1[1].UserClick();
    w.UDPrate.UserChoose(2);
    w.SerialRate.UserChoose(0);
    Keys keys = rig.IniKeys();
    EXPECT_EQ(keys.at("SerialSync/SENDSYNC"), " 1");
    EXPECT_EQ(keys.at("UDP/SENDUDP"), " 1");
    EXPECT_EQ(keys.at("SerialSync/TIMEUTC"), "False");
    EXPECT_EQ(keys.at("SerialSync/TIMELOCAL"), "True");
    EXPECT_EQ(keys.at("UDP/UDPRATE"), "once per hour");
    EXPECT_EQ(keys.at("SerialSync/SERIALRATE"), "once per second");
    EXPECT_EQ(w.UdpRateIndex(), kEveryHour);
    EXPECT_EQ(w.SerialRateIndex(), kEverySecond);
    EXPECT_FALSE(w.SendUtc());
    w.Option1[0].UserClick();
    EXPECT_TRUE(w.SendUtc());
    w.Check1.UserClick();
    EXPECT_EQ(rig.IniKeys().at("UDP/SENDUDP"), " 0");
    EXPECT_FALSE(w.UDPrate.Visible());
}

// The GPS input and the serial sync output never share a port while the sync
// output is on; a port that cannot be opened shows the same message.
TEST(StellanSettings, PortPicksFollowThePortRule) {
    const char* const kMessage = "Please check your comm settings";
    struct Case {
        const char* name;
        const char* ini;
        const char* list;  // "gps" or "sync"
        int pick;
        bool message;
        const char* gpsText;
        const char* syncText;
        bool gpsOpen, syncOpen;
        const char* gpsKey;
        const char* syncKey;
    };
    const Case cases[] = {
        {"gps onto the sync port while the sync output is on", "[SerialSync]\nSendSync=1\nCOMPORT=COM2\n", "gps", 2,
         true, "None", "COM2", false, true, "None", "COM2"},
        {"gps onto the sync port while the sync output is off", "[SerialSync]\nCOMPORT=COM2\n", "gps", 2, false,
         "COM2", "COM2", true, false, "COM2", "COM2"},
        {"gps to another port", "[SerialSync]\nSendSync=1\nCOMPORT=COM2\n", "gps", 3, false, "COM3", "COM2", true,
         true, "COM3", "COM2"},
        {"gps onto a port that is missing", "", "gps", 5, true, "COM5", "COM1", false, false, nullptr, nullptr},
        {"sync onto the gps port", "[GPS]\nCOMPORT=COM2\n", "sync", 2, true, "COM2", "None", true, false, "COM2",
         "None"},
        {"sync onto the gps port with the output off", "[GPS]\nCOMPORT=COM2\n[SerialSync]\nSendSync=0\n", "sync", 2,
         true, "COM2", "None", true, false, "COM2", "None"},
        {"sync to another port opens it whatever the box says", "[GPS]\nCOMPORT=COM2\n", "sync", 3, false, "COM2",
         "COM3", true, true, "COM2", "COM3"},
        {"sync to None closes the port", "[SerialSync]\nSendSync=1\nCOMPORT=COM3\n", "sync", 0, false, "None",
         "None", false, false, nullptr, "None"},
        {"sync onto a port that is missing", "", "sync", 5, true, "None", "COM5", false, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::PtyPeer com2, com3;
        com2.MapAs(2);
        com3.MapAs(3);
        WindowRig rig;
        ScopedEnv missing("TOLMEK_COM5", "/dev/tk-no-such-port");
        rig.WriteIni(c.ini);
        TolmekSetTime& w = rig.Start();
        if (std::string(c.list) == "gps") w.Combo1.UserChoose(c.pick);
        else w.Combo2.UserChoose(c.pick);

        ASSERT_EQ(rig.ui->boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(rig.ui->boxes[0].prompt, kMessage);
            EXPECT_EQ(rig.ui->boxes[0].title, "ERROR");
            EXPECT_EQ(rig.ui->boxes[0].style, forms::vbExclamation);
        }
        EXPECT_EQ(w.Combo1.Text(), c.gpsText);
        EXPECT_EQ(w.Combo2.Text(), c.syncText);
        EXPECT_EQ(rig.gps().IsOpen(), c.gpsOpen);
        EXPECT_EQ(w.MSComm1.PortOpen(), c.syncOpen);
        const Keys keys = rig.IniKeys();
        EXPECT_STREQ(Find(keys, "GPS/COMPORT"), c.gpsKey);
        EXPECT_STREQ(Find(keys, "SerialSync/COMPORT"), c.syncKey);
    }
}

// With the sync output off the pick passes the rule, but a port that the sync
// output holds open still cannot be opened for the GPS.
TEST(StellanSettings, GpsPickOntoThePortTheSyncOutputHolds) {
    ::testing::PtyPeer com2;
    com2.MapAs(2);
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    w.Combo2.UserChoose(2);
    ASSERT_TRUE(w.MSComm1.PortOpen());
    w.Combo1.UserChoose(2);
    ASSERT_EQ(rig.ui->boxes.size(), 1u);
    EXPECT_EQ(rig.ui->boxes[0].prompt, "Please check your comm settings");
    EXPECT_EQ(w.Combo1.Text(), "COM2");
    EXPECT_FALSE(rig.gps().IsOpen());
    EXPECT_STREQ(Find(rig.IniKeys(), "GPS/COMPORT"), nullptr);
    // Picking the same port again is a pick like any other: refused again while
    // the port is held, taken once it is free.
    w.Combo1.UserChoose(2);
    EXPECT_EQ(rig.ui->boxes.size(), 2u);
    w.Combo2.UserChoose(0);
    w.Combo1.UserChoose(2);
    EXPECT_EQ(rig.ui->boxes.size(), 2u);
    EXPECT_TRUE(rig.gps().IsOpen());
    EXPECT_STREQ(Find(rig.IniKeys(), "GPS/COMPORT"), "COM2");
}

// Ticking the serial output onto a port that cannot be opened tells the user
// and leaves the port closed.
TEST(StellanSettings, SerialBoxOntoAPortThatCannotOpen) {
    ScopedEnv missing("TOLMEK_COM4", "/dev/tk-no-such-port");
    WindowRig rig;
    rig.WriteIni("[SerialSync]\nCOMPORT=COM4\n");
    TolmekSetTime& w = rig.Start();
    w.Check2.UserClick();
    ASSERT_EQ(rig.ui->boxes.size(), 1u);
    EXPECT_EQ(rig.ui->boxes[0].prompt, "Please check your comm settings");
    EXPECT_FALSE(w.MSComm1.PortOpen());
    EXPECT_EQ(w.Check2.Value(), 1);
    EXPECT_STREQ(Find(rig.IniKeys(), "SerialSync/SendSync"), " 1");
}

// The start entry holds the real path of the executable, and stands for a
// desktop autostart entry; a stored tick writes it again at every start.
TEST(StellanSettings, StartWithTheDesktop) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    const std::filesystem::path entry = sys::AutostartEntryPath("Stellan");

    w.AutoStart.UserClick();
    EXPECT_EQ(RunValue("Stellan"), ExecutablePath());
    EXPECT_TRUE(std::filesystem::exists(ExecutablePath()));
    EXPECT_TRUE(std::filesystem::exists(entry));
    EXPECT_STREQ(Find(rig.IniKeys(), "GPS/AutoStart"), " 1");

    w.AutoStart.UserClick();
    EXPECT_EQ(RunValue("Stellan"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_STREQ(Find(rig.IniKeys(), "GPS/AutoStart"), " 0");

    forms::Forms::Unload<TolmekSetTime>();
    WriteIniValue("GPS", "AutoStart", " 1", rig.IniPath());
    rig.Start();
    EXPECT_EQ(RunValue("Stellan"), ExecutablePath());
}

TEST(StellanSettings, RegistryValueKinds) {
    WindowRig rig;
    const std::string key = "Software\\Test";
    EXPECT_FALSE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, "n", oa::Variant(int32_t{5})));
    sys::HKEY created = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, key, &created), sys::ERROR_SUCCESS);
    sys::RegCloseKey(created);
    EXPECT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, "n", oa::Variant(int16_t{-2})));
    EXPECT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, "s", oa::Variant("text")));
    try {
        WriteRegistryValue(sys::HKEY_CURRENT_USER, key, "d", oa::Variant(2.5));
        ADD_FAILURE() << "a double was stored";
    } catch (const oa::ComError& e) {
        EXPECT_EQ(e.Number(), 1001);
        EXPECT_EQ(e.Description(), "Unsupported value type");
    }
    sys::HKEY opened = nullptr;
    ASSERT_EQ(sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, key, &opened), sys::ERROR_SUCCESS);
    sys::RegValue value;
    ASSERT_EQ(sys::RegQueryValueEx(opened, "n", &value), sys::ERROR_SUCCESS);
    EXPECT_EQ(value.AsDword(), 0xFFFFFFFEu);
    EXPECT_EQ(sys::RegQueryValueEx(opened, "d", &value), sys::ERROR_FILE_NOT_FOUND);
    sys::RegCloseKey(opened);
    EXPECT_TRUE(DeleteRegistryValue(sys::HKEY_CURRENT_USER, key, "s"));
    EXPECT_FALSE(DeleteRegistryValue(sys::HKEY_CURRENT_USER, key, "s"));
}

}  // namespace
}  // namespace stellan::testing
