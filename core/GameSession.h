#pragma once
// One play of the game, from the runtime's start to its end: the content's tables and
// the stars (PlayData), the level being played, the hall's customer queue, and the
// customer timer the playing screens start and stop. The runtime's scene owns it
// (engine::Scene::own): every component reaches the play of the scene it lives in, and
// a second runtime in the same process starts afresh. Progress, coins and power-ups stay
// on the game manager, the in-memory copy of the saved keys that its set operations
// write back.
#include <vector>

#include "core/CustomerTimer.h"
#include "core/LevelRun.h"
#include "engine/base/Ref.h"
#include "progress/PlayData.h"

namespace engine {
class Component;
class Scene;
}  // namespace engine

class GameSession {
public:
    static GameSession& of(const engine::Component& c);
    static GameSession& of(engine::Scene& scene);
    // The session of the newest live scene (free functions and front ends).
    static GameSession& current();

    PlayData& data() { return *data_; }
    GameTables& tables() { return data_->tables; }
    std::vector<int>& levelStars() { return data_->levelStars; }

    // The level being played, and the record of the last one that ended.
    LevelRun run;
    // The hall's queue: the customer row of each customer who took a token.
    std::vector<int> customers;

    // Ends the level being played, whichever way it is left: the run stops and keeps its
    // record, the customer timer and the loop channel stop, the customer queue empties, a
    // drag in progress is let go, and every screen of the level drops its pending calls,
    // sequences, walks and copies. Safe to call with no level running (it then only makes
    // sure nothing of an old level goes on).
    void endLevelRun(RunEnd how);

    // The customer timer in use: the newest one given that still lives, or nullptr.
    CustomerTimer* timer() const;
    // A timer that lives as long as its owner; dropTimer when the owner goes.
    void useTimer(CustomerTimer& timer, engine::Component& owner);
    void dropTimer(const CustomerTimer& timer);

private:
    PlayData* data_ = nullptr;
    struct Held {
        CustomerTimer* timer;
        engine::Ref<engine::Component> owner;
    };
    std::vector<Held> timers_;
};
