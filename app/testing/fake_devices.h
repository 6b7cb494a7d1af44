// Scripted stand-ins for the devices the main program hosts (the Player, the
// sound card mixer, the IR receiver, the CD reader, the recorder and the
// converter). Each records every call with its dispatch id and arguments and
// raises its events when a test asks.
#pragma once

#include <string>
#include <vector>

#include "app/engine/devices.h"
#include "platform/msg/clock.h"
#include "platform/msg/timer.h"
#include "platform/oa/variant.h"

namespace testing {

struct DeviceCall {
    int32_t dispid = 0;
    std::vector<oa::Variant> args;
};

class CallLog {
public:
    std::vector<DeviceCall> calls;
    // The calls of one member, in order.
    std::vector<DeviceCall> Of(int32_t dispid) const;
    size_t Count(int32_t dispid) const { return Of(dispid).size(); }

    // When set, every call is also noted there as "<journalName>#<dispid>", so a
    // test sees the order of calls across devices and its own marks.
    std::vector<std::string>* journal = nullptr;
    std::string journalName;

protected:
    void Record(int32_t dispid, std::vector<oa::Variant> args = {}) {
        calls.push_back({dispid, std::move(args)});
        if (journal) journal->push_back(journalName + "#" + std::to_string(dispid));
    }
};

class FakePlayer : public campanor::PlayerProxy, public CallLog {
public:
    FakePlayer();
    ~FakePlayer() override;

    // The state the Player reports; while a timed play runs it reads 2.
    int32_t state = 0;
    // When above 0, every PlayFile and PlayGroup file plays this many seconds on
    // the process clock and then raises PlaybackStopped (group files are asked
    // for through FileRequested, as the real Player does).
    double playSeconds = 0;
    double position = 0;
    double currentFileDuration = 0;
    int32_t volume = 100;
    double balance = 0;
    bool mute = false;
    std::string nextFile;
    // The files actually started, in order (PlayFile paths and group files).
    std::vector<std::string> started;

    double Position() override;
    void Stop() override;
    void Open(const std::string& path) override;
    void Close() override;
    void Pause() override;
    int32_t Volume() override;
    void SetVolume(int32_t v) override;
    std::string ErrorText(int32_t& code) override;
    void Resume() override;
    void Play(int32_t from) override;
    int32_t State() override;
    void RequestDuration(const std::string& path, int32_t line, int32_t song) override;
    double Balance() override;
    void SetBalance(double b) override;
    void SetMute(bool m) override;
    void PlayFile(const std::string& path) override;
    void PlayGroup() override;
    std::string NextFile() override;
    void SetNextFile(const std::string& path) override;
    double CurrentFileDuration() override;

    void RaisePlaybackError(int32_t code);
    void RaiseDurationRetrieved(const std::string& path, int32_t line, int32_t song, double length);
    void RaisePlaybackStopped();
    void RaiseFileRequested();

private:
    void StartTimed(const std::string& path);
    void TimedEnd();
    msg::TimePoint busyUntil_{};
    bool timed_ = false;
    bool groupMode_ = false;
    msg::UINT_PTR timer_ = 0;
};

class FakeSoundCard : public campanor::SoundCardProxy, public CallLog {
public:
    double volume = 50;
    // The mixer devices the system has (none unless a test adds some).
    std::vector<std::string> deviceNames;
    // Like the mixer: a written volume is clamped to 0..100.
    double Volume() override;
    void SetVolume(double percent) override;
    int32_t GetAudioDeviceCount() override;
    std::string GetAudioDeviceName(int32_t index) override;
    void SetCardIndex(int32_t card) override;
    void SetUseOutputLines(bool useOutputLines) override;
    void SetLineIndex(int32_t line) override;
    void RaiseVolumeChanged();
};

class FakeNocturo : public campanor::NocturoProxy, public CallLog {
public:
    void ListenOnSerialPort() override;
    void StopListen() override;
    void PutSettings(const std::string& comPort, int32_t baudRate, int32_t dataBits, int32_t parity,
                     int32_t stopBits) override;
    // Raises Listed for each row of the table, as the receiver does.
    void List(int32_t itemId) override;
    void RaiseMessageReceived(const std::string& text);
    void RaiseError(const std::string& text);
};

class FakeSpindel : public campanor::SpindelProxy, public CallLog {
public:
    struct Server {
        std::string address, cgi;
        int32_t port = 80;
    };
    double extractionProgress = 0;
    // What the listing members report, as the control does before it returns.
    std::vector<std::string> drives;
    std::vector<Server> builtInServers{{"cddb1.example.net", "/~cddb/cddb.cgi", 80},
                                       {"cddb2.example.net", "/~cddb/cddb.cgi", 80}};
    void ListCDDrives() override;
    void CDDBGetServerList(bool onlyDefault) override;
    double ExtractionProgress() override;
    void AbortExtraction() override;
};

class FakeRecorder : public campanor::RecorderProxy, public CallLog {
public:
    bool isRecording = false;
    double recordedBytes = 0;
    std::vector<std::string> devices{"Line In", "Microphone"};
    void ListDevices() override;
    void Initialize() override;
    void Setup(const std::string& text) override;
    bool IsRecording() override;
    double RecordedBytes() override;
};

class FakeConverter : public campanor::ConverterProxy, public CallLog {
public:
    bool isConverting = false;
    double progressTotal = 0;
    double progressDone = 0;
    // The ID3v1 genre names in number order (80 of them) and a few bitrates.
    std::vector<std::string> genres = Id3Genres();
    std::vector<int32_t> bitrates{64, 128, 192, 320};
    bool IsConverting() override;
    double ProgressTotal() override;
    double ProgressDone() override;
    void ListBitrates(int32_t what) override;
    void ListGenres(int32_t what) override;
    void Abort() override;
    static std::vector<std::string> Id3Genres();
};

}  // namespace testing
