/*
 * Looks up a state's name by its number, checking the range first so a stray value can't index
 * outside the table.
 */
#include "core/GameState.h"

static_assert(kGameStateCount == 22, "every state has a name");

std::string_view gameStateName(GameState state) {
    const auto& names = engine::EnumNames<GameState>::names;
    auto i = static_cast<std::int32_t>(state);
    if (i >= 0 && i < kGameStateCount) return names[size_t(i)];
    return "GameState(?)";
}
