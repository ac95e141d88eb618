#pragma once
// The screen states of the game, one per screen, numbered from 0 in this order
// (scene files may name them or give the number).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/reflect/FieldTraits.h"

enum class GameState : std::int32_t {
    MainMenu,
    ModeSelection,
    LevelSelection,
    LevelTarget,
    LevelFailed,
    LevelComplete,
    Pause,
    Settings,
    RateUs,
    Quit,
    Store,
    UpgradeLocked,
    UpgradeUnlocked,
    InsufficientCurrency,
    SaveMe,
    Gameplay,
    Shopping,
    ATM,
    HUD,
    TokenSelection,
    ComputerScreen,
    BankCounter,
};

TR_ENUM_NAMES(GameState, "MainMenu", "ModeSelection", "LevelSelection", "LevelTarget", "LevelFailed", "LevelComplete", "Pause",
              "Settings", "RateUs", "Quit", "Store", "UpgradeLocked", "UpgradeUnlocked", "InsufficientCurrency", "SaveMe",
              "Gameplay", "Shopping", "ATM", "HUD", "TokenSelection", "ComputerScreen", "BankCounter");

inline constexpr int kGameStateCount = int(engine::EnumNames<GameState>::names.size());

// "MainMenu" for GameState::MainMenu; "GameState(?)" for a value outside the enumeration.
std::string_view gameStateName(GameState state);

// A navigation stack of states; its back is the top, the front screen.
using NavigationStack = std::vector<GameState>;
