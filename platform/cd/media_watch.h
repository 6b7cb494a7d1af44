// Media arrival and removal, found by looking at the media state of every CD
// drive at the drive source's poll interval on a worker thread. The first look
// only learns the state; each later change is reported once.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cd/cd_drive.h"

namespace cd {

class MediaWatch {
public:
    // `changed` runs on the worker thread with the drive's device path.
    using Changed = std::function<void(const std::string& devicePath, bool arrived)>;

    explicit MediaWatch(Changed changed);
    // Stops the worker and waits for it.
    ~MediaWatch();
    MediaWatch(const MediaWatch&) = delete;
    MediaWatch& operator=(const MediaWatch&) = delete;

private:
    void Run();
    void Look(bool report);
    bool Stopping();

    Changed changed_;
    std::map<std::string, bool> present_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace cd
