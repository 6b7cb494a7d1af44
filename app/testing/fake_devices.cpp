#include "app/testing/fake_devices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "platform/oa/com_error.h"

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
double FakePlayer::FileDuration(const std::string& path) {
    Record(kFileDuration, {path});
    auto it = fileDurations.find(path);
    return it == fileDurations.end() ? 0 : it->second;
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
        {"No parity (default)", "Odd parity", "Even parity", "Mark parity", "Space parity"},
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

// --- FakeSpindel ---

void WriteToneWav(const std::string& path, double seconds) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const uint32_t frames = static_cast<uint32_t>(std::max(0.0, seconds) * 44100);
    const uint32_t dataBytes = frames * 4;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * i / 44100.0));
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v));
    }
}

FakeSpindel::FakeSpindel() = default;

FakeSpindel::~FakeSpindel() {
    if (timer_) msg::KillTimer(msg::Hwnd{}, timer_);
}

void FakeSpindel::ListCDDrives() {
    Record(kListCDDrives);
    for (const auto& d : drives)
        if (events.CDDriveListed) events.CDDriveListed(d);
}
void FakeSpindel::ListSongsOnCD(int32_t driveIndex) {
    Record(kListSongsOnCD, {driveIndex});
    if (!discPresent || driveIndex < 0 || driveIndex >= static_cast<int32_t>(drives.size())) return;
    for (const auto& t : tracks)
        if (events.TrackListed) events.TrackListed(t.name, t.length);
}
void FakeSpindel::GetCDDBNamesOfCD(int32_t driveIndex) { Record(kGetCDDBNamesOfCD, {driveIndex}); }
void FakeSpindel::CDDBServerInfo(const std::string& server, const std::string& cgi, bool useProxy,
                                 const std::string& proxyAddress, int32_t proxyPort) {
    Record(kCDDBServerInfo, {server, cgi, oa::Variant(useProxy), proxyAddress, proxyPort});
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
void FakeSpindel::ExtractTrack(int32_t driveIndex, int32_t trackIndex, const std::string& targetFilePath) {
    Record(kExtractTrack, {driveIndex, trackIndex, targetFilePath});
    if (driveIndex < 0 || driveIndex >= static_cast<int32_t>(drives.size()) || trackIndex < 0 ||
        trackIndex >= static_cast<int32_t>(tracks.size()))
        return;  // the control cannot start it and sends no completion
    pending_ = trackIndex;
    pendingPath_ = targetFilePath;
    extractionProgress = 0;
    if (!autoComplete) return;
    timer_ = msg::SetTimer(msg::Hwnd{}, 0, 0, [this](msg::Hwnd, msg::UINT_PTR) { CompleteExtraction(); });
}
void FakeSpindel::AbortExtraction() {
    Record(kAbortExtraction);
    if (pending_ >= 0) Finish(true);
}
double FakeSpindel::ExtractedFileLength() {
    Record(kExtractedFileLength);
    if (extractedFileLengthFailsAtRead > 0 && --extractedFileLengthFailsAtRead == 0)
        throw oa::ComError(-2147467259, "Spindel.ExtractedFileLength", "Unspecified error");
    return extractedFileLength;
}
void FakeSpindel::CompleteExtraction() {
    if (pending_ >= 0) Finish(false);
}

void FakeSpindel::Finish(bool aborted) {
    if (timer_) msg::KillTimer(msg::Hwnd{}, timer_);
    timer_ = 0;
    const Track& t = tracks[static_cast<size_t>(pending_)];
    const int32_t index = pending_;
    pending_ = -1;
    const bool failed = t.unreadable || !discPresent;
    double seconds = std::min(t.length, wavSecondsLimit);
    if (aborted) seconds /= 2;
    WriteToneWav(pendingPath_, failed ? 0 : seconds);
    extractedFileLength = failed ? 0 : t.length;
    extractionProgress = extractedFileLength;
    if (aborted) {
        // The aborted track's completion follows later, as the worker's does.
        timer_ = msg::SetTimer(msg::Hwnd{}, 0, 0, [this, index](msg::Hwnd, msg::UINT_PTR) {
            msg::KillTimer(msg::Hwnd{}, timer_);
            timer_ = 0;
            if (events.TrackExtractionComplete) events.TrackExtractionComplete(index);
        });
        return;
    }
    if (events.TrackExtractionComplete) events.TrackExtractionComplete(index);
}

void FakeSpindel::RemoveDisc(const std::string& driveLetter) {
    discPresent = false;
    if (events.CDRemoved) events.CDRemoved(driveLetter);
}
void FakeSpindel::InsertDisc(const std::string& driveLetter) {
    discPresent = true;
    if (events.CDInserted) events.CDInserted(driveLetter);
}
void FakeSpindel::AnswerCDDB(const std::string& artist, const std::string& title, int32_t genre,
                             const std::vector<std::string>& names) {
    if (events.CDDBQueryStatusUpdate) events.CDDBQueryStatusUpdate("Querying CDDB...");
    if (events.CDDBCDInfoRetrieved) events.CDDBCDInfoRetrieved(artist, title, genre);
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && events.TrackNameUpdate) events.TrackNameUpdate(static_cast<int32_t>(i), names[i]);
    if (events.CDDBQueryStatusUpdate) events.CDDBQueryStatusUpdate("CDDB query complete");
}

// --- FakeRecorder ---

void FakeRecorder::ListDevices() {
    Record(kListDevices);
    for (const auto& d : devices)
        if (events.DeviceListed) events.DeviceListed(d);
}
void FakeRecorder::Initialize() { Record(kInitialize); }
void FakeRecorder::StartRecording(const std::string& device, const std::string& path, int32_t kind,
                                  const campanor::RecordFormatValues& f) {
    Record(kStartRecording, {device, path, kind, f.values[0], f.values[1], f.values[2], f.values[3], int32_t{0}});
    if (startFails) return;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(bytesWritten, '\xff');
    isRecording = true;
    recordedBytes = static_cast<double>(bytesWritten);
}
void FakeRecorder::StopRecording() {
    Record(kStopRecording);
    isRecording = false;
}
void FakeRecorder::Setup(const std::string& text) { Record(kSetup, {oa::Variant(text)}); }
bool FakeRecorder::IsRecording() {
    Record(kIsRecording);
    return isRecording;
}
double FakeRecorder::RecordedBytes() {
    Record(kRecordedBytes);
    return recordedBytes;
}

// --- FakeConverter ---

void FakeConverter::Convert(const std::string& wavPath, const std::string& mp3Path) {
    Record(kConvert, {wavPath, mp3Path});
    if (!convertError.empty()) throw oa::ComError(-2147467259, "Converter.Convert", convertError);
    isConverting = true;
    progressTotal = 0;
    progressDone = 0;
    mp3Path_ = mp3Path;
    convertedPath_.clear();
}
std::string FakeConverter::ConvertedPath() {
    Record(kConvertedPath);
    return convertedPath_;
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
    Record(kListBitrates, {what});
    for (int32_t b : bitrates)
        if (events.BitrateListed) events.BitrateListed(b);
}
void FakeConverter::ListGenres(int32_t what) {
    Record(kListGenres, {what});
    for (const auto& g : genres)
        if (events.GenreListed) events.GenreListed(g);
}
void FakeConverter::SetTags(const std::string& album, const std::string& artist, const std::string& title,
                            const std::string& year, int32_t genre) {
    Record(kSetTags, {album, artist, title, year, genre});
}
void FakeConverter::Abort() {
    Record(kAbort);
    isConverting = false;
}
campanor::RecordFormatValues FakeConverter::GetRecordFormat() {
    Record(kGetRecordFormat);
    return recordFormat;
}
bool FakeConverter::FinishRecording(const std::string& path) {
    Record(kFinishRecording, {path});
    if (finishRecordingFailure.empty()) return true;
    if (laterMessages) laterMessages_.push_back(finishRecordingFailure);
    else if (events.MessageRaised) events.MessageRaised(finishRecordingFailure);
    return false;
}
void FakeConverter::SetBitrate(int32_t kbps) { Record(kBitrate, {kbps}); }
void FakeConverter::SetEncoderDll(const std::string& name) { Record(kEncoderDll, {name}); }

void FakeConverter::CompleteConversion() {
    if (!isConverting) return;
    isConverting = false;
    std::ofstream(mp3Path_, std::ios::binary | std::ios::trunc) << "ID3";
    convertedPath_ = mp3Path_;
    RaiseConversionComplete();
}
void FakeConverter::FailConversion(const std::string& failure) {
    isConverting = false;
    if (events.MessageRaised) events.MessageRaised(failure);
}
void FakeConverter::RaiseConversionComplete() {
    if (events.ConversionComplete) events.ConversionComplete();
}
void FakeConverter::RaiseLaterMessages() {
    std::vector<std::string> messages;
    messages.swap(laterMessages_);
    for (const auto& m : messages)
        if (events.MessageRaised) events.MessageRaised(m);
}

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
