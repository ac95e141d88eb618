#pragma once
// One small "how to play this screen" each: whether the screen is showing, and one
// action on it. The driver asks them in order and lets the first that sees its screen act.
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/Player.h"
#include "progress/ContentRules.h"

namespace app::autoplay {

// Levels 0-19 are the cash machine and shop, 20-59 the bank counter.
inline constexpr int kAtmLevels = tables::kFirstBankLevel;
inline constexpr int kLevels = tables::kLevelCount;

// What the driver knows of the level it is after, all of it read off the screen.
struct LevelRun {
    int level = 0;  // the game's level index, 0-59
    bool powerups = false;
    std::optional<int> family;  // 0: cash machine and shop, 1: bank counter (the mode last chosen)
    bool started = false;       // the level's Play was tapped
    bool over = false;
    bool complete = false;     // the level-complete screen showed
    bool failed = false;       // the level-failed screen showed
    bool sawComplete = false;  // the stars were given their time to fall in
    std::string stopped;       // why the level ended without being played out
    int customers = 0;         // as the level target announced them
    int served = 0;
    float leastShare = 1;  // the smallest share of a customer's timer seen on the bar
    int stars = 0;
};

struct Strategy {
    const char* screen;
    bool (*sees)(Player&);
    // One action (or a wait the screen asks for); false when nothing could be done.
    bool (*play)(Player&, LevelRun&);
};

// The strategies for every screen the game has, in the order they are asked.
const std::vector<Strategy>& strategies();

inline int familyOf(int level) { return level < kAtmLevels ? 0 : 1; }

}  // namespace app::autoplay
