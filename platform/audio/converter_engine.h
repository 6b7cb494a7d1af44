#pragma once
// The Converter's engine: WAV to MP3 on a worker thread, ID3 tags, bitrates and genres,
// the format a recording is made in, and the tagging of a finished recording.
//
// Events are called on the worker thread (ConversionComplete, MessageRaised for a failed
// conversion) or on the caller's thread (MessageRaised for a refused call); they must not
// block.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mp3_encoder.h"

namespace audio {

class ConverterEvents {
 public:
  virtual ~ConverterEvents() = default;
  virtual void MessageRaised(const std::string& text) = 0;
  virtual void ConversionComplete() = 0;
};

// The four values a recording is made with, in the order they are handed on.
struct RecordFormat {
  long sampleRate = 44100;
  long channels = 2;
  long bitsPerSample = 16;
  long bitrate = 128;  // kbit/s of the MP3 written
};

class ConverterEngine {
 public:
  static constexpr const char* kDefaultEncoder = "lame_enc.dll";

  explicit ConverterEngine(ConverterEvents& events);
  ~ConverterEngine();
  ConverterEngine(const ConverterEngine&) = delete;
  ConverterEngine& operator=(const ConverterEngine&) = delete;

  // Starts encoding the WAV file into the MP3 file with the bitrate and tags set now.
  // The encoding goes to a temporary file created beside the MP3 under a name no file
  // holds. The MP3 appears only when complete, under its name if that is still free
  // then, else under the first free of "<name> (2).mp3", "<name> (3).mp3", ...
  // (ConvertedPath); ConversionComplete follows then.
  // A conversion that fails raises MessageRaised instead and leaves no MP3 behind.
  void Convert(const std::string& wavPath, const std::string& mp3Path);
  // Stops a running conversion and waits for it; no MP3 is left and no
  // ConversionComplete is raised.
  void Abort();
  // The file the last conversion wrote; empty while one runs and after one that
  // failed or was aborted.
  std::string ConvertedPath() const;
  // In frames of the WAV file; the total is 0 until the file has been opened.
  double ProgressTotal() const { return progressTotal_.load(); }
  double ProgressDone() const { return progressDone_.load(); }
  bool IsConverting() const { return converting_.load(); }

  std::vector<long> ListBitrates() const { return Mp3Bitrates(); }
  std::vector<std::string> ListGenres() const { return Id3Genres(); }
  void SetTags(const Id3Tags& tags);
  Id3Tags Tags() const;

  // The format of a recording about to start. The tags set now are kept for that
  // recording, so an encoding tagged meanwhile does not change them.
  RecordFormat GetRecordFormat();
  // Writes the recording's tags (those kept by GetRecordFormat, else those set now) around
  // the MP3 frames of a finished recording. Returns false (and raises MessageRaised) when
  // the file cannot be rewritten; the file stays as it was.
  bool FinishRecording(const std::string& path);

  void SetBitrate(long kbps) { bitrate_ = kbps; }
  long Bitrate() const { return bitrate_.load(); }
  // "lame_enc.dll" and "bladeenc.dll" (any case) are taken; both encode with LAME. Any
  // other name falls back to the default. No name is ever loaded.
  void SetEncoderDll(const std::string& name);
  std::string EncoderDll() const;

 private:
  void JoinWorker();
  void Run(std::string wavPath, std::string mp3Path, long bitrate, Id3Tags tags);
  // Encodes into a new temporary file beside the MP3; returns its path, or "" once
  // aborted (no file is left then, nor when it throws).
  std::string Encode(const std::string& wavPath, const std::string& mp3Path, long bitrate, const Id3Tags& tags);

  ConverterEvents& events_;
  mutable std::mutex mutex_;
  Id3Tags tags_;
  std::optional<Id3Tags> recordingTags_;
  std::string encoderDll_ = kDefaultEncoder;
  std::string convertedPath_;
  std::atomic<long> bitrate_{128};
  std::atomic<double> progressTotal_{0};
  std::atomic<double> progressDone_{0};
  std::atomic<bool> converting_{false};
  std::atomic<bool> abort_{false};
  std::thread worker_;
};

// Writes `bytes` to `path` through a temporary file beside it (under a name no file
// held) and a rename, so the path holds either the old content or the whole new one.
bool ReplaceFile(const std::string& path, const Bytes& bytes);

}  // namespace audio
