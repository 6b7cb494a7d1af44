#include "platform/audio/sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/tests/audio_fixtures.h"

namespace audio {
namespace {

// Writes one frame through the sink the text names.
void WriteOneFrame(const std::string& spec) {
  std::atomic<bool> cancel{false};
  const float frame[] = {0.5f, -0.5f};
  auto sink = MakeSink(spec);
  sink->Start(8000);
  sink->Write(frame, 1, cancel);
  sink->Finish(true);
}

TEST(Sink, ChosenByTheTextOrElseByTheEnvironment) {
  test::TempDir dir;
  WriteOneFrame("wav:" + dir.File("named.wav"));
  EXPECT_EQ(test::ReadSound(dir.File("named.wav")).Frames(), 1u);

  ::setenv("TOLMEK_AUDIO_SINK", ("wav:" + dir.File("from-env.wav")).c_str(), 1);
  WriteOneFrame("");
  const test::Sound sound = test::ReadSound(dir.File("from-env.wav"));
  ASSERT_EQ(sound.Frames(), 1u);
  EXPECT_EQ(sound.rate, 8000);
  EXPECT_NEAR(sound.samples[0], 0.5, 1e-4);
  EXPECT_NEAR(sound.samples[1], -0.5, 1e-4);

  // The null sink takes everything and writes nowhere, whatever the environment says.
  std::filesystem::remove(dir.File("from-env.wav"));
  WriteOneFrame("null");
  EXPECT_FALSE(std::filesystem::exists(dir.File("from-env.wav")));
  ::unsetenv("TOLMEK_AUDIO_SINK");
}

// Samples beyond full scale are clipped to it, never wrapped to the other extreme.
TEST(Sink, TheWavSinkClipsSamplesBeyondFullScale) {
  test::TempDir dir;
  std::atomic<bool> cancel{false};
  const float frames[] = {1.5f, -1.5f, 1.0f, -1.0f, 3.0f, -7.0f};
  auto sink = MakeSink("wav:" + dir.File("loud.wav"));
  sink->Start(8000);
  sink->Write(frames, 3, cancel);
  sink->Finish(true);
  const test::Sound sound = test::ReadSound(dir.File("loud.wav"));
  ASSERT_EQ(sound.Frames(), 3u);
  for (std::size_t i = 0; i < sound.samples.size(); ++i)
    EXPECT_NEAR(sound.samples[i], frames[i] > 0 ? 1.0 : -1.0, 1e-3) << i;
}

using Seconds = std::chrono::duration<double>;

Seconds Since(std::chrono::steady_clock::time_point start) { return std::chrono::steady_clock::now() - start; }

TEST(PacedSink, HandsEveryFrameOnAndDrainsNoSoonerThanTheSampleClock) {
  test::TempDir dir;
  auto sink = MakeSink("paced:wav:" + dir.File("paced.wav"));
  std::atomic<bool> cancel{false};
  constexpr int kRate = 8000;
  constexpr std::size_t kBlock = 200, kBlocks = 12;  // 0.3 s
  std::vector<float> block(2 * kBlock);
  const auto start = std::chrono::steady_clock::now();
  sink->Start(kRate);
  for (std::size_t b = 0; b < kBlocks; ++b) {
    for (std::size_t i = 0; i < kBlock; ++i) block[2 * i] = block[2 * i + 1] = static_cast<float>(b) / 16;
    sink->Write(block.data(), kBlock, cancel);
  }
  // Writes may run one device buffer (a tenth of a second) ahead of the clock, no more.
  EXPECT_GE(Since(start).count(), 0.3 - 0.1 - 0.01);
  sink->Finish(true);
  EXPECT_GE(Since(start).count(), 0.3);

  const test::Sound out = test::ReadSound(dir.File("paced.wav"));
  ASSERT_EQ(out.Frames(), kBlock * kBlocks);
  for (std::size_t b = 0; b < kBlocks; ++b) EXPECT_NEAR(out.samples[2 * b * kBlock], b / 16.0, 1e-3) << b;
}

TEST(PacedSink, ACancelledWriteAndAnUndrainedFinishDoNotWait) {
  auto sink = MakeSink("paced");
  std::atomic<bool> cancel{false};
  const std::vector<float> minute(2 * 8000 * 60, 0.0f);
  const auto start = std::chrono::steady_clock::now();
  sink->Start(8000);
  cancel = true;
  sink->Write(minute.data(), minute.size() / 2, cancel);
  sink->Finish(false);
  EXPECT_LT(Since(start).count(), 5.0);
}

}  // namespace
}  // namespace audio
