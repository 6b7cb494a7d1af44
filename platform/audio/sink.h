#pragma once
// Sinks take the mixed stereo float frames: ALSA's "default" device, a WAV file (tests,
// headless machines) or nothing at all.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace audio {

class Sink {
 public:
  virtual ~Sink() = default;
  // Readies the sink for frames at `rate`; called once for a whole play (its files all
  // come at that rate). Throws AudioError(kErrorNoDevice) when the output cannot be opened.
  virtual void Start(int rate) = 0;
  // Writes the frames, waiting for room as needed; gives up when `cancel` becomes set.
  // Throws AudioError(kErrorNoDevice) when the output fails.
  virtual void Write(const float* stereo, std::size_t frames, const std::atomic<bool>& cancel) = 0;
  // Holds or releases the output while playback is paused.
  virtual void Pause(bool paused) {}
  // Ends the output: with `drain` what was written is played out first, else dropped.
  virtual void Finish(bool drain) = 0;
};

// "alsa" (the default device), "null", or "wav:" followed by the path of the file to write.
// "paced:" followed by one of those takes frames no faster than real time, as a sound
// card does, and hands them on to that sink; "paced" alone is the paced null sink (for
// measuring the Player's load on a machine without a sound device).
// An empty text reads TOLMEK_AUDIO_SINK, and "alsa" when that is unset. An unknown kind is
// taken as "alsa".
std::unique_ptr<Sink> MakeSink(const std::string& spec);

std::unique_ptr<Sink> MakeAlsaSink(const std::string& device);

}  // namespace audio
