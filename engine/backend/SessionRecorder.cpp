#include "engine/backend/SessionRecorder.h"

#include <cstdio>

#include "engine/backend/Runtime.h"

namespace engine {
namespace {

// Nine significant digits give a float back exactly.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

constexpr long kFramesPerWait = 60L * 60 * 60;  // an hour, the longest wait a script takes

}  // namespace

bool SessionRecorder::open(const std::filesystem::path& file, uint64_t seed, std::string* problem) {
    out_.reset(std::fopen(file.c_str(), "w"));
    if (!out_) {
        if (problem) *problem = "--record " + file.string() + ": the file cannot be written";
        return false;
    }
    write("# A recorded session: replay it headless with --script, from the save it started with.\nseed " + std::to_string(seed) +
          "\n");
    written_ = 1;
    return true;
}

std::string SessionRecorder::waitLines(long frames) {
    std::string s;
    while (frames > 0) {
        long n = std::min(frames, kFramesPerWait);
        s += "wait " + number(double(n) / 60.0) + "\n";
        frames -= n;
    }
    return s;
}

void SessionRecorder::write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_.get());
    std::fflush(out_.get());
}

void SessionRecorder::catchUp(long frame) {
    if (frame > written_) write(waitLines(frame - written_));
    // An event before the first frame (a window's very first poll) replays after it.
    if (frame > written_) written_ = frame;
}

void SessionRecorder::pointer(PointerPhase phase, Vec2 p, long frame) {
    if (!isOpen()) return;
    catchUp(frame);
    switch (phase) {
        case PointerPhase::Down: write("pointer down " + number(p.x) + " " + number(p.y) + "\n"); break;
        case PointerPhase::Move: write("pointer move " + number(p.x) + " " + number(p.y) + "\n"); break;
        case PointerPhase::Up: write("pointer up " + number(p.x) + " " + number(p.y) + "\n"); break;
        case PointerPhase::Cancel: write("pointer cancel\n"); break;
    }
}

void SessionRecorder::key(const std::string& name, long frame) {
    if (!isOpen()) return;
    catchUp(frame);
    // Key names are single words ("A", "Enter", "-"); a quote or '#' goes in quotes.
    bool plain = name.find_first_of("\"#\\ ") == std::string::npos;
    write("press " + (plain ? name : "\"" + std::string(name == "\"" || name == "\\" ? "\\" : "") + name + "\"") + "\n");
}

void SessionRecorder::finish(long frame) {
    if (!isOpen()) return;
    catchUp(frame);
    out_.reset();
}

}  // namespace engine
