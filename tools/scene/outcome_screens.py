#!/usr/bin/env python3
"""Writes the three screens that end a level or let it go on (save-me, level failed,
level complete) under content/scene/screens, with the look of the other bank screens.
Edit the layout here and run it again; the JSON files are its output."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bank_screens import DIM, INK, button, call, image, obj, rect, round_button, save, text  # noqa: E402

ENTER = {"type": "OnScreenKey", "key": "Enter"}
ESCAPE = {"type": "OnScreenKey", "key": "Escape"}




def card_ribbon(title, sprite="ui/ribbon"):
    return obj("Ribbon", rect(0, 210, 440, 110), [image(sprite, raycastTarget=False)],
               [obj("Title", rect(0, 9, 340, 70), [text(title, 36)])])


def rewarded_popup():
    return obj("RewardedPopup", {"stretch": True}, [image(color=DIM)], [
        obj("Card", rect(0, 0, 480, 320), [image("ui/panel_small")], [
            obj("Coin", rect(0, 80, 96, 96), [image("ui/coin", raycastTarget=False)]),
            obj("Text", rect(0, 0, 420, 70), [text("Watch a short video for free coins?", 28, color=INK, outline=0, bold=False)]),
            button("WatchButton", 0, -90, 220, 80, "ui/button_green", [call("@/", "Reward")], "Watch"),
            round_button("CloseButton", 215, 135, "red", "close", [call("@/", "CloseFreeCoinsClicked")], size=80)])],
        active=False)


def free_coins_button(y):
    return button("FreeCoinsButton", 300, y, 220, 80, "ui/button_orange", [call("@/", "FreeCoinsButtonCallBack")],
                  children=[obj("Label", rect(-22, 6, 150, 50), [text("Free coins", 28)]),
                            obj("Coin", rect(76, 6, 44, 44), [image("ui/coin", raycastTarget=False)])])


def home_and_restart(y):
    # Escape goes home (the level map), Enter plays the level again (on level complete only
    # where no Next button takes the key).
    return [round_button("HomeButton", -300, y, "blue", "home", [call("@/", "HomeButtonClicked")], [ESCAPE]),
            obj("RestartButton", rect(0, y, 286, 104),
                [image("ui/button_green"), {"type": "Button", "onClick": [call("@/", "RestartButtonClicked")]}, ENTER],
                [obj("Glyph", rect(-80, 8, 56, 56), [image("ui/restart", raycastTarget=False)]),
                 obj("Label", rect(30, 6, 170, 70), [text("Again", 40)])])]


def row(name, y, label, field_name, icon):
    return obj(name, rect(0, y, 560, 60), None, [
        obj("Label", rect(-120, 0, 300, 56), [text(label, 32, color=INK, outline=0, alignment="MiddleLeft")]),
        obj(field_name, rect(170, 0, 120, 56), [text("0", 38, color=INK, outline=0, alignment="MiddleRight")]),
        obj("Icon", rect(260, 0, 52, 52), [image(icon, raycastTarget=False)])])


def save_me():
    def power(name, x, icon, op, count_name, label):
        return obj(name, rect(x, -85, 250, 150), None, [
            obj("Icon", rect(-60, 30, 84, 84), [image(icon, raycastTarget=False)]),
            obj(count_name, rect(40, 30, 100, 60), [text("0", 44, color=INK, outline=0, alignment="MiddleLeft")]),
            button("UseButton", 0, -45, 220, 80, "ui/button_orange", [call("@/", op)], label, 30,
                   extra=[ENTER] if name == "Candy" else None)])

    panel = obj("Panel", rect(0, 10, 640, 420), [image("ui/panel")], [
        card_ribbon("Out of time!"),
        obj("Clock", rect(0, 95, 140, 140), [image("bank/countdown", raycastTarget=False),
                                              {"component": "TransitionScale", "from": [1, 1, 1], "to": [1.08, 1.08, 1],
                                               "duration": 0.5, "type": "PingPong", "oneTime": False}],
            [obj("Count", rect(0, -6, 100, 80), [text("5", 64, color=INK, outline=0)])]),
        obj("Ask", rect(0, 12, 560, 40), [text("Keep this customer with a power-up?", 26, color=INK, outline=0, bold=False)]),
        power("Candy", -150, "ui/candy", "CandyButtonClicked", "CandyCount", "Half time"),
        power("Icecream", 150, "ui/ice_cream", "LollipopButtonClicked", "IcecreamCount", "Full time"),
        round_button("CloseButton", 300, 200, "red", "close", [call("@/", "CloseButtonClicked")], [ESCAPE], size=80),
    ])
    tree = obj("SaveMe", {"stretch": True},
               [{"type": "SaveMe", "state": "SaveMe", "isPopup": True, "countdownText": "@Panel/Clock/Count",
                 "candyCountText": "@Panel/Candy/CandyCount", "lollipopCountText": "@Panel/Icecream/IcecreamCount"}],
               [obj("Dim", {"stretch": True}, [image(color=DIM)]), panel])
    save("save_me", ["Over the HUD when a customer's time runs out: five seconds counting down, a candy (Enter)",
                     "or an ice cream to keep the customer, close (Escape) to give up."], tree)


def level_failed():
    panel = obj("Panel", rect(0, 20, 640, 420), [image("ui/panel")], [
        card_ribbon("Level failed", "bank/ribbon_red"),
        obj("Face", rect(0, 80, 150, 150), [image("bank/sad_customer", raycastTarget=False)]),
        row("ServedRow", -60, "Customers served", "Served", "hud/customers"),
        obj("Try", rect(0, -130, 560, 40), [text("The next customer is waiting. Try again!", 26, color=INK, outline=0, bold=False)]),
    ])
    tree = obj("LevelFailed", {"stretch": True},
               [{"type": "LevelFailed", "state": "LevelFailed", "isPopup": True, "customerText": "@Panel/ServedRow/Served",
                 "rewardedPopup": "@RewardedPopup"}],
               [obj("Dim", {"stretch": True}, [image(color=DIM)]), panel] + home_and_restart(-270) +
               [free_coins_button(-270), rewarded_popup()])
    save("level_failed", ["After the save-me countdown ran out: the customers served, home (Escape), the same level",
                          "again (Enter), free coins for a video."], tree)


def level_complete():
    def star(i):
        x, y, size = (-150 + 150 * i), (110 if i == 1 else 90), (130 if i == 1 else 110)
        # Each star drops in from above when it is earned, one after another.
        return obj(f"Star{i}", rect(x, y, size, size), [
            image("ui/star_gold", raycastTarget=False),
            {"component": "TransitionMove", "from": [x, y + 260], "to": [x, y], "duration": 0.45, "delay": 0.3 * i,
             "easing": "EaseOutQuad"},
            {"component": "TransitionScale", "from": [1.8, 1.8, 1], "to": [1, 1, 1], "duration": 0.45, "delay": 0.3 * i,
             "easing": "EaseOutQuad"}], active=False)

    def socket(i):
        x, y, size = (-150 + 150 * i), (110 if i == 1 else 90), (130 if i == 1 else 110)
        return obj(f"Socket{i}", rect(x, y, size, size), [image("ui/star_empty", raycastTarget=False)])

    panel = obj("Panel", rect(0, 20, 640, 420), [image("ui/panel")], [
        card_ribbon("Level complete!", "bank/ribbon_gold"),
        obj("Sockets", rect(0, 0, 600, 300), None, [socket(i) for i in range(3)]),
        obj("Stars", rect(0, 0, 600, 300), None, [star(i) for i in range(3)]),
        row("CustomersRow", -20, "Customers", "CustomersCount", "hud/customers"),
        row("RewardRow", -80, "Reward", "RewardCoins", "ui/coin"),
        # what the stars were given for, and what the next one takes
        obj("StarsLine", rect(0, -148, 580, 44), [text("", 24, color=INK, outline=0, bold=False)]),
    ])
    # The next level of the family, the way on after a win: Enter presses it.
    next_button = obj("NextButton", rect(110, -270, 250, 104),
                      [image("ui/button_green"), {"type": "Button", "onClick": [call("@/", "NextButtonClicked")]}, ENTER],
                      [obj("Label", rect(-22, 6, 170, 70), [text("Next", 40)]),
                       obj("Glyph", rect(82, 8, 52, 52), [image("ui/arrow_right", raycastTarget=False)])])
    home, again = home_and_restart(-270)
    home["rect"]["pos"][0] = -420
    again["rect"] = rect(-180, -270, 230, 90)
    again["components"][0] = image("ui/button_blue")
    again["children"][0]["rect"] = rect(-68, 6, 48, 48)
    again["children"][1]["rect"] = rect(22, 6, 140, 60)
    again["children"][1]["components"][0]["fontSize"] = 34
    free = free_coins_button(-270)
    free["rect"]["pos"][0] = 400
    tree = obj("LevelComplete", {"stretch": True},
               [{"type": "LevelComplete", "state": "LevelComplete", "isPopup": True, "goldStars": "@Panel/Stars/Star*",
                 "cashText": "@Panel/RewardRow/RewardCoins", "customersText": "@Panel/CustomersRow/CustomersCount",
                 "starsText": "@Panel/StarsLine", "nextButton": "@NextButton", "restartButton": "@RestartButton",
                 "rewardedPopup": "@RewardedPopup"}],
               [obj("Dim", {"stretch": True}, [image(color=DIM)]),
                obj("Burst", rect(0, 150, 620, 620), [image("bank/sun_burst", raycastTarget=False)]),
                panel, home, again, next_button, free, rewarded_popup()])
    save("level_complete", ["After a level's last customer: the stars earned (falling in) and what earned them, the",
                            "customers, the coin reward counted up, home to the level map (Escape), the same level",
                            "again, the next level (Enter), free coins for a video."], tree)


if __name__ == "__main__":
    save_me()
    level_failed()
    level_complete()
