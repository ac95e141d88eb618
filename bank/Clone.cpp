/*
 * Turns a tap on a cash note into a flying copy of it. ToRegister and ToCustomer differ only in
 * the pair of counter fields they hand to send, which refuses a note that does not fit or books it
 * as in flight and launches the copy. DepositUpdate and CashUpdate are separate steps that report
 * the note's value to the counter.
 */
#include "bank/Clone.h"

#include <stdexcept>

#include "bank/BankCounter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"

TR_REFLECT(Clone, engine::Component) {
    t.field("value", &Clone::value);
    t.op("ToRegister", &Clone::ToRegister);
    t.op("ToCustomer", &Clone::ToCustomer);
    t.op("CloneAndMove", &Clone::CloneAndMove);
    t.op("DepositUpdate", &Clone::DepositUpdate);
    t.op("CashUpdate", &Clone::CashUpdate);
}

namespace {
BankCounter& counter() {
    BankCounter* c = BankCounter::Instance();
    if (!c) throw std::runtime_error("a cash note was tapped with no counter showing");
    return *c;
}

// Sends the note when it fits what is left less what is already flying.
void send(Clone& note, int left, int& inFlight) {
    // Notes still flying count as spent: with 500 left and 300 in flight, a 200 note goes and a
    // 500 note gets the wrong-input sound.
    if (note.value <= 0 || note.value > left - inFlight) {
        sounds::oneShot(&SoundManager::wrongInput);
        return;
    }
    // Booked through the reference before the hint is pointed, so the counter already holds the
    // new sum.
    inFlight += note.value;
    note.CloneAndMove();
    if (BankCounter* c = BankCounter::Instance()) c->pointNoteHint();
}
}  // namespace

void Clone::ToRegister() {
    BankCounter& c = counter();
    send(*this, c.bill, c.depositInFlight);
}

void Clone::ToCustomer() {
    BankCounter& c = counter();
    send(*this, c.customerCash, c.payoutInFlight);
}

void Clone::CloneAndMove() {
    engine::SceneObject* copy = scene().instantiate(object(), object().parent());
    clone = engine::Ref<engine::SceneObject>(copy);
    if (BankCounter* c = BankCounter::Instance()) c->clones.push_back(clone);
    // The copy takes no taps of its own; only the original note can be sent again.
    if (auto* b = copy->getComponent<engine::Button>()) b->interactable = false;
    if (auto* move = copy->getComponent<TransitionMove>()) move->playForward();
    sounds::oneShot(&SoundManager::cashDrag);
}

void Clone::DepositUpdate() { counter().UpdateRemainingDeposit(value); }

void Clone::CashUpdate() { counter().UpdateRemainingCash(value); }
