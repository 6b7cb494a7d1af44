#include "gpstime/nmea_receiver.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "nmea/core/com_objects.h"
#include "nmea/core/dispatch_ids.h"
#include "nmea/core/library_module.h"
#include "nmea/sentences/objects/sentence_objects.h"
#include "platform/com/create.h"
#include "platform/oa/convert.h"

namespace stellan {

NmeaControlReceiver::NmeaControlReceiver(com::DispatchPtr control)
    : nmea_(control), sink_(std::make_shared<com::EventSink>()) {
    sink_->On(nmea::dispid::kReceiveSentence, [this](com::Args& args) { OnReceiveSentence(args); });
    connection_ = com::Connection(control, nmea::kNMEAEventsIid, sink_);
}

NmeaControlReceiver::~NmeaControlReceiver() {
    connection_.Disconnect();
    // Releasing the control ends its device, which closes the port when still open.
}

int32_t NmeaControlReceiver::PortNumber() const {
    return com::VariantAs<int32_t>(nmea_.Get(nmea::dispid::kPortNumber));
}

void NmeaControlReceiver::SetPortNumber(int32_t port) { nmea_.Put(nmea::dispid::kPortNumber, port); }

void NmeaControlReceiver::SetBaudRate(int32_t baud) { nmea_.Put(nmea::dispid::kBaudRate, baud); }

void NmeaControlReceiver::OpenPort() { nmea_.Call(nmea::dispid::kOpenPort); }

void NmeaControlReceiver::ClosePort() { nmea_.Call(nmea::dispid::kClosePort); }

// Reads the sentence's type by name and, for an RMC sentence, its fix time and
// warning flag through its _RMC interface; then lets go of the object.
void NmeaControlReceiver::OnReceiveSentence(com::Args& args) {
    if (args.empty()) return;
    ReceivedSentence sentence;
    try {
        const com::DispatchPtr object = com::VariantAs<com::DispatchPtr>(args[0]);
        sentence.typeId = oa::CStr(com::Proxy(object).GetByName("TypeID"));
        std::string type = sentence.typeId;
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (type == "RMC") {
            if (auto rmc = com::QueryInterface<nmea::_RMC>(object)) {
                sentence.dateTime = rmc->DateTime();
                sentence.navigationWarning = rmc->NavigationWarning();
                sentence.isRmc = true;
            }
        }
    } catch (const oa::ComError&) {
        args[0] = oa::Variant();
        return;
    }
    args[0] = oa::Variant();
    if (ReceiveSentence) ReceiveSentence(sentence);
}

void RegisterNmeaClasses() { nmea::MeridaneModule(); }

sys::Status UseMeridaneLibrary(const std::string& libraryPath) {
    try {
        com::CreateObject("Navrel.NMEA");
        return sys::Status::Success();
    } catch (const oa::ComError&) {
    }
    if (com::RegisterLibrary(libraryPath) != com::kOk)
        return sys::Status::Failure("the NMEA library " + libraryPath + " is missing or cannot be loaded");
    com::ForgetCachedClasses();
    try {
        com::CreateObject("Navrel.NMEA");
        return sys::Status::Success();
    } catch (const oa::ComError& e) {
        return sys::Status::Failure("the NMEA control of " + libraryPath + " cannot be created: " + e.Description());
    }
}

std::unique_ptr<GpsReceiver> CreateNmeaControl() {
    return std::make_unique<NmeaControlReceiver>(com::CreateObject("Navrel.NMEA"));
}

}  // namespace stellan
