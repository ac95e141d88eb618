#pragma once
// The shop's order board: draws a customer's order of distinct item numbers, shows the
// ordered entries at the board's places, lets exactly those shelf items be tapped,
// ticks an entry when its item is tapped and clears the board between customers.
// Child i of the board is the entry of item number i; an entry's first child is its tick.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Reflect.h"

class OrderController : public engine::Component {
    TR_COMPONENT(OrderController)
public:
    // The board in play: set by the shop when it starts and by SetInstance.
    static engine::Ref<OrderController> instance;
    // The current order's item numbers in drawing order, shared with the shop.
    static std::vector<int> orderList;

    int orderActive = 0;
    int lastOrderNumber = 0;
    int orderPrice = 0;
    // How many item numbers an order is drawn from: 0 to range - 1.
    int range = 0;
    std::vector<engine::Ref<engine::SceneObject>> positions;
    // Where an entry waits off the board while it is not on the order.
    engine::Vec2 parking{200, 0};
    bool isCalculatorIn = false;
    std::vector<engine::Ref<engine::SceneObject>> items;
    std::vector<int> randomList;

    void onCreate() override;
    void onStart() override;
    bool wantsUpdate() const override { return false; }

    static void SetInstance(OrderController* orderController);
    void PrepareItems(int n);
    void CheckItem(int index);
    void ResetItems();
    void ResetAll();
    void ClearList();
    void PrepareOrder();
    void OrderAtFinalPosition();
    void OrderDragableActive();

    // How many items an order can list here: the item numbers drawn from, held to the
    // entries, places and shelf items there are.
    int capacity() const;

private:
    engine::SceneObject* entry(int index) const;
    int myNumber = 0;
};
