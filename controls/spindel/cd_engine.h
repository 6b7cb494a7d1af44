// CDEngine, the working part of the CD reader control: it lists drives and
// tracks, looks discs up in CDDB and fetches the CDDB server list on worker
// threads, extracts one track at a time to a WAV file on a worker thread, and
// watches the drives for discs inserted and removed. Every result reaches the
// owner through CDEngineEvents on the host's thread: workers hand their
// results over through the engine's notification window and wait until the
// host has handled each one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controls/common/notify_window.h"
#include "controls/spindel/spindel_settings.h"
#include "platform/cd/cd_drive.h"
#include "platform/cd/cddb.h"
#include "platform/cd/media_watch.h"

namespace controls::spindel {

// The engine's sink; texts are UTF-8 and valid only during the call.
class CDEngineEvents {
public:
    virtual ~CDEngineEvents() = default;
    virtual void OnTrackListed(const std::string& name, double seconds) = 0;
    virtual void OnQueryStatus(const std::string& status) = 0;
    virtual void OnCDInfo(const std::string& artist, const std::string& title, int32_t genre) = 0;
    virtual void OnTrackName(int32_t index, const std::string& name) = 0;
    virtual void OnCDInserted(const std::string& drive) = 0;
    virtual void OnCDRemoved(const std::string& drive) = 0;
    virtual void OnServerListed(const cddb::Site& site) = 0;
    virtual void OnExtractionComplete(int32_t index) = 0;
};

// The genre number reported with a CDDB category (case-insensitive); 17 for
// a category the table does not have.
int32_t GenreFromCategory(const std::string& category);

class CDEngine {
public:
    CDEngine(CDEngineEvents& sink, SpindelSettings settings);
    // Stops every worker (a running lookup is cut off, an extraction aborted)
    // and waits for each to end.
    ~CDEngine();
    CDEngine(const CDEngine&) = delete;
    CDEngine& operator=(const CDEngine&) = delete;

    std::vector<cd::DriveInfo> GetDriveList() const;
    // Reports each track of the disc through OnTrackListed before it returns.
    void ListTracks(int32_t drive);
    // Starts a lookup; one that still runs is superseded and its results dropped.
    void StartCDDBQuery(int32_t drive);
    void SetCDDBServerInfo(std::string server, std::string cgi, bool useProxy, std::string proxyAddress,
                           int32_t proxyPort);
    void StartServerListQuery();
    void SelectMatch(int32_t index) { selectedMatch_ = index; }

    // Starts an extraction; refused while one runs.
    void StartExtraction(int32_t drive, int32_t index, std::string path);
    // Asks a running extraction to stop and returns once its worker has done
    // its work (its completion notice follows when the host runs messages).
    void AbortAndWait();
    uint32_t TotalSectors() const { return totalSectors_; }
    uint32_t SectorsDone() const { return sectorsDone_; }

    const SpindelSettings& Settings() const { return settings_; }

private:
    struct Notice;
    // Failed: a write failed or the disc left the drive; the file is removed
    // (emptied when it stood before the extraction).
    enum class Outcome { Complete, CannotStart, Failed };

    void RunQuery(uint64_t generation, int32_t drive);
    void RunServerList();
    void RunExtraction(int32_t drive, int32_t index, const std::string& path);
    Outcome ExtractTrackToFile(int32_t drive, int32_t index, const std::string& path);
    void NotifyExtractionComplete(int32_t index);
    cddb::ServerSettings ServerSettings() const;
    std::optional<cd::DriveInfo> DriveAt(int32_t drive) const;
    std::unique_ptr<cd::CdDrive> OpenDrive(int32_t drive) const;

    // Runs `work` on a worker of its own, kept until the engine goes.
    void StartWorker(std::function<void()> work);
    void JoinEndedWorkers();

    // The hand-off: `fill` writes the payload, then the notice goes to the
    // window and the worker waits until the host has handled it. A lookup's
    // notice carries its lookup (0 for other notices): it is not sent once a
    // newer lookup has started, and is dropped when it is delivered after one
    // has (it may have waited for the host while the host started the next).
    template <class Fill>
    void HandOver(uint32_t code, uint64_t lookup, Fill fill);
    template <class Fill>
    void HandOver(uint32_t code, Fill fill) {
        HandOver(code, kNoLookup, fill);
    }
    static constexpr uint64_t kNoLookup = 0;
    void Status(uint64_t generation, const char* status);
    bool QueryCurrent(uint64_t generation) const { return !closing_ && generation == queryGeneration_; }

    static msg::LRESULT NotifyWindowCallback(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM code,
                                             msg::LPARAM lParam, void* user);
    void Dispatch(uint32_t code);

    CDEngineEvents& sink_;
    const SpindelSettings settings_;
    NotifyWindow window_;

    // Server settings, written and read on the host's thread; workers take copies.
    std::string server_, cgi_, proxyAddress_;
    bool useProxy_ = false;
    int32_t proxyPort_ = 0;
    int32_t selectedMatch_ = 0;

    std::atomic<bool> closing_{false};
    std::atomic<uint64_t> queryGeneration_{0};

    // Extraction state.
    std::atomic<int> abort_{0};
    std::atomic<uint32_t> totalSectors_{0};
    std::atomic<uint32_t> sectorsDone_{0};
    std::mutex extractingMutex_;
    std::condition_variable extractionEnded_;
    bool extracting_ = false;

    // One hand-over at a time; the payload fields are written under it and
    // read by the host inside the callback.
    std::mutex handOffMutex_;
    std::unique_ptr<Notice> notice_;

    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<Worker> workers_;  // touched on the host's thread only

    std::unique_ptr<cd::MediaWatch> mediaWatch_;
};

}  // namespace controls::spindel
