#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files beside this folder.

yinyang.ico  32 x 32, 256-colour palette with a mask: the banner's drag handle.
tavimor.ico  32 x 32, 16 colours with a mask: the main icon, a brain on yellow.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


def ico(width, height, bpp, palette, pixels, mask):
    """pixels[y][x] palette indices, mask[y][x] 1 = transparent; top row first."""
    colours = 1 << bpp
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    pal += b"\0" * (4 * colours - len(pal))
    row_bits = width * bpp
    xor_stride = ((row_bits + 31) // 32) * 4
    and_stride = ((width + 31) // 32) * 4
    xor = b""
    andm = b""
    for y in range(height - 1, -1, -1):  # bitmaps are stored bottom-up
        bits = 0
        nbits = 0
        row = bytearray()
        for x in range(width):
            bits = (bits << bpp) | pixels[y][x]
            nbits += bpp
            while nbits >= 8:
                nbits -= 8
                row.append((bits >> nbits) & 0xFF)
        row += b"\0" * (xor_stride - len(row))
        xor += bytes(row)
        mrow = bytearray(and_stride)
        for x in range(width):
            if mask[y][x]:
                mrow[x // 8] |= 0x80 >> (x % 8)
        andm += bytes(mrow)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bpp, 0,
                         len(xor) + len(andm), 0, 0, colours, 0)
    image = header + pal + xor + andm
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, colours % 256, 0, 1, bpp,
                        len(image), 6 + 16)
    return directory + entry + image


def yinyang():
    palette = [(0, 0, 0), (64, 64, 64), (200, 200, 200), (128, 128, 128)]
    pixels = [[0] * 32 for _ in range(32)]
    mask = [[1] * 32 for _ in range(32)]
    r = 15.0
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            d = math.hypot(dx, dy)
            if d > r:
                continue
            mask[y][x] = 0
            if d > r - 1.2:
                pixels[y][x] = 3  # rim
                continue
            dark = dx < 0
            top = math.hypot(dx, dy + r / 2)
            bottom = math.hypot(dx, dy - r / 2)
            if top < r / 2:
                dark = True
            if bottom < r / 2:
                dark = False
            if top < r / 6:
                dark = False
            if bottom < r / 6:
                dark = True
            pixels[y][x] = 1 if dark else 2
    return ico(32, 32, 8, palette, pixels, mask)


def brain():
    # The 16 classic colours; index 11 yellow, 13 fuchsia, 5 purple, 0 black.
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
               (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    pixels = [[11] * 32 for _ in range(32)]
    mask = [[0] * 32 for _ in range(32)]
    for y in range(32):
        for x in range(32):
            # Rounded yellow ground.
            cx, cy = min(max(x, 3), 28), min(max(y, 3), 28)
            if math.hypot(x + 0.5 - (cx + 0.5), y + 0.5 - (cy + 0.5)) > 3.2:
                mask[y][x] = 1
                pixels[y][x] = 0
                continue
            dx, dy = (x + 0.5 - 16) / 12.5, (y + 0.5 - 15) / 9.5
            e = dx * dx + dy * dy
            if e <= 1.0 and y < 24:
                pixels[y][x] = 13
                if e > 0.82:
                    pixels[y][x] = 5  # outline
                elif abs(x + 0.5 - 16) < 0.8:
                    pixels[y][x] = 5  # the two halves
                elif abs(math.sin((x + 0.5) * 0.9) * 2.2 + (y + 0.5) % 6 - 3) < 0.5:
                    pixels[y][x] = 5  # folds
            # Brain stem.
            if 24 <= y <= 27 and 17 <= x <= 19:
                pixels[y][x] = 5
    return ico(32, 32, 4, palette, pixels, mask)


if __name__ == "__main__":
    with open(os.path.join(OUT, "yinyang.ico"), "wb") as f:
        f.write(yinyang())
    with open(os.path.join(OUT, "tavimor.ico"), "wb") as f:
        f.write(brain())
