#include "platform/testing/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace testing {

namespace {
[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("pseudo-terminal peer: ") + what + ": " + std::strerror(errno));
}
}  // namespace

PtyPeer::PtyPeer() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) Fail("unlockpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname");
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) Fail("open slave");
    // Raw from the start, so nothing written before the program configures the line
    // is echoed or translated.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) Fail("eventfd");
}

PtyPeer::~PtyPeer() {
    Stop();
    Vanish();
    ::close(stopFd_);
    // Newest first, so a variable mapped twice gets back its value from before the peer.
    for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
        const auto& [name, value] = *it;
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

std::string PtyPeer::MapAs(int comNumber) {
    const std::string name = "TOLMEK_COM" + std::to_string(comNumber);
    const char* old = std::getenv(name.c_str());
    savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), slavePath_.c_str(), 1);
    return "COM" + std::to_string(comNumber);
}

void PtyPeer::Write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fd{master_, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            Fail("write");
        }
    }
}

bool PtyPeer::WaitUntilPending(std::size_t count, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int pending = 0;
        if (::ioctl(slave_, FIONREAD, &pending) == 0 && static_cast<std::size_t>(pending) >= count) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string PtyPeer::Read(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string got;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

void PtyPeer::Play(std::vector<Rule> rules) {
    auto pending = std::make_shared<std::string>();
    Play([rules = std::move(rules), pending](std::string_view chunk) {
        pending->append(chunk);
        std::string reply;
        for (;;) {
            // The rule whose text ends first in what is pending answers first.
            std::size_t bestEnd = std::string::npos;
            const Rule* best = nullptr;
            for (const Rule& rule : rules) {
                const std::size_t at = pending->find(rule.expect);
                if (at != std::string::npos && at + rule.expect.size() < bestEnd) {
                    bestEnd = at + rule.expect.size();
                    best = &rule;
                }
            }
            if (best == nullptr) return reply;
            reply += best->reply;
            pending->erase(0, bestEnd);
        }
    });
}

void PtyPeer::Play(Answer answer) {
    Stop();
    player_ = std::thread([this, answer = std::move(answer)] { Run(answer); });
}

void PtyPeer::Run(Answer answer) {
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        const std::string_view chunk(buffer, static_cast<std::size_t>(n));
        {
            std::lock_guard lock(mutex_);
            received_.append(chunk);
        }
        try {
            if (const std::string reply = answer(chunk); !reply.empty()) Write(reply);
        } catch (const std::exception&) {
            return;  // the line is gone
        }
    }
}

void PtyPeer::Stop() {
    if (!player_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(stopFd_, &one, sizeof one);
    player_.join();
    std::uint64_t drained = 0;
    [[maybe_unused]] auto got = ::read(stopFd_, &drained, sizeof drained);
}

std::string PtyPeer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void PtyPeer::Vanish() {
    Stop();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

}  // namespace testing
