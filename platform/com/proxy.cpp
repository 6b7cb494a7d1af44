#include "platform/com/proxy.h"

#include <limits>
#include <optional>

namespace com {
namespace {

[[noreturn]] void Mismatch() { Raise(kDispErrTypeMismatch, "VariantAs"); }

// Whole and floating numbers and Booleans as a double; nullopt for other kinds.
std::optional<double> NumberOf(const oa::Variant& v) {
    if (v.Holds<int32_t>()) return v.Get<int32_t>();
    if (v.Holds<int16_t>()) return v.Get<int16_t>();
    if (v.Holds<uint8_t>()) return v.Get<uint8_t>();
    if (v.Holds<double>()) return v.Get<double>();
    if (v.Holds<float>()) return v.Get<float>();
    if (v.Holds<bool>()) return v.Get<bool>() ? -1.0 : 0.0;
    return std::nullopt;
}

template <class T>
T WholeNumber(const oa::Variant& v) {
    auto n = NumberOf(v);
    if (!n) Mismatch();
    if (*n < static_cast<double>(std::numeric_limits<T>::min()) ||
        *n > static_cast<double>(std::numeric_limits<T>::max()))
        Raise(oa::kErrOverflow, "VariantAs");
    return static_cast<T>(*n);
}

}  // namespace

template <>
std::string VariantAs<std::string>(const oa::Variant& v) {
    if (v.Holds<std::string>()) return v.Get<std::string>();
    if (v.IsEmpty()) return {};
    Mismatch();
}

template <>
DispatchPtr VariantAs<DispatchPtr>(const oa::Variant& v) {
    if (v.Holds<DispatchPtr>()) return v.Get<DispatchPtr>();
    if (v.IsEmpty()) return nullptr;
    Mismatch();
}

template <>
double VariantAs<double>(const oa::Variant& v) {
    auto n = NumberOf(v);
    if (!n) Mismatch();
    return *n;
}

template <>
int32_t VariantAs<int32_t>(const oa::Variant& v) {
    return WholeNumber<int32_t>(v);
}

template <>
int16_t VariantAs<int16_t>(const oa::Variant& v) {
    return WholeNumber<int16_t>(v);
}

template <>
bool VariantAs<bool>(const oa::Variant& v) {
    auto n = NumberOf(v);
    if (!n) Mismatch();
    return *n != 0;
}

IDispatch& Proxy::Target() const {
    if (!object_) Raise(kErrObjectNotSet, "Proxy");
    return *object_;
}

oa::Variant Proxy::Invoke(DispId id, InvokeFlags flags, Args& args) const {
    // The caller holds the object for the length of the call: a host that lets
    // it go from inside an event raised during the call does not end it while
    // its member still runs.
    const DispatchPtr object = object_;
    oa::Variant result;
    Target().Invoke(id, flags, args, &result);
    return result;
}

oa::Variant Proxy::GetByName(std::string_view name) const {
    Args none;
    return InvokeByName(Target(), name, kMethod | kPropertyGet, none);
}

oa::Variant Proxy::CallByName(std::string_view name, Args& args) const {
    return InvokeByName(Target(), name, kMethod, args);
}

DispId EventSink::GetIDsOfNames(std::string_view) { Raise(kDispErrUnknownName, "EventSink"); }

void EventSink::Invoke(DispId id, InvokeFlags, Args& args, oa::Variant*) {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) return;
    Handler handler = it->second;  // a handler may replace itself while it runs
    handler(args);
}

}  // namespace com
