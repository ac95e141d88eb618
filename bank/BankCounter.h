#pragma once
// The bank counter: the customers who took tokens in the hall come up one at a time,
// hand over the token, and for each service they asked for (in the fixed order open an
// account, collect a card, cash deposit, utility bills, cheque cash, balance inquiry)
// the clerk keys the details into the computer, carries the service out on the counter
// and hands over a receipt. The last customer's walk away ends the level.
#include <string>
#include <vector>

#include "core/Links.h"
#include "core/PlayingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Instance.h"
#include "engine/ui/Graphic.h"

class BankCounter : public PlayingScreen, public CounterLink {
    TR_COMPONENT(BankCounter)
public:
    static BankCounter* Instance();

    // Run time.
    int level = 0;
    int noOfCustomers = 0;
    int customerTime = 0;
    int customerCounter = 0;
    int customerPreset = 0;
    bool openAccount = false, collectCard = false, utilityBills = false, chequeCash = false, cashDeposit = false,
         balanceInquiry = false;
    int activityNumber = 0;
    int accountNumber = 0;
    int customerID = 0;
    int bill = 0;
    int customerCash = 0;
    std::string customerName;
    bool tutorial = false;
    std::vector<engine::Ref<engine::SceneObject>> clones;
    // Note copies still flying, by what they will count down when they land.
    int depositInFlight = 0;
    int payoutInFlight = 0;

    // Scene: one entry per customer of the longest level.
    std::vector<engine::Ref<engine::SceneObject>> customers;
    std::vector<engine::Ref<engine::Animator>> customerAnimators;
    std::vector<engine::Ref<engine::SceneObject>> tokens;
    std::vector<engine::Ref<engine::SceneObject>> receipts;
    std::vector<engine::Ref<engine::SceneObject>> cardEnvelope;
    std::vector<engine::Ref<engine::SceneObject>> cards;
    std::vector<engine::Ref<engine::SceneObject>> cash;
    std::vector<engine::Ref<engine::SceneObject>> cheques;
    engine::Ref<engine::SceneObject> safe;
    engine::Ref<engine::SceneObject> safeCash;
    engine::Ref<engine::SceneObject> cashTransaction;
    engine::Ref<engine::SceneObject> userCash;
    engine::Ref<engine::SceneObject> bankCash;
    engine::Ref<engine::Text> cashAmount;
    engine::Ref<engine::Button> cardBundle;
    engine::Ref<engine::SceneObject> tokenDrag, receiptDrag, envelopeDrag, cardDrag, cashDrag;
    engine::Ref<engine::SceneObject> safeTap, envelopeTap, userCashTap, bankCashTap;
    // Where the guiding hands lead: the token to the keyboard, the card to its machine;
    // the closed safe is tapped open.
    engine::Ref<engine::SceneObject> keyboard, cardMachine, safeClosed;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void SelectCustomer();
    void CustomerStandOnCounter();
    void TransactionStart() override;
    void ChequeTransactionStart() override;
    void DetailsEntered() override;
    void CardSpawn();
    void CardToCustomer() override;
    void OpenSafe();
    void CloseSafe();
    void CashInSafe() override;
    void UpdateRemainingDeposit(int value) override;
    void UpdateRemainingCash(int value) override;
    void PlayCardMachineAnimation() override;
    void BillPaid();
    void GiveChequebook();
    void MoveToCustomer();
    void PrintReceipt();
    void ReceiptToCustomer() override;
    void TransactionComplete();
    void NextCustomerAppear();
    void GameOver();
    void CleanClones();
    void destroyCopies() override { CleanClones(); }
    int hudCustomers() const override { return noOfCustomers - customerCounter; }
    int hudCustomerTime() const override { return customerTime; }

    // The cash tray's notes: bill and depositInFlight one way, customerCash and payoutInFlight the other.
    int leftToMove(Tray way) const override { return way == Tray::toRegister ? bill : customerCash; }
    int& inFlight(Tray way) override { return way == Tray::toRegister ? depositInFlight : payoutInFlight; }
    void keepCopy(engine::Ref<engine::SceneObject> copy) override { clones.push_back(std::move(copy)); }

    // The customer details of row customerPreset, with a name and numbers drawn afresh.
    void CustomerDetails();
    // The row after `row` within its service group, wrapping to the group's first row.
    bool anyServicePending() const;
    // Whether this customer's token, and the service under way, are guided step by step.
    bool guidesToken() const;
    bool guidesService() const;
    // The note tray's mark on the note to tap next: the largest that still fits what is
    // left less what is already flying; hidden when every note needed is on its way.
    void pointNoteHint() override;

private:
    engine::SceneObject* current(const std::vector<engine::Ref<engine::SceneObject>>& list, const char* what) const;
    engine::Animator* animator() const;
    void showAmount(int amount);
    static engine::InstanceCache<BankCounter> instance_;
};
