#pragma once
// The Recorder's engine: captures from an input and writes MP3 frames with LAME at the
// chosen bitrate, on its own thread, the first frame holding the stream's length index.
// The Converter's FinishRecording adds the tags.

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/capture.h"
#include "platform/audio/converter_engine.h"

namespace audio {

class RecorderEvents {
 public:
  virtual ~RecorderEvents() = default;
  // A recording could not start or broke off; called on the recording thread or the caller's.
  virtual void RecordingError(const std::string& text) = 0;
  // One input device, raised by ListDevices on the caller's thread.
  virtual void DeviceListed(const std::string& name) = 0;
};

class RecorderEngine {
 public:
  // `source` is "wav:" and a path to take a WAV file as the input device; empty reads
  // TOLMEK_AUDIO_SOURCE, and ALSA capture when that is unset too.
  explicit RecorderEngine(RecorderEvents& events, std::string source = {});
  ~RecorderEngine();
  RecorderEngine(const RecorderEngine&) = delete;
  RecorderEngine& operator=(const RecorderEngine&) = delete;

  // Raises DeviceListed for each input device before it returns.
  void ListDevices();
  // Starts recording `device` ("" = the default input) into the MP3 file `path` with the
  // format's rate, channels and bitrate. A running recording is stopped first.
  // Returns false (and raises RecordingError) when the input or file cannot be opened.
  bool StartRecording(const std::string& device, const std::string& path, const RecordFormat& format);
  void StopRecording();
  bool IsRecording() const { return recording_.load(); }
  // Bytes of MP3 written so far by the current or last recording.
  double RecordedBytes() const { return static_cast<double>(bytes_.load()); }

 private:
  void Run(std::unique_ptr<CaptureSource> input, std::FILE* file, long bitrate);

  RecorderEvents& events_;
  std::string source_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> recording_{false};
  std::atomic<long long> bytes_{0};
};

}  // namespace audio
