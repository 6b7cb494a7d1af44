// A non-blocking IPv4 UDP socket. Failures are raised as oa::ComError with the UDP
// control's error numbers (winsock_error.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// An IPv4 address (host byte order) and port.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
};

std::string AddressText(std::uint32_t address);  // dotted form, "127.0.0.1"

// The address of a host name or dotted address, looked up through the process's
// resolver; raises 11001 to 11004 when the look-up fails.
std::uint32_t Resolve(const std::string& host, const std::string& source);

// True for the limited broadcast address, an address ending in .255, and the
// broadcast address of any local interface.
bool IsBroadcastAddress(std::uint32_t address);

// A look-up of a host name to be run later, on any thread, however long it takes:
// 0 and the address, or a getaddrinfo code. It goes to the resolver installed
// when it was made (the system's when none is), and that resolver is not
// replaced while the look-up has not run and ended.
using NameLookUp = std::function<int(std::uint32_t& address)>;
NameLookUp BindLookUp(const std::string& host);

// Stands in for the system resolver while installed (tests); returns 0 and the
// address, or a getaddrinfo error code. Look-ups may come from any thread.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual int Lookup(const std::string& host, std::uint32_t& address) = 0;
};
// Installs `resolver` (nullptr: the system's); returns once no look-up made for
// the one it replaces is left, so that one may end then.
void SetResolver(Resolver* resolver);

struct Datagram {
    std::string data;
    Endpoint from;
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Creates the socket and binds it to `port` (0: any free port) on `localAddress`
    // ("" or "0.0.0.0": every interface). `source` names the caller in errors.
    void Bind(std::uint16_t port, const std::string& localAddress, const std::string& source);
    bool IsOpen() const { return fd_ >= 0; }
    std::uint16_t LocalPort() const;

    // Sends one datagram; SO_BROADCAST is on exactly when `to` is a broadcast address.
    void SendTo(const Endpoint& to, std::string_view data, const std::string& source);
    // The next waiting datagram, without waiting.
    std::optional<Datagram> Receive();

    void Close();
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace net
