/*
 * Finds the session that belongs to a scene, keeps the customer timers given to it, and clears up
 * when a level run ends. The lookups all lead to the overload taking a scene, which attaches the
 * play data on first use; the accessors in the header dereference that pointer unchecked.
 */
#include "core/GameSession.h"

#include <algorithm>

#include "core/MenuManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerInput.h"
#include "presentation/SoundCalls.h"

GameSession& GameSession::of(engine::Scene& scene) {
    GameSession& s = scene.own<GameSession>();
    if (!s.data_) s.data_ = &PlayData::of(scene);
    return s;
}

GameSession& GameSession::of(const engine::Component& c) { return of(c.scene()); }
GameSession& GameSession::current() { return of(engine::Scene::current()); }

// With timers A and then B held, B is returned until its owner is gone or awaiting destruction,
// then A.
CustomerTimer* GameSession::timer() const {
    for (auto it = timers_.rbegin(); it != timers_.rend(); ++it) {
        engine::Component* owner = it->owner.get();
        if (owner && !owner->object().isPendingDestroy()) return it->timer;
    }
    return nullptr;
}

void GameSession::useTimer(CustomerTimer& timer, engine::Component& owner) {
    // Dropping it first keeps one entry per timer and makes a timer given again the newest.
    dropTimer(timer);
    std::erase_if(timers_, [](const Held& h) { return !h.owner.get(); });
    timers_.push_back({&timer, engine::Ref<engine::Component>(&owner)});
}

void GameSession::dropTimer(const CustomerTimer& timer) {
    std::erase_if(timers_, [&](const Held& h) { return h.timer == &timer; });
}

void GameSession::endLevelRun(RunEnd how) {
    run.finish(how);
    customers.clear();
    sounds::stopLoop();
    if (engine::PointerInput* pointer = engine::PointerInput::current()) pointer->abandon();
    MenuManager* menus = MenuManager::Instance();
    if (!menus) return;
    // The screens are called from a copied list, so a hook that changes createdMenus can't
    // invalidate the loop.
    std::vector<engine::Ref<BaseMenu>> live;
    for (auto& [state, copy] : menus->createdMenus) live.push_back(copy);
    for (auto& copy : live)
        if (BaseMenu* screen = copy.get())
            if (!screen->object().isPendingDestroy()) screen->LevelRunEnded();
}
