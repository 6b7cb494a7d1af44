// Writes the compressed install file form with literals only: enough to make test
// sources that setup must expand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrin::test {

inline std::vector<std::uint8_t> SzddLiterals(std::string_view data) {
    std::vector<std::uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'E'};
    auto length = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i % 8 == 0) out.push_back(0xFF);
        out.push_back(static_cast<std::uint8_t>(data[i]));
    }
    return out;
}

// The compressed form of a shell program whose every line must run, with 200 of
// its bytes flipped: it expands, but the program it gives fails when started.
inline std::vector<std::uint8_t> DamagedCompressedProgram() {
    std::string program = "#!/bin/sh\nset -e\n";
    for (int i = 0; i < 400; ++i) program += "true\n";
    auto bytes = SzddLiterals(program);
    for (std::size_t i = 600; i < 800; ++i) bytes[i] ^= 0xFF;
    return bytes;
}

}  // namespace veltrin::test
