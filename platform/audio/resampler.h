#pragma once
// Converts stereo float frames from one rate to another (libsamplerate), so every file
// of a play reaches its sink at the play's one rate.

#include <cstddef>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace audio {

class Resampler {
 public:
  // Throws AudioError(kErrorDecode) when the converter cannot be made.
  Resampler(int fromRate, int toRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Converts `frames` interleaved left/right frames; with `last` also hands out what
  // the converter still holds. The result is the caller's to change until the next call.
  std::vector<float>& Convert(const float* stereo, std::size_t frames, bool last);

 private:
  SRC_STATE* state_ = nullptr;
  double ratio_;
  std::vector<float> out_;
};

}  // namespace audio
