// The IR remote receiver control as a host meets it: its library registered
// into a temporary registry store and loaded by ProgID (this test does not link
// it), its serial port a pseudo-terminal whose far end types the remote's keys.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "controls/nocturo/nocturo_proxy.h"
#include "platform/com/class_registry.h"
#include "platform/com/create.h"
#include "platform/msg/loop.h"
#include "platform/serial/port.h"
#include "platform/testing/fake_port.h"
#include "platform/testing/loop_wait.h"
#include "platform/testing/pty_peer.h"
#include "platform/testing/temporary_registry_store.h"

namespace {

namespace nocturo = controls::nocturo;
using namespace std::chrono_literals;

constexpr int kPortNumber = 7;

struct Heard {
    com::DispId event;
    std::string text;
    int32_t value;  // MessageValue, or ListableID
    bool available = false;
    std::thread::id thread;
    bool operator==(const Heard&) const = default;
};

class NocturoControl : public ::testing::Test {
protected:
    void SetUp() override {
        com::SetClassRegistry(nullptr);
        ASSERT_EQ(com::RegisterLibrary(NOCTURO_LIBRARY_PATH), com::kOk);

        control_ = controls::NocturoProxy::Create();
        connection_ = control_.Advise({
            [this](const std::string& text, int32_t value) {
                heard_.push_back({nocturo::kMessageReceived, text, value, false, std::this_thread::get_id()});
                if (onMessage_) onMessage_(text);
            },
            [this](const std::string& identifier, bool available, int32_t listable) {
                heard_.push_back({nocturo::kListed, identifier, listable, available, std::this_thread::get_id()});
            },
            [this](const std::string& message) {
                heard_.push_back({nocturo::kError, message, 0, false, std::this_thread::get_id()});
            },
        });
        port_ = peer_.MapAs(kPortNumber);
    }

    void TearDown() override {
        control_.StopListen();
        connection_.Disconnect();
        control_ = {};
        EXPECT_EQ(com::UnregisterLibrary(NOCTURO_LIBRARY_PATH), com::kOk);
    }

    void ListenOnThePeer() {
        control_.PutSettings(port_, 9600, 8, 0, 1);
        control_.ListenOnSerialPort();
    }

    // Runs the host's loop until `count` events were heard, or the limit passed.
    bool HearEvents(size_t count, unsigned limitMs = 2000) {
        return testing::RunLoopUntilOr([&] { return heard_.size() >= count; }, limitMs);
    }

    // Types `keys` on the peer and waits, without running the host's loop, until
    // the listener's hand-over of them is pending on the host's thread.
    void TypeAndWaitForTheHandOver(const std::string& keys) {
        msg::DoEvents();
        peer_.Write(keys);
        pollfd loop{msg::LoopFd(), POLLIN, 0};
        ASSERT_EQ(::poll(&loop, 1, 2000), 1) << "no hand-over reached the host's thread";
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Heard& h : heard_) texts.push_back(h.text);
        return texts;
    }

    Heard Message(std::string text) const {
        return {nocturo::kMessageReceived, std::move(text), 1, false, std::this_thread::get_id()};
    }
    Heard Error(std::string text) const {
        return {nocturo::kError, std::move(text), 0, false, std::this_thread::get_id()};
    }

    // Keys typed now are read by the next listener, not by any earlier one.
    void ExpectTheNextListenerToRead(const std::string& keys) {
        peer_.Write(keys);
        const size_t before = heard_.size();
        EXPECT_FALSE(HearEvents(before + 1, 300)) << "an ended listener still reads";
        control_.StopListen();
        control_.ListenOnSerialPort();
        ASSERT_TRUE(HearEvents(before + 1));
        EXPECT_EQ(heard_.back(), Message(keys));
    }

    testing::TemporaryRegistryStore store_;
    testing::PtyPeer peer_;
    std::string port_;
    controls::NocturoProxy control_;
    com::Connection connection_;
    std::vector<Heard> heard_;
    std::function<void(const std::string&)> onMessage_;
};

TEST_F(NocturoControl, KeysTypedOnThePeerArriveAsMessagesOnTheHostThread) {
    ListenOnThePeer();
    peer_.Write("5");
    ASSERT_TRUE(HearEvents(1));
    peer_.Write("*\xE9");  // a code page character becomes its UTF-8 text
    ASSERT_TRUE(HearEvents(2));
    EXPECT_EQ(heard_, (std::vector<Heard>{Message("5"), Message("*\u00e9")}));
}

TEST_F(NocturoControl, ABurstArrivesInChunksOfAHundredCharactersInOrder) {
    ListenOnThePeer();
    // While the listener waits for the host to take "5", the burst gathers in
    // the port, so the listener finds all 250 characters at its next read.
    TypeAndWaitForTheHandOver("5");
    std::string burst;
    for (int i = 0; i < 250; ++i) burst += static_cast<char>('0' + i % 10);
    peer_.Write(burst);
    ASSERT_TRUE(peer_.WaitUntilPending(burst.size())) << "the burst did not reach the port";

    ASSERT_TRUE(HearEvents(4));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"5", burst.substr(0, 100), burst.substr(100, 100),
                                                 burst.substr(200)}));
}

TEST_F(NocturoControl, TheChunkHoldingEscIsDeliveredAndTheListenerGoesOn) {
    ListenOnThePeer();
    peer_.Write("12\x1b" "3");
    ASSERT_TRUE(HearEvents(1));
    EXPECT_EQ(heard_[0], Message("12\x1b" "3"));
    peer_.Write("7");
    ASSERT_TRUE(HearEvents(2));
    EXPECT_EQ(heard_[1], Message("7"));
}

// Line noise holds ESC bytes like any others: after a burst of 3,000 bytes of it
// the keys that follow still arrive, in order, behind all of the noise.
TEST_F(NocturoControl, KeysAfterANoiseBurstWithEscBytesArrive) {
    ListenOnThePeer();
    const std::string_view noiseBytes = "\x1b[A~xq!\x07\x1b\r\n#<>";
    std::string noise;
    for (int i = 0; i < 3000; ++i) noise += noiseBytes[static_cast<size_t>(i * 7) % noiseBytes.size()];
    peer_.Write(noise);
    // The keys come once the whole burst has been read.
    size_t heardBytes = 0;
    ASSERT_TRUE(testing::RunLoopUntilOr(
        [&] {
            heardBytes = 0;
            for (const Heard& h : heard_) heardBytes += h.text.size();
            return heardBytes >= noise.size();
        },
        5000))
        << heardBytes << " bytes heard";
    const size_t afterNoise = heard_.size();
    peer_.Write("7P");
    ASSERT_TRUE(HearEvents(afterNoise + 1)) << "the listener ended in the noise";
    std::string keys;
    for (size_t i = afterNoise; i < heard_.size(); ++i) keys += heard_[i].text;
    EXPECT_EQ(keys, "7P");
    for (const Heard& h : heard_) EXPECT_EQ(h.event, nocturo::kMessageReceived);
}

TEST_F(NocturoControl, StopListenEndsAWaitingListener) {
    ListenOnThePeer();
    control_.StopListen();
    ExpectTheNextListenerToRead("8");
    EXPECT_EQ(heard_.size(), 1u);
}

TEST_F(NocturoControl, ListenerFailuresArriveAsErrorsOnTheHostThread) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* text;
    };
    std::optional<testing::FakePort> fake;
    std::optional<serial::Port> other;
    auto onThePeer = [&](std::function<void()> fault) {
        return [&, fault] {
            fault();
            control_.PutSettings(port_, 9600, 8, 0, 1);
        };
    };
    const Case cases[] = {
        {"no port name stored", [&] {}, nocturo::kOpenFailedText},
        {"no such port", [&] { control_.PutSettings("LPT1", 9600, 8, 0, 1); }, nocturo::kOpenFailedText},
        {"port in use", onThePeer([&] { other.emplace().Open(port_); }), nocturo::kOpenFailedText},
        {"settings refused", onThePeer([&] { fake.emplace(port_).RefuseSettings(); }),
         nocturo::kSetupFailedText},
        {"a baud rate the line cannot take", [&] { control_.PutSettings(port_, 0, 8, 0, 1); },
         nocturo::kSetupFailedText},
        {"an unknown parity code", [&] { control_.PutSettings(port_, 9600, 8, 7, 1); },
         nocturo::kSetupFailedText},
        {"initialisation failure", onThePeer([&] { fake.emplace(port_).FailInitialisation(); }),
         nocturo::kInitFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control_ = controls::NocturoProxy::Create();
        connection_ = control_.Advise({{}, {}, [this](const std::string& message) {
                                           heard_.push_back(Error(message));
                                       }});
        heard_.clear();
        c.arrange();
        control_.ListenOnSerialPort();
        ASSERT_TRUE(HearEvents(1));
        EXPECT_EQ(heard_, std::vector<Heard>{Error(c.text)});
        control_.StopListen();
        fake.reset();
        other.reset();
    }
}

TEST_F(NocturoControl, APortLeftOpenByAFailedListenerRefusesTheNextUntilStopListen) {
    testing::FakePort fake(port_);
    fake.RefuseSettings();
    ListenOnThePeer();
    ASSERT_TRUE(HearEvents(1));
    fake.RefuseSettings(false);

    control_.ListenOnSerialPort();
    ASSERT_TRUE(HearEvents(2));
    control_.StopListen();
    control_.ListenOnSerialPort();
    peer_.Write("9");
    ASSERT_TRUE(HearEvents(3));
    EXPECT_EQ(heard_, (std::vector<Heard>{Error(nocturo::kSetupFailedText), Error(nocturo::kOpenFailedText),
                                          Message("9")}));
}

TEST_F(NocturoControl, ListRaisesEveryRowOfItsTableInOrderBeforeItReturns) {
    struct Case {
        int32_t listable;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {nocturo::BaudRates,
         {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
          "57600", "115200", "128000", "256000"}},
        {nocturo::DataBits, {"5", "6", "7", "8"}},
        {nocturo::Paritys,
         {"No parity (default)", "Odd parity", "Even parity", "Mark parity", "Space parity"}},
        {nocturo::StopBits, {"1", "1.5", "2"}},
        {nocturo::Handshakes,
         {"Unknown", "No handshaking", "Hardware handshaking (RTS/CTS)",
          "Software handshaking (XON/XOFF)"}},
        {5, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        heard_.clear();
        control_.List(c.listable);
        std::vector<Heard> expected;
        for (const std::string& row : c.rows)
            expected.push_back({nocturo::kListed, row, c.listable, true, std::this_thread::get_id()});
        EXPECT_EQ(heard_, expected) << "table " << c.listable;
    }
}

TEST_F(NocturoControl, GetSettingsGivesWhatWasStoredAndComOneForNoName) {
    const com::Proxy control(control_.Object());
    auto settings = [&] {
        com::Args out(5);
        control.CallWith(nocturo::kGetSettings, out);
        return out;
    };
    const com::Args initial{oa::Variant("COM1"), oa::Variant(int32_t{19200}), oa::Variant(int32_t{8}),
                            oa::Variant(int32_t{0}), oa::Variant(int32_t{1})};
    EXPECT_EQ(settings(), initial);
    EXPECT_EQ(settings(), initial) << "COM1 stays stored";

    control_.PutSettings("COM3", 9600, 7, 2, 2);
    EXPECT_EQ(settings(), (com::Args{oa::Variant("COM3"), oa::Variant(int32_t{9600}),
                                     oa::Variant(int32_t{7}), oa::Variant(int32_t{2}),
                                     oa::Variant(int32_t{2})}));
}

TEST_F(NocturoControl, TranslateIndexToEnumGivesTheSerialValueOfATableRow) {
    const com::Proxy control(control_.Object());
    struct Case {
        int32_t index, enumId;
        std::optional<int32_t> value;  // none: left as it was
    };
    const Case cases[] = {
        {9, 1, 19200}, {15, 1, 256000}, {4, 2, 8},          {1, 3, 0},  {5, 3, 4},
        {2, 4, 1},     {0, 2, -1},      {16, 1, std::nullopt}, {1, 5, std::nullopt},
        {0, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        com::Args args{oa::Variant(c.index), oa::Variant(c.enumId), oa::Variant(int32_t{12345})};
        control.CallWith(nocturo::kTranslateIndexToEnum, args);
        EXPECT_EQ(args[2], oa::Variant(c.value.value_or(12345))) << c.index << ", " << c.enumId;
    }
}

// A second ListenOnSerialPort while one listens: the second listener cannot
// open the port and reports it, and the first goes on listening until
// StopListen, which waits for it.
TEST_F(NocturoControl, ASecondListenerReportsTheOpenFailureWhileTheFirstListens) {
    ListenOnThePeer();
    control_.ListenOnSerialPort();
    ASSERT_TRUE(HearEvents(1));
    EXPECT_EQ(heard_[0], Error(nocturo::kOpenFailedText));

    peer_.Write("4");
    ASSERT_TRUE(HearEvents(2));
    EXPECT_EQ(heard_[1], Message("4"));
    control_.StopListen();
    ExpectTheNextListenerToRead("6");
}

// StopListen from inside the control's own MessageReceived handler, directly or
// from a timer the handler lets run, returns; the listener that delivered the
// key ends without reading more.
TEST_F(NocturoControl, StopListenFromInsideItsOwnEventHandlerReturns) {
    struct Case {
        const char* what;
        bool throughTheLoop;
    };
    for (const Case& c : {Case{"directly", false}, Case{"from a timer the handler lets run", true}}) {
        SCOPED_TRACE(c.what);
        heard_.clear();
        bool stopped = false;
        onMessage_ = [&](const std::string&) {
            if (!c.throughTheLoop) {
                control_.StopListen();
                stopped = true;
                return;
            }
            const auto timer = msg::SetTimer(msg::Hwnd{}, 0, 1, [&](msg::Hwnd, msg::UINT_PTR) {
                control_.StopListen();
                stopped = true;
            });
            testing::RunLoopUntilOr([&] { return stopped; });
            msg::KillTimer(msg::Hwnd{}, timer);
        };
        ListenOnThePeer();
        peer_.Write("5");
        ASSERT_TRUE(HearEvents(1));
        EXPECT_TRUE(stopped);
        onMessage_ = nullptr;
        ExpectTheNextListenerToRead("0");
        control_.StopListen();
    }
}

// Two listeners on two ports: StopListen from inside the handler of one
// listener's key, while the other listener waits its turn to hand a key over,
// returns, and neither key is delivered after it.
TEST_F(NocturoControl, StopListenFromAHandlerWhileAnotherListenerWaitsItsTurn) {
    testing::PtyPeer second;
    const std::string secondPort = second.MapAs(kPortNumber + 1);
    ListenOnThePeer();
    control_.PutSettings(secondPort, 9600, 8, 0, 1);
    control_.ListenOnSerialPort();
    bool stopped = false;
    onMessage_ = [&](const std::string&) {
        // The other listener reads its key and queues behind this hand-over.
        second.Write("2");
        std::this_thread::sleep_for(100ms);
        control_.StopListen();
        stopped = true;
    };
    peer_.Write("1");
    ASSERT_TRUE(HearEvents(1));
    EXPECT_TRUE(stopped);
    msg::DoEvents();
    EXPECT_EQ(Texts(), std::vector<std::string>{"1"});
    onMessage_ = nullptr;
}

// StopListen while the listener waits for the host to take a chunk: the
// hand-over is dropped and StopListen returns.
TEST_F(NocturoControl, StopListenWhileAChunkIsBeingHandedOverFinishes) {
    ListenOnThePeer();
    TypeAndWaitForTheHandOver("5");
    control_.StopListen();
    msg::DoEvents();
    EXPECT_TRUE(heard_.empty());
    ExpectTheNextListenerToRead("U");
}

}  // namespace
