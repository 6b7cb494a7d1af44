#include "platform/serial/port.h"

#include "platform/sys/registry.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/serial/line_linux.h"
#include "platform/serial/termios_line.h"

namespace serial {

namespace {

std::atomic<PortFaults*> g_faults{nullptr};

// The losses of each COM port's device, by port number (PortLosses).
std::array<std::atomic<unsigned long>, 256> g_losses{};

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often WaitEvent looks at the modem lines and error counters, which raise no
// readiness of their own.
constexpr milliseconds kLinePollInterval{50};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// True for an absolute path below /dev/ that cannot climb out of it.
bool IsDevicePath(const std::string& path) {
    constexpr std::string_view kDev = "/dev/";
    if (path.size() <= kDev.size() || path.compare(0, kDev.size(), kDev) != 0) return false;
    std::size_t start = kDev.size();
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

speed_t StandardSpeed(int baudRate) {
    switch (baudRate) {
        case 110: return B110;
        case 134: return B134;
        case 150: return B150;
        case 200: return B200;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 1800: return B1800;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        default: return B0;
    }
}

tcflag_t CharacterSize(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

// The remaining time to `deadline` for poll(), -1 for no deadline.
int PollTimeout(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::duration_cast<milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

std::optional<Clock::time_point> DeadlineAfter(milliseconds timeout) {
    if (timeout.count() < 0) return std::nullopt;
    return Clock::now() + timeout;
}

bool IsHangUp(short revents) { return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

std::optional<ModemLines> ModemLinesOf(int fd) {
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
    return ModemLines{(lines & TIOCM_CTS) != 0, (lines & TIOCM_DSR) != 0, (lines & TIOCM_RI) != 0,
                      (lines & TIOCM_CD) != 0};
}

}  // namespace

namespace detail {

speed_t ApplyLineSettings(const LineSettings& s, termios& tio) {
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CharacterSize(s.dataBits);
    tio.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
    switch (s.parity) {
        case Parity::None: break;
        case Parity::Odd: tio.c_cflag |= PARENB | PARODD; break;
        case Parity::Even: tio.c_cflag |= PARENB; break;
        case Parity::Mark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case Parity::Space: tio.c_cflag |= PARENB | CMSPAR; break;
    }
    if (s.parity != Parity::None) tio.c_iflag |= INPCK;
    if (s.stopBits != StopBits::One) tio.c_cflag |= CSTOPB;
    if (s.handshaking == Handshaking::RtsCts || s.handshaking == Handshaking::RtsCtsXonXoff) {
        tio.c_cflag |= CRTSCTS;
    }
    if (s.handshaking == Handshaking::XonXoff || s.handshaking == Handshaking::RtsCtsXonXoff) {
        tio.c_iflag |= IXON | IXOFF;
    }
    return StandardSpeed(s.baudRate);
}

}  // namespace detail

void SetPortFaults(PortFaults* faults) { g_faults.store(faults); }

int ComNumber(std::string_view name) {
    if (name.size() < 4 || name.size() > 6) return 0;
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    }
    if (name[3] == '0') return 0;
    int number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number <= 255 ? number : 0;
}

namespace {

// A device path stored for COMn under the port map key of the user's registry
// store (a USB adapter, say); "" when none is stored.
std::string RegistryMapping(int number) {
    sys::HKEY key = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, kPortMapKey, &key) != sys::ERROR_SUCCESS) return {};
    sys::RegValue value;
    std::string path;
    if (sys::RegQueryValueEx(key, "COM" + std::to_string(number), &value) == sys::ERROR_SUCCESS)
        path = value.AsString().value_or("");
    sys::RegCloseKey(key);
    return path;
}

}  // namespace

std::string DevicePath(std::string_view comName) {
    const int number = ComNumber(comName);
    if (number == 0) {
        throw PortError(PortError::Kind::BadName,
                        Quoted(comName) + " is not a serial port name (COM1, COM2, ...)");
    }
    // The environment wins over the registry store, so a test or a one-off run
    // can point a port at a pseudo-terminal without touching stored settings.
    const std::string variable = "TOLMEK_COM" + std::to_string(number);
    std::string source = variable;
    std::string path;
    if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0') {
        path = mapped;
    } else {
        path = RegistryMapping(number);
        source = "The port map (" + std::string(kPortMapKey) + ")";
    }
    if (path.empty()) return "/dev/ttyS" + std::to_string(number - 1);
    if (!IsDevicePath(path)) {
        throw PortError(PortError::Kind::BadName,
                        source + " maps COM" + std::to_string(number) + " to " + Quoted(path) +
                            ", which is not a device path under /dev/");
    }
    return path;
}

bool PortPresent(std::string_view comName) {
    try {
        struct stat device {};
        return ::stat(DevicePath(comName).c_str(), &device) == 0 && S_ISCHR(device.st_mode);
    } catch (const PortError&) {
        return false;
    }
}

unsigned long PortLosses(std::string_view comName) {
    return g_losses[static_cast<std::size_t>(ComNumber(comName))].load();
}

// Holds the open descriptor for one call, so Close waits until the call is done.
class Port::Use {
public:
    explicit Use(const Port& port) : port_(port) {
        std::lock_guard lock(port.mutex_);
        if (port.fd_ < 0 || port.closing_) {
            throw PortError(PortError::Kind::NotOpen, "The serial port is not open");
        }
        ++port.users_;
        fd = port.fd_;
        wakeFd = port.wakeFd_;
    }
    ~Use() {
        std::lock_guard lock(port_.mutex_);
        if (--port_.users_ == 0) port_.idle_.notify_all();
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    int fd = -1;
    int wakeFd = -1;

private:
    const Port& port_;
};

Port::Port() = default;

Port::~Port() { Close(); }

void Port::Open(std::string_view comName) {
    const std::string path = DevicePath(comName);
    {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0) {
            throw PortError(PortError::Kind::AlreadyOpen, std::string(comName) + " is already open");
        }
    }
    const std::string name = std::string(comName) + " (" + path + ")";
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw PortError(error == EBUSY ? PortError::Kind::InUse : PortError::Kind::NoDevice,
                        name + " could not be opened: " + std::strerror(error));
    }
    auto fail = [fd](PortError::Kind kind, const std::string& what) {
        ::close(fd);
        throw PortError(kind, what);
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) fail(PortError::Kind::InUse, name + " is in use");
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) fail(PortError::Kind::NoDevice, name + " is not a serial device");
    ::ioctl(fd, TIOCEXCL);  // the flock already keeps out our own kind; this keeps out the rest
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;  // with O_NONBLOCK: no data reads as EAGAIN, a hang-up as 0 or EIO
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        fail(PortError::Kind::NoDevice, name + " cannot be put in raw mode: " + std::strerror(errno));
    }
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) fail(PortError::Kind::Io, name + ": " + std::strerror(errno));

    std::lock_guard lock(mutex_);
    fd_ = fd;
    wakeFd_ = wakeFd;
    device_ = path;
    comNumber_ = ComNumber(comName);
    lossCounted_ = false;
    mask_ = 0;
    lastCounts_ = {};
    detail::ReadErrorCounters(fd, lastCounts_);
}

bool Port::IsOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0 && !closing_;
}

void Port::Close() {
    std::unique_lock lock(mutex_);
    if (fd_ < 0 || closing_) return;
    closing_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
    idle_.wait(lock, [this] { return users_ == 0; });
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    ::close(wakeFd_);
    fd_ = -1;
    wakeFd_ = -1;
    device_.clear();
    closing_ = false;
}

// The error of a device that went away, its loss counted for its COM port once
// in this open, however many calls find it gone.
PortError Port::Gone() {
    {
        std::lock_guard lock(mutex_);
        if (!lossCounted_) {
            lossCounted_ = true;
            ++g_losses[static_cast<std::size_t>(comNumber_)];
        }
    }
    return PortError(PortError::Kind::HungUp, device_ + " has gone away");
}

int Port::fd() const {
    std::lock_guard lock(mutex_);
    return fd_;
}

void Port::Configure(const LineSettings& s) {
    Use use(*this);
    auto refuse = [this](const std::string& why) {
        throw PortError(PortError::Kind::SettingsRefused,
                        "The line settings of " + device_ + " were refused: " + why);
    };
    if (s.baudRate < kMinBaudRate || s.baudRate > kMaxBaudRate) {
        refuse("baud rate " + std::to_string(s.baudRate) + " is outside 110 to 256000");
    }
    if (s.dataBits < 5 || s.dataBits > 8) {
        refuse(std::to_string(s.dataBits) + " data bits (5 to 8 are possible)");
    }
    if (PortFaults* faults = g_faults.load(); faults && faults->RefusesSettings(device_, s)) {
        refuse("the device does not take them");
    }
    termios tio{};
    if (::tcgetattr(use.fd, &tio) != 0) refuse(std::strerror(errno));
    const speed_t speed = detail::ApplyLineSettings(s, tio);
    ::cfsetispeed(&tio, speed == B0 ? B38400 : speed);
    ::cfsetospeed(&tio, speed == B0 ? B38400 : speed);
    if (::tcsetattr(use.fd, TCSANOW, &tio) != 0) refuse(std::strerror(errno));
    if (speed == B0 && !detail::SetCustomBaudRate(use.fd, s.baudRate)) {
        refuse("the line cannot run at " + std::to_string(s.baudRate) + " baud");
    }
}

namespace {
void SetModemLine(int fd, int line, bool on) {
    // A device without the line (a pseudo-terminal) refuses; that is no failure here.
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}
}  // namespace

void Port::SetDtr(bool on) {
    Use use(*this);
    SetModemLine(use.fd, TIOCM_DTR, on);
}

void Port::SetRts(bool on) {
    Use use(*this);
    SetModemLine(use.fd, TIOCM_RTS, on);
}

void Port::PrepareEvents(unsigned mask) {
    Use use(*this);
    if (PortFaults* faults = g_faults.load(); faults && faults->FailsInitialisation(device_)) {
        throw PortError(PortError::Kind::InitFailed, "The events of " + device_ + " cannot be set up");
    }
    mask_ = mask;
    const auto lines = ModemLinesOf(use.fd);
    modemLinesReadable_ = lines.has_value();
    lastLines_ = lines.value_or(ModemLines{});
    lastEventCounts_ = {};
    detail::ReadErrorCounters(use.fd, lastEventCounts_);
}

// Modem-line and error events since the last look, and the look remembered.
unsigned Port::PendingEvents(short revents) {
    unsigned bits = (revents & POLLIN) ? unsigned{kEvRxChar} : 0u;
    if (modemLinesReadable_) {
        const ModemLines lines = ModemLinesOf(fd_).value_or(lastLines_);
        if (lines.cts != lastLines_.cts) bits |= kEvCts;
        if (lines.dsr != lastLines_.dsr) bits |= kEvDsr;
        if (lines.cd != lastLines_.cd) bits |= kEvRlsd;
        if (lines.ring && !lastLines_.ring) bits |= kEvRing;
        lastLines_ = lines;
    }
    LineErrors counts;
    if (detail::ReadErrorCounters(fd_, counts)) {
        if (counts.breaks != lastEventCounts_.breaks) bits |= kEvBreak;
        if (counts.frame != lastEventCounts_.frame || counts.overrun != lastEventCounts_.overrun ||
            counts.parity != lastEventCounts_.parity ||
            counts.bufferOverrun != lastEventCounts_.bufferOverrun) {
            bits |= kEvErr;
        }
        lastEventCounts_ = counts;
    }
    return bits & mask_;
}

unsigned Port::WaitEvent(milliseconds timeout) {
    Use use(*this);
    const auto deadline = DeadlineAfter(timeout);
    const bool watchLines = (mask_ & ~kEvRxChar) != 0;
    for (;;) {
        int wait = PollTimeout(deadline);
        if (watchLines && (wait < 0 || wait > kLinePollInterval.count())) {
            wait = static_cast<int>(kLinePollInterval.count());
        }
        pollfd fds[2] = {{use.fd, static_cast<short>((mask_ & kEvRxChar) ? POLLIN : 0), 0},
                         {use.wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, wait) < 0) {
            if (errno == EINTR) continue;
            throw PortError(PortError::Kind::Io, device_ + ": " + std::strerror(errno));
        }
        if (fds[1].revents) return 0;
        if (IsHangUp(fds[0].revents)) {
            throw Gone();
        }
        if (const unsigned bits = PendingEvents(fds[0].revents)) return bits;
        if (deadline && Clock::now() >= *deadline) return 0;
    }
}

std::size_t Port::Read(std::span<std::uint8_t> buffer, milliseconds timeout) {
    Use use(*this);
    if (buffer.empty()) return 0;
    const auto deadline = DeadlineAfter(timeout);
    for (;;) {
        const ssize_t n = ::read(use.fd, buffer.data(), buffer.size());
        if (n > 0) return static_cast<std::size_t>(n);
        if (n == 0 || errno == EIO) {
            throw Gone();
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) throw PortError(PortError::Kind::Io, device_ + ": " + std::strerror(errno));
        pollfd fds[2] = {{use.fd, POLLIN, 0}, {use.wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, PollTimeout(deadline));
        if (ready < 0 && errno != EINTR) {
            throw PortError(PortError::Kind::Io, device_ + ": " + std::strerror(errno));
        }
        if (fds[1].revents) return 0;
        if (ready == 0) return 0;
    }
}

void Port::Write(std::span<const std::uint8_t> bytes) {
    Use use(*this);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(use.fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EIO) throw Gone();
        if (n < 0 && errno != EAGAIN) {
            throw PortError(PortError::Kind::Io, device_ + ": " + std::strerror(errno));
        }
        pollfd fds[2] = {{use.fd, POLLOUT, 0}, {use.wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            throw PortError(PortError::Kind::Io, device_ + ": " + std::strerror(errno));
        }
        if (fds[1].revents) throw PortError(PortError::Kind::NotOpen, "The serial port was closed");
        if (IsHangUp(fds[0].revents)) throw Gone();
    }
}

void Port::Write(std::string_view bytes) {
    Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void Port::FlushInput() {
    Use use(*this);
    ::tcflush(use.fd, TCIFLUSH);
}

void Port::FlushOutput() {
    Use use(*this);
    ::tcflush(use.fd, TCOFLUSH);
}

std::size_t Port::InputWaiting() const {
    Use use(*this);
    int count = 0;
    return ::ioctl(use.fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t Port::OutputWaiting() const {
    Use use(*this);
    int count = 0;
    return ::ioctl(use.fd, TIOCOUTQ, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

ModemLines Port::ReadModemLines() const {
    Use use(*this);
    return ModemLinesOf(use.fd).value_or(ModemLines{});
}

LineErrors Port::TakeLineErrors() {
    Use use(*this);
    LineErrors now;
    if (!detail::ReadErrorCounters(use.fd, now)) return {};
    const LineErrors since{now.frame - lastCounts_.frame, now.overrun - lastCounts_.overrun,
                           now.parity - lastCounts_.parity, now.breaks - lastCounts_.breaks,
                           now.bufferOverrun - lastCounts_.bufferOverrun};
    lastCounts_ = now;
    return since;
}

}  // namespace serial
