#include "platform/testing/id3_frames.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/oa/text.h"

namespace testing {

namespace {

// UTF-16 units read in the given byte order up to the first zero unit.
std::string FromUtf16(const unsigned char* p, size_t size, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i + 1 < size; i += 2) {
        uint32_t unit = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < size) {
            const uint32_t low = bigEndian ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 3] << 8 | p[i + 2]);
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        oa::AppendUtf8(out, unit);
    }
    return out;
}

std::string DecodeText(const unsigned char* p, size_t size) {
    if (size == 0) return {};
    const unsigned char encoding = p[0];
    ++p, --size;
    std::string out;
    switch (encoding) {
    case 0:  // Latin-1
        for (size_t i = 0; i < size && p[i] != 0; ++i) oa::AppendUtf8(out, p[i]);
        return out;
    case 1:  // UTF-16 led by its byte-order mark
        if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) return FromUtf16(p + 2, size - 2, true);
        if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) return FromUtf16(p + 2, size - 2, false);
        return "<no byte-order mark>";
    case 2:
        return FromUtf16(p, size, true);
    case 3:
        for (size_t i = 0; i < size && p[i] != 0; ++i) out += static_cast<char>(p[i]);
        return out;
    default:
        return "<unknown encoding>";
    }
}

uint32_t BigEndian(const unsigned char* p, bool syncSafe) {
    return syncSafe ? (p[0] << 21 | p[1] << 14 | p[2] << 7 | p[3])
                    : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

}  // namespace

std::map<std::string, std::string> Id3v2TextFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, std::string> frames;
    if (b.size() < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3') return frames;
    const int version = b[3];
    const size_t end = std::min<size_t>(b.size(), 10 + BigEndian(&b[6], true));
    for (size_t at = 10; at + 10 <= end && b[at] != 0;) {
        const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        const size_t size = BigEndian(&b[at + 4], version >= 4);
        const size_t body = at + 10;
        if (body + size > end) break;
        if (id[0] == 'T' && id != "TXXX") {
            frames[id] = DecodeText(&b[body], size);
            if (size > 0) frames[id + ":encoding"] = std::to_string(b[body]);
        }
        at = body + size;
    }
    return frames;
}

}  // namespace testing
