/*
 * Builds and tears down everything a window test runs in: a private temporary folder for the
 * settings file and registry store, environment variables pointed at it, a virtual clock, and the
 * fake clock setter and message box service installed as platform services. Start hands the window
 * its setup before the form is first fetched. The destructor undoes each installation and deletes
 * the folder.
 */
#include "gpstime/tests/window_rig.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testing/civil_time.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/sys/registry.h"
#include "platform/sys/system_clock.h"

namespace stellan::testing {
std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stellan-XXXXXX").string();
    // mkdtemp fills in the six X's in place; on failure the result is an empty path.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

msg::TimePoint Local(int year, int month, int day, int hour, int minute, int second, int ms) {
    // Civil reads its fields as UTC, so taking off two hours gives the UTC instant of that local
    // time in the rig's zone.
    return msg::Clock::FromUtc(::testing::Civil(year, month, day, hour, minute, second)) - std::chrono::hours(2) +
           std::chrono::milliseconds(ms);
}

WindowRig::WindowRig(msg::TimePoint start, const char* zone)
    : dir_(MakeTempDir()), ini_(dir_ / "Stellan.ini"), tz_("TZ", zone),
      config_("XDG_CONFIG_HOME", (dir_ / "config").string()), home_("TOLMEK_HOME", dir_.string()),
      clock_(start) {
    sys::SetRegistryDirectory(dir_ / "registry");
    sys::SetSystemClock(pcClock);
    forms::SetUiService(ui);
}

WindowRig::~WindowRig() {
    // The window is unloaded while the fakes are still installed; only then are the services
    // cleared.
    forms::Forms::UnloadAll();
    forms::SetUiService(nullptr);
    sys::SetSystemClock(nullptr);
    sys::SetRegistryDirectory({});
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
}

void WindowRig::WriteIni(const std::string& text) const { std::ofstream(ini_, std::ios::binary) << text; }

std::string WindowRig::IniText() const {
    std::ifstream in(ini_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> WindowRig::IniKeys() const {
    std::map<std::string, std::string> keys;
    std::istringstream lines(IniText());
    std::string line, section;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            // Key and value stay untrimmed, so "SendSync= 1" maps to " 1"; a key before any
            // section is stored as "/key".
            keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

bool PumpUntil(const std::function<bool()>& done) {
    // At most 400 rounds of 5 ms each, about two seconds.
    for (int i = 0; i < 400 && !done(); ++i) {
        msg::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

TolmekSetTime& WindowRig::Start() {
    return Start([this] {
        auto gps = std::make_unique<FakeGpsReceiver>();
        // The raw pointer is taken before ownership passes to the window, so gps() is valid only
        // after Start.
        gps_ = gps.get();
        return gps;
    });
}

TolmekSetTime& WindowRig::Start(std::function<std::unique_ptr<GpsReceiver>()> makeReceiver) {
    TolmekSetTime::Setup setup;
    setup.settingsFile = ini_;
    setup.makeReceiver = std::move(makeReceiver);
    setup.programEnd = [this] { ended_ = true; };
    setup.buildDate = buildDate;
    // Must come before Get: the window's constructor reads this setup when the form is first made.
    TolmekSetTime::Configure(std::move(setup));
    window_ = &forms::Forms::Get<TolmekSetTime>();
    return *window_;
}

void WindowRig::TurnSecond() {
    using namespace std::chrono;
    // From 14:05:08.500 this runs to 14:05:09.010.
    clock_->AdvanceToAndRun(floor<seconds>(clock_->Now()) + seconds(1) + milliseconds(10));
}

}  // namespace stellan::testing
