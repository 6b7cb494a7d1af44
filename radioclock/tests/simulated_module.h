// A radio-clock module on the far end of a pseudo-terminal: it echoes every byte,
// answers "o" with its time reply (queued, or read from a clock of its own) and
// "g" with its level replies, and can be made silent, echo-only or an answerer
// of wrong bytes. It also pumps the link under test: before each tick, Settle
// waits (in real time, bounded) until the module has seen every byte the link
// wrote and the link can see every byte the module sent.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/civil_time.h"
#include "platform/msg/clock.h"
#include "platform/testing/pty_peer.h"
#include "radioclock/module_link.h"

namespace veltrin::test {

using ::testing::Civil;

// A 16-byte time reply: hour, minute, second, byte 6, day, month, two-digit year,
// configuration byte, status byte, byte 15.
inline std::string TimeReplyText(int hour, int minute, int second, int day, int month, int year2,
                                 char status = '3', char configuration = 'A', char byte6 = '0',
                                 char byte15 = '\r') {
    auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; };
    std::string s = two(hour) + two(minute) + two(second) + byte6 + two(day) + two(month) + two(year2);
    s += configuration;
    s += status;
    s += byte15;
    return s;
}

class SimulatedModule {
public:
    enum class Mode { Normal, Silent, EchoOnly, WrongBytes };

    explicit SimulatedModule(int comNumber) { com_ = peer_.MapAs(comNumber); }

    const std::string& Com() const { return com_; }
    testing::PtyPeer& Peer() { return peer_; }

    void SetMode(Mode m) {
        std::lock_guard lock(mutex_);
        mode_ = m;
    }
    // Each "o" takes the next queued reply; the last one repeats.
    void QueueTimeReplies(std::vector<std::string> replies) {
        std::lock_guard lock(mutex_);
        for (auto& r : replies) timeReplies_.push_back(std::move(r));
    }
    // Each "o" is answered from the module's own clock, running `ahead` of the
    // process clock: its local date and time then, with `byte6` as byte 6.
    void RunOwnClock(msg::Duration ahead, char byte6) {
        std::lock_guard lock(mutex_);
        ownClockAhead_ = ahead;
        byte6_ = byte6;
    }
    void QueueLevelReplies(std::vector<std::string> replies) {
        std::lock_guard lock(mutex_);
        for (auto& r : replies) levelReplies_.push_back(std::move(r));
    }
    // Bytes sent after every reply (to show a reply longer than expected).
    void SetTrailer(std::string t) {
        std::lock_guard lock(mutex_);
        trailer_ = std::move(t);
    }

    void Start() {
        peer_.Play([this](std::string_view chunk) { return Answer(chunk); });
    }

    // The commands received, each without its carriage return.
    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }

    // Waits until the module has answered every byte the link wrote and the link
    // can read every byte the module sent (or has taken them all). Bounded, so a
    // lost byte shows as a failed expectation rather than a hang. A link open on
    // another port is left alone. The module counts over its whole life and the
    // link from its open, so a module serves one open of its port.
    void Settle(const ModuleLink& link) const {
        if (link.PortFd() < 0 || link.PortDevice() != peer_.SlavePath()) return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (got_.load() >= link.BytesWritten()) {
                if (sent_.load() <= link.BytesTaken()) return;
                pollfd p{link.PortFd(), POLLIN, 0};
                if (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

private:
    std::string Answer(std::string_view chunk) {
        std::lock_guard lock(mutex_);
        std::string out;
        for (char c : chunk) {
            ++gotCount_;
            if (mode_ == Mode::Silent) continue;
            out += c;
            if (c != '\r') {
                command_ += c;
                continue;
            }
            commands_.push_back(command_);
            if (mode_ != Mode::EchoOnly) out += ReplyTo(command_);
            command_.clear();
        }
        sent_ += out.size();
        got_ = gotCount_;
        return out;
    }

    std::string ReplyTo(const std::string& command) {
        std::string reply;
        if (command == "o" && ownClockAhead_) {
            const msg::CivilTime t = msg::Clock::ToLocal(msg::GetClock().Now() + *ownClockAhead_);
            reply = TimeReplyText(t.hour, t.minute, t.second, t.day, t.month, t.year % 100, '3', 'A', byte6_);
        } else if (command == "o") {
            reply = Take(timeReplies_, TimeReplyText(12, 0, 0, 1, 1, 26));
        } else if (command == "g") {
            reply = Take(levelReplies_, "03\r");
        }
        if (mode_ == Mode::WrongBytes) reply.assign(reply.size(), '\x7f');
        return reply + trailer_;
    }

    static std::string Take(std::deque<std::string>& queue, std::string fallback) {
        if (queue.empty()) return fallback;
        std::string r = queue.front();
        if (queue.size() > 1) queue.pop_front();
        return r;
    }

    testing::PtyPeer peer_;
    std::string com_;
    mutable std::mutex mutex_;
    Mode mode_ = Mode::Normal;
    std::deque<std::string> timeReplies_, levelReplies_;
    std::string trailer_;
    std::optional<msg::Duration> ownClockAhead_;
    char byte6_ = '0';
    std::string command_;
    std::vector<std::string> commands_;
    std::size_t gotCount_ = 0;
    std::atomic<std::size_t> got_{0}, sent_{0};
};

}  // namespace veltrin::test
