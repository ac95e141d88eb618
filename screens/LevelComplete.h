#pragma once
// After a level's last customer: one to three stars from the score and a line saying
// what earned them, the coin reward counted up, the next level unlocked when this was
// the highest, all saved together; the next level, home (the level map) or the same
// level again.
#include <string>
#include <vector>

#include "core/BaseMenu.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Graphic.h"

class LevelComplete : public BaseMenu {
    TR_COMPONENT(LevelComplete)
public:
    static constexpr float kStarfallDelay = 1.5f;
    // The reward counts up once the stars have fallen in, in about this long.
    static constexpr float kCountUpDelay = 0.9f;
    static constexpr float kCountUpSeconds = 0.7f;

    std::vector<engine::Ref<engine::SceneObject>> goldStars;
    engine::Ref<engine::Text> cashText;
    engine::Ref<engine::Text> customersText;
    engine::Ref<engine::SceneObject> rewardedPopup;
    engine::Ref<engine::Text> starsText;
    // Hidden after the family's last level, where there is no next one.
    engine::Ref<engine::SceneObject> nextButton;
    engine::Ref<engine::SceneObject> restartButton;
    int starsCount = 0;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void CalculateScore();
    void Starfall();
    void HomeButtonClicked();
    void RestartButtonClicked();
    void NextButtonClicked();
    engine::Sequence CountUp();
    void FreeCoinsButtonCallBack();
    // The free-coins offer's own buttons.
    void CloseFreeCoinsClicked();
    void Reward();

    // Stars for a level score: 3, 2 or 1 (progress/Economy.h says from which scores).
    static int starsFor(int score);
    // What earned them: the time left and what the next star takes.
    static std::string starsLine(int score);

private:
    int reward_ = 0;
    int next_ = -1;
};
