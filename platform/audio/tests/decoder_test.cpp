#include "platform/audio/decoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_error.h"
#include "platform/audio/tests/audio_fixtures.h"

namespace audio {
namespace {

using test::TempDir;
using test::Tone;

// Decodes the whole file into one stereo sound.
test::Sound DecodeAll(const std::string& path, const DecoderOptions& options = {}) {
  auto decoder = OpenDecoder(path, options);
  test::Sound sound;
  sound.rate = decoder->Rate();
  sound.channels = 2;
  std::vector<float> block(2 * 1000);
  while (std::size_t got = decoder->Read(block.data(), 1000))
    sound.samples.insert(sound.samples.end(), block.begin(), block.begin() + 2 * got);
  return sound;
}

long ErrorOf(const std::string& path, const DecoderOptions& options = {}) {
  try {
    OpenDecoder(path, options);
  } catch (const AudioError& e) {
    return e.code();
  }
  return kErrorNone;
}

TEST(Decoder, DecodesEachFileKindToStereoAtItsRate) {
  TempDir dir;
  Tone stereo{.rate = 22050, .seconds = 0.5, .leftHz = 300, .rightHz = 600};
  test::WriteTone(dir.File("tone.wav"), stereo);
  Tone voc = stereo;
  voc.format = SF_FORMAT_VOC;
  test::WriteTone(dir.File("tone.voc"), voc);
  Tone mono{.rate = 44100, .seconds = 0.5, .leftHz = 500, .channels = 1};
  test::WriteTone(dir.File("mono.wav"), mono);
  test::WriteTone(dir.File("mp3src.wav"), {.rate = 44100, .seconds = 0.5, .leftHz = 300, .rightHz = 600});
  ASSERT_TRUE(test::LameCli("-b 192", dir.File("mp3src.wav"), dir.File("tone.mp3")));
  test::WriteMp2Tone(dir.File("tone.mp2"), 21);  // 0.504 s

  struct Case {
    const char* file;
    int rate;
    double leftHz, rightHz;
  } cases[] = {
      {"tone.wav", 22050, 300, 600},
      {"tone.voc", 22050, 300, 600},
      {"mono.wav", 44100, 500, 500},  // mono plays on both channels
      {"tone.mp3", 44100, 300, 600},
      {"tone.mp2", 48000, 375, 250},
  };
  for (const auto& c : cases) {
    const test::Sound sound = DecodeAll(dir.File(c.file));
    EXPECT_EQ(sound.rate, c.rate) << c.file;
    EXPECT_NEAR(static_cast<double>(sound.Frames()) / sound.rate, 0.5, 0.06) << c.file;
    // Skip the encoder's lead-in and tail when measuring.
    const std::size_t from = sound.Frames() / 8, to = sound.Frames() * 7 / 8;
    EXPECT_NEAR(test::ToneHz(sound, 0, from, to), c.leftHz, 3) << c.file;
    EXPECT_NEAR(test::ToneHz(sound, 1, from, to), c.rightHz, 3) << c.file;
  }
}

TEST(Decoder, LengthOfVbrMp3IsCountedFromDecodedFrames) {
  TempDir dir;
  test::WriteTone(dir.File("long.wav"), {.seconds = 6.0, .leftHz = 440, .rightHz = 880});
  // -t leaves out the frame index, so the only way to the length is to decode it all.
  ASSERT_TRUE(test::LameCli("-V 2 -t", dir.File("long.wav"), dir.File("vbr-bare.mp3")));
  ASSERT_TRUE(test::LameCli("-V 2", dir.File("long.wav"), dir.File("vbr-index.mp3")));
  EXPECT_NEAR(DecodedSeconds(dir.File("vbr-bare.mp3")), 6.0, 0.06);
  EXPECT_NEAR(DecodedSeconds(dir.File("vbr-index.mp3")), 6.0, 0.001);
  EXPECT_DOUBLE_EQ(DecodedSeconds(dir.File("long.wav")), 6.0);
}

TEST(Decoder, MidiIsRenderedWithTheSoundFont) {
  TempDir dir;
  test::WriteMidi(dir.File("bells.mid"), 1.0);
  const test::Sound sound = DecodeAll(dir.File("bells.mid"));
  EXPECT_EQ(sound.rate, 44100);
  // One second of notes, then the last note dies away.
  const double seconds = static_cast<double>(sound.Frames()) / sound.rate;
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 3.0);
  EXPECT_GT(test::ChannelRms(sound, 0, 0, 44100), 0.003);
  EXPECT_GT(test::ChannelRms(sound, 1, 0, 44100), 0.003);
  EXPECT_LT(test::ChannelRms(sound, 0, sound.Frames() - 4410), test::ChannelRms(sound, 0, 0, 44100) / 10);
}

// Only the first MIDI file of a rate loads the SoundFont; after later ones, whole or cut
// off mid-note, the kept synthesizer renders as a new one would, within -60 dB (the
// effects' slow modulation runs on from where it stood).
TEST(Decoder, MidiRendersOnAKeptSynthesizerAsOnANewOne) {
  TempDir dir;
  test::WriteMidi(dir.File("bells.mid"), 1.0);
  test::WriteMidi(dir.File("long.mid"), 4.0);
  const DecoderOptions options{.midiRate = 32000};  // a rate no other test renders at
  const long before = SoundFontLoads();
  const test::Sound fresh = DecodeAll(dir.File("bells.mid"), options);
  EXPECT_EQ(SoundFontLoads(), before + 1);
  auto difference = [&](const test::Sound& sound) {
    float most = sound.samples.size() == fresh.samples.size() ? 0 : 1;
    for (size_t i = 0; i < std::min(sound.samples.size(), fresh.samples.size()); ++i)
      most = std::max(most, std::abs(sound.samples[i] - fresh.samples[i]));
    return most;
  };
  EXPECT_LT(difference(DecodeAll(dir.File("bells.mid"), options)), 1e-3);
  {
    auto cut = OpenDecoder(dir.File("long.mid"), options);
    std::vector<float> block(2 * 5000);
    cut->Read(block.data(), 5000);
  }
  EXPECT_LT(difference(DecodeAll(dir.File("bells.mid"), options)), 1e-3);
  EXPECT_EQ(SoundFontLoads(), before + 1);
}

// Two synthesizers are kept (a play and a length measurement may render at once); a
// third rendering at the same time gets its own, which is let go afterwards. A
// SoundFont replaced on disk is loaded anew.
TEST(Decoder, AtMostTwoSynthesizersAreKeptForOneSoundFont) {
  TempDir dir;
  test::WriteMidi(dir.File("bells.mid"), 0.5);
  std::filesystem::create_directories(dir.File("fonts"));
  std::filesystem::copy_file(FindSoundFont(DecoderOptions{}.soundFontDirs), dir.File("fonts/bells.sf2"));
  const DecoderOptions options{.soundFontDirs = {dir.File("fonts")}, .midiRate = 24000};
  const long before = SoundFontLoads();
  auto openThree = [&] {
    std::vector<std::unique_ptr<Decoder>> open;
    for (int i = 0; i < 3; ++i) open.push_back(OpenDecoder(dir.File("bells.mid"), options));
  };
  openThree();
  EXPECT_EQ(SoundFontLoads(), before + 3);
  openThree();
  EXPECT_EQ(SoundFontLoads(), before + 4);
  OpenDecoder(dir.File("bells.mid"), options);
  EXPECT_EQ(SoundFontLoads(), before + 4);
  std::filesystem::last_write_time(dir.File("fonts/bells.sf2"),
                                   std::filesystem::last_write_time(dir.File("fonts/bells.sf2")) +
                                       std::chrono::seconds(5));
  OpenDecoder(dir.File("bells.mid"), options);
  EXPECT_EQ(SoundFontLoads(), before + 5);
}

TEST(Decoder, FindsTheGeneralMidiSoundFontAndNamesItsAbsence) {
  EXPECT_FALSE(FindSoundFont(DecoderOptions{}.soundFontDirs).empty());
  TempDir dir;
  EXPECT_EQ(FindSoundFont({dir.File("")}), "");
  std::ofstream(dir.File("b.sf2")) << "x";
  std::ofstream(dir.File("a.sf2")) << "x";
  EXPECT_EQ(FindSoundFont({dir.File("missing"), dir.File("")}), dir.File("a.sf2"));
}

TEST(Decoder, ReportsFilesItCannotPlay) {
  TempDir dir;
  std::ofstream(dir.File("text.mp3")) << "this is no sound at all, only some words in a file";
  std::ofstream(dir.File("empty.wav"));
  std::ofstream(dir.File("cut.mid"), std::ios::binary) << std::string("MThd\0\0\0\6\0\0\0\1\0", 14);
  test::WriteMidi(dir.File("fine.mid"), 0.5);
  DecoderOptions noSoundFont;
  noSoundFont.soundFontDirs = {dir.File("")};

  struct Case {
    const char* name;
    std::string path;
    DecoderOptions options;
    long code;
  } cases[] = {
      {"missing file", dir.File("missing.wav"), {}, kErrorFileOpen},
      {"a folder", dir.File(""), {}, kErrorFileOpen},
      {"text named .mp3", dir.File("text.mp3"), {}, kErrorFormat},
      {"empty file", dir.File("empty.wav"), {}, kErrorFormat},
      {"cut-off MIDI header", dir.File("cut.mid"), {}, kErrorFormat},
      {"MIDI without SoundFont", dir.File("fine.mid"), noSoundFont, kErrorNoSoundFont},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.path, c.options), c.code) << c.name;
}

}  // namespace
}  // namespace audio
