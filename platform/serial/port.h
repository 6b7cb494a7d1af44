// A COMn serial port on a Linux terminal device.
//
// Programs name ports only as "COMn". COMn is the device /dev/ttyS(n-1) unless the
// environment variable TOLMEK_COMn names another device under /dev/ (a USB adapter,
// or a pseudo-terminal in tests). A port is opened exclusively (TIOCEXCL and an
// exclusive flock, so a second opener, in this process or another, is refused), in
// raw mode and non-blocking.
//
// Failures are thrown as serial::PortError, whose Kind tells the caller which step
// failed (name, open, line settings, event set-up, I/O), so each caller can report
// them in its own terms.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace serial {

enum class Parity { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits { One, OnePointFive, Two };  // one and a half is sent as two
enum class Handshaking { None = 0, XonXoff = 1, RtsCts = 2, RtsCtsXonXoff = 3 };

struct LineSettings {
    int baudRate = 9600;  // 110 to 256000
    int dataBits = 8;     // 5 to 8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    Handshaking handshaking = Handshaking::None;
    bool operator==(const LineSettings&) const = default;
};

inline constexpr int kMinBaudRate = 110;
inline constexpr int kMaxBaudRate = 256000;

class PortError : public std::runtime_error {
public:
    enum class Kind {
        BadName,          // not "COMn", or COMn mapped outside /dev/
        NoDevice,         // no such device, or not a terminal
        InUse,            // opened by another port object or program
        AlreadyOpen,      // this port object is open already
        SettingsRefused,  // the line refused the settings
        InitFailed,       // event set-up failed
        NotOpen,          // the port is closed
        HungUp,           // the device went away while open
        Io,               // any other read or write failure
    };
    PortError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The number n of a "COMn" name (letters in any case, n from 1 to 255), or 0 when the
// name is not of that form.
int ComNumber(std::string_view name);

// The device path of a COMn name. Throws PortError(BadName) for any other name and
// for a mapping that is not an absolute path under /dev/.
// The registry key (of the user's store) whose REG_SZ values "COMn" map ports
// to device paths.
inline constexpr const char* kPortMapKey = "Software\\Tolmek Kestrune\\Ports";
std::string DevicePath(std::string_view comName);

// Whether the device of a COMn name is there now (a USB adapter that was
// unplugged, or a pseudo-terminal whose far end closed, is not).
bool PortPresent(std::string_view comName);

// How many times a port of this process open on COMn found its device gone (end of
// file, an I/O error or a hang-up), counted once per open; 0 for any other name. A
// device that goes and is back before PortPresent looks again (a link under /dev/
// that names the new device, a pseudo-terminal whose number is taken again) shows
// here only.
unsigned long PortLosses(std::string_view comName);

// Event bits of WaitEvent, numbered as the IR receiver's listener expects them.
enum : unsigned {
    kEvRxChar = 0x001,  // a byte was received
    kEvCts = 0x008,     // CTS changed
    kEvDsr = 0x010,     // DSR changed
    kEvRlsd = 0x020,    // carrier detect changed
    kEvBreak = 0x040,   // a break was received
    kEvErr = 0x080,     // a framing, overrun or parity error
    kEvRing = 0x100,    // ring indicator
};

struct ModemLines {
    bool cts = false, dsr = false, ring = false, cd = false;
    bool operator==(const ModemLines&) const = default;
};

// Line errors counted since the last TakeLineErrors (zero where the driver keeps no
// counters, as on a pseudo-terminal).
struct LineErrors {
    unsigned long frame = 0, overrun = 0, parity = 0, breaks = 0, bufferOverrun = 0;
    bool Any() const { return frame || overrun || parity || breaks || bufferOverrun; }
};

class Port {
public:
    Port();
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Opens COMn exclusively, raw and non-blocking, with DTR and RTS as the driver
    // leaves them.
    void Open(std::string_view comName);
    bool IsOpen() const;
    const std::string& Device() const { return device_; }

    // Closes the port; a closed port is left alone. Safe from another thread while
    // one waits in WaitEvent, Read or Write: that call returns (WaitEvent with 0,
    // Read with 0) and later calls find the port closed.
    void Close();

    void Configure(const LineSettings& settings);
    // Set or clear the modem control lines; lines a device does not have are ignored.
    void SetDtr(bool on);
    void SetRts(bool on);

    // Prepares WaitEvent for the events of `mask`; throws PortError(InitFailed).
    void PrepareEvents(unsigned mask);
    // Waits until an event of the prepared mask happens and returns its bits; returns
    // 0 when the time passed or the port was closed meanwhile. A negative timeout
    // waits without limit. Throws NotOpen on a closed port and HungUp when the device
    // went away.
    unsigned WaitEvent(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

    // Reads what is there, waiting up to `timeout` for the first byte; 0 when nothing
    // came. Throws HungUp when the device went away.
    std::size_t Read(std::span<std::uint8_t> buffer,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
    // Writes every byte, waiting while the output queue is full.
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view bytes);

    void FlushInput();
    void FlushOutput();
    std::size_t InputWaiting() const;   // bytes received and not yet read
    std::size_t OutputWaiting() const;  // bytes written and not yet sent

    ModemLines ReadModemLines() const;
    LineErrors TakeLineErrors();

    // The descriptor to watch for readability; -1 while closed.
    int fd() const;

private:
    class Use;
    PortError Gone();
    int Acquire() const;
    void Release() const;
    unsigned PendingEvents(short revents);

    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    mutable int users_ = 0;
    int fd_ = -1;
    int wakeFd_ = -1;       // an eventfd that Close signals to wake a waiter
    bool closing_ = false;
    std::string device_;
    int comNumber_ = 0;
    bool lossCounted_ = false;  // this open's loss of its device is counted
    unsigned mask_ = 0;
    ModemLines lastLines_;
    bool modemLinesReadable_ = false;
    LineErrors lastCounts_;       // driver counters at the last TakeLineErrors
    LineErrors lastEventCounts_;  // driver counters at the last WaitEvent
};

// Faults a test can make a port show, installed process-wide (testing::FakePort).
class PortFaults {
public:
    virtual ~PortFaults() = default;
    virtual bool RefusesSettings(const std::string& device, const LineSettings& settings) = 0;
    virtual bool FailsInitialisation(const std::string& device) = 0;
};
// Installs `faults` (nullptr removes them); the caller keeps it alive while installed.
void SetPortFaults(PortFaults* faults);

}  // namespace serial
