// The stellan program end to end: started with its settings file beside it,
// a pseudo-terminal as its sync port and a loopback listener for its datagrams.
#include <gtest/gtest.h>


#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "gpstime/tests/nmea_text.h"
#include "gpstime/tests/window_rig.h"
#include "platform/sys/process.h"
#include "platform/testing/child_process.h"
#include "platform/testing/pty_peer.h"
#include "platform/testing/stderr_file.h"
#include "platform/testing/udp_listener.h"
#include "platform/testing/wait_for.h"

namespace stellan::testing {
namespace {

using namespace std::chrono_literals;

// Bounds for a machine busy with other builds and tests: the start registers the
// NMEA library and loads the view, which can take many seconds there.
constexpr auto kStartTime = 60s;
constexpr auto kEndTime = 30s;

// The whole text of a file, "" when it is missing.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's own folder with this Stellan.ini, registry and dry-run file in a
// new temporary folder, removed afterwards; its datagrams to the listener; no
// display.
struct ProgramPlace {
    ProgramPlace(const ::testing::UdpListener& listener, const std::string& ini)
        : port("TOLMEK_STELLAN_UDP_PORT", std::to_string(listener.Port())) {
        std::ofstream(dir / "Stellan.ini") << ini;
    }
    ~ProgramPlace() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    const std::filesystem::path dir = MakeTempDir();
    ScopedEnv home{"TOLMEK_HOME", dir.string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    ScopedEnv registry{"TOLMEK_REGISTRY_DIR", (dir / "registry").string()};
    ScopedEnv dryRun{"TOLMEK_CLOCK_DRYRUN", (dir / "clock-sets").string()};
    ScopedEnv display{"QT_QPA_PLATFORM", "offscreen"};
    ScopedEnv port;
};

// A stop asked by the system ends the program at once, with exit code 0.
void ExpectEndOnStop(::testing::ChildProcess& run) {
    const sys::ExitResult exit = run.Stop(kEndTime);
    EXPECT_TRUE(exit.exited) << exit.reason;
    EXPECT_EQ(exit.code, 0);
}

TEST(StellanProgram, SetsTheClockFromTheGpsAndSendsTheSyncTextUntilAskedToEnd) {
    ::testing::PtyPeer gps, sync;
    gps.MapAs(1);
    sync.MapAs(2);
    ::testing::UdpListener listener;
    ProgramPlace place(listener, "[GPS]\nCOMPORT=COM1\n"
                                "[SerialSync]\nSendSync= 1\nCOMPORT=COM2\nSerialRate=once per second\nTimeUTC=True\n"
                                "[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    const std::filesystem::path& dir = place.dir;
    ScopedEnv tz("TZ", "ZZZ-2");

    ::testing::ChildProcess run(TK_STELLAN_PROGRAM, {});
    ASSERT_TRUE(run) << run.Reason();

    const auto datagram = listener.Receive(kStartTime);
    ASSERT_TRUE(datagram) << "no datagram in " << kStartTime.count() << " s";
    EXPECT_TRUE(std::regex_match(datagram->data, std::regex(R"(\*\d{14}0000000001000000000#)"))) << datagram->data;
    const std::string line = sync.Read(35, 10s);
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\*\d{14}0000000001000000000#)"))) << line;

    // The program is up: an RMC sentence at second 0 sets the clock to the
    // next second, which the dry run writes down instead.
    gps.Write(Sentence("GPRMC,174500,A,5231.250,N,01322.500,E,012.5,270.0,150745,002.4,W"));
    const std::string expected = "2045-07-15T17:45:01Z 2045-07-15T19:45:01+02:00";
    EXPECT_TRUE(::testing::WaitFor([&] { return FileText(dir / "clock-sets").find(expected) != std::string::npos; }, 30s))
        << FileText(dir / "clock-sets");

    ExpectEndOnStop(run);
    EXPECT_NE(FileText(dir / "Stellan.ini").find("COMPORT=COM1"), std::string::npos);
}

// A receiver on a fast line sends more than 2 kB every second, its RMC last: the
// program reads each second whole, and the RMC of second 0 sets the clock.
TEST(StellanProgram, AReceiverSendingTwoKilobytesASecondSetsTheClock) {
    ::testing::PtyPeer gps;
    gps.MapAs(1);
    ::testing::UdpListener listener;
    ProgramPlace place(listener, "[GPS]\nCOMPORT=COM1\n[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    const std::filesystem::path& dir = place.dir;
    ScopedEnv tz("TZ", "ZZZ-2");
    ::testing::ChildProcess run(TK_STELLAN_PROGRAM, {});
    ASSERT_TRUE(run) << run.Reason();
    ASSERT_TRUE(listener.Receive(kStartTime)) << "no datagram in " << kStartTime.count() << " s";

    const std::string satellites = SatelliteSentences(2000);
    const std::string expected = "2045-07-15T17:45:01Z 2045-07-15T19:45:01+02:00";
    bool set = false;
    for (int second = 0; second < 30 && !set; ++second) {
        char rmc[96];
        std::snprintf(rmc, sizeof rmc, "GPRMC,1745%02d,A,5231.250,N,01322.500,E,012.5,270.0,150745,002.4,W", second);
        gps.Write(satellites + Sentence(rmc));
        set = ::testing::WaitFor([&] { return FileText(dir / "clock-sets").find(expected) != std::string::npos; }, 1s);
    }
    EXPECT_TRUE(set) << FileText(dir / "clock-sets");

    ExpectEndOnStop(run);
}

// The program is held up (stopped, as a busy desktop can hold it) from 0.97 s
// into a second of the real clock to 0.15 s into the next, between two RMC
// sentences sent 50 ms into their seconds that both ask a set (the receiver's
// minute jumps), the second one waiting when it goes on. The dry run's file
// tells when each set was made (its time of change, on the kernel's coarse
// clock, so up to a few ms early): no set puts the clock ahead of the receiver
// then, and the newer sentence's set is made. A try whose marks the test itself
// missed on a busy machine is made again with the next two minutes.
TEST(StellanProgram, HeldUpAcrossTheTurnOfASecondItNeverSetsTheClockAhead) {
    using namespace std::chrono;
    ::testing::PtyPeer gps;
    gps.MapAs(1);
    ::testing::UdpListener listener;
    ProgramPlace place(listener, "[GPS]\nCOMPORT=COM1\n[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    const std::filesystem::path file = place.dir / "clock-sets";
    ScopedEnv tz("TZ", "ZZZ-2");
    ::testing::ChildProcess run(TK_STELLAN_PROGRAM, {});
    ASSERT_TRUE(run) << run.Reason();
    ASSERT_TRUE(listener.Receive(kStartTime)) << "no datagram in " << kStartTime.count() << " s";

    // The dry run's lines, each with the file's time of change when it was first seen.
    std::vector<std::pair<std::string, system_clock::time_point>> sets;
    auto look = [&] {
        std::istringstream text(FileText(file));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        if (lines.size() <= sets.size()) return;
        struct stat status {};
        ::stat(file.c_str(), &status);
        const system_clock::time_point changed(
            duration_cast<system_clock::duration>(seconds(status.st_mtim.tv_sec) + nanoseconds(status.st_mtim.tv_nsec)));
        for (std::size_t i = sets.size(); i < lines.size(); ++i) sets.emplace_back(lines[i], changed);
    };
    auto lookUntil = [&](system_clock::time_point mark) {
        while (system_clock::now() < mark) {
            look();
            std::this_thread::sleep_for(2ms);
        }
    };
    // The fix of minute m at second 0 asks a set; the start of the second each was sent in.
    std::map<int, system_clock::time_point> sentIn;
    auto send = [&](int minute) {
        char body[96];
        std::snprintf(body, sizeof body, "GPRMC,17%02d00,A,5231.250,N,01322.500,E,012.5,270.0,150745,002.4,W", minute);
        const std::string rmc = Sentence(body);
        sentIn[minute] = floor<seconds>(system_clock::now());
        gps.Write(rmc);
        return floor<seconds>(system_clock::now()) == sentIn[minute] ? rmc.size() : 0;
    };
    auto setOf = [&](int minute) {
        char text[32];
        std::snprintf(text, sizeof text, "2045-07-15T17:%02d:01Z", minute);
        return std::any_of(sets.begin(), sets.end(), [&](const auto& set) { return set.first.rfind(text, 0) == 0; });
    };

    int newer = -1;  // the newer sentence's minute in the try that hit its marks
    for (int minute = 0; minute < 20 && newer < 0; minute += 2) {
        const system_clock::time_point x = ceil<seconds>(system_clock::now()) + 1s;
        lookUntil(x + 50ms);
        bool hit = send(minute) != 0;
        lookUntil(x + 970ms);
        ASSERT_EQ(::kill(run.Pid(), SIGSTOP), 0);
        hit = hit && system_clock::now() < x + 1s;
        lookUntil(x + 1050ms);
        const std::size_t sent = send(minute + 1);
        hit = hit && sent != 0 && gps.WaitUntilPending(sent, 50ms);
        lookUntil(x + 1150ms);
        ASSERT_EQ(::kill(run.Pid(), SIGCONT), 0);
        hit = hit && system_clock::now() < x + 2s;
        EXPECT_TRUE(::testing::WaitFor([&] { look(); return setOf(minute + 1); }, 30s)) << FileText(file);
        if (hit) newer = minute + 1;
    }
    EXPECT_GE(newer, 0) << "no try kept to its marks";

    for (const auto& [line, changed] : sets) {
        int minute = 0, second = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "2045-07-15T17:%d:%dZ", &minute, &second), 2) << line;
        ASSERT_TRUE(sentIn.count(minute)) << line;
        const system_clock::time_point fix = sentIn[minute];  // the receiver's second `minute`:00 began then
        const auto ahead = seconds(second) - (changed - fix);
        EXPECT_LT(duration_cast<milliseconds>(ahead).count(), 100) << line << ": ms ahead of the receiver";
    }
    ExpectEndOnStop(run);
}

// The sync port vanishes while the program runs: its message box holds nothing,
// so the datagrams go on every second and a stop asked by the system ends it.
TEST(StellanProgram, ASyncPortThatVanishesHoldsNeitherTheOtherOutputNorTheEnd) {
    ::testing::PtyPeer sync;
    sync.MapAs(2);
    ::testing::UdpListener listener;
    ProgramPlace place(listener, "[SerialSync]\nSendSync= 1\nCOMPORT=COM2\nSerialRate=once per second\n"
                                "[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");

    ::testing::ChildProcess run(TK_STELLAN_PROGRAM, {});
    ASSERT_TRUE(run) << run.Reason();
    ASSERT_EQ(sync.Read(35, kStartTime).size(), 35u) << "no sync text in " << kStartTime.count() << " s";
    sync.Vanish();
    // Datagrams of three more seconds after the failing write; a box that held
    // the tick would stop them all, however long this waits.
    int received = 0;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (received < 4 && std::chrono::steady_clock::now() < until)
        if (listener.Receive(1s)) ++received;
    EXPECT_GE(received, 4);

    ExpectEndOnStop(run);
}

// A hang-up (the terminal it was started from closed) and the other signals
// that ask it to stop end the program through its close, with 0.
TEST(StellanProgram, AHangUpOrAnotherStopSignalEndsItThroughItsClose) {
    for (int sig : {SIGHUP, SIGQUIT, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
        ::testing::UdpListener listener;
        ProgramPlace place(listener, "[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
        ::testing::ChildProcess run(TK_STELLAN_PROGRAM, {});
        ASSERT_TRUE(run) << run.Reason();
        ASSERT_TRUE(listener.Receive(kStartTime)) << "no datagram in " << kStartTime.count() << " s";
        ASSERT_EQ(::kill(run.Pid(), sig), 0);
        const sys::ExitResult exit = run.Wait(kEndTime);
        EXPECT_TRUE(exit.exited) << exit.reason;
        EXPECT_EQ(exit.code, 0);
    }
}

// Started with its output into a pipe whose reader has ended, and without a
// display, which it says in a line as it starts: the line is lost, the program
// goes on to send its sync text, and a stop ends it with 0.
TEST(StellanProgram, ItsOutputIntoAClosedPipeNeitherEndsNorHoldsIt) {
    ::testing::UdpListener listener;
    ProgramPlace place(listener, "[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    const ::testing::WithoutDisplay noDisplay;
    const auto run = ::testing::StartWithOutputIntoAClosedPipe(TK_STELLAN_PROGRAM, {});
    ASSERT_TRUE(run && *run) << (run ? run->Reason() : "no pipe");
    ASSERT_TRUE(listener.Receive(kStartTime)) << "no datagram in " << kStartTime.count() << " s";
    ExpectEndOnStop(*run);
}

// Started where its NMEA library is not, the program says so in one line
// naming the library and ends with a failing code, rather than abort.
TEST(StellanProgram, WithoutItsNmeaLibraryItSaysSoAndFails) {
    const std::filesystem::path dir = MakeTempDir();
    std::filesystem::copy_file(TK_STELLAN_PROGRAM, dir / "stellan");
    ScopedEnv home("TOLMEK_HOME", dir.string());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnv registry("TOLMEK_REGISTRY_DIR", (dir / "registry").string());
    ScopedEnv display("QT_QPA_PLATFORM", "offscreen");

    const sys::CapturedRun run = sys::RunAndCapture((dir / "stellan").string(), {}, kStartTime);
    ASSERT_TRUE(run.startFailure.empty()) << run.startFailure;
    EXPECT_TRUE(run.exit.exited) << run.exit.reason << "\n" << run.output;
    EXPECT_NE(run.exit.code, 0);
    const std::string line = "stellan: Stellan cannot run: the NMEA library " + (dir / "libmeridane.so").string() +
                             " is missing or cannot be loaded.\n";
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

// Every line on stderr starts with the program's name, the toolkit's warnings
// (here of a runtime folder open to all) among them.
TEST(StellanProgram, EveryLineOnStderrStartsWithItsName) {
    ::testing::UdpListener listener;
    ProgramPlace place(listener, "[UDP]\nSendUDP= 1\nUDPAddress=127.0.0.1\nUDPrate=once per second\n");
    const std::string text = ::testing::StderrOfARunWithAToolkitWarning(TK_STELLAN_PROGRAM, {}, place.dir);
    EXPECT_NE(text.find("stellan: QStandardPaths: wrong permissions on runtime directory"), std::string::npos) << text;
    EXPECT_EQ(::testing::LinesNotStartingWith(text, "stellan: "), std::vector<std::string>{}) << text;
}

}  // namespace
}  // namespace stellan::testing
