// The engine's device interfaces over real objects: each adapter's calls reach
// its object's dispatch ids with the engine's arguments, and the object's events
// come back to the `events` handlers on the host's thread. Scripted objects show
// the ids; the real Player, mixer control and receiver control show the rest.
#include "app/shell/device_adapters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/engine/tests/campanor_fixture.h"
#include "platform/audio/decoder.h"
#include "platform/audio/mixer_backend/mixer_backend.h"
#include "platform/com/class_registry.h"
#include "platform/com/create.h"
#include "platform/msg/loop.h"
#include "platform/testing/memory_mixer.h"
#include "platform/testing/pty_peer.h"
#include "platform/testing/scripted_object.h"
#include "platform/testing/temporary_registry_store.h"

namespace {

using namespace campanor;
using oa::Variant;

// The event interface id the scripted objects are made with; each adapter over them is given the
// same id, and AnObjectWithoutTheEventInterfaceIsRefused shows that a different one is refused.
constexpr com::Guid kScriptedEvents = com::Guid::Parse("{0F5A2B3C-1D2E-4F60-8A9B-0C1D2E3F4A5B}");

// Runs the host's loop until `done` holds or a few seconds of real time passed;
// independent of the process clock, which a test may have made virtual.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The 2 ms sleep between passes keeps the wait from spinning while the other side works.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        msg::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last pass runs whatever was posted just before the loop ended, and the final done()
    // decides the result.
    msg::DoEvents();
    return done();
}

// A mono 16-bit WAV file of a sine tone.
void WriteTone(const std::string& path, double seconds, int rate = 8000) {
    // Example: 0.5 s at the default 8000 Hz is 4000 frames, or 8000 data bytes.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data, 8036 for
    // the example above.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // The 16-byte fmt chunk: PCM format tag 1, one channel, the sample rate, a byte rate of two
    // bytes per frame, a block of 2 bytes and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // A 440 Hz sine at amplitude 16000; the cast through int16_t keeps the two's-complement bit
    // pattern of negative samples.
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440 * i / rate))));
}

// --- Dispatch ids and arguments, against scripted objects ---------------------------

struct CallCase {
    // The label for SCOPED_TRACE, so that a failure names its row.
    const char* name;
    std::function<void(PlayerAdapter&)> call;
    // The dispatch id, invoke kind and arguments the scripted object must record for the row's
    // call.
    com::DispId id;
    com::InvokeFlags flags;
    com::Args args;
};

TEST(DeviceAdapters, PlayerCallsReachTheirDispatchIds) {
    // Each row pairs one adapter call with the single invoke it must produce. Argument types
    // count, so Balance goes out as a double while Volume and Play send 32-bit integers. A get and
    // a put of one property share an id.
    const std::vector<CallCase> cases = {
        {"Position", [](PlayerAdapter& p) { p.Position(); }, 2, com::kPropertyGet, {}},
        {"Stop", [](PlayerAdapter& p) { p.Stop(); }, 3, com::kMethod, {}},
        {"Open", [](PlayerAdapter& p) { p.Open("/m/a.wav"); }, 6, com::kMethod, {Variant("/m/a.wav")}},
        {"Close", [](PlayerAdapter& p) { p.Close(); }, 8, com::kMethod, {}},
        {"Pause", [](PlayerAdapter& p) { p.Pause(); }, 9, com::kMethod, {}},
        {"Volume get", [](PlayerAdapter& p) { p.Volume(); }, 10, com::kPropertyGet, {}},
        {"Volume put", [](PlayerAdapter& p) { p.SetVolume(75); }, 10, com::kPropertyPut, {Variant(int32_t{75})}},
        {"Resume", [](PlayerAdapter& p) { p.Resume(); }, 13, com::kMethod, {}},
        {"Play", [](PlayerAdapter& p) { p.Play(0); }, 14, com::kMethod, {Variant(int32_t{0})}},
        {"State", [](PlayerAdapter& p) { p.State(); }, 16, com::kPropertyGet, {}},
        {"RequestDuration", [](PlayerAdapter& p) { p.RequestDuration("/m/b.mp3", 4, 2); }, 19, com::kMethod,
         {Variant("/m/b.mp3"), Variant(int32_t{4}), Variant(int32_t{2})}},
        {"Balance get", [](PlayerAdapter& p) { p.Balance(); }, 22, com::kPropertyGet, {}},
        {"Balance put", [](PlayerAdapter& p) { p.SetBalance(-100); }, 22, com::kPropertyPut, {Variant(-100.0)}},
        {"Mute", [](PlayerAdapter& p) { p.SetMute(true); }, 24, com::kPropertyPut, {Variant(true)}},
        {"PlayFile", [](PlayerAdapter& p) { p.PlayFile("/m/c.mid"); }, 25, com::kMethod, {Variant("/m/c.mid")}},
        {"PlayGroup", [](PlayerAdapter& p) { p.PlayGroup(); }, 26, com::kMethod, {}},
        {"NextFile get", [](PlayerAdapter& p) { p.NextFile(); }, 27, com::kPropertyGet, {}},
        {"NextFile put", [](PlayerAdapter& p) { p.SetNextFile("/m/d.wav"); }, 27, com::kPropertyPut,
         {Variant("/m/d.wav")}},
        {"CurrentFileDuration", [](PlayerAdapter& p) { p.CurrentFileDuration(); }, 28, com::kPropertyGet, {}},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row, so its Calls() holds only this row's invoke.
        auto object = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
        // The getter ids get a result ahead of the call: a number for the numeric getters and a
        // string for NextFile's id 27.
        for (com::DispId id : {2, 10, 16, 22, 28}) object->Returns(id, Variant(int32_t{0}));
        object->Returns(27, Variant(""));
        PlayerAdapter player(object, kScriptedEvents);
        c.call(player);
        // Exactly one recorded call also shows that the adapter's constructor makes no invoke of
        // its own.
        ASSERT_EQ(object->Calls().size(), 1u);
        EXPECT_EQ(object->Calls()[0].id, c.id);
        EXPECT_EQ(object->Calls()[0].flags, c.flags);
        EXPECT_EQ(object->Calls()[0].args, c.args);
    }
}

TEST(DeviceAdapters, PlayerResultsAndTheByReferenceErrorCode) {
    auto object = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    // These are scripted results the getters must hand back unchanged: a double position, a state
    // and a path.
    object->Returns(2, Variant(12.5));
    object->Returns(16, Variant(int32_t{2}));
    object->Returns(27, Variant("/m/next.wav"));
    // The Player may write the code it reports back into the argument.
    object->OnCall(12, [](com::Args& args, Variant& result) {
        result = Variant("Cannot open " + std::to_string(com::VariantAs<int32_t>(args.at(0))));
        args.at(0) = Variant(int32_t{9});
    });
    PlayerAdapter player(object, kScriptedEvents);
    EXPECT_EQ(player.Position(), 12.5);
    EXPECT_EQ(player.State(), PlayerProxy::kStatePlaying);
    EXPECT_EQ(player.NextFile(), "/m/next.wav");
    // ErrorText takes code by reference: 4 goes out as the argument, the object's text is
    // returned, and the 9 it wrote back lands in code.
    int32_t code = 4;
    EXPECT_EQ(player.ErrorText(code), "Cannot open 4");
    EXPECT_EQ(code, 9);
}

TEST(DeviceAdapters, PlayerEventsReachTheEngineHandlers) {
    auto object = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    PlayerAdapter player(object, kScriptedEvents);
    std::vector<std::string> heard;
    // Fired before any handler is set, this event must reach nothing.
    object->Fire(3, {});  // no handler set: ignored
    player.events.PlaybackError = [&](int32_t code) { heard.push_back("error " + std::to_string(code)); };
    player.events.DurationRetrieved = [&](const std::string& path, int32_t line, int32_t song, double length) {
        heard.push_back(path + " " + std::to_string(line) + "/" + std::to_string(song) + " " +
                        std::to_string(length));
    };
    player.events.PlaybackStopped = [&] { heard.push_back("stopped"); };
    player.events.FileRequested = [&] { heard.push_back("requested"); };
    // PlaybackError takes only the first argument; the text after it is dropped.
    object->Fire(1, {Variant(int32_t{3}), Variant("not read")});
    // DurationRetrieved gets the path, line, song and length in that order.
    object->Fire(2, {Variant("/m/a.wav"), Variant(int32_t{5}), Variant(int32_t{0}), Variant(61.25)});
    object->Fire(3, {});
    // Id 4 has no handler set here, so it adds nothing to heard.
    object->Fire(4, {Variant("unhandled")});
    // FileRequested is called without the argument its event carries.
    object->Fire(5, {Variant(int32_t{0})});
    // This is checked without pumping the loop, so scripted events reach the handlers inside Fire,
    // in the order fired.
    EXPECT_EQ(heard, (std::vector<std::string>{"error 3", "/m/a.wav 5/0 61.250000", "stopped", "requested"}));
}

TEST(DeviceAdapters, DeviceControlsCallTheirDispatchIds) {
    // The sound card and receiver objects are built with their controls' own event ids; their
    // adapters take no id argument.
    auto card = std::make_shared<testing::ScriptedObject>(controls::kSoundCardEvents);
    auto receiver = std::make_shared<testing::ScriptedObject>(controls::nocturo::kEventsIid);
    auto reader = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    auto recorder = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    auto converter = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    card->Returns(7, Variant(42.5));
    reader->Returns(8, Variant(150.0));
    recorder->Returns(6, Variant(4096.0));
    recorder->Returns(7, Variant(true));
    converter->Returns(2, Variant(300.0));
    converter->Returns(3, Variant(120.0));
    converter->Returns(4, Variant(false));

    SoundCardAdapter soundCard(card);
    NocturoAdapter nocturo(receiver);
    SpindelAdapter spindel(reader, kScriptedEvents);
    RecorderAdapter rec(recorder, kScriptedEvents);
    ConverterAdapter conv(converter, kScriptedEvents);

    EXPECT_EQ(soundCard.Volume(), 42.5);
    soundCard.SetVolume(80);
    nocturo.StopListen();
    nocturo.PutSettings("COM2", 9600, 8, 0, 1);
    nocturo.ListenOnSerialPort();
    nocturo.List(2);
    spindel.ListCDDrives();
    spindel.CDDBGetServerList(true);
    EXPECT_EQ(spindel.ExtractionProgress(), 150.0);
    spindel.AbortExtraction();
    EXPECT_TRUE(rec.IsRecording());
    EXPECT_EQ(rec.RecordedBytes(), 4096.0);
    EXPECT_FALSE(conv.IsConverting());
    EXPECT_EQ(conv.ProgressTotal(), 300.0);
    EXPECT_EQ(conv.ProgressDone(), 120.0);
    rec.Setup("");
    rec.Initialize();
    rec.ListDevices();
    conv.ListGenres(0);
    conv.ListBitrates(0);
    conv.Abort();

    auto ids = [](const testing::ScriptedObject& o) {
        std::vector<std::pair<com::DispId, com::InvokeFlags>> out;
        for (const auto& c : o.Calls()) out.emplace_back(c.id, c.flags);
        return out;
    };
    using P = std::vector<std::pair<com::DispId, com::InvokeFlags>>;
    // Calls are checked per object in the order they were made above, each with its invoke kind.
    EXPECT_EQ(ids(*card), (P{{7, com::kPropertyGet}, {7, com::kPropertyPut}}));
    // SetVolume(80) reaches the card as the double 80.0.
    EXPECT_EQ(card->Calls()[1].args, com::Args{Variant(80.0)});
    EXPECT_EQ(ids(*receiver), (P{{2, com::kMethod}, {4, com::kMethod}, {1, com::kMethod}, {5, com::kMethod}}));
    EXPECT_EQ(receiver->Calls()[1].args, (com::Args{Variant("COM2"), Variant(int32_t{9600}), Variant(int32_t{8}),
                                                    Variant(int32_t{0}), Variant(int32_t{1})}));
    EXPECT_EQ(receiver->Calls()[3].args, com::Args{Variant(int32_t{2})});
    EXPECT_EQ(ids(*reader), (P{{1, com::kMethod}, {5, com::kMethod}, {8, com::kPropertyGet}, {10, com::kMethod}}));
    EXPECT_EQ(reader->Calls()[1].args, com::Args{Variant(true)});
    // The recorder's order is IsRecording, RecordedBytes, Setup, Initialize, then ListDevices.
    EXPECT_EQ(ids(*recorder), (P{{7, com::kPropertyGet}, {6, com::kPropertyGet}, {5, com::kMethod}, {2, com::kMethod},
                                 {1, com::kMethod}}));
    // Setup's empty text is passed through as an empty string argument.
    EXPECT_EQ(recorder->Calls()[2].args, com::Args{Variant("")});
    // The converter's order is IsConverting, ProgressTotal, ProgressDone, ListGenres,
    // ListBitrates, then Abort; so Calls()[3] is ListGenres(0).
    EXPECT_EQ(ids(*converter), (P{{4, com::kPropertyGet}, {2, com::kPropertyGet}, {3, com::kPropertyGet},
                                  {6, com::kMethod}, {5, com::kMethod}, {8, com::kMethod}}));
    EXPECT_EQ(converter->Calls()[3].args, com::Args{Variant(int32_t{0})});
}

// The members the CD Reader and Sound Recorder views call, one case each.
TEST(DeviceAdapters, MediaMembersCallTheirDispatchIds) {
    struct MediaCase {
        const char* name;
        std::function<void(SpindelAdapter&, RecorderAdapter&, ConverterAdapter&)> call;
        // An index into objects below, naming which of the three must record the call.
        int object;  // 0 reader, 1 recorder, 2 converter
        com::DispId id;
        com::InvokeFlags flags;
        com::Args args;
    };
    using S = SpindelAdapter;
    using R = RecorderAdapter;
    using C = ConverterAdapter;
    // StartRecording shows the four RecordFormatValues going out as separate 32-bit integers after
    // its first three arguments, followed by one more integer 0, eight arguments in all.
    const std::vector<MediaCase> cases = {
        {"ListSongsOnCD", [](S& s, R&, C&) { s.ListSongsOnCD(1); }, 0, 2, com::kMethod, {Variant(int32_t{1})}},
        {"GetCDDBNamesOfCD", [](S& s, R&, C&) { s.GetCDDBNamesOfCD(0); }, 0, 3, com::kMethod, {Variant(int32_t{0})}},
        {"CDDBServerInfo", [](S& s, R&, C&) { s.CDDBServerInfo("cddb.example", "/~cddb/cddb.cgi", false, "", 0); },
         0, 4, com::kMethod,
         {Variant("cddb.example"), Variant("/~cddb/cddb.cgi"), Variant(false), Variant(""), Variant(int32_t{0})}},
        {"ExtractTrack", [](S& s, R&, C&) { s.ExtractTrack(0, 2, "/s/Track 3.wav"); }, 0, 9, com::kMethod,
         {Variant(int32_t{0}), Variant(int32_t{2}), Variant("/s/Track 3.wav")}},
        {"ExtractedFileLength", [](S& s, R&, C&) { s.ExtractedFileLength(); }, 0, 11, com::kPropertyGet, {}},
        {"ListDevices", [](S&, R& r, C&) { r.ListDevices(); }, 1, 1, com::kMethod, {}},
        {"StartRecording",
         [](S&, R& r, C&) { r.StartRecording("", "/r/capture.mp3", 3, RecordFormatValues{{44100, 2, 16, 128}}); }, 1,
         3, com::kMethod,
         {Variant(""), Variant("/r/capture.mp3"), Variant(int32_t{3}), Variant(int32_t{44100}), Variant(int32_t{2}),
          Variant(int32_t{16}), Variant(int32_t{128}), Variant(int32_t{0})}},
        {"StopRecording", [](S&, R& r, C&) { r.StopRecording(); }, 1, 4, com::kMethod, {}},
        {"Convert", [](S&, R&, C& c) { c.Convert("/s/a.wav", "/s/a.mp3"); }, 2, 1, com::kMethod,
         {Variant("/s/a.wav"), Variant("/s/a.mp3")}},
        {"SetTags", [](S&, R&, C& c) { c.SetTags("Album", "Artist", "Title", "2002", 38); }, 2, 7, com::kMethod,
         {Variant("Album"), Variant("Artist"), Variant("Title"), Variant("2002"), Variant(int32_t{38})}},
        {"FinishRecording", [](S&, R&, C& c) { c.FinishRecording("/r/capture.mp3"); }, 2, 12, com::kMethod,
         {Variant("/r/capture.mp3")}},
        {"Bitrate", [](S&, R&, C& c) { c.SetBitrate(192); }, 2, 13, com::kPropertyPut, {Variant(int32_t{192})}},
        {"EncoderDll", [](S&, R&, C& c) { c.SetEncoderDll("lame_enc.dll"); }, 2, 14, com::kPropertyPut,
         {Variant("lame_enc.dll")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three fresh objects per case; only the one the case names is checked, and it must hold
        // exactly one call.
        std::shared_ptr<testing::ScriptedObject> objects[3] = {
            std::make_shared<testing::ScriptedObject>(kScriptedEvents),
            std::make_shared<testing::ScriptedObject>(kScriptedEvents),
            std::make_shared<testing::ScriptedObject>(kScriptedEvents)};
        SpindelAdapter spindel(objects[0], kScriptedEvents);
        RecorderAdapter recorder(objects[1], kScriptedEvents);
        ConverterAdapter converter(objects[2], kScriptedEvents);
        c.call(spindel, recorder, converter);
        const auto& calls = objects[c.object]->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].id, c.id);
        EXPECT_EQ(calls[0].flags, c.flags);
        EXPECT_EQ(calls[0].args, c.args);
    }
}

TEST(DeviceAdapters, GetRecordFormatReadsTheFourValuesWrittenBack) {
    auto object = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    // Every argument of id 9 is overwritten with 10 plus its position, so the test can tell which
    // argument each value was read from.
    object->OnCall(9, [](com::Args& args, Variant&) {
        for (size_t i = 0; i < args.size(); ++i) args[i] = Variant(static_cast<int32_t>(10 + i));
    });
    ConverterAdapter converter(object, kScriptedEvents);
    // GetRecordFormat must read the written-back arguments, in order, into values[0..3].
    RecordFormatValues f = converter.GetRecordFormat();
    EXPECT_EQ((std::vector<int32_t>{f.values[0], f.values[1], f.values[2], f.values[3]}),
              (std::vector<int32_t>{10, 11, 12, 13}));
}

TEST(DeviceAdapters, MediaEventsReachTheViewHandlers) {
    auto reader = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    auto recorder = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    auto converter = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    SpindelAdapter spindel(reader, kScriptedEvents);
    RecorderAdapter rec(recorder, kScriptedEvents);
    ConverterAdapter conv(converter, kScriptedEvents);
    std::vector<std::string> heard;
    auto& e = spindel.events;
    e.TrackListed = [&](const std::string& n, double l) { heard.push_back(n + " " + std::to_string(l)); };
    e.CDDBQueryStatusUpdate = [&](const std::string& s) { heard.push_back("status " + s); };
    e.CDDBCDInfoRetrieved = [&](const std::string& a, const std::string& t, int32_t g) {
        heard.push_back(a + "/" + t + "/" + std::to_string(g));
    };
    e.TrackNameUpdate = [&](int32_t i, const std::string& n) { heard.push_back(std::to_string(i) + "=" + n); };
    e.CDInserted = [&](const std::string& d) { heard.push_back("in " + d); };
    e.CDRemoved = [&](const std::string& d) { heard.push_back("out " + d); };
    e.TrackExtractionComplete = [&](int32_t i) { heard.push_back("extracted " + std::to_string(i)); };
    rec.events.DeviceListed = [&](const std::string& d) { heard.push_back("device " + d); };
    conv.events.MessageRaised = [&](const std::string& m) { heard.push_back("message " + m); };
    conv.events.ConversionComplete = [&] { heard.push_back("converted"); };
    conv.events.BitrateListed = [&](int32_t b) { heard.push_back("bitrate " + std::to_string(b)); };
    conv.events.GenreListed = [&](const std::string& g) { heard.push_back("genre " + g); };
    // Reader ids 2 to 7 and 12 map to the handlers in the order of heard below.
    reader->Fire(2, {Variant("Track 1"), Variant(95.0)});
    reader->Fire(3, {Variant("Querying")});
    reader->Fire(4, {Variant("Choir"), Variant("Hymns"), Variant(int32_t{38})});
    reader->Fire(5, {Variant(int32_t{0}), Variant("Abide")});
    reader->Fire(6, {Variant("E:")});
    reader->Fire(7, {Variant("E:")});
    reader->Fire(12, {Variant(int32_t{2})});
    // Recorder id 1 has no handler set here; id 2 reaches DeviceListed.
    recorder->Fire(1, {Variant("not handled")});
    recorder->Fire(2, {Variant("Line In")});
    converter->Fire(1, {Variant("Cannot open")});
    converter->Fire(3, {});
    // BitrateListed and GenreListed get only the second argument; the leading integer is dropped.
    converter->Fire(4, {Variant(int32_t{0}), Variant(int32_t{128})});
    converter->Fire(5, {Variant(int32_t{0}), Variant("Blues")});
    EXPECT_EQ(heard, (std::vector<std::string>{"Track 1 95.000000", "status Querying", "Choir/Hymns/38", "0=Abide",
                                               "in E:", "out E:", "extracted 2", "device Line In",
                                               "message Cannot open", "converted", "bitrate 128", "genre Blues"}));
}

TEST(DeviceAdapters, DeviceControlEventsReachTheEngineHandlers) {
    auto card = std::make_shared<testing::ScriptedObject>(controls::kSoundCardEvents);
    auto receiver = std::make_shared<testing::ScriptedObject>(controls::nocturo::kEventsIid);
    auto reader = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    SoundCardAdapter soundCard(card);
    NocturoAdapter nocturo(receiver);
    SpindelAdapter spindel(reader, kScriptedEvents);
    std::vector<std::string> heard;
    soundCard.events.VolumeChanged = [&] { heard.push_back("volume"); };
    nocturo.events.MessageReceived = [&](const std::string& m, int32_t v) {
        heard.push_back(m + "/" + std::to_string(v));
    };
    nocturo.events.Listed = [&](const std::string& id, bool available, int32_t listable) {
        heard.push_back(id + (available ? "/true/" : "/false/") + std::to_string(listable));
    };
    nocturo.events.Error = [&](const std::string& e) { heard.push_back(e); };
    spindel.events.CDDriveListed = [&](const std::string& name) { heard.push_back("drive " + name); };
    spindel.events.CDDBServerListed = [&](const std::string& server, const std::string& cgi, int32_t port) {
        heard.push_back(server + cgi + ":" + std::to_string(port));
    };
    // The card's event carries no arguments, and its handler takes none.
    card->Fire(1, {});
    receiver->Fire(1, {Variant("4"), Variant(int32_t{1})});
    // Listed's arguments arrive as id text, availability flag and count, which print as
    // "1.5/true/3".
    receiver->Fire(2, {Variant("1.5"), Variant(true), Variant(int32_t{3})});
    receiver->Fire(3, {Variant("Error initializing remote control")});
    reader->Fire(1, {Variant("D: HL-DT-ST")});
    // CDDBServerListed gets the server, script path and port in that order.
    reader->Fire(8, {Variant("freedb.example"), Variant("/cgi-bin/cddb.cgi"), Variant(int32_t{80})});
    EXPECT_EQ(heard, (std::vector<std::string>{"volume", "4/1", "1.5/true/3", "Error initializing remote control",
                                               "drive D: HL-DT-ST", "freedb.example/cgi-bin/cddb.cgi:80"}));
}

TEST(DeviceAdapters, TheSettingsWindowsListsAndMixerChoice) {
    auto card = std::make_shared<testing::ScriptedObject>(controls::kSoundCardEvents);
    auto recorder = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    auto converter = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    // The device count and name are scripted on ids 12 and 13, which the checks below show are
    // invoked as methods.
    card->Returns(12, Variant(int32_t{2}));
    card->Returns(13, Variant("Card One"));
    SoundCardAdapter soundCard(card);
    RecorderAdapter rec(recorder, kScriptedEvents);
    ConverterAdapter conv(converter, kScriptedEvents);
    std::vector<std::string> heard;
    rec.events.DeviceListed = [&](const std::string& name) { heard.push_back("device " + name); };
    conv.events.GenreListed = [&](const std::string& genre) { heard.push_back("genre " + genre); };
    conv.events.BitrateListed = [&](int32_t rate) { heard.push_back("bitrate " + std::to_string(rate)); };

    EXPECT_EQ(soundCard.GetAudioDeviceCount(), 2);
    EXPECT_EQ(soundCard.GetAudioDeviceName(1), "Card One");
    // The three choices are property puts on ids 2, 3 and 5, in this order.
    soundCard.SetCardIndex(1);
    soundCard.SetUseOutputLines(true);
    soundCard.SetLineIndex(0);
    rec.ListDevices();
    conv.ListBitrates(0);
    // Only handlers set above record anything: the recorder's id 1 and the converter's id 1 find
    // none.
    recorder->Fire(1, {Variant("a recording error, not handled")});
    recorder->Fire(2, {Variant("Line In")});
    converter->Fire(1, {Variant("a message, not handled here")});
    // The rate comes from the second argument, so 128 is heard and the 3 is dropped.
    converter->Fire(4, {Variant(int32_t{3}), Variant(int32_t{128})});
    converter->Fire(5, {Variant(int32_t{38}), Variant("Gospel")});

    using P = std::vector<std::pair<com::DispId, com::InvokeFlags>>;
    P ids;
    for (const auto& c : card->Calls()) ids.emplace_back(c.id, c.flags);
    EXPECT_EQ(ids, (P{{12, com::kMethod}, {13, com::kMethod}, {2, com::kPropertyPut}, {3, com::kPropertyPut},
                      {5, com::kPropertyPut}}));
    // GetAudioDeviceName sends its index 1, and SetCardIndex(1) sends the same integer.
    EXPECT_EQ(card->Calls()[1].args, com::Args{Variant(int32_t{1})});
    EXPECT_EQ(card->Calls()[2].args, com::Args{Variant(int32_t{1})});
    EXPECT_EQ(card->Calls()[3].args, com::Args{Variant(true)});
    // ListDevices and ListBitrates(0) are one call each on their objects, and the events fired
    // send nothing back.
    ASSERT_EQ(recorder->Calls().size(), 1u);
    EXPECT_EQ(recorder->Calls()[0].id, 1);
    ASSERT_EQ(converter->Calls().size(), 1u);
    EXPECT_EQ(converter->Calls()[0].id, 5);
    EXPECT_EQ(converter->Calls()[0].args, com::Args{Variant(int32_t{0})});
    EXPECT_EQ(heard, (std::vector<std::string>{"device Line In", "bitrate 128", "genre Gospel"}));
}

TEST(DeviceAdapters, AnObjectWithoutTheEventInterfaceIsRefused) {
    auto object = std::make_shared<testing::ScriptedObject>(kScriptedEvents);
    // The adapter is asked for kSpindelEventsIid, which the object was not made with, so
    // construction throws oa::ComError.
    EXPECT_THROW(SpindelAdapter(object, kSpindelEventsIid), oa::ComError);
}

// --- Real objects -------------------------------------------------------------------

class RealDevices : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry and class cache are reset before each test, and each test registers any
        // control library it needs itself; the test without control libraries relies on this.
        com::SetClassRegistry(nullptr);
        com::ForgetCachedClasses();
        // One folder per process id, emptied first so that files from an earlier run cannot
        // satisfy a check.
        folder_ = std::filesystem::temp_directory_path() / ("campanor-devices-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The player's sink is a WAV file in the test folder.
        audio_.player.sink = "wav:" + File("out.wav");
    }
    void TearDown() override {
        // Posted events run first, while the objects and libraries they call still exist.
        msg::DoEvents();
        com::ForgetCachedClasses();
        std::filesystem::remove_all(folder_);
    }
    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    testing::TemporaryRegistryStore store_;
    std::filesystem::path folder_;
    audio::AudioSettings audio_;
};

TEST_F(RealDevices, WithoutControlLibrariesTheirDevicesStayAbsent) {
    std::ostringstream diagnostics;
    Devices devices = CreateDevices(audio_, diagnostics);
    // The player, preview player, recorder and converter are created even with no control library
    // registered, and the two players are separate objects.
    EXPECT_TRUE(devices.player && devices.playerPreview && devices.recorder && devices.converter);
    EXPECT_NE(devices.player, devices.playerPreview);
    EXPECT_FALSE(devices.soundCard || devices.nocturo || devices.spindel);
    std::vector<std::string> lines;
    std::istringstream in(diagnostics.str());
    // Each line is cut at the first ": " from index 10 on. This skips the one after "campanor" and
    // drops any text after "is not available".
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find(": ", 10)));
    // The three missing controls are reported in this order, one line each.
    EXPECT_EQ(lines, (std::vector<std::string>{"campanor: SoundCard (Mixwell.SoundCardObj) is not available",
                                               "campanor: Nocturo (Nocturo.NocturoObj) is not available",
                                               "campanor: Spindel (Spindel.SpindelObj) is not available"}));
    // The recorder and converter are idle.
    EXPECT_FALSE(devices.recorder->IsRecording());
    EXPECT_EQ(devices.recorder->RecordedBytes(), 0);
    EXPECT_FALSE(devices.converter->IsConverting());
    EXPECT_EQ(devices.converter->ProgressDone(), 0);
}

TEST_F(RealDevices, PlayerMeasuresAFileAndAnswersOnTheHostThread) {
    WriteTone(File("tone.wav"), 0.5);
    std::ostringstream diagnostics;
    Devices devices = CreateDevices(audio_, diagnostics);
    PlayerProxy& player = *devices.player;
    std::vector<std::string> heard;
    std::thread::id thread;
    // The handler records its thread and the length in tenths of a second: 0.5 s of tone gives 5.
    player.events.DurationRetrieved = [&](const std::string& path, int32_t line, int32_t song, double length) {
        thread = std::this_thread::get_id();
        heard.push_back(path + " " + std::to_string(line) + "/" + std::to_string(song) + " " +
                        std::to_string(std::lround(length * 10)));
    };
    player.SetVolume(60);
    player.SetBalance(-100);
    EXPECT_EQ(player.Volume(), 60);
    EXPECT_EQ(player.Balance(), -100);
    // The line and song numbers passed here must come back unchanged in the event.
    player.RequestDuration(File("tone.wav"), 7, 3);
    // The answer comes asynchronously, so the loop is pumped until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<std::string>{File("tone.wav") + " 7/3 5"});
    // The handler ran on the test's own thread, the one running the host's loop.
    EXPECT_EQ(thread, std::this_thread::get_id());
    // Measuring a file does not start playback.
    EXPECT_NE(player.State(), PlayerProxy::kStatePlaying);
}

TEST_F(RealDevices, SoundCardOverTheMixerControl) {
    // Registering the mixer control library lets CreateDevices create the sound card, which
    // WithoutControlLibrariesTheirDevicesStayAbsent shows is absent otherwise.
    ASSERT_EQ(com::RegisterLibrary(MIXWELL_PATH), com::kOk);
    // An in-memory mixer with a single device stands behind the control.
    auto mixer = std::make_shared<testing::MemoryMixer>();
    mixer->AddDevice("Card Zero");
    audio::SetMixerBackend(mixer);
    {
        // The devices are destroyed at the end of this block, before the backend is removed and
        // the library unregistered.
        std::ostringstream diagnostics;
        Devices devices = CreateDevices(audio_, diagnostics);
        ASSERT_TRUE(devices.soundCard) << diagnostics.str();
        SoundCardProxy& card = *devices.soundCard;
        int changes = 0;
        std::thread::id thread;
        card.events.VolumeChanged = [&] {
            ++changes;
            thread = std::this_thread::get_id();
        };
        // No line chosen yet: the control leaves the volume unset.
        EXPECT_EQ(card.Volume(), 0);
        // The settings window's choice of card and line, made on the control itself.
        auto object = com::CreateObject(controls::kSoundCardProgId);
        // A second object of the same control, watched through its own adapter; its card, output
        // lines and line index are put directly through com::Proxy.
        SoundCardAdapter chosen(object);
        chosen.events.VolumeChanged = [&] {
            ++changes;
            thread = std::this_thread::get_id();
        };
        com::Proxy(object).Put(SoundCardProxy::kCardIndex, int32_t{0});
        com::Proxy(object).Put(SoundCardProxy::kUseOutputLines, true);
        com::Proxy(object).Put(SoundCardProxy::kLineIndex, int32_t{0});
        // Earlier writes are dropped so that sets.back() can only be the SetVolume write.
        mixer->sets.clear();
        chosen.SetVolume(80);
        ASSERT_FALSE(mixer->sets.empty());
        EXPECT_EQ(mixer->sets.back().values[0], 52427u);  // 80 x 655.35, cut
        // The read-back volume passes through the mixer's integer scale, so it is compared within
        // 0.01.
        EXPECT_NEAR(chosen.Volume(), 80, 0.01);
        // VolumeChanged arrives through the loop, and either handler counts it.
        ASSERT_TRUE(PumpUntil([&] { return changes > 0; }));
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    // Events posted while the devices were destroyed run before the backend is removed and the
    // library unregistered.
    msg::DoEvents();
    audio::SetMixerBackend(nullptr);
    com::UnregisterLibrary(MIXWELL_PATH);
}

TEST_F(RealDevices, NocturoOverAPseudoTerminal) {
    ASSERT_EQ(com::RegisterLibrary(NOCTURO_LIBRARY_PATH), com::kOk);
    testing::PtyPeer peer;
    // The pseudo-terminal is mapped under number 7; the name returned is the port handed to
    // PutSettings.
    const std::string port = peer.MapAs(7);
    {
        std::ostringstream diagnostics;
        Devices devices = CreateDevices(audio_, diagnostics);
        ASSERT_TRUE(devices.nocturo) << diagnostics.str();
        NocturoProxy& receiver = *devices.nocturo;
        std::vector<std::string> rows, keys;
        std::thread::id thread;
        receiver.events.Listed = [&](const std::string& id, bool available, int32_t listable) {
            rows.push_back(id + (available ? "/" : "/!") + std::to_string(listable));
        };
        receiver.events.MessageReceived = [&](const std::string& text, int32_t value) {
            keys.push_back(text + "/" + std::to_string(value));
            thread = std::this_thread::get_id();
        };
        // List answers inside the call, so the rows are checked without pumping.
        receiver.List(3);
        EXPECT_EQ(rows, (std::vector<std::string>{"1/3", "1.5/3", "2/3"}));

        // Listening is stopped before the port settings change and is restarted after.
        receiver.StopListen();
        receiver.PutSettings(port, 9600, 8, 0, 1);
        receiver.ListenOnSerialPort();
        // A single "P" byte from the peer must arrive as MessageReceived("P", 1) on the host's
        // thread.
        peer.Write("P");
        ASSERT_TRUE(PumpUntil([&] { return !keys.empty(); }));
        EXPECT_EQ(keys, std::vector<std::string>{"P/1"});
        EXPECT_EQ(thread, std::this_thread::get_id());
        // Listening ends before the receiver is destroyed at the end of the block.
        receiver.StopListen();
    }
    msg::DoEvents();
    com::UnregisterLibrary(NOCTURO_LIBRARY_PATH);
}

// --- The remote through the real receiver ------------------------------------------

class RemoteReceiver : public campanor_test::CampanorTest {};

// Line noise on the remote's line, ESC bytes among it, then a number and Play
// arriving in one read: the receiver keeps listening, and both keys count.
TEST_F(RemoteReceiver, KeysAfterANoiseBurstWithEscBytesPlayTheirLine) {
    testing::TemporaryRegistryStore store;
    com::SetClassRegistry(nullptr);
    ASSERT_EQ(com::RegisterLibrary(NOCTURO_LIBRARY_PATH), com::kOk);
    testing::PtyPeer peer;
    {
        audio::AudioSettings audio;
        audio.player.sink = "wav:" + (folder_ / "out.wav").string();
        std::ostringstream diagnostics;
        Devices devices = CreateDevices(audio, diagnostics);
        ASSERT_TRUE(devices.nocturo) << diagnostics.str();
        // Only the receiver is real here: the player, sound card and CD reader are swapped for the
        // fixture's before the devices are attached.
        devices.player = player;
        devices.soundCard = soundCard;
        devices.spindel = spindel;
        Main().AttachDevices(devices);
        size_t heardBytes = 0;
        // The engine's handler, installed by AttachDevices, is kept and wrapped so that the test
        // can count the bytes that reached it.
        auto engineHeard = devices.nocturo->events.MessageReceived;
        devices.nocturo->events.MessageReceived = [&](const std::string& text, int32_t value) {
            heardBytes += text.size();
            engineHeard(text, value);
        };
        SetDefaultSettings();
        Main().SetSchedulerEnabled(false);  // the queue stays as the keys leave it
        g_irSettings.ComPort = peer.MapAs(7);
        Append(Line("/m/a.mp3")).RemoteNo = 7;
        Main().ListenOnSerialPort();

        std::string noise;
        // This builds 3000 bytes by repeating, 375 times, an eight-byte pattern that holds one ESC
        // byte.
        for (int i = 0; i < 3000; ++i) noise += "\x1b[A~xq!#"[i % 8];
        peer.Write(noise);
        // The number and Play are sent only after every noise byte has reached the engine.
        ASSERT_TRUE(PumpUntil([&] { return heardBytes >= noise.size(); })) << heardBytes << " bytes heard";
        peer.Write("7P");
        EXPECT_TRUE(PumpUntil([&] { return Queue() == std::vector<int32_t>{1}; }));
        devices.nocturo->StopListen();
    }
    msg::DoEvents();
    com::UnregisterLibrary(NOCTURO_LIBRARY_PATH);
}

// --- A scheduled bell through the real Player ---------------------------------------

class ScheduledBell : public campanor_test::CampanorTest {};

TEST_F(ScheduledBell, PlaysThroughTheRealPlayerOnTheOutsideSpeakerOnly) {
    testing::TemporaryRegistryStore store;
    com::SetClassRegistry(nullptr);
    const std::string tone = (folder_ / "bell.wav").string();
    const std::string out = (folder_ / "out.wav").string();
    WriteTone(tone, 0.5);
    audio::AudioSettings audio;
    audio.player.sink = "wav:" + out;
    std::ostringstream diagnostics;
    Devices devices = CreateDevices(audio, diagnostics);
    // Only the Player is real; the other devices are the fixture's.
    ASSERT_TRUE(devices.player);
    devices.soundCard = soundCard;
    devices.nocturo = nocturo;
    devices.spindel = spindel;
    Main().AttachDevices(devices);
    bool stopped = false;
    // The engine's PlaybackStopped handler is kept and wrapped so that the test can wait for the
    // end of the bell.
    auto engineStopped = devices.player->events.PlaybackStopped;
    devices.player->events.PlaybackStopped = [&] {
        stopped = true;
        engineStopped();
    };

    SetDefaultSettings();
    // Logging is set up before the run so that LogText can show the play request.
    forms::Forms::Get<FrmLog>().InitLogging();
    // The clock stands at 12:00:00; the scan just after 12:00:02 queues the
    // line due 2 s later, and the 1-s check just after 12:00:04 starts it.
    Append(Line(tone, {campanor_test::At(12, 0, 4)}));
    LoadSettings();
    g_saveAllowed = true;

    // At 12:00:03 the line is queued, but no play has been requested yet.
    Run(std::chrono::seconds(3));
    EXPECT_EQ(Queue(), std::vector<int32_t>{1});
    // No play request is logged before the line's time.
    EXPECT_EQ(LogText().find("File play requested"), std::string::npos);
    // The next second, plus the loop's slack for second-aligned timers, passes 12:00:04 and starts
    // the bell.
    Run(std::chrono::seconds(1) + msg::kSecondAlignedSlack);
    // The pending play has been handed to the Player.
    EXPECT_TRUE(g_pendingPlays.Empty());
    ASSERT_TRUE(PumpUntil([&] { return stopped; }));

    auto decoder = audio::OpenDecoder(out);
    // Room for 8000 interleaved stereo frames, each a left sample followed by a right one.
    std::vector<float> frames(2 * 8000);
    const size_t read = decoder->Read(frames.data(), 8000);
    // More than 3000 frames must come back from the output file.
    ASSERT_GT(read, 3000u);
    double left = 0, right = 0;
    // This takes the peak of each channel, from the even (left) and odd (right) float samples.
    for (size_t i = 0; i < read; ++i) {
        left = std::max(left, static_cast<double>(std::fabs(frames[2 * i])));
        right = std::max(right, static_cast<double>(std::fabs(frames[2 * i + 1])));
    }
    // Left stays silent and right carries the tone, the outside speaker only, matching Balance=100
    // in the log.
    EXPECT_EQ(left, 0.0);
    EXPECT_GT(right, 0.2);
    // The log shows the request at the scheduled time, with the balance sent to the Player.
    EXPECT_NE(LogText().find("12:00:04 PM: File play requested: bell.wav, Balance=100"), std::string::npos);
}

}  // namespace
