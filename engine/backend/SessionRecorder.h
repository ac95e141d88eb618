#pragma once
// Writes a played session as a script that replays it exactly: the seed first, then every
// pointer event and key as the front end gave it ("pointer down X Y", "press KEY"), with
// the frames between them as waits. Events are written as they come, so a session that
// ends abruptly keeps what was played; the frames after the last event are written when
// the recording finishes. The script starts where a headless script starts: after the
// first frame. A replay needs the save the session started from.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/ui/PointerInput.h"

namespace engine {

class SessionRecorder {
public:
    // Opens FILE for writing; false with the reason when it cannot be written.
    bool open(const std::filesystem::path& file, uint64_t seed, std::string* problem);
    bool isOpen() const { return out_ != nullptr; }

    // The frames stepped so far, as the runtime counts them.
    void pointer(PointerPhase phase, Vec2 p, long frame);
    void key(const std::string& name, long frame);
    // The frames after the last event, then the file is closed.
    void finish(long frame);

    // A wait of exactly `frames` fixed frames as script lines (long waits in several).
    static std::string waitLines(long frames);

private:
    void catchUp(long frame);
    // Written and flushed at once: a session that ends abruptly keeps what was played.
    void write(const std::string& text);

    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> out_;
    long written_ = 1;  // a script starts after the first frame
};

}  // namespace engine
