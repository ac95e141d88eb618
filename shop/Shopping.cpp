/*
 * Runs the shop part of a level, one customer at a time. onStart reads the level's numbers, cuts
 * them to what the scene can hold and starts Wait, which leads to SelectCustomer. At the counter
 * the board draws the order, and each accepted tap lowers itemCounter and sends a copy of the item
 * flying; at zero, Move lets the customer leave through OrderComplete. NextCustomerAppear then
 * clears up and either brings the next customer or ends in GameOver. CustomerStandOnCounter,
 * MoveToCart and NextCustomerAppear are registered operations that no other method here calls.
 */
#include "shop/Shopping.h"

#include <algorithm>
#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/Guidance.h"
#include "presentation/HintHand.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "presentation/CharacterMove.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"
#include "progress/GameStats.h"
#include "shop/OrderController.h"
#include "shop/ShoppingCart.h"

// startSequence, stopSequences and callLater below find methods by these strings, so a renamed
// entry must be changed there too.
TR_REFLECT(Shopping, PlayingScreen) {
    t.field("customerAnimator", &Shopping::customerAnimator);
    t.field("poof", &Shopping::poof);
    t.field("cart", &Shopping::cart);
    t.field("starBurst", &Shopping::starBurst);
    t.field("customer", &Shopping::customer);
    t.field("trolley", &Shopping::trolley);
    t.field("orderController", &Shopping::orderController);
    t.field("shelfItems", &Shopping::shelfItems);
    t.field("gloveTut", &Shopping::gloveTut);
    t.op("Play", &Shopping::Play);
    t.op("SelectCustomer", &Shopping::SelectCustomer);
    t.op("CustomerStandOnCounter", &Shopping::CustomerStandOnCounter);
    t.op("Tutorial", &Shopping::Tutorial);
    t.op("shelfItemClicked", &Shopping::shelfItemClicked);
    t.op("MoveToCart", &Shopping::MoveToCart);
    t.op("RemoveTutorial", &Shopping::RemoveTutorial);
    t.op("OrderComplete", &Shopping::OrderComplete);
    t.op("NextCustomerAppear", &Shopping::NextCustomerAppear);
    t.op("GameOver", &Shopping::GameOver);
    t.op("ResetPoofEffect", &Shopping::ResetPoofEffect);
    t.op("ResetStars", &Shopping::ResetStars);
    t.op("ItemClick", &Shopping::ItemClick);
    t.sequence("Wait", &Shopping::Wait);
    t.sequence("Move", &Shopping::Move);
    t.sequence("ResetPoof", &Shopping::ResetPoof);
    t.sequence("ResetStarBurst", &Shopping::ResetStarBurst);
}

engine::InstanceCache<Shopping> Shopping::instance_;
// Index of the current customer, copied into customerNumber by SelectCustomer. It is static, so
// onStart sets it back to 0 for each new shop.
int Shopping::n = 0;

Shopping* Shopping::Instance() { return instance_.get(); }

namespace {
using scenelookups::at;

// The object's tweens of type T in order, found without building a list.
template <class T>
T* tween(engine::SceneObject* o, size_t which) {
    if (!o) return nullptr;
    // The count drops only on components of type T, so other components in between do not matter.
    // On the cart and the customers, 0 is the tween for arriving and 1 the one for leaving.
    for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()))
            if (which-- == 0) return t;
    return nullptr;
}

using scenelookups::setActive;

std::string levelName(int level) { return "level " + std::to_string(level); }
}  // namespace

void Shopping::onStart() {
    instance_.set(this);
    GameManager& gm = GameManager::require();
    gm.previousState2 = GameState::ATM;
    gm.previousState3 = GameState::Shopping;

    level = gm.currentLevel;
    // Levels up to 5 show the gloves; on later levels only guide can bring them.
    tutorial = level < 6 ? 1 : 0;
    guide = guidance::guidesWholeLevel(level);
    const LevelRow* row = GameSession::of(*this).tables().level(level);
    if (!row) engine::logError(levelName(level) + " has no record in the level table (progression); the shop has no customers");
    noOfItems = valueOr(row, &LevelRow::customerItemCount);
    // Each customer gets half of the table's time: 60 becomes 30.
    customerTime = valueOr(row, &LevelRow::customerTime) / 2;
    noOfCustomers = valueOr(row, &LevelRow::customerCount);

    // One figure and one animator per customer: more customers than the shop holds
    // would push the cart in as nobody.
    const int figures = int(std::min(customer.size(), customerAnimator.size()));
    if (noOfCustomers > figures) {
        engine::logError(levelName(level) + ": \"Customers\" " + std::to_string(noOfCustomers) + " is more than the shop's " +
                         std::to_string(figures) + " figures; " + std::to_string(figures) + " customers come");
        noOfCustomers = figures;
    }
    // An order lists distinct items, each with its shelf item, board entry and cart slot.
    OrderController* board = orderController.get();
    ShoppingCart* cartSlots = trolley.get();
    // A missing board or cart counts as 0. With 6 on the board, 10 shelf items and 4 cart slots,
    // an order lists at most 4.
    const int most =
        std::min({board ? board->capacity() : 0, int(shelfItems.size()), cartSlots ? int(cartSlots->positions.size()) : 0});
    if (noOfItems > most) {
        engine::logError(levelName(level) + ": \"Items\" " + std::to_string(noOfItems) + " is more than the shop's " +
                         std::to_string(most) + " items on the order board; each order lists " + std::to_string(most));
        noOfItems = most;
    }
    // Checked after the cut above, which can itself bring the items down to 0. Without items no
    // tap could ever bring itemCounter to zero and complete an order.
    if (noOfItems <= 0 && noOfCustomers > 0) {
        engine::logError(levelName(level) + ": \"Items\" " + std::to_string(noOfItems) +
                         " leaves the shop nothing to sell; the level ends without shop customers");
        noOfCustomers = 0;
    }
    if (noOfCustomers < 0) noOfCustomers = 0;
    // Keeps the starting number, while noOfCustomers counts down as customers leave.
    customers = noOfCustomers;

    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->UpdateHUD(noOfCustomers, customerTime);

    // orderList may still hold numbers from an earlier shop. ResetItems empties it, so the first
    // PrepareItems fills it from index 0.
    if (board) {
        board->object().setActive(true);
        OrderController::instance = orderController;
        board->ResetAll();
        board->ResetItems();
    }
    // The shop's customers count towards the level's score beside the machine's.
    GameSession::of(*this).run.expect(noOfCustomers);
    n = 0;
    rect().setLocalPosition({0, 0, 0});
    Play();
}

void Shopping::Play() { startSequence("Wait"); }

engine::Sequence Shopping::Wait() {
    co_await engine::wait(1.0f);
    // With no customers the level still ends, about two seconds after the start: one second here
    // and one more before GameOver.
    if (noOfCustomers > 0) SelectCustomer();
    else callLater("GameOver", 1.0f);
    stopSequences("Wait");
}

engine::SceneObject* Shopping::figure() const { return at(customer, customerNumber); }

engine::Animator* Shopping::animator() const { return at(customerAnimator, customerNumber); }

// The counters are set before anyone moves: the cart fills from slot 0 again and itemCounter
// starts at the full order. The walking sound loops until CustomerStandOnCounter stops it.
void Shopping::SelectCustomer() {
    positionIndex = 0;
    customerNumber = n;
    itemCounter = noOfItems;
    engine::SceneObject* f = figure();
    setActive(f, true);
    sounds::loop(&SoundManager::walk);
    if (auto* in = tween<TransitionMove>(cart.get(), 0)) in->start(true, -1);
    if (auto* in = tween<CharacterMove>(f, 0)) in->start(true, -1);
    if (engine::Animator* a = animator()) a->setBool("isPushing", true);
}

void Shopping::CustomerStandOnCounter() {
    engine::logInfo("Customer Stand");
    sounds::stopLoop();
    if (engine::Animator* a = animator()) a->setBool("isPushing", false);
    if (OrderController* board = orderController.get()) {
        if (auto* image = board->getComponent<engine::Image>()) image->setEnabled(true);
        // Draws the order and unlocks its shelf items. It has to run before Tutorial, which finds
        // the gloves to show through orderList.
        board->PrepareItems(noOfItems);
    }
    // The gloves come at once: a new player looks for help first, not after five seconds.
    if (tutorial == 1 || guide) Tutorial();
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StartTimer();
}

// Gloves are indexed by item number, not by place in the order: an order of 7, 2, 4 switches
// gloves 7, 2 and 4. Once orderList is cleared this does nothing, so gloves must be removed before
// the board is reset.
void Shopping::setGloves(bool on) {
    const auto& order = OrderController::orderList;
    for (size_t i = 0; i < size_t(std::max(noOfItems, 0)) && i < order.size(); ++i)
        hints::show(at(gloveTut, order[i]), on, at(shelfItems, order[i]), nullptr, guide);
}

void Shopping::Tutorial() { setGloves(true); }

void Shopping::RemoveTutorial() { setGloves(false); }

void Shopping::shelfItemClicked(int index) {
    engine::SceneObject* item = at(shelfItems, index);
    engine::Button* button = item ? item->getComponent<engine::Button>() : nullptr;
    // Only a listed item not yet tapped can be bought, so no item counts twice.
    if (!button || !button->interactable) return;
    cancelDelayedCalls();
    // The landing spot varies only sideways, so that copies do not all come down on one point.
    moveVector = {float(engine::Random::range(kLandingLeft, kLandingRightExcluded)), kLandingY};
    if (OrderController* board = orderController.get()) board->CheckItem(index);
    button->interactable = false;
    setActive(at(gloveTut, index), false);
    // An order of three goes 3, 2, 1, 0, and the tap that reaches 0 completes it.
    itemCounter -= 1;
    // The order is complete on its last item: the customer is scored and the timer stops
    // now, not when the cart has left, so no time-out can come after it.
    if (itemCounter == 0)
        if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StopTimer();

    engine::SceneObject* copy = scene().instantiate(*item, &object(), true);
    clone = engine::Ref<engine::SceneObject>(copy);
    engine::RectTransform& r = copy->rect();
    // Centring anchors and pivot gives each copy the same frame for its flight, however its shelf
    // item is anchored.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    if (auto* b = copy->getComponent<engine::Button>()) b->interactable = false;
    // A copy flying over the shelf must not catch the taps meant for the items under it.
    if (auto* picture = copy->getComponent<engine::Image>()) picture->raycastTarget = false;
    TransitionMove* flight = tween<TransitionMove>(copy, 0);
    if (flight) {
        flight->from = kFlightStart;
        flight->to = moveVector;
    }
    sounds::oneShot(&SoundManager::uiMove);
    if (flight) flight->start(true, -1);
    // clone holds just the latest copy; this list keeps them all until destroyClones.
    clones.push_back(clone);
    startSequence("Move");
}

// Started after every accepted tap, but does something only after the last one. The wait covers
// the star burst, which ResetStars hides after 0.75 seconds. RemoveTutorial can still find the
// gloves here because orderList stays filled until NextCustomerAppear.
engine::Sequence Shopping::Move() {
    if (itemCounter == 0) {
        setActive(starBurst.get(), true);
        ResetStars();
        co_await engine::wait(1.5f);
        cancelDelayedCalls();
        RemoveTutorial();
        OrderComplete();
    }
    stopSequences("Move");
}

// Slots are filled in order of arrival, whatever the item number: items 7 and 2 take slots 0 and
// 1. onStart held the order to the number of cart slots, so a full order fits.
void Shopping::MoveToCart(engine::SceneObject* item) {
    if (ShoppingCart* slots = trolley.get()) slots->SetItemPosition(item, positionIndex);
    positionIndex += 1;
    sounds::oneShot(&SoundManager::poof);
    setActive(poof.get(), true);
    startSequence("ResetPoof");
}

// Plays the second tween of both cart and customer to take them away. The customer is not counted
// off here but in NextCustomerAppear.
void Shopping::OrderComplete() {
    cancelDelayedCalls();
    if (auto* away = tween<TransitionMove>(cart.get(), 1)) away->start(true, -1);
    sounds::loop(&SoundManager::walk);
    if (auto* away = tween<CharacterMove>(figure(), 1)) away->start(true, -1);
    if (engine::Animator* a = animator()) a->setBool("isPushing", true);
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->StopTimer();
}

void Shopping::destroyClones() {
    // A copy may already be gone, so each reference is checked before its object is destroyed.
    for (const auto& c : clones)
        if (engine::SceneObject* o = c.get()) scene().destroy(o);
    clones.clear();
}

// The order of steps matters: figure() still means the leaving customer until SelectCustomer
// copies the new n, so the old figure is hidden first. The board is emptied here too, ready for
// the next PrepareItems.
void Shopping::NextCustomerAppear() {
    destroyClones();
    sounds::stopLoop();
    setActive(figure(), false);
    if (OrderController* board = orderController.get()) {
        board->ResetItems();
        board->ResetAll();
    }
    noOfCustomers -= 1;
    if (CustomerTimer* timer = GameSession::of(*this).timer()) timer->UpdateHUD(noOfCustomers, customerTime);
    // With three customers n runs 0, 1, 2; the third departure brings noOfCustomers to 0, and
    // GameOver follows a second later without raising n past the last figure.
    if (noOfCustomers <= 0) {
        callLater("GameOver", 1.0f);
        return;
    }
    n += 1;
    SelectCustomer();
}

void Shopping::GameOver() { MenuManager::require().PushMenu(GameState::LevelComplete); }

void Shopping::ResetPoofEffect() { startSequence("ResetPoof"); }

void Shopping::ResetStars() { startSequence("ResetStarBurst"); }

void Shopping::ItemClick(int) {}

engine::Sequence Shopping::ResetPoof() {
    co_await engine::wait(0.5f);
    setActive(poof.get(), false);
    stopSequences("ResetPoof");
}

engine::Sequence Shopping::ResetStarBurst() {
    co_await engine::wait(0.75f);
    setActive(starBurst.get(), false);
    stopSequences("ResetStarBurst");
}
