#include "platform/audio/converter_engine.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/audio/audio_error.h"
#include "platform/sys/move_file.h"

namespace audio {
namespace {

constexpr std::size_t kChunkFrames = 8192;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A temporary file created beside `path`, under a name no file held, so no
// file that stands there is ever written over.
class OutFile {
 public:
  explicit OutFile(const std::string& path) {
    std::string error;
    const int fd = sys::CreateFileAtFreeName(path, ".part", path_, &error);
    if (fd < 0) throw AudioError(kErrorEncode, path + ".part cannot be written: " + error);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      ::close(fd);
      Remove();
      throw AudioError(kErrorEncode, path_ + " cannot be written");
    }
  }
  ~OutFile() {
    try {
      Close();
    } catch (const AudioError&) {
    }
  }
  const std::string& Path() const { return path_; }
  void Remove() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  void Write(const Bytes& bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      throw AudioError(kErrorEncode, "the MP3 file could not be written");
  }
  void WriteAt(long offset, const Bytes& bytes) {
    if (std::fseek(file_, offset, SEEK_SET) != 0) throw AudioError(kErrorEncode, "seek failed");
    Write(bytes);
  }
  void Close() {
    if (file_ && std::fclose(file_) != 0) {
      file_ = nullptr;
      throw AudioError(kErrorEncode, "the MP3 file could not be written");
    }
    file_ = nullptr;
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// `path` without its extension, and the extension with its full stop.
std::pair<std::string, std::string> StemAndExtension(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return {path.substr(0, path.size() - extension.size()), extension};
}

// Whether two paths name one file: the same place once links and dots are resolved, or
// the same file on disk (a hard link).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto left = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto right = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !left.empty() && left == right;
}

}  // namespace

ConverterEngine::ConverterEngine(ConverterEvents& events) : events_(events) {}

ConverterEngine::~ConverterEngine() { Abort(); }

void ConverterEngine::SetTags(const Id3Tags& tags) {
  std::lock_guard lock(mutex_);
  tags_ = tags;
}

Id3Tags ConverterEngine::Tags() const {
  std::lock_guard lock(mutex_);
  return tags_;
}

void ConverterEngine::SetEncoderDll(const std::string& name) {
  const std::string lower = Lower(name);
  std::lock_guard lock(mutex_);
  encoderDll_ = lower == "lame_enc.dll" || lower == "bladeenc.dll" ? lower : kDefaultEncoder;
}

std::string ConverterEngine::EncoderDll() const {
  std::lock_guard lock(mutex_);
  return encoderDll_;
}

RecordFormat ConverterEngine::GetRecordFormat() {
  {
    std::lock_guard lock(mutex_);
    recordingTags_ = tags_;
  }
  RecordFormat format;
  format.bitrate = bitrate_.load();
  return format;
}

void ConverterEngine::Convert(const std::string& wavPath, const std::string& mp3Path) {
  if (converting_) {
    events_.MessageRaised("A conversion is already running.");
    return;
  }
  // The MP3 (or the part written first) in the WAV's place would destroy what it is made from.
  if (SameFile(wavPath, mp3Path) || SameFile(wavPath, mp3Path + ".part")) {
    events_.MessageRaised("The MP3 file cannot be the WAV file itself: " + mp3Path);
    return;
  }
  JoinWorker();
  {
    std::lock_guard lock(mutex_);
    convertedPath_.clear();
  }
  abort_ = false;
  progressTotal_ = 0;
  progressDone_ = 0;
  converting_ = true;
  worker_ = std::thread([this, wavPath, mp3Path, bitrate = bitrate_.load(), tags = Tags()] {
    Run(wavPath, mp3Path, bitrate, tags);
  });
}

void ConverterEngine::Abort() {
  abort_ = true;
  JoinWorker();
}

void ConverterEngine::JoinWorker() {
  if (!worker_.joinable()) return;
  // An event handler may call in on the worker itself, which cannot wait for itself.
  if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();
  else worker_.join();
}

std::string ConverterEngine::ConvertedPath() const {
  std::lock_guard lock(mutex_);
  return convertedPath_;
}

void ConverterEngine::Run(std::string wavPath, std::string mp3Path, long bitrate, Id3Tags tags) {
  std::string failure, written;
  try {
    const std::string part = Encode(wavPath, mp3Path, bitrate, tags);
    if (!part.empty() && !abort_) {
      // The MP3's name is taken only if it is still free now; a file that
      // appeared under it meanwhile keeps it, and the MP3 takes the next.
      const auto [stem, extension] = StemAndExtension(mp3Path);
      std::string error;
      written = sys::MoveFileToFreeName(part, stem, extension, &error);
      if (written.empty()) failure = mp3Path + ": " + error;
    }
    std::error_code ec;
    if (written.empty() && !part.empty()) std::filesystem::remove(part, ec);
  } catch (const std::exception& e) {
    if (failure.empty()) failure = e.what();
  }
  {
    std::lock_guard lock(mutex_);
    convertedPath_ = abort_ ? std::string() : written;
  }
  converting_ = false;
  if (abort_) return;
  if (failure.empty()) events_.ConversionComplete();
  else events_.MessageRaised("The conversion to MP3 failed: " + failure);
}

std::string ConverterEngine::Encode(const std::string& wavPath, const std::string& mp3Path, long bitrate,
                                    const Id3Tags& tags) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> wav(sf_open(wavPath.c_str(), SFM_READ, &info), sf_close);
  if (!wav) throw AudioError(kErrorFileOpen, wavPath + ": " + sf_strerror(nullptr));
  if (info.channels < 1) throw AudioError(kErrorFormat, wavPath);
  const int channels = std::min(info.channels, 2);
  progressTotal_ = static_cast<double>(info.frames);

  Mp3Encoder encoder(info.samplerate, channels, bitrate, true);
  OutFile out(mp3Path);
  try {
    const Bytes head = Id3v2Tag(tags);
    out.Write(head);
    std::vector<float> in(kChunkFrames * static_cast<std::size_t>(info.channels));
    std::vector<float> picked;
    double done = 0;
    while (!abort_) {
      const sf_count_t got = sf_readf_float(wav.get(), in.data(), kChunkFrames);
      if (got <= 0) {
        if (sf_error(wav.get()) != SF_ERR_NO_ERROR) throw AudioError(kErrorDecode, sf_strerror(wav.get()));
        break;
      }
      const float* frames = in.data();
      if (info.channels > 2) {
        // Of more than two channels the first two are encoded.
        picked.resize(2 * static_cast<std::size_t>(got));
        for (sf_count_t i = 0; i < got; ++i) {
          picked[2 * i] = in[i * info.channels];
          picked[2 * i + 1] = in[i * info.channels + 1];
        }
        frames = picked.data();
      }
      out.Write(encoder.Encode(frames, static_cast<std::size_t>(got)));
      done += static_cast<double>(got);
      progressDone_ = done;
    }
    if (abort_) {
      out.Remove();
      return {};
    }
    // A WAV that ends before the frames its header counts (cut short while it
    // was read) gives no MP3: a short one would pass for the whole track.
    if (info.frames > 0 && done < static_cast<double>(info.frames))
      throw AudioError(kErrorDecode, wavPath + " ends after " + std::to_string(static_cast<sf_count_t>(done)) +
                                         " of the " + std::to_string(info.frames) + " frames its header gives");
    out.Write(encoder.Flush());
    out.Write(Id3v1Tag(tags));
    out.WriteAt(static_cast<long>(head.size()), encoder.InfoFrame());
    out.Close();
  } catch (...) {
    out.Remove();
    throw;
  }
  return out.Path();
}

bool ReplaceFile(const std::string& path, const Bytes& bytes) {
  std::string temp;
  try {
    OutFile out(path);
    temp = out.Path();
    try {
      out.Write(bytes);
      out.Close();
    } catch (const AudioError&) {
      out.Remove();
      return false;
    }
  } catch (const AudioError&) {
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (!ec) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

bool ConverterEngine::FinishRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    events_.MessageRaised("The recording " + path + " could not be completed.");
    return false;
  }
  const Bytes frames{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  Id3Tags tags;
  {
    std::lock_guard lock(mutex_);
    tags = recordingTags_.value_or(tags_);
  }
  Bytes whole = Id3v2Tag(tags);
  whole.insert(whole.end(), frames.begin(), frames.end());
  const Bytes tail = Id3v1Tag(tags);
  whole.insert(whole.end(), tail.begin(), tail.end());
  if (!ReplaceFile(path, whole)) {
    events_.MessageRaised("The recording " + path + " could not be completed.");
    return false;
  }
  return true;
}

}  // namespace audio
