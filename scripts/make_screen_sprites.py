#!/usr/bin/env python3
"""Writes the pictures of the screens around the race to content/Resources/UI/Screens/:
one icon per hat (and one for no hat), a racer silhouette that the skin buttons
tint with the skin's colour, one picture per tournament on its theme, rounded
button backgrounds (white, tinted by the images that use them, nine-sliced),
a padlock and a cup. Flat colours with dark outlines, drawn from signed
distance functions and anti-aliased by supersampling. No text is drawn: every
word on screen comes from the localisation table.
Standard library only; run it again after changing a picture:
    python3 scripts/make_screen_sprites.py"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "content", "Resources", "UI", "Screens")
ASSET = "UI/Screens/"
SS = 3        # supersamples per axis
ICON = 96     # pixels per side of hats, skin and tournament pictures
OUTLINE = 0.028
INK = (0.13, 0.11, 0.18, 1.0)


# ---- PNG ------------------------------------------------------------------------------------------------------------

def write_png(path, size, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..1, y up as the canvas."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            r, g, b, a = pixel(x, size - 1 - y)
            row += bytes(max(0, min(255, round(c * 255))) for c in (r, g, b, a))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_sprite(name, size, pixel, border=None):
    write_png(os.path.join(OUT, name + ".png"), size, pixel)
    sprite = {"texture": {"asset": ASSET + name}, "pixelsPerUnit": 100}
    if border is not None:
        sprite["border"] = [border] * 4
    with open(os.path.join(OUT, name + ".sprite.json"), "w") as f:
        json.dump(sprite, f, indent=1)
        f.write("\n")


# ---- Shapes: signed distances in unit coordinates (0..1, y up) -----------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def polygon(*pts):
    n = len(pts)

    def d(x, y):
        best = 1e9
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - r
    return d


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


# ---- Rendering -----------------------------------------------------------------------------------------------------

class Layer:
    def __init__(self, shape, colour, outline=True):
        self.shape, self.colour, self.outline = shape, colour, outline


def render(layers, size=ICON):
    """Top layer last. Outlined layers draw a dark rim round themselves over what lies below."""
    ordered = list(reversed(layers))

    def sample(x, y):
        for layer in ordered:
            d = layer.shape(x, y)
            if d <= 0.0:
                return layer.colour
            if layer.outline and d <= OUTLINE:
                return INK
        return None

    def pixel(px, py):
        r = g = b = a = 0.0
        for sy in range(SS):
            for sx in range(SS):
                c = sample((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                if c:
                    r += c[0] * c[3]
                    g += c[1] * c[3]
                    b += c[2] * c[3]
                    a += c[3]
        n = SS * SS
        if a <= 0.0:
            return (0.0, 0.0, 0.0, 0.0)
        return (r / a, g / a, b / a, a / n)

    return pixel


# ---- Hats ------------------------------------------------------------------------------------------------------------

def hat_viking():
    horn_l = polygon((0.30, 0.50), (0.10, 0.62), (0.08, 0.86), (0.18, 0.66), (0.34, 0.58))
    horn_r = polygon((0.70, 0.50), (0.90, 0.62), (0.92, 0.86), (0.82, 0.66), (0.66, 0.58))
    dome = intersect(circle(0.5, 0.42, 0.30), box(0.5, 0.62, 0.4, 0.22))
    return [Layer(horn_l, hexc("F3EBD3")), Layer(horn_r, hexc("F3EBD3")),
            Layer(dome, hexc("A9B4C2")), Layer(box(0.5, 0.40, 0.33, 0.06, 0.03), hexc("C98A3C")),
            Layer(circle(0.36, 0.40, 0.022), hexc("FFE27A"), False), Layer(circle(0.5, 0.40, 0.022), hexc("FFE27A"), False),
            Layer(circle(0.64, 0.40, 0.022), hexc("FFE27A"), False),
            Layer(ellipse(0.40, 0.60, 0.06, 0.035), hexc("E3EAF2", 0.9), False)]


def hat_summer():
    return [Layer(ellipse(0.5, 0.38, 0.44, 0.12), hexc("F7A8C8")),
            Layer(intersect(ellipse(0.5, 0.42, 0.22, 0.30), box(0.5, 0.62, 0.3, 0.22)), hexc("F7A8C8")),
            Layer(box(0.5, 0.45, 0.215, 0.045), hexc("FFFFFF"), False),
            Layer(circle(0.66, 0.48, 0.07), hexc("FFD23F")), Layer(circle(0.66, 0.48, 0.03), hexc("F08A24"), False)]


def hat_witch():
    return [Layer(ellipse(0.5, 0.24, 0.44, 0.09), hexc("4B2563")),
            Layer(polygon((0.28, 0.26), (0.72, 0.26), (0.62, 0.62), (0.82, 0.90), (0.50, 0.70)), hexc("4B2563")),
            Layer(polygon((0.295, 0.27), (0.705, 0.27), (0.675, 0.37), (0.325, 0.37)), hexc("8E44AD"), False),
            Layer(box(0.5, 0.32, 0.07, 0.05, 0.01), hexc("FFD23F")),
            Layer(box(0.5, 0.32, 0.035, 0.022), hexc("8E44AD"), False)]


def hat_uncle_sam():
    layers = [Layer(ellipse(0.5, 0.22, 0.40, 0.08), hexc("1F3A93")),
              Layer(box(0.5, 0.52, 0.22, 0.30, 0.02), hexc("FFFFFF"))]
    for i, x in enumerate((0.33, 0.45, 0.57, 0.69)):
        if i % 2 == 0:
            layers.append(Layer(box(x + 0.06, 0.58, 0.05, 0.23), hexc("D83A34"), False))
    layers.append(Layer(box(0.5, 0.30, 0.22, 0.06), hexc("1F3A93")))
    star = [(0.5 + (0.06 if i % 2 == 0 else 0.025) * math.sin(i * math.pi / 5),
             0.30 + (0.06 if i % 2 == 0 else 0.025) * math.cos(i * math.pi / 5)) for i in range(10)]
    layers.append(Layer(polygon(*star), hexc("FFFFFF"), False))
    return layers


def hat_straw():
    return [Layer(ellipse(0.5, 0.36, 0.46, 0.13), hexc("E9C46A")),
            Layer(intersect(ellipse(0.5, 0.40, 0.24, 0.30), box(0.5, 0.60, 0.3, 0.22)), hexc("E9C46A")),
            Layer(box(0.5, 0.43, 0.235, 0.05), hexc("D83A34"), False),
            Layer(segment(0.12, 0.34, 0.88, 0.34, 0.006), hexc("C9A04A"), False),
            Layer(segment(0.30, 0.56, 0.70, 0.56, 0.006), hexc("C9A04A"), False)]


def hat_rabbit_ears():
    return [Layer(ellipse(0.36, 0.58, 0.10, 0.30), hexc("FFFFFF")), Layer(ellipse(0.64, 0.58, 0.10, 0.30), hexc("FFFFFF")),
            Layer(ellipse(0.36, 0.60, 0.05, 0.22), hexc("F48FB1"), False),
            Layer(ellipse(0.64, 0.60, 0.05, 0.22), hexc("F48FB1"), False),
            Layer(intersect(subtract(circle(0.5, 0.10, 0.36), circle(0.5, 0.10, 0.29)), box(0.5, 0.4, 0.5, 0.3)),
                  hexc("F48FB1"))]


def hat_roman():
    crest = intersect(ellipse(0.5, 0.52, 0.38, 0.36), box(0.5, 0.80, 0.5, 0.18))
    return [Layer(crest, hexc("D83A34")),
            Layer(intersect(circle(0.5, 0.36, 0.30), box(0.5, 0.56, 0.4, 0.22)), hexc("F2B632")),
            Layer(box(0.5, 0.36, 0.34, 0.05, 0.025), hexc("C98A1C")),
            Layer(box(0.5, 0.50, 0.03, 0.12), hexc("FFE27A"), False)]


def hat_party():
    cone = polygon((0.26, 0.18), (0.74, 0.18), (0.50, 0.82))
    stripes = [Layer(intersect(cone, polygon((0.0, y), (1.0, y + 0.16), (1.0, y + 0.26), (0.0, y + 0.10))),
                     hexc("FFD23F"), False) for y in (0.14, 0.38, 0.62)]
    return ([Layer(cone, hexc("3A8DDE"))] + stripes +
            [Layer(circle(0.5, 0.84, 0.08), hexc("F48FB1")), Layer(ellipse(0.5, 0.18, 0.26, 0.05), hexc("F48FB1"))])


def hat_jester():
    left = polygon((0.26, 0.30), (0.50, 0.34), (0.20, 0.62), (0.08, 0.80))
    mid = polygon((0.38, 0.34), (0.62, 0.34), (0.50, 0.88))
    right = polygon((0.50, 0.34), (0.74, 0.30), (0.92, 0.80), (0.80, 0.62))
    return [Layer(left, hexc("4CB944")), Layer(right, hexc("4CB944")), Layer(mid, hexc("D83A34")),
            Layer(box(0.5, 0.28, 0.28, 0.07, 0.035), hexc("FFD23F")),
            Layer(circle(0.08, 0.80, 0.055), hexc("FFD23F")), Layer(circle(0.92, 0.80, 0.055), hexc("FFD23F")),
            Layer(circle(0.50, 0.88, 0.055), hexc("FFD23F"))]


def hat_crown():
    body = polygon((0.18, 0.22), (0.82, 0.22), (0.86, 0.72), (0.68, 0.52), (0.50, 0.78), (0.32, 0.52), (0.14, 0.72))
    return [Layer(body, hexc("F7C531")),
            Layer(box(0.5, 0.28, 0.32, 0.05), hexc("E0A81E"), False),
            Layer(circle(0.14, 0.74, 0.045), hexc("FFE27A")), Layer(circle(0.50, 0.80, 0.045), hexc("FFE27A")),
            Layer(circle(0.86, 0.74, 0.045), hexc("FFE27A")),
            Layer(circle(0.34, 0.38, 0.045), hexc("D83A34")), Layer(circle(0.50, 0.40, 0.05), hexc("3A8DDE")),
            Layer(circle(0.66, 0.38, 0.045), hexc("4CB944"))]


def hat_chef():
    puff = union(circle(0.32, 0.62, 0.16), circle(0.50, 0.70, 0.19), circle(0.68, 0.62, 0.16),
                 box(0.5, 0.48, 0.20, 0.14))
    return [Layer(puff, hexc("FFFFFF")), Layer(box(0.5, 0.28, 0.22, 0.09, 0.02), hexc("F1F1F6")),
            Layer(segment(0.42, 0.42, 0.42, 0.56, 0.008), hexc("D5D8E0"), False),
            Layer(segment(0.58, 0.42, 0.58, 0.56, 0.008), hexc("D5D8E0"), False)]


def hat_cap():
    return [Layer(ellipse(0.66, 0.32, 0.28, 0.07), hexc("1F5FBF")),
            Layer(intersect(circle(0.46, 0.32, 0.30), box(0.46, 0.55, 0.4, 0.23)), hexc("3A8DDE")),
            Layer(circle(0.46, 0.63, 0.035), hexc("1F5FBF")),
            Layer(intersect(circle(0.46, 0.32, 0.30), box(0.66, 0.55, 0.04, 0.23)), hexc("FFFFFF"), False)]


def hat_visor_cap():
    """A sun visor seen from the side: a headband and a long peak, no crown."""
    band = box(0.38, 0.58, 0.30, 0.12, 0.12)
    peak = intersect(ellipse(0.64, 0.48, 0.34, 0.18), box(0.64, 0.37, 0.36, 0.13))
    return [Layer(peak, hexc("1E8C70")), Layer(band, hexc("2EAD8E")),
            Layer(box(0.38, 0.58, 0.25, 0.035, 0.035), hexc("FFFFFF"), False),
            Layer(ellipse(0.70, 0.40, 0.18, 0.035), hexc("36C6A2"), False)]


def hat_none():
    ring = subtract(circle(0.5, 0.5, 0.34), circle(0.5, 0.5, 0.25))
    bar = intersect(polygon((0.24, 0.70), (0.30, 0.76), (0.76, 0.30), (0.70, 0.24)), circle(0.5, 0.5, 0.3))
    return [Layer(union(ring, bar), hexc("9AA0AE"))]


HATS = {"Viking": hat_viking, "SummerHat": hat_summer, "Witch": hat_witch, "UncleSam": hat_uncle_sam,
        "Straw": hat_straw, "RabbitEars": hat_rabbit_ears, "Roman": hat_roman, "Party": hat_party,
        "Jester": hat_jester, "Crown": hat_crown, "Chef": hat_chef, "Cap": hat_cap, "VisorCap": hat_visor_cap,
        "None": hat_none}


def racer_silhouette():
    """White, so that an image's colour paints it in the skin's colour; eyes and feet stay dark."""
    body = union(box(0.5, 0.50, 0.26, 0.34, 0.24), ellipse(0.36, 0.13, 0.10, 0.06), ellipse(0.64, 0.13, 0.10, 0.06))
    return [Layer(body, (1, 1, 1, 1)),
            Layer(ellipse(0.41, 0.62, 0.045, 0.07), INK, False), Layer(ellipse(0.59, 0.62, 0.045, 0.07), INK, False),
            Layer(ellipse(0.38, 0.72, 0.06, 0.05), (1, 1, 1, 0.55), False)]


# ---- Tournaments -----------------------------------------------------------------------------------------------------

SKY = hexc("8FD3FF")
GROUND = hexc("B8E986")
FRAME = box(0.5, 0.5, 0.47, 0.47, 0.14)


def framed(scene):
    """A picture inside a rounded square: sky behind, the scene clipped to the frame."""
    layers = [Layer(FRAME, SKY)]
    for layer in scene:
        layers.append(Layer(intersect(layer.shape, FRAME), layer.colour, layer.outline))
    layers.append(Layer(subtract(FRAME, box(0.5, 0.5, 0.44, 0.44, 0.12)), hexc("FFFFFF"), False))
    return layers


def tournament_wall_dash():
    scene = [Layer(box(0.5, 0.12, 0.6, 0.14), GROUND, False)]
    wall = subtract(box(0.5, 0.50, 0.34, 0.30, 0.02), box(0.58, 0.34, 0.10, 0.16, 0.04))
    scene.append(Layer(wall, hexc("D83A34")))
    for row in range(4):
        y = 0.30 + row * 0.14
        scene.append(Layer(intersect(wall, box(0.5, y, 0.34, 0.01)), hexc("F4F4F4"), False))
        for i in range(4):
            x = 0.22 + i * 0.18 + (0.09 if row % 2 else 0.0)
            scene.append(Layer(intersect(wall, box(x, y + 0.07, 0.01, 0.06)), hexc("F4F4F4"), False))
    scene.append(Layer(box(0.58, 0.34, 0.10, 0.16, 0.04), hexc("FFD23F")))
    scene.append(Layer(circle(0.64, 0.34, 0.02), INK, False))
    return framed(scene)


def tournament_ballmageddon():
    scene = [Layer(polygon((0.0, 0.0), (1.0, 0.0), (1.0, 0.22), (0.0, 0.46)), GROUND, False),
             Layer(circle(0.30, 0.64, 0.17), hexc("D83A34")), Layer(circle(0.26, 0.70, 0.05), hexc("FFFFFF", 0.6), False),
             Layer(circle(0.70, 0.44, 0.14), hexc("FFD23F")), Layer(circle(0.67, 0.49, 0.04), hexc("FFFFFF", 0.6), False),
             Layer(circle(0.50, 0.24, 0.10), hexc("3A8DDE")), Layer(circle(0.48, 0.27, 0.03), hexc("FFFFFF", 0.6), False)]
    return framed(scene)


def tournament_sticky_slopes():
    slope = polygon((0.0, 0.0), (1.0, 0.0), (1.0, 0.30), (0.0, 0.70))
    slime = union(polygon((0.0, 0.62), (1.0, 0.22), (1.0, 0.30), (0.0, 0.70)),
                  ellipse(0.30, 0.50, 0.05, 0.10), ellipse(0.58, 0.38, 0.04, 0.08), ellipse(0.82, 0.27, 0.05, 0.09))
    return framed([Layer(slope, hexc("F3E1C0")), Layer(slime, hexc("7CDB3A")),
                   Layer(circle(0.72, 0.68, 0.10), hexc("7CDB3A")), Layer(circle(0.69, 0.71, 0.03), hexc("D8FFB0"), False)])


def tournament_loggers_sprint():
    scene = [Layer(box(0.5, 0.20, 0.6, 0.20), hexc("5FB4E8"), False)]
    for cx, cy, half in ((0.42, 0.30, 0.30), (0.58, 0.60, 0.28)):
        scene.append(Layer(box(cx, cy, half, 0.09, 0.09), hexc("A0663A")))
        scene.append(Layer(ellipse(cx + half - 0.07, cy, 0.06, 0.085), hexc("E8C38F")))
        scene.append(Layer(ellipse(cx + half - 0.07, cy, 0.025, 0.04), hexc("C08A55"), False))
        scene.append(Layer(segment(cx - half + 0.10, cy + 0.03, cx + 0.05, cy + 0.03, 0.008), hexc("7A4A26"), False))
    return framed(scene)


def tournament_holey_poley():
    floor = polygon((0.0, 0.0), (1.0, 0.0), (1.0, 0.50), (0.0, 0.50))
    holes = union(ellipse(0.26, 0.22, 0.12, 0.06), ellipse(0.66, 0.34, 0.10, 0.05), ellipse(0.74, 0.12, 0.08, 0.04))
    scene = [Layer(subtract(floor, holes), hexc("F2D22E")), Layer(intersect(floor, holes), hexc("2B2B2B"), False)]
    for x, top in ((0.44, 0.80), (0.84, 0.70), (0.14, 0.66)):
        pole = box(x, (top + 0.20) / 2, 0.04, (top - 0.20) / 2, 0.02)
        scene.append(Layer(pole, hexc("FFFFFF")))
        for k in range(3):
            y = 0.30 + k * 0.16
            if y < top - 0.04:
                scene.append(Layer(intersect(pole, box(x, y, 0.05, 0.04)), hexc("D83A34"), False))
    return framed(scene)


TOURNAMENTS = {"WallDash": tournament_wall_dash, "Ballmageddon": tournament_ballmageddon,
               "StickySlopes": tournament_sticky_slopes, "LoggersSprint": tournament_loggers_sprint,
               "HoleyPoley": tournament_holey_poley}


# ---- Buttons and small icons ---------------------------------------------------------------------------------------

BUTTON = 96
TOURNAMENT_BACKGROUNDS = [(0.20, 0.55, 0.90), (0.55, 0.30, 0.85)]   # alternate down the list
BUTTON_BORDER = 32


def button_pixel(selected, tint=(1.0, 1.0, 1.0)):
    """A rounded slab with a darker lip underneath, so a button looks like a toy block. White ones are
    tinted by their image; the tournament entries' come coloured, as their images only grey them out."""
    def shade(k):
        return (tint[0] * k, tint[1] * k, tint[2] * k, 1)
    outer = box(0.5, 0.5, 0.5, 0.5, 0.30)
    face = box(0.5, 0.54, 0.5, 0.46, 0.30)
    ring = subtract(box(0.5, 0.54, 0.44, 0.40, 0.24), box(0.5, 0.54, 0.38, 0.34, 0.18))
    layers = [Layer(outer, shade(0.74), False), Layer(face, shade(1.0), False),
              Layer(box(0.5, 0.86, 0.38, 0.05, 0.05), shade(1.0), False)]
    if selected:
        layers.append(Layer(ring, hexc("FFB627"), False))
    return render(layers, BUTTON)


def padlock():
    return [Layer(subtract(box(0.5, 0.64, 0.20, 0.22, 0.20), box(0.5, 0.62, 0.12, 0.16, 0.12)), hexc("C7CCD6")),
            Layer(box(0.5, 0.36, 0.28, 0.22, 0.06), hexc("F7C531")),
            Layer(union(circle(0.5, 0.40, 0.055), box(0.5, 0.31, 0.025, 0.07)), INK, False)]


def cup():
    bowl = intersect(circle(0.5, 0.66, 0.28), box(0.5, 0.58, 0.3, 0.20))
    handles = subtract(union(circle(0.22, 0.64, 0.12), circle(0.78, 0.64, 0.12)),
                       union(circle(0.22, 0.64, 0.065), circle(0.78, 0.64, 0.065)))
    return [Layer(handles, (1, 1, 1, 1)), Layer(bowl, (1, 1, 1, 1)), Layer(box(0.5, 0.30, 0.05, 0.10), (1, 1, 1, 1)),
            Layer(box(0.5, 0.16, 0.20, 0.06, 0.03), (1, 1, 1, 1)),
            Layer(ellipse(0.40, 0.70, 0.05, 0.09), (1, 1, 1, 0.45), False)]


def main():
    os.makedirs(OUT, exist_ok=True)
    for hat, layers in HATS.items():
        write_sprite("Hat_" + hat, ICON, render(layers()))
    write_sprite("Skin", ICON, render(racer_silhouette()))
    for tournament, layers in TOURNAMENTS.items():
        write_sprite("Tournament_" + tournament, ICON, render(layers()))
    write_sprite("Button", BUTTON, button_pixel(False), BUTTON_BORDER)
    write_sprite("ButtonSelected", BUTTON, button_pixel(True), BUTTON_BORDER)
    for i, tint in enumerate(TOURNAMENT_BACKGROUNDS):
        write_sprite("TournamentBg%d" % (i + 1), BUTTON, button_pixel(False, tint), BUTTON_BORDER)
    write_sprite("Padlock", ICON, render(padlock()))
    write_sprite("Cup", ICON, render(cup()))


if __name__ == "__main__":
    main()
