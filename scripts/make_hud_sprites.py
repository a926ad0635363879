#!/usr/bin/env python3
"""Writes the in-race HUD's sprite textures (white shapes, tinted by the
images that use them) to content/Resources/UI/HUD/: a rounded rectangle for
nine-sliced panels and buttons, a disc, a ring, a heart and a pointing hand.
Anti-aliased by 4x4 supersampling. Standard library only; run it again after
changing a shape:  python3 scripts/make_hud_sprites.py"""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "Resources", "UI", "HUD")
SS = 4  # supersamples per axis


def write_png(path, size, coverage):
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            a = coverage(x, size - 1 - y)  # y up, as the canvas
            row += bytes((255, 255, 255, max(0, min(255, round(a * 255)))))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def supersampled(size, inside):
    def coverage(px, py):
        hits = 0
        for sy in range(SS):
            for sx in range(SS):
                x = (px + (sx + 0.5) / SS) / size
                y = (py + (sy + 0.5) / SS) / size
                hits += inside(x, y)
        return hits / (SS * SS)

    return coverage


def rounded_rect(radius):
    def inside(x, y):
        dx = max(radius - x, 0.0, x - (1.0 - radius))
        dy = max(radius - y, 0.0, y - (1.0 - radius))
        return dx * dx + dy * dy <= radius * radius

    return inside


def disc(x, y):
    return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.49 ** 2


def ring(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    return 0.40 <= d <= 0.49


def heart(x, y):
    # The classic implicit heart, (u^2 + v^2 - 1)^3 - u^2 v^3 <= 0, fitted into the square.
    u = (x - 0.5) * 2.6
    v = (y - 0.45) * 2.6
    return (u * u + v * v - 1.0) ** 3 - u * u * v ** 3 <= 0.0


def hand(x, y):
    # A fingertip over a palm: a capsule pointing up on a rounded block.
    finger = abs(x - 0.42) <= 0.11 and 0.35 <= y <= 0.85 or math.hypot(x - 0.42, y - 0.85) <= 0.11
    palm = rounded_rect(0.12)((x - 0.22) / 0.62, (y - 0.05) / 0.45) if 0.22 <= x <= 0.84 and 0.05 <= y <= 0.50 else False
    return finger or palm


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "RoundedRect.png"), 64, supersampled(64, rounded_rect(0.375)))
    write_png(os.path.join(OUT, "Disc.png"), 128, supersampled(128, disc))
    write_png(os.path.join(OUT, "Ring.png"), 128, supersampled(128, ring))
    write_png(os.path.join(OUT, "Heart.png"), 128, supersampled(128, heart))
    write_png(os.path.join(OUT, "Hand.png"), 128, supersampled(128, hand))


if __name__ == "__main__":
    main()
