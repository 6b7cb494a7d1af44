// The address of a remote host, looked up off the calling thread, so a name
// server that is slow or never answers holds up no loop.
//
// A dotted address is taken at once. A name is looked up on a thread of its own
// when it is first asked for; its answer is kept, and looked up again in the
// background once it is a minute old, the old address serving meanwhile. Only
// the first ask for a name waits for its answer, and that briefly.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace net {

class HostLookup {
public:
    // How long the first ask for a name waits for its answer.
    static constexpr std::chrono::milliseconds kFirstWait{500};
    // How old an answer may grow before it is looked up again.
    static constexpr std::chrono::seconds kRefresh{60};

    HostLookup();
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // The address of `host` (host byte order). Raises as Resolve does when the
    // look-up failed (and looks it up again for the next ask), and 11002 (host
    // not found, try again) while the name server has not answered.
    std::uint32_t Address(const std::string& host, const std::string& source);

private:
    struct State;
    void Start();

    std::shared_ptr<State> state_;
};

}  // namespace net
