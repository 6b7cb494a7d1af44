#include "platform/serial/comm_control.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/expect_com_error.h"
#include "platform/testing/fake_port.h"
#include "platform/testing/loop_wait.h"
#include "platform/testing/poll_pump.h"
#include "platform/testing/pty_peer.h"

namespace serial {
namespace {

using namespace std::chrono_literals;

TEST(CommSettings, GoodTextsAreTakenBadOnesRaise380) {
    struct Good {
        const char* text;
        const char* reads;
    };
    const Good good[] = {
        {"4800,N,8,1", "4800,n,8,1"},   {"9600,n,8,1", "9600,n,8,1"},
        {"300,N,8,2", "300,n,8,2"},     {"110,E,7,1.5", "110,e,7,1.5"},
        {"19200,o,6,1", "19200,o,6,1"}, {"256000,M,5,2", "256000,m,5,2"},
        {"14400,s,8,1", "14400,s,8,1"},
    };
    testing::PollPump pump;
    CommControl control(pump);
    EXPECT_EQ(control.Settings(), "9600,n,8,1");
    for (const Good& g : good) {
        SCOPED_TRACE(g.text);
        EXPECT_NO_THROW(control.SetSettings(g.text));
        EXPECT_EQ(control.Settings(), g.reads);
    }

    const char* bad[] = {
        "",           "4800",          "4800,N,8",     "4800,N,8,1,",  "4800,X,8,1",
        "4800,N,9,1", "4800,N,4,1",    "4800,N,8,3",   "4800,N,8,1.0", "109,N,8,1",
        "256001,N,8,1", " 4800,N,8,1", "4800;N;8;1",   "abc,N,8,1",    "-4800,N,8,1",
        "4800,NN,8,1", "4800,N,08,1",  "4800,,8,1",
    };
    control.SetSettings("4800,N,8,1");
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(testing::ExpectComError([&] { control.SetSettings(text); }, 380, "Invalid property value"),
                  "CommControl.Settings");
        EXPECT_EQ(control.Settings(), "4800,n,8,1");  // unchanged
    }
}

// A control on a pseudo-terminal, set up as the NMEA device sets up its port.
struct NmeaPort {
    testing::PtyPeer peer;
    testing::PollPump pump;
    CommControl control{pump};
    std::vector<int> events;
    std::string received;

    explicit NmeaPort(int number = 3) {
        peer.MapAs(number);
        control.SetCommPort(number);
        control.SetSettings("4800,N,8,1");
        control.SetRThreshold(1);
        control.SetSThreshold(1);
        control.SetInBufferSize(1024);
        control.SetOutBufferSize(512);
        control.SetInputLen(0);
        control.SetInputMode(comInputModeBinary);
        control.OnComm = [this] {
            events.push_back(control.CommEvent());
            if (control.CommEvent() == comEvReceive) received += control.Input();
        };
        control.SetPortOpen(true);
    }
    bool WaitFor(std::size_t bytes) {
        return pump.RunUntil([&] { return received.size() >= bytes; });
    }
};

TEST(CommControl, OnCommOnArrivalAndOutputOverAPseudoTerminal) {
    NmeaPort port;
    ASSERT_TRUE(port.control.PortOpen());
    port.peer.Write("$GPGGA,1*00\r\n");
    ASSERT_TRUE(port.WaitFor(13));
    EXPECT_EQ(port.received, "$GPGGA,1*00\r\n");
    ASSERT_FALSE(port.events.empty());
    EXPECT_EQ(port.events.front(), comEvReceive);

    port.events.clear();
    port.control.Output("abc");
    EXPECT_EQ(port.peer.Read(3), "abc");
    ASSERT_TRUE(port.pump.RunUntil([&] { return !port.events.empty(); }));
    EXPECT_EQ(port.events, std::vector<int>{comEvSend});

    port.control.SetPortOpen(false);
    EXPECT_FALSE(port.control.PortOpen());
    EXPECT_EQ(port.pump.Watches(), 0u);
}

TEST(CommControl, EventsComeThroughTheOwningThreadsLoop) {
    testing::PtyPeer peer;
    CommControl control;
    control.SetCommPort(2);
    peer.MapAs(2);
    control.SetRThreshold(1);
    control.SetSThreshold(1);
    std::vector<int> events;
    std::string received;
    control.OnComm = [&] {
        events.push_back(control.CommEvent());
        if (control.CommEvent() == comEvReceive) received += control.Input();
    };
    control.SetPortOpen(true);

    peer.Write("$GPRMC\r\n");
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return received.size() == 8; }));
    EXPECT_EQ(received, "$GPRMC\r\n");

    events.clear();
    control.Output("*0905");
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int>{comEvSend});
    EXPECT_EQ(peer.Read(5), "*0905");
    control.SetPortOpen(false);
}

TEST(CommControl, InputTakesInputLenBytesAtATime) {
    NmeaPort port;
    port.control.OnComm = nullptr;
    port.control.SetInputLen(4);
    port.peer.Write("abcdef");
    ASSERT_TRUE(port.pump.RunUntil([&] { return port.control.InBufferCount() == 6; }));
    EXPECT_EQ(port.control.Input(), "abcd");
    EXPECT_EQ(port.control.Input(), "ef");
    EXPECT_EQ(port.control.Input(), "");
}

TEST(CommControl, NoReceiveEventWithoutThreshold) {
    NmeaPort port;
    port.control.SetRThreshold(0);
    port.peer.Write("x");
    ASSERT_TRUE(port.pump.RunUntil([&] { return port.control.InBufferCount() == 1; }));
    port.pump.RunFor(30ms);
    EXPECT_TRUE(port.events.empty());
}

TEST(CommControl, FullInputBufferLosesBytesAndSaysSo) {
    testing::PtyPeer peer;
    testing::PollPump pump;
    CommControl control(pump);
    peer.MapAs(4);
    control.SetCommPort(4);
    control.SetInBufferSize(4);
    std::vector<int> events;
    control.OnComm = [&] { events.push_back(control.CommEvent()); };
    control.SetPortOpen(true);
    peer.Write("abcdefgh");
    ASSERT_TRUE(pump.RunUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int>{comEventRxOver});
    EXPECT_EQ(control.Input(), "abcd");
}

// More than the input buffer holds arrives before the owner's loop looks: each
// event brings a buffer's worth, and the events go on until every byte is read.
TEST(CommControl, ABurstLargerThanTheInputBufferArrivesWhole) {
    NmeaPort port;
    std::string burst;
    for (int i = 0; burst.size() < 2200; ++i) burst += "$GPGSV,3," + std::to_string(i) + ",12*00\r\n";
    port.peer.Write(burst);
    ASSERT_TRUE(port.peer.WaitUntilPending(burst.size()));
    ASSERT_TRUE(port.WaitFor(burst.size())) << port.received.size();
    EXPECT_EQ(port.received, burst);
    EXPECT_GE(port.events.size(), 3u);
    EXPECT_EQ(std::count(port.events.begin(), port.events.end(), comEventRxOver), 0);
}

TEST(CommControl, VanishedDeviceRaisesCarrierChangeOnce) {
    NmeaPort port;
    ::testing::internal::CaptureStderr();
    port.peer.Vanish();
    ASSERT_TRUE(port.pump.RunUntil([&] { return !port.events.empty(); }));
    port.pump.RunFor(30ms);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(port.events, std::vector<int>{comEvCD});
    // One line says which port went, for a program that runs unattended.
    EXPECT_NE(err.find(": COM" + std::to_string(port.control.CommPort()) + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("has gone away\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    testing::ExpectComError([&] { port.control.Output("x"); }, comPortNotOpen, "The device is not open");
}

TEST(CommControl, HandlerMayCloseThePort) {
    NmeaPort port;
    port.control.OnComm = [&] { port.control.SetPortOpen(false); };
    port.peer.Write("x");
    port.pump.RunFor(50ms);
    EXPECT_FALSE(port.control.PortOpen());
}

TEST(CommControl, ErrorsCarryTheControlsNumbers) {
    testing::PtyPeer peer;
    const std::string name = peer.MapAs(5);
    testing::PollPump pump;
    struct Case {
        const char* what;
        std::function<void(CommControl&)> act;
        long number;
        const char* description;
    };
    const Case cases[] = {
        {"port 0", [](CommControl& c) { c.SetCommPort(0); }, 8002, "Invalid port number"},
        {"no such device",
         [](CommControl& c) {
             ::setenv("TOLMEK_COM20", "/dev/no-such-serial-device", 1);
             c.SetCommPort(20);
             c.SetPortOpen(true);
         },
         8002, "Invalid port number"},
        {"mapped outside /dev",
         [](CommControl& c) {
             ::setenv("TOLMEK_COM20", "/tmp/serial", 1);
             c.SetCommPort(20);
             c.SetPortOpen(true);
         },
         8002, "Invalid port number"},
        {"held by another opener",
         [&](CommControl& c) {
             Port holder;
             holder.Open(name);
             c.SetCommPort(5);
             c.SetPortOpen(true);
         },
         8010, "The hardware is not available (locked by another device)"},
        {"opened twice",
         [](CommControl& c) {
             c.SetCommPort(5);
             c.SetPortOpen(true);
             c.SetPortOpen(true);
         },
         8005, "Port already open"},
        {"port changed while open",
         [](CommControl& c) {
             c.SetCommPort(5);
             c.SetPortOpen(true);
             c.SetCommPort(6);
         },
         8005, "Port already open"},
        {"settings refused",
         [](CommControl& c) {
             testing::FakePort fake;
             fake.RefuseSettings();
             c.SetCommPort(5);
             c.SetPortOpen(true);
         },
         8015, "Could not set comm state, there may be one or more invalid communications parameters"},
        {"output while closed", [](CommControl& c) { c.Output("x"); }, 8012, "The device is not open"},
        {"input while closed", [](CommControl& c) { c.Input(); }, 8012, "The device is not open"},
        {"negative threshold", [](CommControl& c) { c.SetRThreshold(-1); }, 380, "Invalid property value"},
        {"input mode 2", [](CommControl& c) { c.SetInputMode(2); }, 380, "Invalid property value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommControl control(pump);
        const std::string source = testing::ExpectComError([&] { c.act(control); }, c.number, c.description);
        EXPECT_EQ(source.rfind("CommControl.", 0), 0u) << source;
        if (c.number != 8005) {
            EXPECT_FALSE(control.PortOpen());
        }
    }
    ::unsetenv("TOLMEK_COM20");
    EXPECT_EQ(pump.Watches(), 0u);  // every control that ended unwatched its port
}

}  // namespace
}  // namespace serial
