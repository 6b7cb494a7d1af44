#include "platform/sys/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

FolderLock::~FolderLock() { Release(); }

Status FolderLock::Take(const std::filesystem::path& folder) {
    Release();
    taken_ = false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Status::Failure(ErrnoText(folder.string(), errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        taken_ = err == EWOULDBLOCK;
        return Status::Failure(taken_ ? folder.string() + " is in use by another program"
                                      : ErrnoText(folder.string(), err));
    }
    fd_ = fd;
    return Status::Success();
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace sys
