#pragma once
// "+N coins" over whatever screen is up when a rewarded video pays, for a moment. It
// counts real time, so a paused level does not hold it on screen.
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"

class CoinsToast : public engine::Component {
    TR_COMPONENT(CoinsToast)
public:
    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::Text> label;
    float seconds = 2.5f;

    void onStart() override;
    void onUpdate(float deltaTime) override;
    bool busy() const override { return left_ > 0; }

    void show(int coins);
    // The one in the scene, if any.
    static CoinsToast* find(engine::Scene& scene);

private:
    float left_ = 0;
};

// A rewarded video has paid `coins`: said in the log and on screen, and every coin count
// showing changes at once.
void announceVideoReward(engine::Scene& scene, int coins);

// The game manager's reward for a watched video (a few dozen coins), announced as above.
void payVideoReward();
