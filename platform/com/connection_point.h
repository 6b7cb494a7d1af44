// Events: an object keeps one ConnectionPoint per event interface. Sinks are
// advised in order and each gets a place; an unadvised place stays empty, so
// the others keep their order. Firing calls every sink on the owner's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/com/dispatch.h"

namespace com {

using Cookie = uint32_t;

class ConnectionPoint {
public:
    explicit ConnectionPoint(Guid eventIid) : eventIid_(eventIid) {}
    ~ConnectionPoint() { *alive_ = false; }
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    const Guid& EventIid() const { return eventIid_; }

    // Adds `sink` in the next place and returns its cookie (never 0); raises
    // CONNECT_E_CANNOTCONNECT for a null sink.
    Cookie Advise(DispatchPtr sink);
    // Empties the place of `cookie`; false when the cookie names no live sink.
    bool Unadvise(Cookie cookie);

    // Places in advising order, empty ones as null.
    const std::vector<DispatchPtr>& Places() const { return places_; }
    size_t LiveCount() const;

    // Calls event `id` on every sink, in advising order. The number of places is
    // read once, so a sink advised from inside a handler hears the next event
    // only. Each sink gets its own copy of `args` and is held for its call; a sink
    // that raises is skipped and the rest still run. A sink that releases the
    // point's owner (so the point goes) ends the firing: the sinks after it do
    // not hear the event of an object that is gone. Returns how many calls raised.
    size_t Fire(DispId id, const Args& args) const;

private:
    Guid eventIid_;
    std::vector<DispatchPtr> places_;
    // False once the point is destroyed; a firing holds it to notice that.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// An object that offers events.
class IConnectionPointContainer : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::Parse("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    // The connection point of `eventIid`, or null when the object has none; it
    // lives as long as the object.
    virtual ConnectionPoint* FindConnectionPoint(const Guid& eventIid) = 0;
};

// Advises `sink` to the events `eventIid` of `source` and unadvises when it
// goes (or at Disconnect). Raises CONNECT_E_NOCONNECTION when `source` has no
// such events.
class Connection {
public:
    Connection() = default;
    Connection(const std::shared_ptr<IUnknown>& source, const Guid& eventIid, DispatchPtr sink);
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    void Disconnect();
    bool Connected() const { return cookie_ != 0; }

private:
    std::shared_ptr<IConnectionPointContainer> source_;
    Guid eventIid_;
    Cookie cookie_ = 0;
};

}  // namespace com
