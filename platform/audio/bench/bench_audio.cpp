// Throughput of the sound layer against the bare libraries under it: decoding and mixing
// an MP3 into the null sink against a plain libsndfile decode, and the Converter's
// encoding against the lame command line on the same WAV. Also what a play does before
// its first block of frames: opening a WAV or a MIDI file and decoding that block.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/audio/converter_engine.h"
#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/player_engine.h"
#include "platform/audio/tests/audio_fixtures.h"

namespace {

constexpr double kSeconds = 30.0;

struct Files {
  Files() {
    audio::test::WriteTone(wav, {.seconds = kSeconds, .leftHz = 440, .rightHz = 660});
    audio::test::LameCli("-b 128", wav, mp3);
  }
  audio::test::TempDir dir;
  std::string wav = dir.File("bench.wav");
  std::string mp3 = dir.File("bench.mp3");
};

Files& Fixture() {
  static Files files;
  return files;
}

void BareSndfileDecode(benchmark::State& state) {
  std::vector<float> block(2 * 2048);
  for (auto _ : state) {
    SF_INFO info{};
    SNDFILE* f = sf_open(Fixture().mp3.c_str(), SFM_READ, &info);
    while (sf_readf_float(f, block.data(), 2048) > 0) benchmark::DoNotOptimize(block.data());
    sf_close(f);
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BareSndfileDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a file and decoding the first block a play writes: for a MIDI file the
// synthesizer with its SoundFont (kind 0 WAV, 1 MIDI).
void OpenToFirstBlock(benchmark::State& state) {
  const std::string wav = Fixture().dir.File("bell.wav"), midi = Fixture().dir.File("bell.mid");
  audio::test::WriteTone(wav, {.seconds = 0.5});
  audio::test::WriteMidi(midi, 0.5);
  std::vector<float> block(2 * 2048);
  for (auto _ : state) {
    auto decoder = audio::OpenDecoder(state.range(0) == 0 ? wav : midi);
    benchmark::DoNotOptimize(decoder->Read(block.data(), 2048));
  }
}
BENCHMARK(OpenToFirstBlock)->ArgName("midi")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Counts the ends of runs on another thread, and waits for the n-th.
class Ends {
 public:
  void Bump() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  void Wait(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

class Waiter : public audio::PlayerEvents, public Ends {
 public:
  void PlaybackError(long, const std::string&) override {}
  void DurationRetrieved(const std::string&, long, long, double) override {}
  void FileRequested(std::uint64_t) override {}
  void PlaybackStopped() override { Bump(); }
};

// The whole play: the Player's thread decodes, mixes at half right balance and writes to
// the null sink.
void PlayerToNullSink(benchmark::State& state) {
  Waiter waiter;
  audio::PlayerEngine player(waiter, {"null", {}, {}});
  player.SetBalance(50);
  player.SetVolume(80);
  int plays = 0;
  for (auto _ : state) {
    player.PlayFile(Fixture().mp3);
    waiter.Wait(++plays);
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayerToNullSink)->Unit(benchmark::kMillisecond)->UseRealTime();

void LameCommandLine(benchmark::State& state) {
  const std::string out = Fixture().dir.File("cli.mp3");
  for (auto _ : state) audio::test::LameCli("-b 128", Fixture().wav, out);
}
BENCHMARK(LameCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

class Done : public audio::ConverterEvents, public Ends {
 public:
  void MessageRaised(const std::string&) override { Bump(); }
  void ConversionComplete() override { Bump(); }
};

void ConverterEncode(benchmark::State& state) {
  Done done;
  audio::ConverterEngine converter(done);
  converter.SetBitrate(128);
  const std::string out = Fixture().dir.File("engine.mp3");
  int runs = 0;
  for (auto _ : state) {
    converter.Convert(Fixture().wav, out);
    done.Wait(++runs);
  }
}
BENCHMARK(ConverterEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
