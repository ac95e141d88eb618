#!/usr/bin/env python3
"""Writes the shop's art (floor, shelf, eight items, shopping list and its entries, tick,
cart and the cart's front, glove hint, puff, star burst) as SVG under content/art/shop,
in the house style of content/art/STYLE.md. The customers' pushing pose is drawn with
their other poses by hall_art.py. Run it again after changing a shape here."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hall_art import INK, grad, write  # noqa: E402

S = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'


def shine(x, y, w=14, h=8):
    return f'  <ellipse cx="{x}" cy="{y}" rx="{w}" ry="{h}" fill="#FFFFFF" fill-opacity="0.75"/>\n'


def floor():
    defs = grad("wall", "#E9F8E4", "#CDEFC2") + grad("floor", "#F3E0C0", "#D9BC8E")
    b = '  <rect x="0" y="0" width="1280" height="720" fill="url(#wall)"/>\n'
    for x in range(0, 1280, 64):
        b += f'  <rect x="{x}" y="0" width="32" height="470" fill="#FFFFFF" fill-opacity="0.25"/>\n'
    b += '  <rect x="0" y="470" width="1280" height="250" fill="url(#floor)"/>\n'
    b += f'  <rect x="0" y="466" width="1280" height="8" fill="{INK}" fill-opacity="0.35"/>\n'
    for i in range(1, 8):
        b += f'  <line x1="0" y1="{470 + i * 34}" x2="1280" y2="{470 + i * 34}" stroke="#C4A06C" stroke-width="2"/>\n'
    # a striped awning over the shelves
    for i in range(16):
        colour = "#E8423F" if i % 2 == 0 else "#FFFFFF"
        b += f'  <path d="M{280 + i * 45} 0 L{325 + i * 45} 0 L{325 + i * 45} 40 Q{302 + i * 45} 58 {280 + i * 45} 40 Z" fill="{colour}" {S}/>\n'
    write("shop/floor", 1280, 720, b, defs)


def shelf():
    defs = grad("wood", "#E7B77A", "#C98E4E") + grad("back", "#FFF3DA", "#F6DDB0")
    b = f'  <rect x="2.5" y="2.5" width="715" height="325" rx="18" fill="url(#wood)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="22" y="20" width="676" height="290" rx="10" fill="url(#back)" stroke="{INK}" stroke-width="4"/>\n'
    for y in (150, 300):
        b += f'  <rect x="14" y="{y - 14}" width="692" height="22" rx="6" fill="#C98E4E" stroke="{INK}" stroke-width="4"/>\n'
        b += f'  <rect x="26" y="{y - 10}" width="200" height="5" rx="2.5" fill="#FFFFFF" fill-opacity="0.45"/>\n'
    write("shop/shelf", 720, 330, b, defs)


def items():
    W = 112

    def item(name, body, defs=""):
        write("shop/item_" + name, W, W, body, defs)

    item("apple", f'  <path d="M56 34 Q30 18 18 44 Q8 78 34 98 Q46 106 56 98 Q66 106 78 98 Q104 78 94 44 Q82 18 56 34 Z" fill="url(#r)" {S}/>\n'
                  f'  <path d="M56 34 Q54 20 62 10" fill="none" {S}/>\n'
                  f'  <path d="M60 22 Q76 8 88 18 Q76 30 60 22 Z" fill="#3FB83A" {S}/>\n' + shine(36, 48, 8, 12),
         grad("r", "#FF8C7A", "#E8423F"))
    item("milk", f'  <path d="M30 36 L56 14 L82 36 L82 104 L30 104 Z" fill="url(#m)" {S}/>\n'
                 f'  <path d="M30 36 L82 36" fill="none" {S}/>\n'
                 f'  <rect x="46" y="6" width="20" height="12" rx="3" fill="#2F9BEB" {S}/>\n'
                 f'  <rect x="30" y="56" width="52" height="26" fill="#7CD3FF" {S}/>\n'
                 f'  <circle cx="56" cy="69" r="7" fill="#FFFFFF"/>\n' + shine(42, 46, 6, 4),
         grad("m", "#FFFFFF", "#E6ECF5"))
    item("bread", f'  <path d="M12 64 Q10 34 40 30 Q56 18 72 30 Q102 34 100 64 L100 96 Q100 102 94 102 L18 102 Q12 102 12 96 Z" fill="url(#b)" {S}/>\n'
                  + "".join(f'  <path d="M{x} 44 Q{x + 8} 52 {x + 4} 62" fill="none" stroke="#FFF0D2" stroke-width="4" stroke-linecap="round"/>\n'
                            for x in (32, 52, 72)) + shine(30, 42, 8, 5),
         grad("b", "#FFD08A", "#C97A2E"))
    item("cheese", f'  <path d="M10 92 L10 60 L92 24 L102 56 L102 92 Z" fill="url(#c)" {S}/>\n'
                   f'  <path d="M10 60 L102 56" fill="none" {S}/>\n'
                   f'  <circle cx="36" cy="76" r="8" fill="#EE8F1C"/>\n  <circle cx="70" cy="80" r="6" fill="#EE8F1C"/>\n'
                   f'  <circle cx="86" cy="68" r="4" fill="#EE8F1C"/>\n' + shine(30, 66, 8, 3),
         grad("c", "#FFF196", "#FFC12E"))
    item("carrot", f'  <path d="M66 26 Q92 34 84 52 L30 104 Q22 108 20 100 L56 34 Q60 26 66 26 Z" fill="url(#o)" {S}/>\n'
                   f'  <path d="M48 58 L58 62 M40 74 L50 78 M32 90 L40 92" fill="none" stroke="#C25A14" stroke-width="4" stroke-linecap="round"/>\n'
                   f'  <path d="M70 28 Q66 8 76 4 Q80 18 74 28 Z M74 30 Q90 12 100 16 Q92 30 78 32 Z" fill="#3FB83A" {S}/>\n'
                   + shine(64, 38, 6, 4),
         grad("o", "#FFD06B", "#FF9126"))
    item("fish", f'  <path d="M14 56 Q40 22 76 40 L102 24 L98 56 L102 88 L76 72 Q40 90 14 56 Z" fill="url(#f)" {S}/>\n'
                 f'  <circle cx="32" cy="50" r="5" fill="{INK}"/>\n'
                 f'  <path d="M52 40 Q60 56 52 72" fill="none" stroke="#1C63B0" stroke-width="4" stroke-linecap="round"/>\n'
                 + shine(44, 42, 8, 4),
         grad("f", "#7CD3FF", "#2F9BEB"))
    grapes = "".join(f'  <circle cx="{x}" cy="{y}" r="13" fill="url(#g)" {S}/>\n'
                     for x, y in ((36, 40), (58, 40), (80, 40), (46, 60), (68, 60), (56, 80), (36, 62), (76, 62), (56, 98)))
    item("grapes", f'  <path d="M56 30 L58 8" fill="none" {S}/>\n'
                   f'  <path d="M58 16 Q78 2 92 12 Q78 26 58 16 Z" fill="#3FB83A" {S}/>\n' + grapes + shine(32, 36, 4, 3),
         grad("g", "#C8A0F0", "#8E5CC8"))
    item("juice", f'  <rect x="44" y="6" width="24" height="14" rx="4" fill="#FF9126" {S}/>\n'
                  f'  <path d="M46 20 L66 20 L66 32 Q84 40 84 56 L84 100 Q84 106 78 106 L34 106 Q28 106 28 100 L28 56 Q28 40 46 32 Z" fill="url(#j)" {S}/>\n'
                  f'  <rect x="28" y="60" width="56" height="28" fill="#FFC12E" {S}/>\n'
                  f'  <circle cx="56" cy="74" r="8" fill="#FF9126"/>\n' + shine(40, 48, 5, 8),
         grad("j", "#8EEA5C", "#3FB83A"))


def board():
    defs = grad("frame", "#E7B77A", "#C98E4E") + grad("paper", "#FFFCF4", "#FFF0D2")
    b = f'  <rect x="2.5" y="12.5" width="325" height="425" rx="24" fill="{INK}" fill-opacity="0.3"/>\n'
    b += f'  <rect x="2.5" y="2.5" width="325" height="425" rx="24" fill="url(#frame)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <rect x="20" y="70" width="290" height="340" rx="14" fill="url(#paper)" stroke="{INK}" stroke-width="4"/>\n'
    for y in range(112, 410, 68):
        b += f'  <line x1="34" y1="{y + 22}" x2="296" y2="{y + 22}" stroke="#D9A35C" stroke-width="2"/>\n'
    b += f'  <rect x="130" y="-2" width="70" height="22" rx="8" fill="#A9B1C8" stroke="{INK}" stroke-width="4"/>\n'
    write("shop/board", 330, 440, b, defs)
    b = f'  <rect x="2" y="2" width="266" height="58" rx="14" fill="#FFFFFF" fill-opacity="0.6"/>\n'
    write("shop/entry", 270, 62, b)
    b = (f'  <path d="M8 28 L22 42 L46 10" fill="none" stroke="{INK}" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>\n'
         f'  <path d="M8 28 L22 42 L46 10" fill="none" stroke="#3FB83A" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>\n')
    write("shop/tick", 52, 52, b)


def cart():
    defs = grad("basket", "#D3D8E6", "#A9B1C8")
    b = f'  <path d="M10 34 L44 34" fill="none" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>\n'
    b += f'  <path d="M10 34 L44 34" fill="none" stroke="#E8423F" stroke-width="8" stroke-linecap="round"/>\n'
    b += f'  <path d="M40 34 L62 156 L240 156" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>\n'
    b += f'  <path d="M40 60 L270 60 L250 150 L60 150 Z" fill="#8A92AA" {S}/>\n'
    for x in range(70, 260, 30):
        b += f'  <line x1="{x}" y1="62" x2="{x - 4}" y2="148" stroke="{INK}" stroke-width="2" stroke-opacity="0.5"/>\n'
    for cx in (86, 228):
        b += f'  <circle cx="{cx}" cy="180" r="16" fill="#FFFFFF" stroke="{INK}" stroke-width="5"/>\n'
        b += f'  <circle cx="{cx}" cy="180" r="5" fill="{INK}"/>\n'
    b += f'  <path d="M62 156 L86 168 M240 156 L228 168" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>\n'
    write("shop/cart", 280, 200, b, defs)
    # the basket's front panel: from the cart's y 80 to 150 and x 28 to 264
    defs = grad("front", "#E6ECF5", "#A9B1C8")
    b = f'  <path d="M16 4 L231 4 L218 66 L30 66 Z" fill="url(#front)" fill-opacity="0.92" {S}/>\n'
    for x in range(46, 230, 30):
        b += f'  <line x1="{x}" y1="6" x2="{x - 3}" y2="64" stroke="{INK}" stroke-width="2" stroke-opacity="0.45"/>\n'
    b += f'  <line x1="22" y1="34" x2="226" y2="34" stroke="{INK}" stroke-width="2" stroke-opacity="0.45"/>\n'
    b += f'  <rect x="30" y="10" width="90" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.6"/>\n'
    write("shop/cart_front", 236, 70, b, defs)


def effects():
    # the pointing glove, finger up and to the left, towards the item
    defs = grad("glove", "#FFFFFF", "#E6ECF5")
    b = f'  <path d="M14 14 L40 30 L36 36 Q54 34 60 46 Q66 58 56 66 L34 68 Q22 66 20 54 L26 40 Z" fill="url(#glove)" {S}/>\n'
    b += f'  <path d="M30 48 L46 48 M32 56 L48 56" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n'
    b += f'  <rect x="38" y="58" width="22" height="12" rx="4" fill="#FF9126" {S}/>\n'
    write("shop/glove", 72, 72, b, defs)
    b = ""
    for i in range(7):
        a = 2 * math.pi * i / 7
        x, y = 85 + 48 * math.cos(a), 85 + 48 * math.sin(a)
        b += f'  <circle cx="{x:.0f}" cy="{y:.0f}" r="{26 - (i % 3) * 4}" fill="#FFFFFF" fill-opacity="0.95" {S}/>\n'
    b += f'  <circle cx="85" cy="85" r="34" fill="#FFFFFF" stroke="none"/>\n'
    write("shop/poof", 170, 170, b)
    pts = []
    for i in range(20):
        r = 140 if i % 2 == 0 else 62
        a = math.pi * i / 10 - math.pi / 2
        pts.append(f"{150 + r * math.cos(a):.0f},{150 + r * math.sin(a):.0f}")
    defs = grad("star", "#FFEA75", "#FFA91C")
    b = f'  <polygon points="{" ".join(pts)}" fill="url(#star)" fill-opacity="0.9" {S}/>\n'
    for i in range(6):
        a = 2 * math.pi * i / 6
        b += f'  <circle cx="{150 + 100 * math.cos(a):.0f}" cy="{150 + 100 * math.sin(a):.0f}" r="9" fill="#FFFFFF" {S}/>\n'
    write("shop/star_burst", 300, 300, b, defs)


if __name__ == "__main__":
    floor()
    shelf()
    items()
    board()
    cart()
    effects()
