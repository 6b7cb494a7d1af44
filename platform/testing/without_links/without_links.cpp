#include "platform/testing/without_links/without_links.h"

#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

std::mutex folderMutex;
std::string refusedFolder;  // with its trailing "/"; empty: nothing is refused
std::atomic<int> refusedRenames{0};
std::atomic<int> refusedLinks{0};

bool InRefusedFolder(const char* path) {
    if (!path) return false;
    std::lock_guard lock(folderMutex);
    return !refusedFolder.empty() && std::string(path).rfind(refusedFolder, 0) == 0;
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
                         unsigned int flags) noexcept {
    if ((flags & RENAME_NOREPLACE) && InRefusedFolder(newPath)) {
        ++refusedRenames;
        errno = EINVAL;
        return -1;
    }
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(oldDir, oldPath, newDir, newPath, flags);
}

extern "C" int link(const char* from, const char* to) noexcept {
    if (InRefusedFolder(to)) {
        ++refusedLinks;
        errno = EPERM;
        return -1;
    }
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

namespace testing {

FolderWithoutLinks::FolderWithoutLinks(const std::string& folder)
    : renamesBefore_(refusedRenames), linksBefore_(refusedLinks) {
    std::lock_guard lock(folderMutex);
    refusedFolder = folder.ends_with('/') ? folder : folder + "/";
}

FolderWithoutLinks::~FolderWithoutLinks() {
    std::lock_guard lock(folderMutex);
    refusedFolder.clear();
}

bool FolderWithoutLinks::RenameAndLinkRefused() const {
    return refusedRenames > renamesBefore_ && refusedLinks > linksBefore_;
}

}  // namespace testing
