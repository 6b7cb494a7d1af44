#include "platform/testing/exfat_folder.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "platform/sys/process.h"

namespace testing {

namespace {

constexpr std::uintmax_t kImageBytes = 16u << 20;
constexpr auto kCommandTime = std::chrono::seconds(30);
constexpr long kFuseMagic = 0x65735546;

}  // namespace

bool ExfatFolder::Run(const std::string& program, const std::vector<std::string>& args, std::string* output) {
    const sys::CapturedRun run = sys::RunAndCapture(program, args, kCommandTime);
    if (output) *output = run.output;
    if (run.startFailure.empty() && run.exit.exited && run.exit.code == 0) return true;
    reason_ = program + " failed: " + (run.startFailure.empty() ? run.output + run.exit.reason : run.startFailure);
    return false;
}

ExfatFolder::ExfatFolder() {
    if (::geteuid() != 0) {
        reason_ = "mounting a file system needs root";
        return;
    }
    const std::string image = (work_ / "stick.img").string();
    std::error_code ec;
    { std::ofstream(image, std::ios::binary); }
    std::filesystem::resize_file(image, kImageBytes, ec);
    if (ec) {
        reason_ = "no image: " + ec.message();
        return;
    }
    if (!Run("mkfs.exfat", {image})) return;
    std::string device;
    if (!Run("losetup", {"--find", "--show", image}, &device)) return;
    while (!device.empty() && (device.back() == '\n' || device.back() == ' ')) device.pop_back();
    loopDevice_ = device;
    mountPoint_ = work_ / "stick";
    std::filesystem::create_directory(mountPoint_, ec);
    if (!Run("mount.exfat-fuse", {loopDevice_, mountPoint_.string()})) return;
    attached_ = true;
    struct statfs status {};
    mounted_ = ::statfs(mountPoint_.c_str(), &status) == 0 && status.f_type == kFuseMagic;
    if (!mounted_) reason_ = "the exFAT file system did not appear at " + mountPoint_.string();
}

ExfatFolder::~ExfatFolder() {
    if (attached_) Run("umount", {mountPoint_.string()});
    if (!loopDevice_.empty()) Run("losetup", {"--detach", loopDevice_});
}

}  // namespace testing
