#pragma once
// The one long-lived component of the game: the current and previous screen states
// and the state-change event, the context of the level being played, and the
// in-memory copy of the saved statistics, which it loads from GameStats when it first
// runs and writes back through its set operations. The level run, the hall's queue,
// the tables and the stars are the session's (core/GameSession.h).
#include <vector>

#include "core/GameState.h"
#include "core/NavigationManager.h"
#include "core/OnGameStateChange.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Instance.h"
#include "engine/base/Ref.h"
#include "progress/GameStats.h"

class GameManager : public engine::Component {
    TR_COMPONENT(GameManager)
public:
    inline static engine::InstanceCache<GameManager> instance;
    // The live game manager, or nullptr when the scene has none.
    static GameManager* Instance();
    // The live game manager; throws when the scene has none, so the caller's
    // operation ends with that reason logged.
    static GameManager& require();

    engine::Ref<GameStats> gamestats;
    int level = 0;            // ATM-mode progress: highest unlocked ATM level ("LevelNumber")
    int levelTwo = 0;         // bank-mode progress: highest unlocked bank level, from 20 ("LevelNumberTwo")
    int category = 0;         // the saved "CategoryNumber"
    int currentLevel = 0;     // index of the level being played: 0-19 ATM, 20-59 bank
    int currentCategory = 0;  // the mode chosen: 1 ATM (then the shop), 2 bank counter
    int candies = 0;
    int lollipop = 0;
    int totalStars = 0;
    int cash = 0;
    int score = 0;
    bool isFirstGameOver = true;
    GameState initialState = GameState::MainMenu;
    GameState previousState = GameState::MainMenu;  // the top state before the last push or pop
    bool hasSufficientCoins = false;
    OnGameStateChange GameStateChanged;
    bool isUIStateDirty = false;  // true for the first 2 seconds after the first run
    GameState currentState = GameState::MainMenu;
    // The mode of the running level (ATM or Gameplay), set by the playing screens; restart and level end read it.
    GameState previousState2 = GameState::MainMenu;
    // The playing screen that feeds the HUD its counts (ATM, Shopping, Gameplay, BankCounter).
    GameState previousState3 = GameState::MainMenu;
    NavigationManager navigationManager;
    bool isPaused = false;
    bool isSoundOn = false;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return false; }

    void ChangeGameStateTo(GameState g);
    void HandleGameStateChanged(GameState g);
    void makeUIDirtyState();
    void stopUIDirtyState();
    void GetStats();
    void GetLevelStats();
    void GetProgressStats();
    void GetStoreStats();
    // Each set operation writes its keys in one batch of the store, so a crash
    // leaves them all old or all new: SetLevelStats "TotalStars" and the star array,
    // SetProgressStats the three progress keys and the star array, SetStoreStats the
    // coins and power-ups, SetStats all of them.
    void SetStats();
    void SetLevelStats();
    void SetProgressStats();
    void SetStoreStats();
    void SetScore(float s);
    // totalStars := the sum of the star array, then SetLevelStats: stars written into
    // a slot are saved whoever wrote them.
    void CalculateStars();
    // The level-complete save in one batch: SetProgressStats, CalculateStars and
    // SetStoreStats, so the unlock, its stars and the reward are kept together.
    void SaveLevelEnd();
    void Reward();
    void ConfigureLevelForState(GameState g);
    void Destroy();

    // Records a level's stars in its slot of the star array, then CalculateStars. A
    // slot outside the array is logged and stores nothing; the total is still
    // recalculated and saved.
    void RecordLevelStars(int slot, int stars);

private:
    GameStats& stats();
    // isSoundOn from the saved "IsSoundOn", and the channels muted when it is off.
    void startSoundAsSaved();

    // This component's HandleGameStateChanged on the live manager's event.
    OnGameStateChange::Subscription subscription_;
};
