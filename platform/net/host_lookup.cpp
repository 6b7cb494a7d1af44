#include "platform/net/host_lookup.h"

#include <arpa/inet.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/msg/clock.h"
#include "platform/net/udp_socket.h"
#include "platform/net/winsock_error.h"

namespace net {

// What the look-up thread and its owner share; the thread keeps it alive, so
// the owner may go while a look-up is under way.
struct HostLookup::State {
    std::mutex mutex;
    std::condition_variable answered;
    std::string host;              // the name looked up
    std::uint64_t asked = 0;       // look-ups started for it
    std::uint64_t done = 0;        // look-ups answered
    bool known = false;            // an address came
    std::uint32_t address = 0;
    int error = 0;                 // the last answer's getaddrinfo code, 0 for none
    bool waited = false;           // the first ask has had its wait
    msg::Duration startedAt{};     // when the last look-up started (the clock's ticks)
};

HostLookup::HostLookup() : state_(std::make_shared<State>()) {}

HostLookup::~HostLookup() = default;

namespace {

bool IsDotted(const std::string& host) {
    in_addr dotted{};
    return ::inet_pton(AF_INET, host.c_str(), &dotted) == 1;
}

}  // namespace

// Called with the state's mutex held.
void HostLookup::Start() {
    State& state = *state_;
    const std::uint64_t number = ++state.asked;
    state.startedAt = msg::GetClock().Ticks();
    std::thread([shared = state_, lookUp = BindLookUp(state.host), number] {
        std::uint32_t address = 0;
        const int error = lookUp(address);
        std::lock_guard lock(shared->mutex);
        if (number <= shared->done) return;
        shared->done = number;
        shared->error = error;
        if (error == 0) {
            shared->known = true;
            shared->address = address;
        }
        shared->answered.notify_all();
    }).detach();
}

std::uint32_t HostLookup::Address(const std::string& host, const std::string& source) {
    if (IsDotted(host)) return Resolve(host, source);
    if (state_->host != host) {
        // A new name starts afresh; a look-up still out for the old one answers
        // into the old state, which nobody reads any more.
        state_ = std::make_shared<State>();
        state_->host = host;
        std::lock_guard lock(state_->mutex);
        Start();
    }
    std::shared_ptr<State> shared = state_;
    std::unique_lock lock(shared->mutex);
    if (!shared->waited) {
        shared->waited = true;
        shared->answered.wait_for(lock, kFirstWait, [&] { return shared->done == shared->asked; });
    }
    const bool pending = shared->done != shared->asked;
    if (shared->error != 0 && !pending) {
        const int error = shared->error;
        shared->error = 0;
        // A name that had an address keeps it through a failed look-up again.
        if (!shared->known) {
            // A failed look-up is told once; the next ask has a fresh answer.
            Start();
            throw WinsockError(WinsockNumberOfLookup(error), source);
        }
    }
    if (!pending && msg::GetClock().Ticks() - shared->startedAt >= kRefresh) Start();
    if (!shared->known) throw WinsockError(sckHostNotFoundTryAgain, source);
    return shared->address;
}

}  // namespace net
