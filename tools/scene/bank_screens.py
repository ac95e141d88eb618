#!/usr/bin/env python3
"""Writes the screen templates on the way into a bank level (mode and level selection,
level target, bank hall, token machine, HUD) under content/scene/screens. The level
map and the hall repeat one shape many times with small differences (a number, a
look), which a scene file's "repeat" cannot say; this script says it once. Edit the
layout here and run it again; the JSON files are its output."""
import json
import os
import re
import sys

# The tree the files go into: the repository, or another folder standing for it (the
# check that the committed files are this output writes into a temporary one).
ROOT = os.environ.get("TR_GENERATE_INTO") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "content", "scene", "screens")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def game_constant(header, name):
    """A number (or a tuple of them) that the game defines once in one of its headers, so
    that the layout and the code agree: `int kX = 6;` gives 6, `Vec3 kY{-61, -150, 0}` (-61, -150, 0)."""
    with open(os.path.join(SOURCE, header)) as f:
        m = re.search(r"\b" + name + r"\s*(?:=\s*([^;]+);|\{([^}]*)\})", f.read())
    if not m:
        raise SystemExit(f"{header} defines no {name}")
    values = [float(v) if "." in v else int(v) for v in re.findall(r"-?[0-9.]+", m.group(1) or m.group(2))]
    return values[0] if m.group(1) else tuple(values)


INK = "#2B2240"
DIM = "#2B22408C"
# One customer figure per customer of the longest level the tables allow.
FIGURES = game_constant("progress/ContentRules.h", "kMaxCustomersPerLevel")
LOOKS = 6
LEVELS = game_constant("progress/ContentRules.h", "kLevelCount")
FIRST_BANK_LEVEL = game_constant("progress/ContentRules.h", "kFirstBankLevel")


def obj(name, rect=None, components=None, children=None, active=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if rect is not None:
        o["rect"] = rect
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(x=0, y=0, w=100, h=100, **more):
    r = {"pos": [x, y], "size": [w, h]}
    r.update(more)
    return r


def image(sprite=None, color=None, **more):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    c.update(more)
    return c


def text(value, size=34, color="#FFFFFF", outline=3, bold=True, **more):
    c = {"type": "Text", "text": value, "fontSize": size, "bold": bold, "color": color}
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = INK
    c.update(more)
    return c


def call(target, op, arg=None, component=None):
    w = {"target": target, "call": op}
    if arg is not None:
        w["arg"] = arg
    if component:
        w["component"] = component
    return w


def button(name, x, y, w, h, sprite, calls, label=None, label_size=34, children=None, extra=None, interactable=True):
    comps = [image(sprite), {"type": "Button", "onClick": calls}]
    if not interactable:
        comps[1]["interactable"] = False
    if extra:
        comps += extra
    kids = []
    if label is not None:
        # wide buttons: the label sits 6 px above the centre, on the face
        kids.append(obj("Label", rect(0, 6, w - 20, h - 24), [text(label, label_size)]))
    kids += children or []
    return obj(name, rect(x, y, w, h), comps, kids)


def round_button(name, x, y, colour, glyph, calls, extra=None, size=96):
    g = size * 64 // 96
    return obj(name, rect(x, y, size, size),
               [image("ui/button_round_" + colour), {"type": "Button", "onClick": calls}] + (extra or []),
               [obj("Glyph", rect(0, size * 6 // 96, g, g), [image("ui/" + glyph, raycastTarget=False)])])


def click():
    return call("tag:SoundManager", "Play_OneShot", "buttonclick")


def backdrop():
    return [
        obj("Background", {"stretch": True}, [image(color="#7CD3FF")]),
        obj("Floor", {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 170]}, [image(color="#FCE4B4")]),
        obj("FloorEdge", {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "pos": [0, 170], "size": [0, 8]},
            [image(color="#D9A35C")]),
    ]


def ribbon(title, y=292):
    return obj("Ribbon", rect(0, y, 440, 110), [image("ui/ribbon")],
               [obj("Title", rect(0, 9, 340, 70), [text(title, 36)])])


def back_button(owner="@/"):
    # Escape is the back key: typed and scripted keys reach the button through its key.
    return round_button("BackButton", -570, 292, "blue", "arrow_left", [call(owner, "BackButtonCallBack")],
                        [{"type": "OnScreenKey", "key": "Escape"}])


def save(name, header, tree, folder=None):
    """Writes a scene file under content/scene/screens (or `folder`, relative to the tree),
    its comment naming the script that was run, the one to change."""
    by = "tools/scene/" + os.path.basename(sys.argv[0])
    path = os.path.join(ROOT, folder, name + ".json") if folder else os.path.join(OUT, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// " + "\n// ".join(header) + "\n// Written by " + by + ": change the layout there.\n")
        f.write(json.dumps(tree, indent=1))
        f.write("\n")


# ---------------------------------------------------------------- modes
def mode_selection():
    cards = []
    for n, (x, art, title, sub) in enumerate([(-230, "modes/atm", "Cash Machine & Shop", f"{FIRST_BANK_LEVEL} levels"),
                                               (230, "modes/bank", "Bank Counter", f"{LEVELS - FIRST_BANK_LEVEL} levels")],
                                              start=1):
        cards.append(obj(f"Mode{n}Button", rect(x, -40, 380, 420),
                         [image(art), {"type": "Button", "onClick": [call("@/", "ModeButtonClicked", n)]}],
                         [obj("Title", rect(0, -108, 360, 50), [text(title, 30)]),
                          obj("Levels", rect(0, -152, 300, 36), [text(sub, 24, outline=2)])]))
    tree = obj("ModeSelection", {"stretch": True}, [{"type": "ModeSelection", "state": "ModeSelection", "isPopup": False}],
               backdrop() + [ribbon("Choose a mode")] + cards + [back_button()])
    save("mode_selection", ["Choose the family of levels: the cash machine and shop, or the bank counter."], tree)


# ---------------------------------------------------------------- level map
def level_selection():
    per_page, columns, page_w = 10, 5, 1280
    buttons = []
    for i in range(40):
        page, k = divmod(i, per_page)
        row, col = divmod(k, columns)
        x = page * page_w + (col - 2) * 190
        y = 70 - row * 220
        name = f"Level{i}"
        at = "@List/" + name
        stars = [obj(f"Star{s}", rect(-40 + 40 * s, -40, 38, 38), [image("ui/star_empty", raycastTarget=False)], active=False)
                 for s in range(3)]
        buttons.append(obj(name, rect(x, y, 140, 140),
                           [image("ui/level_button"),
                            {"type": "Button", "interactable": False,
                             "onClick": [call("@/", "SelectLevelButtonCallBack", i)]},
                            {"type": "ItemPlaceHolder", "level": i, "lockImage": at + "/Locked", "lockedScreen": at + "/Locked",
                             "stars": at + "/Star*"}],
                           stars +
                           [obj("Locked", rect(0, 0, 140, 140), [image("ui/level_button_locked", raycastTarget=False)],
                                [obj("Lock", rect(0, -38, 44, 44), [image("ui/lock", raycastTarget=False)])]),
                            # over the lock too: a locked level still says which it is
                            obj("Number", rect(0, 20, 120, 70), [text(str(i + 1), 54)])]))
    scroll = {"component": "TransitionMove", "enabled": False, "from": [0, 0], "to": [-page_w, 0],
              "duration": 0.6, "easing": "EaseOutQuad", "oneTime": False}
    loading = obj("Loading", {"stretch": True}, [image(color=DIM)],
                  [obj("Card", rect(0, 0, 480, 320), [image("ui/panel_small", raycastTarget=False)],
                       [obj("Coin", rect(0, 50, 96, 96), [image("ui/coin", raycastTarget=False)]),
                        obj("Text", rect(0, -50, 400, 70), [text("Loading…", 40, color=INK, outline=0)])])],
                  active=False)
    tree = obj("LevelSelection", {"stretch": True},
               [{"type": "LevelSelection", "state": "LevelSelection", "isPopup": False,
                 "levelButtons": "@List/Level*", "loadingMenu": "@Loading", "scroll": "@List", "focusFrame": "@List/Focus",
                 "previousPage": "@PreviousPage", "nextPage": "@NextPage", "pageDots": "@PageDots/Dot*",
                 "buttonsPerPage": per_page, "columns": columns, "pageWidth": page_w}],
               backdrop() + [ribbon("Choose a level"),
                             obj("List", rect(0, 0, 1280, 500), [scroll], buttons + [
                                 obj("Focus", rect(0, 0, 170, 170), [image("ui/focus_ring", raycastTarget=False)], active=False)]),
                             round_button("PreviousPage", -575, -30, "orange", "arrow_left", [call("@/", "ScrollPage", -1)]),
                             round_button("NextPage", 575, -30, "orange", "arrow_right", [call("@/", "ScrollPage", 1)]),
                             obj("PageDots", rect(0, -262, 300, 40), None,
                                 [obj(f"Dot{p}", rect(-60 + 40 * p, 0, 22, 22), [image("ui/button_round_blue", raycastTarget=False)])
                                  for p in range(40 // per_page)]),
                             back_button(), loading])
    save("level_selection", ["The level map of one family: pages of ten level buttons with their locks and stars,",
                             "the page arrows, the keyboard focus ring and the loading overlay."], tree)


# ---------------------------------------------------------------- level target
def level_target():
    def row(name, y, label, field_name, icon=None):
        kids = [obj("Label", rect(-120, 0, 300, 50), [text(label, 30, color=INK, outline=0, alignment="MiddleLeft")]),
                obj(field_name, rect(170, 0, 120, 50), [text("0", 34, color=INK, outline=0, alignment="MiddleRight")])]
        if icon:
            kids.append(obj("Icon", rect(260, 0, 48, 48), [image(icon, raycastTarget=False)]))
        return obj(name, rect(0, y, 560, 56), None, kids)

    def buy(name, x, icon, count_name, price, arg):
        return obj(name, rect(x, -60, 260, 150), None, [
            obj("Icon", rect(-70, 30, 80, 80), [image(icon, raycastTarget=False)]),
            obj(count_name, rect(20, 30, 90, 60), [text("0", 40, color=INK, outline=0, alignment="MiddleLeft")]),
            button("BuyButton", 0, -40, 220, 80, "ui/button_orange", [call("@/", "BuyPowerUpButtonCallBack", arg)],
                   children=[obj("Label", rect(-20, 6, 130, 50), [text("Buy " + str(price), 30)]),
                             obj("Coin", rect(70, 6, 44, 44), [image("ui/coin", raycastTarget=False)])])])

    panel = obj("Panel", rect(0, 20, 640, 420), [image("ui/panel")], [
        obj("Ribbon", rect(0, 210, 440, 110), [image("ui/ribbon", raycastTarget=False)],
            [obj("Title", rect(-40, 9, 200, 70), [text("Level", 38)]),
             obj("LevelNumber", rect(80, 9, 100, 70), [text("1", 40, alignment="MiddleLeft")])]),
        row("CustomersRow", 120, "Customers", "CustomersCount", "hud/customers"),
        row("RewardRow", 68, "Reward", "RewardCoins", "ui/coin"),
        buy("Candy", -150, "ui/candy", "CandyCount", 80, 1),
        buy("Icecream", 150, "ui/ice_cream", "LollipopCount", 150, 2),
    ])
    # over the HUD's own coin count, which the dim darkens
    coins = obj("Coins", rect(-530, 310, 200, 64), [image("hud/pill")],
                [obj("Coin", rect(-70, 0, 56, 56), [image("ui/coin", raycastTarget=False)]),
                 obj("CashCount", rect(20, 0, 120, 52), [text("0", 34, color=INK, outline=0), {"type": "CoinBalance"}])])
    popup = obj("RewardedPopup", {"stretch": True}, [image(color=DIM)], [
        obj("Card", rect(0, 0, 480, 320), [image("ui/panel_small")], [
            obj("Coin", rect(0, 80, 96, 96), [image("ui/coin", raycastTarget=False)]),
            obj("Text", rect(0, 0, 420, 70), [text("Watch a short video for 100 coins?", 28, color=INK, outline=0, bold=False)]),
            button("WatchButton", 0, -90, 220, 80, "ui/button_green", [call("@/", "Reward")], "Watch"),
            round_button("CloseButton", 215, 135, "red", "close", [call("@/", "CloseFreeCoinsClicked")], size=80)])],
        active=False)
    tree = obj("LevelTarget", {"stretch": True},
               [{"type": "LevelTarget", "state": "LevelTarget", "isPopup": True, "rewardedPopup": "@RewardedPopup",
                 "level": "@Panel/Ribbon/LevelNumber", "customers": "@Panel/CustomersRow/CustomersCount",
                 "levelRewardCoins": "@Panel/RewardRow/RewardCoins", "lollipopCount": "@Panel/Icecream/LollipopCount",
                 "candyCount": "@Panel/Candy/CandyCount", "cashCount": "@Coins/CashCount"}],
               [obj("Dim", {"stretch": True}, [image(color=DIM)]), panel, coins,
                round_button("HomeButton", -300, -270, "blue", "home", [call("@/", "HomeButtonClicked")]),
                button("PlayButton", 0, -270, 286, 104, "ui/button_green", [call("@/", "PlayButtonClicked")], "Play", 44,
                       extra=[{"type": "OnScreenKey", "key": "Enter"}]),
                button("FreeCoinsButton", 300, -270, 220, 80, "ui/button_orange", [call("@/", "FreeCoinsButtonCallBack")],
                       children=[obj("Label", rect(-22, 6, 150, 50), [text("Free coins", 28)]),
                                 obj("Coin", rect(76, 6, 44, 44), [image("ui/coin", raycastTarget=False)])]),
                popup])
    save("level_target", ["The card over a freshly started level: what the level asks, the coins and power-ups in",
                          "hand with their buy buttons, free coins for a video, home, and play (Enter)."], tree)


# ---------------------------------------------------------------- figures
def figure_looks(n, idle=False):
    base = f"characters/customer{n}_"
    looks = []
    if not idle:
        looks += [{"name": "walk", "when": ["isWalk"], "sprite": base + "walk", "motion": "Bob", "amplitude": 5, "frequency": 2.5},
                  {"name": "point", "when": ["isPointing"], "sprite": base + "point"},
                  {"name": "sit", "when": ["isSitting"], "sprite": base + "sit"}]
    looks.append({"name": "stand", "sprite": base + "stand", "motion": "Breathe", "amplitude": 0.015, "frequency": 0.5})
    return looks


# ---------------------------------------------------------------- bank hall
DOOR = (-500, -150)
MACHINE = (250, -170)
SEATS = [(-300 + 95 * i, -120) for i in range(FIGURES)]


def gameplay():
    figures = []
    for i in range(FIGURES):
        look = i % LOOKS + 1
        figures.append(obj(f"Figure{i}", rect(DOOR[0], DOOR[1], 120, 240), [
            {"type": "Animator", "body": "Body", "looks": figure_looks(look)},
            {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(DOOR), "to": list(MACHINE),
             "duration": 2.0, "completeAction": [call("@/", "PlayerPointAnimation")]},
            {"component": "CharacterMove", "runOnStart": False, "oneTime": False, "from": list(MACHINE), "to": list(SEATS[i]),
             "duration": 2.4, "easing": "EaseOutQuad", "completeAction": [call("@/", "PlayerSittingAnimation")]},
            {"component": "TransitionScale", "runOnStart": False, "oneTime": False, "from": [1, 1, 1], "to": [0.85, 0.85, 1],
             "duration": 2.4}],
            [obj("Body", rect(0, 0, 120, 240), [image(f"characters/customer{look}_stand", raycastTarget=False)])],
            active=False))
    leaves = [obj("LeftDoor", rect(DOOR[0] - 55, -4, 110, 288),
                  [image("bank/door_leaf", imageType="Filled", fillMethod="Horizontal", fillOrigin=0, raycastTarget=False)]),
              obj("RightDoor", rect(DOOR[0] + 55, -4, 110, 288),
                  [image("bank/door_leaf", imageType="Filled", fillMethod="Horizontal", fillOrigin=1, raycastTarget=False)])]
    tree = obj("Gameplay", {"stretch": True},
               [{"type": "Gameplay", "state": "Gameplay", "isPopup": False, "customers": "@Figures/Figure*",
                 "customerAnimators": "@Figures/Figure*", "positions": "@Seats/Seat*",
                 "leftDoor": "@Doors/LeftDoor", "rightDoor": "@Doors/RightDoor"}],
               [obj("Hall", {"stretch": True}, [image("bank/hall", raycastTarget=False)]),
                obj("Doors", {"stretch": True}, None,
                    [obj("Frame", rect(DOOR[0], 10, 260, 320), [image("bank/door_frame", raycastTarget=False)])] + leaves),
                obj("TokenMachine", rect(360, -100, 140, 260), [image("bank/token_machine", raycastTarget=False)]),
                obj("Seats", {"stretch": True}, None,
                    [obj(f"Seat{i}", rect(x, y, 110, 150), [image("bank/seat", raycastTarget=False)]) for i, (x, y) in enumerate(SEATS)]),
                obj("Figures", {"stretch": True}, None, figures)])
    save("gameplay", ["The bank hall: the double door, the token machine, a row of seats and one figure per",
                      "customer of the longest level. Each figure walks in, points at the machine and walks to its seat."], tree)


# ---------------------------------------------------------------- token machine
def token_selection():
    slots = [(-70, 125), (130, 125), (330, 125), (-70, -45), (130, -45), (330, -45)]
    names = ["account", "card", "deposit", "cheque", "balance", "bill"]
    services = []
    for i, n in enumerate(names):
        services.append(obj(f"Service{i}", rect(0, 0, 150, 150), None, [
            obj("Press", rect(0, 0, 150, 150),
                [image("bank/service_" + n), {"type": "Button", "interactable": False,
                                               "onClick": [call("@/", "PressTokenBtnCallBack", i)]}]),
            obj("Tick", rect(54, 54, 60, 60), [image("bank/tick", raycastTarget=False)], active=False)], active=False))
    figures = [obj(f"Figure{i}", rect(-430, -90, 150, 300),
                   [{"type": "Animator", "body": "Body", "looks": figure_looks(i % LOOKS + 1, idle=True)}],
                   [obj("Body", rect(0, 0, 150, 300), [image(f"characters/customer{i % LOOKS + 1}_stand", raycastTarget=False)])],
                   active=False) for i in range(FIGURES)]
    slip = obj("Slip", rect(130, -268, 135, 180),
               [image("bank/slip", imageType="Filled", fillMethod="Vertical", fillOrigin=1, fillAmount=0),
                {"type": "Button", "interactable": False, "onClick": [call("@/", "slipMove")]},
                {"component": "TransitionMove", "runOnStart": False, "oneTime": False, "from": [130, -268], "to": [-400, -40],
                 "duration": 0.6, "easing": "EaseOutQuad"}],
               [obj("Number", rect(0, 8, 110, 70), [text("", 56, color=INK, outline=0)])], active=False)
    tree = obj("TokenSelection", {"stretch": True},
               [{"type": "GetToken", "state": "TokenSelection", "isPopup": True,
                 "tickArry": [f"@Machine/Services/Service{i}/Tick" for i in range(6)],
                 "customers": "@Figures/Figure*", "activities": "@Machine/Services/Service*",
                 "positions": "@Machine/Slots/Slot*",
                 "tokenButtons": [f"@Machine/Services/Service{i}/Press" for i in range(6)],
                 "tokenSlip": "@Slip", "tokenText": "@Slip/Number", "token": "@Slip", "hint": "@Hint"}],
               [obj("Dim", {"stretch": True}, [image(color=DIM)]),
                obj("Figures", {"stretch": True}, None, figures),
                obj("Machine", rect(130, 0, 700, 630), [image("bank/token_screen")], [
                    obj("Prompt", rect(0, 232, 560, 40), [text("Tap every service the customer wants", 26, color=INK, outline=0)]),
                    obj("Slots", rect(-130, 0, 700, 630), None,
                        [obj(f"Slot{i}", rect(x, y, 150, 150)) for i, (x, y) in enumerate(slots)]),
                    obj("Services", rect(-130, 0, 700, 630), None, services)]),
                slip,
                # the machine points it at the next service to press, then at the slip
                obj("Hint", rect(0, 0, 64, 64), [image("hud/hint", raycastTarget=False),
                                                 {"component": "TransitionScale", "from": [1, 1, 1], "to": [1.2, 1.2, 1],
                                                  "duration": 0.4, "type": "PingPong", "oneTime": False},
                                                 {"type": "HintHand"}], active=False)])
    save("token_selection", ["The token machine: the customer beside it, one button per requested service, the tick",
                             "on each pressed one, and the printed slip the player taps."], tree)


# ---------------------------------------------------------------- HUD
def hud_tree():
    def pill(name, x, icon, field_name, more=None):
        return obj(name, rect(x, 310, 200, 64), [image("hud/pill")],
                   [obj("Icon", rect(-70, 0, 56, 56), [image(icon, raycastTarget=False)]),
                    obj(field_name, rect(20, 0, 120, 52), [text("0", 34, color=INK, outline=0)] + (more or []))])

    # In the top bar beside the counts: lower down they covered the safe, its cash and the
    # customers' legs.
    def power(name, x, icon, op, count_name):
        return obj(name, rect(x, 300, 88, 88),
                   [image("ui/button_round_orange"), {"type": "Button", "onClick": [call("@/", op)]},
                    {"component": "TransitionScale", "enabled": False, "from": [1, 1, 1], "to": [1.15, 1.15, 1],
                     "duration": 0.35, "type": "PingPong", "oneTime": False}],
                   [obj("Icon", rect(0, 6, 60, 60), [image(icon, raycastTarget=False)]),
                    obj("Badge", rect(32, -32, 42, 42), [image("ui/button_round_blue", raycastTarget=False)],
                        [obj(count_name, rect(0, 3, 42, 38), [text("0", 23, outline=2)])])])

    timer = obj("Timer", rect(232, 310, 380, 56), [image("hud/timer_frame")], [
        obj("Bar", rect(0, 0, 356, 32), [image("hud/timer_fill", imageType="Filled", fillMethod="Horizontal", fillOrigin=0,
                                               raycastTarget=False)]),
        obj("Clock", rect(-200, 0, 64, 64), [image("hud/clock", raycastTarget=False)])], active=False)
    tree = obj("HUD", {"stretch": True},
               [{"type": "HUD", "state": "HUD", "isPopup": True,
                 "uiCashText": "@Coins/CashText", "uiCustomerCountText": "@Customers/CustomerText",
                 "uiCandyCountText": "@CandyButton/Badge/CandyText", "uiLollipopCountText": "@IcecreamButton/Badge/LollipopText",
                 "timer": "@Timer", "timerBar": "@Timer/Bar", "tutCandy": "@CandyHint", "tutIcecream": "@IcecreamHint",
                 "tutorial": 1, "candyScale": "@CandyButton", "lollipopScale": "@IcecreamButton", "servedBeat": "@ServedBeat"}],
               [pill("Coins", -530, "ui/coin", "CashText", [{"type": "CoinBalance"}]), pill("Customers", -310, "hud/customers", "CustomerText"), timer,
                round_button("SettingsButton", 470, 300, "blue", "settings", [call("@/", "SettingsButtonCallBack")], size=84),
                round_button("PauseButton", 570, 300, "blue", "pause", [call("@/", "PauseButtonCallBack")],
                             # Escape, or a controller's Start, pauses the level.
                             [{"type": "OnScreenKey", "key": "Escape"}, {"type": "OnScreenKey", "key": "Pause"}], size=84),
                power("CandyButton", -155, "ui/candy", "Candy", "CandyText"),
                power("IcecreamButton", -55, "ui/ice_cream", "Icecream", "LollipopText"),
                # a coin rising to the customer count as each customer is served
                obj("ServedBeat", rect(-250, 262, 60, 60),
                    [image("ui/coin", raycastTarget=False),
                     {"component": "TransitionMove", "runOnStart": False, "from": [-310, 180], "to": [-250, 262],
                      "duration": 0.45, "easing": "EaseOutQuad"},
                     {"component": "TransitionScale", "runOnStart": False, "from": [0.4, 0.4, 1], "to": [1.15, 1.15, 1],
                      "duration": 0.3, "easing": "EaseOutQuad"}],
                    [obj("Sparkle", rect(26, 24, 34, 34), [image("ui/star_gold", raycastTarget=False)])], active=False),
                obj("CandyHint", rect(-155, 190, 64, 64, rotation=[0, 0, 180]), [image("hud/hint", raycastTarget=False)], active=False),
                obj("IcecreamHint", rect(-55, 190, 64, 64, rotation=[0, 0, 180]), [image("hud/hint", raycastTarget=False)], active=False)])
    return tree


def hud():
    save("hud", ["Over every playing screen: coins, customers, the customer timer, settings and pause, and the",
                 "candy and ice-cream buttons with their counts, low-time pulses and tutorial pointers."], hud_tree())


def rebase_refs(node, prefix):
    """The references of a template, rewritten for the same tree placed at `prefix` in a root scene."""
    if isinstance(node, dict):
        return {k: rebase_refs(v, prefix) for k, v in node.items()}
    if isinstance(node, list):
        return [rebase_refs(v, prefix) for v in node]
    if isinstance(node, str) and node.startswith("@"):
        return "@" + prefix if node == "@/" else "@" + prefix + "/" + node[1:]
    return node


def hud_timer_scene():
    """A scene for the whole-program test of the timer under pause: the real HUD over a
    stand-in counter whose one button starts a customer's timer, and a stand-in pause."""
    h = rebase_refs(hud_tree(), "Canvas/HUD")
    h["components"][0]["customers"] = 1
    h["components"][0]["customerTime"] = 10
    counter = obj("Counter", {"stretch": True}, [{"type": "BaseMenu", "state": "BankCounter", "isPopup": False}],
                  [obj("Background", {"stretch": True}, [image("bank/hall", raycastTarget=False)]),
                   button("ServeButton", 0, -100, 286, 104, "ui/button_green", [call("@Canvas/HUD", "StartTimer")], "Serve", 40)])
    pause = obj("Pause", {"stretch": True}, [{"type": "BaseMenu", "state": "Pause", "isPopup": True}, image(color=DIM)],
                [obj("Title", rect(0, 0, 600, 100), [text("Paused", 60)])], active=False)
    tree = {"name": "HudTimer", "objects": [
        obj("GameManager", tag="GameManager",
            components=[{"type": "GameManager", "initialState": "BankCounter"}, {"type": "GameStats"}]),
        obj("MenuManager", tag="MenuManager",
            components=[{"type": "MenuManager", "mode": "Objects", "menus": ["@Canvas/Counter", "@Canvas/Pause"]}]),
        obj("Canvas", {"stretch": True}, [{"type": "Canvas"}], [counter, h, pause], tag="Canvas")]}
    save("hud_timer", ["The HUD's timer under a pause, played by tests/e2e/scripts/hud_pause.txt, with the shipped HUD."],
         tree, folder=os.path.join("tests", "e2e", "scenes"))


if __name__ == "__main__":
    hud_timer_scene()
    mode_selection()
    level_selection()
    level_target()
    gameplay()
    token_selection()
    hud()
