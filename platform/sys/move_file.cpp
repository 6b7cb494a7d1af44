#include "platform/sys/move_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {

bool Fail(int code, std::string* error) {
    if (error) *error = std::strerror(code);
    return false;
}

}  // namespace

bool MoveFileNoReplace(const std::string& from, const std::string& to, std::string* error) {
    if (from.empty() || to.empty()) return Fail(ENOENT, error);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS) return Fail(code, error);
    // A file system without the no-replace rename: a hard link fails when the
    // target exists, and the old name goes only once the new one stands.
    if (::link(from.c_str(), to.c_str()) != 0) return Fail(errno, error);
    if (::unlink(from.c_str()) != 0) {
        const int unlinkCode = errno;
        ::unlink(to.c_str());
        return Fail(unlinkCode, error);
    }
    return true;
}

}  // namespace sys
