#pragma once
// The bank hall, first screen of a bank-counter level. Customers come in one by one
// through the double door, walk to the token machine and point at it; once the token
// screen has served one, the customer walks to a seat and the next one comes. The hall
// draws each customer's row of the customer table and queues it in the game manager,
// where the counter reads the same customers back in the same order.
#include <vector>

#include "core/PlayingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Instance.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Graphic.h"

class Gameplay : public PlayingScreen {
    TR_COMPONENT(Gameplay)
public:
    // The live hall, looked up again once the cached one is gone.
    static Gameplay* Instance();

    int noOfCustomers = 0;
    int level = 0;
    // Kept when the level's services per customer fall outside the table's groups.
    int customerPreset = 0;
    int activities = 0;
    int customerCounter = 0;
    bool openAccount = false;
    bool collectCard = false;
    bool utilityBills = false;
    bool chequeCash = false;
    bool cashDeposit = false;
    bool balanceInquiry = false;

    std::vector<engine::Ref<engine::Animator>> customerAnimators;
    // Each figure carries two CharacterMove tweens (to the machine, then to a seat) and a
    // TransitionScale played on the way to the seat.
    std::vector<engine::Ref<engine::SceneObject>> customers;
    std::vector<engine::Ref<engine::SceneObject>> positions;
    engine::Ref<engine::Image> leftDoor;
    engine::Ref<engine::Image> rightDoor;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void Play() override;
    int hudCustomers() const override { return noOfCustomers; }
    void GetCustomerActivities();
    engine::Sequence OpenDoors();
    engine::Sequence CloseDoors();
    void PlayerPointAnimation();
    void TokenMenu();
    void CollectedToken();
    void PlayerSittingAnimation();
    void NextCustomer();
    // After the last token: the counter in place of the hall, once no dialog lies over the HUD.
    void GoToCounter();

    // The flag of token index 0..5 (open an account, collect a card, cash deposit,
    // cheque cash, balance inquiry, utility bills); false for any other index.
    bool wantsService(int tokenIndex) const;

private:
    // The current figure and its animator, or nullptr when the scene has too few.
    engine::SceneObject* figure() const;
    engine::Animator* animator() const;
    void stepDoors(float by);
    static engine::InstanceCache<Gameplay> instance_;
};
