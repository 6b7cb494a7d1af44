#pragma once
// The Player's engine: one play at a time on its own thread, decoder -> mixer -> sink,
// and a second thread that measures lengths asked for with RequestDuration.
//
// Events are called on those threads and must not block; a host that wants them on its
// own thread posts them there. A FileRequested carries a request number and is answered
// with SupplyNextFile for that number, from any thread; until then the play thread waits
// (a Stop ends the wait).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/decoder.h"

namespace audio {

class Sink;

enum PlayerState : long {
  kStateClosed = 0,   // no file opened, nothing playing
  kStateStopped = 1,  // a file is opened and not playing
  kStatePlaying = 2,
  kStatePaused = 3,
};

class PlayerEvents {
 public:
  virtual ~PlayerEvents() = default;
  virtual void PlaybackError(long code, const std::string& text) = 0;
  virtual void DurationRetrieved(const std::string& path, long line, long song, double seconds) = 0;
  virtual void PlaybackStopped() = 0;
  virtual void FileRequested(std::uint64_t request) = 0;
};

struct PlayerOptions {
  // Output as MakeSink takes it ("" = TOLMEK_AUDIO_SINK, else ALSA).
  std::string sink;
  DecoderOptions decoder;
  // When set, makes each play's output in place of `sink` (a measurement's own output).
  std::function<std::unique_ptr<Sink>()> makeSink;
};

// The members are called from one host thread; of them only SupplyNextFile,
// AwaitsNextFile and Stop may also be called from inside an event.
class PlayerEngine {
 public:
  explicit PlayerEngine(PlayerEvents& events, PlayerOptions options = {});
  ~PlayerEngine();
  PlayerEngine(const PlayerEngine&) = delete;
  PlayerEngine& operator=(const PlayerEngine&) = delete;

  // Stops what plays and remembers the file for Play.
  void Open(const std::string& path);
  // Stops what plays and forgets the opened file.
  void Close();
  // Plays the opened file from its start.
  void Play();
  void PlayFile(const std::string& path);
  // Group mode: for each file, the first included, FileRequested is raised and the file
  // given to SupplyNextFile is played; the empty text ends the group.
  void PlayGroup();
  // Answers request `request`; an answer to a request no longer waiting is ignored.
  void SupplyNextFile(std::uint64_t request, const std::string& path);
  // Whether request `request` still waits for its answer.
  bool AwaitsNextFile(std::uint64_t request) const;
  void Pause();
  void Resume();
  // Ends the play; returns once the play thread has ended (unless called on that thread).
  void Stop();

  long State() const;
  // Seconds played of the current file.
  double Position() const;
  // Length of the current file: exact once it has been played to its end, until then
  // the length the file announces (0 when it announces none).
  double CurrentFileDuration() const;

  void SetVolume(long volume);
  long Volume() const { return volume_.load(); }
  void SetBalance(double balance);
  double Balance() const { return balance_.load(); }
  void SetMute(bool mute) { mute_.store(mute); }
  bool Mute() const { return mute_.load(); }

  // The length of a file in seconds, measured now; throws AudioError.
  double FileDuration(const std::string& path) const;
  // Measures the length on the duration thread and answers with DurationRetrieved, the
  // path as given. A file that cannot be read gets no answer.
  void RequestDuration(const std::string& path, long line, long song);

 private:
  struct DurationRequest {
    std::string path;
    long line;
    long song;
  };

  void StartPlay(bool group, const std::string& path);
  void RunPlay(bool group, std::string path);
  bool PlayOne(const std::string& path, Sink& sink, int& playRate);
  std::string WaitForNextFile();
  void RunDurations();

  PlayerEvents& events_;
  PlayerOptions options_;

  std::atomic<long> volume_{100};
  std::atomic<double> balance_{0.0};
  std::atomic<bool> mute_{false};

  std::string openedPath_;  // host thread only
  std::atomic<bool> opened_{false};
  std::thread playThread_;
  std::atomic<bool> stop_{false};
  std::atomic<long> state_{kStateClosed};
  std::atomic<std::int64_t> framesPlayed_{0};
  std::atomic<int> rate_{0};
  std::atomic<double> currentDuration_{0.0};

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;  // a play thread runs and has not yet ended its play
  bool paused_ = false;
  bool awaitingNextFile_ = false;
  std::uint64_t fileRequest_ = 0;
  bool nextFileSupplied_ = false;
  std::string nextFile_;

  std::mutex durationMutex_;
  std::condition_variable durationWake_;
  std::deque<DurationRequest> durationQueue_;
  std::atomic<bool> durationStop_{false};
  std::thread durationThread_;
};

}  // namespace audio
