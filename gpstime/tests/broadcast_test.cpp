// The time sync text, byte for byte, on the serial sync port and by UDP, at
// each rate, under the virtual clock.
#include <gtest/gtest.h>

#include <netdb.h>

#include <algorithm>

#include "gpstime/tests/window_rig.h"
#include "platform/testing/pty_peer.h"
#include "platform/testing/udp_listener.h"

namespace stellan::testing {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kLocalTail = "         1         #";
constexpr const char* kUtcTail = "0000000001000000000#";

TEST(StellanSyncText, BothForms) {
    ScopedEnv tz("TZ", "ZZZ-2");
    EXPECT_EQ(SyncString(Local(2024, 7, 3, 14, 5, 9), false), "*09051403072024         1         #");
    EXPECT_EQ(SyncString(Local(2024, 7, 3, 1, 5, 9, 999), true), "*09052302072024" + std::string(kUtcTail));
    EXPECT_EQ(SyncString(Local(2024, 7, 3, 1, 5, 9), false).size(), 35u);
}

// A window whose two outputs reach a pseudo-terminal on COM3 and a loopback
// listener, each at its rate.
struct BroadcastRig {
    BroadcastRig(msg::TimePoint start, const std::string& serialRate, const std::string& udpRate, bool utc = false)
        : rig(start) {
        sync.MapAs(3);
        rig.WriteIni("[SerialSync]\nSendSync= 1\nCOMPORT=COM3\nSerialRate=" + serialRate + "\nTimeUTC=" +
                     (utc ? "True" : "False") + "\n[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=" + udpRate + "\n");
        TolmekSetTime& w = rig.Start();
        w.UDPBroadcast.SetLocalPort(0);
        w.UDPBroadcast.SetRemotePort(listener.Port());
    }
    TolmekSetTime& w() { return rig.window(); }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) rig.TurnSecond();
    }
    Texts Datagrams() {
        Texts texts;
        while (auto datagram = listener.Receive(std::chrono::milliseconds(100))) texts.push_back(datagram->data);
        return texts;
    }
    // The texts the sync port sent, when `count` of them came and no more.
    Texts SerialLines(size_t count) {
        std::string bytes = sync.Read(count * 35, std::chrono::milliseconds(500));
        bytes += sync.Read(1, std::chrono::milliseconds(20));
        Texts texts;
        for (size_t at = 0; at < bytes.size(); at += 35) texts.push_back(bytes.substr(at, 35));
        return texts;
    }

    ::testing::PtyPeer sync;
    ::testing::UdpListener listener;
    WindowRig rig;
};

std::string Local(const char* fields) { return std::string("*") + fields + kLocalTail; }
std::string Utc(const char* fields) { return std::string("*") + fields + kUtcTail; }

TEST(StellanBroadcast, EachRateOnBothChannels) {
    struct Case {
        const char* name;
        msg::TimePoint start;
        int ticks;
        const char* serialRate;
        const char* udpRate;
        bool utc;
        Texts serial;
        Texts udp;
    };
    const Case cases[] = {
        {"every second, local", stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500), 3,
         "once per second", "once per second", false,
         {Local("09051403072024"), Local("10051403072024"), Local("11051403072024")},
         {Local("09051403072024"), Local("10051403072024"), Local("11051403072024")}},
        {"every minute, UTC", stellan::testing::Local(2024, 7, 3, 14, 5, 58, 500), 62,
         "once per minute", "once per minute", true,
         {Utc("59051203072024"), Utc("00061203072024"), Utc("00071203072024")},
         {Utc("59051203072024"), Utc("00061203072024"), Utc("00071203072024")}},
        {"every hour, local", stellan::testing::Local(2024, 7, 3, 14, 59, 58, 500), 7,
         "once per hour", "once per hour", false,
         {Local("59591403072024"), Local("00001503072024")},
         {Local("59591403072024"), Local("00001503072024")}},
        {"every day follows the local date, UTC", stellan::testing::Local(2024, 7, 3, 23, 59, 58, 500), 5,
         "once per day", "once per day", true,
         {Utc("59592103072024"), Utc("00002203072024")},
         {Utc("59592103072024"), Utc("00002203072024")}},
        {"serial every minute, UDP every hour", stellan::testing::Local(2024, 7, 3, 14, 59, 58, 500), 63,
         "once per minute", "once per hour", false,
         {Local("59591403072024"), Local("00001503072024"), Local("00011503072024")},
         {Local("59591403072024"), Local("00001503072024")}},
        {"a rate text that matches none sends every second", stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500), 2,
         "Once per minute", "hourly", false,
         {Local("09051403072024"), Local("10051403072024")},
         {Local("09051403072024"), Local("10051403072024")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BroadcastRig b(c.start, c.serialRate, c.udpRate, c.utc);
        b.Ticks(c.ticks);
        EXPECT_EQ(b.SerialLines(c.serial.size()), c.serial);
        EXPECT_EQ(b.Datagrams(), c.udp);
        EXPECT_TRUE(b.rig.ui->boxes.empty());
    }
}

// The SendUDP timer drives the ticks: each waits for the next second of the
// PC clock, so the texts carry consecutive seconds.
TEST(StellanBroadcast, TheTimerSendsJustAfterEachSecond) {
    BroadcastRig b(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500),
                   "once per second", "once per second");
    msg::VirtualClock& clock = static_cast<msg::VirtualClock&>(msg::GetClock());
    clock.AdvanceAndRun(std::chrono::milliseconds(2600));
    const Texts udp = b.Datagrams();
    ASSERT_GE(udp.size(), 2u);
    EXPECT_EQ(udp[0], Local("09051403072024"));
    EXPECT_EQ(udp[1], Local("10051403072024"));
    EXPECT_EQ(b.SerialLines(udp.size()), udp);
}

// A tick does not wait for the second to turn on the user-interface thread (the
// timer places it just after the turn): sentences, clicks and painting are never
// held up by the sync output.
TEST(StellanBroadcast, ATickDoesNotWaitForTheSecond) {
    BroadcastRig b(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500), "once per second", "once per second");
    const msg::TimePoint before = msg::GetClock().Now();
    b.w().SendUDP_Timer();
    EXPECT_EQ(msg::GetClock().Now(), before);
    EXPECT_EQ(b.w().SyncString(), Local("08051403072024"));
}

TEST(StellanBroadcast, UncheckedBoxesAndAClosedPortSendNothing) {
    BroadcastRig b(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500),
                   "once per second", "once per second");
    b.w().Check1.UserClick();
    b.w().Combo2.UserChoose(0);
    b.w().Check2.SetValue(1);
    b.Ticks(2);
    EXPECT_TRUE(b.Datagrams().empty());
    EXPECT_TRUE(b.SerialLines(0).empty());
    EXPECT_EQ(b.w().SyncString(), Local("10051403072024"));
}

// A failing send shows its message once; after a send that succeeds, the next
// failure shows it again.
TEST(StellanBroadcast, UdpSendFailureShowsOnceUntilASendSucceeds) {
    ::testing::FakeResolver resolver;
    resolver.Fail("displays.invalid", EAI_NONAME);
    BroadcastRig b(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500), "once per second", "once per second");
    b.w().UDPaddress.SetText("displays.invalid");
    b.Ticks(3);
    ASSERT_EQ(b.rig.ui->boxes.size(), 1u);
    EXPECT_EQ(b.rig.ui->boxes[0].title, "11001");
    EXPECT_EQ(b.rig.ui->boxes[0].style, forms::vbCritical);
    EXPECT_FALSE(b.rig.ui->boxes[0].prompt.empty());
    // The box holds nothing: the serial output went on at every tick.
    EXPECT_TRUE(b.rig.ui->boxes[0].modeless);
    EXPECT_EQ(b.SerialLines(3), (Texts{Local("09051403072024"), Local("10051403072024"), Local("11051403072024")}));

    b.w().UDPaddress.SetText("127.0.0.1");
    b.Ticks(1);
    EXPECT_EQ(b.Datagrams().size(), 1u);
    b.w().UDPaddress.SetText("displays.invalid");
    b.Ticks(2);
    EXPECT_EQ(b.rig.ui->boxes.size(), 2u);
}

// A host name whose name server never answers holds up no tick: the serial text
// goes out every second, the UDP failure shows once, and the one look-up is
// still out when the ticks are done.
TEST(StellanBroadcast, ANameServerThatNeverAnswersHoldsUpNoTick) {
    ::testing::FakeResolver resolver;
    resolver.Add("displays.example", 0x7F000001);
    resolver.Hold("displays.example");
    BroadcastRig b(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500), "once per second", "once per second");
    b.w().UDPaddress.SetText("displays.example");
    b.Ticks(3);
    EXPECT_EQ(b.SerialLines(3), (Texts{Local("09051403072024"), Local("10051403072024"), Local("11051403072024")}));
    ASSERT_EQ(b.rig.ui->boxes.size(), 1u);
    EXPECT_EQ(b.rig.ui->boxes[0].title, "11002");
    EXPECT_TRUE(b.rig.ui->boxes[0].modeless);
    EXPECT_TRUE(PumpUntil([&] { return resolver.Held() == 1; }));
    EXPECT_EQ(resolver.Calls(), 1);

    resolver.Release();
    EXPECT_TRUE(PumpUntil([&] {
        b.Ticks(1);
        return !b.Datagrams().empty();
    }));
}

// A sync port that fails a write is closed and its message shown once.
TEST(StellanBroadcast, FailedSerialWriteClosesThePort) {
    BroadcastRig b(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500),
                   "once per second", "once per second");
    b.Ticks(1);
    EXPECT_EQ(b.SerialLines(1).size(), 1u);
    b.sync.Vanish();
    b.Ticks(3);
    EXPECT_FALSE(b.w().MSComm1.PortOpen());
    ASSERT_EQ(b.rig.ui->boxes.size(), 1u);
    EXPECT_EQ(b.rig.ui->boxes[0].prompt, "Please check your comm settings");
    EXPECT_EQ(b.rig.ui->boxes[0].title, "ERROR");
    EXPECT_TRUE(b.rig.ui->boxes[0].modeless);
    EXPECT_EQ(b.Datagrams().size(), 4u);
}

// A GPS port that cannot be opened is told in one line on stderr; the sync
// outputs go on without it.
TEST(StellanBroadcast, AGpsPortThatCannotOpenIsToldOnceAndTheOutputsGoOn) {
    ScopedEnv absent("TOLMEK_COM5", "/dev/tolmek-absent-gps-port");
    ::testing::PtyPeer sync;
    sync.MapAs(3);
    ::testing::UdpListener listener;
    WindowRig rig(stellan::testing::Local(2024, 7, 3, 14, 5, 8, 500));
    rig.WriteIni("[GPS]\nCOMPORT=COM5\n[SerialSync]\nSendSync= 1\nCOMPORT=COM3\nSerialRate=once per second\n"
                 "[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    ::testing::internal::CaptureStderr();
    TolmekSetTime& w = rig.Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("stellan: the GPS port COM5 cannot be opened: "), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(rig.ui->boxes.empty());
    w.UDPBroadcast.SetLocalPort(0);
    w.UDPBroadcast.SetRemotePort(listener.Port());
    w.SendUDP_Timer();
    EXPECT_TRUE(listener.Receive(std::chrono::milliseconds(500)));
    EXPECT_EQ(sync.Read(35, std::chrono::milliseconds(500)).size(), 35u);
}

}  // namespace
}  // namespace stellan::testing
