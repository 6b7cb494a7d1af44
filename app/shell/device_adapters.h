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

// The receiver and the mixer come with their own proxies and event identities,
// and so does the CD reader.
inline constexpr com::Guid kSpindelEventsIid = controls::spindel::kEventsIid;
inline constexpr const char* kSpindelProgId = controls::spindel::kProgId;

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
    double FileDuration(const std::string& path) override;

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
    int32_t GetAudioDeviceCount() override;
    // "" when the name cannot be read.
    std::string GetAudioDeviceName(int32_t index) override;
    void SetCardIndex(int32_t card) override;
    void SetUseOutputLines(bool useOutputLines) override;
    void SetLineIndex(int32_t line) override;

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
    void ListSongsOnCD(int32_t driveIndex) override;
    void GetCDDBNamesOfCD(int32_t driveIndex) override;
    void CDDBServerInfo(const std::string& server, const std::string& cgi, bool useProxy,
                        const std::string& proxyAddress, int32_t proxyPort) override;
    void CDDBGetServerList(bool onlyDefault) override;
    double ExtractionProgress() override;
    void ExtractTrack(int32_t driveIndex, int32_t trackIndex, const std::string& targetFilePath) override;
    void AbortExtraction() override;
    double ExtractedFileLength() override;

private:
    com::Proxy proxy_;
    com::Connection connection_;
};

class RecorderAdapter : public RecorderProxy {
public:
    explicit RecorderAdapter(com::DispatchPtr object, const com::Guid& eventsIid = audio::kRecorderEventsIid);
    void ListDevices() override;
    void Initialize() override;
    void StartRecording(const std::string& device, const std::string& path, int32_t kind,
                        const RecordFormatValues& format) override;
    void StopRecording() override;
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
    void Convert(const std::string& wavPath, const std::string& mp3Path) override;
    std::string ConvertedPath() override;
    double ProgressTotal() override;
    double ProgressDone() override;
    bool IsConverting() override;
    void ListBitrates(int32_t what) override;
    void ListGenres(int32_t what) override;
    void SetTags(const std::string& album, const std::string& artist, const std::string& title,
                 const std::string& year, int32_t genre) override;
    void Abort() override;
    RecordFormatValues GetRecordFormat() override;
    bool FinishRecording(const std::string& path) override;
    void SetBitrate(int32_t kbps) override;
    void SetEncoderDll(const std::string& name) override;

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
