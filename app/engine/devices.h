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
        kBalance = 22, kMute = 24, kPlayFile = 25, kPlayGroup = 26, kNextFile = 27,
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
        kCDDBGetServerList = controls::spindel::kCDDBGetServerList,
        kExtractionProgress = controls::spindel::kExtractionProgress,
        kAbortExtraction = controls::spindel::kAbortExtraction,
    };
    enum EventId : int32_t {
        kCDDriveListed = controls::spindel::kCDDriveListed,
        kCDDBServerListed = controls::spindel::kCDDBServerListed,
    };
    struct Events {
        std::function<void(const std::string& name)> CDDriveListed;
        std::function<void(const std::string& server, const std::string& cgi, int32_t port)> CDDBServerListed;
    };

    virtual ~SpindelProxy() = default;
    virtual void ListCDDrives() = 0;
    virtual void CDDBGetServerList(bool onlyDefault) = 0;
    virtual double ExtractionProgress() = 0;
    virtual void AbortExtraction() = 0;

    Events events;
};

// The outside recorder: set up at start-up, read once a second, and asked for
// its input devices by the settings window.
class RecorderProxy {
public:
    enum DispId : int32_t { kListDevices = 1, kInitialize = 2, kSetup = 5, kRecordedBytes = 6, kIsRecording = 7 };
    enum EventId : int32_t { kRecordingError = 1, kDeviceListed = 2 };
    struct Events {
        std::function<void(const std::string& name)> DeviceListed;
    };

    virtual ~RecorderProxy() = default;
    virtual void ListDevices() = 0;
    virtual void Initialize() = 0;
    virtual void Setup(const std::string& text) = 0;
    virtual bool IsRecording() = 0;
    virtual double RecordedBytes() = 0;

    Events events;
};

// The outside converter: lists genres and bitrates, is aborted at shutdown and
// read once a second.
class ConverterProxy {
public:
    enum DispId : int32_t {
        kProgressTotal = 2, kProgressDone = 3, kIsConverting = 4, kListBitrates = 5, kListGenres = 6, kAbort = 8,
    };
    enum EventId : int32_t { kBitrateListed = 4, kGenreListed = 5 };
    struct Events {
        std::function<void(int32_t bitrate)> BitrateListed;
        std::function<void(const std::string& genre)> GenreListed;
    };

    virtual ~ConverterProxy() = default;
    virtual bool IsConverting() = 0;
    virtual double ProgressTotal() = 0;
    virtual double ProgressDone() = 0;
    virtual void ListBitrates(int32_t what) = 0;
    virtual void ListGenres(int32_t what) = 0;
    virtual void Abort() = 0;

    Events events;
};

}  // namespace campanor
