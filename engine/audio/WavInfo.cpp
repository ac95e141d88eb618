#include "engine/audio/WavInfo.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/audio/Audio.h"

namespace engine {
namespace {

uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

std::optional<double> fail(std::string* problem, const std::filesystem::path& file, const std::string& why) {
    if (problem) *problem = file.string() + ": " + why;
    return std::nullopt;
}

}  // namespace

std::optional<double> wavDurationSeconds(const std::filesystem::path& file, std::string* problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(problem, file, "cannot open");
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = uint64_t(in.tellg());
    in.seekg(0);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail(problem, file, "not a RIFF/WAVE file");

    uint32_t byteRate = 0;
    bool haveFormat = false;
    uint64_t pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char chunk[8];
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
        const uint64_t size = le32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return fail(problem, file, "its format chunk is cut short");
            const uint16_t channels = le16(fmt + 2);
            const uint32_t rate = le32(fmt + 4);
            const uint16_t blockAlign = le16(fmt + 12);
            if (channels == 0 || rate == 0 || blockAlign == 0) return fail(problem, file, "its format names no channels, rate or frame size");
            byteRate = rate * blockAlign;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail(problem, file, "its sound data comes before its format");
            // A header written while streaming may not know the size; the file does.
            const uint64_t data = std::min<uint64_t>(size, fileSize - body);
            return double(data) / double(byteRate);
        }
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    return fail(problem, file, haveFormat ? "it holds no sound data" : "it has no format chunk");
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

}  // namespace engine
