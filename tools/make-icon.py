#!/usr/bin/env python3
"""Draws the program's icon and writes it as the files the build uses.

window/qorvane.ico  one image, 47 x 48, 32 bits per pixel with alpha, and its
                    1-bit mask: the program's icon and the picture box's image.
app/qorvane.png     the same drawing on a 48 x 48 canvas, for the Linux desktop
                    entry.

The drawing: a round clock face in deep blue with a white rim, a white hand
pointing at twelve and a green sweep from twelve to four, for the part of the
30-second step that has run. Edges are smoothed by 4 x 4 supersampling.
Run from anywhere: python3 tools/make-icon.py
"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 47, 48
SAMPLES = 4

def colour_at(x, y):
    """RGBA (0-255, straight alpha) of the point x, y in pixel units."""
    cx, cy = WIDTH / 2.0, HEIGHT / 2.0
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    outer = 22.5
    if r > outer:
        return (0, 0, 0, 0)
    if r > outer - 2.5:
        return (255, 255, 255, 255)  # rim
    # angle from twelve o'clock, clockwise, in degrees
    angle = (math.degrees(math.atan2(dx, -dy)) + 360.0) % 360.0
    if angle <= 120.0 and r < outer - 5.0:
        base = (46, 170, 90, 255)  # the sweep of the step that has run
    else:
        base = (24, 52, 120, 255)
    # the hand: a white bar from the centre to twelve
    if abs(dx) < 1.6 and -17.0 < dy < 1.5:
        return (255, 255, 255, 255)
    if r < 3.0:
        return (255, 255, 255, 255)  # the hub
    return base

def render(width):
    """Rows top to bottom of RGBA tuples, the drawing at the canvas's left."""
    rows = []
    for py in range(HEIGHT):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    rgba = colour_at(x, y) if px < WIDTH else (0, 0, 0, 0)
                    a = rgba[3] / 255.0
                    for i in range(3):
                        acc[i] += rgba[i] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                pixel = tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(alpha * 255)),)
            else:
                pixel = (0, 0, 0, 0)
            row.append(pixel)
        rows.append(row)
    return rows

def ico(rows):
    """An icon file of one 32-bit image with its AND mask."""
    xor = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((WIDTH + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", WIDTH, HEIGHT, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image

def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)
    width = len(rows[0])
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(top, "window", "qorvane.ico"), "wb") as f:
        f.write(ico(render(WIDTH)))
    with open(os.path.join(top, "app", "qorvane.png"), "wb") as f:
        f.write(png(render(48)))

if __name__ == "__main__":
    main()
