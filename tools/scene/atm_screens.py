#!/usr/bin/env python3
"""Writes the cash machine's screen template (content/scene/screens/atm.json): the machine
with its screen, keypad, card slot and the card inside it, one customer figure with a
card, notes, receipt and bag per customer of the longest cash-machine level, the speech
bubble and the tutorial hints. Edit the layout here and run it again."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "art"))
from atm_art import NOTE_SLOT, PAD_SIZE, RECEIPT_SLOT, SCREEN, SHELF, key_places  # noqa: E402
from atm_art import CARD_SLOT as CARD_SLOT_ART  # noqa: E402
from atm_art import W as MACHINE_WIDTH  # noqa: E402
from bank_screens import FIGURES, INK, LOOKS, call, game_constant, image, obj, rect, save, text  # noqa: E402

# The machine stands in the middle, drawn by tools/art/atm_art.py to the layout given
# there; its card slot is where the game puts the card beside it (ATM::kCardBesideSlot),
# in the layout the card, notes and receipt share. The machine stands 40 lower than that
# layout so that its top clears the HUD.
MACHINE = (0, -40)
CARD_SLOT = game_constant("atm/ATM.h", "kCardBesideSlot")[:2]
if tuple(CARD_SLOT) != CARD_SLOT_ART[:2]:
    raise SystemExit(f"ATM::kCardBesideSlot {CARD_SLOT} is not where tools/art/atm_art.py draws the card slot")
PAD = SHELF[:2]
# the notes and the receipt come out of their slots, hanging from them
CASH = (NOTE_SLOT[0], NOTE_SLOT[1] - 60)
RECEIPT = (RECEIPT_SLOT[0], RECEIPT_SLOT[1] - 58)
# the customer, the bag and the bubble stand left of the machine
FIGURE = (-480, -172)
FIGURE_IN, FIGURE_OUT = (-900, FIGURE[1]), (900, -200)
BAG = (-378, -242)
CARD_HELD = (-378, -120)
BUBBLE = (-430, 64)
CARD_SIZE = (132, 84)


def looks(n):
    base = f"characters/customer{n}_"
    return [{"name": "stand", "when": ["isIdle"], "sprite": base + "stand", "motion": "Breathe", "amplitude": 0.015,
             "frequency": 0.5},
            {"name": "walk", "when": ["isWalk"], "sprite": base + "walk", "motion": "Bob", "amplitude": 5, "frequency": 2.5},
            {"name": "rest", "sprite": base + "stand"}]


def key(name, x, y, size, sprite, label, calls, keys):
    w, h = size
    comps = [image("atm/" + sprite), {"type": "Button", "onClick": calls}]
    comps += [{"type": "OnScreenKey", "key": k} for k in keys]
    return obj(name, rect(x, y, w, h), comps,
               [obj("Label", rect(0, 4, w - 10, h - 20), [text(label, 30 if len(label) > 1 else 40, color=INK, outline=0)])])


def keypad():
    keys = []
    press = "@Machine"
    calls = {"Cancel": ("key_cancel", "No", "CancelReceipt", ["N"]), "Clear": ("key_clear", "Clear", "Clear", ["Backspace", "Delete"]),
             "Enter": ("key_enter", "Enter", "KeypadEnter", ["Enter"]), "Yes": ("key_yes", "Yes", "AcceptReceipt", ["Y"])}
    for name, (x, y), size in key_places():
        if name in calls:
            sprite, label, op, on = calls[name]
            keys.append(key(name, x, y, size, sprite, label, [call(press, op, component="Keypad")], on))
        else:
            d = name[len("Key"):]
            keys.append(key(name, x, y, size, "key", d, [call(press, "EnterPin", d, component="Keypad")], [d]))
    return obj("Calculator", rect(PAD[0], PAD[1], *PAD_SIZE), [image("atm/keypad")], keys, active=False)


def keypad_place(name):
    """Where a key of the keypad is, in the machine's layout."""
    x, y = next(middle for key_name, middle, _ in key_places() if key_name == name)
    return PAD[0] + x, PAD[1] + y


def figure(i):
    look = i % LOOKS + 1
    return obj(f"Figure{i}", rect(FIGURE_IN[0], FIGURE_IN[1], 150, 300), [
        {"type": "Animator", "body": "Body", "looks": looks(look)},
        {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(FIGURE_IN), "to": list(FIGURE),
         "duration": 2.0, "easing": "EaseOutQuad", "completeAction": [call("@/", "CustomerStandOnCounter")]},
        {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(FIGURE), "to": list(FIGURE_OUT),
         "duration": 2.6, "easing": "EaseInQuad", "completeAction": [call("@/", "NextCustomerAppear")]}],
        [obj("Body", rect(0, 0, 150, 300), [image(f"characters/customer{look}_stand", raycastTarget=False)])], active=False)


def dragged(name, tag, x, y, w, h, sprite, filled=False, extra=None):
    img = image(sprite, imageType="Filled", fillMethod="Vertical", fillOrigin=1, fillAmount=0) if filled else image(sprite)
    return obj(name, rect(x, y, w, h), [img, {"type": "DragableItems", "enabled": False}, {"type": "TriggerArea", "inset": 6}]
               + (extra or []), active=False, tag=tag)


def hint(name, x, y, sprite, w, h, mirrored=False):
    r = rect(x, y, w, h)
    if mirrored:
        r["rotation"] = [0, 180, 0]
    return obj(name, r, [image(sprite, raycastTarget=False),
                         {"component": "TransitionScale", "from": [1, 1, 1], "to": [1.15, 1.15, 1], "duration": 0.4,
                          "type": "PingPong", "oneTime": False},
                         # the game points it at the item or key it is about
                         {"type": "HintHand"}], active=False)


def atm():
    per = []
    for i in range(FIGURES):
        per.append(obj(f"Bag{i}", rect(BAG[0], BAG[1], 150, 130),
                       [image("atm/bag"), {"type": "TriggerArea", "enabled": False}], active=False, tag="Bag"))
    for i in range(FIGURES):
        per.append(dragged(f"Card{i}", "Card", CARD_HELD[0], CARD_HELD[1], *CARD_SIZE, "atm/card", extra=[
            {"component": "TransitionMove", "runOnStart": True, "oneTime": False, "from": list(BAG), "to": list(CARD_HELD),
             "duration": 0.6, "easing": "EaseOutQuad", "completeAction": [call("@/", "EnableCard")]}]))
        per.append(dragged(f"Cash{i}", "Cash", CASH[0], CASH[1], 150, 90, "atm/cash", filled=True))
        per.append(dragged(f"Receipt{i}", "Receipt", RECEIPT[0], RECEIPT[1], 90, 104, "atm/receipt", filled=True))
    machine = obj("Machine", rect(MACHINE[0], MACHINE[1], MACHINE_WIDTH, 720), [
        image("atm/machine", raycastTarget=False),
        {"type": "Keypad", "numbers": [f"@Machine/Calculator/Key{d}" for d in range(10)],
         "clear": "@Machine/Calculator/Clear", "enter": "@Machine/Calculator/Enter", "cancel": "@Machine/Calculator/Cancel",
         "yes": "@Machine/Calculator/Yes",
         "machineText": "@Machine/Screen/Entry", "promptText": "@Machine/Screen/Prompt",
         "customerText": "@Bubble/Text", "customerPopup": "@Bubble"}], [
        obj("Screen", rect(SCREEN[0], SCREEN[1], SCREEN[2] - 20, SCREEN[3] - 20), None, [
            obj("Prompt", rect(0, 30, 440, 50), [text("Enter Your PIN", 28, color="#FFFFFF", outline=0)]),
            obj("Entry", rect(0, -24, 420, 64), [text("", 48, color="#8EEA5C", outline=0)]),
            # while the machine reads the card, before the keypad opens
            obj("Reading", rect(0, -24, 420, 60), [text("Reading card…", 34, color="#8EEA5C", outline=0),
                                                   {"component": "TransitionScale", "from": [1, 1, 1], "to": [1.08, 1.08, 1],
                                                    "duration": 0.35, "type": "PingPong", "oneTime": False}],
                active=False)]),
        obj("CardSlot", rect(CARD_SLOT[0], CARD_SLOT[1], 136, 40), [image("atm/card_slot"), {"type": "TriggerArea"}],
            tag="Card Slot"),
        obj("InsertedCard", rect(CARD_SLOT[0], CARD_SLOT[1] - 4, 108, 36), [image("atm/inserted_card", raycastTarget=False)],
            active=False),
        keypad()])
    bubble = obj("Bubble", rect(BUBBLE[0], BUBBLE[1], 262, 130), [image("atm/bubble", raycastTarget=False)],
                 [obj("Text", rect(0, 10, 230, 80), [text("", 34, color=INK, outline=0)])], active=False)
    # Where each hint stands until the game points it at its item or key.
    hints = [hint("CardDrag", CARD_HELD[0] + 110, CARD_HELD[1], "atm/arrow", 100, 76),
             hint("BagDrag", CARD_SLOT[0] - 130, CARD_SLOT[1], "atm/arrow", 100, 76, mirrored=True),
             hint("CashDrag", CASH[0] - 130, CASH[1], "atm/arrow", 100, 76, mirrored=True),
             hint("ReceiptDrag", RECEIPT[0] - 110, RECEIPT[1], "atm/arrow", 100, 76, mirrored=True),
             hint("NumberTut", *keypad_place("Key5"), "shop/glove", 72, 72),
             hint("EnterTut", *keypad_place("Enter"), "shop/glove", 72, 72),
             hint("CancelTut", *keypad_place("Cancel"), "shop/glove", 72, 72),
             hint("YesTut", *keypad_place("Yes"), "shop/glove", 72, 72)]
    tree = obj("ATM", {"stretch": True},
               [{"type": "ATM", "state": "ATM", "isPopup": False,
                 "calculator": "@Machine/Calculator", "keypad": "@Machine", "receipt": "@Items/Receipt*", "card": "@Items/Card*",
                 "cash": "@Items/Cash*", "bags": "@Items/Bag*", "cardSlot": "@Machine/CardSlot",
                 "customer": "@Figures/Figure*", "customerAnimator": "@Figures/Figure*", "poof": "@Poof",
                 "starBurst": "@StarBurst", "insertedCard": "@Machine/InsertedCard", "readingCard": "@Machine/Screen/Reading",
                 "cardDrag": "@Hints/CardDrag", "cashDrag": "@Hints/CashDrag", "receiptDrag": "@Hints/ReceiptDrag",
                 "bagDrag": "@Hints/BagDrag", "numberTut": "@Hints/NumberTut", "enterTut": "@Hints/EnterTut",
                 "cancelTut": "@Hints/CancelTut", "yesTut": "@Hints/YesTut"}],
               [obj("Lobby", {"stretch": True}, [image("atm/lobby", raycastTarget=False)]),
                machine,
                obj("Figures", {"stretch": True}, None, [figure(i) for i in range(FIGURES)]),
                bubble,
                obj("Items", {"pos": [0, MACHINE[1]], "stretch": True}, None, per),
                obj("Hints", {"pos": [0, MACHINE[1]], "stretch": True}, None, hints),
                obj("StarBurst", rect(BAG[0], BAG[1] + MACHINE[1] + 60, 200, 200), [image("shop/star_burst", raycastTarget=False)], active=False),
                obj("Poof", rect(BAG[0], BAG[1] + MACHINE[1] + 30, 170, 170), [image("shop/poof", raycastTarget=False)], active=False)])
    save("atm", ["The cash machine: its screen, keypad, card slot and the card inside it; one customer, card,",
                 "notes, receipt and bag per customer of the longest level; the speech bubble and the hints."], tree)


if __name__ == "__main__":
    atm()
