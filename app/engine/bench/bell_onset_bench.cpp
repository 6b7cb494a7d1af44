// Bell onset on the real clock: a line plays every second for a minute and
// more, and each Player start is timed against the second its line is
// scheduled for. Reports the median and the 99th percentile of the delay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/scan.h"
#include "app/engine/schedule_item.h"
#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "app/testing/fake_devices.h"
#include "app/testing/generated_schedule.h"
#include "platform/forms/form.h"
#include "platform/msg/clock.h"
#include "platform/msg/loop.h"
#include "platform/oa/date.h"
#include "platform/oa/locale.h"

namespace {

using namespace campanor;
namespace fs = std::filesystem;

constexpr int kPlays = 64;

// A Player that notes when each file is started.
class TimingPlayer : public testing::FakePlayer {
public:
    void PlayFile(const std::string& path) override {
        startedAt[path] = msg::GetClock().Now();
        FakePlayer::PlayFile(path);
    }
    std::map<std::string, msg::TimePoint> startedAt;
};

void BM_BellOnset(benchmark::State& state) {
    oa::SetLocale("en_US");
    const fs::path folder = fs::temp_directory_path() / ("campanor-onset-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    SetProgramFolder(folder.string());
    auto player = std::make_shared<TimingPlayer>();
    Devices devices;
    devices.player = player;
    devices.soundCard = std::make_shared<testing::FakeSoundCard>();
    Main().AttachDevices(devices);
    SetDefaultSettings();
    Main().SetSchedulerEnabled(true);

    std::vector<double> delaysMs;
    for (auto _ : state) {
        ResetScheduleState();
        Main().LVFiles.Clear();
        player->startedAt.clear();
        // The plays: one a second, from a few seconds ahead.
        const msg::TimePoint now = msg::GetClock().Now();
        const msg::TimePoint first = std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::seconds(4);
        std::map<std::string, msg::TimePoint> scheduled;
        for (int i = 0; i < kPlays; ++i) {
            const msg::TimePoint at = first + std::chrono::seconds(i);
            const msg::CivilTime local = msg::Clock::ToLocal(at);
            const std::string path = "/bells/bell" + std::to_string(i) + ".mp3";
            auto line = testing::GeneratedLine(path, 0);
            line->Duration = 1;
            line->StartTime = oa::TimeSerial(local.hour, local.minute, local.second).Value();
            scheduled[path] = at;
            testing::AppendLine(path, std::move(line));
        }
        const msg::TimePoint end = first + std::chrono::seconds(kPlays + 2);
        msg::RunLoopUntil([&] { return msg::GetClock().Now() >= end; });
        for (const auto& [path, at] : scheduled) {
            auto started = player->startedAt.find(path);
            if (started == player->startedAt.end()) {
                state.SkipWithError(("not played: " + path).c_str());
                break;
            }
            delaysMs.push_back(std::chrono::duration<double, std::milli>(started->second - at).count());
        }
    }
    std::sort(delaysMs.begin(), delaysMs.end());
    if (!delaysMs.empty()) {
        auto at = [&](double q) { return delaysMs[std::min(delaysMs.size() - 1, static_cast<size_t>(q * delaysMs.size()))]; };
        state.counters["plays"] = static_cast<double>(delaysMs.size());
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = delaysMs.back();
    }
    forms::Forms::UnloadAll();
    fs::remove_all(folder);
}
BENCHMARK(BM_BellOnset)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
