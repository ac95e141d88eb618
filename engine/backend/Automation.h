#pragma once
// What scripted play may ask the game that the scene tree alone does not show.
// The game core registers a provider that names the current game state, which
// `expect state NAME` compares against.
#include <functional>
#include <optional>
#include <string>

namespace engine {

void setStateProvider(std::function<std::string()> provider);
// The provider's answer, or nothing while none is registered.
std::optional<std::string> currentStateName();

}  // namespace engine
