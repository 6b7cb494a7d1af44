#include "platform/sys/move_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {

// Names tried before a search for a free one gives up.
constexpr int kMostNumberedNames = 10000;

bool Fail(int code, std::string* error) {
    if (error) *error = std::strerror(code);
    return false;
}

// 0 once `from` stands at `to`, else the error; EEXIST when `to` is taken.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return ENOENT;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS) return code;
    // A file system without the no-replace rename: a hard link fails when the
    // target exists, and the old name goes only once the new one stands.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int unlinkCode = errno;
        ::unlink(to.c_str());
        return unlinkCode;
    }
    return 0;
}

}  // namespace

bool MoveFileNoReplace(const std::string& from, const std::string& to, std::string* error) {
    const int code = MoveNoReplace(from, to);
    return code == 0 || Fail(code, error);
}

std::string NumberedName(const std::string& stem, int n) {
    return n <= 1 ? stem : stem + " (" + std::to_string(n) + ")";
}

std::string MoveFileToFreeName(const std::string& from, const std::string& stem, const std::string& extension,
                               std::string* error) {
    int code = EEXIST;
    for (int n = 1; n <= kMostNumberedNames && code == EEXIST; ++n) {
        const std::string to = NumberedName(stem, n) + extension;
        code = MoveNoReplace(from, to);
        if (code == 0) return to;
    }
    Fail(code, error);
    return {};
}

int CreateFileAtFreeName(const std::string& stem, const std::string& extension, std::string& path,
                         std::string* error) {
    int code = EEXIST;
    for (int n = 1; n <= kMostNumberedNames && code == EEXIST; ++n) {
        const std::string candidate = NumberedName(stem, n) + extension;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        code = errno;
    }
    Fail(code, error);
    return -1;
}

}  // namespace sys
