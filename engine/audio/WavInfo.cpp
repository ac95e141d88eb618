/*
 * Finds the format and sound data of a WAV file by walking its chunks, and converts mono 16-bit
 * clips to and from bytes. The walk sees its input only through a read callback and a size, so
 * files and in-memory buffers go through the same checks; the file version seeks from chunk to
 * chunk and never loads the samples. Failures travel as an empty optional with the reason in a
 * string, which the file version prefixes with the path.
 */
#include "engine/audio/WavInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/audio/Audio.h"

namespace engine {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order or on alignment: 10
// 27 00 00 (hex) gives 10000.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::optional<WavHeader> refuse(std::string& problem, std::string why) {
    problem = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<WavHeader> readWavHeader(const WavSource& read, uint64_t size, std::string& problem) {
    unsigned char head[12];
    if (size < 12 || !read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return refuse(problem, "not a RIFF/WAVE file");

    WavHeader h;
    bool haveFormat = false;
    uint64_t pos = 12;
    while (pos + 8 <= size) {
        unsigned char chunk[8];
        if (!read(pos, chunk, 8)) break;
        const uint64_t chunkSize = le32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            // Only the first 16 bytes are needed; a longer format chunk is accepted and its rest
            // skipped by the step at the loop's end.
            if (chunkSize < 16 || body + 16 > size || !read(body, fmt, 16))
                return refuse(problem, "its format chunk is cut short");
            h.encoding = le16(fmt);
            h.channels = le16(fmt + 2);
            h.sampleRate = le32(fmt + 4);
            h.frameBytes = le16(fmt + 12);
            h.bitsPerSample = le16(fmt + 14);
            // seconds() divides by the rate times the frame size, so zeros must not get past here.
            if (h.channels == 0 || h.sampleRate == 0 || h.frameBytes == 0)
                return refuse(problem, "its format names no channels, rate or frame size");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return refuse(problem, "its sound data comes before its format");
            h.dataOffset = body;
            h.dataBytes = chunkSize;
            // A header claiming 4294967295 bytes over a file with 88200 left yields 88200, which
            // is one second at 44100 Hz and 2 bytes a frame. The loop condition keeps body at or
            // below size, so the subtraction cannot wrap.
            h.dataPresent = std::min<uint64_t>(chunkSize, size - body);
            return h;
        }
        // A 5-byte chunk whose body starts at 44 puts the next header at 44 + 5 + 1 = 50.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    return refuse(problem, haveFormat ? "it holds no sound data" : "it has no format chunk");
}

std::optional<WavHeader> readWavHeader(std::span<const uint8_t> bytes, std::string& problem) {
    return readWavHeader(
        [bytes](uint64_t offset, unsigned char* out, size_t n) {
            // Comparing n with the remainder, once offset is known to be in range, avoids an
            // offset + n that could wrap.
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            std::memcpy(out, bytes.data() + offset, n);
            return true;
        },
        bytes.size(), problem);
}

std::optional<double> wavDurationSeconds(const std::filesystem::path& file, std::string* problem) {
    std::string why;
    std::optional<WavHeader> h;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        why = "cannot open";
    } else {
        // A failed seek or tell ends up as size 0, which readWavHeader() refuses.
        const long end = std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
        h = readWavHeader(
            [in](uint64_t offset, unsigned char* out, size_t n) {
                // fseek takes a long, so larger offsets are turned down before the cast.
                return offset <= uint64_t(std::numeric_limits<long>::max()) && std::fseek(in, long(offset), SEEK_SET) == 0 &&
                       std::fread(out, 1, n, in) == n;
            },
            end < 0 ? 0 : uint64_t(end), why);
        std::fclose(in);
    }
    if (h) return h->seconds();
    if (problem) *problem = file.string() + ": " + why;
    return std::nullopt;
}

std::optional<double> clipDurationSeconds(const std::string& name, std::string* problem) {
    std::string path = audioClipPath(name);
    if (path.empty()) {
        if (problem) *problem = "no sound clip \"" + name + "\" in content/audio";
        return std::nullopt;
    }
    if (std::filesystem::path(path).extension() != ".wav") {
        if (problem) *problem = path + ": only WAV files tell their length here";
        return std::nullopt;
    }
    return wavDurationSeconds(path, problem);
}

std::vector<uint8_t> encodeWav(const PcmClip& clip) {
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, uint32_t(clip.sampleRate));
    put32(out, uint32_t(clip.sampleRate) * 2);
    put16(out, 2);   // bytes per frame
    put16(out, 16);  // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : clip.samples) put16(out, uint16_t(s));
    return out;
}

std::optional<PcmClip> decodeWav(std::span<const uint8_t> bytes, std::string& problem) {
    auto h = readWavHeader(bytes, problem);
    if (!h) return std::nullopt;
    if (h->encoding != 1 || h->channels != 1 || h->bitsPerSample != 16) {
        problem = "expected 16-bit PCM mono, found format " + std::to_string(h->encoding) + ", " + std::to_string(h->channels) +
                  " channel(s), " + std::to_string(h->bitsPerSample) + " bits";
        return std::nullopt;
    }
    // The copy below goes by dataBytes, not dataPresent, so this check is what keeps it inside the
    // buffer.
    if (h->dataPresent < h->dataBytes) {
        problem = "its sound data runs past the end of the file";
        return std::nullopt;
    }
    PcmClip clip;
    clip.sampleRate = int(h->sampleRate);
    // An odd last byte is dropped: 7 bytes give 3 samples.
    clip.samples.resize(size_t(h->dataBytes / 2));
    const uint8_t* p = bytes.data() + h->dataOffset;
    for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = int16_t(le16(p + 2 * i));
    return clip;
}

}  // namespace engine
