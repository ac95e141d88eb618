#!/usr/bin/env python3
"""Writes the bank-counter art set (the counter seen from the clerk's side, the receipt
printer and receipt, the card stack, envelope and bank card, the card machine, the safe
closed and open, the cash tray with its notes and the deposit bundle, the keyboard
panel and monitor) and the computer screen's art (the screen, the three papers, keys,
the keyboard they sit on and fields) as SVG under content/art, in the house style of
content/art/STYLE.md. Run it again after changing a shape or a colour here; the SVGs are its output."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hall_art import INK, grad, write  # noqa: E402

SHINE = 'fill="#FFFFFF" fill-opacity="0.7"'


def box(x, y, w, h, fill, rx=8, sw=5):
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" stroke="{INK}" stroke-width="{sw}"/>\n'


def counter_bg():
    defs = (grad("wall", "#FFF3DA", "#F6DDB0") + grad("top", "#E7B77A", "#C98E4E") + grad("front", "#B57A3E", "#8A5424")
            + grad("glass", "#DFF5FF", "#BFE9FF"))
    b = '  <rect x="0" y="0" width="1280" height="720" fill="url(#wall)"/>\n'
    b += '  <rect x="0" y="300" width="1280" height="12" fill="#D9A35C"/>\n'
    for x in (90, 1010):
        b += box(x, 80, 180, 190, "url(#glass)", 14)
        b += f'  <line x1="{x + 90}" y1="82" x2="{x + 90}" y2="268" stroke="{INK}" stroke-width="4"/>\n'
    # the sign over the customers' side
    b += box(470, 40, 340, 70, "#2F9BEB", 20)
    b += '  <rect x="490" y="48" width="300" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.4"/>\n'
    # glass partition posts
    for x in (300, 980):
        b += box(x - 10, 150, 20, 300, "#C3CCDD", 6, 4)
    # the counter top and its front, which hides the customers' lower half
    b += f'  <path d="M0,440 H1280 V500 H0 Z" fill="url(#top)" stroke="{INK}" stroke-width="5"/>\n'
    b += '  <rect x="0" y="446" width="1280" height="10" fill="#FFFFFF" fill-opacity="0.35"/>\n'
    b += f'  <rect x="-5" y="500" width="1290" height="230" fill="url(#front)" stroke="{INK}" stroke-width="5"/>\n'
    for x in range(60, 1280, 240):
        b += f'  <rect x="{x}" y="540" width="180" height="150" rx="12" fill="#000000" fill-opacity="0.12"/>\n'
    write("bank/counter", 1280, 720, b, defs)


def counter_front():
    # The strip of counter drawn over the customers so they stand behind it.
    defs = grad("top", "#E7B77A", "#C98E4E")
    b = f'  <path d="M0,2 H1280 V60 H0 Z" fill="url(#top)" stroke="{INK}" stroke-width="5"/>\n'
    b += '  <rect x="0" y="8" width="1280" height="10" fill="#FFFFFF" fill-opacity="0.35"/>\n'
    write("bank/counter_top", 1280, 62, b, defs)


def printer():
    defs = grad("body", "#D3D8E6", "#A9B1C8")
    b = box(6, 30, 138, 74, "url(#body)", 14)
    b += box(26, 8, 98, 30, "#FFFFFF", 6, 4)
    b += f'  <rect x="30" y="48" width="90" height="10" rx="5" fill="{INK}"/>\n'
    b += '  <circle cx="122" cy="84" r="7" fill="#8EEA5C" stroke="#2B2240" stroke-width="3"/>\n'
    b += f'  <rect x="16" y="38" width="60" height="6" rx="3" {SHINE}/>\n'
    write("bank/printer", 150, 110, b, defs)


def receipt():
    b = f'  <path d="M5,5 H85 V118 L75,126 L65,118 L55,126 L45,118 L35,126 L25,118 L15,126 L5,118 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
    for y, w in ((22, 56), (38, 64), (52, 44), (66, 64), (80, 50)):
        b += f'  <rect x="14" y="{y}" width="{w}" height="6" rx="3" fill="#A9B1C8"/>\n'
    b += f'  <rect x="14" y="96" width="62" height="10" rx="4" fill="#3FB83A"/>\n'
    write("bank/receipt", 90, 130, b)


def card(name, top, bottom):
    defs = grad("c", top, bottom)
    b = box(4, 4, 102, 62, "url(#c)", 10, 4)
    b += f'  <rect x="14" y="20" width="22" height="16" rx="3" fill="#FFD452" stroke="{INK}" stroke-width="3"/>\n'
    b += '  <rect x="14" y="46" width="60" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.8"/>\n'
    b += f'  <rect x="12" y="9" width="50" height="5" rx="2.5" {SHINE}/>\n'
    write("bank/" + name, 110, 70, b, defs)


def card_stack():
    defs = grad("c", "#7CD3FF", "#2F9BEB")
    b = ''
    for k in range(4):
        b += box(6 + k * 2, 40 - k * 10, 104, 44, "url(#c)", 8, 4)
    b += f'  <rect x="20" y="14" width="60" height="6" rx="3" {SHINE}/>\n'
    write("bank/card_stack", 120, 90, b, defs)


def envelope():
    defs = grad("e", "#FFFCF4", "#FFF0D2")
    b = box(4, 4, 112, 72, "url(#e)", 6, 4)
    b += f'  <path d="M6,8 L60,46 L114,8" fill="none" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
    b += f'  <circle cx="60" cy="46" r="9" fill="#EE4B45" stroke="{INK}" stroke-width="3"/>\n'
    write("bank/envelope", 120, 80, b, defs)


def card_machine():
    # A card reader, not a calculator: a card stands in the slot on top, the screen shows
    # a card going in, then the contactless waves and the cancel and OK keys.
    defs = grad("m", "#7CD3FF", "#2F9BEB") + grad("c", "#FFEA75", "#FFA91C")
    b = box(34, 2, 62, 40, "url(#c)", 6, 4)
    b += f'  <rect x="42" y="10" width="14" height="10" rx="2" fill="#FFFFFF" fill-opacity="0.8" stroke="{INK}" stroke-width="2"/>\n'
    b += (f'  <path d="M14 34 H116 Q124 34 124 42 V140 Q124 154 110 154 H20 Q6 154 6 140 V42 Q6 34 14 34 Z" fill="url(#m)" '
          f'stroke="{INK}" stroke-width="5"/>\n')
    b += f'  <rect x="26" y="30" width="78" height="10" rx="5" fill="{INK}"/>\n'
    b += '  <rect x="14" y="42" width="60" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.4"/>\n'
    b += box(20, 52, 90, 44, "#1C63B0", 8, 4)
    b += box(46, 62, 38, 24, "#FFFFFF", 4, 2)
    b += ('  <path d="M65 56 V66 M60 61 L65 66 L70 61" fill="none" stroke="#8EEA5C" stroke-width="3" stroke-linecap="round" '
          'stroke-linejoin="round"/>\n')
    b += ('  <path d="M58 106 Q62 112 58 118 M64 103 Q70 112 64 121 M70 100 Q78 112 70 124" fill="none" stroke="#FFFFFF" '
          'stroke-width="3" stroke-linecap="round"/>\n')
    b += box(18, 128, 36, 18, "#E8423F", 6, 3)
    b += box(76, 128, 36, 18, "#3FB83A", 6, 3)
    write("bank/card_machine", 130, 160, b, defs)


def safe(opened):
    defs = grad("s", "#C3CCDD", "#8C95AE") + grad("in", "#5A5F73", "#3A3550")
    b = box(8, 8, 184, 196, "url(#s)", 16)
    b += f'  <rect x="20" y="204" width="30" height="12" rx="4" fill="{INK}"/>\n  <rect x="150" y="204" width="30" height="12" rx="4" fill="{INK}"/>\n'
    if not opened:
        b += box(24, 24, 152, 164, "#A9B1C8", 10, 4)
        b += f'  <circle cx="100" cy="106" r="30" fill="#D3D8E6" stroke="{INK}" stroke-width="5"/>\n'
        for k in range(4):
            import math
            a = math.radians(45 + 90 * k)
            b += f'  <line x1="100" y1="106" x2="{100 + 24 * math.cos(a):.1f}" y2="{106 + 24 * math.sin(a):.1f}" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>\n'
        b += f'  <rect x="150" y="90" width="14" height="34" rx="5" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n'
    else:
        b += box(24, 24, 152, 164, "url(#in)", 10, 4)
        b += f'  <rect x="24" y="104" width="152" height="6" fill="{INK}"/>\n'
        # the door swung open to the left, seen edge-on
        b += f'  <path d="M8,20 L-0,30 V190 L8,200 Z" fill="#A9B1C8" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <rect x="20" y="14" width="80" height="7" rx="3.5" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    write("bank/safe_" + ("open" if opened else "closed"), 200, 220, b, defs)


def cash_stack():
    b = ''
    for k in range(3):
        b += box(6 + k * 4, 30 - k * 10, 100, 30, "#8EEA5C", 5, 4)
        b += f'  <rect x="{46 + k * 4}" y="{30 - k * 10}" width="14" height="30" fill="#FFC12E" stroke="{INK}" stroke-width="3"/>\n'
    write("bank/safe_cash", 120, 70, b)


NOTES = {10: ("#B8F28F", "#5CC23F", "#2C8A33"), 20: ("#9FDCFF", "#2F9BEB", "#1C63B0"),
         50: ("#E2B8FF", "#9B55E0", "#5E2A96"), 100: ("#FFD06B", "#FF9126", "#C25A14")}


def note(value):
    top, bottom, dark = NOTES[value]
    defs = grad("n", top, bottom)
    b = box(4, 4, 112, 52, "url(#n)", 6, 4)
    b += f'  <rect x="12" y="12" width="96" height="36" rx="4" fill="none" stroke="{dark}" stroke-width="3"/>\n'
    b += f'  <circle cx="60" cy="30" r="16" fill="#FFFFFF" fill-opacity="0.55" stroke="{dark}" stroke-width="3"/>\n'
    b += f'  <circle cx="22" cy="30" r="5" fill="{dark}"/>\n  <circle cx="98" cy="30" r="5" fill="{dark}"/>\n'
    write(f"bank/note_{value}", 120, 60, b, defs)


def cash_bundle():
    defs = grad("n", "#B8F28F", "#5CC23F")
    b = ''
    for k in range(3):
        b += box(6, 34 - k * 12, 108, 30, "url(#n)", 5, 4)
    b += f'  <rect x="50" y="8" width="20" height="56" rx="3" fill="#FFC12E" stroke="{INK}" stroke-width="4"/>\n'
    write("bank/cash_bundle", 120, 70, b, defs)


def tray():
    defs = grad("t", "#FFFCF4", "#FFF0D2") + grad("f", "#FCE4B4", "#EFC27F")
    b = box(4, 4, 612, 212, "url(#f)", 24)
    b += f'  <rect x="20" y="60" width="580" height="140" rx="16" fill="url(#t)" stroke="#D9A35C" stroke-width="4"/>\n'
    for x in (165, 310, 455):
        b += f'  <line x1="{x}" y1="70" x2="{x}" y2="190" stroke="#D9A35C" stroke-width="3"/>\n'
    write("bank/cash_tray", 620, 220, b, defs)


def keyboard_pad():
    defs = grad("k", "#5A5F73", "#3A3550")
    b = box(6, 6, 248, 78, "url(#k)", 12)
    for r in range(3):
        for c in range(10):
            b += f'  <rect x="{18 + c * 23}" y="{16 + r * 20}" width="18" height="14" rx="3" fill="#D3D8E6"/>\n'
    write("bank/keyboard", 260, 90, b, defs)


def monitor():
    defs = grad("m", "#5A5F73", "#2B2240") + grad("s", "#9FDCFF", "#2F9BEB")
    b = box(6, 6, 228, 150, "url(#m)", 14)
    b += box(20, 20, 200, 122, "url(#s)", 6, 4)
    b += f'  <rect x="100" y="156" width="40" height="30" fill="#5A5F73" stroke="{INK}" stroke-width="4"/>\n'
    b += box(60, 182, 120, 16, "#5A5F73", 6, 4)
    b += f'  <rect x="30" y="28" width="80" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.5"/>\n'
    write("bank/monitor", 240, 200, b, defs)


def desk_art():
    defs = grad("f", "#5A5F73", "#2B2240") + grad("s", "#EAF8FF", "#CBEBFF")
    b = box(6, 6, 1168, 668, "url(#f)", 28)
    b += f'  <rect x="30" y="30" width="1120" height="600" rx="14" fill="url(#s)" stroke="{INK}" stroke-width="4"/>\n'
    b += f'  <circle cx="590" cy="652" r="8" fill="#8EEA5C" stroke="{INK}" stroke-width="3"/>\n'
    write("desk/screen", 1180, 680, b, defs)
    paper = grad("p", "#FFFFFF", "#F4F1EA")
    for name, band in (("form_opening", "#3FB83A"), ("form_details", "#2F9BEB")):
        b = box(5, 5, 370, 450, "url(#p)", 10)
        b += f'  <rect x="5" y="5" width="370" height="60" rx="10" fill="{band}" stroke="{INK}" stroke-width="5"/>\n'
        for y in (120, 260):
            b += f'  <rect x="30" y="{y + 54}" width="320" height="4" rx="2" fill="#A9B1C8"/>\n'
        for y in (360, 390, 420):
            b += f'  <rect x="30" y="{y}" width="{320 if y < 420 else 180}" height="8" rx="4" fill="#D3D8E6"/>\n'
        write("desk/" + name, 380, 460, b, paper)
    b = box(5, 5, 470, 210, "url(#p)", 10)
    b += f'  <rect x="5" y="5" width="470" height="30" rx="10" fill="#8EEA5C" stroke="{INK}" stroke-width="5"/>\n'
    b += '  <rect x="30" y="118" width="260" height="4" rx="2" fill="#A9B1C8"/>\n  <rect x="320" y="118" width="130" height="4" rx="2" fill="#A9B1C8"/>\n'
    b += f'  <path d="M300,180 C330,160 350,196 380,176 C400,164 420,184 440,172" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n'
    write("desk/cheque", 480, 220, b, paper)
    keyg = grad("k", "#FFFFFF", "#D3D8E6")
    write("desk/key", 64, 64, box(4, 4, 56, 56, "url(#k)", 10, 4) + '  <rect x="12" y="10" width="40" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.8"/>\n', keyg)
    write("desk/key_wide", 200, 64, box(4, 4, 192, 56, "url(#k)", 12, 4) + '  <rect x="14" y="10" width="172" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.8"/>\n', keyg)
    write("desk/field", 440, 60, box(4, 4, 432, 52, "#FFFFFF", 10, 4))
    # The keyboard in front of the monitor: wide enough for keys a fingertip can take.
    b = box(6, 6, 1228, 338, "url(#f)", 28)
    b += '  <rect x="40" y="14" width="1160" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.25"/>\n'
    write("desk/keyboard_tray", 1240, 350, b, grad("f", "#5A5F73", "#2B2240"))


if __name__ == "__main__":
    counter_bg()
    counter_front()
    printer()
    receipt()
    card("bank_card", "#7CD3FF", "#2F9BEB")
    card_stack()
    envelope()
    card_machine()
    safe(False)
    safe(True)
    cash_stack()
    for v in NOTES:
        note(v)
    cash_bundle()
    tray()
    keyboard_pad()
    monitor()
    desk_art()
