// Everything a test of the time setter's window stands on: a folder of its own
// for Stellan.ini, the registry store and the autostart entries; a fixed time
// zone two hours ahead of UTC unless a test names another; the virtual clock;
// a fake PC clock setter; a scripted message box service; and the window built
// on a fake GPS receiver.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gpstime/tests/fake_gps_receiver.h"
#include "gpstime/tolmek_set_time.h"
#include "platform/testing/fake_system_clock.h"
#include "platform/testing/scripted_ui.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/virtual_clock.h"

namespace stellan::testing {

using ScopedEnv = ::testing::ScopedEnv;

// A new empty folder under the temporary folder.
std::filesystem::path MakeTempDir();

// A local civil time in the rig's zone (two hours ahead of UTC).
msg::TimePoint Local(int year, int month, int day, int hour, int minute, int second, int ms = 0);

// The day the window takes as its build day: the fixes of the tests' receivers
// lie after it.
inline double TestBuildDate() { return 36526; }  // 1 January 2000

// Runs the thread's pending events until `done` holds or about two seconds of
// real time have passed; returns whether it holds.
bool PumpUntil(const std::function<bool()>& done);

class WindowRig {
public:
    // The virtual clock starts at `start`; `zone` is the TZ the window runs in.
    explicit WindowRig(msg::TimePoint start = Local(2024, 7, 3, 14, 5, 8, 500), const char* zone = "ZZZ-2");
    ~WindowRig();
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    // Replaces Stellan.ini with this text.
    void WriteIni(const std::string& text) const;
    std::string IniText() const;
    // Every "key=value" of the file as "Section/key" -> value, spelled as stored.
    std::map<std::string, std::string> IniKeys() const;
    const std::filesystem::path& IniPath() const { return ini_; }
    const std::filesystem::path& Dir() const { return dir_; }

    // Builds the window (its load step runs) and returns it, on the fake GPS
    // receiver or on the one `makeReceiver` gives.
    TolmekSetTime& Start();
    TolmekSetTime& Start(std::function<std::unique_ptr<GpsReceiver>()> makeReceiver);
    TolmekSetTime& window() { return *window_; }
    // Runs the virtual clock to just after the next turn of its second, with every
    // timer due on the way: the sync output's tick makes the clock set a
    // sentence asked for.
    void TurnSecond();
    FakeGpsReceiver& gps() { return *gps_; }
    bool Ended() const { return ended_; }

    // The build day the window is given (an automation date).
    double buildDate = TestBuildDate();
    std::shared_ptr<::testing::ScriptedUi> ui = std::make_shared<::testing::ScriptedUi>();
    std::shared_ptr<::testing::FakeSystemClock> pcClock = std::make_shared<::testing::FakeSystemClock>();

private:
    std::filesystem::path dir_;
    std::filesystem::path ini_;
    ScopedEnv tz_;
    ScopedEnv config_;
    ScopedEnv home_;
    ::testing::ScopedVirtualClock clock_;
    FakeGpsReceiver* gps_ = nullptr;
    TolmekSetTime* window_ = nullptr;
    bool ended_ = false;
};

}  // namespace stellan::testing
