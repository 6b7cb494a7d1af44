#include "platform/audio/player_engine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/audio/mixer.h"
#include "platform/audio/resampler.h"
#include "platform/audio/sink.h"

namespace audio {
namespace {
constexpr std::size_t kBlockFrames = 2048;
}

PlayerEngine::PlayerEngine(PlayerEvents& events, PlayerOptions options)
    : events_(events), options_(std::move(options)) {
  durationThread_ = std::thread([this] { RunDurations(); });
}

PlayerEngine::~PlayerEngine() {
  Stop();
  if (playThread_.joinable()) playThread_.join();
  {
    std::lock_guard lock(durationMutex_);
    durationStop_ = true;
  }
  durationWake_.notify_all();
  durationThread_.join();
}

void PlayerEngine::Open(const std::string& path) {
  Stop();
  openedPath_ = path;
  opened_ = true;
  state_ = kStateStopped;
}

void PlayerEngine::Close() {
  Stop();
  openedPath_.clear();
  opened_ = false;
  state_ = kStateClosed;
}

void PlayerEngine::Play() {
  if (openedPath_.empty()) return;
  StartPlay(false, openedPath_);
}

void PlayerEngine::PlayFile(const std::string& path) { StartPlay(false, path); }

void PlayerEngine::PlayGroup() { StartPlay(true, {}); }

void PlayerEngine::StartPlay(bool group, const std::string& path) {
  Stop();
  if (playThread_.joinable()) playThread_.join();
  stop_ = false;
  framesPlayed_ = 0;
  currentDuration_ = 0.0;
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
    awaitingNextFile_ = false;
    running_ = true;
    state_ = kStatePlaying;
  }
  playThread_ = std::thread([this, group, path] { RunPlay(group, path); });
}

void PlayerEngine::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (playThread_.joinable() && playThread_.get_id() != std::this_thread::get_id()) playThread_.join();
}

void PlayerEngine::Pause() {
  std::lock_guard lock(mutex_);
  if (!running_ || state_ != kStatePlaying) return;
  paused_ = true;
  state_ = kStatePaused;
}

void PlayerEngine::Resume() {
  {
    std::lock_guard lock(mutex_);
    if (!running_ || state_ != kStatePaused) return;
    paused_ = false;
    state_ = kStatePlaying;
  }
  wake_.notify_all();
}

bool PlayerEngine::AwaitsNextFile(std::uint64_t request) const {
  std::lock_guard lock(mutex_);
  return awaitingNextFile_ && !nextFileSupplied_ && request == fileRequest_;
}

void PlayerEngine::SupplyNextFile(std::uint64_t request, const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (!awaitingNextFile_ || nextFileSupplied_ || request != fileRequest_) return;
    nextFile_ = path;
    nextFileSupplied_ = true;
  }
  wake_.notify_all();
}

long PlayerEngine::State() const { return state_.load(); }

double PlayerEngine::Position() const {
  const int rate = rate_.load();
  return rate > 0 ? static_cast<double>(framesPlayed_.load()) / rate : 0.0;
}

double PlayerEngine::CurrentFileDuration() const { return currentDuration_.load(); }

void PlayerEngine::SetVolume(long volume) { volume_ = std::clamp(volume, 0L, 100L); }

void PlayerEngine::SetBalance(double balance) {
  balance_ = std::isnan(balance) ? 0.0 : std::clamp(balance, -100.0, 100.0);
}

std::string PlayerEngine::WaitForNextFile() {
  std::uint64_t request;
  {
    std::lock_guard lock(mutex_);
    awaitingNextFile_ = true;
    nextFileSupplied_ = false;
    nextFile_.clear();
    request = ++fileRequest_;
  }
  events_.FileRequested(request);
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return nextFileSupplied_ || stop_; });
  awaitingNextFile_ = false;
  return stop_ ? std::string() : nextFile_;
}

void PlayerEngine::RunPlay(bool group, std::string path) {
  auto sink = options_.makeSink ? options_.makeSink() : MakeSink(options_.sink);
  int playRate = 0;  // set by the first file played, the sink's rate for the whole play
  std::optional<std::pair<long, std::string>> endingError;
  bool played = false;
  bool deviceFailed = false;
  for (bool first = true; !stop_ && !deviceFailed; first = false) {
    if (group) {
      path = WaitForNextFile();
      if (path.empty()) break;
    } else if (!first) {
      break;
    }
    try {
      played = PlayOne(path, *sink, playRate) || played;
    } catch (const AudioError& e) {
      // A file that cannot be played is reported and the group goes on with the next;
      // a failed output, or the failed file of a single play, ends the play: its error
      // is reported once the state has left "playing", so a host reading it sees the end.
      deviceFailed = e.code() == kErrorNoDevice;
      if (group && !deviceFailed)
        events_.PlaybackError(e.code(), e.what());
      else
        endingError.emplace(e.code(), e.what());
    }
  }
  if (playRate != 0) {
    try {
      sink->Finish(!stop_ && !deviceFailed);
    } catch (const AudioError&) {
    }
  }
  sink.reset();
  {
    // Under the lock, so a Pause racing with the end cannot leave a paused state behind.
    std::lock_guard lock(mutex_);
    running_ = false;
    paused_ = false;
    state_ = opened_ ? kStateStopped : kStateClosed;
  }
  if (endingError) events_.PlaybackError(endingError->first, endingError->second);
  if (played) events_.PlaybackStopped();
}

// Plays one file to its end (or the stop); returns whether it played. The first file
// played sets the play's rate, and the sink is started at it once; a file at another rate
// is resampled to it, so every file sounds at its own pitch and length.
bool PlayerEngine::PlayOne(const std::string& path, Sink& sink, int& playRate) {
  auto decoder = OpenDecoder(path, options_.decoder);
  const int rate = decoder->Rate();
  if (playRate == 0) {
    sink.Start(rate);
    playRate = rate;
  }
  std::optional<Resampler> resampler;
  if (rate != playRate) resampler.emplace(rate, playRate);
  framesPlayed_ = 0;
  rate_ = playRate;
  const std::int64_t announced = decoder->AnnouncedFrames();
  currentDuration_ = announced > 0 ? static_cast<double>(announced) / rate : 0.0;

  std::vector<float> block(2 * kBlockFrames);
  std::int64_t decoded = 0;
  while (!stop_) {
    {
      std::unique_lock lock(mutex_);
      if (paused_) {
        sink.Pause(true);
        wake_.wait(lock, [this] { return !paused_ || stop_; });
        lock.unlock();
        sink.Pause(false);
        continue;
      }
    }
    const std::size_t got = decoder->Read(block.data(), kBlockFrames);
    if (got == 0) currentDuration_ = static_cast<double>(decoded) / rate;
    if (got == 0 && !resampler) break;
    decoded += static_cast<std::int64_t>(got);
    float* frames = block.data();
    std::size_t count = got;
    if (resampler) {
      std::vector<float>& converted = resampler->Convert(block.data(), got, got == 0);
      frames = converted.data();
      count = converted.size() / 2;
    }
    ApplyGains(frames, count, GainsFor(balance_.load(), volume_.load(), mute_.load()));
    sink.Write(frames, count, stop_);
    framesPlayed_ += static_cast<std::int64_t>(count);
    if (got == 0) break;
  }
  return true;
}

double PlayerEngine::FileDuration(const std::string& path) const {
  return DecodedSeconds(path, options_.decoder);
}

void PlayerEngine::RequestDuration(const std::string& path, long line, long song) {
  {
    std::lock_guard lock(durationMutex_);
    durationQueue_.push_back({path, line, song});
  }
  durationWake_.notify_one();
}

void PlayerEngine::RunDurations() {
  for (;;) {
    DurationRequest request;
    {
      std::unique_lock lock(durationMutex_);
      durationWake_.wait(lock, [this] { return durationStop_ || !durationQueue_.empty(); });
      if (durationStop_) return;
      request = std::move(durationQueue_.front());
      durationQueue_.pop_front();
    }
    double seconds = 0;
    try {
      seconds = DecodedSeconds(request.path, options_.decoder, &durationStop_);
    } catch (const AudioError&) {
      continue;
    }
    if (durationStop_) return;
    events_.DurationRetrieved(request.path, request.line, request.song, seconds);
  }
}

}  // namespace audio
