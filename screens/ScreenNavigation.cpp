/*
 * Moves between menus by looking for the target on the navigation stack first, and pops to it or
 * falls back to another move.
 */
#include "screens/ScreenNavigation.h"

#include <algorithm>

#include "core/MenuManager.h"

namespace {
bool onStack(GameState state) {
    const NavigationStack& stack = MenuManager::require().navigationStack;
    return std::find(stack.begin(), stack.end(), state) != stack.end();
}
}  // namespace

void backTo(GameState state) {
    MenuManager& menus = MenuManager::require();
    // With MainMenu, ModeSelection, LevelSelection on the stack, going back to ModeSelection pops
    // the map instead of pushing a second mode screen.
    if (onStack(state)) menus.PopMenuToState(state);
    else menus.PushMenu(state);
}

void backToMainMenu() { backTo(GameState::MainMenu); }

void backToModeSelection() { backTo(GameState::ModeSelection); }

void homeToLevelMap() {
    if (onStack(GameState::LevelSelection)) MenuManager::require().PopMenuToState(GameState::LevelSelection);
    else backToMainMenu();
}
