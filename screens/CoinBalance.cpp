/*
 * Copies the game manager's cash into the Text on the same object, leaving the text unchanged when
 * either is absent; showAll repeats that across the scene.
 */
#include "screens/CoinBalance.h"

#include <string>

#include "core/GameManager.h"
#include "engine/scene/Scene.h"

TR_REFLECT(CoinBalance, engine::Component) {}

void CoinBalance::show() {
    GameManager* gm = GameManager::Instance();
    engine::Text* text = getComponent<engine::Text>();
    if (gm && text) text->text = std::to_string(gm->cash);
}

void CoinBalance::showAll(engine::Scene& scene) {
    for (CoinBalance* b : scene.findObjectsOfType<CoinBalance>()) b->show();
}
