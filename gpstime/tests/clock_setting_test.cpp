// Setting the PC clock from RMC sentences: the two time boxes, the set at the
// local second 1, and the sentences that set nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gpstime/nmea_receiver.h"
#include "gpstime/tests/nmea_text.h"
#include "gpstime/tests/window_rig.h"
#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/sys/system_clock.h"
#include "platform/testing/cannot_run_here.h"
#include "platform/testing/civil_time.h"
#include "platform/testing/pty_peer.h"
#include "platform/testing/udp_listener.h"
#include "platform/oa/date.h"
#include "platform/oa/locale.h"

namespace stellan::testing {
namespace {

struct Civil {
    int year, month, day, hour, minute, second;
};

bool operator==(const Civil& a, const Civil& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}
std::ostream& operator<<(std::ostream& out, const Civil& t) {
    return out << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second;
}

double FixDate(const Civil& t) {
    return oa::FromCivil(msg::CivilTime{t.year, t.month, t.day, t.hour, t.minute, t.second}).Value();
}

ReceivedSentence Rmc(const Civil& fix, bool warning = false) {
    return {"RMC", true, FixDate(fix), warning};
}

// The clock was set to the instant of `want`, a local time of the rig's zone.
void ExpectSetTo(const ::testing::FakeSystemClock::Set& set, const Civil& want) {
    const msg::CivilTime got = msg::Clock::ToLocal(set.utc);
    EXPECT_EQ((Civil{got.year, got.month, got.day, got.hour, got.minute, got.second}), want);
    EXPECT_EQ(got.nanosecond, 0);
}


// A name under /dev/ for the receiver's device, as the system gives a USB
// adapter a name of its own: when the device goes, the name can be given to the
// next one at once. The name is this process's and goes at the end.
class DeviceLink {
public:
    DeviceLink() : path_("/dev/tk-gps-" + std::to_string(::getpid())) {}
    ~DeviceLink() {
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;
    const std::string& Path() const { return path_; }
    // Makes the name lead to `device` in one step; "" or why it cannot.
    std::string Point(const std::string& device) const {
        const std::string next = path_ + ".next";
        ::unlink(next.c_str());
        if (::symlink(device.c_str(), next.c_str()) == 0 && ::rename(next.c_str(), path_.c_str()) == 0) return "";
        const std::string why = "no link can be made under /dev/: " + std::string(std::strerror(errno));
        ::unlink(next.c_str());
        return why;
    }

private:
    std::string path_;
};

// A window whose NMEA control reads a receiver on a pseudo-terminal on COM1.
struct ReceiverOnCom1 {
    explicit ReceiverOnCom1(double buildDate = TestBuildDate()) { Connect(buildDate); }
    // The PC clock starts at `start`, in the time zone `zone`.
    ReceiverOnCom1(msg::TimePoint start, const char* zone) : rig(start, zone) { Connect(TestBuildDate()); }
    void Connect(double buildDate) {
        RegisterNmeaClasses();
        receiver.MapAs(1);
        rig.buildDate = buildDate;
        rig.WriteIni("[GPS]\nCOMPORT=COM1\n");
    }
    TolmekSetTime& Start() { return rig.Start(CreateNmeaControl); }
    // Sends the bytes and waits until the GPS time box shows `gpsText`.
    bool SendAndShow(const std::string& bytes, const std::string& gpsText) {
        receiver.Write(bytes);
        if (!receiver.WaitUntilPending(bytes.size())) return false;
        return PumpUntil([&] { return rig.window().txtGPStime.Text() == gpsText; });
    }
    // After the PC clock's second turns, the clock was set once, to `want`.
    void ExpectOneSetAfterTheSecondTurns(const Civil& want) {
        rig.TurnSecond();
        const auto sets = rig.pcClock->sets();
        ASSERT_EQ(sets.size(), 1u);
        ExpectSetTo(sets[0], want);
    }

    ::testing::PtyPeer receiver;
    WindowRig rig;
};

// The rig's zone is two hours ahead of UTC.
TEST(StellanClockSetting, RmcSentencesShowTheTimeAndSetTheClockAtSecondOne) {
    struct Case {
        const char* name;
        ReceivedSentence sentence;
        const char* gpsText;
        const char* localText;
        std::optional<Civil> set;
    };
    const Case cases[] = {
        {"second 1 sets the clock", Rmc({2005, 7, 15, 17, 45, 0}), "15-07-2005   17:45:01", "15/7/05   19:45:01",
         Civil{2005, 7, 15, 19, 45, 1}},
        {"other seconds only show", Rmc({2005, 7, 15, 17, 45, 12}), "15-07-2005   17:45:13", "15/7/05   19:45:13",
         std::nullopt},
        {"UTC year end rolls the date", Rmc({2005, 12, 31, 23, 59, 59}), "01-01-2006   0:00:00", "1/1/06   2:00:00",
         std::nullopt},
        {"local year end sets the new year whole", Rmc({2005, 12, 31, 22, 0, 0}), "31-12-2005   22:00:01",
         "1/1/06   0:00:01", Civil{2006, 1, 1, 0, 0, 1}},
        {"navigation warning shows but sets nothing", Rmc({2005, 7, 15, 17, 45, 0}, true), "15-07-2005   17:45:01",
         "15/7/05   19:45:01", std::nullopt},
        {"another sentence changes nothing", ReceivedSentence{"GGA", false, FixDate({2005, 7, 15, 17, 45, 0}), false},
         "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        TolmekSetTime& w = rig.Start();
        ::testing::internal::CaptureStderr();
        rig.gps().Deliver(c.sentence);
        rig.TurnSecond();
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.txtGPStime.Text(), c.gpsText);
        EXPECT_EQ(w.txtLocalTime.Text(), c.localText);
        const auto sets = rig.pcClock->sets();
        ASSERT_EQ(sets.size(), c.set ? 1u : 0u);
        if (c.set) ExpectSetTo(sets[0], *c.set);
        EXPECT_EQ(rig.pcClock->attempts(), c.set ? 1 : 0);
        // A fix without a valid navigation status says on stderr why the clock stayed.
        EXPECT_EQ(stderrText.find("no valid fix") != std::string::npos, c.sentence.navigationWarning);
    }
}

TEST(StellanClockSetting, LocalDateUsesTheLocaleSeparatorAndDayFirst) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    oa::SetLocale("de_DE");
    rig.gps().Deliver(Rmc({2024, 3, 4, 8, 30, 0}));
    rig.TurnSecond();
    oa::SetLocale("en_US");
    EXPECT_EQ(w.txtLocalTime.Text(), "4.3.24   10:30:01");
    ASSERT_EQ(rig.pcClock->sets().size(), 1u);
    ExpectSetTo(rig.pcClock->sets()[0], {2024, 3, 4, 10, 30, 1});
}

// One sentence every other second: at even fix seconds the local second 1 comes
// once a minute, at odd ones never.
TEST(StellanClockSetting, SentencesEveryOtherSecond) {
    for (int first : {0, 1}) {
        SCOPED_TRACE(first ? "odd seconds" : "even seconds");
        WindowRig rig;
        rig.Start();
        const double start = FixDate({2024, 7, 3, 12, 0, first});
        for (int i = 0; i < 90; ++i) {
            rig.gps().Deliver({"RMC", true, start + i * 2 / 86400.0, false});
            rig.TurnSecond();
        }
        const auto sets = rig.pcClock->sets();
        ASSERT_EQ(sets.size(), first ? 0u : 3u);
        for (size_t i = 0; i < sets.size(); ++i) ExpectSetTo(sets[i], {2024, 7, 3, 14, static_cast<int>(i), 1});
    }
}

TEST(StellanClockSetting, RefusedSetIsReportedOnStderrAndTheBoxesStay) {
    WindowRig rig;
    TolmekSetTime& w = rig.Start();
    rig.pcClock->Refuse("not permitted");
    ::testing::internal::CaptureStderr();
    rig.gps().Deliver(Rmc({2005, 7, 15, 17, 45, 0}));
    rig.TurnSecond();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not permitted"), std::string::npos);
    EXPECT_EQ(rig.pcClock->attempts(), 1);
    EXPECT_EQ(w.txtGPStime.Text(), "15-07-2005   17:45:01");
}

// The GPS receiver's port disappears: one line on stderr names it, and the
// sync output goes on.
TEST(StellanClockSetting, AGpsPortThatDisappearsIsToldOnceAndTheOutputsGoOn) {
    RegisterNmeaClasses();
    ::testing::PtyPeer receiver;
    receiver.MapAs(1);
    ::testing::UdpListener listener;
    WindowRig rig;
    rig.WriteIni("[GPS]\nCOMPORT=COM1\n[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    TolmekSetTime& w = rig.Start(CreateNmeaControl);
    w.UDPBroadcast.SetLocalPort(0);
    w.UDPBroadcast.SetRemotePort(listener.Port());
    ::testing::internal::CaptureStderr();
    receiver.Vanish();
    PumpUntil([] { return false; });
    w.SendUDP_Timer();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": COM1: "), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(listener.Receive(std::chrono::milliseconds(500)));
    EXPECT_TRUE(rig.ui->boxes.empty());
}

// A GPS receiver on a pseudo-terminal, read by the NMEA control on COM1.
TEST(StellanClockSetting, SentencesFromAGpsReceiverThroughTheNmeaControl) {
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        const char* gpsText;
        std::optional<Civil> set;
    };
    const Case cases[] = {
        {"a fix at second 0 sets the clock",
         {"GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"}, "15-07-2005   17:45:01",
         Civil{2005, 7, 15, 19, 45, 1}},
        {"an RMC in lower case sets the clock like one in capitals",
         {"gprmc,174500,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"}, "15-07-2005   17:45:01",
         Civil{2005, 7, 15, 19, 45, 1}},
        {"a fix at another second only shows",
         {"GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"}, "15-07-2005   17:45:13",
         std::nullopt},
        {"no valid fix", {"GPRMC,174500,V,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"},
         "15-07-2005   17:45:01", std::nullopt},
        {"the year rolls over", {"GPRMC,235959,A,5231.250,N,01322.500,E,012.5,270.0,311205,002.4,W"},
         "01-01-2006   0:00:00", std::nullopt},
        {"other sentences change nothing",
         {"GPGGA,174459,5231.250,N,01322.500,E,1,05,1.5,34.0,M,47.0,M,,",
          "GPRMC,174522,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"},
         "15-07-2005   17:45:23", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverOnCom1 gps;
        WindowRig& rig = gps.rig;
        TolmekSetTime& w = gps.Start();
        std::string stream;
        for (const std::string& body : c.bodies) stream += Sentence(body);
        EXPECT_TRUE(gps.SendAndShow(stream, c.gpsText)) << w.txtGPStime.Text();
        rig.TurnSecond();
        const auto sets = rig.pcClock->sets();
        ASSERT_EQ(sets.size(), c.set ? 1u : 0u);
        if (c.set) ExpectSetTo(sets[0], *c.set);
    }
}

// A receiver whose week count rolled over reports dates 1024 weeks (7168 days)
// behind: a date before the program was built moves forward by that until it
// is not; a date before GPS time began (a receiver that knows no date yet) sets
// nothing. The program here was built on 15 December 2026.
TEST(StellanClockSetting, ReceiverDatesBeforeTheBuildAreRolledForward) {
    struct Case {
        const char* name;
        Civil fix;
        const char* gpsText;
        std::optional<Civil> set;
    };
    const Case cases[] = {
        {"a date after the build is taken as it is", {2038, 11, 21, 17, 45, 0}, "21-11-2038   17:45:01",
         Civil{2038, 11, 21, 19, 45, 1}},
        {"the build day itself", {2026, 12, 15, 17, 45, 0}, "15-12-2026   17:45:01", Civil{2026, 12, 15, 19, 45, 1}},
        {"one rollover behind", {2007, 5, 3, 17, 45, 0}, "17-12-2026   17:45:01", Civil{2026, 12, 17, 19, 45, 1}},
        {"22-08-99 moves on twice", {1999, 8, 22, 17, 45, 0}, "21-11-2038   17:45:01",
         Civil{2038, 11, 21, 19, 45, 1}},
        {"01-01-80 is no GPS date", {1980, 1, 1, 17, 45, 0}, "01-01-1980   17:45:01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        rig.buildDate = FixDate({2026, 12, 15, 0, 0, 0});
        TolmekSetTime& w = rig.Start();
        ::testing::internal::CaptureStderr();
        rig.gps().Deliver(Rmc(c.fix));
        rig.TurnSecond();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.txtGPStime.Text(), c.gpsText);
        const auto sets = rig.pcClock->sets();
        ASSERT_EQ(sets.size(), c.set ? 1u : 0u);
        if (c.set) ExpectSetTo(sets[0], *c.set);
        EXPECT_EQ(err.find("no GPS date") != std::string::npos, !c.set) << err;
    }
}

// The same through the NMEA control: the receiver's date 22-08-99 is 1999, a
// week-rollover date, never 2099.
TEST(StellanClockSetting, AWeekRolloverReceiverDateThroughTheNmeaControl) {
    ReceiverOnCom1 gps(FixDate({2026, 12, 15, 0, 0, 0}));
    TolmekSetTime& w = gps.Start();
    EXPECT_TRUE(gps.SendAndShow(Sentence("GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,220899,002.4,W"),
                                "21-11-2038   17:45:01"))
        << w.txtGPStime.Text();
    gps.ExpectOneSetAfterTheSecondTurns({2038, 11, 21, 19, 45, 1});
}

// A receiver on a fast line sends more than 2 kB in a second, its RMC last: the
// whole burst is read, and the RMC sets the clock just after the PC clock's
// second turns, as an RMC that ends its second's output at 4800 baud does.
TEST(StellanClockSetting, AFastReceiversRmcAtTheEndOfItsBurstSetsTheClock) {
    ReceiverOnCom1 gps;
    TolmekSetTime& w = gps.Start();
    EXPECT_TRUE(gps.SendAndShow(SatelliteSentences(2000) +
                                    Sentence("GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"),
                                "15-07-2005   17:45:01"))
        << w.txtGPStime.Text();
    EXPECT_TRUE(gps.rig.pcClock->sets().empty());
    gps.ExpectOneSetAfterTheSecondTurns({2005, 7, 15, 19, 45, 1});
}

// At a change of summer time the clock is set to the instant the RMC gave plus
// its second, whether the PC clock is a little behind the receiver (the set,
// at the PC's next second, then falls after the change while the sentence
// came before it) or a little ahead. The receiver sends each second's RMC 0.3 s
// into that second.
TEST(StellanClockSetting, AtAChangeOfSummerTimeTheClockIsSetToTheRmcsInstant) {
    struct Case {
        const char* zone;
        const char* change;   // the change, UTC
        Civil fix;            // the RMC's fix time, UTC: the change itself
        int pcAheadMs;        // how far the PC clock is ahead of the receiver
    };
    std::vector<Case> cases;
    for (int pcAheadMs : {-500, 500}) {
        cases.push_back({"Europe/Berlin", "spring", {2027, 3, 28, 1, 0, 0}, pcAheadMs});
        cases.push_back({"Europe/Berlin", "autumn", {2027, 10, 31, 1, 0, 0}, pcAheadMs});
        cases.push_back({"America/New_York", "spring", {2027, 3, 14, 7, 0, 0}, pcAheadMs});
        cases.push_back({"America/New_York", "autumn", {2027, 11, 7, 6, 0, 0}, pcAheadMs});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ", " + c.change + (c.pcAheadMs < 0 ? ", PC behind by " : ", PC ahead by ") +
                     std::to_string(std::abs(c.pcAheadMs)) + " ms");
        const msg::TimePoint fix = msg::Clock::FromUtc(
            ::testing::Civil(c.fix.year, c.fix.month, c.fix.day, c.fix.hour, c.fix.minute, c.fix.second));
        ReceiverOnCom1 gps(fix + std::chrono::milliseconds(300 + c.pcAheadMs), c.zone);
        TolmekSetTime& w = gps.Start();
        char body[96];
        std::snprintf(body, sizeof body, "GPRMC,%02d%02d%02d,A,5231.250,N,01322.500,E,012.5,270.0,%02d%02d%02d,002.4,W",
                      c.fix.hour, c.fix.minute, c.fix.second, c.fix.day, c.fix.month, c.fix.year % 100);
        char gpsText[32];
        std::snprintf(gpsText, sizeof gpsText, "%02d-%02d-%04d   %d:%02d:01", c.fix.day, c.fix.month, c.fix.year,
                      c.fix.hour, c.fix.minute);
        EXPECT_TRUE(gps.SendAndShow(Sentence(body), gpsText)) << w.txtGPStime.Text();
        gps.rig.TurnSecond();
        const auto sets = gps.rig.pcClock->sets();
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sys::FormatIsoTime(msg::Clock::ToUtc(sets[0].utc), true),
                  sys::FormatIsoTime(msg::Clock::ToUtc(fix + std::chrono::seconds(1)), true));
    }
}

// The GPS receiver is unplugged and plugged in again: meanwhile the GPS time box
// says its port is lost; once the device is back the port is opened again and
// its sentences are read.
TEST(StellanClockSetting, AVanishedGpsPortIsShownLostAndReopenedWhenItReturns) {
    ReceiverOnCom1 gps;
    WindowRig& rig = gps.rig;
    TolmekSetTime& w = gps.Start();
    ::testing::internal::CaptureStderr();
    gps.receiver.Vanish();
    rig.TurnSecond();
    EXPECT_EQ(w.txtGPStime.Text(), "COM1 lost");
    rig.TurnSecond();
    EXPECT_EQ(w.txtGPStime.Text(), "COM1 lost");

    ::testing::PtyPeer returned;
    returned.MapAs(1);
    rig.TurnSecond();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.txtGPStime.Text(), "");
    EXPECT_NE(err.find("stellan: the GPS port COM1 is back\n"), std::string::npos) << err;
    returned.Write(Sentence("GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"));
    EXPECT_TRUE(PumpUntil([&] { return w.txtGPStime.Text() == "15-07-2005   17:45:13"; })) << w.txtGPStime.Text();
}

// The receiver's device goes and another takes its name 0.4 s later, at
// several points of the PC clock's second but always before the next turn, so
// the name is there at every look: the port, left on the device that went, is
// shown lost and opened again on the new one, whose RMC sentences set the clock.
TEST(StellanClockSetting, AGpsDeviceReplacedWithinASecondIsOpenedAgain) {
    using namespace std::chrono_literals;
    for (int phaseMs : {50, 250, 450}) {
        SCOPED_TRACE("the device goes " + std::to_string(phaseMs) + " ms into the second");
        ReceiverOnCom1 gps(Local(2024, 7, 3, 14, 5, 8, phaseMs), "ZZZ-2");
        DeviceLink link;
        if (const std::string why = link.Point(gps.receiver.SlavePath()); !why.empty())
            CANNOT_RUN_HERE(why + " (the test needs root)");
        ScopedEnv com1("TOLMEK_COM1", link.Path());
        WindowRig& rig = gps.rig;
        TolmekSetTime& w = gps.Start();
        auto& clock = static_cast<msg::VirtualClock&>(msg::GetClock());
        ::testing::internal::CaptureStderr();
        gps.receiver.Vanish();
        clock.AdvanceAndRun(400ms);
        ::testing::PtyPeer next;
        ASSERT_EQ(link.Point(next.SlavePath()), "");

        rig.TurnSecond();
        EXPECT_EQ(w.txtGPStime.Text(), "COM1 lost");
        rig.TurnSecond();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.txtGPStime.Text(), "");
        EXPECT_NE(err.find("stellan: the GPS port COM1 is back\n"), std::string::npos) << err;
        const std::string rmc = Sentence("GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W");
        next.Write(rmc);
        ASSERT_TRUE(next.WaitUntilPending(rmc.size()));
        EXPECT_TRUE(PumpUntil([&] { return w.txtGPStime.Text() == "15-07-2005   17:45:01"; })) << w.txtGPStime.Text();
        gps.ExpectOneSetAfterTheSecondTurns({2005, 7, 15, 19, 45, 1});
    }
}

// The loop is held up (a busy desktop) from 0.97 s into a second to 0.15 s
// into the next while a receiver sends an RMC 50 ms into each second, both
// asking a set: the second arrives while the loop is held, and the loop may read
// it before or after the late tick. The receiver's clock ticks with the PC's
// (the minute jumps, so both sentences ask a set). No set puts the clock ahead
// of the receiver, or behind it by more than the tick's slack after the turn,
// and the newer sentence's set is made at the turn of its own second.
TEST(StellanClockSetting, ALoopHeldUpAcrossTheTurnOfTheSecondSetsTheClockNeitherAheadNorBehind) {
    using namespace std::chrono;
    using namespace std::chrono_literals;
    struct Rmc {
        std::string bytes;
        const char* gpsText;
        msg::TimePoint asked;  // the instant the sentence asks the clock to be set to
        msg::TimePoint turn;   // the PC clock's turn of the second at which the receiver is there
    };
    const msg::TimePoint x = Local(2024, 7, 3, 14, 5, 9);
    const Rmc rmcs[] = {
        {Sentence("GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"), "15-07-2005   17:45:01",
         msg::Clock::FromUtc(::testing::Civil(2005, 7, 15, 17, 45, 1)), x + 1s},
        {Sentence("GPRMC,174600,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"), "15-07-2005   17:46:01",
         msg::Clock::FromUtc(::testing::Civil(2005, 7, 15, 17, 46, 1)), x + 2s},
    };
    for (bool sentenceFirst : {true, false}) {
        SCOPED_TRACE(sentenceFirst ? "the waiting sentence is read before the late tick"
                                   : "the late tick comes before the sentence is read");
        ReceiverOnCom1 gps(x - 500ms, "ZZZ-2");
        gps.Start();
        auto& clock = static_cast<msg::VirtualClock&>(msg::GetClock());
        clock.AdvanceToAndRun(x + 50ms);
        ASSERT_TRUE(gps.SendAndShow(rmcs[0].bytes, rmcs[0].gpsText));
        clock.AdvanceToAndRun(x + 970ms);
        // Held up: the clock runs on, the loop does not.
        clock.AdvanceTo(x + 1050ms);
        if (sentenceFirst) {
            gps.receiver.Write(rmcs[1].bytes);
            ASSERT_TRUE(gps.receiver.WaitUntilPending(rmcs[1].bytes.size()));
        }
        clock.AdvanceTo(x + 1150ms);
        msg::DoEvents();
        const std::string& shown = gps.rig.window().txtGPStime.Text();
        if (sentenceFirst) {
            EXPECT_EQ(shown, rmcs[1].gpsText);
        } else {
            EXPECT_EQ(shown, rmcs[0].gpsText);
            EXPECT_TRUE(gps.SendAndShow(rmcs[1].bytes, rmcs[1].gpsText)) << shown;
        }
        clock.AdvanceToAndRun(x + 2500ms);

        int newerSets = 0;
        for (const auto& set : gps.rig.pcClock->sets()) {
            const auto rmc = std::find_if(std::begin(rmcs), std::end(rmcs), [&](const Rmc& r) {
                return floor<seconds>(set.utc) == r.asked;
            });
            ASSERT_NE(rmc, std::end(rmcs)) << sys::FormatIsoTime(msg::Clock::ToUtc(set.utc), true);
            // How far the set puts the clock ahead of the receiver's time then, in microseconds.
            const long long ahead = duration_cast<microseconds>(set.utc - (rmc->asked + (set.at - rmc->turn))).count();
            EXPECT_LE(ahead, 0) << rmc->gpsText;
            EXPECT_GE(ahead, -duration_cast<microseconds>(msg::kSecondAlignedSlack).count()) << rmc->gpsText;
            if (rmc == &rmcs[1]) {
                ++newerSets;
                EXPECT_GE(duration_cast<milliseconds>(set.at - rmc->turn).count(), 0);
            }
        }
        EXPECT_EQ(newerSets, 1);
    }
}

// Another program steps the PC clock (a time service, the desktop's date
// dialog, another clock tool) half a second after an RMC asked a set, before
// the tick that makes it: forward by an hour or back by half a minute, the set
// is the receiver's time all the same, neither moved by the step nor held back
// by it.
TEST(StellanClockSetting, APcClockSteppedBetweenAnRmcAndItsSetLeavesTheSetTheReceiversTime) {
    using namespace std::chrono_literals;
    const msg::TimePoint x = Local(2024, 7, 3, 14, 5, 9);
    for (const int stepSeconds : {3600, -30}) {
        SCOPED_TRACE("the PC clock stepped by " + std::to_string(stepSeconds) + " s");
        ReceiverOnCom1 gps(x - 500ms, "ZZZ-2");
        gps.Start();
        auto& clock = static_cast<msg::VirtualClock&>(msg::GetClock());
        clock.AdvanceToAndRun(x + 50ms);
        ASSERT_TRUE(gps.SendAndShow(Sentence("GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W"),
                                    "15-07-2005   17:45:01"));
        clock.AdvanceAndRun(450ms);
        clock.Set(clock.Now() + std::chrono::seconds(stepSeconds));
        clock.AdvanceAndRun(1s);
        const auto sets = gps.rig.pcClock->sets();
        ASSERT_EQ(sets.size(), 1u);
        ExpectSetTo(sets[0], {2005, 7, 15, 19, 45, 1});
    }
}

}  // namespace
}  // namespace stellan::testing
