/*
 * Turns the contact of a dragged item with a bag or card slot into the matching AtmLink call,
 * chosen by the tags of both objects. Other pairs return silently, while an accepted pair with no
 * cash machine is logged and leaves the item as it was.
 */
#include "props/DragableItems.h"

#include "props/Constants.h"
#include "props/Dragging.h"
#include "core/Links.h"
#include "engine/base/Log.h"

TR_REFLECT(DragableItems, DragItem) {}

void DragableItems::onTriggerEnter(engine::TriggerArea& other) {
    const std::string& mine = object().tag;
    const std::string& theirs = other.object().tag;
    const bool toBag = theirs == Constants::bag;
    const bool toSlot = theirs == Constants::cardSlot;
    // A receipt over the card slot, for example, fails both halves and is ignored.
    if (!(mine == Constants::card && (toBag || toSlot)) && !((mine == Constants::cash || mine == Constants::receipt) && toBag))
        return;
    AtmLink* atm = AtmLink::Instance();
    if (!atm) {
        engine::logError("the " + mine + " on " + object().path() + " touched the " + theirs + " with no cash machine showing");
        return;
    }
    if (mine == Constants::card && toSlot) {
        // The machine hides the card itself; the area stays on.
        atm->InsertCard();
        return;
    }
    dragging::disableTrigger(object());
    if (mine == Constants::card) atm->MoveCardToBag();
    else if (mine == Constants::cash) atm->MoveCashToBag();
    else atm->MoveReceiptToBag();
}
