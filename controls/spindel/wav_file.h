// The 44-byte header of the WAV files the control writes: PCM, 44100 Hz,
// 16 bits, stereo, all numbers little-endian.
//
//   0 "RIFF"  4 data size + 36  8 "WAVEfmt "  16 16  20 1 (PCM)  22 2 channels
//  24 44100  28 176400 bytes/s  32 4 bytes/frame  34 16 bits  36 "data"
//  40 data size, then the audio bytes
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace controls::spindel {

inline constexpr size_t kWavHeaderBytes = 44;

std::array<uint8_t, kWavHeaderBytes> WavHeader(uint32_t dataSize);
// Writes the header at the start of the file and comes back to its end.
bool WriteWavHeader(std::FILE* file, uint32_t dataSize);

}  // namespace controls::spindel
