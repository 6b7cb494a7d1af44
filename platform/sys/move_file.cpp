#include "platform/sys/move_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// Names tried before a search for a free one gives up.
constexpr int kMostNumberedNames = 10000;

bool Fail(int code, std::string* error) {
    if (error) *error = std::strerror(code);
    return false;
}

// Whether a refused hard link means the file system has none (FAT and exFAT,
// also through FUSE; many network shares) rather than that this one is barred.
bool LinksUnsupported(int code) { return code == EPERM || code == ENOSYS || code == EOPNOTSUPP; }

// For a file system with neither the no-replace rename nor hard links: the
// name is claimed by creating a file there exclusively, which fails when
// anything stands there, and `from` is then renamed onto that claim, which
// only this step made. A failed rename takes the claim away again.
int MoveOntoClaim(const std::string& from, const std::string& to) {
    struct stat status {};
    if (::lstat(from.c_str(), &status) != 0) return errno;
    if (const int code = ClaimName(to); code != 0) return code;
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    const int code = errno;
    ::unlink(to.c_str());
    return code;
}

// 0 once `from` stands at `to`, else the error; EEXIST when `to` is taken.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return ENOENT;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS) return code;
    // A file system without the no-replace rename: a hard link fails when the
    // target exists, and the old name goes only once the new one stands.
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int linkCode = errno;
        return LinksUnsupported(linkCode) ? MoveOntoClaim(from, to) : linkCode;
    }
    if (::unlink(from.c_str()) != 0) {
        const int unlinkCode = errno;
        ::unlink(to.c_str());
        return unlinkCode;
    }
    return 0;
}

// The title a numbered name was made from and its number: "Yankee (3)" is
// the third name of "Yankee"; a stem without a number of its own is the first
// of its own names.
std::pair<std::string, int> NumberedFrom(const std::string& stem) {
    const size_t open = stem.rfind(" (");
    if (open == std::string::npos || stem.size() < open + 4 || stem.back() != ')') return {stem, 1};
    const std::string digits = stem.substr(open + 2, stem.size() - open - 3);
    if (digits.size() > 5 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {stem, 1};
    const int n = std::stoi(digits);
    if (n < 2 || n > kMostNumberedNames) return {stem, 1};
    return {stem.substr(0, open), n};
}

// Offers `attempt` the names from `stem` + `extension` on, counted on from the
// number the stem already carries, while it answers EEXIST; returns its last
// answer (0 once it took a name).
int TryFreeNames(const std::string& stem, const std::string& extension,
                 const std::function<int(const std::string&)>& attempt) {
    auto [title, first] = NumberedFrom(stem);
    // A number is taken as one the rule wrote only beside the name it kept
    // apart from: "Psalm (23)" alone is a title of its own, and goes on as
    // "Psalm (23) (2)".
    struct stat status {};
    if (first > 1 && ::lstat((title + extension).c_str(), &status) != 0) {
        title = stem;
        first = 1;
    }
    int code = EEXIST;
    for (int n = first; n < first + kMostNumberedNames && code == EEXIST; ++n)
        code = attempt(NumberedName(title, n) + extension);
    return code;
}

}  // namespace

int ClaimName(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to, std::string* error) {
    const int code = MoveNoReplace(from, to);
    return code == 0 || Fail(code, error);
}

std::string NumberedName(const std::string& stem, int n) {
    return n <= 1 ? stem : stem + " (" + std::to_string(n) + ")";
}

std::string MoveFileToFreeName(const std::string& from, const std::string& stem, const std::string& extension,
                               std::string* error) {
    std::string taken;
    const int code = TryFreeNames(stem, extension, [&](const std::string& to) {
        const int moved = MoveNoReplace(from, to);
        if (moved == 0) taken = to;
        return moved;
    });
    if (code != 0) Fail(code, error);
    return taken;
}

int CreateFileAtFreeName(const std::string& stem, const std::string& extension, std::string& path,
                         std::string* error) {
    int fd = -1;
    const int code = TryFreeNames(stem, extension, [&](const std::string& candidate) {
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return errno;
        path = candidate;
        return 0;
    });
    if (code != 0) Fail(code, error);
    return fd;
}

}  // namespace sys
