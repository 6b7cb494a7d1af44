// SpindelObj, the CD reader and ripper control: a thin layer over its CD
// engine. Each member converts its arguments and calls the engine; each
// engine notice becomes the matching event, on the host's thread.
#pragma once

#include "controls/common/device_control.h"
#include "controls/spindel/cd_engine.h"

namespace controls::spindel {

class SpindelObj : public DeviceControlBase<SpindelObj>, private CDEngineEvents {
public:
    SpindelObj();
    ~SpindelObj() override = default;

    static const com::DispatchTable<SpindelObj>& Members();

    // Fires CDDriveListed once per drive (at most 8) before it returns.
    void ListCDDrives();
    // Fires CDDBServerListed for the two built-in servers before it returns;
    // with `onlyDefault` 0, then starts fetching the server list.
    void CDDBGetServerList(int32_t onlyDefault);
    CDEngine& Engine() { return engine_; }

private:
    void OnTrackListed(const std::string& name, double seconds) override;
    void OnQueryStatus(const std::string& status) override;
    void OnCDInfo(const std::string& artist, const std::string& title, int32_t genre) override;
    void OnTrackName(int32_t index, const std::string& name) override;
    void OnCDInserted(const std::string& drive) override;
    void OnCDRemoved(const std::string& drive) override;
    void OnServerListed(const cddb::Site& site) override;
    void OnExtractionComplete(int32_t index) override;

    CDEngine engine_;
};

}  // namespace controls::spindel
