#pragma once
// Navigation stacks put aside per scene name. The screen registry takes the stack
// saved for its scene when it first runs and drops it on a purge.
#include <string>
#include <unordered_map>

#include "core/GameState.h"

class NavigationManager {
public:
    std::unordered_map<std::string, NavigationStack> navigationStacks;
};
