// The serial communications control: a COM port driven through properties
// (CommPort, Settings, PortOpen, Input, Output, ...) that raises OnComm, with the
// event code in CommEvent, on the thread that owns it. Errors are oa::ComError with
// the control's numbers and descriptions.
//
// Input and Output carry bytes, one character per byte; text-mode callers convert
// with oa's Windows-1252 helpers. Events reach the owner through a CommPump: the
// loop of the thread that created the control, or a stand-in that tests run.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/port.h"

namespace serial {

// CommEvent codes. The control raises receive, send, carrier (for a device that went
// away) and the line-error codes; nothing here watches the other modem lines.
inline constexpr int comEvSend = 1;     // fewer than SThreshold bytes wait to be sent
inline constexpr int comEvReceive = 2;  // RThreshold or more bytes were received
inline constexpr int comEvCTS = 3;
inline constexpr int comEvDSR = 4;
inline constexpr int comEvCD = 5;
inline constexpr int comEvRing = 6;
inline constexpr int comEvEOF = 7;
inline constexpr int comEventBreak = 1001;
inline constexpr int comEventFrame = 1004;
inline constexpr int comEventOverrun = 1006;
inline constexpr int comEventRxOver = 1008;  // the input buffer was full; bytes were lost
inline constexpr int comEventRxParity = 1009;

inline constexpr int comInputModeText = 0;
inline constexpr int comInputModeBinary = 1;

inline constexpr int comNone = 0;
inline constexpr int comXOnXoff = 1;
inline constexpr int comRTS = 2;
inline constexpr int comRTSXOnXOff = 3;

// Error numbers.
inline constexpr long comInvalidPropertyValue = 380;
inline constexpr long comPortOpen = 8000;         // not while the port is open
inline constexpr long comPortInvalid = 8002;
inline constexpr long comPortAlreadyOpen = 8005;
inline constexpr long comNoDevice = 8010;         // the device is held by another opener
inline constexpr long comPortNotOpen = 8012;
inline constexpr long comDCBError = 8015;

// Reads a settings text "baud,parity,data bits,stop bits" such as "4800,N,8,1":
// parity one of N, O, E, M, S in either case, stop bits 1, 1.5 or 2. Nothing when the
// text is not of that form or a value is out of range.
std::optional<LineSettings> ParseSettings(std::string_view text);
std::string FormatSettings(const LineSettings& settings);  // "4800,n,8,1"

// The owning thread's loop as the control uses it.
class CommPump {
public:
    virtual ~CommPump() = default;
    // Calls `onReadable` on the owning thread while `fd` is readable, until Unwatch.
    virtual void WatchReadable(int fd, std::function<void()> onReadable) = 0;
    virtual void Unwatch(int fd) = 0;
    // Calls `task` once on the owning thread after `delay`.
    virtual void RunLater(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

class CommControl {
public:
    // Raises its events through the loop of the thread that creates it.
    CommControl();
    explicit CommControl(CommPump& pump);
    ~CommControl();
    CommControl(const CommControl&) = delete;
    CommControl& operator=(const CommControl&) = delete;

    int CommPort() const { return commPort_; }
    void SetCommPort(int port);
    std::string Settings() const { return FormatSettings(settings_); }
    void SetSettings(std::string_view text);
    int Handshaking() const { return static_cast<int>(settings_.handshaking); }
    void SetHandshaking(int mode);
    // DTR is raised and RTS lowered on open unless these say otherwise.
    bool DTREnable() const { return dtr_; }
    void SetDTREnable(bool on);
    bool RTSEnable() const { return rts_; }
    void SetRTSEnable(bool on);

    int RThreshold() const { return rThreshold_; }
    void SetRThreshold(int count);
    int SThreshold() const { return sThreshold_; }
    void SetSThreshold(int count);
    int InBufferSize() const { return inBufferSize_; }
    void SetInBufferSize(int size);
    int OutBufferSize() const { return outBufferSize_; }
    void SetOutBufferSize(int size);
    int InputLen() const { return inputLen_; }
    void SetInputLen(int count);
    int InputMode() const { return inputMode_; }
    void SetInputMode(int mode);

    bool PortOpen() const { return port_.IsOpen(); }
    // True opens COM<CommPort> with the settings; false closes it.
    void SetPortOpen(bool open);

    // Takes up to InputLen received bytes (all of them when InputLen is 0).
    std::string Input();
    // Writes the bytes as they are.
    void Output(std::string_view bytes);
    int InBufferCount();
    void SetInBufferCount(int count);  // 0 empties the input buffer
    int OutBufferCount() const;

    int CommEvent() const { return commEvent_; }
    std::function<void()> OnComm;

private:
    bool TakeIn();
    void DropOverflow();
    void OnReadable();
    bool Raise(int event);
    void ScheduleSendCheck();
    void ApplySettings(const LineSettings& settings, const char* member);
    static void Store(int& field, int value, int low, int high, const char* member);
    void RequireClosed(const char* member) const;
    void RequireOpen(const char* member) const;

    CommPump& pump_;
    Port port_;
    int commPort_ = 1;
    LineSettings settings_;
    bool dtr_ = true;
    bool rts_ = false;
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    int inBufferSize_ = 1024;
    int outBufferSize_ = 512;
    int inputLen_ = 0;
    int inputMode_ = comInputModeText;
    int commEvent_ = 0;
    int watchedFd_ = -1;
    std::string inBuffer_;
    bool overflowed_ = false;
    bool sendCheckPending_ = false;
    // Tasks left with the pump check this, so none runs after the control is gone.
    std::shared_ptr<CommControl*> self_;
};

}  // namespace serial
