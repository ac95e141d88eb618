#pragma once
// Navigation shared by the screens on the way into a level.

// The back buttons of the mode and level screens: pops back to the main menu where it
// is on the stack, so going back and forth never piles up copies of the same screens;
// pushes it only when it is not there.
void backToMainMenu();
