#!/usr/bin/env python3
"""Turns a terrain drawn in text into the PNG diagram a terrain reads.

Each character of the drawing is one block: '.' or ' ' is empty, '1'..'9' and 'a'..'z' name the
ore by its palette index (1 = Ore01, a = Ore10, ...). The palette goes into the rightmost column,
entry k on the k-th row from the top, so the picture is at least as tall as the highest index + 1.

usage: diagram_from_text.py drawing.txt out.png
"""
import struct
import sys
import zlib

# One distinct colour per ore index, easy to tell apart when a designer opens the picture.
PALETTE = [
    (0, 0, 0, 0),
    (156, 120, 84, 255), (128, 128, 128, 255), (196, 112, 64, 255), (220, 220, 232, 255),
    (240, 200, 40, 255), (80, 200, 120, 255), (70, 130, 220, 255), (200, 60, 180, 255),
    (230, 60, 60, 255), (60, 220, 220, 255), (250, 150, 30, 255), (120, 60, 200, 255),
]


def ore_index(ch):
    if ch in ". ":
        return 0
    if ch.isdigit():
        return int(ch)
    if "a" <= ch <= "z":
        return 10 + ord(ch) - ord("a")
    raise ValueError(f"unknown block character {ch!r}")


def read_drawing(path):
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n") for line in f if not line.startswith("#")]
    while rows and not rows[-1].strip():
        rows.pop()
    width = max(len(r) for r in rows)
    return [[ore_index(ch) for ch in r.ljust(width)] for r in rows]


def png_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    grid = read_drawing(sys.argv[1])
    highest = max(max(row) for row in grid)
    if highest >= len(PALETTE):
        sys.exit(f"{sys.argv[1]}: ore index {highest} has no palette colour")
    while len(grid) < highest + 1:
        grid.append([0] * len(grid[0]))
    pixels = []
    for r, row in enumerate(grid):
        line = [PALETTE[i] for i in row]
        line.append(PALETTE[r] if 1 <= r <= highest else (0, 0, 0, 0))
        pixels.append(line)
    with open(sys.argv[2], "wb") as f:
        f.write(png_bytes(pixels))


if __name__ == "__main__":
    main()
