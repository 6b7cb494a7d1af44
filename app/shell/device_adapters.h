// The hosted devices over the real objects: each adapter calls its object by
// dispatch id and hands the object's events to the `events` handlers of the
// engine's device interface, on the thread the object raises them on (the
// host's own, for every object that posts its events to its creating thread).
// CreateDevices makes the main window's devices by ProgID.
#pragma once

#include <iosfwd>
#include <memory>

#include "app/engine/devices.h"
#include "app/shell/frm_main.h"
#include "controls/mixwell/sound_card_proxy.h"
#include "controls/nocturo/nocturo_proxy.h"
#include "platform/audio/audio_classes.h"
#include "platform/audio/converter_component.h"
#include "platform/audio/player_component.h"
#include "platform/com/connection_point.h"
#include "platform/com/proxy.h"

namespace campanor {

// The receiver and the mixer come with their own proxies and event identities;
// the CD reader's are kept here until its proxy is there.
inline constexpr com::Guid kSpindelEventsIid = com::Guid::Parse("{7D3C5E21-9A4B-4E8F-B1C6-52A0F3D8E901}");
inline constexpr const char* kSpindelProgId = "Spindel.SpindelObj";

// Every adapter advises its own event sink on its object for as long as it
// lives; an object without the event interface raises CONNECT_E_NOCONNECTION.
class PlayerAdapter : public PlayerProxy {
public:
    explicit PlayerAdapter(com::DispatchPtr object, const com::Guid& eventsIid = audio::kPlayerEventsIid);

    double Position() override;
    void Stop() override;
    void Open(const std::string& path) override;
    void Close() override;
    void Pause() override;
    int32_t Volume() override;
    void SetVolume(int32_t volume) override;
    std::string ErrorText(int32_t& code) override;
    void Resume() override;
    void Play(int32_t from) override;
    int32_t State() override;
    void RequestDuration(const std::string& path, int32_t line, int32_t song) override;
    double Balance() override;
    void SetBalance(double balance) override;
    void SetMute(bool mute) override;
    void PlayFile(const std::string& path) override;
    void PlayGroup() override;
    std::string NextFile() override;
    void SetNextFile(const std::string& path) override;
    double CurrentFileDuration() override;

private:
    com::Proxy proxy_;
    com::Connection connection_;
};

class SoundCardAdapter : public SoundCardProxy {
public:
    explicit SoundCardAdapter(com::DispatchPtr object);
    // The selected line's volume; 0 while the control leaves it unset (no line).
    double Volume() override;
    void SetVolume(double percent) override;

private:
    controls::SoundCardProxy proxy_;
    com::Connection connection_;
};

class NocturoAdapter : public NocturoProxy {
public:
    explicit NocturoAdapter(com::DispatchPtr object);
    void ListenOnSerialPort() override;
    void StopListen() override;
    void PutSettings(const std::string& comPort, int32_t baudRate, int32_t dataBits, int32_t parity,
                     int32_t stopBits) override;
    void List(int32_t itemId) override;

private:
    controls::NocturoProxy proxy_;
    com::Connection connection_;
};

class SpindelAdapter : public SpindelProxy {
public:
    explicit SpindelAdapter(com::DispatchPtr object, const com::Guid& eventsIid = kSpindelEventsIid);
    void ListCDDrives() override;
    void CDDBGetServerList(bool onlyDefault) override;
    double ExtractionProgress() override;
    void AbortExtraction() override;

private:
    com::Proxy proxy_;
    com::Connection connection_;
};

class RecorderAdapter : public RecorderProxy {
public:
    explicit RecorderAdapter(com::DispatchPtr object, const com::Guid& eventsIid = audio::kRecorderEventsIid);
    void ListDevices() override;
    void Initialize() override;
    void Setup(const std::string& text) override;
    bool IsRecording() override;
    double RecordedBytes() override;

private:
    com::Proxy proxy_;
    com::Connection connection_;
};

class ConverterAdapter : public ConverterProxy {
public:
    explicit ConverterAdapter(com::DispatchPtr object, const com::Guid& eventsIid = audio::kConverterEventsIid);
    bool IsConverting() override;
    double ProgressTotal() override;
    double ProgressDone() override;
    void ListBitrates(int32_t what) override;
    void ListGenres(int32_t what) override;
    void Abort() override;

private:
    com::Proxy proxy_;
    com::Connection connection_;
};

// Registers the audio classes in process with `audio`, then creates the two
// Players, the Recorder and the Converter from them and the three device
// controls from the registry store. A device that cannot be created (or whose
// events cannot be advised) stays absent, with one line on `diagnostics`: the
// program starts on a machine without a sound card, receiver or CD reader.
Devices CreateDevices(const audio::AudioSettings& audio, std::ostream& diagnostics);

}  // namespace campanor
