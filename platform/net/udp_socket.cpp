/*
 * Wraps a non-blocking IPv4 UDP socket and the name look-ups behind it. A process-wide resolver
 * pointer can replace getaddrinfo. Each bound look-up counts itself as a user of the resolver that
 * was current when it was made, and SetResolver waits until that count drops to zero. Failures are
 * converted to the control's error numbers and raised.
 */
#include "platform/net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/net/winsock_error.h"

namespace net {

namespace {

// The installed resolver, and how many look-ups are inside it.
std::mutex g_resolverMutex;
std::condition_variable g_resolverIdle;
// nullptr means look-ups go to getaddrinfo.
Resolver* g_resolver = nullptr;
// This counts the ResolverHold objects that hold a non-null resolver; only those are counted.
int g_resolverUsers = 0;

int SystemLookup(const std::string& host, std::uint32_t& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // With AF_INET hints, every result is a sockaddr_in; only the first is used, converted to host
    // byte order.
    const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (result != 0) return result;
    address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return 0;
}

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(endpoint.address);
    to.sin_port = htons(endpoint.port);
    return to;
}

}  // namespace

std::string AddressText(std::uint32_t address) {
    in_addr in{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

void SetResolver(Resolver* resolver) {
    std::unique_lock lock(g_resolverMutex);
    // Installing blocks until every pending look-up made for the old resolver has ended, so the
    // caller may then destroy it.
    g_resolverIdle.wait(lock, [] { return g_resolverUsers == 0; });
    g_resolver = resolver;
}

namespace {

// Keeps the resolver a look-up was made for installed until the look-up is gone.
struct ResolverHold {
    Resolver* resolver = nullptr;
    ResolverHold() {
        std::lock_guard lock(g_resolverMutex);
        resolver = g_resolver;
        if (resolver) ++g_resolverUsers;
    }
    ~ResolverHold() {
        if (!resolver) return;
        std::lock_guard lock(g_resolverMutex);
        if (--g_resolverUsers == 0) g_resolverIdle.notify_all();
    }
    ResolverHold(const ResolverHold&) = delete;
    ResolverHold& operator=(const ResolverHold&) = delete;
};

}  // namespace

NameLookUp BindLookUp(const std::string& host) {
    // The hold sits in a shared_ptr, so copies of the returned function share one user count,
    // released when the last copy goes.
    return [hold = std::make_shared<ResolverHold>(), host](std::uint32_t& address) {
        return hold->resolver ? hold->resolver->Lookup(host, address) : SystemLookup(host, address);
    };
}

std::uint32_t Resolve(const std::string& host, const std::string& source) {
    std::uint32_t address = 0;
    in_addr dotted{};
    // A dotted address is returned without any resolver. Otherwise the bound look-up runs right
    // here, on the caller's thread.
    if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1) return ntohl(dotted.s_addr);
    const int result = BindLookUp(host)(address);
    if (result != 0) throw WinsockError(WinsockNumberOfLookup(result), source);
    return address;
}

bool IsBroadcastAddress(std::uint32_t address) {
    if (address == 0xFFFFFFFFu || (address & 0xFFu) == 0xFFu) return true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
        if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr &&
            i->ifa_broadaddr->sa_family == AF_INET) {
            const auto* b = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr);
            found = ntohl(b->sin_addr.s_addr) == address;
        }
    }
    ::freeifaddrs(list);
    return found;
}

UdpSocket::~UdpSocket() { Close(); }

// The moved-from socket is left at -1, so its destructor closes nothing.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void UdpSocket::Bind(std::uint16_t port, const std::string& localAddress, const std::string& source) {
    // Any earlier descriptor is closed first, so a repeated Bind never leaves two open.
    Close();
    Endpoint local{INADDR_ANY, port};
    if (!localAddress.empty()) {
        in_addr dotted{};
        // A local address that does not parse fails with 10049 before any socket is made.
        if (::inet_pton(AF_INET, localAddress.c_str(), &dotted) != 1) {
            throw WinsockError(sckAddressNotAvailable, source);
        }
        local.address = ntohl(dotted.s_addr);
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw WinsockError(WinsockNumberOfErrno(errno), source);
    const sockaddr_in address = ToSockaddr(local);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        throw WinsockError(WinsockNumberOfErrno(error), source);
    }
    fd_ = fd;
}

std::uint16_t UdpSocket::LocalPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Returns 0 when the socket is closed or getsockname fails.
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

void UdpSocket::SendTo(const Endpoint& to, std::string_view data, const std::string& source) {
    if (fd_ < 0) throw WinsockError(sckBadState, source);
    // A zero address or port is refused with 10049 before anything is sent.
    if (to.address == 0 || to.port == 0) throw WinsockError(sckAddressNotAvailable, source);
    // The flag is written on every send, so it is both set and cleared according to the current
    // target.
    const int broadcast = IsBroadcastAddress(to.address) ? 1 : 0;
    ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast);
    const sockaddr_in address = ToSockaddr(to);
    for (;;) {
        const ssize_t sent = ::sendto(fd_, data.data(), data.size(), 0,
                                      reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (sent >= 0) return;
        // Only EINTR is retried; any other errno is raised as the control's number.
        if (errno != EINTR) throw WinsockError(WinsockNumberOfErrno(errno), source);
    }
}

std::optional<Datagram> UdpSocket::Receive() {
    if (fd_ < 0) return std::nullopt;
    int size = 0;
    // FIONREAD sizes the buffer, and one byte more keeps the buffer non-empty even for a
    // zero-length datagram.
    if (::ioctl(fd_, FIONREAD, &size) != 0) return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromSize);
    // recvfrom failing, for example when nothing is waiting on the non-blocking socket, yields
    // nullopt, which ends TakeIn's loop.
    if (got < 0) return std::nullopt;
    return Datagram{std::string(buffer.data(), static_cast<std::size_t>(got)),
                    Endpoint{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)}};
}

void UdpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace net
