#include "platform/testing/udp_listener.h"

#include <netdb.h>
#include <poll.h>

namespace testing {

namespace {
constexpr std::uint32_t kLoopback = 0x7F000001;
}

UdpListener::UdpListener() { socket_.Bind(0, "127.0.0.1", "UdpListener"); }

std::optional<net::Datagram> UdpListener::Receive(std::chrono::milliseconds timeout) {
    pollfd fd{socket_.fd(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    return socket_.Receive();
}

void UdpListener::SendTo(std::uint16_t port, std::string_view data) {
    socket_.SendTo({kLoopback, port}, data, "UdpListener");
}

FakeResolver::FakeResolver() { net::SetResolver(this); }

FakeResolver::~FakeResolver() {
    Release();
    net::SetResolver(nullptr);  // waits until no look-up is left in this one
}

void FakeResolver::Add(const std::string& host, std::uint32_t address) {
    std::lock_guard lock(mutex_);
    hosts_[host] = address;
}

void FakeResolver::Fail(const std::string& host, int lookupError) {
    std::lock_guard lock(mutex_);
    failures_[host] = lookupError;
}

void FakeResolver::Hold(const std::string& host, std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    held_ = host;
    limit_ = limit;
}

void FakeResolver::Release() {
    std::lock_guard lock(mutex_);
    held_.clear();
    released_.notify_all();
}

int FakeResolver::Held() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

int FakeResolver::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int FakeResolver::Lookup(const std::string& host, std::uint32_t& address) {
    std::unique_lock lock(mutex_);
    ++calls_;
    if (!held_.empty() && host == held_) {
        ++waiting_;
        const bool answered = released_.wait_for(lock, limit_, [&] { return held_ != host; });
        --waiting_;
        if (!answered) return EAI_AGAIN;
    }
    if (auto failure = failures_.find(host); failure != failures_.end()) return failure->second;
    auto found = hosts_.find(host);
    if (found == hosts_.end()) return EAI_NONAME;
    address = found->second;
    return 0;
}

}  // namespace testing
