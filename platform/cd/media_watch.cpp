#include "platform/cd/media_watch.h"

namespace cd {

// The first look is taken before the constructor returns, so a disc
// inserted after that is an arrival.
MediaWatch::MediaWatch(Changed changed) : changed_(std::move(changed)) {
    Look(false);
    worker_ = std::thread([this] { Run(); });
}

MediaWatch::~MediaWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool MediaWatch::Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void MediaWatch::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto interval = Drives()->MediaPollInterval();
        if (wake_.wait_for(lock, interval, [this] { return stopping_; })) break;
        lock.unlock();
        Look(true);
        lock.lock();
    }
}

// A drive that appears is counted as empty until seen, so a drive plugged in
// with a disc reports its arrival; a drive that goes away is forgotten.
void MediaWatch::Look(bool report) {
    const auto source = Drives();
    std::map<std::string, bool> now;
    for (const DriveInfo& drive : source->ListDrives()) {
        const bool present = source->HasMedia(drive);
        now[drive.devicePath] = present;
        const auto before = present_.find(drive.devicePath);
        const bool was = before != present_.end() && before->second;
        if (report && present != was && !Stopping()) changed_(drive.devicePath, present);
    }
    present_ = std::move(now);
}

}  // namespace cd
