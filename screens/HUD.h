#pragma once
// The screen over every playing screen: coins, customers and the two power-ups, the
// pause and settings buttons, and the customer timer. The bar is full when a customer
// reaches the counter and drains once a second on scaled time; what is left when the
// customer is served feeds the level score, and an empty bar offers the save-me screen.
#include "core/BaseMenu.h"
#include "core/CustomerTimer.h"
#include "engine/scene/Instance.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Graphic.h"
#include "presentation/TransitionScale.h"

class HUD : public BaseMenu, public CustomerTimer {
    TR_COMPONENT(HUD)
public:
    // The HUD in use, looked up again once the cached one is gone.
    static HUD* Instance();

    engine::Ref<engine::Text> uiCashText;
    engine::Ref<engine::Text> uiCustomerCountText;
    engine::Ref<engine::Text> uiCandyCountText;
    engine::Ref<engine::Text> uiLollipopCountText;
    engine::Ref<engine::SceneObject> timer;
    engine::Ref<engine::Image> timerBar;
    engine::Ref<engine::SceneObject> tutIcecream;
    engine::Ref<engine::SceneObject> tutCandy;
    int tutorial = 0;
    engine::Ref<TransitionScale> candyScale;
    engine::Ref<TransitionScale> lollipopScale;
    // The computer screen's own timer image; that screen sets it while it is open.
    engine::Ref<engine::Image> computerTimer;
    // A coin that pops up by the customer count each time a customer is served.
    engine::Ref<engine::SceneObject> servedBeat;

    // Run time.
    bool isPlaying = false;
    int customers = 0;
    int customerTime = 0;
    int customersServed = 0;
    float timeTaken = 0;

    void onStart() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return false; }

    // The level ended: the bar stops and hides, and nothing it offers acts any more.
    void LevelRunEnded() override;

    void StartTimer() override;
    void StartTimerAgain();
    void StopTimer() override;
    void UpdateHUD(int customers, int customerTime) override;
    void mirrorInto(const engine::Ref<engine::Image>& image) override;
    void stopMirroring(const engine::Image* image) override;
    void UpdateHUD();
    void Candy();
    void Icecream();
    // The customers served so far in the level being played (or the last one ended).
    int GetCustomersServed();
    void PauseButtonCallBack();
    void SettingsButtonCallBack();
    void HideServedBeat();

    engine::Sequence Timer();

    // The bar's fill; 0 without a bar.
    float fill() const;
    // Writes the fill held within 0..1.
    void setFill(float value);
    // A full bar has nothing for a power-up to add: one tapped then is not spent.
    bool barIsFull() const;

private:
    // Starts the one run of "Timer": a run already going is replaced, never doubled.
    void runTimer();
    // A customer's bar is showing: the power-ups have something to refill.
    bool timing() const;
    void hideLowTimeHints();
    void showLowTimeHints();
    void playServedBeat();
    static constexpr float kServedBeatSeconds = 0.8f;
    bool refuseOnFullBar();
    static engine::InstanceCache<HUD> instance_;
};
