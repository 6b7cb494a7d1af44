// A framed NMEA sentence for tests: "$", the body, "*", the two-digit checksum
// (the exclusive-or of the body's bytes) and the carriage return and line feed.
#pragma once

#include <cstdio>
#include <string>

namespace stellan::testing {

inline std::string Sentence(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// Satellites-in-view sentences, at least `bytes` of them: the bulk of what a
// receiver sends each second besides its fix.
inline std::string SatelliteSentences(std::size_t bytes) {
    std::string text;
    for (int i = 1; text.size() < bytes; ++i)
        text += Sentence("GPGSV,9," + std::to_string(i % 10) + ",32,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");
    return text;
}

}  // namespace stellan::testing
