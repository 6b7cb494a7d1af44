// TolmekSetTime, the time setter's only window. It lives hidden for the whole
// run: the GPS receiver's RMC sentences set the PC clock once a minute, the
// SendUDP timer sends the time sync text on the sync port and by UDP, and the
// settings controls act at once and keep their keys in Stellan.ini.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gpstime/gps_receiver.h"
#include "gpstime/sync_text.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/forms/tray.h"
#include "platform/net/udp_control.h"
#include "platform/serial/comm_control.h"

namespace stellan {

// The port of the time sync datagrams, local and remote.
inline constexpr long kSyncUdpPort = 16000;

class TolmekSetTime : public forms::Form {
public:
    // What the window is built with: its GPS receiver and its settings file.
    struct Setup {
        std::function<std::unique_ptr<GpsReceiver>()> makeReceiver;
        std::filesystem::path settingsFile;
        // Called when the window has unloaded: the program ends with it.
        std::function<void()> programEnd;
        // The day the program was built, as an automation date: receiver dates
        // before it are those of a receiver whose week count rolled over. The
        // program's own build day when unset.
        std::optional<double> buildDate;
    };
    // Sets what the next window is built with (before Forms::Get creates it).
    static void Configure(Setup setup);

    TolmekSetTime();
    ~TolmekSetTime() override;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    // Controls, in creation order.
    forms::TextBox txtGPStime{this, "txtGPStime"};
    forms::ControlArray<forms::OptionButton> Option1{this, "Option1", 2};  // 0 "UTC", 1 "LOCAL"
    forms::ComboBox SerialRate{this, "SerialRate"};
    forms::CheckBox Check2{this, "Check2"};
    forms::ComboBox Combo2{this, "Combo2"};
    serial::CommControl MSComm1;
    forms::TextBox UDPaddress{this, "UDPaddress"};
    forms::ComboBox UDPrate{this, "UDPrate"};
    forms::CheckBox AutoStart{this, "AutoStart"};
    forms::Timer SendUDP{this, "SendUDP"};
    net::UdpControl UDPBroadcast;
    forms::CheckBox Check1{this, "Check1"};
    forms::Timer Timer1{this, "Timer1"};
    forms::TextBox txtPCtime{this, "txtPCtime"};
    forms::CommandButton Command4{this, "Command4"};
    forms::ComboBox Combo1{this, "Combo1"};
    forms::CommandButton Command1{this, "Command1"};
    forms::TextBox txtLocalTime{this, "txtLocalTime"};
    std::unique_ptr<GpsReceiver> NMEA1;
    forms::Label Label7{this, "Label7"};
    forms::Label Label12{this, "Label12"};
    forms::Label Label5{this, "Label5"};
    forms::Label Label11{this, "Label11"};
    forms::Label Label10{this, "Label10"};
    forms::Label Label9{this, "Label9"};
    forms::Label Label4{this, "Label4"};
    forms::Label Label8{this, "Label8"};
    forms::Label Label6{this, "Label6"};
    forms::Label Label1{this, "Label1"};
    forms::Label Label3{this, "Label3"};
    // The notification-area icon, the program's way to its window.
    forms::TrayIcon TrayIcon{this, "TrayIcon"};

    // Window state read by the sync broadcast.
    bool SendUtc() const { return sendUtc_; }
    int SerialRateIndex() const { return serialRateIndex_; }
    int UdpRateIndex() const { return udpRateIndex_; }
    const std::string& SyncString() const { return syncString_; }
    const std::filesystem::path& SettingsPath() const { return settingsFile_; }

    // Handlers.
    void NMEA1_ReceiveSentence(const ReceivedSentence& sentence);
    void SendUDP_Timer();
    void Timer1_Timer();
    void TrayCallback(int button, int shift, float x, float y);
    void Command4_Click();
    void Command1_Click();
    void Check1_Click();
    void Check2_Click();
    void AutoStart_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Option1_Click(int index);
    void SerialRate_Click();
    void UDPrate_Click();
    void UDPaddress_Change();

private:
    void Design();
    void ApplyPendingClockSet();
    void WatchGpsPort();
    std::string GpsPortName() const;
    void OpenGpsPort();
    void CloseGpsPort();
    void ShowCommError();
    void SetSerialSyncVisible(bool visible);
    void SetUdpSyncVisible(bool visible);
    std::string Read(std::string_view section, std::string_view key) const;
    void Write(std::string_view section, std::string_view key, std::string_view value) const;

    std::filesystem::path settingsFile_;
    std::function<void()> programEnd_;
    double buildDate_ = 0;
    // A set an RMC sentence asked for: the time (UTC) the PC clock is set to
    // when its second next turns after the sentence came (`turn`, on the clock's
    // monotonic ticks), as a sentence that ends its second's output at 4800 baud
    // arrives.
    struct PendingSet {
        msg::CivilTime utc;
        msg::Duration turn;
    };
    std::optional<PendingSet> pendingSet_;
    // The GPS port was opened and is watched; lost while its device is gone.
    bool gpsWatched_ = false;
    bool gpsLost_ = false;
    // The port's count of lost devices when it was opened: a larger one tells a
    // device that went, even one already back.
    unsigned long gpsLosses_ = 0;
    bool sendUtc_ = false;
    int serialRateIndex_ = kEverySecond;
    int udpRateIndex_ = kEverySecond;
    std::string syncString_;
    RateGate serialGate_;
    RateGate udpGate_;
    // A failing UDP send shows its message once, until a send succeeds again.
    bool udpErrorShown_ = false;
};

}  // namespace stellan
