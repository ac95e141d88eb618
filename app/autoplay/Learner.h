#pragma once
// The learner: a player who knows how a touch screen works and nothing of this game. On
// the playing screens it does only what a hint on screen shows (a hand gliding from a
// thing to where it goes, a mark on a key, a button or a thing, a pulsing text to type)
// and what it remembers having been shown: a thing it was once shown where to drag, it
// drags there again when it sees it marked, or alone on the counter; a text whose value it
// was once shown how to key in after its label ("Pin: "), it keys in again; a picture on a
// board that once asked for a thing of its look, it taps that thing for. The way to a level
// and back (menus, level target, outcome screens) is the autoplayer's: those screens
// name their buttons. If the learner wins a level, the level teaches itself.
#include <vector>

#include "app/autoplay/Strategies.h"

namespace app::autoplay {

// The autoplayer's screens with the playing screens' strategies replaced by the learner.
const std::vector<Strategy>& learnerStrategies();
// A fresh learner: nothing remembered.
void forgetWhatWasLearned();

}  // namespace app::autoplay
