// The devices the main window hosts, as the engine calls them: each member
// stands for one dispatch id of its object (named beside it), and each event
// arrives through the handler the host sets in `events`. The real objects and
// the test fakes both sit behind these interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/spindel/spindel_proxy.h"

namespace campanor {

// The outside audio Player (two instances: Player and PlayerPreview).
class PlayerProxy {
public:
    enum DispId : int32_t {
        kPosition = 2, kStop = 3, kOpen = 6, kClose = 8, kPause = 9, kVolume = 10,
        kErrorText = 12, kResume = 13, kPlay = 14, kState = 16, kRequestDuration = 19,
        kBalance = 22, kFileDuration = 23, kMute = 24, kPlayFile = 25, kPlayGroup = 26, kNextFile = 27,
        kCurrentFileDuration = 28,
    };
    // Event numbers in the Player's event interface.
    enum EventId : int32_t { kPlaybackError = 1, kDurationRetrieved = 2, kPlaybackStopped = 3, kFileRequested = 5 };
    static constexpr int32_t kStatePlaying = 2;
    static constexpr int32_t kStatePaused = 3;

    struct Events {
        std::function<void(int32_t code)> PlaybackError;
        std::function<void(const std::string& path, int32_t line, int32_t song, double length)> DurationRetrieved;
        std::function<void()> PlaybackStopped;
        std::function<void()> FileRequested;
    };

    virtual ~PlayerProxy() = default;
    virtual double Position() = 0;
    virtual void Stop() = 0;
    virtual void Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual void Pause() = 0;
    virtual int32_t Volume() = 0;
    virtual void SetVolume(int32_t volume) = 0;
    virtual std::string ErrorText(int32_t& code) = 0;
    virtual void Resume() = 0;
    virtual void Play(int32_t from) = 0;
    virtual int32_t State() = 0;
    virtual void RequestDuration(const std::string& path, int32_t line, int32_t song) = 0;
    virtual double Balance() = 0;
    virtual void SetBalance(double balance) = 0;
    virtual void SetMute(bool mute) = 0;
    virtual void PlayFile(const std::string& path) = 0;
    virtual void PlayGroup() = 0;
    virtual std::string NextFile() = 0;
    virtual void SetNextFile(const std::string& path) = 0;
    virtual double CurrentFileDuration() = 0;
    // The length in seconds of the file at `path` (0 when it cannot be read).
    virtual double FileDuration(const std::string& path) = 0;

    Events events;
};

// The sound card mixer control (SoundCard).
class SoundCardProxy {
public:
    enum DispId : int32_t {
        kCardIndex = 2, kUseOutputLines = 3, kLineIndex = 5, kVolume = 7,
        kGetAudioDeviceCount = 12, kGetAudioDeviceName = 13,
    };
    enum EventId : int32_t { kVolumeChanged = 1 };
    struct Events {
        std::function<void()> VolumeChanged;
    };

    virtual ~SoundCardProxy() = default;
    virtual double Volume() = 0;
    virtual void SetVolume(double percent) = 0;
    // The mixer devices of the system, and the choice of card and line.
    virtual int32_t GetAudioDeviceCount() = 0;
    virtual std::string GetAudioDeviceName(int32_t index) = 0;
    virtual void SetCardIndex(int32_t card) = 0;
    virtual void SetUseOutputLines(bool useOutputLines) = 0;
    virtual void SetLineIndex(int32_t line) = 0;

    Events events;
};

// The IR remote receiver control (Nocturo).
class NocturoProxy {
public:
    enum DispId : int32_t { kListenOnSerialPort = 1, kStopListen = 2, kPutSettings = 4, kList = 5 };
    enum EventId : int32_t { kMessageReceived = 1, kListed = 2, kError = 3 };
    struct Events {
        std::function<void(const std::string& message, int32_t value)> MessageReceived;
        std::function<void(const std::string& identifier, bool available, int32_t listableId)> Listed;
        std::function<void(const std::string& errorMsg)> Error;
    };

    virtual ~NocturoProxy() = default;
    virtual void ListenOnSerialPort() = 0;
    virtual void StopListen() = 0;
    virtual void PutSettings(const std::string& comPort, int32_t baudRate, int32_t dataBits,
                             int32_t parity, int32_t stopBits) = 0;
    virtual void List(int32_t itemId) = 0;

    Events events;
};

// The CD reader and ripper control (Spindel): the members the main window calls.
class SpindelProxy {
public:
    enum DispId : int32_t {
        kListCDDrives = controls::spindel::kListCDDrives,
        kListSongsOnCD = controls::spindel::kListSongsOnCD,
        kGetCDDBNamesOfCD = controls::spindel::kGetCDDBNamesOfCD,
        kCDDBServerInfo = controls::spindel::kCDDBServerInfo,
        kCDDBGetServerList = controls::spindel::kCDDBGetServerList,
        kExtractionProgress = controls::spindel::kExtractionProgress,
        kExtractTrack = controls::spindel::kExtractTrack,
        kAbortExtraction = controls::spindel::kAbortExtraction,
        kExtractedFileLength = controls::spindel::kExtractedFileLength,
    };
    enum EventId : int32_t {
        kCDDriveListed = controls::spindel::kCDDriveListed,
        kTrackListed = controls::spindel::kTrackListed,
        kCDDBQueryStatusUpdate = controls::spindel::kCDDBQueryStatusUpdate,
        kCDDBCDInfoRetrieved = controls::spindel::kCDDBCDInfoRetrieved,
        kTrackNameUpdate = controls::spindel::kTrackNameUpdate,
        kCDInserted = controls::spindel::kCDInserted,
        kCDRemoved = controls::spindel::kCDRemoved,
        kCDDBServerListed = controls::spindel::kCDDBServerListed,
        kTrackExtractionComplete = controls::spindel::kTrackExtractionComplete,
    };
    struct Events {
        std::function<void(const std::string& name)> CDDriveListed;
        std::function<void(const std::string& name, double length)> TrackListed;
        std::function<void(const std::string& status)> CDDBQueryStatusUpdate;
        std::function<void(const std::string& artist, const std::string& title, int32_t genre)> CDDBCDInfoRetrieved;
        std::function<void(int32_t index, const std::string& newName)> TrackNameUpdate;
        std::function<void(const std::string& driveLetter)> CDInserted;
        std::function<void(const std::string& driveLetter)> CDRemoved;
        std::function<void(const std::string& server, const std::string& cgi, int32_t port)> CDDBServerListed;
        std::function<void(int32_t index)> TrackExtractionComplete;
    };

    virtual ~SpindelProxy() = default;
    virtual void ListCDDrives() = 0;
    virtual void ListSongsOnCD(int32_t driveIndex) = 0;
    virtual void GetCDDBNamesOfCD(int32_t driveIndex) = 0;
    virtual void CDDBServerInfo(const std::string& server, const std::string& cgi, bool useProxy,
                                const std::string& proxyAddress, int32_t proxyPort) = 0;
    virtual void CDDBGetServerList(bool onlyDefault) = 0;
    virtual double ExtractionProgress() = 0;
    virtual void ExtractTrack(int32_t driveIndex, int32_t trackIndex, const std::string& targetFilePath) = 0;
    virtual void AbortExtraction() = 0;
    virtual double ExtractedFileLength() = 0;

    Events events;
};

// The four values a recording is made with, handed from the converter to the
// recorder unchanged and in order.
struct RecordFormatValues {
    int32_t values[4] = {0, 0, 0, 0};
};

// The outside recorder.
class RecorderProxy {
public:
    enum DispId : int32_t {
        kListDevices = 1, kInitialize = 2, kStartRecording = 3, kStopRecording = 4, kSetup = 5,
        kRecordedBytes = 6, kIsRecording = 7,
    };
    enum EventId : int32_t { kRecordingError = 1, kDeviceListed = 2 };
    struct Events {
        std::function<void(const std::string& name)> DeviceListed;
    };

    virtual ~RecorderProxy() = default;
    virtual void ListDevices() = 0;
    virtual void Initialize() = 0;
    // Records `device` ("" for the default input) into `path`; `kind` is the
    // recording kind the main window passes (3), `format` the converter's values.
    virtual void StartRecording(const std::string& device, const std::string& path, int32_t kind,
                                const RecordFormatValues& format) = 0;
    virtual void StopRecording() = 0;
    virtual void Setup(const std::string& text) = 0;
    virtual bool IsRecording() = 0;
    virtual double RecordedBytes() = 0;

    Events events;
};

// The outside converter (WAV to MP3, ID3 tags, bitrates and genres).
class ConverterProxy {
public:
    enum DispId : int32_t {
        kConvert = 1, kProgressTotal = 2, kProgressDone = 3, kIsConverting = 4, kListBitrates = 5,
        kListGenres = 6, kSetTags = 7, kAbort = 8, kGetRecordFormat = 9, kFinishRecording = 12,
        kBitrate = 13, kEncoderDll = 14, kConvertedPath = 15,
    };
    enum EventId : int32_t { kMessageRaised = 1, kConversionComplete = 3, kBitrateListed = 4, kGenreListed = 5 };
    struct Events {
        std::function<void(const std::string& text)> MessageRaised;
        std::function<void()> ConversionComplete;
        std::function<void(int32_t bitrate)> BitrateListed;
        std::function<void(const std::string& genre)> GenreListed;
    };

    virtual ~ConverterProxy() = default;
    virtual void Convert(const std::string& wavPath, const std::string& mp3Path) = 0;
    // Where the last conversion's MP3 stands (the MP3 path given, or the next
    // free name when a file took that one meanwhile); empty while a
    // conversion runs and after one that failed or was aborted.
    virtual std::string ConvertedPath() = 0;
    virtual double ProgressTotal() = 0;
    virtual double ProgressDone() = 0;
    virtual bool IsConverting() = 0;
    // `what` is 0 for every entry.
    virtual void ListBitrates(int32_t what) = 0;
    virtual void ListGenres(int32_t what) = 0;
    virtual void SetTags(const std::string& album, const std::string& artist, const std::string& title,
                         const std::string& year, int32_t genre) = 0;
    virtual void Abort() = 0;
    virtual RecordFormatValues GetRecordFormat() = 0;
    // False when the recording could not be completed; the converter then
    // raises a message about it, during the call or later.
    virtual bool FinishRecording(const std::string& path) = 0;
    virtual void SetBitrate(int32_t kbps) = 0;
    virtual void SetEncoderDll(const std::string& name) = 0;

    Events events;
};

}  // namespace campanor
