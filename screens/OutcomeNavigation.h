#pragma once
// Leaving a finished or failed level: back to the level map, or the same level again
// from its first playing screen.
#include "core/GameState.h"
#include "engine/scene/SceneObject.h"

class GameSession;
struct GameTables;

// The first playing screen of a level's family (previousState2): the cash machine for
// the ATM family and its shop, the hall for the bank family; nothing for any other.
bool firstPlayingScreen(GameState family, GameState& screen);

// Pops back to the level map and pushes the family's first playing screen, the HUD and
// the level target, which starts the same level again. Going back to the level map
// rather than counting screens keeps the stack the same whatever lay under the outcome
// screen (the hall under the counter, the machine under the shop). Without a family it
// stops on the level map.
void restartLevel(GameSession& session, GameState family);

// The level after `current` in its family when it is unlocked and has a record in the
// level table; -1 after the family's last level (19 for the cash machine, the table's
// last for the bank) or with no family.
int nextLevel(const GameTables& tables, GameState family, int current);

// The free-coins offer of an outcome screen: shown and hidden with a click, and a
// watched video paying the game manager's reward. The popup hides once paid, if it is
// still there.
void showRewardedOffer(const engine::Ref<engine::SceneObject>& popup, bool show);
void watchVideoForCoins(const engine::Ref<engine::SceneObject>& popup);
