#pragma once
// The one reader of RIFF/WAVE files: the header (any sample format) for a clip's length
// without loading its samples, and 16-bit PCM mono samples, the format the game's clips
// ship in, for the tools and the clip checks.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What a header says: the format, and where the sound data lies.
struct WavHeader {
    uint16_t encoding = 0;  // 1: integer PCM
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t frameBytes = 0;
    uint16_t bitsPerSample = 0;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;    // as the data chunk's header gives it
    uint64_t dataPresent = 0;  // as much of it as the file holds

    // A header written while streaming may not know the size; the file does.
    double seconds() const { return double(dataPresent) / (double(sampleRate) * frameBytes); }
};

// Reads `n` bytes at `offset` of the source into `out`; false when they are not all there.
using WavSource = std::function<bool(uint64_t offset, unsigned char* out, size_t n)>;

// Walks the chunks of a source `size` bytes long; on failure says why in `problem`.
std::optional<WavHeader> readWavHeader(const WavSource& read, uint64_t size, std::string& problem);
std::optional<WavHeader> readWavHeader(std::span<const uint8_t> bytes, std::string& problem);

// Seconds of sound in a file, or nothing with "<file>: <reason>" in *problem.
std::optional<double> wavDurationSeconds(const std::filesystem::path& file, std::string* problem = nullptr);

// The length of a clip by name (content/audio/<name>.wav); nothing when it has no
// WAV file to read it from (a clip recorded as .ogg, or no file at all).
std::optional<double> clipDurationSeconds(const std::string& name, std::string* problem = nullptr);

struct PcmClip {
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

// The whole file: a 44-byte header and the samples, little-endian.
std::vector<uint8_t> encodeWav(const PcmClip& clip);

// 16-bit PCM mono only; anything else, or sound data cut short, is refused with the reason.
std::optional<PcmClip> decodeWav(std::span<const uint8_t> bytes, std::string& problem);

}  // namespace engine
