// The UDP control: the datagram part of the socket control that the time setter
// drives (protocol, local and remote port, remote host, SendData, GetData and the
// DataArrival event). Only the UDP protocol works; errors are oa::ComError with the
// control's numbers and descriptions (winsock_error.h).
//
// The socket is opened by Bind, or by the first SendData (bound to LocalPort, 0 for
// any free port), and watched by the loop of the thread that opened it, which raises
// DataArrival once per received datagram.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/host_lookup.h"
#include "platform/net/udp_socket.h"

namespace net {

inline constexpr long sckTCPProtocol = 0;
inline constexpr long sckUDPProtocol = 1;

inline constexpr long sckClosed = 0;
inline constexpr long sckOpen = 1;

class UdpControl {
public:
    // Protocol starts as TCP, as the control's does; every socket operation needs it
    // set to UDP first.
    UdpControl();
    ~UdpControl();
    UdpControl(const UdpControl&) = delete;
    UdpControl& operator=(const UdpControl&) = delete;

    long Protocol() const { return protocol_; }
    void SetProtocol(long protocol);
    long LocalPort() const;
    void SetLocalPort(long port);
    const std::string& RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(std::string host) { remoteHost_ = std::move(host); }
    long RemotePort() const { return remotePort_; }
    void SetRemotePort(long port);
    long State() const { return socket_.IsOpen() ? sckOpen : sckClosed; }
    // Sender of the datagram that GetData returned last.
    const std::string& RemoteHostIP() const { return remoteHostIp_; }
    long BytesReceived() const;

    // Binds to `localPort` (-1: LocalPort) on `localIp` ("": every interface).
    void Bind(long localPort = -1, const std::string& localIp = "");
    // Sends the bytes as one datagram to RemoteHost:RemotePort. Never waits on a
    // name server but the first time a name is sent to, and then briefly: while
    // the name's address is not known yet it fails with 11002.
    void SendData(std::string_view data);
    // The oldest received datagram; "" when none waits.
    std::string GetData();
    void Close();

    // Raised with the size of each datagram as it arrives.
    std::function<void(long bytesTotal)> DataArrival;
    int fd() const { return socket_.fd(); }

private:
    void Open(const std::string& localIp, const char* member);
    void TakeIn();
    void RequireClosed(const char* member) const;
    void RequireUdp(const char* member) const;

    long protocol_ = sckTCPProtocol;
    long localPort_ = 0;
    std::string remoteHost_;
    long remotePort_ = 0;
    std::string remoteHostIp_;
    HostLookup lookup_;
    UdpSocket socket_;
    std::deque<Datagram> received_;
    // Cleared when the control ends, so a handler may end it.
    std::shared_ptr<bool> alive_;
};

}  // namespace net
