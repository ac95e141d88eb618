#pragma once
// After a level's last customer: one to three stars from the score, the coin reward,
// the next level unlocked when this was the highest, all saved together; home or the
// same level again.
#include <vector>

#include "core/BaseMenu.h"
#include "engine/ui/Graphic.h"

class LevelComplete : public BaseMenu {
    TR_COMPONENT(LevelComplete)
public:
    static constexpr float kStarfallDelay = 1.5f;

    std::vector<engine::Ref<engine::SceneObject>> goldStars;
    engine::Ref<engine::Text> cashText;
    engine::Ref<engine::Text> customersText;
    engine::Ref<engine::SceneObject> rewardedPopup;
    int starsCount = 0;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void CalculateScore();
    void Starfall();
    void HomeButtonClicked();
    void RestartButtonClicked();
    void FreeCoinsButtonCallBack();
    // The free-coins offer's own buttons.
    void CloseFreeCoinsClicked();
    void Reward();

    // Stars for a level score: 3, 2 or 1 (progress/Economy.h says from which scores).
    static int starsFor(int score);
};
