#pragma once
// What the shared pieces of props/ (the keypad, the drag components, the note copies)
// ask of the screens that use them. The cash machine, the account desk and the counter
// each implement one of these next to their component; the shared pieces find the live
// one in the scene, so they never include a playing screen and work with whichever is
// showing.
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace links {
// The one live implementation of I in the current scene, or nullptr.
template <class I>
I* live() {
    engine::Scene* s = engine::Scene::currentOrNull();
    return s ? s->findObjectOfType<I>() : nullptr;
}
}  // namespace links

// The cash machine as its keypad and its draggable card, cash and receipt see it.
class AtmLink {
public:
    enum class Hint { enterTut, numberTut, yesTut, cancelTut };

    virtual ~AtmLink() = default;
    static AtmLink* Instance() { return links::live<AtmLink>(); }

    // The machine's stage flags, read and written by the keypad.
    virtual bool& pinEnteredFlag() = 0;
    virtual bool& balanceEnteredFlag() = 0;
    virtual bool& printReceiptFlag() = 0;
    virtual bool tutorialOn() const = 0;
    // Every step shown with the guiding hand (the family's first level).
    virtual bool guided() const { return false; }
    // What the customer at the machine said about a receipt.
    virtual bool wantsReceipt() const { return false; }
    // The hint object, or nullptr when the scene left it out.
    virtual engine::SceneObject* hint(Hint which) = 0;

    virtual void ReleaseCard() = 0;
    virtual void MoveCardToBag() = 0;
    virtual void InsertCard() = 0;
    virtual void MoveCashToBag() = 0;
    virtual void MoveReceiptToBag() = 0;
};

// The account desk (the computer screen) as its keyboard sees it.
class DeskLink {
public:
    enum class Hint { keypadTut, enterTut };

    virtual ~DeskLink() = default;
    static DeskLink* Instance() { return links::live<DeskLink>(); }

    virtual int deskActivity() const = 0;
    // The key to press next is marked (the counter's tutorial levels), with the guiding
    // hand when the service is guided.
    virtual bool keyHints() const { return false; }
    virtual bool guided() const { return false; }
    virtual engine::SceneObject* hint(Hint which) = 0;
    virtual void showNamePrompt(const std::string& text) = 0;
    virtual void showNumberPrompt(const std::string& text) = 0;

    virtual void AccountNameTutorialOff() = 0;
    virtual void AccountNumberTutorial() = 0;
    virtual void AccountNumberTutorialOff() = 0;
    virtual void ChequeNameTutorialOff() = 0;
    virtual void ChequeNumberTutorial() = 0;
    virtual void ChequeNumberTutorialOff() = 0;
};

// The counter as its keyboard, its draggable papers and its cash-tray notes see it.
class CounterLink {
public:
    // The two ways notes go from the tray: to the register (the customer's deposit or
    // bill) and to the customer (the bank's cash).
    enum class Tray { toRegister, toCustomer };

    virtual ~CounterLink() = default;
    static CounterLink* Instance() { return links::live<CounterLink>(); }

    // The keyboard: the typed details matched.
    virtual void DetailsEntered() = 0;

    // The papers, dropped where they go.
    virtual void PlayCardMachineAnimation() = 0;
    virtual void CashInSafe() = 0;
    virtual void ReceiptToCustomer() = 0;
    virtual void TransactionStart() = 0;
    virtual void ChequeTransactionStart() = 0;
    virtual void CardToCustomer() = 0;

    // The notes: what is left to move one way, the amount already flying that way, a
    // copy to clean up with the customer, and a copy landing.
    virtual int leftToMove(Tray way) const = 0;
    virtual int& inFlight(Tray way) = 0;
    virtual void keepCopy(engine::Ref<engine::SceneObject> copy) = 0;
    // A note went: the tray's mark moves on to the next note to tap.
    virtual void pointNoteHint() {}
    virtual void UpdateRemainingDeposit(int value) = 0;
    virtual void UpdateRemainingCash(int value) = 0;
};
