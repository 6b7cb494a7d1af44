/*
 * Gives a host its typed way in: Create makes the control by its ProgID, and Advise builds an
 * event sink holding one typed handler per set field of SpindelEvents, keyed by event dispatch id,
 * then connects it to the control's default event source.
 */
#include "controls/spindel/spindel_proxy.h"

#include "platform/com/create.h"

namespace controls {

SpindelProxy SpindelProxy::Create() { return SpindelProxy(com::CreateObject(spindel::kProgId)); }

com::Connection SpindelProxy::Advise(SpindelEvents e) const {
    using namespace spindel;
    using std::string;
    auto sink = std::make_shared<com::EventSink>();
    if (e.cdDriveListed) sink->OnTyped<string>(kCDDriveListed, std::move(e.cdDriveListed));
    if (e.trackListed) sink->OnTyped<string, double>(kTrackListed, std::move(e.trackListed));
    if (e.cddbQueryStatusUpdate) sink->OnTyped<string>(kCDDBQueryStatusUpdate, std::move(e.cddbQueryStatusUpdate));
    if (e.cddbCDInfoRetrieved)
        sink->OnTyped<string, string, int32_t>(kCDDBCDInfoRetrieved, std::move(e.cddbCDInfoRetrieved));
    if (e.trackNameUpdate) sink->OnTyped<int32_t, string>(kTrackNameUpdate, std::move(e.trackNameUpdate));
    if (e.cdInserted) sink->OnTyped<string>(kCDInserted, std::move(e.cdInserted));
    if (e.cdRemoved) sink->OnTyped<string>(kCDRemoved, std::move(e.cdRemoved));
    if (e.cddbServerListed)
        sink->OnTyped<string, string, int32_t>(kCDDBServerListed, std::move(e.cddbServerListed));
    if (e.trackExtractionComplete)
        sink->OnTyped<int32_t>(kTrackExtractionComplete, std::move(e.trackExtractionComplete));
    // Events without a handler, the multiple-match ones included, go unheard on this connection.
    return com::Connection(Object(), kEventsIid, sink);
}

}  // namespace controls
