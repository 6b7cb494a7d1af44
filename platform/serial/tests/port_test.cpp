#include <filesystem>
#include "platform/serial/port.h"
#include "platform/sys/registry.h"
#include "platform/testing/temporary_registry_store.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "platform/serial/termios_line.h"
#include "platform/testing/fake_port.h"
#include "platform/testing/pty_peer.h"

namespace serial {
namespace {

using namespace std::chrono_literals;
using Kind = PortError::Kind;

template <class F>
Kind KindOf(F&& f) {
    try {
        f();
    } catch (const PortError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no PortError";
    return Kind::Io;
}

std::string ReadAll(Port& port, std::size_t count) {
    std::string got;
    std::uint8_t buffer[64];
    while (got.size() < count) {
        const std::size_t n = port.Read(buffer, 2000ms);
        if (n == 0) break;
        got.append(reinterpret_cast<char*>(buffer), n);
    }
    return got;
}

TEST(ComName, OnlyComNumbersNameAPort) {
    ::unsetenv("TOLMEK_COM3");
    struct Case {
        const char* name;
        const char* path;  // nullptr: refused
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},   {"com3", "/dev/ttyS2"}, {"COM16", "/dev/ttyS15"},
        {"COM255", "/dev/ttyS254"}, {"COM0", nullptr},      {"COM256", nullptr},
        {"COM01", nullptr},       {"COM", nullptr},       {"COM1x", nullptr},
        {"LPT1", nullptr},        {"/dev/ttyS0", nullptr}, {"", nullptr},
        {" COM1", nullptr},       {"None", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path) {
            EXPECT_EQ(DevicePath(c.name), c.path);
        } else {
            EXPECT_EQ(KindOf([&] { DevicePath(c.name); }), Kind::BadName);
        }
    }
}

TEST(ComName, MappingMustStayUnderDev) {
    struct Case {
        const char* mapped;
        bool accepted;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", true},        {"/dev/pts/7", true},
        {"/dev/serial/by-id/x", true}, {"/etc/passwd", false},
        {"dev/ttyS0", false},          {"/dev/", false},
        {"/dev/../etc/passwd", false}, {"/dev/pts/../../tmp/x", false},
        {"/dev//ttyS0", false},        {"/devices/ttyS0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapped);
        ::setenv("TOLMEK_COM9", c.mapped, 1);
        if (c.accepted) {
            EXPECT_EQ(DevicePath("COM9"), c.mapped);
        } else {
            EXPECT_EQ(KindOf([] { DevicePath("COM9"); }), Kind::BadName);
            Port port;
            EXPECT_EQ(KindOf([&] { port.Open("COM9"); }), Kind::BadName);
        }
    }
    ::unsetenv("TOLMEK_COM9");
}

TEST(ComName, RegistryStoreMapsAPortAndTheEnvironmentWins) {
    testing::TemporaryRegistryStore store;
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, kPortMapKey, &key), sys::ERROR_SUCCESS);
    sys::RegSetValueEx(key, "COM4", sys::RegValue::Sz("/dev/ttyUSB1"));
    sys::RegSetValueEx(key, "COM5", sys::RegValue::Sz("/tmp/not-a-device"));
    sys::RegCloseKey(key);
    ::unsetenv("TOLMEK_COM4");
    ::unsetenv("TOLMEK_COM5");

    EXPECT_EQ(DevicePath("COM4"), "/dev/ttyUSB1");
    EXPECT_EQ(KindOf([] { DevicePath("COM5"); }), Kind::BadName);
    EXPECT_EQ(DevicePath("COM6"), "/dev/ttyS5");
    ::setenv("TOLMEK_COM4", "/dev/pts/3", 1);
    EXPECT_EQ(DevicePath("COM4"), "/dev/pts/3");
    ::unsetenv("TOLMEK_COM4");
}

TEST(Port, MissingDeviceIsReported) {
    ::setenv("TOLMEK_COM9", "/dev/no-such-serial-device", 1);
    Port port;
    EXPECT_EQ(KindOf([&] { port.Open("COM9"); }), Kind::NoDevice);
    EXPECT_FALSE(port.IsOpen());
    ::unsetenv("TOLMEK_COM9");
}

TEST(Port, RoundTripOverPseudoTerminal) {
    testing::PtyPeer peer;
    Port port;
    port.Open(peer.MapAs(5));
    port.Configure({4800, 8, Parity::None, StopBits::One});
    port.SetDtr(true);   // a pseudo-terminal has no modem lines; that is no failure
    port.SetRts(false);

    port.Write("$GPRMC\r\n");
    EXPECT_EQ(peer.Read(8), "$GPRMC\r\n");  // raw: no translation of the line end

    peer.Write(std::string("\x1b\r\n\xff\0z", 6));
    EXPECT_EQ(ReadAll(port, 6), std::string("\x1b\r\n\xff\0z", 6));

    std::uint8_t buffer[8];
    EXPECT_EQ(port.Read(buffer, 20ms), 0u);  // nothing more: the wait runs out
}

TEST(Port, SecondOpenIsRefusedUntilTheFirstCloses) {
    testing::PtyPeer peer;
    const std::string name = peer.MapAs(6);
    Port first;
    first.Open(name);
    EXPECT_EQ(KindOf([&] { first.Open(name); }), Kind::AlreadyOpen);
    Port second;
    EXPECT_EQ(KindOf([&] { second.Open(name); }), Kind::InUse);
    EXPECT_FALSE(second.IsOpen());

    first.Close();
    second.Open(name);
    EXPECT_TRUE(second.IsOpen());
}

TEST(Port, EverySettingTheProgramsUseIsAccepted) {
    testing::PtyPeer peer;
    Port port;
    port.Open(peer.MapAs(7));
    struct Case {
        const char* what;
        LineSettings settings;
        tcflag_t cflags;  // the character size, parity and stop flags on the line
    };
    const Case cases[] = {
        {"GPS 4800,N,8,1", {4800, 8, Parity::None, StopBits::One}, CS8},
        {"sync 9600,N,8,1", {9600, 8, Parity::None, StopBits::One}, CS8},
        {"module 300,N,8,2", {300, 8, Parity::None, StopBits::Two}, CS8 | CSTOPB},
        {"110,E,7,1", {110, 7, Parity::Even, StopBits::One}, CS7 | PARENB},
        {"14400,O,6,1.5", {14400, 6, Parity::Odd, StopBits::OnePointFive}, CS6 | PARENB | PARODD | CSTOPB},
        {"56000,M,5,1", {56000, 5, Parity::Mark, StopBits::One}, CS5 | PARENB | PARODD | CMSPAR},
        {"128000,S,8,2", {128000, 8, Parity::Space, StopBits::Two}, CS8 | PARENB | CMSPAR | CSTOPB},
        {"256000,N,8,1", {256000, 8, Parity::None, StopBits::One}, CS8},
        {"RTS/CTS", {115200, 8, Parity::None, StopBits::One, Handshaking::RtsCts}, CS8 | CRTSCTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NO_THROW(port.Configure(c.settings));
        // A pseudo-terminal keeps only some of the flags, so the flags are checked as
        // the layer sets them on the line.
        termios tio{};
        tio.c_cflag = CS8 | PARENB | CSTOPB;  // whatever was there before is replaced
        detail::ApplyLineSettings(c.settings, tio);
        EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS), c.cflags);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.settings.parity != Parity::None);
    }
}

TEST(Port, SettingsOutsideTheLinesRangeAreRefused) {
    testing::PtyPeer peer;
    Port port;
    port.Open(peer.MapAs(7));
    const LineSettings cases[] = {
        {109, 8, Parity::None, StopBits::One},
        {256001, 8, Parity::None, StopBits::One},
        {0, 8, Parity::None, StopBits::One},
        {9600, 4, Parity::None, StopBits::One},
        {9600, 9, Parity::None, StopBits::One},
    };
    for (const LineSettings& s : cases) {
        SCOPED_TRACE(std::to_string(s.baudRate) + "/" + std::to_string(s.dataBits));
        EXPECT_EQ(KindOf([&] { port.Configure(s); }), Kind::SettingsRefused);
    }
    EXPECT_TRUE(port.IsOpen());  // a refusal leaves the port open
}

TEST(Port, FakePortRefusesSettingsOrInitialisationOnDemand) {
    testing::PtyPeer peer;
    const std::string name = peer.MapAs(8);
    Port port;
    port.Open(name);
    {
        testing::FakePort fake(name);
        fake.RefuseSettings();
        EXPECT_EQ(KindOf([&] { port.Configure({}); }), Kind::SettingsRefused);
        fake.RefuseSettings(false);
        fake.FailInitialisation();
        EXPECT_NO_THROW(port.Configure({}));
        EXPECT_EQ(KindOf([&] { port.PrepareEvents(kEvRxChar); }), Kind::InitFailed);
    }
    EXPECT_NO_THROW(port.PrepareEvents(kEvRxChar));  // gone with the fake

    testing::PtyPeer other;
    Port otherPort;
    otherPort.Open(other.MapAs(9));
    testing::FakePort fake(name);
    fake.RefuseSettings();
    EXPECT_NO_THROW(otherPort.Configure({}));  // the fake only touches its own device
}

TEST(Port, WaitEventReportsArrivalAndWakesOnClose) {
    testing::PtyPeer peer;
    Port port;
    port.Open(peer.MapAs(10));
    port.PrepareEvents(0x1F9);
    EXPECT_EQ(port.WaitEvent(20ms), 0u);
    peer.Write("5");
    EXPECT_EQ(port.WaitEvent(2000ms), kEvRxChar);

    // A listener waiting without limit wakes when another thread closes the port.
    std::uint8_t buffer[4];
    ASSERT_EQ(port.Read(buffer), 1u);
    auto waiter = std::async(std::launch::async, [&] { return port.WaitEvent(); });
    std::this_thread::sleep_for(30ms);
    port.Close();
    ASSERT_EQ(waiter.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 0u);
    EXPECT_EQ(KindOf([&] { port.WaitEvent(); }), Kind::NotOpen);
    EXPECT_EQ(KindOf([&] { port.Read(buffer); }), Kind::NotOpen);
}

// The calls of a port that find its device gone.
struct DeviceCall {
    const char* what;
    std::function<void(Port&)> call;
};
const DeviceCall kDeviceCalls[] = {
    {"wait", [](Port& p) { p.PrepareEvents(kEvRxChar); p.WaitEvent(2000ms); }},
    {"read", [](Port& p) { std::uint8_t b[4]; p.Read(b, 2000ms); }},
    {"write", [](Port& p) { p.Write("x"); }},
};

TEST(Port, VanishingDeviceIsAHangUp) {
    for (const DeviceCall& c : kDeviceCalls) {
        SCOPED_TRACE(c.what);
        testing::PtyPeer peer;
        Port port;
        port.Open(peer.MapAs(11));
        peer.Vanish();
        EXPECT_EQ(KindOf([&] { c.call(port); }), Kind::HungUp);
    }
}

// Whichever call finds the device gone, and however many, its COM port counts
// one loss for the open; the next open's loss counts again, other ports' none.
TEST(Port, ALostDeviceCountsOnceForEachOpenOfItsComPort) {
    for (const DeviceCall& c : kDeviceCalls) {
        SCOPED_TRACE(c.what);
        const unsigned long before = PortLosses("COM12");
        const unsigned long other = PortLosses("COM13");
        Port port;
        for (unsigned long open = 1; open <= 2; ++open) {
            testing::PtyPeer peer;
            port.Open(peer.MapAs(12));
            EXPECT_EQ(PortLosses("COM12"), before + open - 1);
            peer.Vanish();
            EXPECT_EQ(KindOf([&] { c.call(port); }), Kind::HungUp);
            EXPECT_EQ(KindOf([&] { c.call(port); }), Kind::HungUp);
            EXPECT_EQ(PortLosses("com12"), before + open);
            port.Close();
        }
        EXPECT_EQ(PortLosses("COM13"), other);
    }
    EXPECT_EQ(PortLosses("LPT1"), 0u);
}

TEST(PtyPeer, PlaysADeviceOnAScript) {
    testing::PtyPeer peer;
    Port port;
    port.Open(peer.MapAs(12));
    peer.Play({{"g\r", "05\r"}, {"o\r", "123456x0112260?y"}});
    port.Write("o\rg\r");
    EXPECT_EQ(ReadAll(port, 19), "123456x0112260?y05\r");
    peer.Stop();
    EXPECT_EQ(peer.Received(), "o\rg\r");

    peer.Play([](std::string_view chunk) { return std::string(chunk); });  // an echoing module
    port.Write("h");
    EXPECT_EQ(ReadAll(port, 1), "h");
}

}  // namespace
}  // namespace serial
