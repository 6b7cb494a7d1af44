#include "platform/audio/recorder_engine.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/audio/audio_error.h"
#include "platform/audio/capture.h"

namespace audio {
namespace {
constexpr std::size_t kCaptureFrames = 4096;
}

RecorderEngine::RecorderEngine(RecorderEvents& events, std::string source)
    : events_(events), source_(std::move(source)) {
  if (source_.empty()) {
    const char* env = std::getenv("TOLMEK_AUDIO_SOURCE");
    source_ = env ? env : "";
  }
}

RecorderEngine::~RecorderEngine() { StopRecording(); }

void RecorderEngine::ListDevices() {
  if (source_.rfind("wav:", 0) == 0) {
    events_.DeviceListed(source_);
    return;
  }
  for (const auto& name : ListCaptureDevices()) events_.DeviceListed(name);
}

bool RecorderEngine::StartRecording(const std::string& device, const std::string& path,
                                    const RecordFormat& format) {
  StopRecording();
  std::unique_ptr<CaptureSource> input;
  try {
    input = OpenCapture(source_, device, static_cast<int>(format.sampleRate),
                        static_cast<int>(format.channels));
    if (input->Channels() < 1 || input->Channels() > 2)
      throw AudioError(kErrorCapture, "the input has " + std::to_string(input->Channels()) + " channels");
  } catch (const AudioError& e) {
    events_.RecordingError(ErrorCodeText(e.code()) + ": " + e.what());
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    events_.RecordingError(ErrorCodeText(kErrorEncode) + ": " + path);
    return false;
  }
  stop_ = false;
  bytes_ = 0;
  recording_ = true;
  worker_ = std::thread([this, in = std::move(input), file, bitrate = format.bitrate]() mutable {
    Run(std::move(in), file, bitrate);
  });
  return true;
}

void RecorderEngine::StopRecording() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void RecorderEngine::Run(std::unique_ptr<CaptureSource> input, std::FILE* file, long bitrate) {
  auto write = [&](const Bytes& bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
      throw AudioError(kErrorEncode, "the recording could not be written");
    bytes_ += static_cast<long long>(bytes.size());
  };
  try {
    // The first frame keeps the stream's length index, written once the
    // recording ends, as a converted file has it.
    Mp3Encoder encoder(input->Rate(), input->Channels(), bitrate, true);
    std::vector<float> block(kCaptureFrames * static_cast<std::size_t>(input->Channels()));
    // An input lost mid-way (a device unplugged) still ends the file with the frames the
    // encoder holds, so the recording keeps everything captured up to the loss.
    std::optional<AudioError> lost;
    while (!stop_) {
      std::size_t got = 0;
      try {
        got = input->Read(block.data(), kCaptureFrames, stop_);
      } catch (const AudioError& e) {
        lost = e;
      }
      if (got == 0) break;
      write(encoder.Encode(block.data(), got));
    }
    write(encoder.Flush());
    const Bytes index = encoder.InfoFrame();
    if (!index.empty() && (std::fseek(file, 0, SEEK_SET) != 0 ||
                           std::fwrite(index.data(), 1, index.size(), file) != index.size()))
      throw AudioError(kErrorEncode, "the recording could not be written");
    if (lost) throw *lost;
  } catch (const AudioError& e) {
    events_.RecordingError(ErrorCodeText(e.code()) + ": " + e.what());
  }
  std::fclose(file);
  recording_ = false;
}

}  // namespace audio
