/*
 * Runs the cash machine screen, taking a level's customers one at a time through card, PIN, cash
 * and an optional receipt. Each operation shows or hides the props for its stage and then starts
 * the next, by a direct call, a delayed call by name or a sequence. customerNumber is the shared
 * index into the per-customer lists, so one customer's figure, card, cash, receipt and bag stay
 * matched until it advances. The stage flags are cleared between customers, and customers counts
 * down to zero, when the shop takes over.
 */
#include "atm/ATM.h"

#include <algorithm>
#include <string>

#include "core/GameSession.h"
#include "props/DragableItems.h"
#include "props/Keypad.h"
#include "core/GameManager.h"
#include "core/Guidance.h"
#include "presentation/HintHand.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TriggerArea.h"
#include "presentation/CharacterMove.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"

// The strings registered here are the ones callLater, startSequence and stopSequences use further
// down, such as "ShowKeypad" or "DispenseCurrency". They are plain text to the compiler, so a
// rename has to be made in both places.
TR_REFLECT(ATM, PlayingScreen) {
    t.field("calculator", &ATM::calculator);
    t.field("keypad", &ATM::keypad);
    t.field("receipt", &ATM::receipt);
    t.field("card", &ATM::card);
    t.field("cash", &ATM::cash);
    t.field("bags", &ATM::bags);
    t.field("cardSlot", &ATM::cardSlot);
    t.field("customer", &ATM::customer);
    t.field("customerAnimator", &ATM::customerAnimator);
    t.field("poof", &ATM::poof);
    t.field("starBurst", &ATM::starBurst);
    t.field("insertedCard", &ATM::insertedCard);
    t.field("readingCard", &ATM::readingCard);
    t.field("cardDrag", &ATM::cardDrag);
    t.field("cashDrag", &ATM::cashDrag);
    t.field("receiptDrag", &ATM::receiptDrag);
    t.field("bagDrag", &ATM::bagDrag);
    t.field("numberTut", &ATM::numberTut);
    t.field("enterTut", &ATM::enterTut);
    t.field("cancelTut", &ATM::cancelTut);
    t.field("yesTut", &ATM::yesTut);
    t.op("Play", &ATM::Play);
    t.op("SelectCustomer", &ATM::SelectCustomer);
    t.op("CustomerStandOnCounter", &ATM::CustomerStandOnCounter);
    t.op("EnableCard", &ATM::EnableCard);
    t.op("InsertCard", &ATM::InsertCard);
    t.op("ShowKeypad", &ATM::ShowKeypad);
    t.op("ReleaseCard", &ATM::ReleaseCard);
    t.op("CardRelease", &ATM::CardRelease);
    t.op("MoveCardToBag", &ATM::MoveCardToBag);
    t.op("DispenseCash", &ATM::DispenseCash);
    t.op("MoveCashToBag", &ATM::MoveCashToBag);
    t.op("PrintReceipt", &ATM::PrintReceipt);
    t.op("MoveReceiptToBag", &ATM::MoveReceiptToBag);
    t.op("TransactionComplete", &ATM::TransactionComplete);
    t.op("NextCustomerAppear", &ATM::NextCustomerAppear);
    t.op("GoToShop", &ATM::GoToShop);
    t.op("ResetPoofEffect", &ATM::ResetPoofEffect);
    t.op("ResetStars", &ATM::ResetStars);
    t.op("GetLevelDetails", &ATM::GetLevelDetails);
    t.op("GetCustomerDetails", &ATM::GetCustomerDetails);
    t.sequence("Wait", &ATM::Wait);
    t.sequence("DispenseCurrency", &ATM::DispenseCurrency);
    t.sequence("DispenseReceipt", &ATM::DispenseReceipt);
    t.sequence("ResetPoof", &ATM::ResetPoof);
    t.sequence("ResetStarBurst", &ATM::ResetStarBurst);
}

engine::InstanceCache<ATM> ATM::instance_;

// The cache is filled in onStart, so the machine can be found this way from then on.
ATM* ATM::Instance() { return instance_.get(); }

namespace {
// Rows of the customer table an amount and a PIN are drawn from.
constexpr int kCustomerRows = tables::kCustomerRowCount;

using scenelookups::setActive;

// Does nothing for a null item or one without DragableItems, so callers can pass the result of
// mine() unchecked.
void enableDrag(engine::SceneObject* item) {
    if (auto* drag = item ? item->getComponent<DragableItems>() : nullptr) drag->setEnabled(true);
}

// The figure's walk tweens in order: 0 to the machine, 1 away. Found without a list.
CharacterMove* walk(engine::SceneObject* figure, size_t which) {
    if (!figure) return nullptr;
    // which counts down once per CharacterMove found, other components not counting: with 1, the
    // first walk is passed over and the second returned. The order of the components on the figure
    // therefore matters, and a figure with too few walks gives null.
    for (const auto& c : figure->components())
        if (auto* w = dynamic_cast<CharacterMove*>(c.get()))
            if (which-- == 0) return w;
    return nullptr;
}

std::string levelName(int level) { return "level " + std::to_string(level); }
}  // namespace

// level has to be set before GetLevelDetails, which looks up the table row by it.
void ATM::onStart() {
    instance_.set(this);
    GameManager& gm = GameManager::require();
    gm.previousState2 = GameState::ATM;
    gm.previousState3 = GameState::ATM;
    sounds::music(&SoundManager::gameplayOne);
    clearFlags();
    level = gm.currentLevel;
    // Levels up to 5 are tutorial levels: 5 gives true, 6 gives false. guide is decided
    // separately, and either one is enough for dragHint to show a hint.
    tutorial = level < 6;
    guide = guidance::guidesWholeLevel(level);
    GetLevelDetails();
    rect().setLocalPosition({0, 0, 0});
}

void ATM::GetLevelDetails() {
    const LevelRow* row = GameSession::of(*this).tables().level(level);
    if (!row) engine::logError(levelName(level) + " has no record in the level table (progression); no customers come");
    customerTime = valueOr(row, &LevelRow::customerTime);
    customers = valueOr(row, &LevelRow::customerCount);
    customerNumber = 0;
    // Customer k uses entry k of every per-customer list: more customers than the
    // shortest list holds would come as nobody, or with no card to hand over.
    const size_t figures =
        std::min({customer.size(), customerAnimator.size(), card.size(), cash.size(), receipt.size(), bags.size()});
    // With 8 customers in the table and a shortest list of 6, customers becomes 6, and
    // customerNumber runs from 0 to 5.
    if (customers > int(figures)) {
        engine::logError(levelName(level) + ": \"Customers\" " + std::to_string(customers) + " is more than the machine's " +
                         std::to_string(figures) + " customers; " + std::to_string(figures) + " come");
        customers = int(figures);
    }
    // A negative count becomes zero, which Play answers by going back to the level selection.
    if (customers < 0) customers = 0;
}

void ATM::GetCustomerDetails() {
    const GameTables& tables = GameSession::of(*this).tables();
    if (tables.customers.empty())
        engine::logError("the customer table has no ATM amounts or PINs; the customer asks for 0 with PIN 0");
    // Amount and PIN come from two rows drawn one after the other.
    customerCash = valueOr(tables.customer(engine::Random::range(0, kCustomerRows)), &CustomerRow::atmCash);
    // The two draws stay in this order: swapping them would give other amounts and PINs for the
    // same random sequence. A PIN of 4731 leaves remainder 1, so a receipt is wanted; 4730 leaves
    // 0, so none is. The branch in MoveCashToBag reads printReceipt, not this wish.
    customerPin = valueOr(tables.customer(engine::Random::range(0, kCustomerRows)), &CustomerRow::atmPins);
    // Every other customer asks for a receipt (by the PIN's last digit, so no extra draw).
    receiptWanted = customerPin % 2 == 1;
}

void ATM::prompt(const std::string& text) {
    if (Keypad* k = keypad.get()) k->showPrompt(text);
}

void ATM::dragHint(const engine::Ref<engine::SceneObject>& hint, engine::SceneObject* item, engine::SceneObject* target) {
    if (tutorial || guide) hints::show(hint.get(), true, item, target, guide);
}

// Runs at the start and again between customers. cardReceived and cashCollected block repeated
// drops, so a flag left set would make the next customer's card or cash be ignored.
void ATM::clearFlags() {
    balanceEntered = false;
    printReceipt = false;
    pinEntered = false;
    cashCollected = false;
    cardReceived = false;
}

// The current customer's entry in a list, or null when the index is outside it. After the last of
// 6 customers customerNumber is 6, one past the end of a list of 6, and the check turns that into
// null.
engine::SceneObject* ATM::mine(const std::vector<engine::Ref<engine::SceneObject>>& list) const {
    return customerNumber >= 0 && size_t(customerNumber) < list.size() ? list[size_t(customerNumber)].get() : nullptr;
}

engine::Animator* ATM::animator() const {
    return customerNumber >= 0 && size_t(customerNumber) < customerAnimator.size()
               ? customerAnimator[size_t(customerNumber)].get()
               : nullptr;
}

engine::SceneObject* ATM::hint(Hint which) {
    switch (which) {
        case Hint::enterTut: return enterTut.get();
        case Hint::numberTut: return numberTut.get();
        case Hint::yesTut: return yesTut.get();
        case Hint::cancelTut: return cancelTut.get();
    }
    return nullptr;
}

void ATM::Play() {
    if (customers <= 0) {
        engine::logError(levelName(level) + " has no customers at the machine; back to the level selection");
        MenuManager::require().PopMenuToState(GameState::LevelSelection);
        return;
    }
    beginRun();
    GameSession::of(*this).run.expect(customers);
    startSequence("Wait");
}

// The one-second pause comes before the first customer only; later ones are brought in directly by
// NextCustomerAppear.
engine::Sequence ATM::Wait() {
    co_await engine::wait(1.0f);
    SelectCustomer();
    stopSequences("Wait");
}

// Starts the walk to the machine. The footstep loop keeps playing until CustomerStandOnCounter
// stops it.
void ATM::SelectCustomer() {
    engine::SceneObject* f = mine(customer);
    setActive(f, true);
    if (CharacterMove* in = walk(f, 0)) in->playForward();
    if (engine::Animator* a = animator()) a->setBool("isWalk", true);
    sounds::loop(&SoundManager::walk);
}

void ATM::CustomerStandOnCounter() {
    if (engine::Animator* a = animator()) a->setBool("isIdle", true);
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StartTimer();
    // Has to come before SetCustomerDetails below, which hands the keypad the PIN and amount drawn
    // here.
    GetCustomerDetails();
    sounds::stopLoop();
    engine::SceneObject* c = mine(card);
    engine::SceneObject* bag = mine(bags);
    if (c && bag)
        if (auto* out = c->getComponent<TransitionMove>()) {
            // The card's move is made to start from where this customer's bag lies. It is set
            // before the card is activated further down, so the card does not appear with an old
            // starting point.
            engine::Vec3 at = bag->rect().localPosition();
            out->from = {at.x, at.y};
        }
    if (Keypad* k = keypad.get()) k->SetCustomerDetails(customerPin, customerCash);
    setActive(bag, true);
    setActive(c, true);
}

void ATM::EnableCard() {
    enableDrag(mine(card));
    dragHint(cardDrag, mine(card), cardSlot.get());
}

void ATM::InsertCard() {
    sounds::oneShot(&SoundManager::beep);
    if (engine::SceneObject* c = mine(card)) {
        // The card is moved while it is being hidden, so it is not left where the player dropped
        // it.
        c->rect().setLocalPosition(kCardBesideSlot);
        c->setActive(false);
    }
    setActive(cardDrag, false);
    // The bag takes drops only once the card has been in the machine.
    if (engine::SceneObject* bag = mine(bags))
        if (auto* area = bag->getComponent<engine::TriggerArea>()) area->setEnabled(true);
    setActive(cardSlot, false);
    setActive(insertedCard, true);
    setActive(readingCard, true);
    // The card reading picture stays up for 1.5 seconds before the keypad replaces it.
    callLater("ShowKeypad", 1.5f);
}

void ATM::ShowKeypad() {
    setActive(readingCard, false);
    setActive(calculator, true);
    if (Keypad* k = keypad.get()) k->pointKeyHints();
}

// The keypad goes at once, and the card comes back 1.5 seconds later through CardRelease.
void ATM::ReleaseCard() {
    setActive(calculator, false);
    callLater("CardRelease", 1.5f);
}

void ATM::CardRelease() {
    sounds::oneShot(&SoundManager::beep);
    if (engine::SceneObject* c = mine(card)) {
        c->rect().setLocalPosition(kCardBesideSlot);
        c->setActive(true);
    }
    setActive(insertedCard, false);
    dragHint(bagDrag, mine(card), mine(bags));
}

void ATM::MoveCardToBag() {
    // A second drop of the same card would otherwise start the cash again. Cash comes out only
    // from here, so the card has to be back in the bag first.
    if (cardReceived) return;
    setActive(mine(card), false);
    sounds::oneShot(&SoundManager::uiPop);
    cardReceived = true;
    setActive(bagDrag, false);
    prompt("Take your cash");
    DispenseCash();
}

void ATM::DispenseCash() {
    // The cash is shown first and then filled in step by step by the sequence, which also makes it
    // draggable at the end.
    setActive(mine(cash), true);
    startSequence("DispenseCurrency");
}

void ATM::MoveCashToBag() {
    // Guards against a repeated drop, which would print a second receipt or complete the
    // transaction twice.
    if (cashCollected) return;
    setActive(mine(cash), false);
    cashCollected = true;
    setActive(cashDrag, false);
    sounds::oneShot(&SoundManager::cashDrag);
    if (printReceipt) {
        prompt("Take your receipt");
        PrintReceipt();
    } else {
        TransactionComplete();
    }
}

void ATM::PrintReceipt() {
    setActive(mine(receipt), true);
    startSequence("DispenseReceipt");
}

void ATM::MoveReceiptToBag() {
    setActive(mine(receipt), false);
    setActive(receiptDrag, false);
    sounds::oneShot(&SoundManager::cashDrag);
    TransactionComplete();
    printReceipt = false;
}

// Reached from the cash when no receipt is printed, otherwise from the receipt. customerNumber has
// not moved on yet, so mine() and animator() still give the customer who is leaving.
void ATM::TransactionComplete() {
    prompt("Thank you!");
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StopTimer();
    setActive(mine(bags), false);
    sounds::loop(&SoundManager::walk);
    if (CharacterMove* away = walk(mine(customer), 1)) away->playForward();
    if (engine::Animator* a = animator()) {
        a->setBool("isIdle", false);
        a->setBool("isWalk", true);
    }
}

void ATM::NextCustomerAppear() {
    sounds::stopLoop();
    // Has to come before customerNumber goes up, or the next customer's figure would be hidden
    // instead of this one.
    setActive(mine(customer), false);
    // Brings back the slot that InsertCard hid, ready for the next card.
    setActive(cardSlot, true);
    clearFlags();
    if (Keypad* k = keypad.get()) k->SetTextField();
    // The two counts move in opposite directions: with 3 customers, the first departure leaves
    // customers at 2 and customerNumber at 1, and the third leaves 0 and 3, which leads to the
    // shop.
    customers -= 1;
    customerNumber += 1;
    for (auto* h : {&receiptDrag, &cashDrag, &cardDrag, &bagDrag}) setActive(*h, false);
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->UpdateHUD(customers, customerTime);
    if (customers >= 1) {
        SelectCustomer();
        return;
    }
    GoToShop();
}

void ATM::GoToShop() {
    MenuManager& menus = MenuManager::require();
    // A dialog opened on the frame the last customer left (pause, settings) stays: the
    // shop takes over once the player is back on the machine's HUD.
    if (menus.dialogOnTop()) {
        // Asks again every quarter of a second until no dialog is on top.
        callLater("GoToShop", 0.25f);
        return;
    }
    // The machine's entry is popped first, then the shop is pushed and the HUD last, so that the
    // HUD lies above the shop.
    menus.PopMenu();
    menus.PushMenu(GameState::Shopping);
    menus.PushMenu(GameState::HUD);
}

// Shared by cash and receipt. name has to be the registered name of the calling sequence, because
// stopSequences ends it by that name, and it must outlive the waits, as the string literals passed
// here do.
engine::Sequence ATM::dispense(engine::SceneObject* item, const char* name, engine::Ref<engine::SceneObject> readyHint,
                               bool receiptClip) {
    sounds::oneShot(receiptClip ? &SoundManager::printReceipt : &SoundManager::cashDrag);
    co_await engine::wait(kDispenseWait);
    engine::Image* picture = item ? item->getComponent<engine::Image>() : nullptr;
    for (;;) {
        // Without an image there is nothing to animate, so the loop ends and the item still
        // becomes draggable; otherwise the customer could never finish.
        if (!picture) {
            engine::logError(std::string(name) + " on " + object().path() +
                             ": the item has no image to fill; it is ready at once");
            break;
        }
        // The cap at 1.0f makes the exact comparison below reliable. With a step of 0.3 from
        // empty, the fill goes 0.3, 0.6, 0.9 and then 1.0 rather than 1.2, and the loop stops.
        picture->fillAmount = std::min(picture->fillAmount + kDispenseStep, 1.0f);
        if (picture->fillAmount == 1.0f) break;
        co_await engine::wait(kDispenseWait);
    }
    // Dragging is enabled only after the fill is complete, so a half-dispensed item cannot be
    // taken through this path.
    enableDrag(item);
    dragHint(readyHint, item, mine(bags));
    stopSequences(name);
}

engine::Sequence ATM::DispenseCurrency() { return dispense(mine(cash), "DispenseCurrency", cashDrag, false); }

engine::Sequence ATM::DispenseReceipt() { return dispense(mine(receipt), "DispenseReceipt", receiptDrag, true); }

void ATM::ResetPoofEffect() { startSequence("ResetPoof"); }

void ATM::ResetStars() { startSequence("ResetStarBurst"); }

// Leaves the effect up for half a second before hiding it; the star burst below gets three
// quarters of a second.
engine::Sequence ATM::ResetPoof() {
    co_await engine::wait(0.5f);
    setActive(poof, false);
    stopSequences("ResetPoof");
}

engine::Sequence ATM::ResetStarBurst() {
    co_await engine::wait(0.75f);
    setActive(starBurst, false);
    stopSequences("ResetStarBurst");
}
