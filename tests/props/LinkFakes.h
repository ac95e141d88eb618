/*
 * Puts plain recording components behind the three link interfaces, so the real keypad and drag
 * code can run without a bank. A test sets the public fields, lets the component under test call
 * through the link, then reads the fields back. Actions do no work of their own: they raise a
 * counter, store a text or append their name to a list, which keeps their order. State that the
 * caller may change is handed out by reference.
 */
#pragma once
// Stand-ins for the cash machine, the account desk and the counter that the keypad and
// the drag components work for; each keeps what it was asked.
#include <string>
#include <vector>

#include "core/Links.h"
#include "engine/scene/Reflect.h"

namespace fakes {

class FakeAtm : public engine::Component, public AtmLink {
    TR_COMPONENT(FakeAtm)
public:
    bool pinEntered = false, balanceEntered = false, printReceipt = false, tutorial = false;
    engine::Ref<engine::SceneObject> enterTut, numberTut, yesTut, cancelTut;
    // Counts the ReleaseCard calls, which also appear in calls along with the other actions.
    int released = 0;

    // Returns the field itself, not a copy, so a write by the keypad shows in pinEntered and a
    // value set by a test is seen by the keypad. The next two flags work alike.
    bool& pinEnteredFlag() override { return pinEntered; }
    bool& balanceEnteredFlag() override { return balanceEntered; }
    bool& printReceiptFlag() override { return printReceipt; }
    bool tutorialOn() const override { return tutorial; }
    engine::SceneObject* hint(Hint which) override {
        switch (which) {
            case Hint::enterTut: return enterTut.get();
            case Hint::numberTut: return numberTut.get();
            case Hint::yesTut: return yesTut.get();
            case Hint::cancelTut: return cancelTut.get();
        }
        // Reached only if the value is none of the four hints above.
        return nullptr;
    }
    // What the machine was asked to do, in order.
    std::vector<std::string> calls;
    void ReleaseCard() override {
        ++released;
        calls.push_back("ReleaseCard");
    }
    void MoveCardToBag() override { calls.push_back("MoveCardToBag"); }
    void InsertCard() override { calls.push_back("InsertCard"); }
    void MoveCashToBag() override { calls.push_back("MoveCashToBag"); }
    void MoveReceiptToBag() override { calls.push_back("MoveReceiptToBag"); }
    bool wantsUpdate() const override { return false; }
};

class FakeDesk : public engine::Component, public DeskLink {
    TR_COMPONENT(FakeDesk)
public:
    int activity = 1;
    engine::Ref<engine::SceneObject> keypadTut, enterTut;
    // Holds just the latest text; a test that expects the same prompt twice has to clear it in
    // between.
    std::string namePrompt, numberPrompt;
    // Account and cheque switches share one list, so a call from the wrong family shows up in a
    // comparison.
    std::vector<std::string> switches;

    int deskActivity() const override { return activity; }
    // A hint other than keypadTut gives enterTut.
    engine::SceneObject* hint(Hint which) override { return (which == Hint::keypadTut ? keypadTut : enterTut).get(); }
    void showNamePrompt(const std::string& t) override { namePrompt = t; }
    void showNumberPrompt(const std::string& t) override { numberPrompt = t; }
    void AccountNameTutorialOff() override { switches.push_back("AccountNameTutorialOff"); }
    void AccountNumberTutorial() override { switches.push_back("AccountNumberTutorial"); }
    void AccountNumberTutorialOff() override { switches.push_back("AccountNumberTutorialOff"); }
    void ChequeNameTutorialOff() override { switches.push_back("ChequeNameTutorialOff"); }
    void ChequeNumberTutorial() override { switches.push_back("ChequeNumberTutorial"); }
    void ChequeNumberTutorialOff() override { switches.push_back("ChequeNumberTutorialOff"); }
    bool wantsUpdate() const override { return false; }
};

class FakeCounter : public engine::Component, public CounterLink {
    TR_COMPONENT(FakeCounter)
public:
    int entered = 0;
    std::vector<std::string> calls;
    // Indexed by the number behind Tray, so that number must be 0 or 1.
    int left[2] = {0, 0}, flying[2] = {0, 0};
    // Counted on its own and not added to calls.
    void DetailsEntered() override { ++entered; }
    void PlayCardMachineAnimation() override { calls.push_back("PlayCardMachineAnimation"); }
    void CashInSafe() override { calls.push_back("CashInSafe"); }
    void ReceiptToCustomer() override { calls.push_back("ReceiptToCustomer"); }
    void TransactionStart() override { calls.push_back("TransactionStart"); }
    void ChequeTransactionStart() override { calls.push_back("ChequeTransactionStart"); }
    void CardToCustomer() override { calls.push_back("CardToCustomer"); }
    int leftToMove(Tray way) const override { return left[int(way)]; }
    // A reference, so the caller can raise and lower the count in place.
    int& inFlight(Tray way) override { return flying[int(way)]; }
    // Notes the call alone; the object passed in is not kept.
    void keepCopy(engine::Ref<engine::SceneObject>) override { calls.push_back("keepCopy"); }
    // The amount becomes part of the entry: 20 is recorded as "UpdateRemainingDeposit 20".
    void UpdateRemainingDeposit(int value) override { calls.push_back("UpdateRemainingDeposit " + std::to_string(value)); }
    void UpdateRemainingCash(int value) override { calls.push_back("UpdateRemainingCash " + std::to_string(value)); }
    bool wantsUpdate() const override { return false; }
};

}  // namespace fakes
