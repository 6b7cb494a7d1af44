// A folder closed to new files for the length of a test, the files already in
// it as open to writing as before: where a store or settings file stands whose
// save (a new file beside it, renamed over it) must fail while the file itself
// still opens.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace testing {

// The folder is made read-only, and where the tests run with rights that pass
// over that (root), it is also flagged immutable; both are undone at the end.
// False when neither keeps new files out here.
class FolderClosedToNewFiles {
public:
    explicit FolderClosedToNewFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
        ::chmod(folder_.c_str(), 0555);
        if (CanCreateIn()) immutable_ = SetImmutable(true);
    }
    ~FolderClosedToNewFiles() {
        if (immutable_) SetImmutable(false);
        ::chmod(folder_.c_str(), 0755);
    }
    FolderClosedToNewFiles(const FolderClosedToNewFiles&) = delete;
    FolderClosedToNewFiles& operator=(const FolderClosedToNewFiles&) = delete;

    explicit operator bool() const { return !CanCreateIn(); }

private:
    bool CanCreateIn() const {
        const std::filesystem::path probe = folder_ / ".write-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

    bool SetImmutable(bool on) const {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (set) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return set;
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
};

}  // namespace testing
