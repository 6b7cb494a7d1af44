// How a host talks to the CD reader and ripper control: its members by
// dispatch id through a typed proxy, and its events through typed handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/spindel/spindel_interface.h"
#include "platform/com/connection_point.h"
#include "platform/com/proxy.h"

namespace controls {

// Handlers of the control's events; an unset handler leaves its event unheard.
struct SpindelEvents {
    std::function<void(const std::string& name)> cdDriveListed;
    std::function<void(const std::string& name, double seconds)> trackListed;
    std::function<void(const std::string& status)> cddbQueryStatusUpdate;
    std::function<void(const std::string& artist, const std::string& title, int32_t genre)> cddbCDInfoRetrieved;
    std::function<void(int32_t index, const std::string& name)> trackNameUpdate;
    std::function<void(const std::string& drive)> cdInserted;
    std::function<void(const std::string& drive)> cdRemoved;
    std::function<void(const std::string& server, const std::string& cgi, int32_t port)> cddbServerListed;
    std::function<void(int32_t index)> trackExtractionComplete;
};

class SpindelProxy {
public:
    SpindelProxy() = default;
    explicit SpindelProxy(com::DispatchPtr object) : proxy_(std::move(object)) {}
    // A new control made by its ProgID.
    static SpindelProxy Create();

    const com::DispatchPtr& Object() const { return proxy_.Object(); }
    explicit operator bool() const { return static_cast<bool>(proxy_); }

    void ListCDDrives() const { proxy_.Call(spindel::kListCDDrives); }
    void ListSongsOnCD(int32_t drive) const { proxy_.Call(spindel::kListSongsOnCD, drive); }
    void GetCDDBNamesOfCD(int32_t drive) const { proxy_.Call(spindel::kGetCDDBNamesOfCD, drive); }
    void CDDBServerInfo(const std::string& server, const std::string& cgi, bool useProxy,
                        const std::string& proxyAddress, int32_t proxyPort) const {
        proxy_.Call(spindel::kCDDBServerInfo, server, cgi, useProxy, proxyAddress, proxyPort);
    }
    void CDDBGetServerList(bool onlyDefault) const { proxy_.Call(spindel::kCDDBGetServerList, onlyDefault); }
    void SelectCDDBCDInfoFromMultiple(int32_t index) const {
        proxy_.Call(spindel::kSelectCDDBCDInfoFromMultiple, index);
    }
    // Seconds of the running or last extraction done so far, and its length.
    double ExtractionProgress() const { return com::VariantAs<double>(proxy_.Get(spindel::kExtractionProgress)); }
    double ExtractedFileLength() const { return com::VariantAs<double>(proxy_.Get(spindel::kExtractedFileLength)); }
    void ExtractTrack(int32_t drive, int32_t index, const std::string& path) const {
        proxy_.Call(spindel::kExtractTrack, drive, index, path);
    }
    void AbortExtraction() const { proxy_.Call(spindel::kAbortExtraction); }

    // Advises `events` to the control's events for the life of the connection.
    com::Connection Advise(SpindelEvents events) const;

private:
    com::Proxy proxy_;
};

}  // namespace controls
