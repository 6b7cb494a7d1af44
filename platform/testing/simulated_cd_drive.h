// A simulated CD drive for the CD layer: discs made of tracks of given
// lengths (a data session after the audio starts 11250 sectors after the last
// audio track), sectors that never read, a table of contents given as is, a
// drive that cannot be opened, and discs inserted and removed while the
// system runs (a drive opened before then reads the disc of the moment, so
// one taken out leaves it with nothing to read). Sector bytes follow
// SimulatedSectorByte, so a test can check every byte written.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/cd/cd_drive.h"

namespace testing {

struct SimulatedTrack {
    uint32_t sectors = 0;
    bool data = false;
};

struct SimulatedDisc {
    int firstTrack = 1;
    std::vector<SimulatedTrack> tracks;
    // Where the first track starts.
    uint32_t firstStart = 0;
    // Sectors that fail every read.
    std::set<uint32_t> unreadable;
    // A table read as it stands, in place of the one the tracks make.
    std::optional<cd::TableOfContents> table;
    bool tableUnreadable = false;

    // Audio tracks of the given lengths in sectors.
    static SimulatedDisc Audio(std::vector<uint32_t> lengths);
    cd::TableOfContents Toc() const;
};

// The byte at `offset` of simulated sector `sector`.
inline uint8_t SimulatedSectorByte(uint32_t sector, uint32_t offset) {
    return static_cast<uint8_t>(sector * 7u + offset);
}

class SimulatedDriveSource : public cd::DriveSource {
public:
    explicit SimulatedDriveSource(size_t drives = 1,
                                  std::chrono::milliseconds pollInterval = std::chrono::milliseconds(20));

    // "/dev/simcd0", "/dev/simcd1"...
    std::string PathOf(size_t drive) const;
    void Insert(size_t drive, SimulatedDisc disc);
    void Remove(size_t drive);
    void SetOpenFails(size_t drive, bool fails);
    // Time each ReadAudio call takes, for a rip that must still be running.
    void SetReadDelay(std::chrono::microseconds delay) { readDelay_ = delay; }
    size_t ReadCalls() const { return readCalls_; }

    std::vector<cd::DriveInfo> ListDrives() override;
    std::unique_ptr<cd::CdDrive> Open(const cd::DriveInfo& drive) override;
    bool HasMedia(const cd::DriveInfo& drive) override;
    std::chrono::milliseconds MediaPollInterval() const override { return pollInterval_; }

private:
    struct Bay {
        std::shared_ptr<const SimulatedDisc> disc;
        bool openFails = false;
    };
    class Drive;
    std::optional<size_t> IndexOf(const cd::DriveInfo& drive) const;
    std::shared_ptr<const SimulatedDisc> DiscIn(size_t drive) const;

    mutable std::mutex mutex_;
    std::vector<Bay> bays_;
    std::chrono::milliseconds pollInterval_;
    std::atomic<std::chrono::microseconds> readDelay_{std::chrono::microseconds(0)};
    std::atomic<size_t> readCalls_{0};
};

// Makes `source` the process's drive source for as long as this lives.
class ScopedDriveSource {
public:
    explicit ScopedDriveSource(std::shared_ptr<cd::DriveSource> source) { cd::SetDriveSource(std::move(source)); }
    ~ScopedDriveSource() { cd::SetDriveSource(nullptr); }
    ScopedDriveSource(const ScopedDriveSource&) = delete;
    ScopedDriveSource& operator=(const ScopedDriveSource&) = delete;
};

}  // namespace testing
