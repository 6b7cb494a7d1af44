#include "app/testing/fake_devices.h"

#include <algorithm>
#include <chrono>

namespace testing {

using campanor::NocturoProxy;
using campanor::PlayerProxy;

std::vector<DeviceCall> CallLog::Of(int32_t dispid) const {
    std::vector<DeviceCall> out;
    for (const auto& c : calls)
        if (c.dispid == dispid) out.push_back(c);
    return out;
}

// --- FakePlayer ---

FakePlayer::FakePlayer() = default;

FakePlayer::~FakePlayer() {
    if (timer_) msg::KillTimer(msg::Hwnd{}, timer_);
}

double FakePlayer::Position() {
    Record(kPosition);
    return position;
}
void FakePlayer::Stop() {
    Record(kStop);
    timed_ = false;
    groupMode_ = false;
    state = 0;
}
void FakePlayer::Open(const std::string& path) { Record(kOpen, {path}); }
void FakePlayer::Close() { Record(kClose); }
void FakePlayer::Pause() {
    Record(kPause);
    state = kStatePaused;
}
int32_t FakePlayer::Volume() {
    Record(kVolume);
    return volume;
}
void FakePlayer::SetVolume(int32_t v) {
    Record(kVolume, {v});
    volume = v;
}
std::string FakePlayer::ErrorText(int32_t& code) {
    Record(kErrorText, {code});
    return "Error " + std::to_string(code);
}
void FakePlayer::Resume() {
    Record(kResume);
    state = kStatePlaying;
}
void FakePlayer::Play(int32_t from) { Record(kPlay, {from}); }
int32_t FakePlayer::State() {
    Record(kState);
    if (timed_) return msg::GetClock().Now() < busyUntil_ ? kStatePlaying : 0;
    return state;
}
void FakePlayer::RequestDuration(const std::string& path, int32_t line, int32_t song) {
    Record(kRequestDuration, {path, line, song});
}
double FakePlayer::Balance() {
    Record(kBalance);
    return balance;
}
void FakePlayer::SetBalance(double b) {
    Record(kBalance, {b});
    balance = b;
}
void FakePlayer::SetMute(bool m) {
    Record(kMute, {m});
    mute = m;
}
void FakePlayer::PlayFile(const std::string& path) {
    Record(kPlayFile, {path});
    started.push_back(path);
    if (playSeconds > 0) StartTimed(path);
}
void FakePlayer::PlayGroup() {
    Record(kPlayGroup);
    if (playSeconds <= 0) return;
    groupMode_ = true;
    RaiseFileRequested();
    if (nextFile.empty()) {
        groupMode_ = false;
        return;
    }
    started.push_back(nextFile);
    StartTimed(nextFile);
}
std::string FakePlayer::NextFile() {
    Record(kNextFile);
    return nextFile;
}
void FakePlayer::SetNextFile(const std::string& path) {
    Record(kNextFile, {path});
    nextFile = path;
}
double FakePlayer::CurrentFileDuration() {
    Record(kCurrentFileDuration);
    return currentFileDuration;
}

void FakePlayer::StartTimed(const std::string& path) {
    // A file that ended but has not yet reported it does so before the next starts.
    if (timer_ && timed_) {
        msg::KillTimer(msg::Hwnd{}, timer_);
        timer_ = 0;
        RaisePlaybackStopped();
    }
    timed_ = true;
    busyUntil_ = msg::GetClock().Now() + std::chrono::duration_cast<msg::Duration>(
                                             std::chrono::duration<double>(playSeconds));
    if (timer_) msg::KillTimer(msg::Hwnd{}, timer_);
    timer_ = msg::SetTimer(msg::Hwnd{}, 0, static_cast<msg::UINT>(playSeconds * 1000),
                           [this](msg::Hwnd, msg::UINT_PTR) { TimedEnd(); });
}

void FakePlayer::TimedEnd() {
    msg::KillTimer(msg::Hwnd{}, timer_);
    timer_ = 0;
    if (!timed_) return;
    if (groupMode_) {
        RaiseFileRequested();
        if (!nextFile.empty()) {
            started.push_back(nextFile);
            StartTimed(nextFile);
            return;
        }
        groupMode_ = false;
    }
    timed_ = false;
    RaisePlaybackStopped();
}

void FakePlayer::RaisePlaybackError(int32_t code) {
    if (events.PlaybackError) events.PlaybackError(code);
}
void FakePlayer::RaiseDurationRetrieved(const std::string& path, int32_t line, int32_t song, double length) {
    if (events.DurationRetrieved) events.DurationRetrieved(path, line, song, length);
}
void FakePlayer::RaisePlaybackStopped() {
    if (events.PlaybackStopped) events.PlaybackStopped();
}
void FakePlayer::RaiseFileRequested() {
    if (events.FileRequested) events.FileRequested();
}

// --- FakeSoundCard ---

double FakeSoundCard::Volume() {
    Record(kVolume);
    return volume;
}
void FakeSoundCard::SetVolume(double percent) {
    Record(kVolume, {percent});
    volume = std::clamp(percent, 0.0, 100.0);
}
int32_t FakeSoundCard::GetAudioDeviceCount() {
    Record(kGetAudioDeviceCount);
    return static_cast<int32_t>(deviceNames.size());
}
std::string FakeSoundCard::GetAudioDeviceName(int32_t index) {
    Record(kGetAudioDeviceName, {index});
    return index >= 0 && index < static_cast<int32_t>(deviceNames.size()) ? deviceNames[static_cast<size_t>(index)]
                                                                          : std::string();
}
void FakeSoundCard::SetCardIndex(int32_t card) { Record(kCardIndex, {card}); }
void FakeSoundCard::SetUseOutputLines(bool useOutputLines) { Record(kUseOutputLines, {useOutputLines}); }
void FakeSoundCard::SetLineIndex(int32_t line) { Record(kLineIndex, {line}); }
void FakeSoundCard::RaiseVolumeChanged() {
    if (events.VolumeChanged) events.VolumeChanged();
}

// --- FakeNocturo ---

void FakeNocturo::ListenOnSerialPort() { Record(kListenOnSerialPort); }
void FakeNocturo::StopListen() { Record(kStopListen); }
void FakeNocturo::PutSettings(const std::string& comPort, int32_t baudRate, int32_t dataBits, int32_t parity,
                              int32_t stopBits) {
    Record(kPutSettings, {comPort, baudRate, dataBits, parity, stopBits});
}
void FakeNocturo::List(int32_t itemId) {
    Record(kList, {itemId});
    static const std::vector<std::vector<std::string>> kTables = {
        {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600",
         "115200", "128000", "256000"},
        {"5", "6", "7", "8"},
        {"None", "Odd", "Even", "Mark", "Space"},
        {"1", "1.5", "2"},
        {"None", "XOnXOff", "RTS", "RTSXOnXOff"}};
    if (itemId < 0 || itemId >= static_cast<int32_t>(kTables.size())) return;
    for (const auto& row : kTables[static_cast<size_t>(itemId)])
        if (events.Listed) events.Listed(row, true, itemId);
}
void FakeNocturo::RaiseMessageReceived(const std::string& text) {
    if (events.MessageReceived) events.MessageReceived(text, 1);
}
void FakeNocturo::RaiseError(const std::string& text) {
    if (events.Error) events.Error(text);
}

void FakeSpindel::ListCDDrives() {
    Record(kListCDDrives);
    for (const auto& d : drives)
        if (events.CDDriveListed) events.CDDriveListed(d);
}
void FakeSpindel::CDDBGetServerList(bool onlyDefault) {
    Record(kCDDBGetServerList, {oa::Variant(onlyDefault)});
    for (const auto& s : builtInServers)
        if (events.CDDBServerListed) events.CDDBServerListed(s.address, s.cgi, s.port);
}
double FakeSpindel::ExtractionProgress() {
    Record(kExtractionProgress);
    return extractionProgress;
}
void FakeSpindel::AbortExtraction() { Record(kAbortExtraction); }
void FakeRecorder::ListDevices() {
    Record(kListDevices);
    for (const auto& d : devices)
        if (events.DeviceListed) events.DeviceListed(d);
}
void FakeRecorder::Initialize() { Record(kInitialize); }
void FakeRecorder::Setup(const std::string& text) { Record(kSetup, {oa::Variant(text)}); }
bool FakeRecorder::IsRecording() {
    Record(kIsRecording);
    return isRecording;
}
double FakeRecorder::RecordedBytes() {
    Record(kRecordedBytes);
    return recordedBytes;
}
bool FakeConverter::IsConverting() {
    Record(kIsConverting);
    return isConverting;
}
double FakeConverter::ProgressTotal() {
    Record(kProgressTotal);
    return progressTotal;
}
double FakeConverter::ProgressDone() {
    Record(kProgressDone);
    return progressDone;
}

void FakeConverter::ListBitrates(int32_t what) {
    Record(kListBitrates, {oa::Variant(what)});
    for (int32_t b : bitrates)
        if (events.BitrateListed) events.BitrateListed(b);
}
void FakeConverter::ListGenres(int32_t what) {
    Record(kListGenres, {oa::Variant(what)});
    for (const auto& g : genres)
        if (events.GenreListed) events.GenreListed(g);
}
void FakeConverter::Abort() { Record(kAbort); }

std::vector<std::string> FakeConverter::Id3Genres() {
    return {"Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
            "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
            "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
            "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
            "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
            "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
            "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
            "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
            "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
            "Rock & Roll", "Hard Rock"};
}

}  // namespace testing
