#include "platform/testing/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/wait_for.h"

namespace testing {
namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";
// Bounds for a machine busy with builds or a sanitizer: each wait ends as soon
// as what it waits for holds.
constexpr auto kServerStart = std::chrono::seconds(30);
constexpr auto kProgramStart = std::chrono::seconds(30);
constexpr int kServerTries = 3;

// A connection to `display` for one question, closed at the end of its scope.
class Connection {
public:
    explicit Connection(const std::string& display) : c_(xcb_connect(display.c_str(), &screenNumber_)) {}
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Up() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* Get() const { return c_; }
    int ScreenNumber() const { return screenNumber_; }
    xcb_window_t Root() const {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber_ && it.rem; ++i) xcb_screen_next(&it);
        return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
    }
    xcb_atom_t Atom(const std::string& name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

private:
    int screenNumber_ = 0;
    xcb_connection_t* c_;
};

// Reads the display number the server writes to `fd` once it accepts
// connections; "" when it ended or said nothing within the bound.
std::string ReadDisplayNumber(int fd) {
    std::string said;
    const auto until = std::chrono::steady_clock::now() + kServerStart;
    while (said.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return {};
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        said.append(buffer, static_cast<size_t>(n));
    }
    said.erase(said.find('\n'));
    return said.find_first_not_of("0123456789") == std::string::npos && !said.empty() ? said : std::string();
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    if (!std::filesystem::exists(kServer)) {
        reason_ = std::string(kServer) + " is not installed";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The server picks a display number nobody holds and writes it to the pipe
    // once it accepts connections; a start that lost a race for a number is
    // made again.
    for (int attempt = 1; attempt <= kServerTries && !*this; ++attempt) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            reason_ = "no pipe for the X server's display number";
            return;
        }
        ::fcntl(fds[1], F_SETFD, 0);  // the server's end stays open across its start
        auto server = std::make_unique<ChildProcess>(
            kServer, std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                                              "tcp", "-noreset"});
        ::close(fds[1]);
        const std::string number = *server ? ReadDisplayNumber(fds[0]) : std::string();
        ::close(fds[0]);
        if (!*server) {
            reason_ = "the X server could not be started: " + server->Reason();
            return;
        }
        if (number.empty()) {
            const sys::ExitResult end = server->Wait(std::chrono::milliseconds(0));
            reason_ = "the X server named no display within " + std::to_string(kServerStart.count()) + " s (try " +
                      std::to_string(attempt) + "; " + (end.exited ? "it ended with " + std::to_string(end.code) : end.reason) + ")";
            continue;
        }
        name_ = ":" + number;
        if (!WaitFor([&] { return Connection(name_).Up(); }, kServerStart)) {
            reason_ = "no client could connect to the X server's display " + name_;
            server->Stop(std::chrono::seconds(10));
            continue;
        }
        server_ = std::move(server);
        reason_.clear();
    }
    if (*this) env_ = std::make_unique<ScopedEnv>("DISPLAY", name_);
}

VirtualDisplay::~VirtualDisplay() {
    env_.reset();
    Stop(std::chrono::seconds(10));
}

sys::ExitResult VirtualDisplay::Stop(std::chrono::milliseconds timeout) {
    if (!server_) return {false, -1, "no X server"};
    sys::ExitResult end = server_->Stop(timeout);
    server_.reset();
    return end;
}

bool VirtualDisplay::Reachable() const { return *this && Connection(name_).Up(); }

bool VirtualDisplay::HasTray() const {
    if (!*this) return false;
    Connection c(name_);
    if (!c.Up()) return false;
    const xcb_atom_t tray = c.Atom("_NET_SYSTEM_TRAY_S" + std::to_string(c.ScreenNumber()));
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c.Get(), xcb_get_selection_owner(c.Get(), tray), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

bool VirtualDisplay::HasWindowManager() const {
    if (!*this) return false;
    Connection c(name_);
    if (!c.Up()) return false;
    const xcb_atom_t check = c.Atom("_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c.Get(), xcb_get_property(c.Get(), 0, c.Root(), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool named = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return named;
}

std::unique_ptr<ChildProcess> VirtualDisplay::StartTray(const std::string& program, const std::vector<std::string>& args) {
    return StartAndWait(program, args, &VirtualDisplay::HasTray, "owned no notification area");
}

std::unique_ptr<ChildProcess> VirtualDisplay::StartWindowManager(const std::string& program,
                                                                 const std::vector<std::string>& args) {
    return StartAndWait(program, args, &VirtualDisplay::HasWindowManager, "took no hold of the screen as its window manager");
}

std::unique_ptr<ChildProcess> VirtualDisplay::StartAndWait(const std::string& program, const std::vector<std::string>& args,
                                                           bool (VirtualDisplay::*ready)() const,
                                                           const std::string& readiness) {
    if (!*this) return nullptr;
    const std::string name = std::filesystem::path(program).filename().string();
    if (!std::filesystem::exists(program)) {
        reason_ = program + " is not installed";
        return nullptr;
    }
    auto run = std::make_unique<ChildProcess>(program, args);
    if (!*run) {
        reason_ = name + " could not be started: " + run->Reason();
        return nullptr;
    }
    // Waits for it to be ready, or to end (then told without reaping it here).
    auto ended = [pid = run->Pid()] {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    };
    WaitFor([&] { return (this->*ready)() || ended(); }, kProgramStart);
    if ((this->*ready)()) return run;
    reason_ = name + " " + readiness + " on " + name_;
    if (ended()) {
        const sys::ExitResult end = run->Wait(std::chrono::seconds(1));
        reason_ += end.exited ? "; it ended with " + std::to_string(end.code) : "; " + end.reason;
    } else {
        reason_ += " within " + std::to_string(kProgramStart.count()) + " s";
    }
    return nullptr;
}

}  // namespace testing
