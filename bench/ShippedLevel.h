#pragma once
// The shipped scene brought to a level's playing screens, as the benchmarks of busy
// screens start: loaded on a memory store, settled, the level chosen, then the way in
// pushed (mode and level selection, then the screens given) and stepped `settleFrames`.
#include <initializer_list>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"

namespace bench {

inline void startShippedLevel(engine::Scene& scene, int category, int level, std::initializer_list<GameState> screens,
                              int settleFrames) {
    engine::Storage::useMemory();
    scene.scheduler().reserve(256, 256);
    engine::SceneLoader::loadScene(scene, engine::Resources::path("scene/main.json"));
    for (int i = 0; i < 10; ++i) scene.step(1 / 60.f);
    GameManager& gm = GameManager::require();
    gm.currentCategory = category;
    gm.currentLevel = level;
    MenuManager& menus = MenuManager::require();
    menus.PushMenu(GameState::ModeSelection);
    menus.PushMenu(GameState::LevelSelection);
    for (GameState s : screens) menus.PushMenu(s);
    for (int i = 0; i < settleFrames; ++i) scene.step(1 / 60.f);
}

}  // namespace bench
