#pragma once
// A coin count on screen (the main menu, the store, the level target, the HUD). Every
// one shows the coins the moment they change outside the screen's own flow, such as a
// rewarded video paying while the screen is up: showAll() refreshes them all at once.
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"

class CoinBalance : public engine::Component {
    TR_COMPONENT(CoinBalance)
public:
    void onStart() override { show(); }
    bool wantsUpdate() const override { return false; }

    // Writes the game manager's coins into the Text of this object.
    void show();
    static void showAll(engine::Scene& scene);
};
