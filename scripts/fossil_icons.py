#!/usr/bin/env python3
"""Draws the fossil icons of the shipped game as small pixel-art PNGs.

Each icon is a shape on a 32 x 32 grid, filled in its collection's colours: shaded from light at
the top left to dark at the bottom right, with grooves where the shape says so and a dark outline
round it. Nothing is random, so the same script always writes the same files.

usage: fossil_icons.py OUT_FOLDER      (the shipped ones: content/images/fossils)
"""
import math
import os
import sys

from diagram_from_text import png_bytes

SIZE = 32
CENTRE = (SIZE - 1) / 2

OUTLINE = (58, 40, 26, 255)
CLEAR = (0, 0, 0, 0)

# light, fill, shade and groove colours of each collection
SHELL = [(255, 242, 208, 255), (232, 204, 150, 255), (190, 150, 96, 255), (150, 108, 64, 255)]
BONE = [(255, 252, 236, 255), (236, 226, 200, 255), (196, 182, 146, 255), (150, 136, 104, 255)]
TRILOBITE = [(190, 204, 220, 255), (138, 152, 170, 255), (104, 116, 134, 255), (70, 80, 96, 255)]
SLAB = [(204, 196, 184, 255), (170, 160, 146, 255), (140, 130, 118, 255), (88, 80, 72, 255)]


def polar(x, y, cx=CENTRE, cy=CENTRE):
    dx, dy = x - cx, cy - y
    return math.hypot(dx, dy), math.atan2(dy, dx)


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    length = (bx - ax) ** 2 + (by - ay) ** 2
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length))
    return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= width


# Each shape answers, for a pixel: None (outside), or True for a groove and False for the body.

def ammonite(x, y):
    r, theta = polar(x, y)
    if r > 13.5:
        return None
    turn = (r + (theta + math.pi) / (2 * math.pi) * 4.0) % 4.0
    return turn < 1.1 or r < 1.5


def scallop(x, y):
    r, theta = polar(x, y, CENTRE, 27)
    degrees = math.degrees(theta)
    if 23 <= y <= 29 and abs(x - CENTRE) <= 5:
        return abs(x - CENTRE) > 3.5
    if r > 22 or not 25 <= degrees <= 155:
        return None
    return (degrees - 25) % 13 < 2.2


def conch(x, y):
    for i in range(5):
        cx, cy = 10 + i * 3.2, 22 - i * 3.6
        rx, ry = 9.5 - i * 1.6, 7.5 - i * 1.2
        if in_ellipse(x, y, cx, cy, rx, ry):
            inner = in_ellipse(x, y, cx, cy, rx - 1.6, ry - 1.6)
            return not inner and i > 0
    return None


def rib(x, y):
    r, theta = polar(x, y, CENTRE, 30)
    degrees = math.degrees(theta)
    if not 35 <= degrees <= 145 or not 18 <= r <= 23:
        return None
    return abs(r - 20.5) < 0.6


def claw(x, y):
    r, theta = polar(x, y, 12, 20)
    degrees = math.degrees(theta)
    if -60 <= degrees <= 120:
        thickness = 2.0 + (120 - degrees) / 180 * 4.5
        if abs(r - 10) <= thickness:
            return abs(r - 10) < 0.7 and degrees > 0
    if near_segment(x, y, (4, 26), (12, 26), 3):
        return False
    return None


def skull(x, y):
    if in_ellipse(x, y, 10.5, 14, 3.2, 3.6) or in_ellipse(x, y, 20.5, 14, 3.2, 3.6):
        return True
    if in_ellipse(x, y, CENTRE, 12, 13, 10.5):
        return in_ellipse(x, y, CENTRE, 19.5, 1.4, 2.2)
    if 20 <= y <= 28 and abs(x - CENTRE) <= 8:
        return y >= 24 and int(x) % 3 == 0
    return None


def femur(x, y):
    a, b = (8, 23), (23, 8)
    for end in (a, b):
        for side in (-1, 1):
            knob = (end[0] + side * 3, end[1] + side * 3)
            if math.hypot(x - knob[0], y - knob[1]) <= 4.2:
                return False
    if near_segment(x, y, a, b, 3.2):
        return near_segment(x, y, (10, 21), (21, 10), 0.5)
    return None


def trilobite(x, y, top, bottom, width):
    if not top <= y <= bottom:
        return None
    half = width * math.sqrt(max(0.0, 1 - ((y - (top + bottom) / 2) / ((bottom - top) / 2 + 0.5)) ** 2))
    if abs(x - CENTRE) > half:
        return None
    axial = abs(abs(x - CENTRE) - 3.5) < 0.7
    segment = (y - top) % 3 < 0.9 and abs(x - CENTRE) > 1
    return axial or segment


def trilobite_head(x, y):
    if in_ellipse(x, y, 10, 17, 2, 2) or in_ellipse(x, y, 21, 17, 2, 2):
        return True
    r, theta = polar(x, y, CENTRE, 24)
    if r <= 14 and 0 <= theta <= math.pi and y <= 24:
        return abs(r - 11) < 0.6
    return None


def trilobite_body(x, y):
    return trilobite(x, y, 3, 28, 10)


def trilobite_tail(x, y):
    if y < 6 or y > 26:
        return None
    half = 12 * (26 - y) / 20
    if abs(x - CENTRE) > half:
        return None
    return (y - 6) % 4 < 1.0 or abs(abs(x - CENTRE) - 2.5) < 0.6


def trilobite_slab(x, y):
    left, right, top, bottom, round_off = 3, 28, 5, 26, 3
    cx = min(max(x, left + round_off), right - round_off)
    cy = min(max(y, top + round_off), bottom - round_off)
    if math.hypot(x - cx, y - cy) > round_off:
        return None
    imprint = trilobite(x, y, 8, 23, 6)
    return imprint is not None and (imprint or abs(x - CENTRE) > 4.5)


ICONS = {
    "Ammonite": (ammonite, SHELL),
    "Scallop": (scallop, SHELL),
    "Conch": (conch, SHELL),
    "Rib": (rib, BONE),
    "Claw": (claw, BONE),
    "Skull": (skull, BONE),
    "Femur": (femur, BONE),
    "TrilobiteHead": (trilobite_head, TRILOBITE),
    "TrilobiteBody": (trilobite_body, TRILOBITE),
    "TrilobiteTail": (trilobite_tail, TRILOBITE),
    "TrilobiteSlab": (trilobite_slab, SLAB),
}


def draw(shape, colours):
    light, fill, shade, groove = colours
    cells = [[shape(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]

    def inside(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and cells[y][x] is not None

    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cell = cells[y][x]
            if cell is None:
                edge = any(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                row.append(OUTLINE if edge else CLEAR)
            elif cell:
                row.append(groove)
            else:
                # light falls from the top left
                lit = (x + y) / (2 * SIZE)
                row.append(light if lit < 0.3 else fill if lit < 0.62 else shade)
        pixels.append(row)
    return pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, (shape, colours) in ICONS.items():
        with open(os.path.join(sys.argv[1], name + ".png"), "wb") as f:
            f.write(png_bytes(draw(shape, colours)))


if __name__ == "__main__":
    main()
