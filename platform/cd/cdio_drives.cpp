// libcdio behind the drive interface. Audio goes through paranoia with full
// error correction; a sector paranoia gives up on counts as unreadable.
#include "platform/cd/cdio_drives.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>
#include <map>
#include <mutex>

namespace cd {
namespace {

// Retries paranoia spends on one sector before it gives up on it.
constexpr int kParanoiaRetries = 20;

// Paranoia's callback carries no pointer of ours; the reading thread's own
// flag tells whether the sector just read had a hard error or was skipped.
thread_local bool t_readFailed = false;

void NoteParanoiaEvent(long, paranoia_cb_mode_t mode) {
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP) t_readFailed = true;
}

class CdioDrive : public CdDrive {
public:
    explicit CdioDrive(CdIo_t* cdio) : cdio_(cdio) {}
    ~CdioDrive() override {
        if (paranoia_) cdio_paranoia_free(paranoia_);
        if (cdda_) cdio_cddap_close_no_free_cdio(cdda_);
        cdio_destroy(cdio_);
    }

    std::optional<TableOfContents> ReadToc() override {
        const track_t first = cdio_get_first_track_num(cdio_);
        const track_t count = cdio_get_num_tracks(cdio_);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return std::nullopt;
        TableOfContents toc;
        toc.firstTrack = first;
        toc.lastTrack = first + count - 1;
        for (int n = toc.firstTrack; n <= toc.lastTrack; ++n) {
            const lsn_t start = cdio_get_track_lsn(cdio_, static_cast<track_t>(n));
            if (start == CDIO_INVALID_LSN || start < 0) return std::nullopt;
            const bool audio = cdio_get_track_format(cdio_, static_cast<track_t>(n)) == TRACK_FORMAT_AUDIO;
            toc.entries.push_back({static_cast<uint8_t>(audio ? 0 : kDataTrackBit), static_cast<uint32_t>(start)});
        }
        const lsn_t leadOut = cdio_get_track_lsn(cdio_, CDIO_CDROM_LEADOUT_TRACK);
        if (leadOut == CDIO_INVALID_LSN || leadOut < 0) return std::nullopt;
        toc.entries.push_back({0, static_cast<uint32_t>(leadOut)});
        return toc;
    }

    bool ReadAudio(uint32_t start, uint32_t count, std::span<uint8_t> out) override {
        if (out.size() < static_cast<size_t>(count) * kSectorBytes || !OpenParanoia()) return false;
        cdio_paranoia_seek(paranoia_, static_cast<int32_t>(start), SEEK_SET);
        bool allRead = true;
        for (uint32_t i = 0; i < count; ++i) {
            t_readFailed = false;
            const int16_t* samples = cdio_paranoia_read_limited(paranoia_, &NoteParanoiaEvent, kParanoiaRetries);
            if (!samples || t_readFailed) {
                allRead = false;
                if (!samples) continue;
            }
            std::memcpy(out.data() + static_cast<size_t>(i) * kSectorBytes, samples, kSectorBytes);
        }
        return allRead;
    }

private:
    bool OpenParanoia() {
        if (paranoia_) return true;
        if (!cdda_) {
            cdda_ = cdio_cddap_identify_cdio(cdio_, CDDA_MESSAGE_FORGETIT, nullptr);
            if (!cdda_) return false;
            if (cdio_cddap_open(cdda_) != 0) return false;
        }
        paranoia_ = cdio_paranoia_init(cdda_);
        if (!paranoia_) return false;
        cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        return true;
    }

    CdIo_t* cdio_;
    cdrom_drive_t* cdda_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
};

class CdioDriveSource : public DriveSource {
public:
    CdioDriveSource() {
        // libcdio's own messages would reach the operator's terminal; its
        // failures show as missing drives and tables instead.
        cdio_loglevel_default = CDIO_LOG_ERROR;
    }

    // The drives libcdio finds now. A drive's names are read once, when it is
    // first seen, so the media poll does not open every drive each time.
    std::vector<DriveInfo> ListDrives() override {
        std::vector<DriveInfo> drives;
        char** devices = cdio_get_devices(DRIVER_DEVICE);
        if (!devices) return drives;
        for (char** d = devices; *d && drives.size() < kMaxDrives; ++d) drives.push_back(InfoOf(*d));
        cdio_free_device_list(devices);
        return drives;
    }

    std::unique_ptr<CdDrive> Open(const DriveInfo& drive) override {
        CdIo_t* cdio = cdio_open(drive.devicePath.c_str(), DRIVER_DEVICE);
        if (!cdio) return nullptr;
        return std::make_unique<CdioDrive>(cdio);
    }

    // The drive's own status, read without locking the tray or waiting for
    // the disc to spin up.
    bool HasMedia(const DriveInfo& drive) override {
        const int fd = ::open(drive.devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        ::close(fd);
        return status == CDS_DISC_OK;
    }

private:
    DriveInfo InfoOf(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            if (const auto known = known_.find(path); known != known_.end()) return known->second;
        }
        DriveInfo info;
        info.devicePath = path;
        if (CdIo_t* cdio = cdio_open(path.c_str(), DRIVER_DEVICE)) {
            cdio_hwinfo_t hw{};
            if (cdio_get_hwinfo(cdio, &hw)) {
                info.vendor = hw.psz_vendor;
                info.product = hw.psz_model;
                info.revision = hw.psz_revision;
            }
            cdio_destroy(cdio);
        }
        std::lock_guard lock(mutex_);
        known_[path] = info;
        return info;
    }

    std::mutex mutex_;
    std::map<std::string, DriveInfo> known_;
};

}  // namespace

std::shared_ptr<DriveSource> MakeCdioDriveSource() { return std::make_shared<CdioDriveSource>(); }

}  // namespace cd
