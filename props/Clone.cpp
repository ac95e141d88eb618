#include "props/Clone.h"

#include <stdexcept>

#include "core/Links.h"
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
CounterLink& counter() {
    CounterLink* c = CounterLink::Instance();
    if (!c) throw std::runtime_error("a cash note was tapped with no counter showing");
    return *c;
}

// Sends the note when it fits what is left less what is already flying that way.
void send(Clone& note, CounterLink::Tray way) {
    CounterLink& c = counter();
    int& inFlight = c.inFlight(way);
    if (note.value <= 0 || note.value > c.leftToMove(way) - inFlight) {
        sounds::oneShot(&SoundManager::wrongInput);
        return;
    }
    inFlight += note.value;
    note.CloneAndMove();
    c.pointNoteHint();
}
void passTapsThrough(engine::SceneObject& o) {
    for (engine::Graphic* g : o.getComponents<engine::Graphic>()) g->raycastTarget = false;
    for (const auto& child : o.children()) passTapsThrough(*child);
}
}  // namespace

void Clone::ToRegister() { send(*this, CounterLink::Tray::toRegister); }

void Clone::ToCustomer() { send(*this, CounterLink::Tray::toCustomer); }

void Clone::CloneAndMove() {
    engine::SceneObject* copy = scene().instantiate(object(), object().parent());
    clone = engine::Ref<engine::SceneObject>(copy);
    if (CounterLink* c = CounterLink::Instance()) c->keepCopy(clone);
    if (auto* b = copy->getComponent<engine::Button>()) b->interactable = false;
    // The copy leaves from on top of the note: were it to catch taps, a quick second
    // tap on the note would land on the copy and be lost.
    passTapsThrough(*copy);
    if (auto* move = copy->getComponent<TransitionMove>()) move->playForward();
    sounds::oneShot(&SoundManager::cashDrag);
}

void Clone::DepositUpdate() { counter().UpdateRemainingDeposit(value); }

void Clone::CashUpdate() { counter().UpdateRemainingCash(value); }
