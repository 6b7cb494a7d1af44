#include "platform/audio/recorder_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/audio/decoder.h"
#include "platform/audio/tests/audio_fixtures.h"

namespace audio {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

class Events : public RecorderEvents {
 public:
  void RecordingError(const std::string& text) override {
    std::lock_guard lock(mutex);
    errors.push_back(text);
  }
  void DeviceListed(const std::string& name) override { devices.push_back(name); }
  std::mutex mutex;
  std::vector<std::string> errors;
  std::vector<std::string> devices;
};

void WaitUntilIdle(const RecorderEngine& recorder) {
  for (int i = 0; i < 2000 && recorder.IsRecording(); ++i) std::this_thread::sleep_for(5ms);
}

TEST(RecorderEngine, RecordsTheTestSourceToMp3AtTheChosenBitrate) {
  TempDir dir;
  test::WriteTone(dir.File("input.wav"), {.seconds = 2.0, .leftHz = 620, .rightHz = 620});
  Events events;
  RecorderEngine recorder(events, "wav:" + dir.File("input.wav"));
  recorder.ListDevices();
  EXPECT_EQ(events.devices, std::vector<std::string>{"wav:" + dir.File("input.wav")});

  RecordFormat format;
  format.bitrate = 64;
  ASSERT_TRUE(recorder.StartRecording("", dir.File("capture.mp3"), format));
  EXPECT_TRUE(recorder.IsRecording());
  WaitUntilIdle(recorder);  // the test source ends with its file
  recorder.StopRecording();
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_TRUE(events.errors.empty());

  const auto size = std::filesystem::file_size(dir.File("capture.mp3"));
  EXPECT_EQ(recorder.RecordedBytes(), static_cast<double>(size));
  // 64 kbit/s for two seconds: 16000 bytes, give or take a frame or two.
  EXPECT_NEAR(static_cast<double>(size), 16000.0, 1000.0);
  EXPECT_NEAR(DecodedSeconds(dir.File("capture.mp3")), 2.0, 0.1);
  auto decoder = OpenDecoder(dir.File("capture.mp3"));
  std::vector<float> block(2 * 44100);
  test::Sound sound{decoder->Rate(), 2, {}};
  sound.samples.assign(block.begin(), block.begin() + 2 * decoder->Read(block.data(), 44100));
  EXPECT_NEAR(test::ToneHz(sound, 0, 4410, 40000), 620, 2);
}

// A recording's first frame holds the length index, as a converted file's
// does: decoders that read it give back the sound without the encoder's lead-in
// and with its exact length, also once the recording is tagged.
TEST(RecorderEngine, ARecordingDecodesToExactlyTheSoundRecorded) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    TempDir dir;
    test::WriteTone(dir.File("input.wav"), {.seconds = 1.5, .channels = channels});
    Events events;
    RecorderEngine recorder(events, "wav:" + dir.File("input.wav"));
    ASSERT_TRUE(recorder.StartRecording("", dir.File("capture.mp3"), {}));
    WaitUntilIdle(recorder);
    recorder.StopRecording();
    ASSERT_TRUE(events.errors.empty());
    EXPECT_EQ(recorder.RecordedBytes(), static_cast<double>(std::filesystem::file_size(dir.File("capture.mp3"))));
    EXPECT_NEAR(DecodedSeconds(dir.File("capture.mp3")), 1.5, 0.001);

    class NoMessages : public ConverterEvents {
      void MessageRaised(const std::string& text) override { ADD_FAILURE() << text; }
      void ConversionComplete() override {}
    } quiet;
    ConverterEngine converter(quiet);
    converter.SetTags({"Recordings", "Bells", "capture", "2002", 38});
    ASSERT_TRUE(converter.FinishRecording(dir.File("capture.mp3")));
    EXPECT_NEAR(DecodedSeconds(dir.File("capture.mp3")), 1.5, 0.001);
  }
}

TEST(RecorderEngine, InputOrTargetThatCannotOpenIsReported) {
  TempDir dir;
  test::WriteTone(dir.File("input.wav"), {.seconds = 0.1});
  Events events;
  RecorderEngine missingInput(events, "wav:" + dir.File("missing.wav"));
  EXPECT_FALSE(missingInput.StartRecording("", dir.File("a.mp3"), {}));
  RecorderEngine badTarget(events, "wav:" + dir.File("input.wav"));
  EXPECT_FALSE(badTarget.StartRecording("", dir.File("no-folder/a.mp3"), {}));
  EXPECT_EQ(events.errors.size(), 2u);
  EXPECT_FALSE(missingInput.IsRecording());
  EXPECT_FALSE(badTarget.IsRecording());
}

}  // namespace
}  // namespace audio
