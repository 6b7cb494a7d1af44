// The CDDB protocol over HTTP, level 6 (UTF-8): the disc id, the commands
// ("cddb query", "cddb read", "sites") as request addresses, and the answers
// parsed into matches, disc records and sites. Building and parsing are pure
// functions; CddbClient joins them to the HTTP transport.
//
// Every count taken from an answer is bounded (matches, sites, tracks, lines,
// bytes); nothing of an answer is used as a path.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd/cd_drive.h"

namespace cddb {

inline constexpr size_t kMaxMatches = 5;
inline constexpr size_t kMaxSites = 8;
inline constexpr size_t kMaxReplyBytes = 256 * 1024;
inline constexpr size_t kMaxReplyLines = 4096;
inline constexpr const char* kClientName = "KestruneRipper";
inline constexpr const char* kClientVersion = "1.0";
inline constexpr int kProtocolLevel = 6;

// Where and how requests go.
struct ServerSettings {
    std::string host;  // "gnudb.gnudb.org", or "host:port"
    std::string cgi;   // "/~cddb/cddb.cgi"
    bool useProxy = false;
    std::string proxyAddress;
    int32_t proxyPort = 0;
    std::string email;  // the user's address, sent in the hello
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds timeout{30000};
};

struct Match {
    std::string category;
    std::string discId;
    std::string artist;
    std::string title;
    bool operator==(const Match&) const = default;
};

struct QueryReply {
    int code = 0;
    std::vector<Match> matches;  // for 200, 210 and 211
};

struct DiscRecord {
    std::string discTitle;  // DTITLE, continuation lines joined
    // TTITLEn by n; an n never given stays empty.
    std::vector<std::string> trackTitles;
};

struct Site {
    std::string name;
    bool http = false;
    int32_t port = 0;
    std::string cgi;
    std::string description;
    bool operator==(const Site&) const = default;
};

// The disc id of the table: digit sums of the tracks' start seconds, the
// playing time in seconds and the number of tracks.
uint32_t DiscId(const cd::TableOfContents& toc);
std::string DiscIdText(uint32_t id);

std::string QueryCommand(const cd::TableOfContents& toc);
std::string ReadCommand(const Match& match);
inline constexpr const char* kSitesCommand = "sites";

// "http://host/cgi?cmd=...&hello=user+host+client+version&proto=6".
std::string RequestUrl(const ServerSettings& server, std::string_view command);
// Whether a host text names a host (and port) and nothing else, and a CGI
// path is a plain absolute path: the address is built from them.
bool IsPlainHost(std::string_view host);
bool IsPlainPath(std::string_view cgi);

// The artist and title of a DTITLE: split at the first " / "; without one,
// both are the whole text.
std::pair<std::string, std::string> SplitDiscTitle(std::string_view dtitle);

// The answer to a query; nullopt when it has no status line, or when its list
// of matches (210, 211) is cut short before its "." or names no readable match.
// An empty list is an answer without matches.
std::optional<QueryReply> ParseQueryReply(std::string_view reply);
// The answer to a read: a 210 status, then the record up to "."; nullopt for
// any other answer and for a record cut short before its ".". The lines of one
// key are joined before the value is decoded and its escapes undone.
std::optional<DiscRecord> ParseDiscRecord(std::string_view reply);
// The answer to "sites": a 210 status, then one site a line up to ".".
std::optional<std::vector<Site>> ParseSites(std::string_view reply);

// The lines of an answer, each without its line end, at most kMaxReplyLines.
std::vector<std::string_view> ReplyLines(std::string_view reply);

// One HTTP GET. `cancelled` is asked while the transfer runs; true ends it.
struct HttpResult {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};
HttpResult HttpGet(const std::string& url, const ServerSettings& server, const std::function<bool()>& cancelled);

class CddbClient {
public:
    using Cancelled = std::function<bool()>;
    CddbClient(ServerSettings server, Cancelled cancelled) : server_(std::move(server)), cancelled_(std::move(cancelled)) {}

    // nullopt when the request failed or the answer could not be read.
    std::optional<QueryReply> Query(const cd::TableOfContents& toc) const;
    std::optional<DiscRecord> Read(const Match& match) const;
    std::optional<std::vector<Site>> Sites() const;

private:
    std::optional<std::string> Get(std::string_view command) const;

    ServerSettings server_;
    Cancelled cancelled_;
};

}  // namespace cddb
