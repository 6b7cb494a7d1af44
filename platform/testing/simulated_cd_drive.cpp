#include "platform/testing/simulated_cd_drive.h"

#include <string>
#include <thread>

namespace testing {
namespace {

constexpr uint32_t kSessionGap = 11250;

}  // namespace

SimulatedDisc SimulatedDisc::Audio(std::vector<uint32_t> lengths) {
    SimulatedDisc disc;
    for (uint32_t sectors : lengths) disc.tracks.push_back({sectors, false});
    return disc;
}

cd::TableOfContents SimulatedDisc::Toc() const {
    if (table) return *table;
    cd::TableOfContents toc;
    toc.firstTrack = firstTrack;
    toc.lastTrack = firstTrack + static_cast<int>(tracks.size()) - 1;
    uint32_t start = firstStart;
    bool afterAudio = false;
    for (const SimulatedTrack& track : tracks) {
        if (track.data && afterAudio) start += kSessionGap;
        toc.entries.push_back({static_cast<uint8_t>(track.data ? cd::kDataTrackBit : 0), start});
        start += track.sectors;
        afterAudio = !track.data;
    }
    toc.entries.push_back({0, start});
    return toc;
}

// An opened drive reads whatever disc its bay holds at the time of each
// read: a disc taken out leaves it with no table and no sectors, as a real
// drive is left.
class SimulatedDriveSource::Drive : public cd::CdDrive {
public:
    Drive(size_t bay, SimulatedDriveSource& source) : bay_(bay), source_(source) {}

    std::optional<cd::TableOfContents> ReadToc() override {
        const auto disc = source_.DiscIn(bay_);
        if (!disc || disc->tableUnreadable) return std::nullopt;
        return disc->Toc();
    }

    bool ReadAudio(uint32_t start, uint32_t count, std::span<uint8_t> out) override {
        ++source_.readCalls_;
        const auto delay = source_.readDelay_.load();
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        const auto disc = source_.DiscIn(bay_);
        if (!disc || out.size() < static_cast<size_t>(count) * cd::kSectorBytes) return false;
        bool allRead = true;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t sector = start + i;
            uint8_t* bytes = out.data() + static_cast<size_t>(i) * cd::kSectorBytes;
            if (disc->unreadable.count(sector)) {
                allRead = false;
                continue;
            }
            for (uint32_t k = 0; k < cd::kSectorBytes; ++k) bytes[k] = SimulatedSectorByte(sector, k);
        }
        return allRead;
    }

private:
    const size_t bay_;
    SimulatedDriveSource& source_;
};

SimulatedDriveSource::SimulatedDriveSource(size_t drives, std::chrono::milliseconds pollInterval)
    : bays_(drives), pollInterval_(pollInterval) {}

std::string SimulatedDriveSource::PathOf(size_t drive) const { return "/dev/simcd" + std::to_string(drive); }

void SimulatedDriveSource::Insert(size_t drive, SimulatedDisc disc) {
    std::lock_guard lock(mutex_);
    bays_.at(drive).disc = std::make_shared<const SimulatedDisc>(std::move(disc));
}

void SimulatedDriveSource::Remove(size_t drive) {
    std::lock_guard lock(mutex_);
    bays_.at(drive).disc.reset();
}

std::shared_ptr<const SimulatedDisc> SimulatedDriveSource::DiscIn(size_t drive) const {
    std::lock_guard lock(mutex_);
    return bays_.at(drive).disc;
}

void SimulatedDriveSource::SetOpenFails(size_t drive, bool fails) {
    std::lock_guard lock(mutex_);
    bays_.at(drive).openFails = fails;
}

std::vector<cd::DriveInfo> SimulatedDriveSource::ListDrives() {
    std::lock_guard lock(mutex_);
    std::vector<cd::DriveInfo> drives;
    for (size_t i = 0; i < bays_.size(); ++i)
        drives.push_back({PathOf(i), "SIMUL   ", "CD-ROM " + std::to_string(i), "1.0 ", ""});
    return drives;
}

std::optional<size_t> SimulatedDriveSource::IndexOf(const cd::DriveInfo& drive) const {
    for (size_t i = 0; i < bays_.size(); ++i)
        if (PathOf(i) == drive.devicePath) return i;
    return std::nullopt;
}

std::unique_ptr<cd::CdDrive> SimulatedDriveSource::Open(const cd::DriveInfo& drive) {
    std::lock_guard lock(mutex_);
    const auto index = IndexOf(drive);
    if (!index || bays_[*index].openFails) return nullptr;
    return std::make_unique<Drive>(*index, *this);
}

bool SimulatedDriveSource::HasMedia(const cd::DriveInfo& drive) {
    std::lock_guard lock(mutex_);
    const auto index = IndexOf(drive);
    return index && bays_[*index].disc != nullptr;
}

}  // namespace testing
