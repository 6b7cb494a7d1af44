// The NMEA control on the GPS port, hosted as an automation object: its
// members are called by dispatch id and its ReceiveSentence event reaches the
// window as a ReceivedSentence.
#pragma once

#include <memory>

#include "gpstime/gps_receiver.h"
#include "platform/com/connection_point.h"
#include "platform/com/proxy.h"
#include "platform/sys/status.h"

namespace stellan {

class NmeaControlReceiver : public GpsReceiver {
public:
    // `control` is an object of the NMEA control's class.
    explicit NmeaControlReceiver(com::DispatchPtr control);
    ~NmeaControlReceiver() override;

    int32_t PortNumber() const override;
    void SetPortNumber(int32_t port) override;
    void SetBaudRate(int32_t baud) override;
    void OpenPort() override;
    void ClosePort() override;

private:
    void OnReceiveSentence(com::Args& args);

    com::Proxy nmea_;
    std::shared_ptr<com::EventSink> sink_;
    com::Connection connection_;
};

// Registers the NMEA library's classes, linked into the program, under their
// ProgIDs, with its lookup tables (once; later calls do nothing).
void RegisterNmeaClasses();

// Makes sure "Navrel.NMEA" can be created from the Meridane library: when the
// registry store names no library for it (Meridane not registered yet), the
// library at `libraryPath` is registered, as its installation would. Fails,
// with the reason naming the library, when the control still cannot be made.
sys::Status UseMeridaneLibrary(const std::string& libraryPath);

// The control created by its ProgID "Navrel.NMEA".
std::unique_ptr<GpsReceiver> CreateNmeaControl();

}  // namespace stellan
