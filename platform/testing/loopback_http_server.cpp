#include "platform/testing/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing {
namespace {

const char* ReasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        default: return status >= 500 ? "Server Error" : "Status";
    }
}

bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("loopback HTTP server: cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LoopbackHttpServer::HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackHttpServer::Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void LoopbackHttpServer::Serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Answer(client);
        ::close(client);
    }
}

void LoopbackHttpServer::Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    const size_t start = request.find(' ');
    const size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return;
    const std::string target = request.substr(start + 1, end - start - 1);
    {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
    }
    const HttpAnswer answer = handler_(target);
    if (answer.kind == HttpAnswer::Kind::Never) {
        while (!stopping_) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) return;
        }
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + ReasonOf(answer.status) +
                       "\r\nContent-Type: text/plain; charset=UTF-8\r\nConnection: close\r\n";
    if (answer.kind == HttpAnswer::Kind::Whole) {
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n";
        SendAll(client, head + answer.body);
        return;
    }
    if (answer.kind == HttpAnswer::Kind::Unsized) {
        SendAll(client, head + "\r\n" + answer.body);
        return;
    }
    if (!SendAll(client, head + "\r\n210 OK, site information follows (until terminating `.')\r\n")) return;
    const std::string line = "site.example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 Endless\r\n";
    while (!stopping_ && SendAll(client, line)) {
    }
}

}  // namespace testing
