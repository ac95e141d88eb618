#pragma once
// The cash machine, first half of every cash-machine level. Customers walk up one at a
// time; the player drags the card into the slot, types the PIN and the amount on the
// keypad, answers the receipt question, then drags the card, the notes and the receipt
// into the customer's bag. After the last customer the level goes on in the shop.
#include <vector>

#include "core/Links.h"
#include "core/PlayingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Instance.h"
#include "engine/time/Sequence.h"

class Keypad;

class ATM : public PlayingScreen, public AtmLink {
    TR_COMPONENT(ATM)
public:
    // The live machine, looked up again once the cached one is gone.
    static ATM* Instance();

    engine::Ref<engine::SceneObject> calculator;
    engine::Ref<Keypad> keypad;
    // Per customer, entry k for customer k of the level.
    std::vector<engine::Ref<engine::SceneObject>> receipt;
    std::vector<engine::Ref<engine::SceneObject>> card;
    std::vector<engine::Ref<engine::SceneObject>> cash;
    std::vector<engine::Ref<engine::SceneObject>> bags;
    engine::Ref<engine::SceneObject> cardSlot;
    int level = 0;
    int customerCash = 0;
    int customerTime = 0;
    int customerPin = 0;
    int customers = 0;
    int customerNumber = 0;
    // Each figure carries two CharacterMove tweens: to the machine, then away.
    std::vector<engine::Ref<engine::SceneObject>> customer;
    std::vector<engine::Ref<engine::Animator>> customerAnimator;
    engine::Ref<engine::SceneObject> poof;
    engine::Ref<engine::SceneObject> starBurst;
    engine::Ref<engine::SceneObject> insertedCard;
    // "Reading card…" on the machine's screen between the card going in and the keypad.
    engine::Ref<engine::SceneObject> readingCard;
    bool printReceipt = false;
    bool pinEntered = false;
    bool cashCollected = false;
    bool cardReceived = false;
    bool balanceEntered = false;
    bool tutorial = false;
    // The first level guides every step with the hand; the customer at the machine
    // says whether they want a receipt.
    bool guide = false;
    bool receiptWanted = false;
    engine::Ref<engine::SceneObject> cardDrag;
    engine::Ref<engine::SceneObject> cashDrag;
    engine::Ref<engine::SceneObject> receiptDrag;
    engine::Ref<engine::SceneObject> bagDrag;
    engine::Ref<engine::SceneObject> numberTut;
    engine::Ref<engine::SceneObject> enterTut;
    engine::Ref<engine::SceneObject> cancelTut;
    engine::Ref<engine::SceneObject> yesTut;

    // Where the card sits beside the slot, in the layout of the card's parent.
    static constexpr engine::Vec3 kCardBesideSlot{210, 70, 0};
    // A dispensed item comes out in 32 steps of 1/32, one every 1/16 s.
    static constexpr float kDispenseStep = 0.03125f;
    static constexpr float kDispenseWait = 0.0625f;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void Play() override;
    int hudCustomers() const override { return customers; }
    int hudCustomerTime() const override { return customerTime; }
    void SelectCustomer();
    void CustomerStandOnCounter();
    void EnableCard();
    void InsertCard() override;
    void ShowKeypad();
    void ReleaseCard() override;
    void CardRelease();
    void MoveCardToBag() override;
    void DispenseCash();
    void MoveCashToBag() override;
    void PrintReceipt();
    void MoveReceiptToBag() override;
    void TransactionComplete();
    void NextCustomerAppear();
    // After the last customer: the shop in place of the machine, once no dialog lies over the HUD.
    void GoToShop();
    void ResetPoofEffect();
    void ResetStars();
    void GetLevelDetails();
    void GetCustomerDetails();

    engine::Sequence Wait();
    engine::Sequence DispenseCurrency();
    engine::Sequence DispenseReceipt();
    engine::Sequence ResetPoof();
    engine::Sequence ResetStarBurst();

    // What the keypad and the drag components ask of the machine.
    bool& pinEnteredFlag() override { return pinEntered; }
    bool& balanceEnteredFlag() override { return balanceEntered; }
    bool& printReceiptFlag() override { return printReceipt; }
    bool tutorialOn() const override { return tutorial; }
    bool guided() const override { return guide; }
    bool wantsReceipt() const override { return receiptWanted; }
    engine::SceneObject* hint(Hint which) override;

private:
    engine::SceneObject* mine(const std::vector<engine::Ref<engine::SceneObject>>& list) const;
    engine::Animator* animator() const;
    // One dispensing mechanism for the notes and the receipt.
    engine::Sequence dispense(engine::SceneObject* item, const char* name, engine::Ref<engine::SceneObject> readyHint,
                              bool receiptClip);
    void prompt(const std::string& text);
    // A drag hint on `item`, gliding to `target` in the guided level; a mark in the tutorial.
    void dragHint(const engine::Ref<engine::SceneObject>& hint, engine::SceneObject* item, engine::SceneObject* target);
    void clearFlags();
    static engine::InstanceCache<ATM> instance_;
};
