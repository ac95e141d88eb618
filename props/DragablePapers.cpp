#include "props/DragablePapers.h"

#include "core/Links.h"
#include "props/Constants.h"
#include "props/Dragging.h"
#include "engine/base/Log.h"

TR_REFLECT(DragablePapers, engine::Component) {}

void DragablePapers::onStart() { myCanvas = engine::Ref<engine::Canvas>(dragging::sceneCanvas()); }

void DragablePapers::onBeginDrag(const engine::PointerEvent&) { startPosition = rect().localPosition(); }

void DragablePapers::onDrag(const engine::PointerEvent& e) {
    pos = dragging::canvasPoint(myCanvas.get(), e);
    currentPosition = {pos.x, pos.y, rect().localZ};
    dragging::follow(object(), pos, true);
}

void DragablePapers::onEndDrag(const engine::PointerEvent&) { rect().setLocalPosition(startPosition); }

void DragablePapers::onTriggerEnter(engine::TriggerArea& other) {
    using Op = void (CounterLink::*)();
    struct Drop { std::string_view item, target; Op op; };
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
        dragging::disableTrigger(object());
        (counter->*d.op)();
        return;
    }
}
