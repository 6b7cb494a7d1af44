#pragma once
// MP3 encoding with LAME, and the ID3 tags written around the encoded frames.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

using Bytes = std::vector<unsigned char>;

// MPEG-1 layer III bitrates in kbit/s, lowest first.
const std::vector<long>& Mp3Bitrates();

// The ID3v1 genre names, in genre-number order: the position in this list is the number.
const std::vector<std::string>& Id3Genres();

struct Id3Tags {
  std::string album;
  std::string artist;
  std::string title;
  std::string year;
  long genre = -1;  // position in Id3Genres(); outside the list writes no genre
};

// The ID3v2 tag written before the first frame and the 128-byte ID3v1 tag written after
// the last. Texts are UTF-8: the ID3v2 text frames hold them whole, in UTF-16
// with a byte-order mark; the ID3v1 fields in Latin-1, "?" for a character
// outside it. A NUL in a text is written as "_".
Bytes Id3v2Tag(const Id3Tags& tags);
Bytes Id3v1Tag(const Id3Tags& tags);

class Mp3Encoder {
 public:
  // Input of `channels` (1 or 2) interleaved floats at `rate`; a constant `bitrate` in
  // kbit/s. With `infoFrame`, the first frame is kept for the stream's length index,
  // which InfoFrame gives once Flush has run.
  Mp3Encoder(int rate, int channels, long bitrate, bool infoFrame);
  ~Mp3Encoder();
  Mp3Encoder(const Mp3Encoder&) = delete;
  Mp3Encoder& operator=(const Mp3Encoder&) = delete;

  // Encodes the frames; returns the MP3 bytes ready so far (valid until the next call).
  const Bytes& Encode(const float* interleaved, std::size_t frames);
  const Bytes& Flush();
  Bytes InfoFrame();

 private:
  void* lame_;
  int channels_;
  Bytes out_;
};

}  // namespace audio
