#pragma once
// 16-bit PCM mono WAV files: the only format the game's clips ship in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace synth {

struct Pcm {
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

// The whole file as bytes: a 44-byte RIFF header and the samples, little-endian.
std::vector<uint8_t> encodeWav(const Pcm& pcm);

// Reads a 16-bit PCM mono file; on anything else returns nothing and says why in `error`.
std::optional<Pcm> decodeWav(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace synth
