#!/usr/bin/env python3
"""Writes the shop's screen template (content/scene/screens/shopping.json): the shelf of
eight items, the order board with one entry per item, the cart with its slots, one
customer figure per customer of the longest cash-machine level, the glove hints, the
puff and the star burst. Edit the layout here and run it again."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bank_screens import FIGURES, INK, LOOKS, call, game_constant, image, obj, rect, save, text  # noqa: E402

# One figure per customer of the longest level; an order lists at most as many items
# as the board has places (and the cart slots).
ITEMS = ["apple", "milk", "bread", "cheese", "carrot", "fish", "grapes", "juice"]
assert len(ITEMS) == game_constant("progress/ContentRules.h", "kShelfItems"), "the shelf holds one of each item"
NAMES = ["Apple", "Milk", "Bread", "Cheese", "Carrot", "Fish", "Grapes", "Juice"]
PLACES = game_constant("progress/ContentRules.h", "kOrderBoardSlots")
# The shelf sits below the HUD. A flying copy starts at (0, 300) and lands at y -200, x from -180 to -81: the cart
# stands there, and the customer pushes it from behind.
CART = (-130, -232)
CART_IN, CART_OUT = (-900, CART[1]), (900, CART[1])
FIGURE = (CART[0] - 175, -190)
FIGURE_IN, FIGURE_OUT = (CART_IN[0] - 175, FIGURE[1]), (CART_OUT[0] - 175, FIGURE[1])
SHELF_X = -110
SHELF_Y = 100
SHELF = [(SHELF_X - 255 + 170 * (i % 4), SHELF_Y + 72 - 150 * (i // 4)) for i in range(len(ITEMS))]
BOARD = (455, -10)
# Entries wait off the right edge of the canvas while they are not on the order.
PARKING = [900, 0]
SLOTS = [(-78, 22), (0, 22), (78, 22), (-40, 52), (40, 52)]


def push_looks(n):
    base = f"characters/customer{n}_"
    return [{"name": "push", "when": ["isPushing"], "sprite": base + "push", "motion": "Bob", "amplitude": 4, "frequency": 2.5},
            {"name": "stand", "sprite": base + "stand", "motion": "Breathe", "amplitude": 0.015, "frequency": 0.5}]


def shelf_item(i):
    name = f"Item{i}"
    x, y = SHELF[i]
    return obj(name, rect(x, y, 112, 112), [
        image("shop/item_" + ITEMS[i]),
        {"type": "Button", "interactable": False, "onClick": [call("@/", "shelfItemClicked", i)]},
        # the flight of a bought copy; the copy keeps this wiring and names itself
        {"component": "TransitionMove", "runOnStart": False, "oneTime": False, "from": [0, 300], "to": [-130, -200],
         "duration": 0.55, "easing": "EaseOutQuad", "completeAction": [call("@/", "MoveToCart", "@Shelf/Items/" + name)]}])


def entry(i):
    return obj(f"Entry{i}", {"pos": PARKING, "size": [270, 62]}, [image("shop/entry", raycastTarget=False)], [
        obj("Tick", rect(108, 0, 52, 52), [image("shop/tick", raycastTarget=False)], active=False),
        obj("Picture", rect(-100, 0, 52, 52), [image("shop/item_" + ITEMS[i], raycastTarget=False, preserveAspect=True)]),
        obj("Name", rect(4, 0, 150, 50), [text(NAMES[i], 30, color=INK, outline=0, alignment="MiddleLeft")])])


def figure(i):
    look = i % LOOKS + 1
    return obj(f"Figure{i}", rect(FIGURE_IN[0], FIGURE_IN[1], 120, 240), [
        {"type": "Animator", "body": "Body", "looks": push_looks(look)},
        {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(FIGURE_IN), "to": list(FIGURE),
         "duration": 2.2, "easing": "EaseOutQuad", "completeAction": [call("@/", "CustomerStandOnCounter")]},
        {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(FIGURE), "to": list(FIGURE_OUT),
         "duration": 2.2, "easing": "EaseInQuad", "completeAction": [call("@/", "NextCustomerAppear")]}],
        [obj("Body", rect(0, 0, 120, 240), [image(f"characters/customer{look}_push", raycastTarget=False)])], active=False)


def shopping():
    shelf = obj("Shelf", {"stretch": True}, None, [
        obj("Unit", rect(SHELF_X, SHELF_Y, 720, 330), [image("shop/shelf", raycastTarget=False)]),
        obj("Items", {"stretch": True}, None, [shelf_item(i) for i in range(len(ITEMS))])])
    board = obj("Board", rect(BOARD[0], BOARD[1], 330, 440), [
        image("shop/board", raycastTarget=False, enabled=False),
        {"type": "OrderController", "range": len(ITEMS), "positions": "@Places/Place*", "items": "@Board/Entry*",
         "parking": PARKING}], [entry(i) for i in range(len(ITEMS))])
    places = obj("Places", {"stretch": True}, None,
                 [obj(f"Place{k}", rect(BOARD[0], BOARD[1] + 120 - 68 * k, 10, 10)) for k in range(PLACES)])
    cart = obj("Cart", rect(CART_IN[0], CART_IN[1], 280, 200), [
        image("shop/cart", raycastTarget=False),
        {"component": "TransitionMove", "runOnStart": False, "oneTime": False, "from": list(CART_IN), "to": list(CART),
         "duration": 2.2, "easing": "EaseOutQuad"},
        {"component": "TransitionMove", "runOnStart": False, "oneTime": False, "from": list(CART), "to": list(CART_OUT),
         "duration": 2.2, "easing": "EaseInQuad"},
        {"type": "ShoppingCart", "positions": "@Cart/Slots/Slot*"}], [
        obj("Slots", {"stretch": True}, None, [obj(f"Slot{k}", rect(x, y, 70, 70)) for k, (x, y) in enumerate(SLOTS)]),
        # the basket's front, over the items so that they sit inside it
        obj("Front", rect(6, -15, 236, 70), [image("shop/cart_front", raycastTarget=False)])])
    gloves = obj("Gloves", {"stretch": True}, None, [
        obj(f"Glove{i}", rect(SHELF[i][0] + 34, SHELF[i][1] - 46, 72, 72), [
            image("shop/glove", raycastTarget=False),
            {"component": "TransitionScale", "from": [1, 1, 1], "to": [1.18, 1.18, 1], "duration": 0.4,
             "type": "PingPong", "oneTime": False},
            # the game points it at its item
            {"type": "HintHand"}], active=False) for i in range(len(ITEMS))])
    tree = obj("Shopping", {"stretch": True},
               [{"type": "Shopping", "state": "Shopping", "isPopup": False,
                 "customer": "@Figures/Figure*", "customerAnimator": "@Figures/Figure*", "cart": "@Cart",
                 "trolley": "@Cart", "orderController": "@Board", "shelfItems": "@Shelf/Items/Item*",
                 "gloveTut": "@Gloves/Glove*", "poof": "@Poof", "starBurst": "@StarBurst"}],
               [obj("Floor", {"stretch": True}, [image("shop/floor", raycastTarget=False)]),
                shelf, board, places,
                obj("BoardTitle", rect(BOARD[0], BOARD[1] + 178, 260, 50), [text("Shopping list", 32, color=INK, outline=0)]),
                obj("Figures", {"stretch": True}, None, [figure(i) for i in range(FIGURES)]),
                cart,
                obj("StarBurst", rect(CART[0], CART[1] + 170, 210, 210), [image("shop/star_burst", raycastTarget=False)],
                    active=False),
                obj("Poof", rect(CART[0], CART[1] + 60, 170, 170), [image("shop/poof", raycastTarget=False)], active=False),
                gloves])
    save("shopping", ["The shop: shelves of eight items, the shopping list with one entry per item, the cart and",
                      "one customer per customer of the longest level, who pushes it in and away."], tree)


if __name__ == "__main__":
    shopping()
