#include "platform/cd/cd_drive.h"

#include <mutex>

#include "platform/cd/cdio_drives.h"

namespace cd {
namespace {

// The gap a multisession disc leaves before its data session: 150 seconds.
constexpr uint32_t kSessionGapSectors = 11250;

std::mutex g_sourceMutex;
std::shared_ptr<DriveSource> g_source;

}  // namespace

std::shared_ptr<DriveSource> Drives() {
    std::lock_guard lock(g_sourceMutex);
    if (!g_source) g_source = MakeCdioDriveSource();
    return g_source;
}

void SetDriveSource(std::shared_ptr<DriveSource> source) {
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

bool IsUsableToc(const TableOfContents& toc) {
    const int count = toc.TrackCount();
    if (toc.firstTrack < 1 || count < 1 || count > kMaxTracks || toc.lastTrack > kMaxTracks) return false;
    if (toc.entries.size() != static_cast<size_t>(count) + 1) return false;
    for (size_t i = 1; i < toc.entries.size(); ++i)
        if (toc.entries[i].start < toc.entries[i - 1].start) return false;
    return true;
}

uint32_t AudioSectorsOf(const TableOfContents& toc, int index) {
    const TocEntry& entry = toc.entries[static_cast<size_t>(index)];
    const TocEntry& next = toc.entries[static_cast<size_t>(index) + 1];
    uint32_t sectors = next.start - entry.start;
    if (next.IsData() && sectors > kSessionGapSectors) sectors -= kSessionGapSectors;
    return sectors;
}

}  // namespace cd
