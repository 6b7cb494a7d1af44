// CD drives as the system sees them: a list of drives, each opened for its
// table of contents and for audio sectors of 2352 bytes (588 stereo frames of
// two 16-bit little-endian samples). Behind it stand libcdio and its paranoia
// reader on a real machine, or a simulated drive in tests.
//
// The drive source is process-wide, so a control library loaded by ProgID
// reads the same drives as its host (and, in a test, the host's simulation).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cd {

inline constexpr uint32_t kSectorBytes = 2352;
inline constexpr uint32_t kSectorsPerSecond = 75;
// The control bit of a table-of-contents entry that marks a data track.
inline constexpr uint8_t kDataTrackBit = 0x04;
// Tracks on one disc by the format's own limit.
inline constexpr int kMaxTracks = 99;
// Drives listed at most.
inline constexpr size_t kMaxDrives = 8;

// One drive as it names itself; `devicePath` ("/dev/sr0") is how the system
// names it to the operator and opens it.
struct DriveInfo {
    std::string devicePath;
    std::string vendor;
    std::string product;
    std::string revision;
    std::string vendorSpecific;
};

// One entry of the table of contents: its control bits and start sector
// (logical block address, 0 at the start of the first track's pregap end).
struct TocEntry {
    uint8_t control = 0;
    uint32_t start = 0;
    bool IsData() const { return (control & kDataTrackBit) != 0; }
};

// Tracks first..last, one entry each, then the lead-out entry.
struct TableOfContents {
    int firstTrack = 1;
    int lastTrack = 0;
    std::vector<TocEntry> entries;

    int TrackCount() const { return lastTrack - firstTrack + 1; }
};

// A drive opened for reading.
class CdDrive {
public:
    virtual ~CdDrive() = default;
    // The disc's table of contents; nullopt when there is no disc or it cannot
    // be read.
    virtual std::optional<TableOfContents> ReadToc() = 0;
    // Reads `count` audio sectors from `start` into `out` (count * 2352 bytes).
    // False when any of them could not be read.
    virtual bool ReadAudio(uint32_t start, uint32_t count, std::span<uint8_t> out) = 0;
};

class DriveSource {
public:
    virtual ~DriveSource() = default;
    virtual std::vector<DriveInfo> ListDrives() = 0;
    // Null when the drive cannot be opened.
    virtual std::unique_ptr<CdDrive> Open(const DriveInfo& drive) = 0;
    // Whether a disc is in the drive now.
    virtual bool HasMedia(const DriveInfo& drive) = 0;
    // How often the media state of the drives is looked at.
    virtual std::chrono::milliseconds MediaPollInterval() const { return std::chrono::seconds(2); }
};

// The process's drive source: the machine's drives through libcdio unless set
// otherwise (null sets the machine's again).
std::shared_ptr<DriveSource> Drives();
void SetDriveSource(std::shared_ptr<DriveSource> source);

// The validity rule every table of contents must meet before it is used: at
// most 99 tracks, an entry per track and the lead-out, and no track starting
// before the one before it (the lead-out included).
bool IsUsableToc(const TableOfContents& toc);

// The audio sectors of the track at 0-based `index`: the distance to the next
// entry, less the 11250-sector gap of a data session when the next entry is a
// data track and the distance exceeds it.
uint32_t AudioSectorsOf(const TableOfContents& toc, int index);

}  // namespace cd
