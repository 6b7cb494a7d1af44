// Bell onset on the real clock: a line plays every second (every other second
// at an output) for a minute and more, and each play is timed against the second its line is scheduled for:
// to the Player's start (kind "start"), or, through the real Player engine and
// an output that takes frames in real time, to the first frame at that output
// of a WAV or a MIDI bell (kinds "wav" and "midi"). Reports the median, the 99th
// percentile and the largest delay of the plays after the first, and the first
// play's own (it alone finds nothing loaded yet: a MIDI play's SoundFont, say).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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
#include "platform/audio/player_engine.h"
#include "platform/audio/sink.h"
#include "platform/audio/tests/audio_fixtures.h"

namespace {

using namespace campanor;
namespace fs = std::filesystem;

constexpr int kPlays = 64;

enum Kind { kStart, kWav, kMidi };

// A Player that notes when each file is started; for the kinds played at an
// output, it hands the file to the real engine, whose output notes when each
// play's first frame reaches it.
class TimingPlayer : public testing::FakePlayer, private audio::PlayerEvents {
public:
    explicit TimingPlayer(Kind kind) : kind_(kind) {
        if (kind_ == kStart) return;
        audio::PlayerOptions options;
        options.makeSink = [this] { return std::make_unique<FirstFrameSink>(*this); };
        engine_ = std::make_unique<audio::PlayerEngine>(static_cast<audio::PlayerEvents&>(*this), options);
    }
    void PlayFile(const std::string& path) override {
        if (!engine_) {
            startedAt[path] = msg::GetClock().Now();
            FakePlayer::PlayFile(path);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            playing_ = path;
        }
        engine_->PlayFile(path);
    }
    std::map<std::string, msg::TimePoint> StartedAt() {
        std::lock_guard lock(mutex_);
        return startedAt;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        startedAt.clear();
    }

private:
    // The real-time null output, noting its first frame of each play.
    class FirstFrameSink : public audio::Sink {
    public:
        explicit FirstFrameSink(TimingPlayer& player) : player_(player), inner_(audio::MakeSink("paced")) {}
        void Start(int rate) override { inner_->Start(rate); }
        void Write(const float* stereo, std::size_t frames, const std::atomic<bool>& cancel) override {
            if (first_) player_.NoteFirstFrame();
            first_ = false;
            inner_->Write(stereo, frames, cancel);
        }
        void Finish(bool drain) override { inner_->Finish(drain); }

    private:
        TimingPlayer& player_;
        std::unique_ptr<audio::Sink> inner_;
        bool first_ = true;
    };

    void NoteFirstFrame() {
        const msg::TimePoint now = msg::GetClock().Now();
        std::lock_guard lock(mutex_);
        startedAt.emplace(playing_, now);
    }
    void PlaybackError(long, const std::string&) override {}
    void DurationRetrieved(const std::string&, long, long, double) override {}
    void PlaybackStopped() override {}
    void FileRequested(std::uint64_t) override {}

    Kind kind_;
    std::mutex mutex_;
    std::string playing_;
    std::map<std::string, msg::TimePoint> startedAt;
    std::unique_ptr<audio::PlayerEngine> engine_;
};

// The bell file of each play: half a second of a tone or of a piano note.
std::string BellFile(Kind kind, const fs::path& folder, int play) {
    if (kind == kStart) return "/bells/bell" + std::to_string(play) + ".mp3";
    const std::string path = (folder / ("bell" + std::to_string(play) + (kind == kWav ? ".wav" : ".mid"))).string();
    if (kind == kWav)
        audio::test::WriteTone(path, {.seconds = 0.5, .leftHz = 440, .rightHz = 440});
    else
        audio::test::WriteMidi(path, 0.5);
    return path;
}

void BM_BellOnset(benchmark::State& state) {
    oa::SetLocale("en_US");
    const fs::path folder = fs::temp_directory_path() / ("campanor-onset-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    SetProgramFolder(folder.string());
    const Kind kind = static_cast<Kind>(state.range(0));
    // A bell played at the output rings on after its file (a MIDI note's release):
    // two seconds apart, no play is cut short by the next.
    const std::chrono::seconds spacing(kind == kStart ? 1 : 2);
    auto player = std::make_shared<TimingPlayer>(kind);
    Devices devices;
    devices.player = player;
    devices.soundCard = std::make_shared<testing::FakeSoundCard>();
    Main().AttachDevices(devices);
    SetDefaultSettings();
    Main().SetSchedulerEnabled(true);

    std::vector<double> delaysMs;
    double firstMs = 0;
    for (auto _ : state) {
        ResetScheduleState();
        Main().LVFiles.Clear();
        player->Clear();
        // The plays: one a second, from a few seconds ahead.
        const msg::TimePoint now = msg::GetClock().Now();
        const msg::TimePoint first = std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::seconds(4);
        std::map<std::string, msg::TimePoint> scheduled;
        for (int i = 0; i < kPlays; ++i) {
            const msg::TimePoint at = first + spacing * i;
            const msg::CivilTime local = msg::Clock::ToLocal(at);
            const std::string path = BellFile(kind, folder, i);
            auto line = testing::GeneratedLine(path, 0);
            line->Duration = 1;
            line->StartTime = oa::TimeSerial(local.hour, local.minute, local.second).Value();
            scheduled[path] = at;
            testing::AppendLine(path, std::move(line));
        }
        const msg::TimePoint end = first + spacing * kPlays + std::chrono::seconds(2);
        msg::RunLoopUntil([&] { return msg::GetClock().Now() >= end; });
        const auto startedAt = player->StartedAt();
        for (const auto& [path, at] : scheduled) {
            auto started = startedAt.find(path);
            if (started == startedAt.end()) {
                state.SkipWithError(("not played: " + path).c_str());
                break;
            }
            const double ms = std::chrono::duration<double, std::milli>(started->second - at).count();
            if (at == first)
                firstMs = ms;
            else
                delaysMs.push_back(ms);
        }
    }
    std::sort(delaysMs.begin(), delaysMs.end());
    if (!delaysMs.empty()) {
        auto at = [&](double q) { return delaysMs[std::min(delaysMs.size() - 1, static_cast<size_t>(q * delaysMs.size()))]; };
        state.counters["plays"] = static_cast<double>(delaysMs.size());
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = delaysMs.back();
        state.counters["first_ms"] = firstMs;
    }
    forms::Forms::UnloadAll();
    fs::remove_all(folder);
}
BENCHMARK(BM_BellOnset)
    ->ArgName("kind")
    ->Arg(kStart)
    ->Arg(kWav)
    ->Arg(kMidi)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
