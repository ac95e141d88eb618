#!/usr/bin/env python3
"""Writes the bank counter and the clerk's computer screen under content/scene/screens.
Both repeat one shape many times (one figure, token, receipt... per customer; one key
per letter and digit), which this script says once. Edit the layout here and run it
again; the JSON files are its output."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bank_screens import FIGURES, INK, LOOKS, call, figure_looks, image, obj, rect, round_button, save, text  # noqa: E402

NOTES = [10, 20, 50, 100]
ENTRY = (760, 30)
AT_COUNTER = (-80, 30)
EXIT = (-780, 30)




def area(**more):
    a = {"type": "TriggerArea"}
    a.update(more)
    return a


def hint(name, x, y, rotation=0, w=64, h=64):
    # The game points each hint at what it is about (a HintHand), so x and y are only where
    # one shows before that.
    o = obj(name, rect(x, y, w, h), [image("hud/hint", raycastTarget=False),
                                     {"component": "TransitionScale", "from": [1, 1, 1], "to": [1.2, 1.2, 1],
                                      "duration": 0.4, "type": "PingPong", "oneTime": False},
                                     {"type": "HintHand"}], active=False)
    if rotation:
        o["rect"]["rotation"] = [0, 0, rotation]
    return o


def paper(name, tag, x, y, w, h, sprite, extra=None, children=None, active=False):
    return obj(name, rect(x, y, w, h), [image(sprite), {"type": "DragablePapers"}, area(inset=6)] + (extra or []),
               children, active=active, tag=tag)


def counter():
    figures = []
    for i in range(FIGURES):
        look = i % LOOKS + 1
        figures.append(obj(f"Figure{i}", rect(ENTRY[0], ENTRY[1], 170, 340), [
            {"type": "Animator", "body": "Body", "looks": figure_looks(look)},
            {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(ENTRY), "to": list(AT_COUNTER),
             "duration": 2.0, "completeAction": [call("@/", "CustomerStandOnCounter")]},
            {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(AT_COUNTER), "to": list(EXIT),
             "duration": 2.0, "completeAction": [call("@/", "NextCustomerAppear")]},
            area(size=[150, 240], offset=[0, 40])],
            [obj("Body", rect(0, 0, 170, 340), [image(f"characters/customer{look}_stand", raycastTarget=False)])],
            active=False, tag="Customer"))

    per = lambda base: [f"@{base}{i}" for i in range(FIGURES)]  # noqa: E731
    tokens = [paper(f"Token{i}", "Token", 150, -95, 66, 88, "bank/slip",
                    children=[obj("Number", rect(0, 6, 60, 40), [text(str(11 + 7 * i), 30, color=INK, outline=0)])])
              for i in range(FIGURES)]
    receipts = [paper(f"Receipt{i}", "Receipt", -25, -125, 90, 130, "bank/receipt",
                      [{"component": "TransitionMove", "enabled": False, "runOnStart": False, "oneTime": False,
                        "from": [-25, -125], "to": [-25, 120], "duration": 0.8, "easing": "EaseOutQuad"}])
                for i in range(FIGURES)]
    envelopes = [paper(f"Envelope{i}", "Envelope", 310, -140, 120, 80, "bank/envelope") for i in range(FIGURES)]
    cards = [paper(f"Card{i}", "Card", 190, -250, 110, 70, "bank/bank_card",
                   [{"component": "TransitionMove", "runOnStart": False, "oneTime": False, "from": [190, -250],
                     "to": [-295, -205], "duration": 0.8, "easing": "EaseOutQuad",
                     "completeAction": [call("@/", "BillPaid")]}]) for i in range(FIGURES)]
    bundles = [paper(f"Bundle{i}", "Cash", 120, -140, 120, 70, "bank/cash_bundle") for i in range(FIGURES)]
    cheques = [obj(f"Cheque{i}", rect(0, 0, 10, 10), None, active=False) for i in range(FIGURES)]

    def notes(kind, op, done, to):
        out = []
        for k, v in enumerate(NOTES):
            x, y = -220 + 145 * k, -20
            out.append(obj(f"Note{v}", rect(x, y, 120, 60), [
                image(f"bank/note_{v}"),
                {"type": "Button", "onClick": [call(f"@CashTray/{kind}/Note{v}", op, component="Clone")]},
                {"type": "Clone", "value": v},
                {"component": "TransitionMove", "runOnStart": False, "oneTime": False, "from": [x, y], "to": list(to),
                 "duration": 0.6, "easing": "EaseInQuad", "completeAction": [call(f"@CashTray/{kind}/Note{v}", done, component="Clone")]}],
                [obj("Value", rect(0, 0, 60, 40), [text(f"${v}", 26, color="#FFFFFF", outline=3)])]))
        return obj(kind, rect(0, 0, 620, 220), None, out, active=False)

    tray = obj("CashTray", rect(330, 190, 620, 220), [image("bank/cash_tray")], [
        obj("Amount", rect(0, 80, 560, 50), [text("Amount Remaining: 0", 30, color=INK, outline=0)]),
        notes("UserCash", "ToRegister", "DepositUpdate", (-430, -420)),
        notes("BankCash", "ToCustomer", "CashUpdate", (-330, -170)),
        hint("UserCashTap", -220, 40, 180), hint("BankCashTap", -220, 40, 180)], active=False)
    # the hints must be the tray's children to show over it; the counter names them by path
    safe = obj("SafeClosed", rect(-520, -220, 180, 198), [image("bank/safe_closed"), {"type": "Button", "onClick": [call("@/", "OpenSafe")]}])
    safe_open = obj("Safe", rect(-520, -220, 180, 198),
                    [image("bank/safe_open"), {"type": "Button", "onClick": [call("@/", "CloseSafe")]}, area(inset=10)],
                    [obj("SafeCash", rect(0, -30, 108, 63), [image("bank/safe_cash", raycastTarget=False)], active=False)],
                    active=False, tag="Safe")

    hints = [hint("TokenDrag", 150, -20, 0), hint("ReceiptDrag", 445, 215), hint("EnvelopeDrag", 310, -75),
             hint("CardDrag", 190, -185), hint("CashDrag", 120, -75), hint("SafeTap", -520, -90),
             hint("EnvelopeTap", 300, -170)]
    hint_at = {h["name"]: "@Hints/" + h["name"] for h in hints}
    tree = obj("BankCounter", {"stretch": True},
               [{"type": "BankCounter", "state": "BankCounter", "isPopup": False,
                 "customers": "@Figures/Figure*", "customerAnimators": "@Figures/Figure*",
                 "tokens": "@Desk/Tokens/Token*", "receipts": "@Desk/Printer/Receipts/Receipt*",
                 "cardEnvelope": "@Desk/Envelopes/Envelope*", "cards": "@Desk/Cards/Card*", "cash": "@Desk/Bundles/Bundle*",
                 "cheques": "@Cheques/Cheque*", "safe": "@Desk/Safe", "safeCash": "@Desk/Safe/SafeCash",
                 "cashTransaction": "@CashTray", "userCash": "@CashTray/UserCash", "bankCash": "@CashTray/BankCash",
                 "cashAmount": "@CashTray/Amount", "cardBundle": "@Desk/CardStack",
                 "tokenDrag": hint_at["TokenDrag"], "receiptDrag": hint_at["ReceiptDrag"], "envelopeDrag": hint_at["EnvelopeDrag"],
                 "cardDrag": hint_at["CardDrag"], "cashDrag": hint_at["CashDrag"], "safeTap": hint_at["SafeTap"],
                 "envelopeTap": hint_at["EnvelopeTap"], "userCashTap": "@CashTray/UserCashTap",
                 "bankCashTap": "@CashTray/BankCashTap", "keyboard": "@Desk/Keyboard", "cardMachine": "@Desk/CardMachine",
                 "safeClosed": "@Desk/SafeClosed"}],
               [obj("Room", {"stretch": True}, [image("bank/counter", raycastTarget=False)]),
                obj("Figures", {"stretch": True}, None, figures),
                obj("CounterTop", rect(0, -110, 1280, 62), [image("bank/counter_top", raycastTarget=False)]),
                obj("Desk", {"stretch": True}, None, [
                    obj("Monitor", rect(-450, 10, 240, 200), [image("bank/monitor", raycastTarget=False)]),
                    obj("Keyboard", rect(-20, -215, 260, 90), [image("bank/keyboard"), area(inset=10)], tag="Keyboard"),
                    obj("CardMachine", rect(-295, -205, 104, 128), [image("bank/card_machine"), area(inset=8)], tag="Card Machine"),
                    safe, safe_open,
                    obj("CardStack", rect(310, -240, 120, 90),
                        [image("bank/card_stack"), {"type": "Button", "interactable": False, "onClick": [call("@/", "CardSpawn")]}]),
                    obj("Printer", rect(470, -60, 150, 110), None, [
                        obj("Receipts", rect(0, 0, 150, 110), None, receipts),
                        obj("Body", rect(0, 0, 150, 110), [image("bank/printer", raycastTarget=False)])]),
                    obj("Tokens", {"stretch": True}, None, tokens),
                    obj("Envelopes", {"stretch": True}, None, envelopes),
                    obj("Cards", {"stretch": True}, None, cards),
                    obj("Bundles", {"stretch": True}, None, bundles)]),
                obj("Cheques", {"stretch": True}, None, cheques),
                tray,
                obj("Hints", {"stretch": True}, None, hints)])
    save("bank_counter", ["The bank counter seen from the clerk's side: one figure, token, receipt, envelope, card,",
                          "deposit bundle and cheque per customer of the longest level, the keyboard, card machine,",
                          "safe (closed and open), card stack, receipt printer, the cash tray with the customer's",
                          "and the bank's notes, and the hints."], tree)


def computer_screen():
    # The keyboard lies in front of the monitor's lower part, its keys 82 units a side: a
    # fingertip (44 CSS pixels) on a phone held sideways, where a canvas unit is 0.54 of one.
    keys = []
    rows = ["1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]
    step, rise, size = 92, 86, 82
    left = -474  # the middle of the first key of the top rows
    for r, row in enumerate(rows):
        y = -56 - r * rise
        x0 = left + (30 if r == 2 else 60 if r == 3 else 0)
        for k, ch in enumerate(row):
            op = "EnterNumber" if ch.isdigit() else "EnterName"
            keys.append(obj(f"Key{ch}", rect(x0 + k * step, y, size, size),
                            [image("desk/key"), {"type": "Button", "onClick": [call("@Keyboard", op, ch, component="Keypad")]},
                             {"type": "OnScreenKey", "key": ch}],
                            [obj("Label", rect(0, 4, 62, 62), [text(ch, 40, color=INK, outline=0)])]))

    def wide(name, x, y, w, op, arg, key, label):
        calls = [call("@Keyboard", op, arg, component="Keypad")] if arg is not None else [call("@Keyboard", op, component="Keypad")]
        return obj(name, rect(x, y, w, size), [image("desk/key_wide"), {"type": "Button", "onClick": calls},
                                               {"type": "OnScreenKey", "key": key}],
                   [obj("Label", rect(0, 4, w - 24, 56), [text(label, 32, color=INK, outline=0)])])

    # Each wide key follows the last letter of its row, a key's gap after it.
    def after(row, shift, w):
        last = left + shift + (len(rows[row]) - 1) * step
        return last + size / 2 + (step - size) + w / 2

    enter_x = after(3, 60, 150) + 150 / 2 + (step - size) + 170 / 2
    keys.append(wide("KeyBackspace", after(2, 30, 170), -56 - 2 * rise, 170, "Backspace", None, "Backspace", "Clear"))
    keys.append(wide("KeySpace", after(3, 60, 150), -56 - 3 * rise, 150, "EnterName", " ", "Space", "Space"))
    keys.append(wide("KeyEnter", enter_x, -56 - 3 * rise, 170, "Enter", None, "Enter", "Enter"))

    def attention(extra_from=1.0, to=1.08):
        return {"component": "TransitionScale", "enabled": False, "from": [extra_from, extra_from, 1], "to": [to, to, 1],
                "duration": 0.45, "type": "PingPong", "oneTime": False}

    form_texts = obj("FormTexts", rect(-330, 150, 280, 340, scale=0.84), None, [
        obj("Name", rect(0, 60, 250, 44), [text("", 28, color=INK, outline=0), attention()], active=False),
        obj("Number", rect(0, -42, 250, 44), [text("", 30, color=INK, outline=0), attention()], active=False)])
    papers = [
        obj("OpeningForm", rect(-330, 150, 280, 339, scale=0.84), [image("desk/form_opening", raycastTarget=False)],
            [obj("Title", rect(0, 147, 260, 40), [text("New Account", 26)]),
             obj("NameLabel", rect(-40, 95, 180, 30), [text("Customer Name", 20, color=INK, outline=0)]),
             obj("NumberLabel", rect(-50, -5, 160, 30), [text("Customer ID", 20, color=INK, outline=0)])], active=False),
        obj("DetailsForm", rect(-330, 150, 280, 339, scale=0.84), [image("desk/form_details", raycastTarget=False)],
            [obj("Title", rect(0, 147, 260, 40), [text("Customer Details", 26)]),
             obj("NameLabel", rect(-40, 95, 180, 30), [text("Customer Name", 20, color=INK, outline=0)]),
             obj("NumberLabel", rect(-60, -5, 140, 30), [text("Number", 20, color=INK, outline=0)])], active=False),
        obj("Cheque", rect(-300, 150, 440, 202), [image("desk/cheque", raycastTarget=False)],
            [obj("PayTo", rect(-150, 40, 100, 30), [text("Pay", 22, color=INK, outline=0)]),
             obj("Name", rect(-60, 5, 240, 40), [text("", 26, color=INK, outline=0), attention()], active=False),
             obj("Amount", rect(150, 5, 120, 40), [text("", 28, color=INK, outline=0), attention()], active=False)],
            active=False),
        form_texts]
    entry = [
        obj("PromptName", rect(280, 282, 420, 40), [text("Customer Name", 28, color=INK, outline=0)]),
        obj("NameEntry", rect(280, 236, 420, 57), [image("desk/field", raycastTarget=False), attention(1.0, 1.04)],
            [obj("Typed", rect(0, 0, 390, 48), [text("", 30, color=INK, outline=0)])]),
        obj("PromptNumber", rect(280, 176, 420, 40), [text("Number", 28, color=INK, outline=0)]),
        obj("NumberEntry", rect(280, 130, 420, 57), [image("desk/field", raycastTarget=False), attention(1.0, 1.04)],
            [obj("Typed", rect(0, 0, 390, 48), [text("", 30, color=INK, outline=0)])]),
        obj("Timer", rect(280, 62, 380, 46), [image("hud/timer_frame", raycastTarget=False)], [
            obj("Bar", rect(0, 0, 360, 26), [image("hud/timer_fill", imageType="Filled", fillMethod="Horizontal", fillOrigin=0,
                                                   raycastTarget=False)]),
            obj("Clock", rect(-200, 0, 52, 52), [image("hud/clock", raycastTarget=False)])])]
    tree = obj("ComputerScreen", {"stretch": True},
               [{"type": "OpenAccount", "state": "ComputerScreen", "isPopup": True,
                 "chequeNameText": "@Screen/Cheque/Name", "chequeAmountText": "@Screen/Cheque/Amount",
                 "formNameText": "@Screen/FormTexts/Name", "formNumberText": "@Screen/FormTexts/Number",
                 "userNameText": "@Screen/NameEntry/Typed", "userNumberText": "@Screen/NumberEntry/Typed",
                 "promptNameText": "@Screen/PromptName", "promptNumberText": "@Screen/PromptNumber",
                 "openingForm": "@Screen/OpeningForm", "detailsForm": "@Screen/DetailsForm", "cheque": "@Screen/Cheque",
                 "keyboard": "@Keyboard", "timer": "@Screen/Timer/Bar", "enterTut": "@Keyboard/EnterTut",
                 "keypadTut": "@Keyboard/KeypadTut", "nameScale": "@Screen/NameEntry", "numberScale": "@Screen/NumberEntry",
                 "nameField": "@Screen/FormTexts/Name", "numberField": "@Screen/FormTexts/Number",
                 "chequeName": "@Screen/Cheque/Name", "chequeNumber": "@Screen/Cheque/Amount"}],
               [obj("Dim", {"stretch": True}, [image(color="#2B22408C")]),
                obj("Screen", rect(0, 0, 1180, 680), [image("desk/screen")], papers + entry),
                # where the HUD's pause button lies under the screen, and Escape, as there
                round_button("PauseButton", 570, 300, "blue", "pause", [call("@PauseButton", "PauseClicked", component="PauseShortcut")],
                             [{"type": "PauseShortcut"}, {"type": "OnScreenKey", "key": "Escape"}], size=84),
                obj("Keyboard", rect(0, 0, 1180, 680),
                    [{"type": "Keypad", "numbers": [f"@Keyboard/Key{d}" for d in range(10)],
                      "alphabets": [f"@Keyboard/Key{chr(ord('A') + i)}" for i in range(26)],
                      "backspace": "@Keyboard/KeyBackspace", "space": "@Keyboard/KeySpace", "enter": "@Keyboard/KeyEnter"}],
                    [obj("Tray", rect(0, -185, 1240, 350), [image("desk/keyboard_tray", raycastTarget=False)])] + keys +
                    [hint("KeypadTut", -40, 10, w=64, h=64), hint("EnterTut", enter_x, -250, w=64, h=64)])])
    save("computer_screen", ["The clerk's computer, over the counter for every service: the customer's paper (the",
                             "account-opening form, the details form or the cheque), the name and number entries with",
                             "the customer's timer, and a full keyboard (A-Z, 0-9, space, clear, Enter) that the",
                             "physical keyboard types on."], tree)


if __name__ == "__main__":
    counter()
    computer_screen()
