#pragma once
// Over the HUD when a customer's time runs out: five seconds to spend a candy (half a
// timer) or an ice cream (a full timer) on the same customer; otherwise the level is lost.
#include "core/BaseMenu.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Graphic.h"

class SaveMe : public BaseMenu {
    TR_COMPONENT(SaveMe)
public:
    static constexpr int kSeconds = 5;

    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Text> candyCountText;
    engine::Ref<engine::Text> lollipopCountText;

    void onStart() override;
    void onUpdate(float deltaTime) override;
    // Only shows counts that changed.
    bool busy() const override { return false; }

    void CandyButtonClicked();
    void LollipopButtonClicked();
    void CloseButtonClicked();
    engine::Sequence Countdown();

private:
    int shownCandies_ = -1;
    int shownLollipops_ = -1;
    // Spends one power-up of the count on the HUD's continue, or opens the store.
    void spend(int owned, void (*use)());
};
