/*
 * Turns mono 16-bit samples into a WAV byte vector and back, with no file access of its own.
 * Encoding appends fields strictly in file order through the put helpers. Decoding walks the chunk
 * list, checks each chunk's bounds before reading its body, and needs the format chunk ahead of
 * the data chunk.
 */
#include "tools/synth/Wav.h"

#include <cstring>

namespace synth {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// Low half first: 0x12345678 becomes the bytes 78 56 34 12 on any host.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// No bounds check here or in the other readers: the caller must already know that the bytes exist.
uint32_t get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return get16(b, at) | (get16(b, at + 2) << 16);
}

bool tagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<uint8_t> encodeWav(const Pcm& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts everything after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(pcm.sampleRate));
    put32(out, static_cast<uint32_t>(pcm.sampleRate) * 2);
    put16(out, 2);   // bytes per frame
    put16(out, 16);  // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    // The cast keeps the bit pattern, so -2 is stored as FE FF.
    for (int16_t s : pcm.samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

std::optional<Pcm> decodeWav(const std::vector<uint8_t>& b, std::string& error) {
    if (b.size() < 12 || !tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    bool haveFormat = false;
    Pcm pcm;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = get32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap.
        if (size > b.size() - body) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (tagAt(b, at, "fmt ")) {
            // The bits field ends at byte 16 of the body, so a shorter chunk would be read past
            // its end.
            if (size < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            const uint32_t format = get16(b, body), channels = get16(b, body + 2), bits = get16(b, body + 14);
            if (format != 1 || channels != 1 || bits != 16) {
                error = "expected 16-bit PCM mono, found format " + std::to_string(format) + ", " +
                        std::to_string(channels) + " channel(s), " + std::to_string(bits) + " bits";
                return std::nullopt;
            }
            pcm.sampleRate = static_cast<int>(get32(b, body + 4));
            haveFormat = true;
        } else if (tagAt(b, at, "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return std::nullopt;
            }
            // An odd trailing byte is dropped; a size of 0 gives a valid clip with no samples.
            pcm.samples.resize(size / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(get16(b, body + 2 * i)));
            return pcm;
        }
        // A 5-byte body is followed by one pad byte, so the next header starts at body + 6.
        // Unknown chunks are skipped this way too.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

}  // namespace synth
