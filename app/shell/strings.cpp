/*
 * Small string and filesystem helpers: building and checking file names over std::filesystem,
 * cutting and tokenizing text at delimiters, and formatting sizes and durations. CutToken feeds
 * CreateFolderPath, and FileExists feeds GetUniqueFileName. NextToken alone keeps state between
 * calls, in g_tokenRest, so one scan must finish or be restarted before another begins.
 */
#include "app/shell/strings.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/engine/schedule_item.h"
#include "platform/oa/com_error.h"
#include "platform/oa/convert.h"
#include "platform/oa/locale.h"

namespace campanor {

namespace fs = std::filesystem;

namespace {
// The unscanned rest of NextToken's current text; a non-empty text argument replaces it, and each
// token taken shortens it.
std::string g_tokenRest;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // A missing file, a folder or an unreadable size sets ec, and a zero-length file also counts
    // as absent.
    auto size = fs::file_size(fs::path(path), ec);
    return !ec && size > 0;
}

std::string GetUniqueFileName(const std::string& path) {
    if (!FileExists(path)) return path;
    // Example: with "/s/bell.wav" taken, the candidates are "/s/bell0.wav", "/s/bell1.wav" and so
    // on; a path with no "." gets the number at its end.
    size_t dot = path.rfind('.');
    std::string base = dot == std::string::npos ? path : path.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    for (int n = 0; n <= 5000; ++n) {
        std::string candidate = base + std::to_string(n) + ext;
        if (!FileExists(candidate)) return candidate;
    }
    return {};
}

std::string CutToken(std::string& text, char delimiter) {
    size_t at = text.find(delimiter);
    if (at == std::string::npos) oa::RaiseError(oa::kErrInvalidProcedureCall, "CutToken");
    // The returned head keeps the delimiter, so "a/b/" yields "a/" and leaves "b/".
    std::string head = text.substr(0, at + 1);
    text.erase(0, at + 1);
    return head;
}

int16_t CreateFolderPath(const std::string& path) {
    std::string rest = path;
    if (rest.empty() || rest.back() != '/') rest += '/';
    // An absolute path's root is the prefix of its first level, not a level.
    std::string built;
    // Example: "/a/b" becomes "/a/b/"; built starts as "/", then the loop creates "/a/" and
    // "/a/b/" and returns 2. An empty path becomes "/" and returns 0.
    if (rest.front() == '/') built = CutToken(rest, '/');
    int16_t levels = 0;
    while (!rest.empty()) {
        built += CutToken(rest, '/');
        ++levels;
        std::error_code ec;
        // ec absorbs the error when a level already exists or cannot be made, and the loop goes
        // on.
        fs::create_directory(fs::path(built), ec);
    }
    return levels;
}

std::string MakeSafeFileName(std::string& text) {
    for (char c : std::string("\\/:*\"<>|?"))
        for (char& t : text)
            if (t == c) t = '_';
    return text;
}

std::string ChangeFileExtension(const std::string& path, const std::string& extension) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return path + "." + extension;
    std::string base = path.substr(0, dot);
    return extension.empty() ? base : base + "." + extension;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string GetFileTitle(const std::string& path) {
    // A line-kind marker ("*Folder*\Title") splits at its "\", a file path at "/".
    bool marker = KindOf(path) != LineKind::SoundFile;
    size_t cut = path.rfind(marker ? '\\' : '/');
    std::string title = cut == std::string::npos ? path : path.substr(cut + 1);
    if (title.rfind("<b>", 0) == 0) title.erase(0, 3);
    return title;
}

std::string FormatFileSize(double bytes) {
    // Zero, negative and NaN sizes all take this branch, since each fails bytes > 0.
    if (!(bytes > 0)) return "0 Bytes";
    double kb = bytes / 1024;
    // Example: 1536 bytes are 1.5 KB, rounded half to even to "2KB"; 3145728 bytes are 3072 KB,
    // giving "3.00MB" with the locale's decimal sign. Exactly 1024 KB stays "1024KB".
    if (kb > 1024) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", kb / 1024);
        std::string text = buf;
        size_t dot = text.find('.');
        if (dot != std::string::npos) text.replace(dot, 1, oa::CurrentLocale().decimal);
        return text + "MB";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", oa::RoundHalfEven(kb));
    return std::string(buf) + "KB";
}

std::string AppendToPath(const std::string& folder, const std::string& name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/') out += '/';
    return out + name;
}

std::string FormatMinSec(double& seconds) {
    // Example: 125.5 rounds to 126 and gives "2:06"; 124.5 rounds to 124 and gives "2:04".
    seconds = oa::RoundHalfEven(seconds);
    long long whole = static_cast<long long>(seconds);
    long long m = whole / 60;
    long long s = whole - 60 * m;
    // Seconds below ten take a leading zero (a negative count keeps its sign).
    std::string text = std::to_string(m) + ':';
    if (s >= 0 && s < 10) text += '0';
    return text + std::to_string(s);
}

std::string NextToken(const std::string& text, const std::string& delimiters) {
    // Example: NextToken("a,,b", ",") returns "a" and keeps ",b"; NextToken("", ",") skips the ","
    // and returns "b"; a third call returns "".
    if (!text.empty()) g_tokenRest = text;
    if (g_tokenRest.empty()) return {};
    size_t start = g_tokenRest.find_first_not_of(delimiters);
    if (start == std::string::npos) {
        g_tokenRest.clear();
        return {};
    }
    g_tokenRest.erase(0, start);
    // With no delimiters the whole rest is one token.
    size_t at = delimiters.empty() ? std::string::npos : g_tokenRest.find_first_of(delimiters);
    if (at == std::string::npos) {
        std::string all = std::move(g_tokenRest);
        // The moved-from string is cleared so that the next call sees an empty rest.
        g_tokenRest.clear();
        return all;
    }
    std::string token = g_tokenRest.substr(0, at);
    g_tokenRest.erase(0, at + 1);
    return token;
}

}  // namespace campanor
