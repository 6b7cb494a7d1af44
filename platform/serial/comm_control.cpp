#include "platform/serial/comm_control.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/oa/com_error.h"
#include "platform/serial/loop_pump.h"

namespace serial {

namespace {

std::string Description(long number) {
    switch (number) {
        case comInvalidPropertyValue: return "Invalid property value";
        case comPortOpen: return "Operation not valid while the port is opened";
        case comPortInvalid: return "Invalid port number";
        case comPortAlreadyOpen: return "Port already open";
        case comNoDevice: return "The hardware is not available (locked by another device)";
        case comPortNotOpen: return "The device is not open";
        case comDCBError:
            return "Could not set comm state, there may be one or more invalid communications "
                   "parameters";
        default: return "Unknown error";
    }
}

[[noreturn]] void Fail(long number, const char* member) {
    throw oa::ComError(number, std::string("CommControl.") + member, Description(number));
}

void RequireRange(int value, int low, int high, const char* member) {
    if (value < low || value > high) Fail(comInvalidPropertyValue, member);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<LineSettings> ParseSettings(std::string_view text) {
    const auto parts = SplitCommas(text);
    if (parts.size() != 4 || !AllDigits(parts[0]) || parts[0].size() > 6 || parts[1].size() != 1 ||
        !AllDigits(parts[2]) || parts[2].size() != 1) {
        return std::nullopt;
    }
    LineSettings settings;
    settings.baudRate = std::stoi(std::string(parts[0]));
    settings.dataBits = parts[2][0] - '0';
    if (settings.baudRate < kMinBaudRate || settings.baudRate > kMaxBaudRate || settings.dataBits < 5 ||
        settings.dataBits > 8) {
        return std::nullopt;
    }
    switch (parts[1][0]) {
        case 'N': case 'n': settings.parity = Parity::None; break;
        case 'O': case 'o': settings.parity = Parity::Odd; break;
        case 'E': case 'e': settings.parity = Parity::Even; break;
        case 'M': case 'm': settings.parity = Parity::Mark; break;
        case 'S': case 's': settings.parity = Parity::Space; break;
        default: return std::nullopt;
    }
    if (parts[3] == "1") {
        settings.stopBits = StopBits::One;
    } else if (parts[3] == "1.5") {
        settings.stopBits = StopBits::OnePointFive;
    } else if (parts[3] == "2") {
        settings.stopBits = StopBits::Two;
    } else {
        return std::nullopt;
    }
    return settings;
}

std::string FormatSettings(const LineSettings& s) {
    static constexpr const char* kParity[] = {"n", "o", "e", "m", "s"};
    static constexpr const char* kStop[] = {"1", "1.5", "2"};
    return std::to_string(s.baudRate) + "," + kParity[static_cast<int>(s.parity)] + "," +
           std::to_string(s.dataBits) + "," + kStop[static_cast<int>(s.stopBits)];
}

CommControl::CommControl() : CommControl(ThreadLoopPump()) {}

CommControl::CommControl(CommPump& pump) : pump_(pump), self_(std::make_shared<CommControl*>(this)) {}

CommControl::~CommControl() {
    *self_ = nullptr;
    SetPortOpen(false);
}

void CommControl::RequireClosed(const char* member) const {
    if (port_.IsOpen()) Fail(comPortOpen, member);
}

void CommControl::RequireOpen(const char* member) const {
    if (!port_.IsOpen()) Fail(comPortNotOpen, member);
}

void CommControl::SetCommPort(int port) {
    if (port_.IsOpen()) Fail(comPortAlreadyOpen, "CommPort");
    if (port < 1 || port > 255) Fail(comPortInvalid, "CommPort");
    commPort_ = port;
}

void CommControl::SetSettings(std::string_view text) {
    auto parsed = ParseSettings(text);
    if (!parsed) Fail(comInvalidPropertyValue, "Settings");
    parsed->handshaking = settings_.handshaking;
    ApplySettings(*parsed, "Settings");
}

void CommControl::SetHandshaking(int mode) {
    RequireRange(mode, comNone, comRTSXOnXOff, "Handshaking");
    LineSettings changed = settings_;
    changed.handshaking = static_cast<serial::Handshaking>(mode);
    ApplySettings(changed, "Handshaking");
}

// New settings take effect on an open port at once; a port that refuses them keeps
// the old ones.
void CommControl::ApplySettings(const LineSettings& settings, const char* member) {
    if (port_.IsOpen()) {
        try {
            port_.Configure(settings);
        } catch (const PortError&) {
            Fail(comDCBError, member);
        }
    }
    settings_ = settings;
}

void CommControl::SetDTREnable(bool on) {
    dtr_ = on;
    if (port_.IsOpen()) port_.SetDtr(on);
}

void CommControl::SetRTSEnable(bool on) {
    rts_ = on;
    if (port_.IsOpen()) port_.SetRts(on);
}

void CommControl::Store(int& field, int value, int low, int high, const char* member) {
    RequireRange(value, low, high, member);
    field = value;
}

void CommControl::SetRThreshold(int count) { Store(rThreshold_, count, 0, 32767, "RThreshold"); }
void CommControl::SetSThreshold(int count) { Store(sThreshold_, count, 0, 32767, "SThreshold"); }
void CommControl::SetInputLen(int count) { Store(inputLen_, count, 0, 32767, "InputLen"); }

void CommControl::SetInputMode(int mode) {
    Store(inputMode_, mode, comInputModeText, comInputModeBinary, "InputMode");
}

void CommControl::SetInBufferSize(int size) {
    RequireClosed("InBufferSize");
    Store(inBufferSize_, size, 1, 32767, "InBufferSize");
}

void CommControl::SetOutBufferSize(int size) {
    RequireClosed("OutBufferSize");
    Store(outBufferSize_, size, 1, 32767, "OutBufferSize");
}

void CommControl::SetPortOpen(bool open) {
    if (!open) {
        if (watchedFd_ >= 0) pump_.Unwatch(watchedFd_);
        watchedFd_ = -1;
        port_.Close();
        inBuffer_.clear();
        return;
    }
    if (port_.IsOpen()) Fail(comPortAlreadyOpen, "PortOpen");
    try {
        port_.Open("COM" + std::to_string(commPort_));
    } catch (const PortError& e) {
        Fail(e.kind() == PortError::Kind::InUse ? comNoDevice : comPortInvalid, "PortOpen");
    }
    try {
        port_.Configure(settings_);
    } catch (const PortError&) {
        port_.Close();
        Fail(comDCBError, "PortOpen");
    }
    port_.SetDtr(dtr_);
    port_.SetRts(rts_);
    port_.TakeLineErrors();  // count from now on
    inBuffer_.clear();
    overflowed_ = false;
    watchedFd_ = port_.fd();
    pump_.WatchReadable(watchedFd_, [this] { OnReadable(); });
}

// Moves what the driver holds into the input buffer, as much as the buffer has
// room for; the rest stays with the driver. True when the buffer filled while
// the driver still holds bytes.
bool CommControl::TakeIn() {
    std::uint8_t chunk[512];
    for (;;) {
        const std::size_t room = static_cast<std::size_t>(inBufferSize_) - inBuffer_.size();
        if (room == 0) return port_.InputWaiting() > 0;
        const std::size_t n = port_.Read(std::span(chunk, std::min(sizeof chunk, room)));
        if (n == 0) return false;
        inBuffer_.append(reinterpret_cast<const char*>(chunk), n);
    }
}

// Drops what the driver holds beyond a full input buffer, as a full buffer loses it.
void CommControl::DropOverflow() {
    std::uint8_t chunk[512];
    while (port_.Read(chunk) != 0) overflowed_ = true;
}

// Raises OnComm; false when the handler closed the port or ended the control.
bool CommControl::Raise(int event) {
    commEvent_ = event;
    if (!OnComm) return true;
    const auto alive = self_;
    OnComm();
    return *alive != nullptr && port_.IsOpen();
}

// The input buffer is the unit of a read, not a cap on what may arrive: while the
// owner takes what each event brings, the buffer is filled again from the driver
// and the events raised again, until the driver holds nothing. An owner that
// leaves the buffer full loses the rest, and hears of it.
void CommControl::OnReadable() {
    for (;;) {
        const std::size_t before = inBuffer_.size();
        bool more = false;
        try {
            more = TakeIn();
            if (more && before == static_cast<std::size_t>(inBufferSize_)) {
                DropOverflow();
                more = false;
            }
        } catch (const PortError& e) {
            // The device went away: stop watching it, say so in one line (a program
            // on a tower runs unattended) and tell the owner once.
            pump_.Unwatch(watchedFd_);
            watchedFd_ = -1;
            std::fprintf(stderr, "%s: COM%d: %s\n", program_invocation_short_name, commPort_, e.what());
            Raise(comEvCD);
            return;
        }
        const LineErrors errors = port_.TakeLineErrors();
        const std::pair<bool, int> raised[] = {
            {errors.breaks != 0, comEventBreak},
            {errors.frame != 0, comEventFrame},
            {errors.overrun != 0, comEventOverrun},
            {errors.parity != 0, comEventRxParity},
            {overflowed_ || errors.bufferOverrun != 0, comEventRxOver},
            {rThreshold_ > 0 && inBuffer_.size() > before &&
                 inBuffer_.size() >= static_cast<std::size_t>(rThreshold_),
             comEvReceive},
        };
        overflowed_ = false;
        for (const auto& [happened, event] : raised) {
            if (happened && !Raise(event)) return;
        }
        if (!more) return;
    }
}

std::string CommControl::Input() {
    RequireOpen("Input");
    try {
        TakeIn();
    } catch (const PortError&) {
        // gone: what was buffered is still handed out
    }
    const std::size_t count =
        inputLen_ == 0 ? inBuffer_.size() : std::min<std::size_t>(inBuffer_.size(), inputLen_);
    std::string taken = inBuffer_.substr(0, count);
    inBuffer_.erase(0, count);
    return taken;
}

void CommControl::Output(std::string_view bytes) {
    RequireOpen("Output");
    try {
        port_.Write(bytes);
    } catch (const PortError&) {
        Fail(comPortNotOpen, "Output");
    }
    if (sThreshold_ > 0 && !sendCheckPending_) ScheduleSendCheck();
}

// Raises comEvSend once the bytes waiting to go out fall below SThreshold, looking
// again after the time the line needs for the excess.
void CommControl::ScheduleSendCheck() {
    const int waiting = OutBufferCount();
    const auto delay = std::chrono::milliseconds(
        waiting < sThreshold_ ? 0 : (waiting - sThreshold_ + 1) * 10000 / settings_.baudRate + 1);
    sendCheckPending_ = true;
    std::weak_ptr<CommControl*> weak = self_;
    pump_.RunLater(delay, [weak] {
        const auto self = weak.lock();
        if (!self || *self == nullptr) return;
        CommControl& control = **self;
        control.sendCheckPending_ = false;
        if (!control.port_.IsOpen() || control.sThreshold_ == 0) return;
        if (control.OutBufferCount() < control.sThreshold_) {
            control.Raise(comEvSend);
        } else {
            control.ScheduleSendCheck();
        }
    });
}

int CommControl::InBufferCount() {
    RequireOpen("InBufferCount");
    try {
        TakeIn();
    } catch (const PortError&) {
    }
    return static_cast<int>(inBuffer_.size());
}

void CommControl::SetInBufferCount(int count) {
    RequireOpen("InBufferCount");
    RequireRange(count, 0, 0, "InBufferCount");
    port_.FlushInput();
    inBuffer_.clear();
}

int CommControl::OutBufferCount() const {
    RequireOpen("OutBufferCount");
    return static_cast<int>(port_.OutputWaiting());
}

}  // namespace serial
