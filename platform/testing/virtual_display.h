// An X display of a test's own: a virtual X server that chose a free display
// number itself and had said it was ready, checked by a client connecting to
// it, and the programs a test starts on it (a notification area, a window
// manager), each known to be running before the test goes on. While it lives,
// DISPLAY names it; a display that could not be had says why.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/child_process.h"
#include "platform/testing/temporary_folder.h"

namespace testing {

class VirtualDisplay {
public:
    // Starts the server with one screen of `width` x `height` pixels and waits
    // for it; the server is ended with the display.
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // True while the server is up; Reason says why not.
    explicit operator bool() const { return server_ && static_cast<bool>(*server_); }
    const std::string& Reason() const { return reason_; }
    // ":N".
    const std::string& Name() const { return name_; }

    // Starts a notification area and waits until it owns the screen's tray
    // selection; nullptr (with Reason) when it did not come.
    std::unique_ptr<ChildProcess> StartTray(const std::string& program, const std::vector<std::string>& args);
    // Starts a window manager and waits until it has taken the screen's root
    // window (its check window named there); nullptr (with Reason) when not.
    std::unique_ptr<ChildProcess> StartWindowManager(const std::string& program, const std::vector<std::string>& args);

    // Whether a program owns the screen's notification area now.
    bool HasTray() const;
    // Whether a client can connect to the display now.
    bool Reachable() const;

    // Ends the server as a logout does (asked, so it takes its socket along).
    sys::ExitResult Stop(std::chrono::milliseconds timeout);

private:
    std::unique_ptr<ChildProcess> StartAndWait(const std::string& program, const std::vector<std::string>& args,
                                               bool (VirtualDisplay::*ready)() const, const std::string& readiness);
    bool HasWindowManager() const;

    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ScopedEnv> env_;
    std::string name_;
    std::string reason_;
};

}  // namespace testing
