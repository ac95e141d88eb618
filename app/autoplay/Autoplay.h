#pragma once
// The autoplayer: plays levels from the main menu through the pointer and the keys,
// reading what it needs off the screen, and prints one line per level:
//   level 20: served 2 of 2, least time left 64%, stars 3, won
//   teller-rush --headless --autoplay 0|20-25|all [--speed human|fast] [--powerups] [--input pointer|gamepad] [--player learner]
// The learner (--player learner) plays the playing screens from their hints alone.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/Player.h"
#include "engine/backend/Runtime.h"

namespace app::autoplay {

struct Options {
    std::vector<int> levels;
    Speed speed = Speed::Human;
    bool powerups = false;
    Input input = Input::Pointer;
    bool learner = false;
};

// Takes the autoplayer's options out of args (the rest is left for the engine's options).
// Nothing when there is no --autoplay; *problem says what is wrong with a bad one.
std::optional<Options> takeOptions(std::vector<std::string>& args, std::string* problem);
std::string usageText();

// Plays every level asked for in turn; 0 when every one was won, 1 otherwise.
int run(const Options& options, engine::Runtime& runtime, std::ostream& out);

}  // namespace app::autoplay
