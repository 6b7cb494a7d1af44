// The hold one running program has on a folder, so that a second copy started
// on the same folder finds it taken and ends before it touches anything.
//
// It is an advisory lock (flock) on the folder itself: it needs no file of its
// own, works on a read-only folder, and goes with the process however that
// ends, so a program that crashed never blocks the next start. Programs it
// starts do not inherit it.
#pragma once

#include <filesystem>

#include "platform/sys/status.h"

namespace sys {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();  // releases
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder for this process. Fails when another holder has it
    // (Taken() tells) or the folder cannot be opened (the reason says which).
    Status Take(const std::filesystem::path& folder);
    // After a failed Take: whether it failed because another holder has the folder.
    bool Taken() const { return taken_; }
    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
    bool taken_ = false;
};

}  // namespace sys
