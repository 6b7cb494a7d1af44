/*
 * Carries out the control's members and events. Members() builds one dispatch table that every
 * instance shares. It maps each dispatch id to a handler that converts the host's arguments and
 * calls the engine or a helper here. The CDEngineEvents overrides turn each engine notice into its
 * event through Fire, and the engine delivers them on the host's thread. The two property getters
 * turn the engine's sector counters into seconds at 75 sectors a second.
 */
#include "controls/spindel/spindel_obj.h"

#include "controls/common/text.h"
#include "controls/spindel/spindel_interface.h"
#include "platform/com/proxy.h"

namespace controls::spindel {
namespace {

constexpr int kIconResource = 201;
// Sectors to seconds: the double nearest to 1/75.
constexpr double kSecondsPerSector = 0.013333333333333334;

using com::ArgAt;
using com::VariantAs;
using oa::Variant;

}  // namespace

// The engine keeps a reference to this object as its sink; the CDEngineEvents base is built before
// engine_, so the reference is ready when the engine starts. Settings are loaded once, here.
SpindelObj::SpindelObj() : DeviceControlBase(kEventsIid, kIconResource), engine_(*this, LoadSpindelSettings()) {}

const com::DispatchTable<SpindelObj>& SpindelObj::Members() {
    // A function-local static, built on first use and shared by every SpindelObj; each entry gives
    // the member's name, dispatch id, kind and handler.
    static const com::DispatchTable<SpindelObj> table(
        "SpindelObj",
        {
            {"ListCDDrives", kListCDDrives, com::kMethod,
             [](SpindelObj& o, com::Args&, Variant&) { o.ListCDDrives(); }},
            {"ListSongsOnCD", kListSongsOnCD, com::kMethod,
             [](SpindelObj& o, com::Args& a, Variant&) { o.engine_.ListTracks(VariantAs<int32_t>(ArgAt(a, 0))); }},
            {"GetCDDBNamesOfCD", kGetCDDBNamesOfCD, com::kMethod,
             [](SpindelObj& o, com::Args& a, Variant&) {
                 o.engine_.StartCDDBQuery(VariantAs<int32_t>(ArgAt(a, 0)));
             }},
            {"CDDBServerInfo", kCDDBServerInfo, com::kMethod,
             [](SpindelObj& o, com::Args& a, Variant&) {
                 // The proxy is on only for a true Boolean (-1).
                 o.engine_.SetCDDBServerInfo(HostText(ArgAt(a, 0)), HostText(ArgAt(a, 1)),
                                             VariantAs<int32_t>(ArgAt(a, 2)) == -1, HostText(ArgAt(a, 3)),
                                             VariantAs<int32_t>(ArgAt(a, 4)));
             }},
            {"CDDBGetServerList", kCDDBGetServerList, com::kMethod,
             [](SpindelObj& o, com::Args& a, Variant&) { o.CDDBGetServerList(VariantAs<int32_t>(ArgAt(a, 0))); }},
            {"SelectCDDBCDInfoFromMultiple", kSelectCDDBCDInfoFromMultiple, com::kMethod,
             [](SpindelObj& o, com::Args& a, Variant&) { o.engine_.SelectMatch(VariantAs<int32_t>(ArgAt(a, 0))); }},
            // Answers without a value.
            {"CurrentlyExtractedTrack", kCurrentlyExtractedTrack, com::kPropertyGet,
             [](SpindelObj&, com::Args&, Variant&) {}},
            {"ExtractionProgress", kExtractionProgress, com::kPropertyGet,
             [](SpindelObj& o, com::Args&, Variant& r) {
                 // Counts only sectors already appended to the file, and the engine resets it to 0
                 // after an extraction that does not complete; for example 750 sectors done give
                 // 750 × 1/75 = 10.0 seconds.
                 r = Variant(static_cast<double>(o.engine_.SectorsDone()) * kSecondsPerSector);
             }},
            {"ExtractTrack", kExtractTrack, com::kMethod,
             [](SpindelObj& o, com::Args& a, Variant&) {
                 // A call made while an extraction runs is dropped without an error to the host;
                 // only a diagnostic line marks it.
                 o.engine_.StartExtraction(VariantAs<int32_t>(ArgAt(a, 0)), VariantAs<int32_t>(ArgAt(a, 1)),
                                           HostText(ArgAt(a, 2)));
             }},
            {"AbortExtraction", kAbortExtraction, com::kMethod,
             [](SpindelObj& o, com::Args&, Variant&) { o.engine_.AbortAndWait(); }},
            {"ExtractedFileLength", kExtractedFileLength, com::kPropertyGet,
             [](SpindelObj& o, com::Args&, Variant& r) {
                 // Set once the table of contents is read and kept after a completed extraction,
                 // so a track of 18000 sectors reads 240.0 seconds.
                 r = Variant(static_cast<double>(o.engine_.TotalSectors()) * kSecondsPerSector);
             }},
        });
    return table;
}

void SpindelObj::ListCDDrives() {
    for (const cd::DriveInfo& d : engine_.GetDriveList())
        Fire(kCDDriveListed, {Variant(TextFromDevice(d.vendor + d.product + d.revision + d.vendorSpecific))});
}

void SpindelObj::CDDBGetServerList(int32_t onlyDefault) {
    const SpindelSettings& s = engine_.Settings();
    // Both built-in servers are fired at once with the shared CGI path and port; with onlyDefault
    // 0, sites fetched later arrive through OnServerListed under this same event.
    for (const std::string& server : {s.defaultServer1, s.defaultServer2})
        Fire(kCDDBServerListed, {Variant(server), Variant(std::string(kDefaultCgi)), Variant(kDefaultPort)});
    if (onlyDefault == 0) engine_.StartServerListQuery();
}

void SpindelObj::OnTrackListed(const std::string& name, double seconds) {
    Fire(kTrackListed, {Variant(name), Variant(seconds)});
}

void SpindelObj::OnQueryStatus(const std::string& status) { Fire(kCDDBQueryStatusUpdate, {Variant(status)}); }

void SpindelObj::OnCDInfo(const std::string& artist, const std::string& title, int32_t genre) {
    Fire(kCDDBCDInfoRetrieved, {Variant(artist), Variant(title), Variant(genre)});
}

void SpindelObj::OnTrackName(int32_t index, const std::string& name) {
    Fire(kTrackNameUpdate, {Variant(index), Variant(name)});
}

void SpindelObj::OnCDInserted(const std::string& drive) { Fire(kCDInserted, {Variant(drive)}); }

void SpindelObj::OnCDRemoved(const std::string& drive) { Fire(kCDRemoved, {Variant(drive)}); }

void SpindelObj::OnServerListed(const cddb::Site& site) {
    Fire(kCDDBServerListed, {Variant(site.name), Variant(site.cgi), Variant(site.port)});
}

void SpindelObj::OnExtractionComplete(int32_t index) { Fire(kTrackExtractionComplete, {Variant(index)}); }

}  // namespace controls::spindel
