/*
 * Emulates a small set of MCI cdaudio command strings on top of the drive interface. MciSendString
 * lowercases a command, splits it into words, drops words that change nothing here, and under one
 * global mutex either opens or closes a device in the alias table or passes the command to that
 * device. Each CdAudioDevice keeps a drive, a table of contents reread whenever it is not playing,
 * a time format and a sector position. Play starts a thread that reads sectors in steps of
 * fifteen, turns them into float samples, writes them to the sink named by SetCdAudioOutput and
 * moves the position forward as it goes.
 */
#include "platform/cd/mci_cdaudio.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/audio/sink.h"
#include "platform/cd/cd_drive.h"

namespace cd {

namespace {

enum class TimeFormat { Milliseconds, Msf, Tmsf };

// Sectors read and played in one step: a fifth of a second.
constexpr uint32_t kSectorsPerStep = 15;
// Four bytes per frame: one 16-bit sample for each of the two channels.
constexpr uint32_t kFramesPerSector = kSectorBytes / 4;
// MSF positions count the two-second lead-in before sector 0.
constexpr uint32_t kLeadIn = 150;

// Lowercasing the whole command makes verbs, keywords and aliases all match case-insensitively.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A whole number of at most `max`, or -1.
long Number(const std::string& text, long max) {
    // Capping the text at nine digits keeps the value below a billion, so strtol cannot overflow a
    // long; "0012" reads as 12.
    if (text.empty() || text.size() > 9) return -1;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    long n = std::strtol(text.c_str(), nullptr, 10);
    return n <= max ? n : -1;
}

// The colon-separated fields of a position ("3", "3:01:20", "0:02:15:40").
std::vector<long> Fields(const std::string& text) {
    std::vector<long> out;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ':')) out.push_back(Number(field, 100000000));
    return out;
}

class CdAudioDevice {
public:
    CdAudioDevice(DriveInfo info, std::unique_ptr<CdDrive> drive) : info_(std::move(info)), drive_(std::move(drive)) {}
    ~CdAudioDevice() { Stop(); }

    void SetFormat(TimeFormat f) { format_ = f; }

    // The table is read again on every call unless a play is running, so a changed disc is
    // noticed; while playing, the player thread is using drive_, so drive_ is left alone.
    bool Ready() {
        if (playing_.load()) return true;
        toc_ = drive_->ReadToc();
        if (!toc_) {
            // A disc put in since the drive was opened: open it afresh.
            if (auto reopened = Drives()->Open(info_)) {
                drive_ = std::move(reopened);
                toc_ = drive_->ReadToc();
            }
        }
        // A table that IsUsableToc rejects is treated the same as having no disc.
        if (toc_ && !IsUsableToc(*toc_)) toc_.reset();
        return toc_.has_value();
    }

    long Seek(const std::string& where) {
        Stop();
        if (!Ready()) return kMciDeviceNotReady;
        if (where == "start") {
            MoveTo(FirstAudio());
            return kMciOk;
        }
        if (where == "end") {
            MoveTo(End());
            return kMciOk;
        }
        long sector = SectorOf(where);
        if (sector < 0) return kMciOutOfRange;
        MoveTo(static_cast<uint32_t>(sector));
        return kMciOk;
    }

    // Plays from the position (or `from`) to `to` or the end of the disc's audio.
    long Play(const std::string& from, const std::string& to, const std::string& sinkSpec) {
        Stop();
        if (!Ready()) return kMciDeviceNotReady;
        if (!from.empty()) {
            long sector = SectorOf(from);
            if (sector < 0) return kMciOutOfRange;
            MoveTo(static_cast<uint32_t>(sector));
        } else {
            MoveTo(Position());
        }
        uint32_t end = End();
        if (!to.empty()) {
            long sector = SectorOf(to);
            if (sector < 0) return kMciOutOfRange;
            end = std::min(end, static_cast<uint32_t>(sector));
        }
        // Starting exactly at the end succeeds and plays nothing; a "to" that lies before the
        // start gives out of range.
        if (position_ < FirstAudio() || position_ >= end) return position_ == end ? kMciOk : kMciOutOfRange;
        std::unique_ptr<audio::Sink> sink;
        try {
            sink = audio::MakeSink(sinkSpec);
            // The sink opens at the CD sample rate of 44100 Hz.
            sink->Start(44100);
        } catch (...) {
            return kMciHardware;
        }
        // stop_ is cleared only after the Stop call above has joined any earlier thread, so the
        // old thread can never see the reset.
        stop_ = false;
        playing_ = true;
        // The thread captures this, so the device must outlive it; the destructor's Stop provides
        // that by joining.
        player_ = std::thread([this, end, s = std::move(sink)]() mutable { Run(std::move(s), end); });
        return kMciOk;
    }

    // Stops playing; the position stays where the sound stopped.
    void Stop() {
        // Joining before clearing playing_ means two plays never overlap; a thread that reaches
        // the end clears playing_ on its own.
        stop_ = true;
        if (player_.joinable()) player_.join();
        playing_ = false;
    }

    std::string Status(const std::string& item) {
        // While playing, mode skips Ready, because rereading the table would touch the drive the
        // player is using.
        if (item == "mode") return playing_.load() ? "playing" : Ready() ? "stopped" : "not ready";
        if (item == "media present") return Ready() ? "true" : "false";
        if (!Ready()) return {};
        if (item == "first track") return std::to_string(toc_->firstTrack);
        if (item == "number of tracks") return std::to_string(toc_->TrackCount());
        if (item == "current track") return std::to_string(TrackAt(Position()));
        if (item == "position") return Format(Position());
        return {};
    }

private:
    // Where the device stands: where a seek or a play left it, and before
    // either the start of the disc's first audio track.
    uint32_t Position() const { return placed_ ? position_.load() : FirstAudio(); }
    void MoveTo(uint32_t sector) {
        position_ = sector;
        placed_ = true;
    }
    // Only track entries are scanned, not the lead-out; if every track is data, the first track's
    // start is used.
    uint32_t FirstAudio() const {
        for (int i = 0; i < toc_->TrackCount(); ++i)
            if (!toc_->entries[static_cast<size_t>(i)].IsData()) return toc_->entries[static_cast<size_t>(i)].start;
        return toc_->entries.front().start;
    }
    // The sector after the disc's last audio track.
    uint32_t End() const {
        for (int i = toc_->TrackCount() - 1; i >= 0; --i) {
            const TocEntry& e = toc_->entries[static_cast<size_t>(i)];
            if (!e.IsData()) return e.start + AudioSectorsOf(*toc_, i);
        }
        return FirstAudio();
    }
    // Picks the last track whose start is at or before the sector; a sector before every track
    // counts as the first track.
    int TrackAt(uint32_t sector) const {
        int track = toc_->firstTrack;
        for (int i = 0; i < toc_->TrackCount(); ++i)
            if (toc_->entries[static_cast<size_t>(i)].start <= sector) track = toc_->firstTrack + i;
        return track;
    }
    // The sector a position in the device's time format names; -1 when none.
    long SectorOf(const std::string& text) const {
        std::vector<long> f = Fields(text);
        for (long v : f)
            if (v < 0) return -1;
        long sector = -1;
        switch (format_) {
            case TimeFormat::Milliseconds:
                // Milliseconds are counted from the first audio track at 75 sectors a second:
                // "60000" gives FirstAudio plus 4500.
                if (f.size() == 1) sector = static_cast<long>(FirstAudio()) + f[0] * 75 / 1000;
                break;
            case TimeFormat::Msf:
                if (!f.empty() && f.size() <= 3) {
                    long m = f[0], s = f.size() > 1 ? f[1] : 0, fr = f.size() > 2 ? f[2] : 0;
                    // MSF is absolute disc time including the lead-in: "2:00:00" gives 120*75-150
                    // = 8850, while "0:01:00" gives -75 and is rejected below.
                    sector = (m * 60 + s) * 75 + fr - static_cast<long>(kLeadIn);
                }
                break;
            case TimeFormat::Tmsf: {
                if (f.empty() || f.size() > 4) break;
                // The track number becomes an index into the entries: with firstTrack 1, track 3
                // is entries[2].
                const long index = f[0] - toc_->firstTrack;
                if (index < 0 || index >= toc_->TrackCount()) return -1;
                if (toc_->entries[static_cast<size_t>(index)].IsData()) return -1;
                long m = f.size() > 1 ? f[1] : 0, s = f.size() > 2 ? f[2] : 0, fr = f.size() > 3 ? f[3] : 0;
                // TMSF is an offset from the start of the named track: "3:01:00:00" is track 3's
                // start plus 4500 sectors.
                sector = static_cast<long>(toc_->entries[static_cast<size_t>(index)].start) + (m * 60 + s) * 75 + fr;
                break;
            }
        }
        // The range includes End itself, so a seek to the exact end is accepted.
        if (sector < static_cast<long>(FirstAudio()) || sector > static_cast<long>(End())) return -1;
        return sector;
    }
    std::string Format(uint32_t sector) const {
        auto two = [](long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        switch (format_) {
            // The reverse of parsing, rounded down: FirstAudio+4500 gives "60000", and positions
            // between sectors are lost, so 10 ms reads back as 0.
            case TimeFormat::Milliseconds: return std::to_string((sector - FirstAudio()) * 1000 / 75);
            case TimeFormat::Msf: {
                long s = static_cast<long>(sector + kLeadIn);
                // A minute is 4500 sectors: sector 8850 becomes 9000 with the lead-in, which
                // prints as "02:00:00"; more than 99 minutes prints three digits.
                return two(s / 4500) + ":" + two(s / 75 % 60) + ":" + two(s % 75);
            }
            case TimeFormat::Tmsf: {
                int track = TrackAt(sector);
                // The offset is taken from the start of the track that holds the sector, so
                // TrackAt and this index always agree.
                long s = static_cast<long>(sector - toc_->entries[static_cast<size_t>(track - toc_->firstTrack)].start);
                return two(track) + ":" + two(s / 4500) + ":" + two(s / 75 % 60) + ":" + two(s % 75);
            }
        }
        return {};
    }

    // The playing thread: reads the sectors in steps and writes them to the
    // output; a sector that cannot be read plays as silence.
    void Run(std::unique_ptr<audio::Sink> sink, uint32_t end) {
        std::vector<uint8_t> bytes(kSectorsPerStep * kSectorBytes);
        std::vector<float> frames(kSectorsPerStep * kFramesPerSector * 2);
        bool failed = false;
        while (!stop_.load() && position_.load() < end && !failed) {
            const uint32_t start = position_.load();
            const uint32_t count = std::min(kSectorsPerStep, end - start);
            std::span<uint8_t> out(bytes.data(), count * kSectorBytes);
            // The whole step is tried first; if that fails, each sector is read again on its own
            // and only the ones that still fail are zeroed, so one bad sector costs just 1/75 s of
            // silence.
            if (!drive_->ReadAudio(start, count, out)) {
                for (uint32_t i = 0; i < count; ++i) {
                    std::span<uint8_t> one(bytes.data() + i * kSectorBytes, kSectorBytes);
                    if (!drive_->ReadAudio(start + i, 1, one)) std::fill(one.begin(), one.end(), uint8_t{0});
                }
            }
            const size_t samples = count * kFramesPerSector * 2;
            for (size_t i = 0; i < samples; ++i) {
                // The drive's samples are little-endian signed 16-bit values, scaled by 1/32768
                // into [-1, 1).
                const auto v = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
                frames[i] = static_cast<float>(v) / 32768.0f;
            }
            try {
                sink->Write(frames.data(), count * kFramesPerSector, stop_);
            } catch (...) {
                failed = true;
            }
            // The position advances only if no stop arrived, so after a stop it marks the start of
            // the interrupted step, and a later play without "from" resumes from there.
            if (!stop_.load()) position_ = start + count;
        }
        try {
            // Finish is told whether playback ran to the end without a stop or a write failure;
            // its own failures are ignored.
            sink->Finish(!stop_.load() && !failed);
        } catch (...) {
        }
        // Clearing playing_ lets Ready and Status read the drive again.
        playing_ = false;
    }

    DriveInfo info_;
    std::unique_ptr<CdDrive> drive_;
    std::optional<TableOfContents> toc_;
    TimeFormat format_ = TimeFormat::Milliseconds;
    std::atomic<uint32_t> position_{0};
    // Not atomic because only command calls, made under the table mutex, ever read or write it.
    bool placed_ = false;  // a seek or play has set the position
    std::atomic<bool> stop_{false};
    std::atomic<bool> playing_{false};
    std::thread player_;
};

// Maps each alias to its open device; output is the sink specification used by every play started
// after it is set.
struct Devices {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<CdAudioDevice>> open;
    std::string output;
};

Devices& Table() {
    static Devices devices;
    return devices;
}

// The words of a command without "wait", "notify" and "shareable", which
// change nothing here: every command is carried out before it returns.
std::vector<std::string> Meaningful(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const auto& w : words)
        if (w != "wait" && w != "notify" && w != "shareable") out.push_back(w);
    return out;
}

// "open cdaudio" opens drive 0 of ListDrives' order, and "cdaudio:N" opens drive N; the alias
// defaults to the element, e.g. "open cdaudio:1 alias cd type cdaudio".
long Open(const std::vector<std::string>& w, Devices& t) {
    if (w.size() < 2) return kMciMissingParameter;
    std::string element = w[1];
    std::string alias = element;
    for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "alias" && i + 1 < w.size()) alias = w[++i];
        else if (w[i] == "type" && i + 1 < w.size()) {
            if (w[++i] != "cdaudio") return kMciInvalidDevice;
        } else return kMciUnrecognizedCommand;
    }
    long drive = 0;
    // A prefix test; a bad index such as "cdaudio:x", or one of kMaxDrives or more, becomes -1 and
    // is refused as cannot open.
    if (element.rfind("cdaudio:", 0) == 0) drive = Number(element.substr(8), static_cast<long>(kMaxDrives) - 1);
    else if (element != "cdaudio") return kMciInvalidDevice;
    if (drive < 0) return kMciCannotOpen;
    // Opening the same alias twice is refused rather than replacing the device that is open.
    if (t.open.count(alias)) return kMciCannotOpen;  // the alias is taken
    auto source = Drives();
    std::vector<DriveInfo> drives = source->ListDrives();
    if (drives.size() > kMaxDrives) drives.resize(kMaxDrives);
    if (static_cast<size_t>(drive) >= drives.size()) return kMciCannotOpen;
    std::unique_ptr<CdDrive> opened = source->Open(drives[static_cast<size_t>(drive)]);
    if (!opened) return kMciCannotOpen;
    t.open[alias] = std::make_unique<CdAudioDevice>(drives[static_cast<size_t>(drive)], std::move(opened));
    return kMciOk;
}

// w[1] is always the alias here; "pause" does the same as "stop", and since the position is kept,
// a later plain "play" resumes.
long Command(const std::vector<std::string>& w, CdAudioDevice& d, const std::string& output, std::string* reply) {
    const std::string& verb = w[0];
    if (verb == "stop" || verb == "pause") {
        if (w.size() != 2) return kMciUnrecognizedCommand;
        d.Stop();
        return kMciOk;
    }
    if (verb == "set") {
        if (w.size() != 5 || w[2] != "time" || w[3] != "format") return kMciUnrecognizedCommand;
        if (w[4] == "tmsf") d.SetFormat(TimeFormat::Tmsf);
        else if (w[4] == "msf") d.SetFormat(TimeFormat::Msf);
        else if (w[4] == "milliseconds" || w[4] == "ms") d.SetFormat(TimeFormat::Milliseconds);
        else return kMciBadTimeFormat;
        return kMciOk;
    }
    if (verb == "seek") {
        if (w.size() != 4 || w[2] != "to") return kMciUnrecognizedCommand;
        return d.Seek(w[3]);
    }
    if (verb == "play") {
        std::string from, to;
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "from" && i + 1 < w.size()) from = w[++i];
            else if (w[i] == "to" && i + 1 < w.size()) to = w[++i];
            else return kMciUnrecognizedCommand;
        }
        return d.Play(from, to, output);
    }
    if (verb == "status") {
        if (w.size() < 3) return kMciMissingParameter;
        std::string item = w[2];
        // A multi-word item is rejoined with single spaces, so "status cd media present" asks for
        // "media present".
        for (size_t i = 3; i < w.size(); ++i) item += " " + w[i];
        std::string value = d.Status(item);
        // An unknown item also returns an empty value and is therefore reported as not ready.
        if (value.empty()) return item == "mode" ? kMciOk : kMciDeviceNotReady;
        if (reply) *reply = value;
        return kMciOk;
    }
    return kMciUnrecognizedCommand;
}

}  // namespace

long MciSendString(const std::string& command, std::string* reply) {
    if (reply) reply->clear();
    std::vector<std::string> w = Meaningful(Words(Lower(command)));
    if (w.empty()) return kMciUnrecognizedCommand;
    Devices& t = Table();
    // One mutex serialises every command and every change to the output, including the start of
    // player threads.
    std::unique_lock lock(t.mutex);
    if (w[0] == "open") return Open(w, t);
    if (w[0] == "close") {
        if (w.size() != 2) return kMciUnrecognizedCommand;
        if (w[1] == "all") {
            // The devices are moved out and the lock is released before they are destroyed, so
            // joining their players does not block other commands.
            auto closing = std::move(t.open);
            t.open.clear();
            lock.unlock();
            closing.clear();  // each device stops playing as it goes
            return kMciOk;
        }
        auto it = t.open.find(w[1]);
        if (it == t.open.end()) return kMciInvalidDevice;
        // The device is destroyed on return, which stops and joins its player while the lock is
        // still held.
        auto device = std::move(it->second);
        t.open.erase(it);
        return kMciOk;
    }
    if (w.size() < 2) return kMciMissingParameter;
    auto it = t.open.find(w[1]);
    if (it == t.open.end()) return kMciInvalidDevice;
    // Play reads the output specification here while the lock is held, so a concurrent
    // SetCdAudioOutput cannot change it halfway.
    return Command(w, *it->second, t.output, reply);
}

// Takes effect for plays started afterwards; a play that is already running keeps its sink.
void SetCdAudioOutput(const std::string& sinkSpec) {
    Devices& t = Table();
    std::lock_guard lock(t.mutex);
    t.output = sinkSpec;
}

}  // namespace cd
