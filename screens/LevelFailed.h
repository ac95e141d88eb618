#pragma once
// After the save-me countdown ran out: how many customers were served, home or the same
// level again. Nothing is unlocked, paid or saved.
#include "core/BaseMenu.h"
#include "engine/ui/Graphic.h"

class LevelFailed : public BaseMenu {
    TR_COMPONENT(LevelFailed)
public:
    engine::Ref<engine::Text> customerText;
    engine::Ref<engine::SceneObject> rewardedPopup;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void HomeButtonClicked();
    void RestartButtonClicked();
    void FreeCoinsButtonCallBack();
    // The free-coins offer's own buttons.
    void CloseFreeCoinsClicked();
    void Reward();
};
