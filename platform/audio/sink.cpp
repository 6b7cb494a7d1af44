#include "platform/audio/sink.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_error.h"

namespace audio {
namespace {

class NullSink : public Sink {
 public:
  void Start(int) override {}
  void Write(const float*, std::size_t, const std::atomic<bool>&) override {}
  void Finish(bool) override {}
};

// Writes everything one play sends into one 16-bit stereo WAV file, at the play's rate;
// the file is complete once Finish returns.
class WavFileSink : public Sink {
 public:
  explicit WavFileSink(std::string path) : path_(std::move(path)) {}
  ~WavFileSink() override { Finish(false); }

  void Start(int rate) override {
    if (file_) return;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path_.c_str(), SFM_WRITE, &info);
    if (!file_) throw AudioError(kErrorNoDevice, path_ + ": " + sf_strerror(nullptr));
    // Samples beyond full scale are clipped, as a sound card's converter does; left to
    // the integer conversion they would wrap round to the other extreme.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  }
  void Write(const float* stereo, std::size_t frames, const std::atomic<bool>&) override {
    if (sf_writef_float(file_, stereo, static_cast<sf_count_t>(frames)) != static_cast<sf_count_t>(frames))
      throw AudioError(kErrorNoDevice, path_ + ": " + sf_strerror(file_));
  }
  void Finish(bool) override {
    if (file_) sf_close(file_);
    file_ = nullptr;
  }

 private:
  std::string path_;
  SNDFILE* file_ = nullptr;
};

// Hands frames on to another sink no faster than a sound card would take them: a write
// returns once the sample clock is within one device buffer of its last frame. The clock is the machine's steady time, as a sound card's crystal
// is: it does not follow changes to the time of day.
class PacedSink : public Sink {
 public:
  using Clock = std::chrono::steady_clock;
  // How far the writer may run ahead of the sample clock, as ALSA's buffer lets it.
  static constexpr std::chrono::milliseconds kBuffer{100};
  // Longest single sleep, so a cancel is noticed soon.
  static constexpr std::chrono::milliseconds kSlice{20};

  explicit PacedSink(std::unique_ptr<Sink> inner) : inner_(std::move(inner)) {}

  void Start(int rate) override {
    inner_->Start(rate);
    if (rate != rate_) {
      // A new rate starts a new clock, as a reopened device would.
      rate_ = rate;
      queued_ = 0;
      running_ = false;
    }
  }
  void Write(const float* stereo, std::size_t frames, const std::atomic<bool>& cancel) override {
    inner_->Write(stereo, frames, cancel);
    // A queue that ran dry (a slow writer, a wait between files) restarts the clock, as
    // a device that underran starts again from its next write.
    const auto now = Clock::now();
    if (!running_ || now > EndOfQueue()) {
      origin_ = now;
      queued_ = 0;
      running_ = true;
    }
    queued_ += static_cast<std::int64_t>(frames);
    WaitUntil(EndOfQueue() - kBuffer, cancel);
  }
  void Pause(bool paused) override {
    inner_->Pause(paused);
    // The clock stands still while paused: on resume it goes on from where it stood.
    if (paused) {
      pausedAt_ = Clock::now();
    } else if (running_) {
      origin_ += Clock::now() - pausedAt_;
    }
  }
  void Finish(bool drain) override {
    if (drain && running_) {
      const std::atomic<bool> never{false};
      WaitUntil(EndOfQueue(), never);
    }
    running_ = false;
    queued_ = 0;
    inner_->Finish(drain);
  }

 private:
  Clock::time_point EndOfQueue() const {
    return origin_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                         static_cast<double>(queued_) / rate_));
  }
  static void WaitUntil(Clock::time_point when, const std::atomic<bool>& cancel) {
    for (auto now = Clock::now(); now < when && !cancel.load(); now = Clock::now())
      std::this_thread::sleep_until(std::min(when, now + kSlice));
  }

  std::unique_ptr<Sink> inner_;
  int rate_ = 0;
  bool running_ = false;
  std::int64_t queued_ = 0;
  Clock::time_point origin_;
  Clock::time_point pausedAt_;
};

}  // namespace

std::unique_ptr<Sink> MakeSink(const std::string& spec) {
  std::string kind = spec;
  if (kind.empty()) {
    const char* env = std::getenv("TOLMEK_AUDIO_SINK");
    kind = env ? env : "";
  }
  if (kind == "null") return std::make_unique<NullSink>();
  if (kind == "paced" || kind == "paced:") kind = "paced:null";
  if (kind.rfind("paced:", 0) == 0) return std::make_unique<PacedSink>(MakeSink(kind.substr(6)));
  if (kind.rfind("wav:", 0) == 0) return std::make_unique<WavFileSink>(kind.substr(4));
  return MakeAlsaSink("default");
}

}  // namespace audio
