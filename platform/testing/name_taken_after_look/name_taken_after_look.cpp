#include "platform/testing/name_taken_after_look/name_taken_after_look.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>

namespace {

std::mutex stateMutex;
std::atomic<bool> armed{false};
std::atomic<bool> taken{false};
std::string takenPath;
std::string takenContent;

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The C library's open, which the other program makes its file with.
int RealOpen(const char* path, int flags, mode_t mode) {
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

// Makes the other program's file when `name` is the name it waits for and
// nothing made it yet; only once. The caller's errno is kept.
void TakeName(const char* name) {
    if (!armed || !name) return;
    const int saved = errno;
    std::lock_guard lock(stateMutex);
    if (armed && takenPath == name) {
        armed = false;
        const int fd = RealOpen(takenPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            const bool written =
                ::write(fd, takenContent.data(), takenContent.size()) == static_cast<ssize_t>(takenContent.size());
            taken = ::close(fd) == 0 && written;
        }
    }
    errno = saved;
}

// A look that found `path` free: the other program takes the name right after.
int LookThenTake(int (*look)(const char*, struct stat*), const char* path, struct stat* status) {
    const int result = look(path, status);
    if (result != 0 && errno == ENOENT) TakeName(path);
    return result;
}

}  // namespace

extern "C" int lstat(const char* path, struct stat* status) noexcept {
    static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
    return LookThenTake(next, path, status);
}

extern "C" int stat(const char* path, struct stat* status) noexcept {
    static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
    return LookThenTake(next, path, status);
}

// An open that may create the file: the other program made it just before.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (flags & O_CREAT) TakeName(path);
    return RealOpen(path, flags, mode);
}

namespace testing {

NameTakenAfterLook::NameTakenAfterLook(const std::string& path, const std::string& content) {
    std::lock_guard lock(stateMutex);
    takenPath = path;
    takenContent = content;
    taken = false;
    armed = true;
}

NameTakenAfterLook::~NameTakenAfterLook() {
    std::lock_guard lock(stateMutex);
    armed = false;
}

bool NameTakenAfterLook::Taken() const { return taken; }

}  // namespace testing
