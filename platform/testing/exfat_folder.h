// A folder on an exFAT file system of its own, mounted through FUSE as a USB
// stick is on many desktops: a small image made with mkfs.exfat on a loop
// device. It needs root, a free loop device, mkfs.exfat and mount.exfat-fuse;
// where one is missing the folder is not made, and Reason() says why.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/temporary_folder.h"

namespace testing {

class ExfatFolder {
public:
    ExfatFolder();
    // Unmounts the file system and frees the loop device.
    ~ExfatFolder();
    ExfatFolder(const ExfatFolder&) = delete;
    ExfatFolder& operator=(const ExfatFolder&) = delete;

    explicit operator bool() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    // The mounted file system's top folder.
    const std::filesystem::path& path() const { return mountPoint_; }
    std::filesystem::path operator/(const std::string& name) const { return mountPoint_ / name; }

private:
    bool Run(const std::string& program, const std::vector<std::string>& args, std::string* output = nullptr);

    TemporaryFolder work_;
    std::filesystem::path mountPoint_;
    std::string loopDevice_;
    std::string reason_;
    bool attached_ = false;  // mount.exfat-fuse succeeded
    bool mounted_ = false;   // and the file system stands at the mount point
};

}  // namespace testing
