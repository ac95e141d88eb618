#pragma once
// The one long-lived component of the game: the current and previous screen states
// and the state-change event, the context of the level being played, and the
// in-memory copy of the saved statistics, which it loads from GameStats when it first
// runs and writes back through its set operations.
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
    int level = 0;
    int levelTwo = 0;
    int category = 0;
    int currentLevel = 0;
    int currentCategory = 0;
    int candies = 0;
    int lollipop = 0;
    int totalStars = 0;
    int cash = 0;
    int score = 0;
    bool isFirstGameOver = true;
    GameState initialState = GameState::MainMenu;
    GameState previousState = GameState::MainMenu;
    bool hasSufficientCoins = false;
    OnGameStateChange GameStateChanged;
    bool isUIStateDirty = false;
    GameState currentState = GameState::MainMenu;
    GameState previousState2 = GameState::MainMenu;
    GameState previousState3 = GameState::MainMenu;
    std::vector<int> customers;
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
    void SetStats();
    void SetLevelStats();
    void SetProgressStats();
    void SetStoreStats();
    void SetScore(float s);
    void CalculateStars();
    void Reward();
    void ConfigureLevelForState(GameState g);
    void Destroy();

    // Records a level's stars in its slot of the star array, saves the array under
    // "LevelStars", then CalculateStars (which saves "TotalStars"). A slot outside the
    // array is logged and stores nothing; the total is still recalculated and saved.
    void RecordLevelStars(int slot, int stars);

private:
    GameStats& stats();

    // This component's HandleGameStateChanged on the live manager's event.
    OnGameStateChange::Subscription subscription_;
};
