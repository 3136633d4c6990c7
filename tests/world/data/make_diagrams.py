#!/usr/bin/env python3
"""Writes the diagrams the block-limit tests read: solid red RGBA pictures, palette column
included, so every pixel left of the palette is a block of ore 1. 513 block columns by 513 rows
is one row more than the limit allows; 512 x 512 is the limit itself.
Run from anywhere: python3 make_diagrams.py (writes next to this script)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def solid_red(width, height):
    rows = (b"\x00" + b"\xff\x00\x00\xff" * width) * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


for name, width, height in (("diagram_513x513_blocks.png", 514, 513),
                            ("diagram_512x512_blocks.png", 513, 512)):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(solid_red(width, height))
