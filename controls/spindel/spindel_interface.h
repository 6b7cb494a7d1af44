// What the CD reader and ripper control and its hosts agree on: its ProgID,
// the identities of its interfaces, and the dispatch ids of its members and
// events.
#pragma once

#include "platform/com/dispatch.h"

namespace controls::spindel {

inline constexpr const char* kProgId = "Spindel.SpindelObj";

inline constexpr com::Guid kClsid = com::Guid::Parse("{3F6A9C12-5B7E-4D21-8E0A-C4B19D7F2A63}");
inline constexpr com::Guid kTypeLibrary = com::Guid::Parse("{A41E7B05-2C9D-4F68-B3E1-07D5C8A92F14}");
// _ISpindelObjEvents, the control's default source.
inline constexpr com::Guid kEventsIid = com::Guid::Parse("{7D3C5E21-9A4B-4E8F-B1C6-52A0F3D8E901}");

// Members of ISpindelObj.
enum Member : com::DispId {
    kListCDDrives = 1,
    kListSongsOnCD = 2,                  // (Index)
    kGetCDDBNamesOfCD = 3,               // (DriveIndex)
    kCDDBServerInfo = 4,                 // (Server, CGI, UseProxy, ProxyAddress, ProxyPort)
    kCDDBGetServerList = 5,              // (OnlyDefault)
    kSelectCDDBCDInfoFromMultiple = 6,   // (Index)
    kCurrentlyExtractedTrack = 7,        // get
    kExtractionProgress = 8,             // get, seconds
    kExtractTrack = 9,                   // (CDIndex, Index, TargetFilePath)
    kAbortExtraction = 10,
    kExtractedFileLength = 11,           // get, seconds
};

// Events of _ISpindelObjEvents.
enum Event : com::DispId {
    kCDDriveListed = 1,                  // (Name)
    kTrackListed = 2,                    // (Name, Length)
    kCDDBQueryStatusUpdate = 3,          // (Status)
    kCDDBCDInfoRetrieved = 4,            // (Artist, Title, Genre)
    kTrackNameUpdate = 5,                // (Index, NewName)
    kCDInserted = 6,                     // (DriveLetter): the drive's device path
    kCDRemoved = 7,                      // (DriveLetter)
    kCDDBServerListed = 8,               // (Server, CGI, Port)
    kCDDBMultipleMatches = 9,
    kCDDBMultipleMatchItem = 10,         // (Name)
    kCDDBMultipleMatchNotifyComplete = 11,
    kTrackExtractionComplete = 12,       // (Index)
};

// The status texts of a CDDB lookup, in the order a lookup can show them.
inline constexpr const char* kStatusContacting = "Contacting CDDB Server...";
inline constexpr const char* kStatusNoMatch = "No match for this CD in CDDB database";
inline constexpr const char* kStatusRetrieving = "Retrieving CD info";
inline constexpr const char* kStatusRetrieveFailed = "Error retrieving CDDB info for CD";
inline constexpr const char* kStatusComplete = "CDDB Query complete";
inline constexpr const char* kStatusQueryFailed = "CDDB query failed";

// The CGI path and port every built-in server is listed with.
inline constexpr const char* kDefaultCgi = "/~cddb/cddb.cgi";
inline constexpr int32_t kDefaultPort = 80;

}  // namespace controls::spindel
