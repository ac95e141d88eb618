#!/usr/bin/env python3
"""Writes the cash machine's art (the lobby, the machine with its screen, keypad panel,
card slot, note slot and receipt slot, the keys, the bank card and the card in the slot,
the notes, the receipt, the customer's bag, the speech bubble and the drag arrow) as SVG
under content/art/atm, in the house style of content/art/STYLE.md."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hall_art import INK, grad, write  # noqa: E402

S = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'


def lobby():
    defs = grad("wall", "#E6F7FF", "#BFE9FF") + grad("floor", "#D3D8E6", "#A9B1C8")
    b = '  <rect x="0" y="0" width="1280" height="720" fill="url(#wall)"/>\n'
    for x in range(0, 1280, 160):
        b += f'  <rect x="{x}" y="0" width="6" height="470" fill="#FFFFFF" fill-opacity="0.6"/>\n'
    b += '  <rect x="0" y="470" width="1280" height="250" fill="url(#floor)"/>\n'
    b += f'  <rect x="0" y="466" width="1280" height="8" fill="{INK}" fill-opacity="0.35"/>\n'
    for i in range(1, 8):
        b += f'  <line x1="0" y1="{470 + i * 34}" x2="1280" y2="{470 + i * 34}" stroke="#8A92AA" stroke-width="2"/>\n'
    write("atm/lobby", 1280, 720, b, defs)


# The machine's layout in its own units, the middle of the machine at (0, 0) and y up, as
# tools/scene/atm_screens.py places things on it: a wide screen on top, the keypad's shelf
# below it on the left (keys a fingertip takes on a phone), and on the right, one under
# the other, the card slot, the note slot and the receipt slot.
W, H = 600, 720
SCREEN = (0, 218, 480, 148)  # the bezel: middle and size
SHELF = (-80, -50, 412, 376)
CARD_SLOT = (210, 70, 136, 40)
NOTE_SLOT = (210, -45, 156, 36)
RECEIPT_SLOT = (222, -185, 100, 26)
# The keypad panel and its keys: digits a fingertip square on a phone held sideways (82
# units, 44 CSS pixels at 844x390, where a canvas unit is 0.54 of one), 6 apart, three a
# row with 0 under 8; down the right the receipt's No, Clear, Enter and the receipt's Yes.
PAD_SIZE = (404, 368)
KEY, WIDE_KEY = (82, 82), (116, 82)


def key_places():
    """Each key's name, middle on the panel and size, in the order of the keys."""
    gap, side_gap = 6, 8
    step_x, step_y = KEY[0] + gap, KEY[1] + gap
    left = -(3 * KEY[0] + 2 * gap + side_gap + WIDE_KEY[0]) / 2 + KEY[0] / 2
    cols = (left, left + step_x, left + 2 * step_x)
    side = cols[2] + KEY[0] / 2 + side_gap + WIDE_KEY[0] / 2
    rows = tuple(1.5 * step_y - r * step_y for r in range(4))
    places = []
    for d in range(10):
        x, y = (cols[1], rows[3]) if d == 0 else (cols[(d - 1) % 3], rows[(d - 1) // 3])
        places.append((f"Key{d}", (x, y), KEY))
    places += [(name, (side, rows[r]), WIDE_KEY) for r, name in enumerate(("Cancel", "Clear", "Enter", "Yes"))]
    return places


def box(mid, size):
    """The SVG x, y, width and height of a box given by its middle and size in machine units."""
    (x, y), (w, h) = mid, size
    return x - w / 2 + W / 2, H / 2 - y - h / 2, w, h


def machine():
    defs = grad("body", "#7CD3FF", "#2F9BEB") + grad("scr", "#1F3B5A", "#123F75") + grad("pad", "#E6ECF5", "#A9B1C8")
    b = f'  <rect x="2.5" y="2.5" width="{W - 5}" height="{H - 5}" rx="30" fill="url(#body)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="30" y="14" width="240" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    # the screen, where the prompt and the entry line show
    x, y, w, h = box(SCREEN[:2], SCREEN[2:])
    b += f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="18" fill="#1C63B0" {S}/>\n'
    b += f'  <rect x="{x + 10}" y="{y + 10}" width="{w - 20}" height="{h - 20}" rx="12" fill="url(#scr)"/>\n'
    b += f'  <rect x="{x + 22}" y="{y + 18}" width="120" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.25"/>\n'
    # the keypad's shelf
    x, y, w, h = box(SHELF[:2], SHELF[2:])
    b += f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="16" fill="#1C63B0" fill-opacity="0.35"/>\n'
    # sockets where the keys come up when the keypad opens
    for _, (kx, ky), size in key_places():
        kx, ky, kw, kh = box((SHELF[0] + kx, SHELF[1] + ky), size)
        b += f'  <rect x="{kx + 4}" y="{ky + 4}" width="{kw - 8}" height="{kh - 8}" rx="14" fill="#123F75" fill-opacity="0.18"/>\n'
    # the right-hand column the slots sit in
    b += f'  <rect x="{x + w + 8}" y="{y}" width="{W - 16 - (x + w + 8)}" height="{h}" rx="16" fill="#1C63B0" fill-opacity="0.2"/>\n'

    def slot(mid, size, inner):
        x, y, w, h = box(mid, size)
        iw, ih = inner
        return (f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="12" fill="#123F75" {S}/>\n'
                f'  <rect x="{x + (w - iw) / 2}" y="{y + (h - ih) / 2}" width="{iw}" height="{ih}" rx="{ih / 2}" fill="{INK}"/>\n')

    b += slot(CARD_SLOT[:2], CARD_SLOT[2:], (108, 12))
    b += slot(NOTE_SLOT[:2], NOTE_SLOT[2:], (132, 12))
    b += slot(RECEIPT_SLOT[:2], RECEIPT_SLOT[2:], (80, 8))
    # little signs by the slots: a card, a note, a paper
    x, y, _, _ = box((CARD_SLOT[0], CARD_SLOT[1] + 38), (30, 20))
    b += f'  <rect x="{x}" y="{y}" width="30" height="20" rx="4" fill="#FFC12E" {S}/>\n'
    x, y, _, _ = box((NOTE_SLOT[0], NOTE_SLOT[1] + 36), (36, 20))
    b += f'  <rect x="{x}" y="{y}" width="36" height="20" rx="3" fill="#8EEA5C" {S}/>\n'
    x, y, _, _ = box((RECEIPT_SLOT[0] - 72, RECEIPT_SLOT[1]), (20, 28))
    b += f'  <rect x="{x}" y="{y}" width="20" height="28" rx="3" fill="#FFFFFF" {S}/>\n'
    b += f'  <rect x="0" y="{H - 40}" width="{W}" height="40" fill="{INK}" fill-opacity="0.2"/>\n'
    write("atm/machine", W, H, b, defs)

    # the keypad panel that opens on the shelf
    defs = grad("pad", "#FFFFFF", "#D3D8E6")
    pw, ph = PAD_SIZE
    b = f'  <rect x="2.5" y="2.5" width="{pw - 5}" height="{ph - 5}" rx="16" fill="url(#pad)" stroke="{INK}" stroke-width="5"/>\n'
    write("atm/keypad", pw, ph, b, defs)

    def key(name, size, top, bottom, lip):
        kw, kh = size
        d = grad("k", top, bottom)
        b = f'  <rect x="2.5" y="10.5" width="{kw - 5}" height="{kh - 13}" rx="14" fill="{lip}"/>\n'
        b += f'  <rect x="2.5" y="2.5" width="{kw - 5}" height="{kh - 13}" rx="14" fill="url(#k)"/>\n'
        b += f'  <rect x="12" y="8" width="{kw // 2}" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.5"/>\n'
        b += f'  <rect x="2.5" y="2.5" width="{kw - 5}" height="{kh - 5}" rx="14" fill="none" stroke="{INK}" stroke-width="4"/>\n'
        write("atm/" + name, kw, kh, b, d)

    key("key", KEY, "#FFFFFF", "#E6ECF5", "#A9B1C8")
    key("key_enter", WIDE_KEY, "#8EEA5C", "#3FB83A", "#2C8A33")
    key("key_clear", WIDE_KEY, "#FFD06B", "#FF9126", "#C25A14")
    key("key_cancel", WIDE_KEY, "#FF8C7A", "#E8423F", "#A82634")
    key("key_yes", WIDE_KEY, "#7CD3FF", "#2F9BEB", "#1C63B0")


def items():
    # the bank card, large enough for a fingertip to pick up on a phone
    defs = grad("card", "#FFF196", "#FFC12E")
    b = f'  <rect x="2.5" y="2.5" width="127" height="79" rx="12" fill="url(#card)" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="2.5" y="16" width="127" height="14" fill="{INK}"/>\n'
    b += f'  <rect x="16" y="40" width="28" height="20" rx="4" fill="#D3D8E6" {S}/>\n'
    b += f'  <rect x="54" y="54" width="60" height="7" rx="3.5" fill="{INK}" fill-opacity="0.5"/>\n'
    b += f'  <ellipse cx="96" cy="40" rx="16" ry="6" fill="#FFFFFF" fill-opacity="0.7"/>\n'
    write("atm/card", 132, 84, b, defs)
    # the card's end sticking out of the slot
    b = f'  <rect x="8" y="2.5" width="92" height="30" rx="6" fill="url(#card)" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="8" y="10" width="92" height="8" fill="{INK}"/>\n'
    write("atm/inserted_card", 108, 36, b, defs)
    # a glow over the empty slot, where the card goes
    b = f'  <rect x="4" y="4" width="128" height="32" rx="12" fill="#8EEA5C" fill-opacity="0.35" stroke="#8EEA5C" stroke-width="4"/>\n'
    write("atm/card_slot", 136, 40, b)
    # notes: a fan of three, drawn from the top down as they come out
    defs = grad("note", "#B8F59A", "#3FB83A")
    b = ""
    for i, (x, y) in enumerate(((8, 4), (18, 12), (28, 20))):
        b += f'  <rect x="{x}" y="{y}" width="112" height="64" rx="6" fill="url(#note)" {S}/>\n'
        b += f'  <circle cx="{x + 56}" cy="{y + 32}" r="15" fill="#FFFFFF" fill-opacity="0.6" {S}/>\n'
        b += f'  <path d="M{x + 56} {y + 22} L{x + 56} {y + 42} M{x + 50} {y + 26} Q{x + 62} {y + 24} {x + 60} {y + 32} Q{x + 50} {y + 34} {x + 62} {y + 38}" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n'
    write("atm/cash", 150, 90, b, defs)
    # the receipt, drawn from the top down as it prints
    b = f'  <path d="M4 4 L86 4 L86 100 L76 94 L66 100 L56 94 L46 100 L36 94 L26 100 L16 94 L4 100 Z" fill="#FFFFFF" {S}/>\n'
    for y in (22, 36, 50, 64):
        b += f'  <line x1="16" y1="{y}" x2="{74 - (y % 3) * 8}" y2="{y}" stroke="{INK}" stroke-width="4" stroke-opacity="0.5" stroke-linecap="round"/>\n'
    b += f'  <rect x="50" y="72" width="26" height="10" rx="3" fill="#3FB83A"/>\n'
    write("atm/receipt", 90, 104, b)
    # the customer's bag, open at the top
    defs = grad("bag", "#FFA8D0", "#F2438E")
    b = f'  <path d="M40 40 Q40 8 75 8 Q110 8 110 40" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>\n'
    b += f'  <path d="M40 40 Q40 8 75 8 Q110 8 110 40" fill="none" stroke="#C2306E" stroke-width="5" stroke-linecap="round"/>\n'
    b += f'  <path d="M12 40 L138 40 L126 124 Q125 128 120 128 L30 128 Q25 128 24 124 Z" fill="url(#bag)" {S}/>\n'
    b += f'  <rect x="12" y="34" width="126" height="16" rx="6" fill="#C2306E" {S}/>\n'
    b += f'  <ellipse cx="44" cy="70" rx="12" ry="7" fill="#FFFFFF" fill-opacity="0.6"/>\n'
    write("atm/bag", 150, 130, b, defs)
    # the customer's speech bubble, its tail down and to the left
    b = f'  <path d="M24 6 L236 6 Q256 6 256 26 L256 86 Q256 104 236 104 L70 104 L30 124 L40 104 L24 104 Q6 104 6 86 L6 26 Q6 6 24 6 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
    b += f'  <rect x="24" y="16" width="80" height="7" rx="3.5" fill="#7CD3FF" fill-opacity="0.6"/>\n'
    write("atm/bubble", 262, 130, b)
    # a drag hint: a thick arrow
    b = (f'  <path d="M8 30 L70 30 L70 12 L108 44 L70 76 L70 58 L8 58 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
         f'  <path d="M14 36 L64 36" stroke="#FF9126" stroke-width="6" stroke-linecap="round"/>\n')
    write("atm/arrow", 116, 88, b)


if __name__ == "__main__":
    lobby()
    machine()
    items()
