#include "platform/audio/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/oa/text.h"

namespace audio {
namespace {

lame_t Handle(void* p) { return static_cast<lame_t>(p); }

// The ID3v1 tag's form of a text: Latin-1, with "?" for a character outside it.
std::string ToLatin1(const std::string& utf8) {
  std::string out;
  for (char32_t point : oa::ToCodePoints(utf8)) out += point <= 0xFF ? static_cast<char>(point) : '?';
  return out;
}

// The ID3v2 tag's form of a text: UTF-16 in this machine's byte order, led by
// its byte-order mark and ended by a zero, as LAME takes it.
std::vector<unsigned short> ToUtf16(const std::string& utf8) {
  std::vector<unsigned short> out{0xFEFF};
  for (char32_t point : oa::ToCodePoints(utf8)) {
    if (point < 0x10000) {
      out.push_back(static_cast<unsigned short>(point));
    } else {
      point -= 0x10000;
      out.push_back(static_cast<unsigned short>(0xD800 | (point >> 10)));
      out.push_back(static_cast<unsigned short>(0xDC00 | (point & 0x3FF)));
    }
  }
  out.push_back(0);
  return out;
}

using LameHandle = std::unique_ptr<lame_global_flags, int (*)(lame_t)>;

// A handle set up for tags only: the tag writers need initialised parameters.
LameHandle TaggedHandle(const Id3Tags& tags) {
  LameHandle gfp(lame_init(), lame_close);
  lame_set_write_id3tag_automatic(gfp.get(), 0);
  id3tag_init(gfp.get());
  id3tag_add_v2(gfp.get());
  // The ID3v1 fields in Latin-1 first; then each ID3v2 text frame takes the
  // whole text in UTF-16 in place of the Latin-1 copy LAME made of it.
  const std::pair<const std::string*, std::pair<const char*, void (*)(lame_t, const char*)>> fields[] = {
      {&tags.title, {"TIT2", id3tag_set_title}},
      {&tags.artist, {"TPE1", id3tag_set_artist}},
      {&tags.album, {"TALB", id3tag_set_album}},
      {&tags.year, {"TYER", id3tag_set_year}},
  };
  for (const auto& [field, frame] : fields) {
    if (field->empty()) continue;
    // A NUL would end the text for every reader of the tag; it stands as "_",
    // as it does in the file's name.
    std::string text = *field;
    std::replace(text.begin(), text.end(), '\0', '_');
    frame.second(gfp.get(), ToLatin1(text).c_str());
    id3tag_set_textinfo_utf16(gfp.get(), frame.first, ToUtf16(text).data());
  }
  if (tags.genre >= 0 && tags.genre < static_cast<long>(Id3Genres().size()))
    id3tag_set_genre(gfp.get(), std::to_string(tags.genre).c_str());
  lame_init_params(gfp.get());
  return gfp;
}

Bytes CopyTag(lame_t gfp, std::size_t (*get)(lame_t, unsigned char*, std::size_t)) {
  const std::size_t size = get(gfp, nullptr, 0);
  Bytes tag(size);
  if (size > 0) tag.resize(get(gfp, tag.data(), tag.size()));
  return tag;
}

}  // namespace

const std::vector<long>& Mp3Bitrates() {
  static const std::vector<long> rates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  return rates;
}

const std::vector<std::string>& Id3Genres() {
  // LAME lists its genre table in alphabetical order with each name's number; sorted by
  // number it is the ID3v1 list.
  static const std::vector<std::string> genres = [] {
    std::map<int, std::string> byNumber;
    id3tag_genre_list(
        [](int number, const char* name, void* cookie) {
          (*static_cast<std::map<int, std::string>*>(cookie))[number] = name;
        },
        &byNumber);
    std::vector<std::string> list;
    for (const auto& [number, name] : byNumber) {
      if (number != static_cast<int>(list.size())) break;
      list.push_back(name);
    }
    return list;
  }();
  return genres;
}

Bytes Id3v2Tag(const Id3Tags& tags) {
  auto gfp = TaggedHandle(tags);
  return CopyTag(gfp.get(), lame_get_id3v2_tag);
}

Bytes Id3v1Tag(const Id3Tags& tags) {
  auto gfp = TaggedHandle(tags);
  return CopyTag(gfp.get(), lame_get_id3v1_tag);
}

Mp3Encoder::Mp3Encoder(int rate, int channels, long bitrate, bool infoFrame)
    : lame_(lame_init()), channels_(channels) {
  lame_t gfp = Handle(lame_);
  if (!gfp) throw AudioError(kErrorEncode, "the MP3 encoder could not start");
  lame_set_in_samplerate(gfp, rate);
  lame_set_num_channels(gfp, channels);
  lame_set_brate(gfp, static_cast<int>(bitrate));
  lame_set_VBR(gfp, vbr_off);
  lame_set_write_id3tag_automatic(gfp, 0);
  lame_set_bWriteVbrTag(gfp, infoFrame ? 1 : 0);
  if (channels == 1) lame_set_mode(gfp, MONO);
  if (lame_init_params(gfp) < 0) {
    lame_close(gfp);
    throw AudioError(kErrorEncode, "the MP3 encoder refused the format");
  }
}

Mp3Encoder::~Mp3Encoder() { lame_close(Handle(lame_)); }

const Bytes& Mp3Encoder::Encode(const float* interleaved, std::size_t frames) {
  // LAME's own bound for the output of one call.
  out_.resize(frames + frames / 4 + 7200);
  const int n = static_cast<int>(frames);
  int written;
  if (channels_ == 2) {
    written = lame_encode_buffer_interleaved_ieee_float(Handle(lame_), interleaved, n, out_.data(),
                                                        static_cast<int>(out_.size()));
  } else {
    written = lame_encode_buffer_ieee_float(Handle(lame_), interleaved, interleaved, n, out_.data(),
                                            static_cast<int>(out_.size()));
  }
  if (written < 0) throw AudioError(kErrorEncode, "MP3 encoding failed");
  out_.resize(static_cast<std::size_t>(written));
  return out_;
}

const Bytes& Mp3Encoder::Flush() {
  out_.resize(7200);
  const int written = lame_encode_flush(Handle(lame_), out_.data(), static_cast<int>(out_.size()));
  if (written < 0) throw AudioError(kErrorEncode, "MP3 encoding failed");
  out_.resize(static_cast<std::size_t>(written));
  return out_;
}

Bytes Mp3Encoder::InfoFrame() {
  Bytes frame(lame_get_lametag_frame(Handle(lame_), nullptr, 0));
  if (!frame.empty()) frame.resize(lame_get_lametag_frame(Handle(lame_), frame.data(), frame.size()));
  return frame;
}

}  // namespace audio
