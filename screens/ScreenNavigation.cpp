#include "screens/ScreenNavigation.h"

#include <algorithm>

#include "core/MenuManager.h"

void backToMainMenu() {
    MenuManager& menus = MenuManager::require();
    const NavigationStack& stack = menus.navigationStack;
    if (std::find(stack.begin(), stack.end(), GameState::MainMenu) != stack.end()) menus.PopMenuToState(GameState::MainMenu);
    else menus.PushMenu(GameState::MainMenu);
}
