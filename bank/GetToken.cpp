/*
 * Runs the token screen from the hall's current customer. onStart lays out the wanted services and
 * works out how many presses are needed; the presses raise counter to that number, and PrintToken
 * then fills the slip, records its number and makes it tappable. slipMove leads to
 * SwitchGamePlayScene, which returns the customer to the hall. The hall must be alive throughout,
 * as its customerCounter and service flags are read at each stage and hall() throws without it.
 */
#include "bank/GetToken.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/GameSession.h"
#include "bank/Gameplay.h"
#include "core/GameManager.h"
#include "core/Guidance.h"
#include "core/MenuManager.h"
#include "core/ScreenDepths.h"
#include "core/SceneLookups.h"
#include "engine/anim/Animator.h"
#include "engine/base/Random.h"
#include "presentation/HintHand.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"

TR_REFLECT(GetToken, BaseMenu) {
    t.field("tickArry", &GetToken::tickArry);
    t.field("customers", &GetToken::customers);
    t.field("activities", &GetToken::activities);
    t.field("positions", &GetToken::positions);
    t.field("tokenSlip", &GetToken::tokenSlip);
    t.field("tokenButtons", &GetToken::tokenButtons);
    t.field("tokenText", &GetToken::tokenText);
    t.field("token", &GetToken::token);
    t.field("hint", &GetToken::hint);
    t.op("Idle", &GetToken::Idle);
    t.op("PressTokenBtnCallBack", &GetToken::PressTokenBtnCallBack);
    t.op("slipMove", &GetToken::slipMove);
    t.op("SwitchGamePlayScene", &GetToken::SwitchGamePlayScene);
    t.sequence("PrintToken", &GetToken::PrintToken);
}

namespace {
constexpr float kPrintStepSeconds = 0.0625f;
constexpr float kPrintStep = 0.05f;

using scenelookups::at;

engine::Button* slipButton(const engine::Ref<engine::SceneObject>& slip) {
    engine::SceneObject* s = slip.get();
    return s ? s->getComponent<engine::Button>() : nullptr;
}
}  // namespace

Gameplay& GetToken::hall() const {
    Gameplay* g = Gameplay::Instance();
    if (!g) throw std::runtime_error("the token machine has no bank hall underneath");
    return *g;
}

void GetToken::onStart() {
    if (engine::Text* t = tokenText.get()) t->text.clear();
    counter = 0;
    count = 0;
    Gameplay& h = hall();
    if (engine::SceneObject* c = at(customers, h.customerCounter)) c->setActive(true);
    Idle();
    // i is the token index and count the next free place, so the shown services close up without
    // gaps. A customer wanting 1 and 4 gets activities[1] at positions[0] and activities[4] at
    // positions[1], and count ends at 2.
    for (int i = 0; i < kServices; ++i) {
        if (!h.wantsService(i)) continue;
        if (engine::SceneObject* visual = at(activities, i)) {
            visual->setActive(true);
            if (engine::SceneObject* slot = at(positions, count)) visual->rect().setLocalPosition(slot->rect().localPosition());
        }
        count += 1;
        if (engine::Button* b = at(tokenButtons, i)) b->interactable = true;
    }
    // With activities at 3 but only 2 services wanted, 2 presses are enough. A value outside 1 to
    // 6, such as 9, asks for every service shown.
    needed_ = h.activities >= 1 && h.activities <= kServices ? std::min(h.activities, count) : count;
    rect().setLocalPosition({0, 0, depths::kTokenMachine});
    // A customer who asks for nothing gets a slip without a press.
    if (needed_ == 0) startPrinting();
    pointHint();
}

void GetToken::pointHint() {
    // The service buttons by token index, with the counter's activity number of each.
    constexpr int kActivity[kServices] = {1, 2, 3, 4, 6, 5};
    Gameplay& h = hall();
    bool guided = guidance::guidesWholeLevel(GameManager::require().currentLevel);
    engine::SceneObject* next = nullptr;
    for (int i = 0; i < kServices; ++i) {
        if (!h.wantsService(i)) continue;
        // The table is needed because the last two numbers are crossed: token index 4 is activity
        // 6 and index 5 is activity 5. The loop goes on after next is found, since a new service
        // further along also turns guidance on.
        guided = guided || guidance::isNew(kActivity[i]);
        engine::Button* b = at(tokenButtons, i);
        // Takes the first wanted service not yet pressed. Once enough are pressed none is offered,
        // even if some buttons are still active.
        if (!next && counter < needed_ && b && b->interactable) next = &b->object();
    }
    // While the slip is printing its button is still off, so next stays null and the hint is told
    // not to show.
    if (!next)
        if (engine::Button* slip = slipButton(tokenSlip); slip && slip->interactable) next = &slip->object();
    hints::show(hint.get(), next != nullptr, next, nullptr, guided);
}

void GetToken::Idle() {
    if (engine::SceneObject* c = at(customers, hall().customerCounter))
        if (auto* a = c->getComponent<engine::Animator>()) a->setBool("isIdle", true);
}

void GetToken::PressTokenBtnCallBack(int index) {
    if (index < 0 || index >= kServices) throw std::out_of_range("no service with token index " + std::to_string(index));
    sounds::oneShot(&SoundManager::activityCheck);
    // A pressed button goes dead, so one service cannot be counted twice.
    if (engine::Button* b = at(tokenButtons, index)) b->interactable = false;
    if (engine::SceneObject* tick = at(tickArry, index)) tick->setActive(true);
    counter += 1;
    if (counter >= needed_) startPrinting();
    pointHint();
}

void GetToken::startPrinting() {
    if (engine::SceneObject* slip = tokenSlip.get()) slip->setActive(true);
    // A press after printing began prints afresh: one run, a new number.
    stopSequences("PrintToken");
    startSequence("PrintToken");
}

// Waits 1 s, then fills the slip by 0.05 every 0.0625 s, about 1.25 s from empty. The number
// appears only when the slip is full.
engine::Sequence GetToken::PrintToken() {
    co_await engine::wait(1.0f);
    sounds::oneShot(&SoundManager::printReceipt);
    for (;;) {
        co_await engine::wait(kPrintStepSeconds);
        engine::Image* slip = token.get();
        if (slip) slip->fillAmount = std::clamp(slip->fillAmount + kPrintStep, 0.0f, 1.0f);
        // A missing slip image counts as finished, so the number is still drawn and the customer
        // is not stuck at the machine.
        if (!slip || slip->fillAmount >= 1) {
            const int number = engine::Random::range(0, 99);
            if (engine::Text* t = tokenText.get()) t->text = std::to_string(number);
            GameSession::of(*this).run.tokenPrinted(number);
            // The slip can be tapped only after its number is recorded. This also has to precede
            // pointHint, which moves the mark to the slip only if its button is active.
            if (engine::Button* b = slipButton(tokenSlip)) b->interactable = true;
            pointHint();
            stopSequences("PrintToken");
            co_return;
        }
    }
}

void GetToken::slipMove() {
    sounds::oneShot(&SoundManager::cashDragTwo);
    if (engine::SceneObject* h = hint.get()) h->setActive(false);
    if (engine::SceneObject* slip = tokenSlip.get())
        if (auto* move = slip->getComponent<TransitionMove>()) move->playForward();
    // A second tap replays the slide; the screen still goes back only once.
    if (!isCallPending("SwitchGamePlayScene")) callLater("SwitchGamePlayScene", 2.0f);
}

// The hall takes the customer back before this screen is popped, so its figure is already shown
// and walking when the hall is uncovered.
void GetToken::SwitchGamePlayScene() {
    sounds::oneShot(&SoundManager::activity);
    Gameplay& h = hall();
    if (engine::SceneObject* c = at(customers, h.customerCounter)) c->setActive(false);
    h.CollectedToken();
    MenuManager::require().PopMenu();
}
