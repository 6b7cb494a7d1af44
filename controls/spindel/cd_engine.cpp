#include "controls/spindel/cd_engine.h"

#include <strings.h>

#include <cstdio>

#include "controls/common/text.h"
#include "controls/spindel/spindel_interface.h"

namespace controls::spindel {
namespace {

// The private message the workers send to the notification window; its first
// parameter is the notice code.
constexpr msg::UINT kEngineNotify = msg::WM_APP + 13;

enum NoticeCode : uint32_t {
    kStatusText = 0,
    kDiscFound = 1,
    kTrackName = 2,
    kServerListReady = 3,
    kExtractionDone = 7,
    kMediaArrived = 8,
    kMediaRemoved = 9,
};

struct GenreRow {
    const char* category;
    int32_t genre;
};

constexpr GenreRow kGenreTable[] = {
    {"blues", 0},  {"classical", 32}, {"country", 2},  {"data", 17},   {"folk", 53},        {"jazz", 8},
    {"misc", 17},  {"newage", 10},    {"reggae", 16},  {"rock", 17},   {"soundtrack", 24},
};
constexpr int32_t kUnknownGenre = 17;

}  // namespace

// The payload of the notice being handed over.
struct CDEngine::Notice {
    uint64_t lookup = kNoLookup;
    std::string status;
    cddb::Match match;
    int32_t trackIndex = 0;
    std::string trackName;
    std::vector<cddb::Site> sites;
    int32_t extractionIndex = 0;
    std::string mediaDrive;
};

int32_t GenreFromCategory(const std::string& category) {
    for (const GenreRow& row : kGenreTable)
        if (strcasecmp(row.category, category.c_str()) == 0) return row.genre;
    return kUnknownGenre;
}

CDEngine::CDEngine(CDEngineEvents& sink, SpindelSettings settings)
    : sink_(sink), settings_(std::move(settings)), notice_(std::make_unique<Notice>()) {
    window_.Create(&NotifyWindowCallback, this);
    mediaWatch_ = std::make_unique<cd::MediaWatch>([this](const std::string& drive, bool arrived) {
        HandOver(arrived ? kMediaArrived : kMediaRemoved, [&](Notice& n) { n.mediaDrive = drive; });
    });
}

// Destroying the window first releases a worker waiting on the host's thread
// for a hand-over, also the one whose notice the host is handling when it
// lets the control go from inside that event; every later hand-over returns
// at once, lookups see the engine closing and end their transfers, and an
// extraction sees its abort.
CDEngine::~CDEngine() {
    closing_ = true;
    abort_ = 1;
    window_.Destroy();
    mediaWatch_.reset();
    for (Worker& worker : workers_) worker.thread.join();
}

void CDEngine::StartWorker(std::function<void()> work) {
    JoinEndedWorkers();
    Worker& worker = workers_.emplace_back();
    worker.thread = std::thread([&worker, work = std::move(work)]() mutable {
        work();
        worker.done = true;
    });
}

void CDEngine::JoinEndedWorkers() {
    workers_.remove_if([](Worker& worker) {
        if (!worker.done) return false;
        worker.thread.join();
        return true;
    });
}

template <class Fill>
void CDEngine::HandOver(uint32_t code, uint64_t lookup, Fill fill) {
    std::lock_guard lock(handOffMutex_);
    if (closing_ || (lookup != kNoLookup && !QueryCurrent(lookup))) return;
    notice_->lookup = lookup;
    fill(*notice_);
    window_.Notify(kEngineNotify, code);
}

std::vector<cd::DriveInfo> CDEngine::GetDriveList() const {
    std::vector<cd::DriveInfo> drives = cd::Drives()->ListDrives();
    if (drives.size() > cd::kMaxDrives) drives.resize(cd::kMaxDrives);
    return drives;
}

std::optional<cd::DriveInfo> CDEngine::DriveAt(int32_t drive) const {
    const auto drives = GetDriveList();
    if (drive < 0 || static_cast<size_t>(drive) >= drives.size()) return std::nullopt;
    return drives[static_cast<size_t>(drive)];
}

std::unique_ptr<cd::CdDrive> CDEngine::OpenDrive(int32_t drive) const {
    const auto info = DriveAt(drive);
    return info ? cd::Drives()->Open(*info) : nullptr;
}

void CDEngine::ListTracks(int32_t drive) {
    auto cdDrive = OpenDrive(drive);
    if (!cdDrive) return;
    const auto toc = cdDrive->ReadToc();
    cdDrive.reset();
    if (!toc || !cd::IsUsableToc(*toc)) return;
    for (int n = toc->firstTrack; n <= toc->lastTrack; ++n) {
        const int index = n - toc->firstTrack;
        const std::string name =
            toc->entries[static_cast<size_t>(index)].IsData() ? "Data Track" : "Track " + std::to_string(n);
        const uint32_t seconds = cd::AudioSectorsOf(*toc, index) / cd::kSectorsPerSecond;
        sink_.OnTrackListed(name, static_cast<double>(seconds));
    }
}

void CDEngine::SetCDDBServerInfo(std::string server, std::string cgi, bool useProxy, std::string proxyAddress,
                                 int32_t proxyPort) {
    server_ = std::move(server);
    cgi_ = std::move(cgi);
    useProxy_ = useProxy;
    proxyAddress_ = std::move(proxyAddress);
    proxyPort_ = proxyPort;
}

cddb::ServerSettings CDEngine::ServerSettings() const {
    cddb::ServerSettings s;
    s.host = server_;
    s.cgi = cgi_;
    s.useProxy = useProxy_;
    s.proxyAddress = proxyAddress_;
    s.proxyPort = proxyPort_;
    s.email = settings_.email;
    s.connectTimeout = settings_.connectTimeout;
    s.timeout = settings_.requestTimeout;
    return s;
}

void CDEngine::Status(uint64_t generation, const char* status) {
    HandOver(kStatusText, generation, [status](Notice& n) { n.status = status; });
}

void CDEngine::StartCDDBQuery(int32_t drive) {
    const uint64_t generation = ++queryGeneration_;
    StartWorker([this, generation, drive, server = ServerSettings()] {
        const auto current = [this, generation] { return QueryCurrent(generation); };
        const auto failed = [&] { Status(generation, kStatusQueryFailed); };
        Status(generation, kStatusContacting);

        auto cdDrive = OpenDrive(drive);
        if (!cdDrive) return failed();
        const auto toc = cdDrive->ReadToc();
        cdDrive.reset();
        if (!toc || !cd::IsUsableToc(*toc)) return failed();

        const cddb::CddbClient client(server, [&current] { return !current(); });
        const auto reply = client.Query(*toc);
        if (!reply) return failed();
        // An empty list of matches is the server's word that it knows none.
        const bool listed = reply->code == 210 || reply->code == 211;
        if (reply->code == 202 || (listed && reply->matches.empty())) {
            Status(generation, kStatusNoMatch);
            HandOver(kDiscFound, generation, [](Notice& n) { n.match = {}; });
            return;
        }
        if ((reply->code != 200 && !listed) || reply->matches.empty()) return failed();

        // The first match is the one used, however many there are.
        Status(generation, kStatusRetrieving);
        const cddb::Match& match = reply->matches.front();
        const auto record = client.Read(match);
        if (!record) return Status(generation, kStatusRetrieveFailed);
        HandOver(kDiscFound, generation, [&](Notice& n) { n.match = match; });
        Status(generation, kStatusComplete);
        for (size_t i = 0; i < record->trackTitles.size(); ++i) {
            if (record->trackTitles[i].empty()) continue;
            HandOver(kTrackName, generation, [&](Notice& n) {
                n.trackIndex = static_cast<int32_t>(i);
                n.trackName = record->trackTitles[i];
            });
        }
    });
}

void CDEngine::StartServerListQuery() {
    StartWorker([this, server = ServerSettings()] {
        const cddb::CddbClient client(server, [this] { return closing_.load(); });
        auto sites = client.Sites().value_or(std::vector<cddb::Site>{});
        HandOver(kServerListReady, [&](Notice& n) { n.sites = std::move(sites); });
    });
}

void CDEngine::NotifyExtractionComplete(int32_t index) {
    HandOver(kExtractionDone, [index](Notice& n) { n.extractionIndex = index; });
}

msg::LRESULT CDEngine::NotifyWindowCallback(msg::Hwnd, msg::UINT message, msg::WPARAM code, msg::LPARAM,
                                            void* user) {
    if (message == kEngineNotify) static_cast<CDEngine*>(user)->Dispatch(static_cast<uint32_t>(code));
    return 0;
}

void CDEngine::Dispatch(uint32_t code) {
    const Notice& n = *notice_;
    if (n.lookup != kNoLookup && n.lookup != queryGeneration_) return;
    switch (code) {
        case kStatusText:
            sink_.OnQueryStatus(n.status);
            break;
        case kDiscFound:
            sink_.OnCDInfo(n.match.artist, n.match.title, GenreFromCategory(n.match.category));
            break;
        case kTrackName:
            sink_.OnTrackName(n.trackIndex, n.trackName);
            break;
        case kServerListReady:
            for (size_t i = 0; i < n.sites.size() && i < cddb::kMaxSites; ++i) {
                const cddb::Site& site = n.sites[i];
                if (!site.http || site.name == settings_.skippedSite1 || site.name == settings_.skippedSite2)
                    continue;
                sink_.OnServerListed(site);
            }
            break;
        case kExtractionDone:
            sink_.OnExtractionComplete(n.extractionIndex);
            break;
        case kMediaArrived:
            sink_.OnCDInserted(n.mediaDrive);
            break;
        case kMediaRemoved:
            sink_.OnCDRemoved(n.mediaDrive);
            break;
        default:
            break;
    }
}

}  // namespace controls::spindel
