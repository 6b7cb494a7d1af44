#include "platform/audio/player_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/audio/audio_error.h"
#include "platform/audio/tests/audio_fixtures.h"

namespace audio {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Records every event; answers FileRequested from a queue of files (the empty text once
// the queue is used up) unless told to hold the answer back.
class Events : public PlayerEvents {
 public:
  PlayerEngine* player = nullptr;
  std::deque<std::string> groupFiles;
  bool holdAnswers = false;

  void PlaybackError(long code, const std::string& text) override {
    const long state = player->State();
    Note([&] {
      errors.push_back(code);
      stateAtError.push_back(state);
    });
  }
  void DurationRetrieved(const std::string& path, long line, long song, double seconds) override {
    Note([&] {
      durations.push_back({path, line, song, seconds});
      durationThread = std::this_thread::get_id();
    });
  }
  void PlaybackStopped() override { Note([&] { ++stopped; }); }
  void FileRequested(std::uint64_t request) override {
    std::string next;
    Note([&] {
      ++requests;
      lastDurationAtRequest.push_back(player->CurrentFileDuration());
      if (!groupFiles.empty()) {
        next = groupFiles.front();
        groupFiles.pop_front();
      }
    });
    if (!holdAnswers) player->SupplyNextFile(request, next);
  }

  // Waits (at most a few seconds) until the condition on the recorded events holds.
  template <typename Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, pred);
  }

  struct Duration {
    std::string path;
    long line, song;
    double seconds;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<long> errors;
  std::vector<long> stateAtError;  // the player's State read inside each PlaybackError
  std::vector<Duration> durations;
  std::vector<double> lastDurationAtRequest;
  std::thread::id durationThread;
  int stopped = 0;
  int requests = 0;

 private:
  template <typename F>
  void Note(F f) {
    {
      std::lock_guard lock(mutex);
      f();
    }
    changed.notify_all();
  }
};

struct Rig {
  explicit Rig(const std::string& sink) : player(events, PlayerOptions{sink, {}, {}}) { events.player = &player; }
  void WaitStopped(int count = 1) {
    ASSERT_TRUE(events.WaitFor([&] { return events.stopped >= count; }));
  }
  Events events;
  PlayerEngine player;
};

TEST(PlayerEngine, SpeakersBalanceAndVolumeAreMeasuredPerChannel) {
  TempDir dir;
  // Left 440 Hz, right 660 Hz, both at the same level, so a swapped channel shows too.
  test::WriteTone(dir.File("tone.wav"), {.seconds = 0.5, .leftHz = 440, .rightHz = 660, .amplitude = 0.5});
  const double full = 0.5 / std::sqrt(2.0);

  struct Case {
    const char* name;
    double balance;
    long volume;
    bool mute;
    double leftRms, rightRms;
  } cases[] = {
      {"both speakers", 0, 100, false, full, full},
      {"outside only", 100, 100, false, 0, full},
      {"inside only", -100, 100, false, full, 0},
      {"neither speaker", 0, 100, true, 0, 0},
      {"half volume", 0, 50, false, full / 2, full / 2},
      {"outside at a quarter volume", 100, 25, false, 0, full / 4},
  };
  for (const auto& c : cases) {
    const std::string out = dir.File(std::string(c.name) + ".wav");
    Rig rig("wav:" + out);
    rig.player.SetBalance(c.balance);
    rig.player.SetVolume(c.volume);
    rig.player.SetMute(c.mute);
    rig.player.PlayFile(dir.File("tone.wav"));
    rig.WaitStopped();
    const test::Sound sound = test::ReadSound(out);
    ASSERT_EQ(sound.Frames(), 22050u) << c.name;
    EXPECT_NEAR(test::ChannelRms(sound, 0), c.leftRms, 0.002) << c.name;
    EXPECT_NEAR(test::ChannelRms(sound, 1), c.rightRms, 0.002) << c.name;
    if (c.leftRms > 0) {
      EXPECT_NEAR(test::ToneHz(sound, 0), 440, 2) << c.name;
    }
    if (c.rightRms > 0) {
      EXPECT_NEAR(test::ToneHz(sound, 1), 660, 2) << c.name;
    }
    EXPECT_TRUE(rig.events.errors.empty()) << c.name;
  }
}

TEST(PlayerEngine, GroupPullsEveryFileThroughFileRequestedInOrder) {
  TempDir dir;
  const double hz[] = {300, 500, 700};
  for (int i = 0; i < 3; ++i)
    test::WriteTone(dir.File("song" + std::to_string(i) + ".wav"),
                    {.rate = 8000, .seconds = 0.25 * (i + 1), .leftHz = hz[i], .rightHz = hz[i]});
  Rig rig("wav:" + dir.File("out.wav"));
  rig.events.groupFiles = {dir.File("song0.wav"), dir.File("song1.wav"), dir.File("song2.wav")};
  rig.player.PlayGroup();
  rig.WaitStopped();

  // The first file is asked for too, and the fourth request gets the empty text.
  EXPECT_EQ(rig.events.requests, 4);
  EXPECT_EQ(rig.events.stopped, 1);
  // Each request after a file sees that file's real length.
  ASSERT_EQ(rig.events.lastDurationAtRequest.size(), 4u);
  EXPECT_DOUBLE_EQ(rig.events.lastDurationAtRequest[1], 0.25);
  EXPECT_DOUBLE_EQ(rig.events.lastDurationAtRequest[2], 0.5);
  EXPECT_DOUBLE_EQ(rig.events.lastDurationAtRequest[3], 0.75);

  const test::Sound out = test::ReadSound(dir.File("out.wav"));
  ASSERT_EQ(out.Frames(), 2000u + 4000u + 6000u);
  EXPECT_NEAR(test::ToneHz(out, 0, 0, 2000), 300, 3);
  EXPECT_NEAR(test::ToneHz(out, 0, 2000, 6000), 500, 3);
  EXPECT_NEAR(test::ToneHz(out, 1, 6000, 12000), 700, 3);
}

// Files at other rates than the first are resampled to its rate: each keeps its pitch
// and its length.
TEST(PlayerEngine, AGroupOfFilesAtSeveralRatesKeepsEachPitchAndLength) {
  TempDir dir;
  struct Song {
    int rate;
    double seconds, hz;
  };
  const Song songs[] = {{44100, 0.5, 440}, {22050, 0.5, 660}, {48000, 0.25, 880}};
  for (int i = 0; i < 3; ++i)
    test::WriteTone(dir.File("song" + std::to_string(i) + ".wav"),
                    {.rate = songs[i].rate, .seconds = songs[i].seconds, .leftHz = songs[i].hz, .rightHz = songs[i].hz});
  Rig rig("wav:" + dir.File("out.wav"));
  rig.events.groupFiles = {dir.File("song0.wav"), dir.File("song1.wav"), dir.File("song2.wav")};
  rig.player.PlayGroup();
  rig.WaitStopped();
  EXPECT_TRUE(rig.events.errors.empty());
  // The length each file announced, measured at its own rate.
  ASSERT_EQ(rig.events.lastDurationAtRequest.size(), 4u);
  EXPECT_DOUBLE_EQ(rig.events.lastDurationAtRequest[2], 0.5);
  EXPECT_DOUBLE_EQ(rig.events.lastDurationAtRequest[3], 0.25);

  const test::Sound out = test::ReadSound(dir.File("out.wav"));
  EXPECT_EQ(out.rate, 44100);
  const std::size_t ends[] = {22050, 44100, 55125};
  EXPECT_NEAR(static_cast<double>(out.Frames()), ends[2], 4);
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Away from the joins, where the converter's filter rings in and out.
    const std::size_t margin = 500;
    EXPECT_NEAR(test::ToneHz(out, 0, from + margin, ends[i] - margin), songs[i].hz, 2);
    EXPECT_NEAR(test::ToneHz(out, 1, from + margin, ends[i] - margin), songs[i].hz, 2);
    from = ends[i];
  }
}

TEST(PlayerEngine, BrokenFileInAGroupIsReportedAndTheGroupGoesOn) {
  TempDir dir;
  test::WriteTone(dir.File("good.wav"), {.rate = 8000, .seconds = 0.25});
  std::ofstream(dir.File("bad.mp3")) << "not a sound file, not even close to one";
  Rig rig("null");
  rig.events.groupFiles = {dir.File("bad.mp3"), dir.File("good.wav")};
  rig.player.PlayGroup();
  rig.WaitStopped();
  EXPECT_EQ(rig.events.errors, std::vector<long>{kErrorFormat});
  // The group went on: the error came while it still played.
  EXPECT_EQ(rig.events.stateAtError, std::vector<long>{kStatePlaying});
  EXPECT_EQ(rig.events.requests, 3);
  EXPECT_DOUBLE_EQ(rig.player.CurrentFileDuration(), 0.25);
}

TEST(PlayerEngine, SingleBrokenFileGivesAnErrorAndNoStop) {
  TempDir dir;
  std::ofstream(dir.File("bad.wav")) << "RIFF and then nothing that makes sense";
  test::WriteTone(dir.File("good.wav"), {.rate = 8000, .seconds = 0.1});
  Rig rig("null");
  rig.player.PlayFile(dir.File("bad.wav"));
  ASSERT_TRUE(rig.events.WaitFor([&] { return !rig.events.errors.empty(); }));
  EXPECT_EQ(rig.events.errors[0], kErrorFormat);
  // The error ended the play: a host reading State in the handler sees it stopped.
  EXPECT_EQ(rig.events.stateAtError, std::vector<long>{kStateClosed});
  // Still usable: the next file plays.
  rig.player.PlayFile(dir.File("good.wav"));
  rig.WaitStopped();
  EXPECT_EQ(rig.events.errors.size(), 1u);
  EXPECT_NE(rig.player.State(), kStatePlaying);
}

TEST(PlayerEngine, OutputThatCannotOpenReportsAndStaysUsable) {
  TempDir dir;
  test::WriteTone(dir.File("tone.wav"), {.rate = 8000, .seconds = 0.1});
  Rig rig("wav:" + dir.File("no-such-folder/out.wav"));
  rig.player.PlayFile(dir.File("tone.wav"));
  ASSERT_TRUE(rig.events.WaitFor([&] { return !rig.events.errors.empty(); }));
  EXPECT_EQ(rig.events.errors[0], kErrorNoDevice);
  EXPECT_EQ(rig.events.stateAtError, std::vector<long>{kStateClosed});
  rig.player.Stop();
  EXPECT_EQ(rig.player.State(), kStateClosed);
  rig.player.PlayFile(dir.File("tone.wav"));
  ASSERT_TRUE(rig.events.WaitFor([&] { return rig.events.errors.size() == 2; }));
}

TEST(PlayerEngine, PauseResumeAndStopWhileTheGroupWaitsForItsNextFile) {
  Rig rig("null");
  rig.events.holdAnswers = true;
  rig.player.PlayGroup();
  ASSERT_TRUE(rig.events.WaitFor([&] { return rig.events.requests == 1; }));
  EXPECT_EQ(rig.player.State(), kStatePlaying);
  // An answer for another request is not taken.
  EXPECT_TRUE(rig.player.AwaitsNextFile(1));
  rig.player.SupplyNextFile(2, "/no/such/file.wav");
  EXPECT_TRUE(rig.player.AwaitsNextFile(1));
  rig.player.Pause();
  EXPECT_EQ(rig.player.State(), kStatePaused);
  rig.player.Resume();
  EXPECT_EQ(rig.player.State(), kStatePlaying);
  // Stop wakes the waiting play thread: it returns, and the group never asks again.
  rig.player.Stop();
  EXPECT_EQ(rig.player.State(), kStateClosed);
  EXPECT_EQ(rig.events.requests, 1);
  EXPECT_EQ(rig.events.stopped, 0);
}

TEST(PlayerEngine, OpenThenPlayAndCloseMoveThroughTheStates) {
  TempDir dir;
  test::WriteTone(dir.File("tone.wav"), {.rate = 8000, .seconds = 0.5});
  Rig rig("null");
  EXPECT_EQ(rig.player.State(), kStateClosed);
  rig.player.Open(dir.File("tone.wav"));
  EXPECT_EQ(rig.player.State(), kStateStopped);
  rig.player.Play();
  rig.WaitStopped();
  EXPECT_EQ(rig.player.State(), kStateStopped);
  EXPECT_DOUBLE_EQ(rig.player.Position(), 0.5);
  rig.player.Play();  // the opened file plays again
  rig.WaitStopped(2);
  rig.player.Close();
  EXPECT_EQ(rig.player.State(), kStateClosed);
}

TEST(PlayerEngine, DurationsAreMeasuredNowOrAnsweredLaterWithThePathAsGiven) {
  TempDir dir;
  // A name with blanks, a backslash and bytes outside ASCII comes back unchanged.
  const std::string odd = dir.File("Glocken \\ \xC3\xA4 l\xC3\xA4uten.wav");
  test::WriteTone(odd, {.rate = 8000, .seconds = 1.5});
  test::WriteMidi(dir.File("tune.mid"), 1.0);
  Rig rig("null");
  EXPECT_DOUBLE_EQ(rig.player.FileDuration(odd), 1.5);
  EXPECT_THROW(rig.player.FileDuration(dir.File("missing.wav")), AudioError);

  rig.player.RequestDuration(dir.File("missing.wav"), 1, 0);  // no answer for it
  rig.player.RequestDuration(odd, 7, 3);
  rig.player.RequestDuration(dir.File("tune.mid"), 8, 0);
  ASSERT_TRUE(rig.events.WaitFor([&] { return rig.events.durations.size() == 2; }));
  const auto& first = rig.events.durations[0];
  EXPECT_EQ(first.path, odd);
  EXPECT_EQ(first.line, 7);
  EXPECT_EQ(first.song, 3);
  EXPECT_DOUBLE_EQ(first.seconds, 1.5);
  EXPECT_EQ(rig.events.durations[1].line, 8);
  // One second of notes and the last note's decay.
  EXPECT_GT(rig.events.durations[1].seconds, 1.0);
  EXPECT_LT(rig.events.durations[1].seconds, 3.0);
  EXPECT_NE(rig.events.durationThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace audio
