// Every CDDB answer reader over arbitrary bytes: no crash, no read outside
// the answer, and every count within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cd/cddb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (const auto query = cddb::ParseQueryReply(reply); query && query->matches.size() > cddb::kMaxMatches)
        std::abort();
    if (const auto record = cddb::ParseDiscRecord(reply); record && record->trackTitles.size() > cd::kMaxTracks)
        std::abort();
    if (const auto sites = cddb::ParseSites(reply); sites && sites->size() > cddb::kMaxSites) std::abort();
    (void)cddb::SplitDiscTitle(reply);
    return 0;
}
