// An HTTP server on a loopback port for tests of HTTP clients. Each request's
// target ("/path?query") goes to the handler, whose answer is sent as the
// status and body; an answer may also never come, or never end.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing {

struct HttpAnswer {
    // Whole: the body with its length; Unsized: the body without a length, its
    // end told only by the server closing the connection (as a server that
    // stops halfway does).
    enum class Kind { Whole, Never, Endless, Unsized };
    int status = 200;
    std::string body;
    Kind kind = Kind::Whole;

    static HttpAnswer Ok(std::string body) { return {200, std::move(body), Kind::Whole}; }
    static HttpAnswer NeverAnswers() { return {200, {}, Kind::Never}; }
    static HttpAnswer EndlessBody() { return {200, {}, Kind::Endless}; }
    static HttpAnswer ClosesAfter(std::string body) { return {200, std::move(body), Kind::Unsized}; }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpAnswer(const std::string& target)>;
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t Port() const { return port_; }
    // "127.0.0.1:port".
    std::string HostAndPort() const;
    // The targets of the requests received, in order.
    std::vector<std::string> Targets() const;

private:
    void Serve();
    void Answer(int client);

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::thread thread_;
};

}  // namespace testing
