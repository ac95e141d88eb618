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


def machine():
    W, H = 460, 720
    defs = grad("body", "#7CD3FF", "#2F9BEB") + grad("scr", "#1F3B5A", "#123F75") + grad("pad", "#E6ECF5", "#A9B1C8")
    b = f'  <rect x="2.5" y="2.5" width="{W - 5}" height="{H - 5}" rx="30" fill="url(#body)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="30" y="14" width="200" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    # the screen, where the prompt and the entry line show
    b += f'  <rect x="24" y="76" width="412" height="196" rx="18" fill="#1C63B0" {S}/>\n'
    b += f'  <rect x="34" y="86" width="392" height="176" rx="12" fill="url(#scr)"/>\n'
    b += f'  <rect x="46" y="96" width="120" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.25"/>\n'
    # the keypad's shelf
    b += f'  <rect x="24" y="254" width="412" height="212" rx="14" fill="#1C63B0" fill-opacity="0.35"/>\n'
    # card slot (left) and note slot (right)
    b += f'  <rect x="101" y="490" width="136" height="40" rx="12" fill="#123F75" {S}/>\n'
    b += f'  <rect x="115" y="504" width="108" height="12" rx="6" fill="{INK}"/>\n'
    b += f'  <rect x="282" y="490" width="156" height="36" rx="12" fill="#123F75" {S}/>\n'
    b += f'  <rect x="294" y="502" width="132" height="12" rx="6" fill="{INK}"/>\n'
    # receipt slot
    b += f'  <rect x="119" y="594" width="100" height="26" rx="10" fill="#123F75" {S}/>\n'
    b += f'  <rect x="129" y="603" width="80" height="8" rx="4" fill="{INK}"/>\n'
    # little icons beside the slots: a card, a note, a paper
    b += f'  <rect x="60" y="498" width="30" height="20" rx="4" fill="#FFC12E" {S}/>\n'
    b += f'  <rect x="350" y="536" width="36" height="20" rx="3" fill="#8EEA5C" {S}/>\n'
    b += f'  <rect x="236" y="590" width="20" height="28" rx="3" fill="#FFFFFF" {S}/>\n'
    b += f'  <rect x="0" y="{H - 40}" width="{W}" height="40" fill="{INK}" fill-opacity="0.2"/>\n'
    write("atm/machine", W, H, b, defs)

    # the keypad panel that opens on the shelf
    defs = grad("pad", "#FFFFFF", "#D3D8E6")
    b = f'  <rect x="2.5" y="2.5" width="395" height="205" rx="16" fill="url(#pad)" stroke="{INK}" stroke-width="5"/>\n'
    write("atm/keypad", 400, 210, b, defs)

    def key(name, top, bottom, lip):
        d = grad("k", top, bottom)
        b = f'  <rect x="2.5" y="8.5" width="{KW - 5}" height="{KH - 11}" rx="10" fill="{lip}"/>\n'
        b += f'  <rect x="2.5" y="2.5" width="{KW - 5}" height="{KH - 11}" rx="10" fill="url(#k)"/>\n'
        b += f'  <rect x="10" y="7" width="{KW // 2}" height="5" rx="2.5" fill="#FFFFFF" fill-opacity="0.5"/>\n'
        b += f'  <rect x="2.5" y="2.5" width="{KW - 5}" height="{KH - 5}" rx="10" fill="none" stroke="{INK}" stroke-width="4"/>\n'
        write("atm/" + name, KW, KH, b, d)

    KW, KH = 78, 44
    key("key", "#FFFFFF", "#E6ECF5", "#A9B1C8")
    KW, KH = 104, 44
    key("key_enter", "#8EEA5C", "#3FB83A", "#2C8A33")
    key("key_clear", "#FFD06B", "#FF9126", "#C25A14")
    key("key_cancel", "#FF8C7A", "#E8423F", "#A82634")
    key("key_yes", "#7CD3FF", "#2F9BEB", "#1C63B0")


def items():
    defs = grad("card", "#FFF196", "#FFC12E")
    b = f'  <rect x="2.5" y="2.5" width="105" height="65" rx="10" fill="url(#card)" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="2.5" y="14" width="105" height="12" fill="{INK}"/>\n'
    b += f'  <rect x="14" y="34" width="22" height="16" rx="3" fill="#D3D8E6" {S}/>\n'
    b += f'  <rect x="44" y="44" width="50" height="6" rx="3" fill="{INK}" fill-opacity="0.5"/>\n'
    b += f'  <ellipse cx="80" cy="32" rx="14" ry="5" fill="#FFFFFF" fill-opacity="0.7"/>\n'
    write("atm/card", 110, 70, b, defs)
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
