#include "platform/audio/decoder.h"

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/audio/audio_error.h"

namespace audio {
namespace {

constexpr std::size_t kScratchFrames = 4096;

// --- libsndfile -------------------------------------------------------------------------

// MPEG files are opened through these callbacks, which hide the file's length. libsndfile
// otherwise stops reading at the length the decoder estimates from the first frame, which
// cuts a VBR file without a frame index short; hidden, the stream is read to its real end.
struct StreamFile {
  std::FILE* file = nullptr;
};

sf_count_t StreamLength(void*) { return sf_count_t{1} << 40; }
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<StreamFile*>(user);
  if (whence == SEEK_END || std::fseek(s->file, static_cast<long>(offset), whence) != 0) return -1;
  return std::ftell(s->file);
}
sf_count_t StreamRead(void* out, sf_count_t count, void* user) {
  return static_cast<sf_count_t>(
      std::fread(out, 1, static_cast<std::size_t>(count), static_cast<StreamFile*>(user)->file));
}
sf_count_t StreamTell(void* user) { return std::ftell(static_cast<StreamFile*>(user)->file); }

class SndfileDecoder : public Decoder {
 public:
  explicit SndfileDecoder(const std::string& path) {
    handle_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!handle_) throw AudioError(kErrorFormat, path + ": " + sf_strerror(nullptr));
    if ((info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
      sf_close(handle_);
      handle_ = nullptr;
      stream_.file = std::fopen(path.c_str(), "rb");
      if (!stream_.file) throw AudioError(kErrorFileOpen, path);
      static SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, nullptr, StreamTell};
      info_ = SF_INFO{};
      handle_ = sf_open_virtual(&io, SFM_READ, &info_, &stream_);
      if (!handle_) {
        std::fclose(stream_.file);
        throw AudioError(kErrorFormat, path + ": " + sf_strerror(nullptr));
      }
      announced_ = info_.frames == SF_COUNT_MAX ? -1 : info_.frames;
    } else {
      announced_ = info_.frames;
      exact_ = true;
    }
    if (info_.channels < 1 || info_.samplerate < 1) {
      Close();
      throw AudioError(kErrorFormat, path);
    }
    scratch_.resize(kScratchFrames * static_cast<std::size_t>(info_.channels));
  }
  ~SndfileDecoder() override { Close(); }

  int Rate() const override { return info_.samplerate; }
  std::int64_t AnnouncedFrames() const override { return announced_; }
  bool LengthIsExact() const override { return exact_; }

  std::size_t Read(float* stereo, std::size_t frames) override {
    const int channels = info_.channels;
    std::size_t done = 0;
    while (done < frames) {
      const std::size_t want = std::min(frames - done, kScratchFrames);
      float* target = channels == 2 ? stereo + 2 * done : scratch_.data();
      const sf_count_t got = sf_readf_float(handle_, target, static_cast<sf_count_t>(want));
      if (got <= 0) {
        if (sf_error(handle_) != SF_ERR_NO_ERROR)
          throw AudioError(kErrorDecode, sf_strerror(handle_));
        break;
      }
      if (channels != 2) {
        // Mono plays on both channels; of more channels the first two are kept.
        for (sf_count_t i = 0; i < got; ++i) {
          const float* in = scratch_.data() + i * channels;
          stereo[2 * (done + i)] = in[0];
          stereo[2 * (done + i) + 1] = channels == 1 ? in[0] : in[1];
        }
      }
      done += static_cast<std::size_t>(got);
      if (static_cast<std::size_t>(got) < want) break;
    }
    return done;
  }

 private:
  void Close() {
    if (handle_) sf_close(handle_);
    handle_ = nullptr;
    if (stream_.file) std::fclose(stream_.file);
    stream_.file = nullptr;
  }

  SF_INFO info_{};
  SNDFILE* handle_ = nullptr;
  StreamFile stream_;
  std::int64_t announced_ = -1;
  bool exact_ = false;
  std::vector<float> scratch_;
};

// --- FluidSynth -------------------------------------------------------------------------

void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

// A synthesizer with its SoundFont loaded. Loading the SoundFont is most of what a MIDI
// play costs before its first frame, so a synthesizer is kept from one play to the next.
class LoadedSynth {
 public:
  LoadedSynth(const std::string& soundFont, std::filesystem::file_time_type stamp, int rate)
      : soundFont_(soundFont), stamp_(stamp), rate_(rate) {
    QuietFluidSynth();
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    // The player follows the rendered samples, not the wall clock, so a file renders
    // as fast as it is read and the same way every time.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
      Close();
      throw AudioError(kErrorNoSoundFont, soundFont + " could not be loaded");
    }
  }
  ~LoadedSynth() { Close(); }
  LoadedSynth(const LoadedSynth&) = delete;
  LoadedSynth& operator=(const LoadedSynth&) = delete;

  fluid_synth_t* Synth() const { return synth_; }
  // Renders `frames` interleaved stereo frames.
  bool Render(float* stereo, int frames) {
    rendered_ += frames;
    return fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2) == FLUID_OK;
  }
  bool Serves(const std::string& soundFont, std::filesystem::file_time_type stamp, int rate) const {
    return soundFont == soundFont_ && stamp == stamp_ && rate == rate_;
  }
  // Back to the state of a fresh synthesizer. The synthesizer renders in blocks of kBlock
  // frames and hands out the rest of a block at the next write, so what is left of the
  // current block is dropped, and the next play starts on a block of its own. Every voice
  // is silenced and one block rendered, which takes the voices off (a reset right after
  // the silencing would leave them to ring out); then channels, programs and effects are
  // reset, and what still rings in the effects is rendered away, for at most
  // kMostFlushSeconds. False when the synthesizer is not silent then: it is not to be
  // used again.
  bool Reset() {
    float block[2 * kBlock];
    if (fluid_synth_all_sounds_off(synth_, -1) != FLUID_OK) return false;
    if (rendered_ % kBlock != 0 && !Render(block, static_cast<int>(kBlock - rendered_ % kBlock))) return false;
    if (!Render(block, kBlock) || fluid_synth_system_reset(synth_) != FLUID_OK) return false;
    for (std::int64_t flushed = 0; flushed < kMostFlushSeconds * rate_; flushed += kBlock) {
      if (!Render(block, kBlock)) return false;
      if (std::all_of(std::begin(block), std::end(block), [](float v) { return std::abs(v) < kSilence; }))
        return true;
    }
    return false;
  }

 private:
  static constexpr std::int64_t kMostFlushSeconds = 2;
  static constexpr float kSilence = 1e-5f;  // -100 dB
  static constexpr std::int64_t kBlock = 64;  // FluidSynth's rendering block

  void Close() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
  }

  std::string soundFont_;
  std::filesystem::file_time_type stamp_;
  int rate_;
  std::int64_t rendered_ = 0;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

// The synthesizers not rendering at the moment, most recently used last. A play and a
// length measurement may render at once, so two are kept; more would only hold memory.
// A SoundFont replaced on disk, or another one found, gets a new synthesizer, and the
// oldest idle one is let go.
class IdleSynths {
 public:
  static constexpr std::size_t kKept = 2;

  std::unique_ptr<LoadedSynth> Take(const std::string& soundFont, int rate) {
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(soundFont, ec);
    {
      std::lock_guard lock(mutex_);
      for (auto it = idle_.rbegin(); it != idle_.rend(); ++it)
        if ((*it)->Serves(soundFont, stamp, rate)) {
          std::unique_ptr<LoadedSynth> synth = std::move(*it);
          idle_.erase(std::next(it).base());
          return synth;
        }
    }
    ++loads_;
    return std::make_unique<LoadedSynth>(soundFont, stamp, rate);
  }

  void Give(std::unique_ptr<LoadedSynth> synth) {
    if (!synth->Reset()) return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(synth));
    if (idle_.size() > kKept) idle_.erase(idle_.begin());
  }

  long Loads() const { return loads_.load(); }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<LoadedSynth>> idle_;
  std::atomic<long> loads_{0};
};

IdleSynths& Synths() {
  static IdleSynths synths;
  return synths;
}

class MidiDecoder : public Decoder {
 public:
  MidiDecoder(const std::string& path, const std::string& soundFont, int rate)
      : rate_(rate), synth_(Synths().Take(soundFont, rate)) {
    player_ = new_fluid_player(synth_->Synth());
    if (!player_ || fluid_player_add(player_, path.c_str()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
      Close();
      throw AudioError(kErrorFormat, path);
    }
  }
  ~MidiDecoder() override { Close(); }

  int Rate() const override { return rate_; }
  std::int64_t AnnouncedFrames() const override { return -1; }

  std::size_t Read(float* stereo, std::size_t frames) override {
    // The player runs on past the last event of the file, so the file ends at its last
    // tick; what still sounds then (a bell's decay) is rendered until it has died away,
    // for at most kTailSeconds.
    if (!ended_) {
      const int total = fluid_player_get_total_ticks(player_);
      ended_ = fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING ||
               (total > 0 && fluid_player_get_current_tick(player_) >= total);
    }
    if (ended_ && (fluid_synth_get_active_voice_count(synth_->Synth()) == 0 || tailFrames_ >= kTailSeconds * rate_))
      return 0;
    const int count = static_cast<int>(frames);
    if (!synth_->Render(stereo, count))
      throw AudioError(kErrorDecode, "MIDI rendering failed");
    if (ended_) tailFrames_ += count;
    return frames;
  }

 private:
  // The player is let go first; the synthesizer, silenced, waits for the next play.
  void Close() {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    player_ = nullptr;
    if (synth_) Synths().Give(std::move(synth_));
  }

  static constexpr int kTailSeconds = 2;
  int rate_;
  bool ended_ = false;
  int tailFrames_ = 0;
  std::unique_ptr<LoadedSynth> synth_;
  fluid_player_t* player_ = nullptr;
};

bool StartsWithMidiHeader(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[4] = {};
  const bool midi = std::fread(head, 1, 4, f) == 4 && std::memcmp(head, "MThd", 4) == 0;
  std::fclose(f);
  return midi;
}

// The frame of a standard MIDI file: a six-byte header chunk and a first track chunk that
// lies within the file. FluidSynth reads the file only once playing starts, so a broken
// file is refused here, where it can still be reported.
bool HasMidiLayout(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char b[22] = {};
  const bool whole = std::fread(b, 1, sizeof b, f) == sizeof b;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  if (!whole) return false;
  auto be32 = [&](int at) {
    return (static_cast<unsigned long>(b[at]) << 24) | (static_cast<unsigned long>(b[at + 1]) << 16) |
           (static_cast<unsigned long>(b[at + 2]) << 8) | b[at + 3];
  };
  return be32(4) == 6 && std::memcmp(b + 14, "MTrk", 4) == 0 && be32(18) <= static_cast<unsigned long>(size - 22);
}

}  // namespace

std::string FindSoundFont(const std::vector<std::string>& dirs) {
  namespace fs = std::filesystem;
  for (const auto& dir : dirs) {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(dir) / "default-GM.sf2", ec)) return (fs::path(dir) / "default-GM.sf2").string();
    std::vector<std::string> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == ".sf2" && it->is_regular_file(ec)) found.push_back(it->path().string());
    }
    if (!found.empty()) return *std::min_element(found.begin(), found.end());
  }
  return {};
}

long SoundFontLoads() { return Synths().Loads(); }

std::unique_ptr<Decoder> OpenDecoder(const std::string& path, const DecoderOptions& options) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw AudioError(kErrorFileOpen, path);
  if (StartsWithMidiHeader(path)) {
    const std::string soundFont = FindSoundFont(options.soundFontDirs);
    if (soundFont.empty()) throw AudioError(kErrorNoSoundFont, "no *.sf2 SoundFont for " + path);
    if (!HasMidiLayout(path)) throw AudioError(kErrorFormat, path);
    return std::make_unique<MidiDecoder>(path, soundFont, options.midiRate);
  }
  return std::make_unique<SndfileDecoder>(path);
}

double DecodedSeconds(const std::string& path, const DecoderOptions& options,
                      const std::atomic<bool>* cancel) {
  auto decoder = OpenDecoder(path, options);
  if (decoder->LengthIsExact()) return static_cast<double>(decoder->AnnouncedFrames()) / decoder->Rate();
  std::vector<float> buffer(2 * kScratchFrames);
  std::int64_t frames = 0;
  while (!(cancel && cancel->load())) {
    const std::size_t got = decoder->Read(buffer.data(), kScratchFrames);
    if (got == 0) break;
    frames += static_cast<std::int64_t>(got);
  }
  return static_cast<double>(frames) / decoder->Rate();
}

}  // namespace audio
