/*
 * Wraps the program's device objects (player, sound card, Nocturo, Spindel, recorder, converter)
 * in adapters over dispatch proxies. Each constructor registers handlers that forward the object's
 * events to the adapter's `events` callbacks and keeps the resulting connection in `connection_`.
 * The other methods pass calls, property reads and property writes through the proxy and turn
 * returned Variants into plain values. CreateDevices registers the audio classes, then builds one
 * adapter per device, leaving a device null when its object cannot be made.
 */
#include "app/shell/device_adapters.h"

#include <ostream>

#include "platform/com/create.h"

namespace campanor {

namespace {

using com::VariantAs;
using oa::Variant;

// A value the object leaves unset reads as 0, as an unset value assigned to a
// number does.
double NumberOrZero(const Variant& v) { return v.IsEmpty() ? 0.0 : VariantAs<double>(v); }

// Advises `sink` on `object`'s events `eventsIid`.
com::Connection Advise(const com::Proxy& proxy, const com::Guid& eventsIid, std::shared_ptr<com::EventSink> sink) {
    // Callers store the returned Connection in their `connection_` member; the sink is handed over
    // by move, so the caller's pointer is empty afterwards.
    return com::Connection(proxy.Object(), eventsIid, std::move(sink));
}

}  // namespace

// --- Player ---------------------------------------------------------------------------

PlayerAdapter::PlayerAdapter(com::DispatchPtr object, const com::Guid& eventsIid) : proxy_(std::move(object)) {
    // One sink collects all of this object's event handlers before it is connected.
    auto sink = std::make_shared<com::EventSink>();
    // The error's second argument (its text) is not read.
    sink->OnTyped<int32_t>(kPlaybackError, [this](int32_t code) {
        // Every forwarder checks that the callback is set, so an event that arrives before the
        // owner assigns a handler is dropped rather than calling an empty std::function.
        if (events.PlaybackError) events.PlaybackError(code);
    });
    // The template arguments give the event's arguments in order: path, line, song, length.
    sink->OnTyped<std::string, int32_t, int32_t, double>(
        kDurationRetrieved, [this](const std::string& path, int32_t line, int32_t song, double length) {
            if (events.DurationRetrieved) events.DurationRetrieved(path, line, song, length);
        });
    sink->OnTyped<>(kPlaybackStopped, [this] {
        if (events.PlaybackStopped) events.PlaybackStopped();
    });
    sink->OnTyped<>(kFileRequested, [this] {
        if (events.FileRequested) events.FileRequested();
    });
    // The sink is connected only after every handler is registered on it.
    connection_ = Advise(proxy_, eventsIid, std::move(sink));
}

// This read uses VariantAs directly rather than NumberOrZero, so an unset position is not mapped
// to 0 here.
double PlayerAdapter::Position() { return VariantAs<double>(proxy_.Get(kPosition)); }
void PlayerAdapter::Stop() { proxy_.Call(kStop); }
void PlayerAdapter::Open(const std::string& path) { proxy_.Call(kOpen, path); }
void PlayerAdapter::Close() { proxy_.Call(kClose); }
void PlayerAdapter::Pause() { proxy_.Call(kPause); }
int32_t PlayerAdapter::Volume() { return VariantAs<int32_t>(proxy_.Get(kVolume)); }
void PlayerAdapter::SetVolume(int32_t volume) { proxy_.Put(kVolume, volume); }

// `code` is both input and output: it goes in as the one argument of a by-reference call, and the
// object may write a new code back.
std::string PlayerAdapter::ErrorText(int32_t& code) {
    com::Args args{Variant(code)};
    std::string text = VariantAs<std::string>(proxy_.CallWith(kErrorText, args));
    // The code is replaced only when the object wrote a value back; for example, a 5 passed in
    // stays 5 if args[0] comes back empty.
    if (!args.empty() && !args[0].IsEmpty()) code = VariantAs<int32_t>(args[0]);
    return text;
}

void PlayerAdapter::Resume() { proxy_.Call(kResume); }
void PlayerAdapter::Play(int32_t from) { proxy_.Call(kPlay, from); }
int32_t PlayerAdapter::State() { return VariantAs<int32_t>(proxy_.Get(kState)); }
void PlayerAdapter::RequestDuration(const std::string& path, int32_t line, int32_t song) {
    proxy_.Call(kRequestDuration, path, line, song);
}
double PlayerAdapter::Balance() { return VariantAs<double>(proxy_.Get(kBalance)); }
void PlayerAdapter::SetBalance(double balance) { proxy_.Put(kBalance, balance); }
void PlayerAdapter::SetMute(bool mute) { proxy_.Put(kMute, mute); }
void PlayerAdapter::PlayFile(const std::string& path) { proxy_.Call(kPlayFile, path); }
void PlayerAdapter::PlayGroup() { proxy_.Call(kPlayGroup); }
std::string PlayerAdapter::NextFile() { return VariantAs<std::string>(proxy_.Get(kNextFile)); }
void PlayerAdapter::SetNextFile(const std::string& path) { proxy_.Put(kNextFile, path); }
double PlayerAdapter::CurrentFileDuration() { return VariantAs<double>(proxy_.Get(kCurrentFileDuration)); }
// This is a property read that takes an argument (the path), so it goes through Invoke with
// kPropertyGet instead of Get; a duration the object leaves unset reads as 0.
double PlayerAdapter::FileDuration(const std::string& path) {
    com::Args args{Variant(path)};
    return NumberOrZero(proxy_.Invoke(kFileDuration, com::kPropertyGet, args));
}

// --- Sound card ---------------------------------------------------------------------

SoundCardAdapter::SoundCardAdapter(com::DispatchPtr object) : proxy_(std::move(object)) {
    // Same pattern as the player, but with a single event.
    auto sink = std::make_shared<com::EventSink>();
    sink->OnTyped<>(kVolumeChanged, [this] {
        if (events.VolumeChanged) events.VolumeChanged();
    });
    // Unlike the other adapters, the events interface is the fixed controls::kSoundCardEvents
    // rather than a constructor argument, and the connection is made without the Advise helper.
    connection_ = com::Connection(proxy_.Object(), controls::kSoundCardEvents, std::move(sink));
}

// proxy_.Volume() yields a Variant here, so an unset volume becomes 0 percent.
double SoundCardAdapter::Volume() { return NumberOrZero(proxy_.Volume()); }
void SoundCardAdapter::SetVolume(double percent) { proxy_.SetVolume(percent); }
int32_t SoundCardAdapter::GetAudioDeviceCount() { return proxy_.GetAudioDeviceCount(); }
std::string SoundCardAdapter::GetAudioDeviceName(int32_t index) { return proxy_.GetAudioDeviceName(index); }
void SoundCardAdapter::SetCardIndex(int32_t card) { proxy_.SetCardIndex(card); }
void SoundCardAdapter::SetUseOutputLines(bool useOutputLines) { proxy_.SetUseOutputLines(useOutputLines); }
void SoundCardAdapter::SetLineIndex(int32_t line) { proxy_.SetLineIndex(line); }

// --- IR receiver --------------------------------------------------------------------

NocturoAdapter::NocturoAdapter(com::DispatchPtr object) : proxy_(std::move(object)) {
    // Nocturo's events come through a struct of typed handlers given to the proxy's own Advise,
    // not through a generic EventSink.
    controls::NocturoEvents handlers;
    handlers.messageReceived = [this](const std::string& message, int32_t value) {
        if (events.MessageReceived) events.MessageReceived(message, value);
    };
    handlers.listed = [this](const std::string& identifier, bool available, int32_t listable) {
        if (events.Listed) events.Listed(identifier, available, listable);
    };
    handlers.error = [this](const std::string& message) {
        if (events.Error) events.Error(message);
    };
    // The handlers are moved into the proxy; the connection it returns is kept for the adapter's
    // lifetime.
    connection_ = proxy_.Advise(std::move(handlers));
}

void NocturoAdapter::ListenOnSerialPort() { proxy_.ListenOnSerialPort(); }
void NocturoAdapter::StopListen() { proxy_.StopListen(); }
void NocturoAdapter::PutSettings(const std::string& comPort, int32_t baudRate, int32_t dataBits, int32_t parity,
                                 int32_t stopBits) {
    proxy_.PutSettings(comPort, baudRate, dataBits, parity, stopBits);
}
void NocturoAdapter::List(int32_t itemId) { proxy_.List(itemId); }

// --- CD reader ----------------------------------------------------------------------

SpindelAdapter::SpindelAdapter(com::DispatchPtr object, const com::Guid& eventsIid) : proxy_(std::move(object)) {
    // The CD reader raises the most events of any device; each gets the same forwarding wrapper.
    auto sink = std::make_shared<com::EventSink>();
    sink->OnTyped<std::string>(kCDDriveListed, [this](const std::string& name) {
        if (events.CDDriveListed) events.CDDriveListed(name);
    });
    sink->OnTyped<std::string, double>(kTrackListed, [this](const std::string& name, double length) {
        if (events.TrackListed) events.TrackListed(name, length);
    });
    sink->OnTyped<std::string>(kCDDBQueryStatusUpdate, [this](const std::string& status) {
        if (events.CDDBQueryStatusUpdate) events.CDDBQueryStatusUpdate(status);
    });
    sink->OnTyped<std::string, std::string, int32_t>(
        kCDDBCDInfoRetrieved, [this](const std::string& artist, const std::string& title, int32_t genre) {
            if (events.CDDBCDInfoRetrieved) events.CDDBCDInfoRetrieved(artist, title, genre);
        });
    sink->OnTyped<int32_t, std::string>(kTrackNameUpdate, [this](int32_t index, const std::string& name) {
        if (events.TrackNameUpdate) events.TrackNameUpdate(index, name);
    });
    sink->OnTyped<std::string>(kCDInserted, [this](const std::string& drive) {
        if (events.CDInserted) events.CDInserted(drive);
    });
    sink->OnTyped<std::string>(kCDRemoved, [this](const std::string& drive) {
        if (events.CDRemoved) events.CDRemoved(drive);
    });
    // These server events feed the program's CDDB server list.
    sink->OnTyped<std::string, std::string, int32_t>(
        kCDDBServerListed, [this](const std::string& server, const std::string& cgi, int32_t port) {
            if (events.CDDBServerListed) events.CDDBServerListed(server, cgi, port);
        });
    sink->OnTyped<int32_t>(kTrackExtractionComplete, [this](int32_t index) {
        if (events.TrackExtractionComplete) events.TrackExtractionComplete(index);
    });
    // Connected last, after all nine handlers are on the sink.
    connection_ = Advise(proxy_, eventsIid, std::move(sink));
}

void SpindelAdapter::ListCDDrives() { proxy_.Call(kListCDDrives); }
void SpindelAdapter::ListSongsOnCD(int32_t driveIndex) { proxy_.Call(kListSongsOnCD, driveIndex); }
void SpindelAdapter::GetCDDBNamesOfCD(int32_t driveIndex) { proxy_.Call(kGetCDDBNamesOfCD, driveIndex); }
void SpindelAdapter::CDDBServerInfo(const std::string& server, const std::string& cgi, bool useProxy,
                                    const std::string& proxyAddress, int32_t proxyPort) {
    proxy_.Call(kCDDBServerInfo, server, cgi, useProxy, proxyAddress, proxyPort);
}
void SpindelAdapter::CDDBGetServerList(bool onlyDefault) { proxy_.Call(kCDDBGetServerList, onlyDefault); }
double SpindelAdapter::ExtractionProgress() { return NumberOrZero(proxy_.Get(kExtractionProgress)); }
void SpindelAdapter::ExtractTrack(int32_t driveIndex, int32_t trackIndex, const std::string& targetFilePath) {
    proxy_.Call(kExtractTrack, driveIndex, trackIndex, targetFilePath);
}
void SpindelAdapter::AbortExtraction() { proxy_.Call(kAbortExtraction); }
double SpindelAdapter::ExtractedFileLength() { return NumberOrZero(proxy_.Get(kExtractedFileLength)); }

// --- Recorder -----------------------------------------------------------------------

RecorderAdapter::RecorderAdapter(com::DispatchPtr object, const com::Guid& eventsIid) : proxy_(std::move(object)) {
    // Only the device-list event is forwarded.
    auto sink = std::make_shared<com::EventSink>();
    // Event 1 (a recording error) is not handled by the main window.
    sink->OnTyped<std::string>(kDeviceListed, [this](const std::string& name) {
        if (events.DeviceListed) events.DeviceListed(name);
    });
    connection_ = Advise(proxy_, eventsIid, std::move(sink));
}

void RecorderAdapter::ListDevices() { proxy_.Call(kListDevices); }
void RecorderAdapter::Initialize() { proxy_.Call(kInitialize); }
void RecorderAdapter::StartRecording(const std::string& device, const std::string& path, int32_t kind,
                                     const RecordFormatValues& f) {
    // The four format values are passed in order from `f`, followed by a fixed trailing 0 as the
    // call's last argument.
    proxy_.Call(kStartRecording, device, path, kind, f.values[0], f.values[1], f.values[2], f.values[3], int32_t{0});
}
void RecorderAdapter::StopRecording() { proxy_.Call(kStopRecording); }
void RecorderAdapter::Setup(const std::string& text) { proxy_.Call(kSetup, text); }
bool RecorderAdapter::IsRecording() { return VariantAs<bool>(proxy_.Get(kIsRecording)); }
double RecorderAdapter::RecordedBytes() { return VariantAs<double>(proxy_.Get(kRecordedBytes)); }

// --- Converter ----------------------------------------------------------------------

ConverterAdapter::ConverterAdapter(com::DispatchPtr object, const com::Guid& eventsIid) : proxy_(std::move(object)) {
    // Two plain events and two list events, which report one entry per call.
    auto sink = std::make_shared<com::EventSink>();
    sink->OnTyped<std::string>(kMessageRaised, [this](const std::string& text) {
        if (events.MessageRaised) events.MessageRaised(text);
    });
    sink->OnTyped<>(kConversionComplete, [this] {
        if (events.ConversionComplete) events.ConversionComplete();
    });
    // The list events' first argument (the entry's position) is not read.
    sink->OnTyped<Variant, int32_t>(kBitrateListed, [this](const Variant&, int32_t bitrate) {
        if (events.BitrateListed) events.BitrateListed(bitrate);
    });
    sink->OnTyped<Variant, std::string>(kGenreListed, [this](const Variant&, const std::string& genre) {
        if (events.GenreListed) events.GenreListed(genre);
    });
    connection_ = Advise(proxy_, eventsIid, std::move(sink));
}

void ConverterAdapter::Convert(const std::string& wavPath, const std::string& mp3Path) {
    proxy_.Call(kConvert, wavPath, mp3Path);
}
std::string ConverterAdapter::ConvertedPath() { return VariantAs<std::string>(proxy_.Get(kConvertedPath)); }
double ConverterAdapter::ProgressTotal() { return VariantAs<double>(proxy_.Get(kProgressTotal)); }
double ConverterAdapter::ProgressDone() { return VariantAs<double>(proxy_.Get(kProgressDone)); }
bool ConverterAdapter::IsConverting() { return VariantAs<bool>(proxy_.Get(kIsConverting)); }
void ConverterAdapter::ListBitrates(int32_t what) { proxy_.Call(kListBitrates, what); }
void ConverterAdapter::ListGenres(int32_t what) { proxy_.Call(kListGenres, what); }
void ConverterAdapter::SetTags(const std::string& album, const std::string& artist, const std::string& title,
                               const std::string& year, int32_t genre) {
    proxy_.Call(kSetTags, album, artist, title, year, genre);
}
void ConverterAdapter::Abort() { proxy_.Call(kAbort); }
RecordFormatValues ConverterAdapter::GetRecordFormat() {
    // Four integer-zero slots are passed by reference, and the object fills them with the format
    // values.
    com::Args values(4, Variant(int32_t{0}));
    // The call's return value is ignored; only the written-back arguments matter.
    proxy_.CallWith(kGetRecordFormat, values);
    RecordFormatValues f;
    // Each slot goes through NumberOrZero and is cast to int32_t, which drops any fraction:
    // 44100.0 becomes 44100, and an unset slot becomes 0.
    for (size_t i = 0; i < 4; ++i) f.values[i] = static_cast<int32_t>(NumberOrZero(values[i]));
    return f;
}
// A converter that answers nothing is taken to have completed the file.
bool ConverterAdapter::FinishRecording(const std::string& path) {
    // An empty result counts as completed; anything else is read as a bool.
    const Variant completed = proxy_.Call(kFinishRecording, path);
    return completed.IsEmpty() || VariantAs<bool>(completed);
}
void ConverterAdapter::SetBitrate(int32_t kbps) { proxy_.Put(kBitrate, kbps); }
void ConverterAdapter::SetEncoderDll(const std::string& name) { proxy_.Put(kEncoderDll, name); }

// --- Creation -----------------------------------------------------------------------

namespace {

// The adapter over a new object of `progId`, or null (with one line on
// `diagnostics`, after the program's name as its other lines) when the object
// or its event connection cannot be made.
template <class Adapter>
std::shared_ptr<Adapter> Create(const char* progId, const char* role, std::ostream& diagnostics) {
    try {
        // Object creation and the adapter's constructor, including its event connection, both run
        // inside the try, so a failure in either lands in the catch.
        return std::make_shared<Adapter>(com::CreateObject(progId));
    } catch (const std::exception& e) {
        // The line reads, for example, "campanor: Player (<progId>) is not available: <reason>".
        diagnostics << "campanor: " << role << " (" << progId << ") is not available: " << e.what() << '\n';
        // A null adapter marks an absent device; the devices after it are still attempted.
        return nullptr;
    }
}

}  // namespace

Devices CreateDevices(const audio::AudioSettings& audio, std::ostream& diagnostics) {
    // The audio classes are registered before any audio ProgId below is created.
    audio::RegisterAudioClasses(audio);
    Devices devices;
    // The player and its preview are two separate objects of the same ProgId, so each has its own
    // state and events.
    devices.player = Create<PlayerAdapter>(audio::kPlayerProgId, "Player", diagnostics);
    devices.playerPreview = Create<PlayerAdapter>(audio::kPlayerProgId, "PlayerPreview", diagnostics);
    devices.soundCard = Create<SoundCardAdapter>(controls::kSoundCardProgId, "SoundCard", diagnostics);
    devices.nocturo = Create<NocturoAdapter>(controls::nocturo::kProgId, "Nocturo", diagnostics);
    devices.spindel = Create<SpindelAdapter>(kSpindelProgId, "Spindel", diagnostics);
    devices.recorder = Create<RecorderAdapter>(audio::kRecorderProgId, "Recorder", diagnostics);
    // The returned struct can hold any mix of live and null adapters; callers must check each one
    // before use.
    devices.converter = Create<ConverterAdapter>(audio::kConverterProgId, "Converter", diagnostics);
    return devices;
}

}  // namespace campanor
