#!/usr/bin/env python3
"""Writes the bank-hall art set (hall, doors, seats, token machine, services, slip,
HUD parts, level map and mode cards, and six customer looks in five poses) as SVG
under content/art, in the house style of content/art/STYLE.md. Run it again after
changing a shape or a colour here; the SVGs are its output."""
import os
import sys

# The art folder of the tree the files go into: the repository's, or that of another folder
# standing for it (the check that the committed files are this output uses a temporary one).
ROOT = os.path.join(os.environ.get("TR_GENERATE_INTO") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."),
                    "content", "art")
INK = "#2B2240"


def write(rel, w, h, body, defs=""):
    path = os.path.join(ROOT, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    d = f"  <defs>\n{defs}  </defs>\n" if defs else ""
    by = "tools/art/" + os.path.basename(sys.argv[0])
    with open(path, "w") as f:
        f.write(f"<!-- Written by {by}: change the drawing there. -->\n")
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}</svg>\n')


def grad(gid, top, bottom):
    return (f'    <linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">\n'
            f'      <stop offset="0%" stop-color="{top}"/>\n      <stop offset="100%" stop-color="{bottom}"/>\n'
            f'    </linearGradient>\n')


# ---------------------------------------------------------------- the hall
def hall():
    defs = grad("wall", "#FFF3DA", "#F6DDB0") + grad("floor", "#E7B77A", "#C98E4E") + grad("sky", "#BFE9FF", "#7CD3FF")
    b = '  <rect x="0" y="0" width="1280" height="720" fill="url(#wall)"/>\n'
    # wainscot and skirting
    b += '  <rect x="0" y="380" width="1280" height="90" fill="#EAC48A"/>\n'
    b += f'  <rect x="0" y="376" width="1280" height="8" fill="#D9A35C"/>\n'
    # windows
    for x in (330, 590, 850):
        b += f'  <rect x="{x}" y="110" width="180" height="200" rx="14" fill="url(#sky)" stroke="{INK}" stroke-width="5"/>\n'
        b += f'  <line x1="{x + 90}" y1="112" x2="{x + 90}" y2="308" stroke="{INK}" stroke-width="4"/>\n'
        b += f'  <line x1="{x + 2}" y1="210" x2="{x + 178}" y2="210" stroke="{INK}" stroke-width="4"/>\n'
        b += f'  <rect x="{x + 14}" y="124" width="50" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.7"/>\n'
    # floor with tiles
    b += f'  <rect x="0" y="470" width="1280" height="250" fill="url(#floor)"/>\n'
    b += f'  <rect x="0" y="466" width="1280" height="8" fill="{INK}" fill-opacity="0.35"/>\n'
    for i in range(1, 8):
        y = 470 + i * 34
        b += f'  <line x1="0" y1="{y}" x2="1280" y2="{y}" stroke="#B57B40" stroke-width="2" stroke-opacity="0.6"/>\n'
    for i in range(0, 17):
        x = i * 80
        b += f'  <line x1="{640 + (x - 640) * 0.6:.0f}" y1="470" x2="{x}" y2="720" stroke="#B57B40" stroke-width="2" stroke-opacity="0.6"/>\n'
    # plants
    for x in (270, 1190):
        b += f'  <rect x="{x - 26}" y="400" width="52" height="60" rx="8" fill="#E8423F" stroke="{INK}" stroke-width="4"/>\n'
        b += f'  <ellipse cx="{x}" cy="370" rx="40" ry="46" fill="#3FB83A" stroke="{INK}" stroke-width="4"/>\n'
        b += f'  <ellipse cx="{x - 12}" cy="352" rx="12" ry="16" fill="#8EEA5C"/>\n'
    write("bank/hall", 1280, 720, b, defs)

    # door frame with the opening behind the leaves
    defs = grad("out", "#BFE9FF", "#8EEA5C")
    b = f'  <rect x="2.5" y="2.5" width="255" height="315" rx="16" fill="#C98E4E" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="20" y="30" width="220" height="288" fill="url(#out)" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="60" y="6" width="140" height="18" rx="6" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n'
    write("bank/door_frame", 260, 320, b, defs)
    # one glass leaf; the right leaf is the same file mirrored by the scene's fill origin
    defs = grad("glass", "#E6F7FF", "#9FDcff".upper())
    b = f'  <rect x="2.5" y="2.5" width="105" height="283" rx="6" fill="#2F9BEB" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="16" y="16" width="78" height="210" rx="4" fill="url(#glass)" stroke="{INK}" stroke-width="3"/>\n'
    b += f'  <rect x="24" y="26" width="12" height="120" rx="6" fill="#FFFFFF" fill-opacity="0.75"/>\n'
    b += f'  <rect x="40" y="240" width="30" height="12" rx="6" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n'
    write("bank/door_leaf", 110, 288, b, defs)

    # a waiting-room seat
    defs = grad("seat", "#FF8C7A", "#E8423F")
    b = f'  <rect x="14" y="106" width="10" height="40" fill="{INK}"/>\n  <rect x="86" y="106" width="10" height="40" fill="{INK}"/>\n'
    b += f'  <rect x="6" y="6" width="98" height="70" rx="18" fill="url(#seat)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="2.5" y="74" width="105" height="36" rx="12" fill="url(#seat)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="22" y="16" width="50" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    write("bank/seat", 110, 150, b, defs)

    # the token machine as it stands in the hall
    defs = grad("body", "#7CD3FF", "#2F9BEB") + grad("scr", "#E6FFE0", "#8EEA5C")
    b = f'  <rect x="2.5" y="2.5" width="135" height="255" rx="18" fill="url(#body)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="20" y="22" width="100" height="80" rx="10" fill="url(#scr)" stroke="{INK}" stroke-width="4"/>\n'
    for i in range(3):
        b += f'  <rect x="{30 + i * 28}" y="40" width="20" height="14" rx="4" fill="#3FB83A"/>\n  <rect x="{30 + i * 28}" y="64" width="20" height="14" rx="4" fill="#3FB83A"/>\n'
    b += f'  <rect x="36" y="124" width="68" height="12" rx="6" fill="{INK}"/>\n'
    b += f'  <rect x="50" y="132" width="40" height="34" rx="3" fill="#FFFFFF" stroke="{INK}" stroke-width="3"/>\n'
    b += f'  <rect x="20" y="190" width="100" height="50" rx="10" fill="#1C63B0"/>\n'
    b += f'  <circle cx="70" cy="215" r="14" fill="#FFC12E" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="16" y="12" width="50" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    write("bank/token_machine", 140, 260, b, defs)


# ---------------------------------------------------------------- the token screen
def token_screen():
    defs = grad("body", "#7CD3FF", "#2F9BEB") + grad("scr", "#F3FFF0", "#D5F5C8")
    b = f'  <rect x="2.5" y="12.5" width="695" height="615" rx="36" fill="{INK}" fill-opacity="0.3"/>\n'
    b += f'  <rect x="2.5" y="2.5" width="695" height="615" rx="36" fill="url(#body)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="40" y="12" width="300" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    b += f'  <rect x="40" y="40" width="620" height="400" rx="22" fill="url(#scr)" stroke="{INK}" stroke-width="5"/>\n'
    # printer slot
    b += f'  <rect x="220" y="480" width="260" height="26" rx="13" fill="{INK}"/>\n'
    b += f'  <rect x="240" y="486" width="220" height="8" rx="4" fill="#123F75"/>\n'
    b += f'  <circle cx="600" cy="540" r="22" fill="#FFC12E" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <circle cx="100" cy="540" r="22" fill="#8EEA5C" stroke="{INK}" stroke-width="5"/>\n'
    write("bank/token_screen", 700, 630, b, defs)

    # six service buttons, each a face with its icon; the button face is shared
    face = grad("face", "#FFFFFF", "#E6ECF5")

    def service(name, icon):
        b = f'  <rect x="2.5" y="14.5" width="155" height="143" rx="26" fill="#A9B1C8"/>\n'
        b += f'  <rect x="2.5" y="2.5" width="155" height="143" rx="26" fill="url(#face)" stroke="{INK}" stroke-width="5"/>\n'
        b += f'  <rect x="24" y="10" width="80" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.9"/>\n'
        b += icon
        b += f'  <rect x="2.5" y="2.5" width="155" height="155" rx="26" fill="none" stroke="{INK}" stroke-width="5"/>\n'
        write("bank/service_" + name, 160, 160, b, face)

    # new account: a person with a plus
    service("account",
            f'  <circle cx="66" cy="56" r="20" fill="#FFD9B8" stroke="{INK}" stroke-width="4"/>\n'
            f'  <path d="M30 120 Q30 86 66 86 Q102 86 102 120 Z" fill="#3FB83A" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'  <circle cx="116" cy="104" r="20" fill="#8EEA5C" stroke="{INK}" stroke-width="4"/>\n'
            f'  <rect x="106" y="100" width="20" height="8" fill="#FFFFFF"/>\n  <rect x="112" y="94" width="8" height="20" fill="#FFFFFF"/>\n')
    # collect a card
    service("card",
            f'  <rect x="24" y="44" width="112" height="72" rx="10" fill="#2F9BEB" stroke="{INK}" stroke-width="4"/>\n'
            f'  <rect x="24" y="58" width="112" height="14" fill="{INK}"/>\n'
            f'  <rect x="36" y="84" width="26" height="18" rx="4" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n'
            f'  <rect x="74" y="90" width="48" height="8" rx="4" fill="#FFFFFF"/>\n')
    # cash deposit: a note going down into a slot
    service("deposit",
            f'  <rect x="30" y="30" width="100" height="56" rx="8" fill="#8EEA5C" stroke="{INK}" stroke-width="4"/>\n'
            f'  <circle cx="80" cy="58" r="14" fill="#3FB83A" stroke="{INK}" stroke-width="3"/>\n'
            f'  <path d="M80 92 L80 112 M68 102 L80 114 L92 102" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'  <rect x="36" y="118" width="88" height="12" rx="6" fill="{INK}"/>\n')
    # cheque: a slip with a signature line
    service("cheque",
            f'  <rect x="20" y="46" width="120" height="68" rx="6" fill="#FFF0D2" stroke="{INK}" stroke-width="4"/>\n'
            f'  <rect x="32" y="58" width="40" height="8" rx="4" fill="#D9A35C"/>\n'
            f'  <path d="M34 96 Q48 80 58 96 T82 94 T106 92" fill="none" stroke="#2F9BEB" stroke-width="4" stroke-linecap="round"/>\n'
            f'  <line x1="32" y1="104" x2="128" y2="104" stroke="{INK}" stroke-width="3"/>\n'
            f'  <circle cx="118" cy="70" r="10" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n')
    # balance inquiry: a magnifying glass over a coin
    service("balance",
            f'  <circle cx="70" cy="74" r="34" fill="#FFC12E" stroke="{INK}" stroke-width="4"/>\n'
            f'  <circle cx="70" cy="74" r="22" fill="#FFF196"/>\n'
            f'  <circle cx="62" cy="66" r="7" fill="#FFFFFF" fill-opacity="0.8"/>\n'
            f'  <line x1="96" y1="100" x2="124" y2="128" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>\n'
            f'  <circle cx="70" cy="74" r="34" fill="none" stroke="{INK}" stroke-width="8"/>\n')
    # utility bill: a page with a lightning bolt
    service("bill",
            f'  <path d="M40 26 L104 26 L122 44 L122 134 L40 134 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'  <path d="M88 40 L66 84 L84 84 L72 120 L100 72 L82 72 L94 40 Z" fill="#FFC12E" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'  <rect x="48" y="40" width="24" height="6" rx="3" fill="#A9B1C8"/>\n')

    # the tick on a pressed service
    defs = grad("g", "#8EEA5C", "#3FB83A")
    b = f'  <circle cx="32" cy="32" r="28" fill="url(#g)" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <path d="M18 33 L28 43 L46 22" fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>\n'
    b += f'  <path d="M18 33 L28 43 L46 22" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n'
    write("bank/tick", 64, 64, b, defs)

    # the printed slip: paper with a number box and a torn foot
    b = f'  <path d="M4 4 L176 4 L176 222 L162 234 L148 222 L134 234 L120 222 L106 234 L92 222 L78 234 L64 222 L50 234 L36 222 L22 234 L4 222 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
    b += f'  <rect x="24" y="20" width="132" height="16" rx="8" fill="#2F9BEB"/>\n'
    b += f'  <rect x="24" y="56" width="132" height="110" rx="12" fill="#FFF0D2" stroke="#D9A35C" stroke-width="3"/>\n'
    b += f'  <rect x="24" y="184" width="90" height="8" rx="4" fill="#A9B1C8"/>\n  <rect x="24" y="200" width="60" height="8" rx="4" fill="#A9B1C8"/>\n'
    write("bank/slip", 180, 240, b)


# ---------------------------------------------------------------- HUD, map, modes
def hud_and_map():
    defs = grad("bar", "#FFFCF4", "#FFF0D2")
    b = f'  <rect x="2.5" y="2.5" width="255" height="63" rx="31" fill="url(#bar)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="40" y="9" width="150" height="6" rx="3" fill="#FFFFFF"/>\n'
    write("hud/pill", 260, 68, b, defs)
    # the timer: frame and the fill laid in it
    b = f'  <rect x="2.5" y="2.5" width="455" height="51" rx="25" fill="#FFFCF4" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="12" y="12" width="436" height="32" rx="16" fill="#D3D8E6"/>\n'
    write("hud/timer_frame", 460, 56, b)
    defs = grad("t", "#8EEA5C", "#3FB83A")
    b = f'  <rect x="0" y="0" width="436" height="32" rx="16" fill="url(#t)"/>\n'
    b += f'  <rect x="14" y="5" width="300" height="7" rx="3.5" fill="#FFFFFF" fill-opacity="0.6"/>\n'
    write("hud/timer_fill", 436, 32, b, defs)
    # the clock beside the timer
    b = f'  <circle cx="32" cy="32" r="27" fill="#FFFFFF" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <path d="M32 16 L32 33 L44 40" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n'
    write("hud/clock", 64, 64, b)
    # the customer count icon
    b = f'  <circle cx="32" cy="20" r="13" fill="#FFD9B8" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <path d="M8 60 Q8 36 32 36 Q56 36 56 60 Z" fill="#2F9BEB" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
    write("hud/customers", 64, 64, b)
    # the hint pointer shown on a power-up in the tutorial levels
    b = f'  <path d="M32 60 L8 30 L22 30 L22 4 L42 4 L42 30 L56 30 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
    b += f'  <path d="M32 52 L16 34 L27 34 L27 9 L37 9 L37 34 L48 34 Z" fill="#FF9126"/>\n'
    write("hud/hint", 64, 64, b)
    # the guiding hand of a first time: a white glove pointing down, the tip of its
    # finger at the bottom middle, where the game puts the point it shows
    b = (f'  <g stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round">\n'
         f'    <path d="M28 92 C24 92 22 89 22 85 L22 52 C16 52 12 48 12 42 L12 22 C12 14 18 8 26 8 L50 8 C58 8 62 14 62 22 '
         f'L62 44 C62 50 58 54 52 54 L42 54 L42 85 C42 89 40 92 36 92 Z" fill="#FFFFFF"/>\n'
         f'    <path d="M42 54 L42 40" fill="none"/>\n    <path d="M52 54 L52 38" fill="none"/>\n'
         f'    <path d="M22 52 L22 38" fill="none"/>\n  </g>\n'
         f'  <rect x="14" y="2" width="46" height="12" rx="6" fill="#FF9126" stroke="{INK}" stroke-width="4"/>\n'
         f'  <circle cx="32" cy="90" r="3" fill="#FF9126"/>\n')
    write("hud/hand", 72, 96, b)

    # a level button: a rounded square in sky blue with its lip
    defs = grad("face", "#7CD3FF", "#2F9BEB")
    b = f'  <rect x="2.5" y="2.5" width="135" height="135" rx="28" fill="#1C63B0"/>\n'
    b += f'  <rect x="2.5" y="2.5" width="135" height="123" rx="28" fill="url(#face)"/>\n'
    b += f'  <rect x="26" y="10" width="88" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.4"/>\n'
    b += f'  <rect x="2.5" y="2.5" width="135" height="135" rx="28" fill="none" stroke="{INK}" stroke-width="5"/>\n'
    write("ui/level_button", 140, 140, b, defs)
    defs = grad("face", "#D3D8E6", "#A9B1C8")
    b = f'  <rect x="2.5" y="2.5" width="135" height="135" rx="28" fill="#8A92AA"/>\n'
    b += f'  <rect x="2.5" y="2.5" width="135" height="123" rx="28" fill="url(#face)"/>\n'
    b += f'  <rect x="2.5" y="2.5" width="135" height="135" rx="28" fill="none" stroke="{INK}" stroke-width="5"/>\n'
    write("ui/level_button_locked", 140, 140, b, defs)
    # the keyboard focus ring around a level button
    b = f'  <rect x="5" y="5" width="160" height="160" rx="36" fill="none" stroke="#FFFFFF" stroke-width="10"/>\n'
    b += f'  <rect x="5" y="5" width="160" height="160" rx="36" fill="none" stroke="#FF9126" stroke-width="5"/>\n'
    write("ui/focus_ring", 170, 170, b)

    # the two mode cards
    def card(name, scene, top, bottom, lip):
        d = grad("face", top, bottom) + grad("sky", "#E6F7FF", "#BFE9FF")
        b = f'  <rect x="2.5" y="14.5" width="375" height="403" rx="32" fill="{lip}"/>\n'
        b += f'  <rect x="2.5" y="2.5" width="375" height="403" rx="32" fill="url(#face)"/>\n'
        b += f'  <rect x="40" y="12" width="220" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.4"/>\n'
        b += f'  <rect x="28" y="36" width="324" height="250" rx="20" fill="url(#sky)" stroke="{INK}" stroke-width="4"/>\n'
        b += scene
        b += f'  <rect x="2.5" y="2.5" width="375" height="415" rx="32" fill="none" stroke="{INK}" stroke-width="5"/>\n'
        write("modes/" + name, 380, 420, b, d)

    atm = (f'  <rect x="60" y="80" width="120" height="190" rx="14" fill="#2F9BEB" stroke="{INK}" stroke-width="4"/>\n'
           f'  <rect x="76" y="98" width="88" height="60" rx="8" fill="#D5F5C8" stroke="{INK}" stroke-width="3"/>\n'
           f'  <rect x="80" y="172" width="80" height="44" rx="6" fill="#FFFFFF" stroke="{INK}" stroke-width="3"/>\n'
           f'  <rect x="92" y="226" width="56" height="10" rx="5" fill="{INK}"/>\n'
           f'  <rect x="100" y="232" width="40" height="26" fill="#8EEA5C" stroke="{INK}" stroke-width="3"/>\n'
           # a shopping cart
           f'  <path d="M200 150 L222 150 L240 226 L316 226 L330 170 L230 170" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>\n'
           f'  <rect x="238" y="136" width="30" height="34" rx="4" fill="#FF9126" stroke="{INK}" stroke-width="3"/>\n'
           f'  <rect x="272" y="122" width="30" height="48" rx="4" fill="#F2438E" stroke="{INK}" stroke-width="3"/>\n'
           f'  <circle cx="252" cy="252" r="14" fill="#FFFFFF" stroke="{INK}" stroke-width="5"/>\n'
           f'  <circle cx="306" cy="252" r="14" fill="#FFFFFF" stroke="{INK}" stroke-width="5"/>\n')
    card("atm", atm, "#8EEA5C", "#3FB83A", "#2C8A33")
    bank = (f'  <path d="M56 120 L190 60 L324 120 Z" fill="#FCE4B4" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'  <circle cx="190" cy="98" r="14" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n'
            f'  <rect x="64" y="120" width="252" height="16" fill="#EFC27F" stroke="{INK}" stroke-width="4"/>\n'
            + "".join(f'  <rect x="{x}" y="140" width="26" height="110" fill="#FFFCF4" stroke="{INK}" stroke-width="4"/>\n'
                      for x in (84, 144, 210, 270))
            + f'  <rect x="56" y="250" width="268" height="22" rx="4" fill="#EFC27F" stroke="{INK}" stroke-width="4"/>\n'
            f'  <circle cx="318" cy="78" r="20" fill="#FFC12E" stroke="{INK}" stroke-width="4"/>\n')
    card("bank", bank, "#7CD3FF", "#2F9BEB", "#1C63B0")


# ---------------------------------------------------------------- customers
LOOKS = [
    # skin, hair, hair style, shirt, trousers, shoes
    ("#FFD9B8", "#6B3E26", "short", "#3FB83A", "#2F4A7A", "#2B2240"),
    ("#8D5524", "#1E1A2B", "curly", "#FF9126", "#6E6E80", "#5A2E1A"),
    ("#E0A878", "#F2C14E", "long", "#F2438E", "#3B3355", "#2B2240"),
    ("#F6CBA5", "#C8452F", "ponytail", "#2F9BEB", "#7A4E2D", "#2B2240"),
    ("#B97A4B", "#C9CCD8", "short", "#8E5CC8", "#A8946A", "#5A2E1A"),
    ("#6B3F22", "#2B2240", "bun", "#FFC12E", "#1F8A8A", "#2B2240"),
]


def shade(hex_colour, f):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(c * f))) for c in (r, g, b))


def figure(look, pose):
    skin, hair, style, shirt, trousers, shoes = look
    S = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'
    sit = pose == "sit"
    dy = 40 if sit else 0  # a seated figure sits lower in the same box
    out = ""
    # shadow on the floor
    out += f'  <ellipse cx="60" cy="232" rx="{44 if not sit else 50}" ry="7" fill="{INK}" fill-opacity="0.25"/>\n'
    # legs
    if sit:
        out += f'  <rect x="44" y="{150}" width="62" height="26" rx="12" fill="{trousers}" {S}/>\n'
        out += f'  <rect x="86" y="{166}" width="22" height="54" rx="10" fill="{trousers}" {S}/>\n'
        out += f'  <rect x="82" y="212" width="36" height="16" rx="8" fill="{shoes}" {S}/>\n'
    elif pose in ("walk", "push"):
        out += f'  <path d="M52 150 L30 218" fill="none" stroke="{INK}" stroke-width="26" stroke-linecap="round"/>\n'
        out += f'  <path d="M52 150 L30 218" fill="none" stroke="{shade(trousers, 0.85)}" stroke-width="18" stroke-linecap="round"/>\n'
        out += f'  <path d="M66 150 L90 216" fill="none" stroke="{INK}" stroke-width="26" stroke-linecap="round"/>\n'
        out += f'  <path d="M66 150 L90 216" fill="none" stroke="{trousers}" stroke-width="18" stroke-linecap="round"/>\n'
        out += f'  <rect x="12" y="214" width="34" height="16" rx="8" fill="{shoes}" {S}/>\n'
        out += f'  <rect x="80" y="212" width="36" height="16" rx="8" fill="{shoes}" {S}/>\n'
    else:
        out += f'  <rect x="40" y="146" width="18" height="76" rx="8" fill="{shade(trousers, 0.85)}" {S}/>\n'
        out += f'  <rect x="62" y="146" width="18" height="76" rx="8" fill="{trousers}" {S}/>\n'
        out += f'  <rect x="34" y="214" width="28" height="16" rx="8" fill="{shoes}" {S}/>\n'
        out += f'  <rect x="60" y="214" width="30" height="16" rx="8" fill="{shoes}" {S}/>\n'
    # back arm
    by = 92 + dy
    if pose == "walk":
        out += f'  <path d="M46 {by + 6} L30 {by + 52}" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>\n'
        out += f'  <path d="M46 {by + 6} L30 {by + 52}" fill="none" stroke="{shade(shirt, 0.8)}" stroke-width="14" stroke-linecap="round"/>\n'
    # body
    out += f'  <rect x="34" y="{by - 8}" width="54" height="{70}" rx="20" fill="{shirt}" {S}/>\n'
    out += f'  <rect x="44" y="{by - 2}" width="20" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.45"/>\n'
    # front arm
    if pose == "push":
        # both hands forward on a cart's handle, the back arm a shade darker
        for dy_arm, colour in ((-4, shade(shirt, 0.8)), (6, shirt)):
            out += f'  <path d="M60 {by + dy_arm} L114 {by - 2 + dy_arm}" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>\n'
            out += f'  <path d="M60 {by + dy_arm} L114 {by - 2 + dy_arm}" fill="none" stroke="{colour}" stroke-width="14" stroke-linecap="round"/>\n'
        out += f'  <circle cx="114" cy="{by + 2}" r="8" fill="{skin}" {S}/>\n'
    elif pose == "point":
        out += f'  <path d="M66 {by + 4} L112 {by - 14}" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>\n'
        out += f'  <path d="M66 {by + 4} L112 {by - 14}" fill="none" stroke="{shirt}" stroke-width="14" stroke-linecap="round"/>\n'
        out += f'  <circle cx="113" cy="{by - 15}" r="8" fill="{skin}" {S}/>\n'
    elif pose == "walk":
        out += f'  <path d="M66 {by + 6} L88 {by + 50}" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>\n'
        out += f'  <path d="M66 {by + 6} L88 {by + 50}" fill="none" stroke="{shirt}" stroke-width="14" stroke-linecap="round"/>\n'
        out += f'  <circle cx="89" cy="{by + 52}" r="8" fill="{skin}" {S}/>\n'
    else:
        out += f'  <path d="M64 {by + 6} L70 {by + 54}" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>\n'
        out += f'  <path d="M64 {by + 6} L70 {by + 54}" fill="none" stroke="{shirt}" stroke-width="14" stroke-linecap="round"/>\n'
        out += f'  <circle cx="70" cy="{by + 57}" r="8" fill="{skin}" {S}/>\n'
    # head: hair behind, face, hair in front; the face looks to the right
    hy = 50 + dy
    if style == "long":
        out += f'  <path d="M34 {hy - 6} Q30 {hy + 44} 40 {hy + 52} L84 {hy + 52} Q92 {hy + 40} 86 {hy - 6} Z" fill="{hair}" {S}/>\n'
    if style == "ponytail":
        out += f'  <ellipse cx="30" cy="{hy + 8}" rx="12" ry="22" fill="{hair}" {S}/>\n'
    if style == "bun":
        out += f'  <circle cx="56" cy="{hy - 34}" r="14" fill="{hair}" {S}/>\n'
    out += f'  <rect x="52" y="{hy + 18}" width="16" height="14" fill="{skin}" {S}/>\n'
    out += f'  <circle cx="60" cy="{hy}" r="28" fill="{skin}" {S}/>\n'
    if style in ("short", "long", "ponytail", "bun"):
        out += f'  <path d="M32 {hy - 2} Q34 {hy - 34} 62 {hy - 30} Q88 {hy - 28} 88 {hy - 6} Q72 {hy - 16} 50 {hy - 12} Q40 {hy - 10} 38 {hy + 6} Z" fill="{hair}" {S}/>\n'
    if style == "curly":
        for cx, cy in ((38, -14), (50, -24), (64, -27), (78, -20), (86, -8), (34, 0)):
            out += f'  <circle cx="{cx}" cy="{hy + cy}" r="11" fill="{hair}" {S}/>\n'
    # ear, eye, cheek and smile, towards the right
    out += f'  <ellipse cx="47" cy="{hy + 6}" rx="4" ry="6" fill="{shade(skin, 0.85)}"/>\n'
    out += f'  <circle cx="74" cy="{hy - 2}" r="4" fill="{INK}"/>\n'
    out += f'  <circle cx="82" cy="{hy + 10}" r="4" fill="#FF8C7A" fill-opacity="0.6"/>\n'
    out += f'  <path d="M70 {hy + 12} Q76 {hy + 18} 82 {hy + 12}" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>\n'
    out += f'  <circle cx="48" cy="{hy - 14}" r="5" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    return out


def customers():
    for n, look in enumerate(LOOKS, start=1):
        for pose in ("stand", "walk", "point", "sit", "push"):
            write(f"characters/customer{n}_{pose}", 120, 240, figure(look, pose))


if __name__ == "__main__":
    hall()
    token_screen()
    hud_and_map()
    customers()
    sys.exit(0)
