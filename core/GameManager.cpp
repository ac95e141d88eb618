/*
 * Keeps the working copy of the player's saved statistics and moves it to and from GameStats. On
 * creation the component subscribes to the live manager's state event and looks up its GameStats;
 * on start it loads the numbers, applies the sound and window settings, and then checks the star
 * total against the session's star array, which needs the loaded total. During play, values change
 * in the fields or in that array and reach storage when a set operation runs. The set operations
 * nest, so a larger save wraps smaller ones in a single batch.
 */
#include "core/GameManager.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/GameSession.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/device/Display.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Storage.h"
#include "presentation/SoundManager.h"
#include "progress/Economy.h"

TR_REFLECT(GameManager, engine::Component) {
    t.field("level", &GameManager::level);
    t.field("levelTwo", &GameManager::levelTwo);
    t.field("category", &GameManager::category);
    t.field("currentLevel", &GameManager::currentLevel);
    t.field("currentCategory", &GameManager::currentCategory);
    t.field("candies", &GameManager::candies);
    t.field("lollipop", &GameManager::lollipop);
    t.field("totalStars", &GameManager::totalStars);
    t.field("cash", &GameManager::cash);
    t.field("score", &GameManager::score);
    t.field("isFirstGameOver", &GameManager::isFirstGameOver);
    t.field("initialState", &GameManager::initialState);
    t.field("previousState", &GameManager::previousState);
    t.field("hasSufficientCoins", &GameManager::hasSufficientCoins);
    t.field("isUIStateDirty", &GameManager::isUIStateDirty);
    t.field("currentState", &GameManager::currentState);
    t.field("previousState2", &GameManager::previousState2);
    t.field("previousState3", &GameManager::previousState3);
    t.field("isPaused", &GameManager::isPaused);
    t.field("isSoundOn", &GameManager::isSoundOn);

    t.op("ChangeGameStateTo", &GameManager::ChangeGameStateTo);
    t.op("HandleGameStateChanged", &GameManager::HandleGameStateChanged);
    t.op("ConfigureLevelForState", &GameManager::ConfigureLevelForState);
    t.op("makeUIDirtyState", &GameManager::makeUIDirtyState);
    t.op("stopUIDirtyState", &GameManager::stopUIDirtyState);
    t.op("GetStats", &GameManager::GetStats);
    t.op("GetLevelStats", &GameManager::GetLevelStats);
    t.op("GetProgressStats", &GameManager::GetProgressStats);
    t.op("GetStoreStats", &GameManager::GetStoreStats);
    t.op("SetStats", &GameManager::SetStats);
    t.op("SetLevelStats", &GameManager::SetLevelStats);
    t.op("SetProgressStats", &GameManager::SetProgressStats);
    t.op("SetStoreStats", &GameManager::SetStoreStats);
    t.op("SetScore", &GameManager::SetScore);
    t.op("CalculateStars", &GameManager::CalculateStars);
    t.op("SaveLevelEnd", &GameManager::SaveLevelEnd);
    t.op("Reward", &GameManager::Reward);
    t.op("Destroy", &GameManager::Destroy);
}

namespace {

constexpr const char* kTag = "GameManager";

// The keys one operation writes are kept together: a crash on the way leaves
// them all as they were, or all as written.
template <typename Writes>
void saveTogether(const char* what, Writes&& writes) {
    engine::KeyValueStore& store = engine::Storage::get();
    // Read before the batch below opens, since afterwards the store would be inside a batch either
    // way. It tells a nested save from the outermost one.
    bool outermost = !store.inBatch();
    engine::WriteBatch batch(store);
    writes();
    // A nested save returns here whatever commit says, so a failure in SetStats or SaveLevelEnd is
    // logged once, by the outermost call, under its own description.
    if (batch.commit() || !outermost) return;
    // The one line for this failure: the store leaves what went wrong inside a batch to it.
    const std::string why = store.lastProblem();
    engine::logError(std::string("could not save ") + what + (why.empty() ? "" : " (" + why + ")") +
                     "; what the screen shows of it is not saved, and the game plays on");
}

// Summed wide: a slot written with a huge count must not overflow.
int sumOfStars(const std::vector<int>& levelStars) {
    long long sum = 0;
    for (int stars : levelStars) sum += stars;
    // The total is clamped to the int range: two slots of 2000000000 add up to 4000000000 and come
    // back as INT_MAX.
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace

GameManager* GameManager::Instance() { return instance.get(); }

GameManager& GameManager::require() {
    GameManager* gm = Instance();
    if (!gm) throw std::runtime_error("there is no GameManager in the scene");
    return *gm;
}

// The GameStats component must sit on the same object as this one. onCreate looks it up, so
// calling this earlier throws, and the message gives the object's path.
GameStats& GameManager::stats() {
    if (GameStats* s = gamestats.get()) return *s;
    throw std::runtime_error("GameManager on " + object().path() + " has no GameStats beside it");
}

void GameManager::onCreate() {
    currentState = initialState;

    // A copy brought in by a later load destroys itself; the first one stays.
    if (scene().keepFirstWithTag(object(), kTag)) {
        // Scripted play asks which screen is in front.
        scene().setStateProvider([] {
            GameManager* gm = GameManager::Instance();
            return gm ? std::string(gameStateName(gm->currentState)) : std::string("(no GameManager)");
        });
    }

    // In a second copy this is the first manager, not the copy itself, so the subscription below
    // goes on the event that the game raises.
    GameManager& live = require();
    // The listener holds a Ref and checks it on each call, so an event that arrives after this
    // component has gone does nothing instead of using a dead pointer.
    engine::Ref<GameManager> self(this);
    subscription_ = live.GameStateChanged.listen([self](GameState g) {
        if (GameManager* me = self.get()) me->HandleGameStateChanged(g);
    });
    // Sound counts as on until onStart reads the saved setting.
    live.isSoundOn = true;
    gamestats = engine::Ref<GameStats>(getComponent<GameStats>());
}

void GameManager::onStart() {
    makeUIDirtyState();
    // Must come before the star check below, which compares totalStars with the star array.
    GetStats();
    startSoundAsSaved();
    // Stars of earlier launches, so that recording a level's stars adds to them.
    try {
        // If the saved stars can't be read, this throws and the total check is skipped, so
        // totalStars keeps its loaded value. The tables are loaded after the catch and so in
        // either case.
        GameStats::InitilizeStars(GameSession::of(*this).levelStars());
        // Progress saves its stars without their total, so a save cut short after
        // it leaves the total behind: the stars are what counts.
        int sum = sumOfStars(GameSession::of(*this).levelStars());
        // The total is corrected only when a star array was saved. With 12 as the saved total and
        // stars adding up to 15, totalStars becomes 15 in memory; storage gets it with the next
        // save of the total.
        if (engine::Storage::get().hasKey("LevelStars") && sum != totalStars) {
            engine::logWarning("Saved \"TotalStars\" holds " + std::to_string(totalStars) + " but the saved stars add up to " +
                               std::to_string(sum) + "; using " + std::to_string(sum));
            totalStars = sum;
        }
    } catch (const engine::FormatError& e) {
        engine::logError(std::string(e.what()) + "; the level stars start at zero this session");
    }
    GameStats::LoadTables(GameSession::of(*this).tables());
}

void GameManager::startSoundAsSaved() {
    // A player who muted the game expects it to start muted.
    try {
        isSoundOn = stats().IsSoundOn();
    } catch (const engine::FormatError& e) {
        engine::logError(std::string(e.what()) + "; the sound stays on");
        isSoundOn = true;
    }
    if (!isSoundOn)
        if (SoundManager* sound = SoundManager::Instance()) sound->MuteSounds();
    // The levels and the window as the player left them (each read says what it had to mend).
    if (SoundManager* sound = SoundManager::Instance()) {
        // Volumes are saved as percentages and the channels take fractions: 70 becomes 0.7.
        sound->SetMusicVolume(float(stats().MusicVolume()) / 100.0f);
        sound->SetEffectsVolume(float(stats().EffectsVolume()) / 100.0f);
    }
    try {
        engine::Display::setFullScreen(stats().FullScreen());
    } catch (const engine::FormatError& e) {
        engine::logError(std::string(e.what()) + "; the game starts in a window");
    }
}

void GameManager::onDestroy() { subscription_.reset(); }

// Listeners run before previousState is updated, so during the event they still read its older
// value. The new state is only handed to them; this method does not write it to currentState.
void GameManager::ChangeGameStateTo(GameState g) {
    GameStateChanged.invoke(g);
    previousState = currentState;
}

void GameManager::HandleGameStateChanged(GameState) {}

void GameManager::makeUIDirtyState() {
    isUIStateDirty = true;
    // The call is made by name, so this string must stay the same as the one registered for
    // stopUIDirtyState at the top.
    callLater("stopUIDirtyState", 2.0f);
}

void GameManager::stopUIDirtyState() { isUIStateDirty = false; }

void GameManager::GetStats() {
    GetLevelStats();
    GetProgressStats();
    GetStoreStats();
}

void GameManager::GetLevelStats() { totalStars = stats().TotalStars(); }

void GameManager::GetProgressStats() {
    GameStats& s = stats();
    level = s.LevelNumber();
    levelTwo = s.LevelNumberTwo();
    category = s.CategoryNumber();
    // Progress past level 20 forces category 2, in memory and in GameStats at once: level 21 gives
    // 2, while level 20 keeps the saved category.
    if (level > 20) {
        category = 2;
        s.CategoryNumber(category);
    }
}

void GameManager::GetStoreStats() {
    GameStats& s = stats();
    candies = s.Candies();
    lollipop = s.Lollipop();
    cash = s.Cash();
}

void GameManager::SetStats() {
    // Each of the three calls opens its own batch inside this one, so none of their keys is kept
    // without the others.
    saveTogether("the progress, stars, coins and power-ups", [this] {
        SetLevelStats();
        SetProgressStats();
        SetStoreStats();
    });
}

void GameManager::SetLevelStats() {
    saveTogether("the stars", [this] {
        stats().TotalStars(totalStars);
        GameStats::SaveStars(GameSession::of(*this).levelStars());
    });
}

void GameManager::SetProgressStats() {
    GameStats& s = stats();
    // The stars go with the progress: the level-complete screen records a level's
    // stars just before it saves the unlock.
    saveTogether("the level progress and stars", [&] {
        s.LevelNumber(level);
        s.LevelNumberTwo(levelTwo);
        s.CategoryNumber(category);
        GameStats::SaveStars(GameSession::of(*this).levelStars());
    });
}

void GameManager::SetStoreStats() {
    GameStats& s = stats();
    saveTogether("the coins and power-ups", [&] {
        s.Candies(candies);
        s.Lollipop(lollipop);
        s.Cash(cash);
    });
}

// The order matters for the total: SetProgressStats writes the stars without it, then
// CalculateStars recomputes it from the same array and writes it within the same batch.
void GameManager::SaveLevelEnd() {
    saveTogether("the level end (progress, stars and reward)", [this] {
        SetProgressStats();
        CalculateStars();
        SetStoreStats();
    });
}

void GameManager::SetScore(float s) {
    // Truncated toward zero; values no int can hold end at its limits instead of
    // being undefined.
    if (std::isnan(s)) score = 0;
    else if (s >= 2147483648.0f) score = INT_MAX;
    else if (s <= -2147483648.0f) score = INT_MIN;
    else score = static_cast<int>(std::trunc(s));
}

// The array is the source and the total is derived from it, so a total set by hand is overwritten:
// slots 3, 2 and 0 give 5.
void GameManager::CalculateStars() {
    totalStars = sumOfStars(GameSession::of(*this).levelStars());
    SetLevelStats();
}

void GameManager::RecordLevelStars(int slot, int stars) {
    std::vector<int>& all = GameSession::of(*this).levelStars();
    if (slot < 0 || size_t(slot) >= all.size()) {
        engine::logError("no star slot " + std::to_string(slot) + " (there are " + std::to_string(all.size()) +
                         "); the stars were not recorded");
    } else {
        // Replaces the slot's earlier value, even a higher one; a caller that wants to keep the
        // best result must compare first.
        all[size_t(slot)] = stars;
    }
    CalculateStars();
}

void GameManager::Reward() {
    // The coins go into the in-memory cash first, because SetStats saves that copy.
    cash += engine::Random::range(economy::kRewardCoinsLeast, economy::kRewardCoinsMost + 1);
    SetStats();
}

void GameManager::ConfigureLevelForState(GameState) {}

void GameManager::Destroy() {}
