#include "controls/nocturo/nocturo_obj.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "controls/common/text.h"
#include "controls/nocturo/nocturo_interface.h"
#include "controls/nocturo/tables.h"
#include "platform/com/proxy.h"

namespace controls::nocturo {
namespace {

// The private message a listener sends to the notification window; its first
// parameter says what the payload is.
constexpr msg::UINT kReceiverNotify = msg::WM_USER + 12;
constexpr msg::WPARAM kTextReceived = 333;
constexpr msg::WPARAM kErrorRaised = 666;

constexpr int kIconResource = 202;
// Character received, CTS, DSR and RLSD changed, break, line error, ring.
constexpr unsigned kEventMask = 0x1F9;
constexpr size_t kChunkSize = 100;
constexpr std::chrono::milliseconds kStopPollStep{100};

// The line as the stored settings ask for it. A parity code outside 0 to 4 is
// refused, as a driver refuses settings it cannot take.
serial::LineSettings LineOf(const ReceiverSettings& s) {
    if (s.parity < 0 || s.parity > 4) {
        throw serial::PortError(serial::PortError::Kind::SettingsRefused,
                                "parity code " + std::to_string(s.parity) + " is unknown");
    }
    serial::LineSettings line;
    line.baudRate = s.baudRate;
    line.dataBits = s.dataBits;
    line.parity = static_cast<serial::Parity>(s.parity);
    line.stopBits = s.stopBits == 1 ? serial::StopBits::One : serial::StopBits::Two;
    line.handshaking = serial::Handshaking::None;
    return line;
}

// No flow control: DTR on, RTS off.
void HandshakingOff(serial::Port& port) {
    port.SetDtr(true);
    port.SetRts(false);
}

// The line errors as the flags whose texts the diagnostics name.
uint32_t ErrorFlagsOf(const serial::LineErrors& e) {
    return (e.bufferOverrun ? 1u : 0u) | (e.overrun ? 2u : 0u) | (e.parity ? 4u : 0u) |
           (e.frame ? 8u : 0u) | (e.breaks ? 16u : 0u);
}

// Diagnostic lines for the port's events on standard output; nothing depends
// on them.
void WriteDiagnostics(serial::Port& port, unsigned events) {
    auto onOff = [](bool on) { return on ? "on" : "off"; };
    serial::ModemLines lines;
    if (events & (serial::kEvCts | serial::kEvDsr | serial::kEvRlsd)) lines = port.ReadModemLines();
    if (events & serial::kEvBreak) std::printf("\n### BREAK received ###\n");
    if (events & serial::kEvCts) std::printf("\n### Clear to send %s ###\n", onOff(lines.cts));
    if (events & serial::kEvDsr) std::printf("\n### Data set ready %s ###\n", onOff(lines.dsr));
    if (events & serial::kEvErr)
        std::printf("\n### ERROR: %s ###\n", ErrorFlagsText(ErrorFlagsOf(port.TakeLineErrors())));
    if (events & serial::kEvRing) std::printf("\n### RING ###\n");
    if (events & serial::kEvRlsd) std::printf("\n### RLSD/CD %s ###\n", onOff(lines.cd));
}

}  // namespace

// One listener thread with a port of its own, so a listener that is stopped
// never touches a port another listener opened later.
struct NocturoObj::Listener {
    serial::Port port;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{true};
    std::atomic<bool> handingOver{false};
};

NocturoObj::NocturoObj() : DeviceControlBase(kEventsIid, kIconResource) {}

NocturoObj::~NocturoObj() {
    EndListeners();
    window_.Destroy();
    for (auto& listener : listeners_) listener->thread.join();
}

const com::DispatchTable<NocturoObj>& NocturoObj::Members() {
    using com::ArgAt;
    using com::VariantAs;
    static const com::DispatchTable<NocturoObj> table(
        "NocturoObj",
        {
            {"ListenOnSerialPort", kListenOnSerialPort, com::kMethod,
             [](NocturoObj& o, com::Args&, oa::Variant&) { o.ListenOnSerialPort(); }},
            {"StopListen", kStopListen, com::kMethod,
             [](NocturoObj& o, com::Args&, oa::Variant&) { o.StopListen(); }},
            {"PutSettings", kPutSettings, com::kMethod,
             [](NocturoObj& o, com::Args& a, oa::Variant&) {
                 o.PutSettings({HostText(ArgAt(a, 0)), VariantAs<int32_t>(ArgAt(a, 1)),
                                VariantAs<int32_t>(ArgAt(a, 2)), VariantAs<int32_t>(ArgAt(a, 3)),
                                VariantAs<int32_t>(ArgAt(a, 4))});
             }},
            {"List", kList, com::kMethod,
             [](NocturoObj& o, com::Args& a, oa::Variant&) { o.List(VariantAs<int32_t>(ArgAt(a, 0))); }},
            {"GetSettings", kGetSettings, com::kMethod,
             [](NocturoObj& o, com::Args& a, oa::Variant&) {
                 const ReceiverSettings& s = o.GetSettings();
                 const oa::Variant values[] = {oa::Variant(s.portName), oa::Variant(s.baudRate),
                                               oa::Variant(s.dataBits), oa::Variant(s.parity),
                                               oa::Variant(s.stopBits)};
                 // Only the places the caller passed are written.
                 for (size_t i = 0; i < a.size() && i < std::size(values); ++i) a[i] = values[i];
             }},
            {"TranslateIndexToEnum", kTranslateIndexToEnum, com::kMethod,
             [](NocturoObj&, com::Args& a, oa::Variant&) {
                 const auto value = TranslateIndexToEnum(VariantAs<int32_t>(ArgAt(a, 0)),
                                                         VariantAs<int32_t>(ArgAt(a, 1)));
                 oa::Variant& out = ArgAt(a, 2);
                 if (value) out = oa::Variant(*value);
             }},
        });
    return table;
}

void NocturoObj::ListenOnSerialPort() {
    if (!window_.Exists()) window_.Create(&ReceiverNotifyCallback, this);
    JoinEnded(false);
    listeners_.push_back(std::make_unique<Listener>());
    Listener& listener = *listeners_.back();
    // The listener works from a copy, so settings stored while it starts are
    // neither changed nor freed under it.
    listener.thread = std::thread([this, &listener, settings = settings_] {
        try {
            Listen(listener, settings);
        } catch (...) {
            // A wait or read that failed, the port closed by StopListen included,
            // ends the listener without an event.
        }
        {
            std::lock_guard lock(endMutex_);
            listener.running = false;
        }
        ended_.notify_all();
    });
}

void NocturoObj::Listen(Listener& listener, const ReceiverSettings& settings) {
    serial::Port& port = listener.port;
    try {
        port.Open(TextForDevice(settings.portName));
    } catch (const serial::PortError&) {
        HandOver(listener, kErrorRaised, kOpenFailedText);
        return;
    }
    if (listener.stopping) {  // stopped while it was opening
        port.Close();
        return;
    }
    try {
        HandshakingOff(port);
        port.Configure(LineOf(settings));
    } catch (const serial::PortError& e) {
        if (e.kind() == serial::PortError::Kind::SettingsRefused)
            HandOver(listener, kErrorRaised, kSetupFailedText);
        return;  // the port stays open until StopListen
    }
    try {
        port.PrepareEvents(kEventMask);
    } catch (const serial::PortError& e) {
        if (e.kind() == serial::PortError::Kind::InitFailed) HandOver(listener, kErrorRaised, kInitFailedText);
        return;
    }
    HandshakingOff(port);

    // It listens until StopListen closes the port. An ESC byte, which line noise
    // holds as often as any other, is delivered with its chunk and ends nothing.
    for (;;) {
        const unsigned events = port.WaitEvent();
        WriteDiagnostics(port, events);
        if (events & serial::kEvRxChar) ReadChunks(listener);
    }
}

// Reads what is there in chunks of up to 100 bytes, each handed over as one
// text, for as long as a read fills a whole chunk.
void NocturoObj::ReadChunks(Listener& listener) {
    std::array<uint8_t, kChunkSize> buffer{};
    size_t count = 0;
    do {
        count = listener.port.Read(buffer);
        if (count == 0) break;
        const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), count);
        HandOver(listener, kTextReceived, TextFromDevice(bytes));
        const std::string_view printable = bytes.substr(0, bytes.find('\0'));
        std::fwrite(printable.data(), 1, printable.size(), stdout);
    } while (count == buffer.size());
}

// The hand-off to the host's thread: the payload is written, then the notice
// is sent and the listener waits until the host's handler has returned. With
// the window gone the send returns at once and the text is lost. A listener
// counts as handing over from the moment it queues for the hand-off, since
// while a handler runs, the one queued behind the listener being handled
// cannot go on either.
void NocturoObj::HandOver(Listener& listener, uint32_t code, std::string text) {
    listener.handingOver = true;
    {
        std::lock_guard lock(handOffMutex_);
        if (!listener.stopping) {  // a stopped listener delivers nothing more
            (code == kTextReceived ? lastReceivedText_ : lastErrorText_) = std::move(text);
            window_.Notify(kReceiverNotify, code);
        }
    }
    listener.handingOver = false;
}

// Marks every listener stopped and closes its port: a listener waiting on it
// wakes and ends, and none reads a closed descriptor.
void NocturoObj::EndListeners() {
    for (auto& listener : listeners_) {
        listener->stopping = true;
        listener->port.Close();
    }
}

// Joins the listeners that have ended: with `all`, every one; otherwise only
// those whose port is closed, so a port a failed listener left open stays
// held (and refuses new listeners) until StopListen.
void NocturoObj::JoinEnded(bool all) {
    std::erase_if(listeners_, [all](const std::unique_ptr<Listener>& listener) {
        if (listener->running || (!all && listener->port.IsOpen())) return false;
        listener->thread.join();
        return true;
    });
}

// Closing the ports ends the listeners' waits, and destroying the window
// releases a hand-over that is waiting for this thread. Called from inside
// this control's own event handler (directly, or through messages the handler
// lets run), the listener whose hand-over is being handled, and any queued
// behind it, can only go on once the handler returns; they are not waited for
// then. Each finds its port closed and ends at once, delivering nothing more.
void NocturoObj::StopListen() {
    EndListeners();
    window_.Destroy();
    auto mustWaitFor = [this](const Listener& listener) {
        return listener.running && !(handlingDepth_ > 0 && listener.handingOver);
    };
    std::unique_lock lock(endMutex_);
    for (;;) {
        bool waiting = false;
        for (const auto& listener : listeners_) waiting = waiting || mustWaitFor(*listener);
        if (!waiting) break;
        ended_.wait_for(lock, kStopPollStep);
    }
    lock.unlock();
    JoinEnded(true);
}

const ReceiverSettings& NocturoObj::GetSettings() {
    if (settings_.portName.empty()) settings_.portName = "COM1";
    return settings_;
}

void NocturoObj::List(int32_t listable) {
    for (const TableRow& row : RowsOf(listable))
        Fire(kListed, {oa::Variant(row.identifier), oa::Variant(int16_t{-1}), oa::Variant(listable)});
}

msg::LRESULT NocturoObj::ReceiverNotifyCallback(msg::Hwnd, msg::UINT message, msg::WPARAM code,
                                                msg::LPARAM, void* user) {
    if (message != kReceiverNotify) return 0;
    auto* self = static_cast<NocturoObj*>(user);
    ++self->handlingDepth_;
    if (code == kTextReceived)
        self->Fire(kMessageReceived, {oa::Variant(self->lastReceivedText_), oa::Variant(int32_t{1})});
    else if (code == kErrorRaised)
        self->Fire(kError, {oa::Variant(self->lastErrorText_)});
    --self->handlingDepth_;
    return 0;
}

}  // namespace controls::nocturo
