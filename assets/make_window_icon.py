#!/usr/bin/env python3
"""Draws the window icon and writes it as window_icon.gif beside this script.

The picture is a glowing amber scroll on a dark brown square, 16 x 16 pixels.
The GIF87a bytes (interlaced frame, 256-entry global colour table, LZW data)
are written by hand so that nothing beyond the standard library is needed.
"""
import math
import pathlib
import struct

SIZE = 16
USED_COLOURS = 237


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


CORNER = hex_rgb("#1A160E")
BACKDROP_GLOW = hex_rgb("#3E2A13")
TOP_BAR = {3: hex_rgb("#935F1D"), 4: hex_rgb("#B27425")}
GAP = hex_rgb("#4E2705")
BODY_CENTRE = hex_rgb("#E4AD44")
BODY_EDGE = hex_rgb("#4A2A0B")
BOTTOM_BAR = {13: hex_rgb("#965E1A"), 14: hex_rgb("#8F5A1B")}


def grain(row, col):
    # A fixed fine grain, as on old paper: it keeps neighbouring pixels from
    # sharing a colour without changing the picture.
    return ((row * 7 + col * 13) % 5 - 2) * 0.006


def backdrop(row, col):
    # Light falls from just above the middle, a little stronger towards the
    # upper left.
    d = math.hypot((row - 7.2) * 1.07, (col - 8.3) * 0.93)
    t = math.exp(-(d / 5.2) ** 2) + 0.004 * (col - row) + grain(row, col)
    return mix(CORNER, BACKDROP_GLOW, t)


def bar(base, col):
    # Bars are a touch brighter towards their middle.
    return mix(base, (255, 214, 120), 0.16 - abs(col - 9.1) * 0.035 + grain(3, col))


def body(row, col):
    d = math.hypot((row - 9) / 3.6, (col - 9) / 5.2) + 0.02 * (col - row)
    t = max(0.0, 1.0 - d) ** 1.25 + grain(row, col)
    if row in (6, 12):
        t *= 0.45
    return mix(BODY_EDGE, BODY_CENTRE, t)


def pixel(row, col):
    if 3 <= row <= 4 and 5 <= col <= 13:
        return bar(TOP_BAR[row], col)
    if row == 5 and 5 <= col <= 13:
        return mix(GAP, (110, 60, 16), 0.1 - abs(col - 9) * 0.02)
    if 6 <= row <= 12 and 4 <= col <= 13:
        return body(row, col)
    if 13 <= row <= 14 and 6 <= col <= 13:
        return bar(BOTTOM_BAR[row], col)
    colour = backdrop(row, col)
    if 6 <= row <= 12 and col in (3, 14):
        colour = mix(colour, BODY_EDGE, 0.35 - abs(row - 9) * 0.04)
    return colour


def tint(row, col):
    # One step up or down per channel, fixed per pixel: invisible, but it
    # gives the dark, narrow gradients more distinct colours.
    h = (row * 31 + col * 17 + row * col * 5) % 27
    return (h % 3 - 1, h // 3 % 3 - 1, h // 9 - 1)


def draw():
    return [[tuple(max(0, round(v) + d) for v, d in zip(pixel(r, c), tint(r, c)))
             for c in range(1, SIZE + 1)]
            for r in range(1, SIZE + 1)]


def distinct(picture):
    return {p for row in picture for p in row}


def nearest_unused(colour, used):
    steps = sorted(((dr, dg, db) for dr in range(-3, 4) for dg in range(-3, 4)
                    for db in range(-3, 4)), key=lambda d: (sum(x * x for x in d), d))
    for d in steps:
        candidate = tuple(min(255, max(0, v + x)) for v, x in zip(colour, d))
        if candidate not in used:
            return candidate
    raise RuntimeError("no free colour near " + str(colour))


def settle_colour_count(picture):
    """Nudges or merges colours until exactly USED_COLOURS remain."""
    while len(distinct(picture)) < USED_COLOURS:
        seen = set()
        for row in picture:
            for i, p in enumerate(row):
                if p in seen:
                    row[i] = nearest_unused(p, distinct(picture))
                    break
                seen.add(p)
            else:
                continue
            break
    while len(distinct(picture)) > USED_COLOURS:
        colours = sorted(distinct(picture))
        a, b = min(((x, y) for i, x in enumerate(colours) for y in colours[i + 1:]),
                   key=lambda xy: sum((u - v) ** 2 for u, v in zip(*xy)))
        for row in picture:
            for i, p in enumerate(row):
                if p == b:
                    row[i] = a
    return picture


def interlaced_rows():
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        yield from range(start, SIZE, step)


def lzw(indices, min_code_size=8):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bit_buffer, bit_count = bytearray(), 0, 0
    code_size = min_code_size + 1

    def emit(code):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += code_size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    word = ()
    for index in indices:
        longer = word + (index,)
        if longer in table:
            word = longer
            continue
        emit(table[word])
        table[longer] = next_code
        next_code += 1
        # The decoder widens its codes once the table reaches the next power
        # of two; its table runs one entry behind ours.
        if next_code - 1 == 1 << code_size:
            code_size += 1
        word = (index,)
    emit(table[word])
    emit(end)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    chunks = [data[i:i + 255] for i in range(0, len(data), 255)]
    return b"".join(bytes([len(c)]) + c for c in chunks) + b"\x00"


def gif(picture):
    palette = sorted(distinct(picture), key=lambda p: (sum(p), p))
    lookup = {p: i for i, p in enumerate(palette)}
    table = b"".join(bytes(p) for p in palette) + b"\x00\x00\x00" * (256 - len(palette))
    indices = [lookup[picture[r][c]] for r in interlaced_rows() for c in range(SIZE)]
    header = b"GIF87a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF7, 0, 0)
    descriptor = b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0x40)
    return header + table + descriptor + b"\x08" + sub_blocks(lzw(indices)) + b"\x3B"


if __name__ == "__main__":
    target = pathlib.Path(__file__).with_name("window_icon.gif")
    target.write_bytes(gif(settle_colour_count(draw())))
