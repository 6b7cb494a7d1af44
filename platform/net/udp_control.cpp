/*
 * Implements the control's property setters, Bind, SendData, GetData and Close on top of one
 * UdpSocket and one HostLookup. A socket, once opened, is registered with the calling thread's
 * loop. The loop calls TakeIn, which queues each datagram and raises DataArrival. GetData drains
 * that queue oldest first.
 */
#include "platform/net/udp_control.h"

#include "platform/msg/loop.h"
#include "platform/net/winsock_error.h"

namespace net {

namespace {

std::string Source(const char* member) { return std::string("UdpControl.") + member; }

void RequirePort(long port, const char* member) {
    if (port < 0 || port > 65535) throw WinsockError(sckInvalidPropertyValue, Source(member));
}

}  // namespace

// alive_ is shared with every TakeIn running, so a handler that destroys the control can be
// detected afterwards.
UdpControl::UdpControl() : alive_(std::make_shared<bool>(true)) {}

UdpControl::~UdpControl() {
    *alive_ = false;
    Close();
}

void UdpControl::Open(const std::string& localIp, const char* member) {
    socket_.Bind(static_cast<std::uint16_t>(localPort_), localIp, Source(member));
    // The watch captures this, so Close must unwatch the socket before the control goes.
    msg::WatchFd(socket_.fd(), msg::FdReadable, [this](int, std::uint32_t) { TakeIn(); });
}

void UdpControl::RequireClosed(const char* member) const {
    if (socket_.IsOpen()) throw WinsockError(sckInvalidOp, Source(member));
}

void UdpControl::RequireUdp(const char* member) const {
    if (protocol_ != sckUDPProtocol) throw WinsockError(sckBadState, Source(member));
}

void UdpControl::SetProtocol(long protocol) {
    // Values are checked before state, so an invalid value reports 380 even while the socket is
    // open.
    if (protocol != sckTCPProtocol && protocol != sckUDPProtocol) {
        throw WinsockError(sckInvalidPropertyValue, Source("Protocol"));
    }
    RequireClosed("Protocol");
    protocol_ = protocol;
}

long UdpControl::LocalPort() const { return socket_.IsOpen() ? socket_.LocalPort() : localPort_; }

void UdpControl::SetLocalPort(long port) {
    RequirePort(port, "LocalPort");
    RequireClosed("LocalPort");
    localPort_ = port;
}

void UdpControl::SetRemotePort(long port) {
    RequirePort(port, "RemotePort");
    remotePort_ = port;
}

long UdpControl::BytesReceived() const {
    return received_.empty() ? 0 : static_cast<long>(received_.front().data.size());
}

void UdpControl::Bind(long localPort, const std::string& localIp) {
    RequireUdp("Bind");
    if (localPort >= 0) SetLocalPort(localPort);
    RequireClosed("Bind");
    Open(localIp, "Bind");
}

void UdpControl::SendData(std::string_view data) {
    RequireUdp("SendData");
    if (remoteHost_.empty()) throw WinsockError(sckBadState, Source("SendData"));
    // The address is resolved before the socket is opened, so a failed look-up leaves State at
    // sckClosed.
    const std::uint32_t address = lookup_.Address(remoteHost_, Source("SendData"));
    if (!socket_.IsOpen()) Open("", "SendData");
    socket_.SendTo({address, static_cast<std::uint16_t>(remotePort_)}, data, Source("SendData"));
}

std::string UdpControl::GetData() {
    RequireUdp("GetData");
    if (received_.empty()) return {};
    Datagram next = std::move(received_.front());
    received_.pop_front();
    remoteHostIp_ = AddressText(next.from.address);
    return std::move(next.data);
}

void UdpControl::Close() {
    if (socket_.IsOpen()) msg::UnwatchFd(socket_.fd());
    socket_.Close();
    received_.clear();
}

void UdpControl::TakeIn() {
    const auto alive = alive_;
    // The loop ends when Receive finds nothing more waiting on the non-blocking socket.
    while (auto datagram = socket_.Receive()) {
        const long size = static_cast<long>(datagram->data.size());
        received_.push_back(std::move(*datagram));
        if (DataArrival) DataArrival(size);
        if (!*alive || !socket_.IsOpen()) return;  // the handler ended or closed the control
    }
}

}  // namespace net
