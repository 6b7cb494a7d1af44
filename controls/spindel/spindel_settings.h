// The settings of the CD reader control: its two built-in CDDB servers, the
// two site names the server list leaves out (the built-in servers' own web
// sites), the user e-mail address sent to CDDB, and the request time-outs.
// Each has a default, and a value of that name under
// HKCU\Software\Tolmek Kestrune\Spindel in the registry store replaces it.
#pragma once

#include <chrono>
#include <string>

namespace controls::spindel {

struct SpindelSettings {
    std::string defaultServer1 = "gnudb.gnudb.org";
    std::string defaultServer2 = "freedb.dbpoweramp.com";
    std::string skippedSite1 = "www.gnudb.org";
    std::string skippedSite2 = "www.dbpoweramp.com";
    std::string email = "cdreader@example.org";
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds requestTimeout{30000};
};

inline constexpr const char* kSettingsKey = "Software\\Tolmek Kestrune\\Spindel";

// The defaults with the store's values in their place: texts DefaultServer1,
// DefaultServer2, SkippedSite1, SkippedSite2, UserEmail; numbers (milliseconds)
// ConnectTimeout and RequestTimeout.
SpindelSettings LoadSpindelSettings();

}  // namespace controls::spindel
