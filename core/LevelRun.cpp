#include "core/LevelRun.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/ui/PointerInput.h"
#include "presentation/SoundCalls.h"

void LevelRun::begin(int level, GameState family) {
    *this = LevelRun();
    active_ = true;
    level_ = level;
    family_ = family;
}

void LevelRun::expect(int customers) {
    if (active_ && customers > 0) expected_ += customers;
}

void LevelRun::customerServed(float timeLeft) {
    if (!active_) return;
    served_ += 1;
    timeLeftSum_ += timeLeft < 0 ? 0 : timeLeft > 1 ? 1 : timeLeft;
}

int LevelRun::score() const {
    const int over = expected_ > served_ ? expected_ : served_;
    if (over <= 0) return 0;
    return int(std::lround(timeLeftSum_ * 100.0f / float(over)));
}

void LevelRun::finish(RunEnd how) {
    if (active_) record_ = {level_, family_, expected_, served_, score(), how};
    if (active_) ended_ = true;
    active_ = false;
}

void endLevelRun(RunEnd how) {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        gm->run.finish(how);
        gm->customers.clear();
    }
    sounds::stopLoop();
    if (engine::PointerInput* pointer = engine::PointerInput::current()) pointer->abandon();
    MenuManager* menus = MenuManager::Instance();
    if (!menus) return;
    std::vector<engine::Ref<BaseMenu>> live;
    for (auto& [state, copy] : menus->createdMenus) live.push_back(copy);
    for (auto& copy : live)
        if (BaseMenu* screen = copy.get())
            if (!screen->object().isPendingDestroy()) screen->LevelRunEnded();
}
