#include "controls/spindel/wav_file.h"

#include <cstring>

namespace controls::spindel {
namespace {

void Put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
    Put16(at, static_cast<uint16_t>(v));
    Put16(at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::array<uint8_t, kWavHeaderBytes> WavHeader(uint32_t dataSize) {
    std::array<uint8_t, kWavHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    Put32(&h[4], dataSize + 36);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    Put32(&h[16], 16);
    Put16(&h[20], 1);
    Put16(&h[22], 2);
    Put32(&h[24], 44100);
    Put32(&h[28], 176400);
    Put16(&h[32], 4);
    Put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataSize);
    return h;
}

bool WriteWavHeader(std::FILE* file, uint32_t dataSize) {
    if (!file) return false;
    const auto header = WavHeader(dataSize);
    return std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
           std::fseek(file, 0, SEEK_END) == 0;
}

}  // namespace controls::spindel
