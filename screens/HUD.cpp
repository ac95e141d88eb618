/*
 * Drives the customer timer and the two power-ups, and shows the counts beside them. StartTimer
 * fills the bar and starts the Timer sequence, which takes off one step a second until StopTimer
 * scores what is left or the bar empties and the save-me screen is pushed. The fill amount of
 * timerBar is the only store of the time left, so the sequence, the power-ups and the score all go
 * through fill and setFill. Whether the timer object is active marks a customer being timed, which
 * is why scoring and power-ups test it.
 */
#include "screens/HUD.h"

#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/PlayingScreen.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "presentation/SoundCalls.h"
#include "presentation/TransitionMove.h"
#include "presentation/SoundManager.h"

TR_REFLECT(HUD, BaseMenu) {
    t.field("uiCashText", &HUD::uiCashText);
    t.field("uiCustomerCountText", &HUD::uiCustomerCountText);
    t.field("uiCandyCountText", &HUD::uiCandyCountText);
    t.field("uiLollipopCountText", &HUD::uiLollipopCountText);
    t.field("timer", &HUD::timer);
    t.field("timerBar", &HUD::timerBar);
    t.field("tutIcecream", &HUD::tutIcecream);
    t.field("tutCandy", &HUD::tutCandy);
    t.field("tutorial", &HUD::tutorial);
    t.field("candyScale", &HUD::candyScale);
    t.field("lollipopScale", &HUD::lollipopScale);
    t.field("servedBeat", &HUD::servedBeat);
    // Set by the playing screens as they run; a scene may give the starting values.
    t.field("customers", &HUD::customers);
    t.field("customerTime", &HUD::customerTime);
    t.op("StartTimer", &HUD::StartTimer);
    t.op("StartTimerAgain", &HUD::StartTimerAgain);
    t.op("StopTimer", &HUD::StopTimer);
    t.op("UpdateHUD", static_cast<void (HUD::*)()>(&HUD::UpdateHUD));
    t.op("Candy", &HUD::Candy);
    t.op("Icecream", &HUD::Icecream);
    t.op("GetCustomersServed", &HUD::GetCustomersServed);
    t.op("PauseButtonCallBack", &HUD::PauseButtonCallBack);
    t.op("SettingsButtonCallBack", &HUD::SettingsButtonCallBack);
    t.op("HideServedBeat", &HUD::HideServedBeat);
    t.sequence("Timer", &HUD::Timer);
}

engine::InstanceCache<HUD> HUD::instance_;

HUD* HUD::Instance() { return instance_.get(); }

namespace {
void setText(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* t = text.get()) t->text = std::to_string(value);
}
void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}
void enableTween(const engine::Ref<TransitionScale>& tween, bool on) {
    if (TransitionScale* t = tween.get()) t->setEnabled(on);
}
}  // namespace

void HUD::onStart() {
    instance_.set(this);
    // Registers this HUD as the session's timer; onDestroy drops it again so the session is not
    // left holding a HUD that is gone.
    GameSession::of(*this).useTimer(*this, *this);
    GameManager& gm = GameManager::require();
    // Each playing screen sets previousState3 when it first runs, before the HUD does.
    if (PlayingScreen* playing = PlayingScreen::live(gm.previousState3)) {
        // The playing screen's figures replace any starting values the scene gave.
        customers = playing->hudCustomers();
        customerTime = playing->hudCustomerTime();
    }
    customersServed = customers;
    UpdateHUD(customers, customerTime);
}

void HUD::onDestroy() {
    GameSession::of(*this).dropTimer(*this);
    BaseMenu::onDestroy();
}

void HUD::mirrorInto(const engine::Ref<engine::Image>& image) {
    computerTimer = image;
    // The image takes the current fill at once, without waiting for the next tick.
    if (engine::Image* t = image.get()) t->fillAmount = fill();
}

void HUD::stopMirroring(const engine::Image* image) {
    // Only the image now mirrored is let go, so a late call for an older image leaves its
    // successor connected.
    if (computerTimer.get() == image) computerTimer.reset();
}

float HUD::fill() const {
    engine::Image* bar = timerBar.get();
    return bar ? bar->fillAmount : 0.0f;
}

void HUD::setFill(float value) {
    // Timer relies on this clamp: a step below zero is stored as exactly 0, which is the value its
    // end test looks for.
    if (engine::Image* bar = timerBar.get()) bar->fillAmount = value < 0 ? 0 : value > 1 ? 1 : value;
}

void HUD::runTimer() {
    stopSequences("Timer");
    startSequence("Timer");
}

bool HUD::timing() const {
    engine::SceneObject* bar = timer.get();
    return bar && bar->activeSelf() && !GameSession::of(*this).run.ended();
}

void HUD::LevelRunEnded() {
    stopSequences("Timer");
    setActive(timer, false);
    hideLowTimeHints();
}

void HUD::hideLowTimeHints() {
    // Clearing isPlaying lets the next fall below 0.3 raise the hints and the ticking again.
    isPlaying = false;
    enableTween(candyScale, false);
    enableTween(lollipopScale, false);
    setActive(tutCandy, false);
    setActive(tutIcecream, false);
}

void HUD::StartTimer() {
    // A customer of a level that already ended never gets a timer.
    if (GameSession::of(*this).run.ended()) return;
    hideLowTimeHints();
    setActive(timer, true);
    setFill(1);
    isPlaying = false;
    runTimer();
}

// Unlike StartTimer, leaves the fill as it stands, so a refill set just before is kept; the
// countdown restarts with its opening half second.
void HUD::StartTimerAgain() {
    if (GameSession::of(*this).run.ended()) return;
    hideLowTimeHints();
    setActive(timer, true);
    isPlaying = false;
    runTimer();
}

void HUD::StopTimer() {
    sounds::stopLoop();
    GameManager& gm = GameManager::require();
    engine::SceneObject* bar = timer.get();
    // Once per customer: a second stop, or one with no bar running, scores nothing.
    LevelRun& run = GameSession::of(*this).run;
    // Taken before the bar is hidden below, since its active state is the test.
    const bool served = bar && bar->activeSelf() && run.active();
    if (served) {
        // The fill is the share of time left, so a bar at 0.6 reports 0.6; the score is read only
        // after this customer has been added.
        run.customerServed(fill());
        timeTaken = float(run.score());
        gm.SetScore(timeTaken);
    }
    setActive(timer, false);
    stopSequences("Timer");
    hideLowTimeHints();
    if (served) playServedBeat();
}

void HUD::playServedBeat() {
    engine::SceneObject* beat = servedBeat.get();
    if (!beat) return;
    sounds::oneShotTwo(&SoundManager::sparkles);
    beat->setActive(true);
    if (auto* rise = beat->getComponent<TransitionMove>()) rise->playForward();
    if (auto* pop = beat->getComponent<TransitionScale>()) pop->playForward();
    // A second customer served within 0.8 seconds replays the tweens but adds no second hide; the
    // one pending still applies.
    if (!isCallPending("HideServedBeat")) callLater("HideServedBeat", kServedBeatSeconds);
}

void HUD::HideServedBeat() { setActive(servedBeat, false); }

void HUD::UpdateHUD(int customerCount, int seconds) {
    customers = customerCount;
    customerTime = seconds;
    UpdateHUD();
}

void HUD::UpdateHUD() {
    GameManager& gm = GameManager::require();
    setText(uiCashText, gm.cash);
    setText(uiCustomerCountText, customers);
    setText(uiCandyCountText, gm.candies);
    setText(uiLollipopCountText, gm.lollipop);
}

bool HUD::barIsFull() const { return fill() >= 1.0f; }

bool HUD::refuseOnFullBar() {
    if (!barIsFull()) return false;
    // Nothing to refill: the power-up is kept.
    sounds::oneShot(&SoundManager::wrongInput);
    return true;
}

void HUD::Candy() {
    GameManager& gm = GameManager::require();
    engine::SceneObject* bar = timer.get();
    // Checked before anything is spent: a candy in hand, a bar, and a customer being timed.
    if (gm.candies < 1 || !bar || !timing()) return;
    if (refuseOnFullBar()) return;
    sounds::stopLoop();
    sounds::oneShot(&SoundManager::candy);
    enableTween(candyScale, false);
    gm.candies -= 1;
    // Saved at once, like a purchase: the save never holds a power-up the screen has spent.
    gm.SetStoreStats();
    if (tutorial == 1) setActive(tutCandy, false);
    float f = fill();
    // Half a bar is added, up to full: 0.2 becomes 0.7, while 0.6 becomes 1.
    setFill(f < 0.5f ? f + 0.5f : 1.0f);
    UpdateHUD(customers, customerTime);
    StartTimerAgain();
}

void HUD::Icecream() {
    GameManager& gm = GameManager::require();
    engine::SceneObject* bar = timer.get();
    if (gm.lollipop < 1 || !bar || !timing()) return;
    if (refuseOnFullBar()) return;
    sounds::stopLoop();
    sounds::oneShot(&SoundManager::candy);
    enableTween(lollipopScale, false);
    if (tutorial == 1) setActive(tutIcecream, false);
    gm.lollipop -= 1;
    gm.SetStoreStats();
    // A lollipop fills the whole bar whatever was left, where a candy adds half.
    setFill(1);
    UpdateHUD(customers, customerTime);
    StartTimerAgain();
}

int HUD::GetCustomersServed() {
    const LevelRun& run = GameSession::of(*this).run;
    customersServed = run.active() ? run.served() : run.record().served;
    return customersServed;
}

void HUD::PauseButtonCallBack() {
    // Kept so a failed push puts back the scale that was in force, not a fixed 1.
    const float before = scene().clock().timeScale();
    scene().clock().setTimeScale(0);
    sounds::oneShot(&SoundManager::buttonclick);
    try {
        MenuManager::require().PushMenu(GameState::Pause);
    } catch (const NavigationError& e) {
        // Frozen with no dialog to resume from would leave the player stuck.
        scene().clock().setTimeScale(before);
        engine::logError(std::string("HUD: cannot pause: ") + e.what() + "; the game goes on");
    }
}

void HUD::SettingsButtonCallBack() {
    sounds::oneShot(&SoundManager::buttonclick);
    MenuManager::require().PushMenu(GameState::Settings);
}

void HUD::showLowTimeHints() {
    GameManager& gm = GameManager::require();
    // Stops later ticks from starting the hints again while the bar stays low.
    isPlaying = true;
    sounds::loop(&SoundManager::clockTick);
    if (gm.candies >= 1) {
        enableTween(candyScale, true);
        if (tutorial == 1) setActive(tutCandy, true);
    }
    if (gm.lollipop >= 1) {
        enableTween(lollipopScale, true);
        if (tutorial == 1) setActive(tutIcecream, true);
    }
}

engine::Sequence HUD::Timer() {
    // Half a second of grace comes before the first one-second tick, so the bar first drops 1.5
    // seconds after a start.
    co_await engine::wait(0.5f);
    for (;;) {
        co_await engine::wait(1.0f);
        // A customer time of 0 or less is bad content: the bar empties on this tick.
        const float step = customerTime > 0 ? -1.0f / float(customerTime) : -1.0f;
        // With a customerTime of 4 the step is -0.25: the bar goes 0.75, 0.5, 0.25, 0, the hints
        // come on at the third tick and the time runs out at the fourth.
        setFill(fill() + step);
        GameManager& gm = GameManager::require();
        // The computer screen's image is written only while that state is current.
        if (gm.currentState == GameState::ComputerScreen)
            if (engine::Image* mirror = computerTimer.get()) mirror->fillAmount = fill();
        if (fill() < 0.3f && !isPlaying) showLowTimeHints();
        // Exactly 0: a rounding remainder after the last tick takes one tick more.
        if (fill() == 0.0f) {
            setActive(timer, false);
            stopSequences("Timer");
            // A level that already ended, or an outcome on the screen, offers no save-me.
            if (GameSession::of(*this).run.ended() || MenuManager::require().outcomeOnStack()) co_return;
            // The bar is hidden and the countdown over by now, so a failed push is only logged.
            try {
                MenuManager::require().PushMenu(GameState::SaveMe);
            } catch (const NavigationError& e) {
                engine::logError(std::string("HUD: the customer's time ran out: ") + e.what());
            }
            co_return;
        }
    }
}
