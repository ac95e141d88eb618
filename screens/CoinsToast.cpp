/*
 * Pays the reward for a rewarded video and tells the player about it. payVideoReward has the game
 * manager pay, then announceVideoReward refreshes the coin counts before the toast goes up, and
 * onUpdate hides the card when left_ runs out.
 */
#include "screens/CoinsToast.h"

#include <string>

#include "core/GameManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "screens/CoinBalance.h"

TR_REFLECT(CoinsToast, engine::Component) {
    t.field("card", &CoinsToast::card);
    t.field("label", &CoinsToast::label);
    t.field("seconds", &CoinsToast::seconds);
}

void CoinsToast::onStart() {
    // A toast raised before this component started keeps its card, since show has already set
    // left_ above zero.
    if (left_ <= 0)
        if (engine::SceneObject* c = card.get()) c->setActive(false);
}

void CoinsToast::show(int coins) {
    if (engine::Text* t = label.get()) t->text = "+" + std::to_string(coins) + " coins";
    if (engine::SceneObject* c = card.get()) c->setActive(true);
    left_ = seconds;
}

void CoinsToast::onUpdate(float) {
    if (left_ <= 0) return;
    left_ -= scene().clock().unscaledDeltaTime();
    if (left_ <= 0)
        if (engine::SceneObject* c = card.get()) c->setActive(false);
}

CoinsToast* CoinsToast::find(engine::Scene& scene) { return scene.findObjectOfType<CoinsToast>(); }

void announceVideoReward(engine::Scene& scene, int coins) {
    engine::logInfo("rewarded video: the game pays " + std::to_string(coins) + " coins");
    CoinBalance::showAll(scene);
    sounds::oneShot(&SoundManager::walletOpen);
    if (CoinsToast* toast = CoinsToast::find(scene)) toast->show(coins);
}

void payVideoReward() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The payout is measured as the change in cash: 100 before and 130 after announces 30.
    const int before = gm->cash;
    gm->Reward();
    announceVideoReward(gm->scene(), gm->cash - before);
}
