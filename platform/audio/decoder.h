#pragma once
// Decoders turn a sound file into stereo float frames at the file's own rate.
// WAV, VOC, MP3 and MP2 go through libsndfile, MIDI through FluidSynth and a
// General MIDI SoundFont. Lengths are counted from decoded frames, so a VBR MP3
// without a frame index still gets its true length.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class Decoder {
 public:
  virtual ~Decoder() = default;
  // Frames per second of what Read yields.
  virtual int Rate() const = 0;
  // Fills up to `frames` interleaved left/right frames; returns how many, 0 at the end.
  // Throws AudioError(kErrorDecode) when the data breaks off.
  virtual std::size_t Read(float* stereo, std::size_t frames) = 0;
  // The length the file announces, in frames; -1 when it announces none.
  virtual std::int64_t AnnouncedFrames() const = 0;
  // True when AnnouncedFrames is exact by the format itself (PCM data of known size).
  virtual bool LengthIsExact() const { return false; }
};

struct DecoderOptions {
  // Folders searched, in order, for a General MIDI SoundFont (*.sf2).
  std::vector<std::string> soundFontDirs = {"/usr/share/sounds/sf2", "/usr/share/soundfonts"};
  // Rate at which MIDI files are rendered.
  int midiRate = 44100;
};

// Opens a decoder for the file; throws AudioError (kErrorFileOpen, kErrorFormat,
// kErrorNoSoundFont) when it cannot.
std::unique_ptr<Decoder> OpenDecoder(const std::string& path, const DecoderOptions& options = {});

// The SoundFont a MIDI file is rendered with: default-GM.sf2 when present, else the first
// *.sf2 in name order, searched folder by folder; empty when there is none.
std::string FindSoundFont(const std::vector<std::string>& dirs);

// How many times a SoundFont has been loaded in this process. A MIDI file renders on a
// synthesizer kept from an earlier one at the same rate with the same SoundFont when
// there is one (at most two are kept), so only the first, or one after the SoundFont
// changed, loads it.
long SoundFontLoads();

// Decodes the whole file and returns its length in seconds. Returns early (with what was
// counted so far) once `cancel` is set. Throws as OpenDecoder does.
double DecodedSeconds(const std::string& path, const DecoderOptions& options = {},
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace audio
