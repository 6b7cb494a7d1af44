#include "platform/audio/resampler.h"

#include <samplerate.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_error.h"

namespace audio {

Resampler::Resampler(int fromRate, int toRate) : ratio_(static_cast<double>(toRate) / fromRate) {
  int error = 0;
  state_ = src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error);
  if (!state_) throw AudioError(kErrorDecode, std::string("resampler: ") + src_strerror(error));
}

Resampler::~Resampler() { src_delete(state_); }

std::vector<float>& Resampler::Convert(const float* stereo, std::size_t frames, bool last) {
  out_.clear();
  // Room for this block's share and the converter's own delay, in steps.
  const std::size_t room = static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * ratio_)) + 256;
  std::vector<float> piece(2 * room);
  SRC_DATA data{};
  data.src_ratio = ratio_;
  data.end_of_input = last ? 1 : 0;
  for (;;) {
    data.data_in = stereo;
    data.input_frames = static_cast<long>(frames);
    data.data_out = piece.data();
    data.output_frames = static_cast<long>(room);
    if (const int error = src_process(state_, &data); error != 0)
      throw AudioError(kErrorDecode, std::string("resampler: ") + src_strerror(error));
    out_.insert(out_.end(), piece.begin(), piece.begin() + 2 * data.output_frames_gen);
    stereo += 2 * data.input_frames_used;
    frames -= static_cast<std::size_t>(data.input_frames_used);
    // Done once the input is taken and, at the end, nothing more comes out.
    if (frames == 0 && (!last || data.output_frames_gen == 0)) break;
  }
  return out_;
}

}  // namespace audio
