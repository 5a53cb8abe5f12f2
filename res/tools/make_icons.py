#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files beside this folder.

yinyang.ico  32 x 32, 256-colour palette with a mask: the banner's drag handle.
tavimor.ico  32 x 32, 16 colours with a mask: the main icon, a brain on yellow.
waiting.ico  the notification icon while the show waits: the brain greyed behind two
    pause bars, 16 colours with a mask, drawn at each small icon size of 96 to 192 dpi
    (16, 20, 24, 28 and 32 pixels), so the shell never shrinks it.
start.bmp, stop.bmp, exit.bmp, list.bmp  20 x 20, 16 colours: the button pictures;
    their lower-left pixel names the colour that is drawn transparent.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


def ico(width, height, bpp, palette, pixels, mask):
    """pixels[y][x] palette indices, mask[y][x] 1 = transparent; top row first."""
    return ico_file([(width, height, bpp, palette, pixels, mask)])


def ico_file(images):
    """One icon file of several images, each (width, height, bpp, palette, pixels, mask)."""
    entries = b""
    data = b""
    offset = 6 + 16 * len(images)
    for image in images:
        entry, bits = ico_image(*image)
        entries += entry + struct.pack("<I", offset + len(data))
        data += bits
    return struct.pack("<HHH", 0, 1, len(images)) + entries + data


def ico_image(width, height, bpp, palette, pixels, mask):
    """The directory entry (without its offset) and the bits of one image."""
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
    entry = struct.pack("<BBBBHHI", width % 256, height % 256, colours % 256, 0, 1, bpp,
                        len(image))
    return entry, image


# The 16 classic colours, shared by the icon and the button pictures.
CLASSIC = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, \
    FUCHSIA, AQUA, WHITE = range(16)


def bmp(width, height, pixels):
    """A 4-bit bitmap file in the classic palette; pixels[y][x], top row first."""
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in CLASSIC)
    stride = ((width * 4 + 31) // 32) * 4
    data = b""
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(0, width, 2):
            hi = pixels[y][x]
            lo = pixels[y][x + 1] if x + 1 < width else 0
            row.append((hi << 4) | lo)
        row += b"\0" * (stride - len(row))
        data += bytes(row)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 0, 0, 16, 0)
    offset = 14 + len(info) + len(pal)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + pal + data


def canvas(ground=OLIVE):
    # Olive never appears in a picture, so it can stand for "transparent".
    return [[ground] * 20 for _ in range(20)]


def line(px, x0, y0, x1, y1, colour, width=1.0):
    for y in range(20):
        for x in range(20):
            cx, cy = x + 0.5, y + 0.5
            vx, vy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((cx - x0) * vx + (cy - y0) * vy) / (vx * vx + vy * vy)))
            if math.hypot(cx - (x0 + t * vx), cy - (y0 + t * vy)) <= width / 2:
                px[y][x] = colour


def check_mark():
    px = canvas()
    line(px, 3.5, 10.5, 8, 15.5, GREEN, 3.2)
    line(px, 8, 15.5, 17, 4, GREEN, 3.2)
    line(px, 4, 10, 8, 14.5, LIME, 1.0)
    line(px, 8, 14.5, 16.5, 4, LIME, 1.0)
    return px


def stop_disc():
    px = canvas()
    for y in range(20):
        for x in range(20):
            d = math.hypot(x + 0.5 - 10, y + 0.5 - 10)
            if d <= 8.6:
                px[y][x] = MAROON if d > 7.6 else RED
    line(px, 6.5, 6.5, 13.5, 13.5, WHITE, 2.2)
    line(px, 13.5, 6.5, 6.5, 13.5, WHITE, 2.2)
    return px


def door():
    px = canvas()
    for y in range(2, 19):
        for x in range(4, 14):
            px[y][x] = BLACK if x in (4, 13) or y in (2, 18) else SILVER
    # The open leaf, turned towards the viewer.
    for y in range(3, 19):
        for x in range(5, 10):
            if y >= 3 + (x - 5) // 2 and y <= 18 - (x - 5) // 3:
                px[y][x] = MAROON
    for y in range(4, 17):
        px[y][7] = BLACK if y == 10 else px[y][7]
    line(px, 10.5, 10.5, 18.5, 10.5, RED, 2.2)
    line(px, 18.5, 10.5, 15.5, 7.5, RED, 2.0)
    line(px, 18.5, 10.5, 15.5, 13.5, RED, 2.0)
    return px


def folders():
    px = canvas()

    def folder(x0, y0):
        for y in range(y0, y0 + 8):
            for x in range(x0, x0 + 10):
                edge = x in (x0, x0 + 9) or y in (y0, y0 + 7)
                px[y][x] = BLACK if edge else YELLOW
        for x in range(x0 + 1, x0 + 5):
            px[y0 - 1][x] = BLACK if x in (x0 + 1, x0 + 4) else YELLOW
    folder(1, 3)
    folder(9, 11)
    line(px, 6, 12.5, 6, 16, BLUE, 1.6)
    line(px, 6, 16.5, 8.5, 16.5, BLUE, 1.6)
    line(px, 8.8, 16.5, 7, 14.8, BLUE, 1.3)
    line(px, 8.8, 16.5, 7, 18.2, BLUE, 1.3)
    return px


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
    palette = CLASSIC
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


def waiting(size):
    """The brain's rounded ground in silver, the brain in grey, two navy pause bars."""
    k = size / 32.0
    pixels = [[SILVER] * size for _ in range(size)]
    mask = [[0] * size for _ in range(size)]
    inset, radius = 3 * k, 3.2 * k
    for y in range(size):
        for x in range(size):
            cx = min(max(x + 0.5, inset + 0.5), size - inset - 0.5)
            cy = min(max(y + 0.5, inset + 0.5), size - inset - 0.5)
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) > radius:
                mask[y][x] = 1
                pixels[y][x] = BLACK
                continue
            dx, dy = (x + 0.5 - size / 2) / (12.5 * k), (y + 0.5 - 15 * k) / (9.5 * k)
            if dx * dx + dy * dy <= 1.0 and y + 0.5 < 24 * k:
                pixels[y][x] = GREY
    # The bars stand on whole pixels at every size, a gap between them.
    bar = max(2, round(5 * k))
    gap = max(2, round(4 * k))
    top, bottom = round(8 * k), size - round(8 * k)
    left = (size - 2 * bar - gap) // 2
    for y in range(top, bottom):
        for x in list(range(left, left + bar)) + list(range(left + bar + gap, left + 2 * bar + gap)):
            pixels[y][x] = NAVY
    return (size, size, 4, CLASSIC, pixels, mask)


if __name__ == "__main__":
    with open(os.path.join(OUT, "yinyang.ico"), "wb") as f:
        f.write(yinyang())
    with open(os.path.join(OUT, "tavimor.ico"), "wb") as f:
        f.write(brain())
    with open(os.path.join(OUT, "waiting.ico"), "wb") as f:
        f.write(ico_file([waiting(size) for size in (16, 20, 24, 28, 32)]))
    for name, draw in (("start", check_mark), ("stop", stop_disc), ("exit", door),
                       ("list", folders)):
        with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
            f.write(bmp(20, 20, draw()))
