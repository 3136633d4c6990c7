#!/usr/bin/env python3
"""Writes the hostile PNG files the PNG reader tests read: each at most 1 KB, each built from
chunks by hand (no image library), so every byte of the header and framing is the test's own.
Run from anywhere: python3 make_hostile_pngs.py (writes next to this script)."""
import os
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data, claimed=None, crc=None):
    length = len(data) if claimed is None else claimed
    checksum = zlib.crc32(kind + data) if crc is None else crc
    return struct.pack(">I", length) + kind + data + struct.pack(">I", checksum)


def header(width, height, depth=8, colour=6, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def rgba_pixel_data():
    return zlib.compress(b"\x00\xff\x00\x00\xff")  # one row: filter 0, one red pixel


END = chunk(b"IEND", b"")


def idat_claiming_2_gib():
    # The claimed length runs far past the file; a reader that trusts it allocates 2 GiB.
    body = rgba_pixel_data()
    png = SIGNATURE + header(1, 1) + struct.pack(">I", 0x7FFFFFF0) + b"IDAT" + body
    return png + b"\x00" * (59 - len(png))


def one_red_pixel():
    return SIGNATURE + header(1, 1) + chunk(b"IDAT", rgba_pixel_data()) + END


def with_idat_crc_broken():
    png = bytearray(one_red_pixel())
    at = png.find(b"IDAT") + 4 + len(rgba_pixel_data())
    png[at] ^= 0xFF
    return bytes(png)


def palette_bomb():
    # A true 1 KB file: 8192 x 900 one-bit palette pixels of colour 0, at deflate's best ratio.
    width, height = 8192, 900
    rows = (b"\x00" + b"\x00" * (width // 8)) * height
    palette = chunk(b"PLTE", b"\x10\x20\x30\xff\xff\xff")
    opaque = chunk(b"tRNS", b"\xff\xff")
    return (SIGNATURE + header(width, height, depth=1, colour=3) + palette + opaque +
            chunk(b"IDAT", zlib.compress(rows, 9)) + END)


FILES = {
    "idat_claims_2_gib.png": idat_claiming_2_gib(),
    "empty_idat.png": SIGNATURE + header(1, 1) + chunk(b"IDAT", b"") + chunk(b"IDAT", rgba_pixel_data()) + END,
    "no_idat.png": SIGNATURE + header(1, 1) + END,
    "largest_header_tiny_data.png": SIGNATURE + header(8192, 8192) + chunk(b"IDAT", zlib.compress(b"")) + END,
    "chunk_longer_than_png_allows.png": SIGNATURE + header(1, 1) + struct.pack(">I", 0xFFFFFFFF) + b"tEXt" + b"\x00" * 16,
    "cut_inside_the_checksum.png": one_red_pixel()[:-14],
    "idat_checksum_wrong.png": with_idat_crc_broken(),
    "no_end_chunk.png": one_red_pixel()[:-12],
    "palette_bomb_8192x900.png": palette_bomb(),
    "one_red_pixel.png": one_red_pixel(),
}

for name, data in FILES.items():
    assert len(data) <= 1024, (name, len(data))
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)
