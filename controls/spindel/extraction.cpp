// Extraction of one track to a WAV file on a worker thread: the track's audio
// sectors are read 26 at a time and appended to the file as they arrive; the
// header is written first with size 0 and again with the bytes written at the
// end. A chunk that cannot be read is read again sector by sector, and a
// sector that still cannot be read is written as silence, so the file keeps
// the track's length and timing; but reads that fail because the disc is gone
// (no disc in the drive, or its table of contents no longer reads) fail the
// extraction. An abort is looked for between reads, retries included, so it
// ends the extraction once the read in progress is done. Diagnostic lines go
// to standard output.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "controls/spindel/cd_engine.h"
#include "controls/spindel/wav_file.h"
#include "platform/sys/move_file.h"

namespace controls::spindel {
namespace {

constexpr uint32_t kChunkSectors = 26;
constexpr int kReadAttempts = 3;
constexpr std::chrono::milliseconds kAbortPollStep{100};

void Diagnostic(const char* format, auto... values) {
    std::printf(format, values...);
    std::fflush(stdout);
}

// Up to three attempts; false also when an abort came before one of them.
bool ReadWithRetries(cd::CdDrive& drive, uint32_t start, uint32_t count, std::span<uint8_t> out,
                     const std::atomic<int>& abort) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (abort) return false;
        if (drive.ReadAudio(start, count, out)) return true;
    }
    return false;
}

// Whether the drive still holds a disc whose table of contents reads.
bool DiscPresent(const cd::DriveInfo& info, cd::CdDrive& drive) {
    if (!cd::Drives()->HasMedia(info)) return false;
    const auto toc = drive.ReadToc();
    return toc && cd::IsUsableToc(*toc);
}

}  // namespace

void CDEngine::StartExtraction(int32_t drive, int32_t index, std::string path) {
    {
        std::lock_guard lock(extractingMutex_);
        if (extracting_) {
            Diagnostic("Extraction of track %d refused: an extraction is running\n", index);
            return;
        }
        extracting_ = true;
    }
    abort_ = 0;
    StartWorker([this, drive, index, path = std::move(path)] { RunExtraction(drive, index, path); });
}

// The extracting flag is cleared before the completion notice is sent:
// AbortAndWait waits on the host's thread, where the notice is delivered.
void CDEngine::RunExtraction(int32_t drive, int32_t index, const std::string& path) {
    if (ExtractTrackToFile(drive, index, path) != Outcome::Complete) {
        totalSectors_ = 0;
        sectorsDone_ = 0;
    }
    {
        std::lock_guard lock(extractingMutex_);
        extracting_ = false;
    }
    extractionEnded_.notify_all();
    NotifyExtractionComplete(index);
}

CDEngine::Outcome CDEngine::ExtractTrackToFile(int32_t drive, int32_t index, const std::string& path) {
    const auto info = DriveAt(drive);
    if (!info) return Outcome::CannotStart;
    auto cdDrive = cd::Drives()->Open(*info);
    if (!cdDrive) return Outcome::CannotStart;
    const auto toc = cdDrive->ReadToc();
    if (!toc || !cd::IsUsableToc(*toc) || index < 0 || index >= toc->TrackCount()) return Outcome::CannotStart;

    const uint32_t start = toc->entries[static_cast<size_t>(index)].start;
    const uint32_t total = cd::AudioSectorsOf(*toc, index);
    totalSectors_ = total;
    sectorsDone_ = 0;
    if (abort_ || path.empty()) return Outcome::CannotStart;

    // A file that stood before is the host's (one it made ready for the track,
    // claiming the name): a failed extraction leaves it there, empty, so the
    // name stays the host's. A file the extraction made itself is removed.
    const bool made = sys::ClaimName(path) == 0;
    const auto discard = [&] {
        std::error_code ignored;
        if (made)
            std::filesystem::remove(path, ignored);
        else
            std::filesystem::resize_file(path, 0, ignored);
    };
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    if (!file) {
        discard();
        return Outcome::CannotStart;
    }
    const auto failed = [&](const char* why) {
        std::fclose(file);
        discard();
        Diagnostic("Extraction to %s failed: %s\n", path.c_str(), why);
        return Outcome::Failed;
    };
    const auto writeFailed = [&] { return failed("the file could not be written"); };
    const auto discGone = [&] { return failed("the disc left the drive"); };
    if (!WriteWavHeader(file, 0)) return writeFailed();
    Diagnostic("Beginning to rip %u sectors starting at sector %u\n", total, start);

    std::vector<uint8_t> buffer(static_cast<size_t>(kChunkSectors) * cd::kSectorBytes);
    uint32_t current = start;
    uint32_t remaining = total;
    uint32_t chunkSize = kChunkSectors;
    uint32_t chunks = 0;
    uint32_t unreadable = 0;
    uint32_t bytesWritten = 0;
    while (remaining > 0 && !abort_) {
        if (chunks++ % 5 == 0) Diagnostic("%u: %u\n", current, remaining);
        if (remaining < chunkSize) chunkSize = remaining;
        const std::span<uint8_t> chunk(buffer.data(), static_cast<size_t>(chunkSize) * cd::kSectorBytes);
        if (!ReadWithRetries(*cdDrive, current, chunkSize, chunk, abort_)) {
            // A chunk cut short by an abort is left out of the file.
            if (abort_) break;
            if (!DiscPresent(*info, *cdDrive)) return discGone();
            for (uint32_t i = 0; i < chunkSize && !abort_; ++i) {
                const auto sector = chunk.subspan(static_cast<size_t>(i) * cd::kSectorBytes, cd::kSectorBytes);
                if (ReadWithRetries(*cdDrive, current + i, 1, sector, abort_) || abort_) continue;
                if (!DiscPresent(*info, *cdDrive)) return discGone();
                std::fill(sector.begin(), sector.end(), uint8_t{0});
                ++unreadable;
                Diagnostic("Error at %u: written as silence\n", current + i);
            }
            if (abort_) break;
        }
        if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) return writeFailed();
        bytesWritten += static_cast<uint32_t>(chunk.size());
        current += chunkSize;
        remaining -= chunkSize;
        sectorsDone_ = current - start;
    }
    if (!WriteWavHeader(file, bytesWritten) || std::fflush(file) != 0) return writeFailed();
    if (std::fclose(file) != 0) {
        discard();
        return Outcome::Failed;
    }
    if (unreadable > 0) Diagnostic("%u unreadable sectors written as silence\n", unreadable);
    return Outcome::Complete;
}

void CDEngine::AbortAndWait() {
    abort_ = 1;
    std::unique_lock lock(extractingMutex_);
    while (extracting_) extractionEnded_.wait_for(lock, kAbortPollStep);
}

}  // namespace controls::spindel
