/*
 * Tests ConverterEngine, which turns a WAV into a tagged MP3 on its own thread, reports back
 * through ConverterEvents, and also tags MP3 recordings in FinishRecording. Events gathers those
 * callbacks under a mutex, and WaitFor lets a test block until a condition holds, for at most 20
 * s. Id3v2Listing runs the `id3v2` tool and V1Title reads the raw ID3v1 block, so tags are checked
 * by readers apart from the engine. Other tests cover abort, failure, refused paths, encoder and
 * genre lists, text encodings, NUL bytes, output names that never replace a file, and folders
 * without no-replace rename, without links, or on exFAT.
 */
#include "platform/audio/converter_engine.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/audio/decoder.h"
#include "platform/audio/recorder_engine.h"
#include "platform/audio/tests/audio_fixtures.h"
#include "platform/testing/cannot_run_here.h"
#include "platform/testing/exfat_folder.h"
#include "platform/testing/id3_frames.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/without_links/without_links.h"

namespace audio {
namespace {

using namespace std::chrono_literals;
using test::TempDir;
namespace fs = std::filesystem;

// Records the engine's callbacks, which arrive on the conversion thread; each one changes state
// under the mutex and then wakes every waiter so WaitFor checks its predicate again.
class Events : public ConverterEvents {
 public:
  void MessageRaised(const std::string& text) override {
    std::lock_guard lock(mutex);
    messages.push_back(text);
    changed.notify_all();
  }
  void ConversionComplete() override {
    std::lock_guard lock(mutex);
    ++complete;
    changed.notify_all();
  }
  template <typename Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock lock(mutex);
    // With a predicate, wait_for returns the predicate's last value, so a callback that never
    // comes gives false after 20 s and the ASSERT fails instead of hanging.
    return changed.wait_for(lock, 20s, pred);
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> messages;
  // Count of ConversionComplete calls; tests that convert again reset it to 0 so `complete == 1`
  // waits for the new conversion.
  int complete = 0;
};

// The listing of `id3v2 -l` for the file.
std::string Id3v2Listing(const std::string& path) {
  // The child's stdout goes into this pipe and the parent reads it to the end; on any failure the
  // result is an empty string, which fails the callers' searches and prints nothing.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Makes the write end of the pipe the child's fd 1 (stdout); closing the read end in the child
  // keeps only the parent holding it.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  // argv needs non-const `char*`, so the path and the literals are copied into writable storage.
  std::string file = path;
  char tool[] = "id3v2", list[] = "-l";
  char* argv[] = {tool, list, file.data(), nullptr};
  pid_t pid;
  // posix_spawnp looks up `id3v2` on PATH; a nonzero rc means no child was started.
  const int rc = posix_spawnp(&pid, "id3v2", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read would never see end of file, because one writer
  // would always stay open.
  close(pipeFds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  // Reaps the child only when one was started, since pid is not set otherwise.
  if (rc == 0) waitpid(pid, nullptr, 0);
  return out;
}

TEST(ConverterEngine, WavBecomesATaggedMp3OfTheSameTone) {
  TempDir dir;
  test::WriteTone(dir.File("take.wav"), {.seconds = 2.0, .leftHz = 440, .rightHz = 440});
  Events events;
  ConverterEngine converter(events);
  converter.SetBitrate(160);
  // Album, artist, title, year and genre number; the double space in the album is kept to check
  // that text passes through unchanged.
  converter.SetTags({"Tolmek  Recordings", "Tolmek Bells", "Angelus", "2002", 38});
  converter.Convert(dir.File("take.wav"), dir.File("take.mp3"));
  ASSERT_TRUE(events.WaitFor([&] { return events.complete == 1; }));
  EXPECT_FALSE(converter.IsConverting());
  // 2.0 s at 44100 Hz is 88200 frames, so progress is counted in frames and ends at the total.
  EXPECT_EQ(converter.ProgressTotal(), 88200.0);
  EXPECT_EQ(converter.ProgressDone(), 88200.0);
  // A finished conversion leaves no temporary `.part` file beside the MP3.
  EXPECT_FALSE(fs::exists(dir.File("take.mp3.part")));

  // The length index written into the first frame gives back the exact length.
  EXPECT_NEAR(DecodedSeconds(dir.File("take.mp3")), 2.0, 0.001);
  auto decoder = OpenDecoder(dir.File("take.mp3"));
  // Room for 88200 frames of interleaved stereo, two floats per frame.
  std::vector<float> block(2 * 88200);
  test::Sound sound{decoder->Rate(), 2, {}};
  // Read returns frames, so the sample count is twice that; the copy keeps only what was decoded.
  sound.samples.resize(2 * decoder->Read(block.data(), 88200));
  std::copy_n(block.begin(), sound.samples.size(), sound.samples.begin());
  // Frames 4410 to 84000 leave out 0.1 s at each end, where the encoder's lead-in and tail would
  // skew the measurement.
  EXPECT_NEAR(test::ToneHz(sound, 0, 4410, 84000), 440, 1);
  // A sine with a peak of 0.5 has an RMS of 0.5/√2 ≈ 0.354, so the level must survive encoding
  // within 0.02.
  EXPECT_NEAR(test::ChannelRms(sound, 1, 4410, 84000), 0.5 / std::sqrt(2.0), 0.02);

  const std::string listing = Id3v2Listing(dir.File("take.mp3"));
  EXPECT_NE(listing.find("id3v1 tag info"), std::string::npos) << listing;
  EXPECT_NE(listing.find("id3v2 tag info"), std::string::npos) << listing;
  // Genre number 38 must be listed by name as "Gospel", the same entry ListGenres gives at index
  // 38.
  for (const char* text : {"Angelus", "Tolmek Bells", "Tolmek  Recordings", "2002", "Gospel"})
    EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
}

// Starts converting a two-minute tone `stem`.wav into `stem`.mp3 and waits
// until the encoder has taken its first frames (or the conversion ended).
void ConvertALongToneUntilUnderWay(ConverterEngine& converter, TempDir& dir, const std::string& stem) {
  test::WriteTone(dir.File(stem + ".wav"), {.seconds = 120.0});
  // Polls every millisecond until the encoder reports progress or the conversion has already
  // ended.
  converter.Convert(dir.File(stem + ".wav"), dir.File(stem + ".mp3"));
  while (converter.IsConverting() && converter.ProgressDone() == 0) std::this_thread::sleep_for(1ms);
}

TEST(ConverterEngine, AbortLeavesNoFileAndNoCompletion) {
  TempDir dir;
  Events events;
  ConverterEngine converter(events);
  ConvertALongToneUntilUnderWay(converter, dir, "long");
  EXPECT_TRUE(converter.IsConverting());
  // Makes sure the abort lands in the middle of the work and not after it.
  ASSERT_GT(converter.ProgressTotal(), converter.ProgressDone());
  converter.Abort();
  // Abort has finished by the time it returns: nothing is left converting and both files are gone
  // without waiting.
  EXPECT_FALSE(converter.IsConverting());
  EXPECT_FALSE(fs::exists(dir.File("long.mp3")));
  EXPECT_FALSE(fs::exists(dir.File("long.mp3.part")));
  // An aborted conversion raises neither a completion nor a message.
  EXPECT_EQ(events.complete, 0);
  EXPECT_TRUE(events.messages.empty());
}

TEST(ConverterEngine, FailedConversionRaisesAMessageOnly) {
  TempDir dir;
  // A file with no RIFF header, unlike a missing file, fails only once the content is read.
  std::ofstream(dir.File("broken.wav")) << "no RIFF here";
  Events events;
  ConverterEngine converter(events);
  for (const char* wav : {"missing.wav", "broken.wav"}) {
    converter.Convert(dir.File(wav), dir.File("out.mp3"));
    ASSERT_TRUE(events.WaitFor([&] { return !events.messages.empty(); })) << wav;
    EXPECT_EQ(events.complete, 0);
    EXPECT_FALSE(fs::exists(dir.File("out.mp3")));
    EXPECT_FALSE(fs::exists(dir.File("out.mp3.part")));
    // Cleared so that the next WaitFor waits for a new message and not this one.
    events.messages.clear();
  }
}

// An MP3 path that names the WAV itself is refused, and the WAV stays whole.
TEST(ConverterEngine, AnMp3PathThatIsTheWavItselfIsRefused) {
  TempDir dir;
  // 8000 Hz × 0.25 s = 2000 frames, the count checked after each refusal.
  test::WriteTone(dir.File("song.wav"), {.rate = 8000, .seconds = 0.25});
  fs::create_directory(dir.File("sub"));
  fs::create_symlink(dir.File("song.wav"), dir.File("link.wav"));
  const auto size = fs::file_size(dir.File("song.wav"));
  Events events;
  ConverterEngine converter(events);
  // The same WAV given directly, through `sub/..`, and through a symlink; the last MP3 path is
  // `song`, whose temporary file `song.part` would be the WAV.
  for (const std::string& mp3 : {dir.File("song.wav"), dir.File("sub/../song.wav"), dir.File("link.wav"),
                                 dir.File("song")}) {
    SCOPED_TRACE(mp3);
    // Only the `song` case reads its WAV from `song.part`; the rest read `song.wav`.
    const std::string wav = mp3 == dir.File("song") ? dir.File("song.part") : dir.File("song.wav");
    // The copy is made only once, in the last case, since earlier cases use the original.
    if (wav != dir.File("song.wav")) fs::copy_file(dir.File("song.wav"), wav);
    converter.Convert(wav, mp3);
    // The refusal is checked without waiting, so Convert raises it before it returns and starts no
    // thread.
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_NE(events.messages[0].find("cannot be the WAV file itself"), std::string::npos) << events.messages[0];
    EXPECT_FALSE(converter.IsConverting());
    // Same size and same frame count show that the WAV was neither truncated nor rewritten.
    EXPECT_EQ(fs::file_size(wav), size);
    EXPECT_EQ(test::ReadSound(wav).Frames(), 2000u);
    events.messages.clear();
  }
  EXPECT_EQ(events.complete, 0);
}

TEST(ConverterEngine, EncoderNamesAreTakenOrFallBackToTheDefault) {
  Events events;
  ConverterEngine converter(events);
  const std::pair<const char*, const char*> cases[] = {
      {"bladeenc.dll", "bladeenc.dll"},
      {"LAME_ENC.DLL", "lame_enc.dll"},
      {"lame_enc.dll", "lame_enc.dll"},
      {"/usr/lib/libevil.so", "lame_enc.dll"},
      {"", "lame_enc.dll"},
  };
  for (const auto& [given, taken] : cases) {
    // Setting `bladeenc.dll` first makes a fallback to `lame_enc.dll` show as a change rather than
    // the value left from the previous case.
    converter.SetEncoderDll("bladeenc.dll");
    converter.SetEncoderDll(given);
    // Known names are matched without regard to case and kept in lower case; a path, an unknown
    // name or an empty one gives the default.
    EXPECT_EQ(converter.EncoderDll(), taken) << given;
  }
}

TEST(ConverterEngine, ListsGenresInGenreNumberOrderAndTheBitrates) {
  Events events;
  ConverterEngine converter(events);
  const auto genres = converter.ListGenres();
  // At least the 80 genres numbered 0 to 79.
  ASSERT_GE(genres.size(), 80u);
  EXPECT_EQ(genres[0], "Blues");
  EXPECT_EQ(genres[17], "Rock");
  EXPECT_EQ(genres[38], "Gospel");
  EXPECT_EQ(genres[79], "Hard Rock");
  const auto rates = converter.ListBitrates();
  EXPECT_EQ(rates.front(), 32);
  EXPECT_EQ(rates.back(), 320);
  EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end()));
  converter.SetBitrate(96);
  // The record format carries the bitrate given to SetBitrate.
  EXPECT_EQ(converter.GetRecordFormat().bitrate, 96);
}

TEST(ConverterEngine, FinishRecordingTagsTheRecordedFrames) {
  TempDir dir;
  test::WriteTone(dir.File("rec.wav"), {.seconds = 1.0, .leftHz = 550, .rightHz = 550});
  // `-t` writes the MP3 without the LAME info frame, so the engine's tagging is tried on an
  // encoder's bare output.
  ASSERT_TRUE(test::LameCli("-b 64 -t", dir.File("rec.wav"), dir.File("rec.mp3")));
  Events events;
  ConverterEngine converter(events);
  // Texts are UTF-8 here and Latin-1 in the tags.
  converter.SetTags({"Album", "Gl\xC3\xB6" "ckner", "capture1", "2002", 0});
  // The call that starts a recording fixes the tags that FinishRecording will write.
  converter.GetRecordFormat();  // the recording starts
  // A CD track tagged while the recording runs keeps its tags to itself.
  converter.SetTags({"CD", "Band", "Track 3", "2002", 17});
  ASSERT_TRUE(converter.FinishRecording(dir.File("rec.mp3")));
  const std::string listing = Id3v2Listing(dir.File("rec.mp3"));
  EXPECT_NE(listing.find("capture1"), std::string::npos) << listing;
  // Genre number 0 is listed as "Blues".
  EXPECT_NE(listing.find("Blues"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Track 3"), std::string::npos) << listing;
  // The UTF-8 ö from SetTags must appear as the single Latin-1 byte 0xF6.
  EXPECT_NE(listing.find("Gl\xF6" "ckner"), std::string::npos) << listing;
  EXPECT_NEAR(DecodedSeconds(dir.File("rec.mp3")), 1.0, 0.1);
  // A missing file returns false and raises exactly one message, the only one in this test.
  EXPECT_FALSE(converter.FinishRecording(dir.File("missing.mp3")));
  EXPECT_EQ(events.messages.size(), 1u);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ID3v1 tag's title field.
std::string V1Title(const std::string& path) {
  // An ID3v1 tag is the file's last 128 bytes and begins with "TAG"; anything shorter or without
  // the marker reports "<no tag>".
  const std::string b = ReadBytes(path);
  if (b.size() < 128 || b.compare(b.size() - 128, 3, "TAG") != 0) return "<no tag>";
  // The title is the 30 bytes after the 3-byte marker, at size − 125, padded with NULs and cut at
  // the first one; a title without a NUL keeps all 30.
  const std::string title = b.substr(b.size() - 125, 30);
  return title.substr(0, title.find('\0'));
}

// Texts outside Latin-1 stand whole in the ID3v2 frames, read back by a reader
// of its own, as UTF-16 with a byte-order mark; the ID3v1 tag keeps its
// Latin-1 form. A conversion and a finished recording alike.
TEST(ConverterEngine, Id3v2FramesHoldEveryCharacterAndId3v1ItsLatin1Form) {
  struct Case {
    const char* text;
    const char* latin1;  // the ID3v1 form
  } cases[] = {
      {"\xD0\x9E\xD0\xB4\xD0\xB0 \xD0\xBA \xD1\x80\xD0\xB0\xD0\xB4\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8",
       "??? ? ???????"},                                                    // Cyrillic
      {"\xE2\x82\xAC" "uro", "?uro"},                                          // the euro sign
      {"Ave Maria \xE2\x80\x93 Schubert", "Ave Maria ? Schubert"},           // an en dash
      {"Caf\xC3\xA9", "Caf\xE9"},                                               // Latin-1 itself
      {"Bells \xF0\x9F\x94\x94", "Bells ?"},                                    // beyond the first plane
  };
  TempDir dir;
  test::WriteTone(dir.File("take.wav"), {.rate = 8000, .seconds = 0.25});
  Events events;
  ConverterEngine converter(events);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The artist differs from title and album, so a swapped frame would show.
    const std::string artist = std::string("Choir ") + c.text;
    converter.SetTags({c.text, artist, c.text, "2002", 38});
    // Removing the previous MP3 makes each conversion write `take.mp3` again instead of taking the
    // next free name.
    fs::remove(dir.File("take.mp3"));
    converter.Convert(dir.File("take.wav"), dir.File("take.mp3"));
    ASSERT_TRUE(events.WaitFor([&] { return events.complete == 1; }));
    // Reset so that the next case waits for its own completion.
    events.complete = 0;
    // A fresh untagged file each case, so tags from the previous case cannot linger.
    ASSERT_TRUE(test::LameCli("-b 64 -t", dir.File("take.wav"), dir.File("rec.mp3")));
    // Starts the recording with this case's tags; FinishRecording then writes them into `rec.mp3`.
    converter.GetRecordFormat();  // a recording starts with these tags
    ASSERT_TRUE(converter.FinishRecording(dir.File("rec.mp3")));
    for (const char* file : {"take.mp3", "rec.mp3"}) {
      auto frames = testing::Id3v2TextFrames(dir.File(file));
      EXPECT_EQ(frames["TIT2"], c.text) << file;
      // Encoding byte 1 marks the ID3v2 text as UTF-16 with a byte-order mark.
      EXPECT_EQ(frames["TIT2:encoding"], "1") << file;
      EXPECT_EQ(frames["TPE1"], artist) << file;
      EXPECT_EQ(frames["TALB"], c.text) << file;
      EXPECT_EQ(frames["TYER"], "2002") << file;
      // In the ID3v1 title, each character outside Latin-1 is one "?", whatever its UTF-8 length.
      EXPECT_EQ(V1Title(dir.File(file)), c.latin1) << file;
    }
  }
  EXPECT_TRUE(events.messages.empty());
}

// The MP3 and the temporary file beside it never take a name a file holds:
// one standing before the conversion, or one made while it runs.
TEST(ConverterEngine, TheMp3AndItsTemporaryFileReplaceNoFile) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // files standing before Convert
    std::vector<std::string> during;  // files made right after it
    std::string written;
  } cases[] = {
      {"a download named as the temporary file", {"Hymn.mp3.part"}, {}, "Hymn.mp3"},
      {"the MP3's name taken while it encodes", {}, {"Hymn.mp3"}, "Hymn (2).mp3"},
      {"all three, and the next", {"Hymn (2).mp3", "Hymn.mp3.part"}, {"Hymn.mp3"}, "Hymn (3).mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Sixty seconds keeps the encoder running long enough for the files in `during` to be made
    // while it works.
    test::WriteTone(dir.File("Hymn.wav"), {.seconds = 60.0});
    for (const auto& name : c.before) std::ofstream(dir.File(name)) << "the operator's " << name;
    Events events;
    ConverterEngine converter(events);
    converter.SetTags({"", "", "Hymn", "", -1});
    converter.Convert(dir.File("Hymn.wav"), dir.File("Hymn.mp3"));
    ASSERT_TRUE(converter.IsConverting());
    // No path is reported until the conversion completes.
    EXPECT_EQ(converter.ConvertedPath(), "");
    // A `Hymn.mp3` made here, after Convert, pushes the result to `Hymn (2).mp3`, so the final
    // name is chosen when the MP3 is put in place.
    for (const auto& name : c.during) std::ofstream(dir.File(name)) << "the operator's " << name;
    ASSERT_TRUE(converter.IsConverting()) << "the files must appear while it encodes";
    ASSERT_TRUE(events.WaitFor([&] { return events.complete == 1; }));
    EXPECT_EQ(converter.ConvertedPath(), dir.File(c.written));
    EXPECT_NEAR(DecodedSeconds(dir.File(c.written)), 60.0, 0.001);
    EXPECT_EQ(testing::Id3v2TextFrames(dir.File(c.written))["TIT2"], "Hymn");
    // Every file standing before or made during the conversion keeps its exact bytes.
    for (const auto& names : {c.before, c.during})
      for (const auto& name : names) EXPECT_EQ(ReadBytes(dir.File(name)), "the operator's " + name) << name;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.File(""))) files.push_back(e.path().filename().string());
    // The WAV and the MP3 plus the other files; in the last case 2 + 2 + 1 = 5, so any extra entry
    // is a temporary file left behind.
    EXPECT_EQ(files.size(), 2 + c.before.size() + c.during.size()) << "no temporary file is left";
  }
}

// A recording completed beside a file named as its temporary file leaves it.
TEST(ConverterEngine, FinishingARecordingLeavesAFileNamedAsItsTemporaryFile) {
  TempDir dir;
  test::WriteTone(dir.File("rec.wav"), {.seconds = 1.0});
  ASSERT_TRUE(test::LameCli("-b 64 -t", dir.File("rec.wav"), dir.File("rec.mp3")));
  // A file that already has the temporary file's name.
  std::ofstream(dir.File("rec.mp3.part")) << "a download";
  Events events;
  ConverterEngine converter(events);
  converter.SetTags({"", "", "capture", "", -1});
  ASSERT_TRUE(converter.FinishRecording(dir.File("rec.mp3")));
  EXPECT_EQ(ReadBytes(dir.File("rec.mp3.part")), "a download");
  EXPECT_EQ(testing::Id3v2TextFrames(dir.File("rec.mp3"))["TIT2"], "capture");
  // No numbered variant of that form is left behind either.
  EXPECT_FALSE(fs::exists(dir.File("rec.mp3 (2).part")));
}

// A WAV cut short while it is encoded (its header counts more frames than
// come) fails the conversion: no MP3, however short, and no temporary file.
TEST(ConverterEngine, AWavEndingBeforeItsHeaderSaysFailsTheConversion) {
  TempDir dir;
  Events events;
  ConverterEngine converter(events);
  ConvertALongToneUntilUnderWay(converter, dir, "Long");
  // 588 frames per CD sector, so 300 × 588 = 176400 frames.
  constexpr double kCutFrames = 300 * 588;  // 300 CD sectors
  // The size takes the header as 44 bytes and each frame as 4: 44 + 176400 × 4 = 705644 bytes.
  fs::resize_file(dir.File("Long.wav"), 44 + static_cast<std::uintmax_t>(kCutFrames) * 4);
  // If the encoder had already passed the cut, it would have read the whole file and the test
  // would prove nothing.
  ASSERT_LT(converter.ProgressDone(), kCutFrames) << "the WAV must be cut before the encoder reaches the cut";
  // Waiting for either outcome lets a wrongly successful conversion end the wait and fail below.
  ASSERT_TRUE(events.WaitFor([&] { return !events.messages.empty() || events.complete > 0; }));
  EXPECT_EQ(events.complete, 0);
  ASSERT_EQ(events.messages.size(), 1u);
  EXPECT_NE(events.messages[0].find("The conversion to MP3 failed: "), std::string::npos) << events.messages[0];
  EXPECT_EQ(converter.ConvertedPath(), "");
  EXPECT_FALSE(fs::exists(dir.File("Long.mp3")));
  EXPECT_FALSE(fs::exists(dir.File("Long.mp3.part")));
}

// A NUL in a text (a title from a CDDB answer) stands in the tags as "_", as
// in the file's name, so no reader ends the text there.
TEST(ConverterEngine, ANulInATagTextIsWrittenAsAnUnderscore) {
  TempDir dir;
  test::WriteTone(dir.File("take.wav"), {.rate = 8000, .seconds = 0.25});
  // The explicit length of 10 keeps the NUL inside the string.
  const std::string title("nul\0inside", 10);
  Events events;
  ConverterEngine converter(events);
  converter.SetTags({"Album", "Choir", title, "2002", 38});
  converter.Convert(dir.File("take.wav"), dir.File("take.mp3"));
  ASSERT_TRUE(events.WaitFor([&] { return events.complete == 1; }));
  ASSERT_TRUE(test::LameCli("-b 64 -t", dir.File("take.wav"), dir.File("rec.mp3")));
  converter.GetRecordFormat();
  ASSERT_TRUE(converter.FinishRecording(dir.File("rec.mp3")));
  for (const char* file : {"take.mp3", "rec.mp3"}) {
    EXPECT_EQ(testing::Id3v2TextFrames(dir.File(file))["TIT2"], "nul_inside") << file;
    // Both the ID3v2 title and the ID3v1 title hold the underscore.
    EXPECT_EQ(V1Title(dir.File(file)), "nul_inside") << file;
  }
}

// Collects recording errors under a lock; device listings are ignored.
class RecorderEvents : public audio::RecorderEvents {
 public:
  void RecordingError(const std::string& text) override {
    std::lock_guard lock(mutex);
    errors.push_back(text);
  }
  void DeviceListed(const std::string&) override {}
  std::mutex mutex;
  std::vector<std::string> errors;
};

// Conversions and recordings into `folder`: the MP3 takes its name, or the
// next free one when a file holds it, and a recording is completed with its
// tags; nothing is replaced and no temporary file stays.
void ExpectConversionsAndRecordingsIn(const fs::path& folder) {
  // The source lies in its own folder, so `folder` holds only the files checked at the end.
  TempDir source;
  test::WriteTone(source.File("Shared.wav"), {.rate = 8000, .seconds = 1.0});
  // A file standing at a target name, which must never be replaced.
  std::ofstream(folder / "Yankee.mp3") << "the operator's";
  Events events;
  ConverterEngine converter(events);
  converter.SetTags({"", "", "Shared", "", -1});
  // Target and expected result: the second conversion to `Shared.mp3` gets `(2)`, and `Yankee.mp3`
  // is taken, so the result is `Yankee (2).mp3`.
  const std::pair<const char*, const char*> conversions[] = {
      {"Shared.mp3", "Shared.mp3"}, {"Shared.mp3", "Shared (2).mp3"}, {"Yankee.mp3", "Yankee (2).mp3"}};
  for (const auto& [target, written] : conversions) {
    SCOPED_TRACE(written);
    events.complete = 0;
    converter.Convert(source.File("Shared.wav"), (folder / target).string());
    ASSERT_TRUE(events.WaitFor([&] { return events.complete == 1 || !events.messages.empty(); }));
    // On failure the message is printed; it is only read when one exists.
    ASSERT_TRUE(events.messages.empty()) << events.messages[0];
    EXPECT_EQ(converter.ConvertedPath(), (folder / written).string());
    EXPECT_NEAR(DecodedSeconds((folder / written).string()), 1.0, 0.001);
  }
  EXPECT_EQ(ReadBytes((folder / "Yankee.mp3").string()), "the operator's");

  RecorderEvents recorderEvents;
  RecorderEngine recorder(recorderEvents, "wav:" + source.File("Shared.wav"));
  const std::string recording = (folder / "capture.mp3").string();
  converter.SetTags({"", "", "capture", "", -1});
  // GetRecordFormat starts the recording with the tags just set, which FinishRecording writes
  // later.
  ASSERT_TRUE(recorder.StartRecording("", recording, converter.GetRecordFormat()));
  // Waits up to 2000 × 5 ms = 10 s for the recorder to stop at the end of the one-second source.
  for (int i = 0; i < 2000 && recorder.IsRecording(); ++i) std::this_thread::sleep_for(5ms);
  recorder.StopRecording();
  EXPECT_TRUE(recorderEvents.errors.empty());
  ASSERT_TRUE(converter.FinishRecording(recording));
  EXPECT_EQ(testing::Id3v2TextFrames(recording)["TIT2"], "capture");
  EXPECT_NEAR(DecodedSeconds(recording), 1.0, 0.1);

  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  // Exactly these five files: no temporary file and nothing replaced.
  EXPECT_EQ(files, (std::vector<std::string>{"Shared (2).mp3", "Shared.mp3", "Yankee (2).mp3", "Yankee.mp3",
                                             "capture.mp3"}));
}

TEST(ConverterEngine, ConvertsAndRecordsIntoAFolderWithoutTheNoReplaceRenameOrLinks) {
  testing::TemporaryFolder folder;
  testing::FolderWithoutLinks refusing(folder.path().string());
  ExpectConversionsAndRecordingsIn(folder.path());
  // Confirms that renames and links were refused, so the results above came from the path taken
  // when neither is available.
  EXPECT_TRUE(refusing.RenameAndLinkRefused());
}

TEST(ConverterEngine, ConvertsAndRecordsIntoAnExfatFolder) {
  testing::ExfatFolder stick;
  // Skips the test, with the reason, where no exFAT file system can be mounted.
  if (!stick) CANNOT_RUN_HERE("no exFAT file system can be mounted here: " + stick.Reason());
  ExpectConversionsAndRecordingsIn(stick.path());
}

}  // namespace
}  // namespace audio
