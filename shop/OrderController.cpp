/*
 * Draws a customer's order and shows it on the shop's board. PrepareItems picks distinct item
 * numbers into randomList and the static orderList, unlocks the matching shelf buttons and moves
 * the board entries to their places; CheckItem then ticks entries as Shopping reports the taps.
 * ResetItems and ResetAll undo this between customers, and both lists must be empty when
 * PrepareItems starts. PrepareOrder and OrderDragableActive work apart from the lists, on the
 * single entry that orderActive selects.
 */
#include "shop/OrderController.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/ui/Graphic.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"
#include "presentation/TransitionScale.h"
#include "shop/Shopping.h"

TR_REFLECT(OrderController, engine::Component) {
    t.field("lastOrderNumber", &OrderController::lastOrderNumber);
    t.field("orderPrice", &OrderController::orderPrice);
    t.field("range", &OrderController::range);
    t.field("positions", &OrderController::positions);
    t.field("parking", &OrderController::parking);
    t.field("items", &OrderController::items);
    t.op("PrepareItems", &OrderController::PrepareItems);
    t.op("CheckItem", &OrderController::CheckItem);
    t.op("ResetItems", &OrderController::ResetItems);
    t.op("ResetAll", &OrderController::ResetAll);
    t.op("ClearList", &OrderController::ClearList);
    t.op("PrepareOrder", &OrderController::PrepareOrder);
    t.op("OrderAtFinalPosition", &OrderController::OrderAtFinalPosition);
    t.op("OrderDragableActive", &OrderController::OrderDragableActive);
}

engine::Ref<OrderController> OrderController::instance;
// Static, so it outlives any one board; Shopping::onStart has ResetItems empty it before the first
// order is drawn.
std::vector<int> OrderController::orderList;

namespace {
// Gives nullptr for a missing shop, item or button, so callers simply skip that number.
engine::Button* shelfButton(int item) {
    Shopping* shop = Shopping::Instance();
    if (!shop || item < 0 || size_t(item) >= shop->shelfItems.size()) return nullptr;
    engine::SceneObject* o = shop->shelfItems[size_t(item)].get();
    return o ? o->getComponent<engine::Button>() : nullptr;
}

void setTick(engine::SceneObject* entry, bool on) {
    if (engine::SceneObject* tick = entry ? entry->child(0) : nullptr) tick->setActive(on);
}
}  // namespace

void OrderController::onCreate() { randomList.clear(); }

void OrderController::onStart() { orderActive = 0; }

void OrderController::SetInstance(OrderController* orderController) { instance = engine::Ref<OrderController>(orderController); }

// Only the size of items matters here: the entry itself is the board's own child at that index.
engine::SceneObject* OrderController::entry(int index) const {
    return index >= 0 && size_t(index) < items.size() ? object().child(size_t(index)) : nullptr;
}

// The smallest count wins: range 12 with 10 entries and 6 places gives 6. A negative range counts
// as 0.
int OrderController::capacity() const {
    const size_t entries = std::min(items.size(), object().childCount());
    return int(std::min({size_t(std::max(range, 0)), entries, positions.size()}));
}

void OrderController::PrepareItems(int n) {
    if (n <= 0) return;
    // Distinct numbers out of too few would be drawn forever: the order is cut instead.
    const int most = capacity();
    if (n > most) {
        const GameManager* gm = GameManager::Instance();
        engine::logError("level " + std::to_string(gm ? gm->currentLevel : -1) + ": an order of " + std::to_string(n) +
                         " items is more than the " + std::to_string(most) + " the shop's board can list; " +
                         std::to_string(most) + " are ordered");
        n = most;
    }
    for (int k = 0; k < n; ++k) {
        // A number already drawn is thrown away and drawn again. This ends because capacity()
        // keeps n within the numbers available, provided randomList started empty.
        do {
            myNumber = engine::Random::range(0, std::min(range, int(items.size())));
        } while (std::find(randomList.begin(), randomList.end(), myNumber) != randomList.end());
        randomList.push_back(myNumber);
        orderList.push_back(myNumber);
    }
    // Both lists received the same numbers in the same order: an order of 4, 0, 2 puts entry 4 at
    // the first place, entry 0 at the second and entry 2 at the third. World positions are used so
    // that a place need not share the entry's parent.
    for (int index = 0; index < n; ++index) {
        if (engine::Button* b = shelfButton(orderList[size_t(index)])) b->interactable = true;
        engine::SceneObject* e = entry(randomList[size_t(index)]);
        engine::SceneObject* place = positions[size_t(index)].get();
        if (e && place) e->rect().setWorldPosition(place->rect().worldPosition());
    }
}

void OrderController::CheckItem(int index) { setTick(entry(index), true); }

// The lists say which entries are out on the board, so those are parked and unticked before the
// lists are cleared.
void OrderController::ResetItems() {
    for (size_t index = 0; index < randomList.size() && index < orderList.size(); ++index) {
        if (engine::SceneObject* e = entry(orderList[index])) {
            e->rect().setLocalPosition({parking.x, parking.y, 0});
            setTick(e, false);
        }
    }
    randomList.clear();
    orderList.clear();
}

// Goes through every item number instead of the lists, so it can run before or after ResetItems.
// It locks the shelf and removes ticks, but moves no entry.
void OrderController::ResetAll() {
    for (int i = 0; i < int(items.size()); ++i) {
        if (engine::Button* b = shelfButton(i)) b->interactable = false;
        setTick(entry(i), false);
    }
}

void OrderController::ClearList() { orderList.clear(); }

// The price goes into the text two levels down, the first child of the entry's first child: 25
// reads "$25".
void OrderController::PrepareOrder() {
    engine::SceneObject* e = entry(orderActive);
    if (!e) return;
    e->setActive(true);
    if (auto* move = e->getComponent<TransitionMove>()) move->start(true, -1);
    engine::SceneObject* first = e->child(0);
    engine::SceneObject* label = first ? first->child(0) : nullptr;
    if (auto* text = label ? label->getComponent<engine::Text>() : nullptr) text->text = "$" + std::to_string(orderPrice);
}

void OrderController::OrderAtFinalPosition() {
    if (SoundManager* sound = SoundManager::Instance())
        if (engine::AudioSource* oneshot = sound->oneshot.get()) oneshot->stop();
    isCalculatorIn = true;
}

void OrderController::OrderDragableActive() {
    // The pulse starts on the current entry before orderActive moves on to lastOrderNumber;
    // swapped, it would start on the wrong entry.
    if (engine::SceneObject* e = entry(orderActive))
        if (auto* pulse = e->getComponent<TransitionScale>()) pulse->setEnabled(true);
    orderActive = lastOrderNumber;
}
