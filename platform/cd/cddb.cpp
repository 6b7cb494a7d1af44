#include "platform/cd/cddb.h"

#include <charconv>
#include <cstdio>
#include <span>

#include "platform/oa/text.h"

namespace cddb {
namespace {

// Track addresses in the protocol count the two-second lead-in.
constexpr uint32_t kLeadInSectors = 150;

uint32_t SecondsOf(uint32_t start) { return (start + kLeadInSectors) / cd::kSectorsPerSecond; }

uint32_t DigitSum(uint32_t n) {
    uint32_t sum = 0;
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
}

// Spaces as "+", letters, digits and "-._~@" as they stand, every other byte
// as %XX: the form the query string of a request takes.
std::string FormEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (c == ' ') {
            out += '+';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The next blank-separated word of `rest`, taken off it.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    const size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// The status code of an answer's first line; nullopt without three digits.
std::optional<int> StatusOf(std::string_view line) {
    if (line.size() < 3) return std::nullopt;
    int code = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        code = code * 10 + (line[i] - '0');
    }
    if (line.size() > 3 && line[3] != ' ' && line[3] != '\t' && line[3] != '-') return std::nullopt;
    return code;
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || (length > 1 && c < 0xC2) || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Answers are UTF-8 at this protocol level; a text that is not (an entry
// stored in the old single-byte form) is read as Windows-1252.
std::string TextOf(std::string_view bytes) { return IsUtf8(bytes) ? std::string(bytes) : oa::FromWindows1252(bytes); }

// "category discid dtitle" as one match; nullopt without all three.
std::optional<Match> MatchOf(std::string_view line) {
    Match m;
    m.category = std::string(NextWord(line));
    m.discId = std::string(NextWord(line));
    const std::string_view dtitle = Trim(line);
    if (m.category.empty() || m.discId.empty() || dtitle.empty()) return std::nullopt;
    std::tie(m.artist, m.title) = SplitDiscTitle(TextOf(dtitle));
    return m;
}

// A value of a record line with its escapes ("\n", "\t", "\\") undone; line
// and tab breaks become blanks, as a name shows on one line.
std::string Unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += next == 'n' || next == 't' ? ' ' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool IsTerminator(std::string_view line) { return line == "."; }

// The lines of a multi-line answer between its status line and its closing
// "." line; nullopt when the "." never came (the answer was cut short).
std::optional<std::span<const std::string_view>> BodyOf(const std::vector<std::string_view>& lines) {
    for (size_t i = 1; i < lines.size(); ++i)
        if (IsTerminator(lines[i])) return std::span<const std::string_view>(lines).subspan(1, i - 1);
    return std::nullopt;
}

// A record value as it stands once all its lines are joined: decoded, then
// its escapes undone. Decoding the whole keeps a character, or an escape,
// that a line break of the record split in two.
std::string DecodedValue(std::string_view raw) { return Unescaped(TextOf(raw)); }

}  // namespace

uint32_t DiscId(const cd::TableOfContents& toc) {
    const int tracks = toc.TrackCount();
    if (tracks <= 0 || toc.entries.size() < static_cast<size_t>(tracks) + 1) return 0;
    uint32_t digits = 0;
    for (int i = 0; i < tracks; ++i) digits += DigitSum(SecondsOf(toc.entries[static_cast<size_t>(i)].start));
    const uint32_t playing = SecondsOf(toc.entries[static_cast<size_t>(tracks)].start) - SecondsOf(toc.entries[0].start);
    return ((digits % 0xff) << 24) | ((playing & 0xffff) << 8) | static_cast<uint32_t>(tracks);
}

std::string DiscIdText(uint32_t id) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

std::string QueryCommand(const cd::TableOfContents& toc) {
    const int tracks = toc.TrackCount();
    std::string command = "cddb query " + DiscIdText(DiscId(toc)) + " " + std::to_string(tracks);
    for (int i = 0; i < tracks; ++i)
        command += " " + std::to_string(toc.entries[static_cast<size_t>(i)].start + kLeadInSectors);
    command += " " + std::to_string(SecondsOf(toc.entries[static_cast<size_t>(tracks)].start));
    return command;
}

std::string ReadCommand(const Match& match) { return "cddb read " + match.category + " " + match.discId; }

bool IsPlainHost(std::string_view host) {
    if (host.empty()) return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

bool IsPlainPath(std::string_view cgi) {
    if (cgi.empty() || cgi.front() != '/') return false;
    for (const char c : cgi) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                        c == '.' || c == '-' || c == '_' || c == '~';
        if (!ok) return false;
    }
    return true;
}

std::string RequestUrl(const ServerSettings& server, std::string_view command) {
    const size_t at = server.email.find('@');
    const std::string user = server.email.substr(0, at);
    const std::string host = at == std::string::npos ? std::string("localhost") : server.email.substr(at + 1);
    return "http://" + server.host + server.cgi + "?cmd=" + FormEncode(command) + "&hello=" + FormEncode(user) +
           "+" + FormEncode(host) + "+" + kClientName + "+" + kClientVersion + "&proto=" +
           std::to_string(kProtocolLevel);
}

std::pair<std::string, std::string> SplitDiscTitle(std::string_view dtitle) {
    const size_t slash = dtitle.find(" / ");
    if (slash == std::string_view::npos) return {std::string(dtitle), std::string(dtitle)};
    return {std::string(dtitle.substr(0, slash)), std::string(dtitle.substr(slash + 3))};
}

std::vector<std::string_view> ReplyLines(std::string_view reply) {
    std::vector<std::string_view> lines;
    while (!reply.empty() && lines.size() < kMaxReplyLines) {
        const size_t end = reply.find('\n');
        std::string_view line = reply.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        reply.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<QueryReply> ParseQueryReply(std::string_view reply) {
    const auto lines = ReplyLines(reply);
    if (lines.empty()) return std::nullopt;
    const auto code = StatusOf(lines[0]);
    if (!code) return std::nullopt;
    QueryReply result;
    result.code = *code;
    if (*code == 200) {
        if (auto m = MatchOf(lines[0].substr(3))) result.matches.push_back(std::move(*m));
    } else if (*code == 210 || *code == 211) {
        const auto body = BodyOf(lines);
        if (!body) return std::nullopt;
        for (const std::string_view line : *body) {
            if (result.matches.size() == kMaxMatches) break;
            if (auto m = MatchOf(line)) result.matches.push_back(std::move(*m));
        }
        // A list whose lines name no match cannot be read; an empty list is
        // an answer: the server knows no match.
        if (!body->empty() && result.matches.empty()) return std::nullopt;
    }
    return result;
}

std::optional<DiscRecord> ParseDiscRecord(std::string_view reply) {
    const auto lines = ReplyLines(reply);
    if (lines.empty() || StatusOf(lines[0]) != 210) return std::nullopt;
    const auto body = BodyOf(lines);
    if (!body) return std::nullopt;
    // The raw bytes of each key, its continuation lines joined in order.
    std::string discTitle;
    std::vector<std::string> trackTitles;
    for (const std::string_view line : *body) {
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view raw = line.substr(equals + 1);
        if (key == "DTITLE") {
            discTitle += raw;
        } else if (key.size() > 6 && key.substr(0, 6) == "TTITLE") {
            const std::string_view digits = key.substr(6);
            size_t n = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            if (error != std::errc{} || end != digits.data() + digits.size() || n >= cd::kMaxTracks) continue;
            if (trackTitles.size() <= n) trackTitles.resize(n + 1);
            trackTitles[n] += raw;
        }
    }
    DiscRecord record;
    record.discTitle = DecodedValue(discTitle);
    for (const std::string& raw : trackTitles) record.trackTitles.push_back(DecodedValue(raw));
    return record;
}

std::optional<std::vector<Site>> ParseSites(std::string_view reply) {
    const auto lines = ReplyLines(reply);
    if (lines.empty() || StatusOf(lines[0]) != 210) return std::nullopt;
    std::vector<Site> sites;
    for (size_t i = 1; i < lines.size() && !IsTerminator(lines[i]) && sites.size() < kMaxSites; ++i) {
        std::string_view rest = lines[i];
        Site site;
        site.name = std::string(NextWord(rest));
        const std::string_view protocol = NextWord(rest);
        const std::string_view port = NextWord(rest);
        site.cgi = std::string(NextWord(rest));
        NextWord(rest);  // latitude
        NextWord(rest);  // longitude
        site.description = std::string(Trim(rest));
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), site.port);
        if (site.name.empty() || error != std::errc{} || end != port.data() + port.size() || site.port <= 0 ||
            site.port > 65535)
            continue;
        site.http = protocol == "http";
        sites.push_back(std::move(site));
    }
    return sites;
}

std::optional<std::string> CddbClient::Get(std::string_view command) const {
    if (!IsPlainHost(server_.host) || !IsPlainPath(server_.cgi)) return std::nullopt;
    HttpResult result = HttpGet(RequestUrl(server_, command), server_, cancelled_);
    if (!result.ok || result.status != 200) return std::nullopt;
    return std::move(result.body);
}

std::optional<QueryReply> CddbClient::Query(const cd::TableOfContents& toc) const {
    const auto body = Get(QueryCommand(toc));
    if (!body) return std::nullopt;
    return ParseQueryReply(*body);
}

std::optional<DiscRecord> CddbClient::Read(const Match& match) const {
    const auto body = Get(ReadCommand(match));
    if (!body) return std::nullopt;
    return ParseDiscRecord(*body);
}

std::optional<std::vector<Site>> CddbClient::Sites() const {
    const auto body = Get(kSitesCommand);
    if (!body) return std::nullopt;
    return ParseSites(*body);
}

}  // namespace cddb
