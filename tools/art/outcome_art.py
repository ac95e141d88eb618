#!/usr/bin/env python3
"""Writes the art of the level outcome screens (the countdown clock, the red and gold
ribbons, the sad customer of a lost level, the burst behind the stars) as SVG under
content/art/bank, in the house style of content/art/STYLE.md. Run it again after
changing a shape or a colour here; the SVGs are its output."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hall_art import INK, grad, write  # noqa: E402


def ribbon(name, top, bottom, lip, fold):
    defs = grad("band", top, bottom)
    b = (f'  <path d="M6,44 H84 V104 H6 L26,74 Z" fill="{lip}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
         f'  <path d="M434,44 H356 V104 H434 L414,74 Z" fill="{lip}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
         f'  <path d="M44,84 H84 V104 Z" fill="{fold}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
         f'  <path d="M396,84 H356 V104 Z" fill="{fold}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
         f'  <rect x="40" y="6" width="360" height="80" rx="20" fill="url(#band)" stroke="{INK}" stroke-width="5"/>\n'
         '  <rect x="58" y="13" width="324" height="12" rx="6" fill="#FFFFFF" fill-opacity="0.4"/>\n')
    write("bank/" + name, 440, 110, b, defs)


def countdown():
    # An alarm clock: bells, a cream face with twelve ticks; the number is a Text on top.
    defs = grad("case", "#FF8C7A", "#E8423F") + grad("face", "#FFFCF4", "#FFF0D2")
    b = ''
    for cx in (34, 106):
        b += f'  <circle cx="{cx}" cy="26" r="18" fill="#FFC12E" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="60" y="10" width="20" height="14" rx="4" fill="#C3CCDD" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <line x1="36" y1="118" x2="24" y2="134" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>\n'
    b += f'  <line x1="104" y1="118" x2="116" y2="134" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>\n'
    b += f'  <circle cx="70" cy="76" r="56" fill="url(#case)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <circle cx="70" cy="76" r="44" fill="url(#face)" stroke="{INK}" stroke-width="4"/>\n'
    for k in range(12):
        a = math.radians(k * 30)
        x1, y1 = 70 + 38 * math.sin(a), 76 - 38 * math.cos(a)
        x2, y2 = 70 + 42 * math.sin(a), 76 - 42 * math.cos(a)
        b += f'  <line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n'
    b += '  <ellipse cx="46" cy="46" rx="12" ry="7" fill="#FFFFFF" fill-opacity="0.75" transform="rotate(-35 46 46)"/>\n'
    write("bank/countdown", 140, 140, b, defs)


def sad_customer():
    # A head and shoulders looking glum, with a sweat drop.
    defs = grad("skin", "#FFD9B8", "#F2B48A") + grad("coat", "#7CD3FF", "#2F9BEB")
    b = f'  <path d="M18,146 C18,106 42,92 75,92 C108,92 132,106 132,146 Z" fill="url(#coat)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>\n'
    b += f'  <circle cx="75" cy="60" r="40" fill="url(#skin)" stroke="{INK}" stroke-width="5"/>\n'
    b += f'  <path d="M36,52 C36,22 58,14 75,14 C98,14 116,26 114,52 C104,36 88,32 75,34 C60,32 46,38 36,52 Z" fill="#6B4A3A" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
    b += f'  <path d="M52,56 L64,60" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>\n'
    b += f'  <path d="M98,56 L86,60" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>\n'
    b += f'  <circle cx="60" cy="68" r="4" fill="{INK}"/>\n  <circle cx="90" cy="68" r="4" fill="{INK}"/>\n'
    b += f'  <path d="M60,88 C66,80 84,80 90,88" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>\n'
    b += f'  <path d="M118,34 C124,44 126,50 120,54 C114,56 110,50 112,44 Z" fill="#7CD3FF" stroke="{INK}" stroke-width="3"/>\n'
    write("bank/sad_customer", 150, 150, b, defs)


def sun_burst():
    # Soft rays behind the stars: alternating wedges in two light golds.
    b = ''
    cx = cy = 310
    for k in range(16):
        a0, a1 = math.radians(k * 22.5), math.radians(k * 22.5 + 11.25)
        p = f'{cx},{cy} {cx + 310 * math.cos(a0):.1f},{cy + 310 * math.sin(a0):.1f} {cx + 310 * math.cos(a1):.1f},{cy + 310 * math.sin(a1):.1f}'
        b += f'  <polygon points="{p}" fill="#FFE27A" fill-opacity="0.5"/>\n'
    b += f'  <circle cx="{cx}" cy="{cy}" r="120" fill="#FFF196" fill-opacity="0.35"/>\n'
    write("bank/sun_burst", 620, 620, b)


if __name__ == "__main__":
    ribbon("ribbon_red", "#FF8C7A", "#E8423F", "#A82634", "#6E1822")
    ribbon("ribbon_gold", "#FFD06B", "#FF9126", "#C25A14", "#7E3A0C")
    countdown()
    sad_customer()
    sun_burst()
