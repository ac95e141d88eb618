#pragma once
// Navigation shared by the screens on the way into a level and out of it.
#include "core/GameState.h"

// Pops back to `state` where it is on the stack, so going back and forth never piles up
// copies of the same screens; pushes it only when it is not there.
void backTo(GameState state);

// The back button of the mode screen: the main menu.
void backToMainMenu();

// The back button of the level map: the mode screen it was chosen on.
void backToModeSelection();

// Home inside or after a level means the level map the level was started from (the
// main menu when the stack holds no level map).
void homeToLevelMap();
