#include "gpstime/tolmek_set_time.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>

#include "gpstime/clock_setting.h"
#include "gpstime/gps_module.h"
#include "platform/forms/ui.h"
#include "platform/msg/timer.h"
#include "platform/oa/build_date.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"
#include "platform/serial/port.h"
#include "platform/sys/system_clock.h"

namespace stellan {
namespace {

constexpr const char* kNone = "None";
constexpr const char* kCommError = "Please check your comm settings";
constexpr const char* kBroadcastAddress = "255.255.255.255";
constexpr const char* kOncePerMinute = "once per minute";
constexpr std::array<const char*, 4> kRates = {"once per second", "once per minute", "once per hour",
                                               "once per day"};
constexpr std::array<const char*, 9> kPorts = {"None", "COM1", "COM2", "COM3", "COM4",
                                               "COM5", "COM6", "COM7", "COM8"};

TolmekSetTime::Setup& NextSetup() {
    static TolmekSetTime::Setup setup;
    return setup;
}

// Runs one step of the load on its own: a step that fails is passed over.
template <class Step>
void Attempt(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// The box value a settings text stands for: its leading number, whole.
int BoxValue(const std::string& text) { return oa::CInt(oa::Val(text)); }

// The number-to-text form of a box value, a blank before a positive digit.
std::string NumberText(int value) { return (value >= 0 ? " " : "") + std::to_string(value); }

// The port number 1 to 8 of "COM1" to "COM8", 0 for any other text.
int ListedPort(const std::string& text) {
    for (int n = 1; n <= 8; ++n)
        if (text == kPorts[static_cast<size_t>(n)]) return n;
    return 0;
}

// The rate index of one of the four rate texts (case counts), -1 for any other.
int RateIndexOf(const std::string& text) {
    for (size_t i = 0; i < kRates.size(); ++i)
        if (text == kRates[i]) return static_cast<int>(i);
    return -1;
}

forms::StdFont Font(const char* name, double points, bool bold = false) {
    forms::StdFont font;
    font.name = name;
    font.size = points;
    font.bold = bold;
    return font;
}

// The window's and the notification area's icon: a clock face, 32 by 32.
forms::PicturePtr ClockIcon() {
    constexpr int kSize = 32;
    auto picture = std::make_shared<forms::Picture>();
    picture->width = picture->height = kSize;
    picture->argb.assign(kSize * kSize, 0x00000000);
    const double centre = (kSize - 1) / 2.0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double r = std::sqrt(dx * dx + dy * dy);
            std::uint32_t colour = 0;
            if (r <= 15.5) colour = r >= 13.5 ? 0xFF1F4E79 : 0xFFFFFFFF;
            const bool hourHand = std::abs(dx) < 1.0 && dy <= 0 && dy > -8;  // towards 12
            const bool minuteHand = std::abs(dy) < 1.0 && dx >= 0 && dx < 11;  // towards 3
            if (r < 13.5 && (hourHand || minuteHand)) colour = 0xFF000000;
            picture->argb[static_cast<size_t>(y * kSize + x)] = colour;
        }
    }
    return picture;
}

}  // namespace

void TolmekSetTime::Configure(Setup setup) { NextSetup() = std::move(setup); }

TolmekSetTime::TolmekSetTime() : forms::Form("TolmekSetTime") {
    const Setup& setup = NextSetup();
    settingsFile_ = setup.settingsFile.empty() ? SettingsFile() : setup.settingsFile;
    programEnd_ = setup.programEnd;
    buildDate_ = setup.buildDate ? *setup.buildDate
                                 : oa::DateSerial(oa::kBuildYear, oa::kBuildMonth, oa::kBuildDay).Value();
    NMEA1 = setup.makeReceiver();
    Design();

    NMEA1->ReceiveSentence = [this](const ReceivedSentence& s) { NMEA1_ReceiveSentence(s); };
    SendUDP.TimerEvent = [this] { SendUDP_Timer(); };
    Timer1.TimerEvent = [this] { Timer1_Timer(); };
    Command4.Click = [this] { Command4_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Check1.Click = [this] { Check1_Click(); };
    Check2.Click = [this] { Check2_Click(); };
    AutoStart.Click = [this] { AutoStart_Click(); };
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Option1.ForEach([this](forms::OptionButton& option, int index) { option.Click = [this, index] { Option1_Click(index); }; });
    SerialRate.Click = [this] { SerialRate_Click(); };
    UDPrate.Click = [this] { UDPrate_Click(); };
    UDPaddress.Change = [this] { UDPaddress_Change(); };
    TrayIcon.MouseMove = [this](int button, int shift, float x, float y) { TrayCallback(button, shift, x, y); };
}

TolmekSetTime::~TolmekSetTime() {
    if (NMEA1) NMEA1->ReceiveSentence = nullptr;
}

void TolmekSetTime::Design() {
    SetCaption("Stellan");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetClientSize(5745, 6705);
    SetStartUp(forms::StartUpPosition::CenterScreen);
    SetIcon(ClockIcon());

    txtGPStime.SetText("Text1");
    txtGPStime.SetFont(Font("MS Sans Serif", 12, true));
    txtGPStime.Move(1050, 810, 3255, 315);
    Option1[1].SetCaption("LOCAL");
    Option1[1].Move(2430, 3960, 915, 225);
    Option1[0].SetCaption("UTC");
    Option1[0].Move(2430, 3630, 975, 255);
    for (auto* rates : {&SerialRate, &UDPrate})
        for (const char* rate : kRates) rates->AddItem(rate);
    SerialRate.Move(360, 4410, 1695, 315);
    Check2.SetCaption("Serial Time Sync Broadcast");
    Check2.Move(360, 3720, 1515, 375);
    Combo2.SetText(kNone);
    Combo2.Move(690, 5070, 915, 315);
    MSComm1.SetCommPort(1);
    MSComm1.SetSettings("9600,n,8,1");
    MSComm1.SetInBufferSize(1024);
    MSComm1.SetOutBufferSize(512);
    UDPaddress.SetMaxLength(15);
    UDPaddress.SetText(kBroadcastAddress);
    UDPaddress.Move(3630, 5040, 1695, 315);
    UDPrate.Move(3570, 4410, 1725, 315);
    AutoStart.SetCaption("Auto-run at Windows Startup");
    AutoStart.Move(330, 5760, 1545, 405);
    // The sync output ticks just after each turn of the PC clock's second rather
    // than waiting for it on this thread, so sentences, clicks and painting are
    // never held up by it.
    SendUDP.SetInterval(1000);
    SendUDP.SetAlignedToSecond(true);
    SendUDP.SetEnabled(true);
    Check1.SetCaption("UDP Network Time Sync Broadcast.");
    Check1.Move(3630, 3690, 1755, 465);
    Timer1.SetInterval(100);
    Timer1.SetEnabled(true);
    txtPCtime.SetText("Text1");
    txtPCtime.SetFont(Font("MS Sans Serif", 12, true));
    txtPCtime.Move(1050, 1560, 3255, 315);
    Command4.SetCaption("Hide Program");
    Command4.Move(2400, 5790, 1125, 375);
    Combo1.SetText(kNone);
    Combo1.Move(4410, 810, 885, 315);
    Command1.SetCaption("Close and Exit");
    Command1.Move(4140, 5760, 1275, 375);
    txtLocalTime.SetText("Text1");
    txtLocalTime.SetFont(Font("MS Sans Serif", 12, true));
    txtLocalTime.Move(1050, 810, 3225, 315);
    NMEA1->SetBaudRate(kBaud4800);
    NMEA1->SetPortNumber(1);
    Label7.SetCaption("GPS Date and Time Received");
    Label7.Move(1500, 1140, 2265, 225);
    Label12.SetCaption("Sync Output to Time Displays");
    Label12.SetFont(Font("Arial", 12));
    Label12.Move(1200, 3270, 3225, 345);
    Label5.SetCaption("Tolmek Kestrune                                        Ver. 1.8");
    Label5.Move(360, 6300, 5085, 255);
    Label11.SetCaption("Serial Xmit Rate");
    Label11.Move(480, 4710, 1365, 255);
    Label10.SetCaption("Serial Sync Com Port");
    Label10.Move(390, 5400, 1695, 225);
    Label9.SetCaption("UDP Xmit Rate");
    Label9.Move(3810, 4740, 1155, 225);
    Label4.SetCaption("UDP Xmit Port Address");
    Label4.Move(3630, 5340, 1725, 225);
    Label8.SetCaption("PC Local Date and Time");
    Label8.Move(1680, 1920, 1935, 255);
    Label6.SetCaption("Set PC Time from GPS Receiver");
    Label6.SetFont(Font("MS Sans Serif", 12, true));
    Label6.Move(870, 180, 3945, 405);
    Label1.SetCaption("GPS Com Port");
    Label1.Move(4350, 1140, 1185, 255);
    Label3.SetCaption(
        "This program uses NMEA-0183 GPS data (RMC sentence) at 4800 baud. The PC's time is updated once per "
        "minute.   The GPS time will only display and increment if valid time data is received.");
    Label3.Move(330, 2160, 5085, 675);
}

std::string TolmekSetTime::Read(std::string_view section, std::string_view key) const {
    return ReadIniValue(section, key, settingsFile_);
}

void TolmekSetTime::Write(std::string_view section, std::string_view key, std::string_view value) const {
    WriteIniValue(section, key, value, settingsFile_);
}

void TolmekSetTime::ShowCommError() { forms::MsgBox(kCommError, forms::vbExclamation, "ERROR"); }

void TolmekSetTime::SetSerialSyncVisible(bool visible) {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&SerialRate, &Label11, &Combo2, &Label10})
        c->SetVisible(visible);
}

// The rate list and its label show while the UDP output is on; the address
// field and its label stay hidden either way.
void TolmekSetTime::SetUdpSyncVisible(bool visible) {
    if (visible) {
        UDPrate.SetVisible(true);
        Label9.SetVisible(true);
        return;
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&UDPaddress, &UDPrate, &Label4, &Label9})
        c->SetVisible(false);
}

// The load step: each step on its own, in this order; value changes of the
// boxes, the options and the address field run their handlers as a user's
// change would, while the text of a list runs none.
void TolmekSetTime::Form_Load() {
    Attempt([&] {
        UDPBroadcast.SetProtocol(net::sckUDPProtocol);
        UDPBroadcast.SetRemotePort(kSyncUdpPort);
        UDPBroadcast.SetLocalPort(kSyncUdpPort);
        UDPBroadcast.SetRemoteHost(kBroadcastAddress);
    });
    Attempt([&] {
        SendUDP.SetEnabled(true);
        Timer1.SetEnabled(false);
    });
    Attempt([&] {
        Hide();
        txtLocalTime.SetVisible(false);
    });
    Attempt([&] { SetShowInTaskbar(false); });
    Attempt([&] {
        TrayIcon.SetIcon(Icon());
        TrayIcon.SetToolTip("Set PC Time from GPS");
        TrayIcon.Add();
    });
    Attempt([&] {
        Combo1.SetText(kNone);
        for (const char* port : kPorts) Combo1.AddItem(port);
    });
    Attempt([&] {
        Combo1.SetText(Read("GPS", "COMPORT"));
        if (Combo1.Text().empty()) Combo1.SetText(kNone);
    });
    Attempt([&] {
        NMEA1->SetPortNumber(1);
        if (Combo1.Text() == kNone) {
            NMEA1->ClosePort();
            NMEA1->SetPortNumber(0);
        } else if (int port = ListedPort(Combo1.Text())) {
            NMEA1->SetPortNumber(port);
        }
    });
    // A GPS port that cannot be opened is told in one line; the sync outputs go on.
    try {
        if (NMEA1->PortNumber() > 0) OpenGpsPort();
    } catch (const std::exception& e) {
        std::cerr << "stellan: the GPS port COM" << NMEA1->PortNumber() << " cannot be opened: " << e.what() << "\n";
    }
    Attempt([&] { Check2.SetValue(BoxValue(Read("SerialSync", "SendSync"))); });
    Attempt([&] { SetSerialSyncVisible(Check2.Value() == 1); });
    Attempt([&] {
        Combo2.SetText("");
        for (const char* port : kPorts) Combo2.AddItem(port);
        Combo2.SetText(Read("SerialSync", "COMPORT"));
        if (Combo2.Text().empty()) Combo2.SetText("COM1");
    });
    Attempt([&] {
        if (int port = ListedPort(Combo2.Text())) MSComm1.SetCommPort(port);
    });
    Attempt([&] {
        if (Check2.Value() == 1 && Combo2.Text() != kNone) MSComm1.SetPortOpen(true);
    });
    Attempt([&] {
        txtLocalTime.SetText("");
        txtGPStime.SetText("");
    });
    Attempt([&] {
        UDPaddress.SetVisible(false);
        Label4.SetVisible(false);
    });
    // A refused value leaves the box unticked, and its rate list hidden with it.
    Attempt([&] { Check1.SetValue(BoxValue(Read("UDP", "SendUDP"))); });
    Attempt([&] { SetUdpSyncVisible(Check1.Value() == 1); });
    Attempt([&] { UDPaddress.SetText(kBroadcastAddress); });
    Attempt([&] { AutoStart.SetValue(BoxValue(Read("GPS", "AutoStart"))); });
    Attempt([&] {
        UDPaddress.SetText(Read("UDP", "UDPaddress"));
        UDPBroadcast.SetRemoteHost(UDPaddress.Text());
        if (UDPaddress.Text().empty()) {
            UDPaddress.SetText(kBroadcastAddress);
            Write("UDP", "UDPAddress", UDPaddress.Text());
        }
    });
    Attempt([&] {
        UDPrate.SetText(Read("UDP", "UDPrate"));
        if (UDPrate.Text().empty()) {
            UDPrate.SetText(kOncePerMinute);
            Write("UDP", "UDPrate", UDPrate.Text());
        }
        if (int index = RateIndexOf(UDPrate.Text()); index >= 0) udpRateIndex_ = index;
    });
    Attempt([&] {
        SerialRate.SetText(Read("SerialSync", "serialrate"));
        if (SerialRate.Text().empty()) {
            SerialRate.SetText(kOncePerMinute);
            Write("SerialSync", "serialrate", SerialRate.Text());
        }
        if (int index = RateIndexOf(SerialRate.Text()); index >= 0) serialRateIndex_ = index;
    });
    Attempt([&] { Option1[0].SetValue(oa::CBool(Read("SerialSync", "TimeUTC"))); });
    Attempt([&] { Option1[1].SetValue(oa::CBool(Read("SerialSync", "TimeLocal"))); });
}

void TolmekSetTime::Form_Unload(int&) {
    Attempt([&] { CloseGpsPort(); });
    TrayIcon.Remove();
    Timer1.SetEnabled(false);
    SendUDP.SetEnabled(false);
    if (programEnd_) programEnd_();
}

// An RMC sentence shows the GPS time (UTC) and its local time, and at the local
// second 1 sets the PC clock, once a minute with a sentence every second. The
// set is made just after the PC clock's second next turns: a receiver on a fast
// line sends its second's sentences early in the second, and its RMC then sets
// the clock as one that ends the second's output at 4800 baud does.
void TolmekSetTime::NMEA1_ReceiveSentence(const ReceivedSentence& sentence) {
    if (!sentence.isRmc) return;
    // A date before GPS time began is no fix date; one before the program was
    // built comes from a receiver whose week count rolled over.
    const std::optional<double> fixDateTime = RolledForward(sentence.dateTime, buildDate_);
    const FixTime fix = ReadFixTime(fixDateTime.value_or(sentence.dateTime));
    txtGPStime.SetText(fix.gpsText);
    txtLocalTime.SetText(fix.localText);
    if (fix.local.second != 1) return;
    // A receiver without a valid fix can report a wrong date: such a sentence is
    // shown but never sets the clock.
    if (sentence.navigationWarning) {
        std::cerr << "stellan: clock not set from " << fix.gpsText << ": the receiver has no valid fix\n";
        return;
    }
    if (!fixDateTime) {
        std::cerr << "stellan: clock not set from " << fix.gpsText << ": the receiver reports no GPS date\n";
        return;
    }
    // The turn is kept on the clock no program sets: a step of the PC clock
    // before it comes (a time service, another clock tool) neither goes into
    // the set nor holds it back.
    const msg::Clock& clock = msg::GetClock();
    const msg::TimePoint now = clock.Now();
    const msg::Duration untilTurn = std::chrono::floor<std::chrono::seconds>(now) + std::chrono::seconds(1) - now;
    pendingSet_ = PendingSet{fix.utc, clock.Ticks() + untilTurn};
}

// The whole date and time in one set, so a set at midnight cannot take the
// date of one day and the time of the next. The clock is set to the instant
// the sentence gave, in UTC: its local time was read with the zone's offset
// when it arrived, and a change of summer time before this set must not move
// it by an hour. A set waits for the turn of its second, so a tick that came
// before it cannot put the clock ahead; a tick that came late (a busy desktop
// held the loop) sets the instant plus the time it is late by, so the clock is
// not put behind either. Both are read on the clock's ticks, which a set of
// the PC clock does not move.
void TolmekSetTime::ApplyPendingClockSet() {
    if (!pendingSet_) return;
    const msg::Duration ticks = msg::GetClock().Ticks();
    if (ticks < pendingSet_->turn) return;
    const msg::Duration late = std::max(ticks - pendingSet_->turn - msg::kSecondAlignedSlack, msg::Duration::zero());
    const msg::CivilTime utc = msg::Clock::ToUtc(msg::Clock::FromUtc(pendingSet_->utc) + late);
    pendingSet_.reset();
    if (auto status = sys::GetSystemClock().SetSystemTime(utc); !status)
        std::cerr << "stellan: clock not set: " << status.reason << "\n";
}

// "COMn" of the GPS control's port number.
std::string TolmekSetTime::GpsPortName() const { return "COM" + std::to_string(NMEA1->PortNumber()); }

// Opens the GPS port at 4800 baud and watches it from then on.
void TolmekSetTime::OpenGpsPort() {
    NMEA1->SetBaudRate(kBaud4800);
    NMEA1->ClosePort();
    gpsLosses_ = serial::PortLosses(GpsPortName());
    NMEA1->OpenPort();
    gpsWatched_ = true;
    gpsLost_ = false;
}

void TolmekSetTime::CloseGpsPort() {
    gpsWatched_ = gpsLost_ = false;
    NMEA1->ClosePort();
}

// A GPS port whose device went away (a receiver unplugged) is shown as lost in
// the GPS time box, and opened again once its device is back. A device the port
// found gone is lost even when its path is back by now: the port still holds
// the one that went.
void TolmekSetTime::WatchGpsPort() {
    if (!gpsWatched_) return;
    const std::string port = GpsPortName();
    const bool present = serial::PortPresent(port);
    if (!gpsLost_) {
        if (present && serial::PortLosses(port) == gpsLosses_) return;
        gpsLost_ = true;
        txtGPStime.SetText(port + " lost");
        return;
    }
    if (!present) return;
    try {
        OpenGpsPort();
    } catch (const std::exception&) {
        return;  // not ready yet: the next second tries again
    }
    txtGPStime.SetText("");
    std::cerr << "stellan: the GPS port " << port << " is back\n";
}

// One tick of the sync output, just after the PC clock's second turned: a clock
// set an RMC sentence asked for is made, the GPS port looked after, then the text
// built and sent on each channel whose box is checked and whose rate gate fires.
// A failing send shows its message without holding the tick, once until a send
// on that channel succeeds.
void TolmekSetTime::SendUDP_Timer() {
    using namespace std::chrono;
    const auto now = floor<seconds>(msg::GetClock().Now());
    ApplyPendingClockSet();
    WatchGpsPort();
    syncString_ = stellan::SyncString(now, sendUtc_);
    const msg::CivilTime local = msg::Clock::ToLocal(now);

    const bool serialFired = serialGate_.Fire(local, serialRateIndex_);
    if (MSComm1.PortOpen() && Check2.Value() == 1 && serialFired) {
        try {
            MSComm1.Output(syncString_);
        } catch (const std::exception&) {
            // A port that fails a write is closed, so its message shows once;
            // the box holds nothing, so the other output and the clock go on.
            Attempt([&] { MSComm1.SetPortOpen(false); });
            forms::ModelessMsgBox(kCommError, forms::vbExclamation, "ERROR");
        }
    }

    const bool udpFired = udpGate_.Fire(local, udpRateIndex_);
    if (Check1.Value() == 1 && udpFired) {
        try {
            UDPBroadcast.SendData(syncString_);
            udpErrorShown_ = false;
        } catch (const oa::ComError& e) {
            if (e.Number() != 126 && !udpErrorShown_) {
                udpErrorShown_ = true;
                forms::ModelessMsgBox(e.Description(), forms::vbCritical, std::to_string(e.Number()));
            }
        }
    }
}

void TolmekSetTime::Timer1_Timer() {
    const msg::CivilTime t = msg::GetClock().NowLocal();
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d   %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                  t.second);
    txtPCtime.SetText(text);
}

// The notification icon reports its mouse events as mouse moves whose horizontal
// position, in pixels, is the number of the event.
void TolmekSetTime::TrayCallback(int, int, float x, float) {
    const long message = std::lround(x / forms::kTwipsPerPixel);
    if (message == 513 || message == 515 || message == 516 || message == 518) {
        Show();
        Timer1.SetEnabled(true);
    }
}

void TolmekSetTime::Command4_Click() {
    Timer1.SetEnabled(false);
    Hide();
}

void TolmekSetTime::Command1_Click() {
    Attempt([&] { CloseGpsPort(); });
    Write("GPS", "COMPORT", Combo1.Text());
    TrayIcon.Remove();
    forms::Forms::UnloadForm(*this);
}

void TolmekSetTime::Check1_Click() {
    SetUdpSyncVisible(Check1.Value() == 1);
    Write("UDP", "SendUDP", NumberText(Check1.Value()));
}

void TolmekSetTime::Check2_Click() {
    if (Check2.Value() == 1) {
        SetSerialSyncVisible(true);
        if (!MSComm1.PortOpen() && Combo2.Text() != kNone) {
            try {
                MSComm1.SetPortOpen(true);
            } catch (const std::exception&) {
                ShowCommError();
            }
        }
    } else {
        SetSerialSyncVisible(false);
        if (MSComm1.PortOpen()) Attempt([&] { MSComm1.SetPortOpen(false); });
    }
    Write("SerialSync", "SendSync", NumberText(Check2.Value()));
}

void TolmekSetTime::AutoStart_Click() {
    SetAutoRun(AutoStart.Value() == 0 ? 0 : 2);
    Write("GPS", "AutoStart", NumberText(AutoStart.Value()));
}

// The GPS input and the serial sync output never share a port while the sync
// output is on.
void TolmekSetTime::Combo1_Click() {
    const std::string gps = Combo1.Text();
    const std::string sync = Combo2.Text();
    const int syncOn = Check2.Value();
    if (gps == sync && syncOn != 0 && !(sync == kNone && syncOn == 1)) {
        ShowCommError();
        Combo1.SetText(kNone);
        Write("GPS", "COMPORT", Combo1.Text());
        Attempt([&] { CloseGpsPort(); });
        return;
    }
    try {
        const int picked = Combo1.ListIndex();
        if (picked == 0) {
            CloseGpsPort();
            NMEA1->SetPortNumber(0);
        } else if (picked >= 1 && picked <= 8) {
            NMEA1->SetPortNumber(picked);
        }
        if (NMEA1->PortNumber() > 0) {
            gpsWatched_ = false;  // a port that fails to open is not watched
            OpenGpsPort();
        }
        Write("GPS", "COMPORT", Combo1.Text());
    } catch (const std::exception&) {
        ShowCommError();
    }
}

void TolmekSetTime::Combo2_Click() {
    const std::string gps = Combo1.Text();
    const std::string sync = Combo2.Text();
    if (gps == sync && gps != kNone) {
        ShowCommError();
        Combo2.SetText(kNone);
        Write("SerialSync", "COMPORT", Combo2.Text());
        if (MSComm1.PortOpen()) Attempt([&] { MSComm1.SetPortOpen(false); });
        return;
    }
    try {
        if (MSComm1.PortOpen()) MSComm1.SetPortOpen(false);
        const int picked = Combo2.ListIndex();
        if (picked >= 1 && picked <= 8) MSComm1.SetCommPort(picked);
        if (!MSComm1.PortOpen() && Combo2.Text() != kNone) MSComm1.SetPortOpen(true);
        Write("SerialSync", "COMPORT", Combo2.Text());
    } catch (const std::exception&) {
        ShowCommError();
    }
}

void TolmekSetTime::Option1_Click(int) {
    sendUtc_ = Option1[0].Value();
    Write("SerialSync", "TimeUTC", oa::CStr(Option1[0].Value()));
    Write("SerialSync", "TimeLocal", oa::CStr(Option1[1].Value()));
}

void TolmekSetTime::SerialRate_Click() {
    Write("SerialSync", "SerialRate", SerialRate.Text());
    if (int picked = SerialRate.ListIndex(); picked >= 0 && picked <= 3) serialRateIndex_ = picked;
}

void TolmekSetTime::UDPrate_Click() {
    Write("UDP", "UDPrate", UDPrate.Text());
    if (int picked = UDPrate.ListIndex(); picked >= 0 && picked <= 3) udpRateIndex_ = picked;
}

void TolmekSetTime::UDPaddress_Change() {
    Write("UDP", "UDPAddress", UDPaddress.Text());
    UDPBroadcast.SetRemoteHost(UDPaddress.Text());
}

}  // namespace stellan
