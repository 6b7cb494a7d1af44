#include "platform/testing/name_taken_after_look/name_taken_after_look.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

std::mutex stateMutex;
std::atomic<bool> armed{false};
std::atomic<bool> taken{false};
std::string takenPath;
std::string takenFolder;  // with its trailing "/"
std::string takenContent;

// Makes the other program's file when `looked` is in its folder and nothing
// made it yet; only once.
void TakeAfterLookAt(const char* looked) {
    if (!armed || !looked) return;
    std::lock_guard lock(stateMutex);
    if (!armed || std::string(looked).rfind(takenFolder, 0) != 0) return;
    armed = false;
    const int fd = ::open(takenPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const bool written =
        ::write(fd, takenContent.data(), takenContent.size()) == static_cast<ssize_t>(takenContent.size());
    taken = ::close(fd) == 0 && written;
}

}  // namespace

extern "C" int lstat(const char* path, struct stat* status) noexcept {
    static const auto next = reinterpret_cast<int (*)(const char*, struct stat*)>(::dlsym(RTLD_NEXT, "lstat"));
    const int result = next(path, status);
    if (result != 0 && errno == ENOENT) {
        TakeAfterLookAt(path);
        errno = ENOENT;
    }
    return result;
}

namespace testing {

NameTakenAfterLook::NameTakenAfterLook(const std::string& path, const std::string& content) {
    std::lock_guard lock(stateMutex);
    takenPath = path;
    takenFolder = path.substr(0, path.rfind('/') + 1);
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
