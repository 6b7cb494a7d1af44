// Scripted stand-ins for the devices the main program hosts (the Player, the
// sound card mixer, the IR receiver, the CD reader, the recorder and the
// converter). Each records every call with its dispatch id and arguments and
// raises its events when a test asks.
#pragma once

#include <map>
#include <memory>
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
    // Lengths by path; other files read 0.
    std::map<std::string, double> fileDurations;
    double FileDuration(const std::string& path) override;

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

// Writes a PCM WAV file as the CD reader writes them (44100 Hz, 16 bits,
// stereo) holding `seconds` of a 440 Hz tone.
void WriteToneWav(const std::string& path, double seconds);

// A CD reader with a scripted disc: its drives and tracks are listed as the
// control lists them, and an extraction writes a real PCM WAV file (a tone of
// the track's length, at most `wavSecondsLimit` seconds of it) whose
// completion arrives later, on the message loop, as the control's worker's does.
class FakeSpindel : public campanor::SpindelProxy, public CallLog {
public:
    struct Track {
        std::string name;
        double length = 0;    // seconds, as TrackListed reports it
        bool unreadable = false;  // the extraction ends with length 0 and an empty WAV
    };
    struct Server {
        std::string address, cgi;
        int32_t port = 80;
    };
    // What the listing members report, as the control does before it returns.
    std::vector<std::string> drives;
    std::vector<Server> builtInServers{{"cddb1.example.net", "/~cddb/cddb.cgi", 80},
                                       {"cddb2.example.net", "/~cddb/cddb.cgi", 80}};
    std::vector<Track> tracks;
    bool discPresent = true;
    // When false, an extraction waits for CompleteExtraction.
    bool autoComplete = true;
    double wavSecondsLimit = 2;
    double extractionProgress = 0;
    double extractedFileLength = 0;
    // When set, the read of ExtractedFileLength with this number (1: the next
    // one) raises a COM error instead, once.
    int extractedFileLengthFailsAtRead = 0;

    FakeSpindel();
    ~FakeSpindel() override;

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

    bool Extracting() const { return pending_ >= 0; }
    // Writes the WAV of the running extraction and raises its completion now.
    void CompleteExtraction();
    // The disc leaves the drive: the control's removal notice.
    void RemoveDisc(const std::string& driveLetter = "E:");
    void InsertDisc(const std::string& driveLetter = "E:");
    // A CDDB answer: status texts, the disc record and its track names.
    void AnswerCDDB(const std::string& artist, const std::string& title, int32_t genre,
                    const std::vector<std::string>& names);

private:
    void Finish(bool aborted);
    int32_t pending_ = -1;
    std::string pendingPath_;
    msg::UINT_PTR timer_ = 0;
};

class FakeRecorder : public campanor::RecorderProxy, public CallLog {
public:
    bool isRecording = false;
    // When set, a recording does not start (no input device): no file is
    // written and IsRecording stays false, as with the real recorder.
    bool startFails = false;
    double recordedBytes = 0;
    std::vector<std::string> devices{"Line In", "Microphone"};
    // Each recording writes this many bytes of sound data into its file, so
    // the file counts as present.
    size_t bytesWritten = 4096;
    void ListDevices() override;
    void Initialize() override;
    void StartRecording(const std::string& device, const std::string& path, int32_t kind,
                        const campanor::RecordFormatValues& format) override;
    void StopRecording() override;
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
    campanor::RecordFormatValues recordFormat{{44100, 2, 16, 128}};
    // When set, Convert raises a COM error with this text instead of starting.
    std::string convertError;
    // When set, FinishRecording fails and raises MessageRaised with this text,
    // during the call or, with `laterMessages`, at RaiseLaterMessages.
    std::string finishRecordingFailure;
    bool laterMessages = false;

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
    campanor::RecordFormatValues GetRecordFormat() override;
    bool FinishRecording(const std::string& path) override;
    void SetBitrate(int32_t kbps) override;
    void SetEncoderDll(const std::string& name) override;

    // Ends the running conversion: writes a small MP3 stand-in and raises
    // ConversionComplete, or raises MessageRaised with `failure` instead.
    void CompleteConversion();
    void FailConversion(const std::string& failure);
    void RaiseConversionComplete();
    void RaiseLaterMessages();
    static std::vector<std::string> Id3Genres();

private:
    std::string mp3Path_;
    std::string convertedPath_;
    std::vector<std::string> laterMessages_;
};

// One fake of every device the main program makes, as a program start hands them over.
struct FakeDeviceSet {
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    std::shared_ptr<FakePlayer> preview = std::make_shared<FakePlayer>();
    std::shared_ptr<FakeSoundCard> soundCard = std::make_shared<FakeSoundCard>();
    std::shared_ptr<FakeNocturo> nocturo = std::make_shared<FakeNocturo>();
    std::shared_ptr<FakeSpindel> spindel = std::make_shared<FakeSpindel>();
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeConverter> converter = std::make_shared<FakeConverter>();
};

}  // namespace testing
