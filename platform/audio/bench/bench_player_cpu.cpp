// The Player's load while it plays a 128 kbit/s MP3 in real time: the process's CPU time
// over the wall time of the play, as a percentage of one core. Frames go to the paced
// null sink, which takes them no faster than a sound card would; with TOLMEK_AUDIO_SINK
// set, to the sink it names instead (a real device, where there is one).

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/audio/player_engine.h"
#include "platform/audio/tests/audio_fixtures.h"

namespace {

constexpr double kSeconds = 15.0;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class PlayEnd : public audio::PlayerEvents {
 public:
  void PlaybackError(long, const std::string& text) override {
    std::lock_guard lock(mutex_);
    error_ = text;
    ended_ = true;
    changed_.notify_all();
  }
  void DurationRetrieved(const std::string&, long, long, double) override {}
  void FileRequested(std::uint64_t) override {}
  void PlaybackStopped() override {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  // Waits for the end of the play; the error text when it failed.
  std::string Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
    ended_ = false;
    return error_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  std::string error_;
};

void PlayerCpuInRealTime(benchmark::State& state) {
  audio::test::TempDir dir;
  const std::string wav = dir.File("tone.wav"), mp3 = dir.File("tone.mp3");
  audio::test::WriteTone(wav, {.seconds = kSeconds, .leftHz = 440, .rightHz = 660});
  if (!audio::test::LameCli("-b 128", wav, mp3)) {
    state.SkipWithError("the lame command line could not make the MP3");
    return;
  }
  PlayEnd end;
  audio::PlayerEngine player(end, {std::getenv("TOLMEK_AUDIO_SINK") ? "" : "paced", {}, {}});
  player.SetBalance(50);
  player.SetVolume(80);
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    player.PlayFile(mp3);
    const std::string error = end.Wait();
    const double playCpu = ProcessCpuSeconds() - cpuBefore;
    const double playWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(playWall);
    cpu += playCpu;
    wall += playWall;
  }
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
  state.counters["x_realtime"] = kSeconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(PlayerCpuInRealTime)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
