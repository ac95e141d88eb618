#pragma once
// The shop, second half of every cash-machine level. Customers push a cart in one at a
// time; the order board lists what each wants; the player taps those items on the
// shelf and a copy of each flies into the cart. Only the listed items can be tapped,
// each once, so the only pressure is the HUD's timer, at half the level's waiting time.
#include <vector>

#include "core/PlayingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Instance.h"
#include "engine/time/Sequence.h"

class OrderController;
class ShoppingCart;

class Shopping : public PlayingScreen {
    TR_COMPONENT(Shopping)
public:
    // The live shop, looked up again once the cached one is gone.
    static Shopping* Instance();

    std::vector<engine::Ref<engine::Animator>> customerAnimator;
    engine::Ref<engine::SceneObject> poof;
    // Carries two TransitionMove tweens: in with the customer, then away.
    engine::Ref<engine::SceneObject> cart;
    engine::Ref<engine::SceneObject> starBurst;
    // Each carries two CharacterMove tweens: in, then away.
    std::vector<engine::Ref<engine::SceneObject>> customer;
    engine::Ref<ShoppingCart> trolley;
    engine::Ref<OrderController> orderController;
    // Entry i is item number i: a button with a TransitionMove and an image.
    std::vector<engine::Ref<engine::SceneObject>> shelfItems;
    std::vector<engine::Ref<engine::SceneObject>> clones;
    std::vector<engine::Ref<engine::SceneObject>> gloveTut;

    static int n;
    int customerNumber = 0;
    int itemCounter = 0;
    int positionIndex = 0;
    int tutorial = 0;
    // The family's first level shows the gloves as the guiding hand.
    bool guide = false;
    int noOfItems = 0;
    int noOfCustomers = 0;
    int customerTime = 0;
    int customers = 0;
    int level = 0;
    engine::Vec2 moveVector{0, 0};
    engine::Ref<engine::SceneObject> clone;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void Play() override;
    int hudCustomers() const override { return customers; }
    int hudCustomerTime() const override { return customerTime; }
    void SelectCustomer();
    void CustomerStandOnCounter();
    void Tutorial();
    void shelfItemClicked(int index);
    void MoveToCart(engine::SceneObject* item);
    void RemoveTutorial();
    void OrderComplete();
    void NextCustomerAppear();
    void GameOver();
    void ResetPoofEffect();
    void ResetStars();
    void ItemClick(int itemNumber);

    engine::Sequence Wait();
    engine::Sequence Move();
    engine::Sequence ResetPoof();
    engine::Sequence ResetStarBurst();

    // Where a flying copy starts, and the landing band over the cart, in the screen's layout.
    static constexpr engine::Vec2 kFlightStart{0, 300};
    static constexpr int kLandingLeft = -180;
    static constexpr int kLandingRightExcluded = -80;
    static constexpr float kLandingY = -200;

private:
    engine::SceneObject* figure() const;
    engine::Animator* animator() const;
    void setGloves(bool on);
    void destroyClones();
    void destroyCopies() override { destroyClones(); }
    static engine::InstanceCache<Shopping> instance_;
};
