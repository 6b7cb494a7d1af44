/*
 * Tests the UDP control end to end over loopback with a real listener socket. A fake resolver
 * stands in for the system resolver; it can answer, fail, or hold a look-up until it is released.
 * A virtual clock drives the refresh of a name's address. Errors are checked by number, by
 * description, and by a source that starts with "UdpControl.".
 */
#include "platform/net/udp_control.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/socket.h>

#include <functional>
#include <vector>

#include "platform/net/winsock_error.h"
#include "platform/testing/expect_com_error.h"
#include "platform/testing/loop_wait.h"
#include "platform/testing/udp_listener.h"
#include "platform/testing/virtual_clock.h"
#include "platform/testing/wait_for.h"

namespace net {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
const std::string kSyncText = "*090514030720241         1         #";

// Reads SO_BROADCAST from the control's socket; if getsockopt fails, `on` stays 0 and the flag
// reads as off.
bool BroadcastFlag(int fd) {
    int on = 0;
    socklen_t size = sizeof on;
    ::getsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, &size);
    return on != 0;
}

// A control set up as the time setter sets it, aimed at `port` on `host`.
void AimAt(UdpControl& control, const std::string& host, long port) {
    // No socket is opened here: with LocalPort 0, the first SendData binds any free port.
    control.SetProtocol(sckUDPProtocol);
    control.SetLocalPort(0);
    control.SetRemotePort(port);
    control.SetRemoteHost(host);
}

TEST(UdpControl, SendsOneDatagramOverLoopback) {
    testing::UdpListener listener;
    testing::FakeResolver resolver;
    resolver.Add("timedisplay", kLoopback);
    // The dotted address takes Resolve's fast path with no look-up, and the name goes through the
    // fake resolver; both must deliver the same bytes.
    for (const char* host : {"127.0.0.1", "timedisplay"}) {
        SCOPED_TRACE(host);
        UdpControl control;
        AimAt(control, host, listener.Port());
        control.SendData(kSyncText);
        const auto got = listener.Receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->data, kSyncText);
        // While the socket is open, LocalPort asks it for the port it was actually given, so this
        // matches the sender port the listener saw.
        EXPECT_EQ(got->from.port, control.LocalPort());
        EXPECT_EQ(control.State(), sckOpen);
    }
}

TEST(UdpControl, BroadcastFlagOnlyForBroadcastAddresses) {
    testing::UdpListener listener;
    UdpControl control;
    AimAt(control, "127.255.255.255", listener.Port());  // the loopback net's broadcast
    control.SendData("x");
    // SendTo sets SO_BROADCAST before every send, so re-aiming the same open socket at a plain
    // address turns the flag off again.
    EXPECT_TRUE(BroadcastFlag(control.fd()));
    control.SetRemoteHost("127.0.0.1");
    control.SendData("y");
    EXPECT_FALSE(BroadcastFlag(control.fd()));
    // The listener's next datagram is expected to be "y", not the broadcast "x".
    EXPECT_EQ(listener.Receive()->data, "y");

    struct Case {
        const char* address;
        bool broadcast;
    };
    const Case cases[] = {{"255.255.255.255", true}, {"192.168.1.255", true},
                          {"10.0.0.1", false},       {"127.0.0.1", false},
                          {"192.168.255.1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsBroadcastAddress(Resolve(c.address, "test")), c.broadcast);
    }
}

TEST(UdpControl, DataArrivalOncePerDatagram) {
    testing::UdpListener listener;
    UdpControl control;
    control.SetProtocol(sckUDPProtocol);
    // Bind opens and watches the socket at once, so datagrams can arrive before anything is sent.
    control.Bind(0, "127.0.0.1");
    std::vector<long> arrivals;
    control.DataArrival = [&](long bytes) { arrivals.push_back(bytes); };
    listener.SendTo(static_cast<std::uint16_t>(control.LocalPort()), "abc");
    listener.SendTo(static_cast<std::uint16_t>(control.LocalPort()), "de");

    // DataArrival is raised only from the loop's watch on the socket, so the loop must run for the
    // arrivals to be seen.
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return arrivals.size() == 2; }));
    EXPECT_EQ(arrivals, (std::vector<long>{3, 2}));
    // BytesReceived is the size of the oldest waiting datagram (3 for "abc"), not a running total.
    EXPECT_EQ(control.BytesReceived(), 3);
    EXPECT_EQ(control.GetData(), "abc");
    // RemoteHostIP is set by GetData, from the datagram it just returned.
    EXPECT_EQ(control.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(control.GetData(), "de");
    // With the queue empty, GetData returns "" and takes nothing away.
    EXPECT_EQ(control.GetData(), "");
}

// A name server that never answers holds up no send: the first send to the name
// waits briefly, and while the one look-up is out every send fails at once with
// "try again"; once the answer comes the datagrams go.
TEST(UdpControl, ANameServerThatNeverAnswersHoldsUpNoSend) {
    testing::UdpListener listener;
    testing::FakeResolver resolver;
    resolver.Add("timedisplay", kLoopback);
    resolver.Hold("timedisplay");
    UdpControl control;
    AimAt(control, "timedisplay", listener.Port());
    // The first send starts the one look-up and waits kFirstWait; it then fails with 11002 because
    // the answer is still pending. The next two fail at once, because only the first ask waits and
    // no second look-up starts while one is out.
    for (int i = 0; i < 3; ++i)
        testing::ExpectComError([&] { control.SendData(kSyncText); }, 11002, "Non-Authoritative answer: Host not found");
    EXPECT_TRUE(testing::WaitFor([&] { return resolver.Held() == 1; }, std::chrono::seconds(2)));
    EXPECT_EQ(resolver.Calls(), 1);

    resolver.Release();
    // Once released, the answer lands on the look-up thread, and the first send after that finds
    // the address known.
    EXPECT_TRUE(testing::WaitFor([&] {
        try {
            control.SendData(kSyncText);
            return true;
        } catch (const oa::ComError&) {
            return false;
        }
    }, std::chrono::seconds(10)));
    const auto got = listener.Receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->data, kSyncText);
}

// The address of a name is kept, and looked up again once a minute old; a failed
// look-up then keeps the address the name had.
TEST(UdpControl, ANameIsLookedUpAgainAfterAMinute) {
    // The virtual clock moves the answer's age past kRefresh without the test having to sleep.
    testing::ScopedVirtualClock clock;
    testing::UdpListener listener;
    testing::FakeResolver resolver;
    resolver.Add("timedisplay", kLoopback);
    UdpControl control;
    AimAt(control, "timedisplay", listener.Port());
    control.SendData("a");
    control.SendData("b");
    // "b" comes before the answer is a minute old, so the kept address is used and no second
    // look-up is made.
    EXPECT_EQ(resolver.Calls(), 1);
    clock->Advance(HostLookup::kRefresh);
    resolver.Fail("timedisplay", EAI_AGAIN);
    // For "c", the age has reached kRefresh, so a background look-up starts while "c" still goes
    // to the old address.
    control.SendData("c");
    EXPECT_TRUE(testing::WaitFor([&] { return resolver.Calls() == 2; }, std::chrono::seconds(2)));
    // For "d", the failed answer is cleared without a throw because the name is known. Its age
    // counts from the restart, so no third look-up begins.
    control.SendData("d");
    for (const char* text : {"a", "b", "c", "d"}) {
        const auto got = listener.Receive();
        ASSERT_TRUE(got.has_value()) << text;
        EXPECT_EQ(got->data, text);
    }
}

TEST(UdpControl, ErrorsCarryTheControlsNumbersAndTexts) {
    testing::UdpListener listener;
    testing::FakeResolver resolver;
    resolver.Fail("flaky", EAI_AGAIN);
    struct Case {
        const char* what;
        std::function<void(UdpControl&)> act;
        long number;
        const char* description;
    };
    // "flaky" fails within the first wait, so SendData raises 11002 and starts a fresh look-up.
    // TCP and an empty host fail RequireUdp and the empty-host check; port 0 fails SendTo's check;
    // 65536 and protocol 2 fail the value checks; and setting LocalPort while the socket is open
    // fails RequireClosed.
    const Case cases[] = {
        {"unknown host", [&](UdpControl& c) { AimAt(c, "no-such-display", listener.Port()); c.SendData("x"); },
         11001, "Authoritative answer: Host not found"},
        {"look-up to try again", [&](UdpControl& c) { AimAt(c, "flaky", listener.Port()); c.SendData("x"); },
         11002, "Non-Authoritative answer: Host not found"},
        {"protocol left at TCP", [&](UdpControl& c) { c.SetRemoteHost("127.0.0.1"); c.SetRemotePort(listener.Port()); c.SendData("x"); },
         40006, "Wrong protocol or connection state for the requested transaction or request"},
        {"no remote host", [&](UdpControl& c) { AimAt(c, "", listener.Port()); c.SendData("x"); },
         40006, "Wrong protocol or connection state for the requested transaction or request"},
        {"remote port 0", [&](UdpControl& c) { AimAt(c, "127.0.0.1", 0); c.SendData("x"); },
         10049, "Address is not available from the local machine"},
        {"local address of another machine", [](UdpControl& c) { c.SetProtocol(sckUDPProtocol); c.Bind(0, "192.0.2.1"); },
         10049, "Address is not available from the local machine"},
        {"local port in use", [&](UdpControl& c) { c.SetProtocol(sckUDPProtocol); c.Bind(listener.Port(), "127.0.0.1"); },
         10048, "Address in use"},
        {"datagram too large", [&](UdpControl& c) { AimAt(c, "127.0.0.1", listener.Port()); c.SendData(std::string(70000, 'x')); },
         10040, "The datagram is too large to fit into the buffer and is truncated"},
        {"protocol 2", [](UdpControl& c) { c.SetProtocol(2); }, 380, "Invalid property value"},
        {"port 65536", [](UdpControl& c) { c.SetRemotePort(65536); }, 380, "Invalid property value"},
        {"local port while open", [&](UdpControl& c) { AimAt(c, "127.0.0.1", listener.Port()); c.SendData("x"); c.SetLocalPort(5); },
         40020, "Invalid operation at current state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh control, so an open socket or protocol from one case cannot leak
        // into the next.
        UdpControl control;
        const std::string source = testing::ExpectComError([&] { c.act(control); }, c.number, c.description);
        EXPECT_EQ(source.rfind("UdpControl.", 0), 0u) << source;
    }
}

}  // namespace
}  // namespace net
