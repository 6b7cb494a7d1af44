#include "platform/com/connection_point.h"

#include <string>
#include <utility>

#include "platform/msg/loop.h"

namespace com {

Cookie ConnectionPoint::Advise(DispatchPtr sink) {
    if (!sink) Raise(kConnectErrCannotConnect, "ConnectionPoint.Advise");
    places_.push_back(std::move(sink));
    return static_cast<Cookie>(places_.size());
}

bool ConnectionPoint::Unadvise(Cookie cookie) {
    if (cookie == 0 || cookie > places_.size() || !places_[cookie - 1]) return false;
    places_[cookie - 1].reset();
    return true;
}

size_t ConnectionPoint::LiveCount() const {
    size_t n = 0;
    for (const auto& p : places_) n += p ? 1 : 0;
    return n;
}

size_t ConnectionPoint::Fire(DispId id, const Args& args) const {
    size_t failures = 0;
    const std::shared_ptr<bool> alive = alive_;
    const size_t count = places_.size();
    for (size_t i = 0; i < count && *alive && i < places_.size(); ++i) {
        DispatchPtr sink = places_[i];
        if (!sink) continue;
        Args fresh = args;
        oa::Variant result;
        try {
            sink->Invoke(id, kMethod, fresh, &result);
        } catch (...) {
            // The host's handler failed: told with the event's name, and the others
            // still hear it.
            ++failures;
            msg::ReportEscapedError("handler of event " + std::to_string(id) + " of " + eventIid_.ToString());
        }
    }
    return failures;
}

Connection::Connection(const std::shared_ptr<IUnknown>& source, const Guid& eventIid,
                       DispatchPtr sink)
    : source_(QueryInterface<IConnectionPointContainer>(source)), eventIid_(eventIid) {
    ConnectionPoint* point = source_ ? source_->FindConnectionPoint(eventIid) : nullptr;
    if (!point) Raise(kConnectErrNoConnection, "Connection");
    cookie_ = point->Advise(std::move(sink));
}

Connection::Connection(Connection&& other) noexcept
    : source_(std::move(other.source_)), eventIid_(other.eventIid_),
      cookie_(std::exchange(other.cookie_, 0)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Disconnect();
        source_ = std::move(other.source_);
        eventIid_ = other.eventIid_;
        cookie_ = std::exchange(other.cookie_, 0);
    }
    return *this;
}

Connection::~Connection() { Disconnect(); }

void Connection::Disconnect() {
    if (cookie_ != 0 && source_) {
        if (ConnectionPoint* point = source_->FindConnectionPoint(eventIid_))
            point->Unadvise(cookie_);
    }
    cookie_ = 0;
    source_.reset();
}

}  // namespace com
