/*
 * Looks up the tags of the touching pair in a fixed table and runs the CounterLink method listed
 * there, at most one per contact. A pair with no row does nothing.
 */
#include "props/DragablePapers.h"

#include "core/Links.h"
#include "props/Constants.h"
#include "props/Dragging.h"
#include "engine/base/Log.h"

TR_REFLECT(DragablePapers, DragItem) {}

void DragablePapers::onDrag(const engine::PointerEvent& e) {
    DragItem::onDrag(e);
    // Read after the base class has handled the event, so pos is already this event's point.
    currentPosition = {pos.x, pos.y, rect().localZ};
}

void DragablePapers::onTriggerEnter(engine::TriggerArea& other) {
    using Op = void (CounterLink::*)();
    struct Drop {
        std::string_view item, target;
        Op op;
    };
    // Each item tag has a single row, so the first hit is the only one. A new kind of drop needs a
    // row here and a CounterLink method without arguments or result.
    static constexpr Drop drops[] = {
        {Constants::card, Constants::cardMachine, &CounterLink::PlayCardMachineAnimation},
        {Constants::cash, Constants::safe, &CounterLink::CashInSafe},
        {Constants::receipt, Constants::customer, &CounterLink::ReceiptToCustomer},
        {Constants::token, Constants::keyboard, &CounterLink::TransactionStart},
        {Constants::cheque, Constants::keyboard, &CounterLink::ChequeTransactionStart},
        {Constants::envelope, Constants::customer, &CounterLink::CardToCustomer},
    };
    for (const Drop& d : drops) {
        if (object().tag != d.item || other.object().tag != d.target) continue;
        CounterLink* counter = CounterLink::Instance();
        if (!counter) {
            engine::logError("the " + object().tag + " on " + object().path() + " was dropped with no counter showing");
            return;
        }
        // Reached only with a counter at hand: after the logged case above the area stays on.
        dragging::disableTrigger(object());
        (counter->*d.op)();
        return;
    }
}
