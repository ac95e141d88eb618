#pragma once
// One session of the random player: the game booted on a save of its own, played one
// step at a time through the pointer and the keys, every frame checked (Invariants.h).
// What a session did is kept as steps of low-level input, so that it can be played
// again without its choices, with steps left out (shrinking), and written as a script.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/monkey/Invariants.h"
#include "engine/backend/Runtime.h"

namespace app::monkey {

// One thing done: a pointer event or a key (neither steps a frame), frames stepped, or
// the game closed and started again on the save it left (its window shut mid-play).
struct Act {
    enum class Kind { Down, Move, Up, Cancel, Press, Wait, Relaunch };
    Kind kind = Kind::Wait;
    float x = 0, y = 0;
    std::string key;
    long frames = 0;
};
// One choice of the player, with the frames it took.
using Step = std::vector<Act>;

// The save a session starts from: a fresh one, or progress with many coins and no power-ups.
struct StartSave {
    bool fresh = true;
    int levelNumber = 0, levelNumberTwo = 20, cash = 50, candies = 0, lollipop = 0;
    std::vector<int> stars;
    // "LevelNumber 5 LevelNumberTwo 33 Cash 5000 Candies 0 Lollipop 0 LevelStars 0,2,3,..."
    std::string text() const;
    static std::optional<StartSave> parse(const std::string& text);
    void write() const;  // into the store in force
};

// A fault planted by a test: runs after every frame's steps, before the checks.
using Plant = std::function<void(engine::Runtime&)>;
// How a session is checked: checks let go (known faults, to look past them) and any plant.
struct Rules {
    std::set<std::string> allowed;
    Plant plant;
};

struct SessionResult {
    long events = 0;
    long frames = 0;
    long restarts = 0;  // the game closed and started again on its save
    std::set<std::string> states;
    std::optional<Break> broke;
    std::vector<Step> steps;
    StartSave save;
};

// How many steps a session plays at most, and for how long (it ends sooner on a break or a quit).
inline constexpr int kStepsPerSession = 400;
inline constexpr long kSessionFrames = 4 * 60 * 60;

// The save a session with this seed starts from.
StartSave saveFor(uint64_t seed);

// Plays a session with its own choices; `onStep` hears each step as it is done.
SessionResult playSession(uint64_t seed, const Rules& rules, const std::function<void(const Step&)>& onStep = {});
// Plays recorded steps again on the save and seed given.
SessionResult replaySession(uint64_t seed, const StartSave& save, const std::vector<Step>& steps, const Rules& rules);

// A session as a script in the recorded format (its seed first, the save and the break
// in comments), and back.
std::string scriptText(uint64_t seed, const StartSave& save, const std::vector<Step>& steps, const std::optional<Break>& broke);
struct ReadScript {
    uint64_t seed = 1;
    StartSave save;
    std::vector<Step> steps;
};
std::optional<ReadScript> readScript(const std::string& text, const std::string& file, std::string* error);

}  // namespace app::monkey
