// A UDP endpoint on 127.0.0.1 for tests: receives what a program sends and sends
// datagrams to it.
#pragma once

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/udp_socket.h"

namespace testing {

class UdpListener {
public:
    UdpListener();  // on a free port
    std::uint16_t Port() const { return socket_.LocalPort(); }

    std::optional<net::Datagram> Receive(
        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    void SendTo(std::uint16_t port, std::string_view data);

private:
    net::UdpSocket socket_;
};

// Answers host-name look-ups from a table while it lives; every other name is not
// found (no name server is asked). Look-ups may come from any thread.
class FakeResolver : public net::Resolver {
public:
    FakeResolver();
    ~FakeResolver() override;
    void Add(const std::string& host, std::uint32_t address);
    // The look-up of `host` fails with a getaddrinfo error code.
    void Fail(const std::string& host, int lookupError);
    // Look-ups of `host` get no answer, as from a name server that never answers,
    // until Release (or, at the latest, `limit` later, as "try again").
    void Hold(const std::string& host, std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
    void Release();
    int Held() const;   // look-ups waiting for an answer now
    int Calls() const;  // look-ups asked for so far

    int Lookup(const std::string& host, std::uint32_t& address) override;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::uint32_t> hosts_;
    std::map<std::string, int> failures_;
    std::string held_;
    std::chrono::milliseconds limit_{0};
    int waiting_ = 0;
    int calls_ = 0;
};

}  // namespace testing
