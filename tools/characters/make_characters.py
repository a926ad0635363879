#!/usr/bin/env python3
"""Builds the racers' content: body, face, hat, foot and trophy meshes, the
marker's sprites, the animator controller and clips, and the player and bot
templates, into content/Resources/Characters/.

Run from anywhere: python3 tools/characters/make_characters.py
Everything is made from code here (no input files); the output is committed.
Coordinates are the engine's: left-handed, y up, z forward (the racer faces +z).
"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "Resources", "Characters")
RES = "Characters"  # resource path prefix


# ---- small vector helpers ------------------------------------------------------

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))
def norm(a):
    l = length(a)
    return (0.0, 1.0, 0.0) if l < 1e-9 else mul(a, 1.0 / l)


def hexcol(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


# ---- mesh builder ----------------------------------------------------------------

class Mesh:
    """Vertices with normals and colours, triangles whose front faces outwards
    (the engine draws the side from which the corners run clockwise, which is
    the side cross(b - a, c - a) points to), optional bone weights."""

    def __init__(self):
        self.v, self.n, self.c, self.t, self.w = [], [], [], [], []

    def vertex(self, p, n, col, weights=None):
        self.v.append(p)
        self.n.append(norm(n))
        self.c.append(col)
        self.w.append(weights or [])
        return len(self.v) - 1

    def tri(self, a, b, c):
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        face = cross(sub(pb, pa), sub(pc, pa))
        if length(face) < 1e-12:
            return
        outward = add(add(self.n[a], self.n[b]), self.n[c])
        if dot(face, outward) < 0:
            b, c = c, b
        self.t += [a, b, c]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def grid(self, rows):
        """Joins consecutive rings (lists of vertex indices of equal length, closed loops)."""
        for r in range(len(rows) - 1):
            ra, rb = rows[r], rows[r + 1]
            n = len(ra)
            for i in range(n):
                j = (i + 1) % n
                self.quad(ra[i], ra[j], rb[j], rb[i])

    def extend(self, other):
        base = len(self.v)
        self.v += other.v
        self.n += other.n
        self.c += other.c
        self.w += other.w
        self.t += [i + base for i in other.t]

    def transform(self, fn_point, fn_normal):
        self.v = [fn_point(p) for p in self.v]
        self.n = [norm(fn_normal(n)) for n in self.n]
        return self

    def to_json(self, bindposes=None):
        r = lambda x: round(x, 4)
        data = {
            "vertices": [[r(p[0]), r(p[1]), r(p[2])] for p in self.v],
            "normals": [[r(p[0]), r(p[1]), r(p[2])] for p in self.n],
            "colors": [[r(c[0]), r(c[1]), r(c[2]), r(c[3])] for c in self.c],
            "triangles": self.t,
        }
        if bindposes is not None:
            data["boneWeights"] = [[[b, r(w)] for b, w in ws] for ws in self.w]
            data["bindposes"] = bindposes
        return data


def lathe(profile, segments=24, colour=(1, 1, 1, 1), centre=(0, 0, 0), sx=1.0, sz=1.0, power=2.0,
          colour_fn=None, weights_fn=None):
    """A surface of revolution about y from (radius, y) points, bottom to top.
    `power` above 2 squares the cross-section (a superellipse)."""
    m = Mesh()
    rows = []
    for i, (rad, y) in enumerate(profile):
        # Normal in the (radial, y) plane from the profile's slope.
        p0 = profile[max(i - 1, 0)]
        p1 = profile[min(i + 1, len(profile) - 1)]
        dr, dy = p1[0] - p0[0], p1[1] - p0[1]
        nr, ny = dy, -dr
        row = []
        for s in range(segments):
            a = 2 * math.pi * s / segments
            ca, sa = math.cos(a), math.sin(a)
            k = (abs(ca) ** power + abs(sa) ** power) ** (-1.0 / power)  # superellipse radius factor
            x, z = rad * ca * k * sx, rad * sa * k * sz
            p = (centre[0] + x, centre[1] + y, centre[2] + z)
            n = (nr * ca / sx, ny, nr * sa / sz)
            if length(n) < 1e-9:
                n = (0, 1 if i == len(profile) - 1 else -1, 0)
            col = colour_fn(i, s, p) if colour_fn else colour
            row.append(m.vertex(p, n, col, weights_fn(p) if weights_fn else None))
        rows.append(row)
    m.grid(rows)
    return m


def ellipsoid(centre, radii, colour, rings=10, segments=16, colour_fn=None, weights_fn=None):
    prof = []
    for i in range(rings + 1):
        t = -math.pi / 2 + math.pi * i / rings
        prof.append((math.cos(t), math.sin(t)))
    m = lathe(prof, segments, colour, (0, 0, 0), 1, 1, 2.0, colour_fn=None)
    rx, ry, rz = radii
    m.transform(lambda p: (centre[0] + p[0] * rx, centre[1] + p[1] * ry, centre[2] + p[2] * rz),
                lambda n: (n[0] / rx, n[1] / ry, n[2] / rz))
    if colour_fn:
        m.c = [colour_fn(p) for p in m.v]
    if weights_fn:
        m.w = [weights_fn(p) for p in m.v]
    return m


def tube(path, radii, colour, segments=10, cap=True):
    """A tube along a polyline with a radius per point (0 closes a tip)."""
    m = Mesh()
    rows = []
    up = (0, 1, 0)
    for i, p in enumerate(path):
        d = norm(sub(path[min(i + 1, len(path) - 1)], path[max(i - 1, 0)]))
        ref = up if abs(dot(d, up)) < 0.9 else (1, 0, 0)
        u = norm(cross(d, ref))
        v = norm(cross(u, d))
        row = []
        for s in range(segments):
            a = 2 * math.pi * s / segments
            n = add(mul(u, math.cos(a)), mul(v, math.sin(a)))
            row.append(m.vertex(add(p, mul(n, radii[i])), n, colour))
        rows.append(row)
    m.grid(rows)
    if cap:
        for end, row, sign in ((path[0], rows[0], -1), (path[-1], rows[-1], 1)):
            d = norm(sub(path[-1], path[-2])) if sign > 0 else norm(sub(path[0], path[1]))
            c = m.vertex(end, d, colour)
            for s in range(segments):
                m.tri(c, row[s], row[(s + 1) % segments])
    return m


def rotate_y(m, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    # Left-handed yaw: +deg turns forward (+z) towards right (+x).
    f = lambda p: (p[0] * ca + p[2] * sa, p[1], -p[0] * sa + p[2] * ca)
    return m.transform(f, f)


def rotate_x(m, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    # Left-handed pitch: +deg tips forward (+z) down.
    f = lambda p: (p[0], p[1] * ca - p[2] * sa, p[1] * sa + p[2] * ca)
    return m.transform(f, f)


def rotate_z(m, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    f = lambda p: (p[0] * ca - p[1] * sa, p[0] * sa + p[1] * ca, p[2])
    return m.transform(f, f)


def translate(m, d):
    return m.transform(lambda p: add(p, d), lambda n: n)


def combine(*meshes):
    out = Mesh()
    for m in meshes:
        out.extend(m)
    return out


# ---- files ------------------------------------------------------------------------

def write_json(rel, data, compact=True):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"))
        else:
            json.dump(data, f, indent=1)
        f.write("\n")


def write_png(rel, width, height, pixel_fn):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            # Image row 0 is the top; pixel_fn takes y up from the bottom in [0, 1].
            r, g, b, a = pixel_fn((x + 0.5) / width, 1.0 - (y + 0.5) / height)
            row += bytes([max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a)])
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", raw) + chunk(b"IEND", b"")
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- body variants ----------------------------------------------------------------

SPINE_BONES = 4
HIP_Y = 0.3
MARKER_HEIGHT = 2.45  # above the tallest body with the tallest hat


class Variant:
    def __init__(self, name, height, radius_fn, power, chain_length, hand_y, hat_scale):
        self.name = name
        self.height = height          # top of the head above the ground
        self.radius_fn = radius_fn    # body radius at a height
        self.power = power            # cross-section squareness
        self.chain_length = chain_length
        self.hand_y = hand_y
        self.hat_scale = hat_scale

    def bone_y(self, i):
        return HIP_Y + self.chain_length * i / (SPINE_BONES - 1)

    def head_y(self):
        return self.bone_y(SPINE_BONES - 1)

    def face_y(self):
        return self.head_y() - 0.1


def egg(bottom, top, widest_y, widest_r, top_round=1.0, bottom_round=1.0):
    """A smooth egg-like radius profile between bottom and top heights."""
    def r(y):
        if y <= widest_y:
            t = (widest_y - y) / (widest_y - bottom)
            return widest_r * math.sqrt(max(0.0, 1 - t ** (2 * bottom_round)))
        t = (y - widest_y) / (top - widest_y)
        return widest_r * math.sqrt(max(0.0, 1 - t ** (2 * top_round)))
    return r


VARIANTS = [
    Variant("Round", 1.45, egg(0.08, 1.45, 0.62, 0.56, 1.15, 1.6), 2.0, 0.9, 0.78, 1.0),
    Variant("Tall", 1.78, egg(0.08, 1.78, 0.7, 0.44, 1.6, 1.8), 2.0, 1.2, 0.85, 0.86),
    Variant("Chunky", 1.38, egg(0.08, 1.38, 0.55, 0.6, 2.2, 2.4), 2.7, 0.84, 0.72, 1.08),
]


def spine_weights(v, y):
    ys = [v.bone_y(i) for i in range(SPINE_BONES)]
    if y <= ys[0]:
        return [[0, 1.0]]
    if y >= ys[-1]:
        return [[SPINE_BONES - 1, 1.0]]
    for i in range(SPINE_BONES - 1):
        if ys[i] <= y <= ys[i + 1]:
            t = (y - ys[i]) / (ys[i + 1] - ys[i])
            # Smoothstep keeps each section firm in its middle.
            t = t * t * (3 - 2 * t)
            return [[i, 1 - t], [i + 1, t]]
    return [[0, 1.0]]


HAND_L, HAND_R = SPINE_BONES, SPINE_BONES + 1


def hand_positions(v):
    r = v.radius_fn(v.hand_y)
    return [(-(r + 0.05), v.hand_y, 0.04), (r + 0.05, v.hand_y, 0.04)]


def body_mesh(v):
    rings = 26
    prof = []
    for i in range(rings + 1):
        # Denser rings near the ends, where the curve is tight.
        t = 0.5 - 0.5 * math.cos(math.pi * i / rings)
        y = 0.08 + (v.height - 0.08) * t
        prof.append((v.radius_fn(y), y))
    white = (1, 1, 1, 1)
    body = lathe(prof, 28, white, (0, 0, 0), 1.0, 0.92, v.power, weights_fn=lambda p: spine_weights(v, p[1]))
    hands = []
    for k, hp in enumerate(hand_positions(v)):
        bone = HAND_L if k == 0 else HAND_R
        hands.append(ellipsoid(hp, (0.11, 0.13, 0.11), white, 6, 10, weights_fn=lambda p, b=bone: [[b, 1.0]]))
    mesh = combine(body, *hands)
    bones = [(0, v.bone_y(i), 0) for i in range(SPINE_BONES)] + hand_positions(v)
    bindposes = [[[1, 0, 0, -b[0]], [0, 1, 0, -b[1]], [0, 0, 1, -b[2]], [0, 0, 0, 1]] for b in bones]
    return mesh.to_json(bindposes)


def foot_mesh():
    dark = hexcol("#3A3A44")
    sole = ellipsoid((0, 0.07, 0.03), (0.13, 0.08, 0.19), dark, 6, 12)
    return sole.to_json()


# ---- faces ------------------------------------------------------------------------

BLACK = hexcol("#1B1B22")
WHITE = hexcol("#FFFFFF")
MOUTH = hexcol("#7A1F2B")
TONGUE = hexcol("#F07A8A")
BLUE = hexcol("#5AB4F0")


def face_shapes(expression):
    """2D shapes (x right, y up, metres on the face) as (kind, params, colour, layer)."""
    ex, ey = 0.11, 0.05
    s = []
    if expression == "Blank":
        for x in (-ex, ex):
            s.append(("ellipse", (x, ey, 0.045, 0.065), BLACK, 0))
            s.append(("ellipse", (x + 0.015, ey + 0.025, 0.014, 0.016), WHITE, 1))
        s.append(("bar", (-0.05, -0.09, 0.05, -0.09, 0.014), MOUTH, 0))
    elif expression == "Happy":
        for x in (-ex, ex):
            s.append(("arc", (x, ey - 0.02, 0.05, 20, 160, 0.018), BLACK, 0))
        s.append(("halfdisc", (0, -0.06, 0.1, 0.07), MOUTH, 0))
        s.append(("ellipse", (0, -0.105, 0.05, 0.022), TONGUE, 1))
    elif expression == "Sad":
        for x in (-ex, ex):
            s.append(("ellipse", (x, ey - 0.01, 0.04, 0.055), BLACK, 0))
            s.append(("ellipse", (x + 0.012, ey + 0.01, 0.012, 0.014), WHITE, 1))
            side = 1 if x > 0 else -1
            s.append(("bar", (x - 0.05 * side, ey + 0.095, x + 0.04 * side, ey + 0.07, 0.013), BLACK, 0))
        s.append(("arc", (0, -0.14, 0.075, 40, 140, 0.018), MOUTH, 0))
        s.append(("ellipse", (ex + 0.01, ey - 0.09, 0.018, 0.03), BLUE, 1))
    elif expression == "Angry":
        for x in (-ex, ex):
            s.append(("ellipse", (x, ey - 0.01, 0.04, 0.05), BLACK, 0))
            side = 1 if x > 0 else -1
            s.append(("bar", (x - 0.05 * side, ey + 0.065, x + 0.045 * side, ey + 0.1, 0.016), BLACK, 0))
        s.append(("arc", (0, -0.135, 0.07, 55, 125, 0.02), MOUTH, 0))
    elif expression == "Surprised":
        for x in (-ex, ex):
            s.append(("ellipse", (x, ey, 0.05, 0.06), WHITE, 0))
            s.append(("ellipse", (x, ey, 0.028, 0.034), BLACK, 1))
        s.append(("ellipse", (0, -0.09, 0.03, 0.035), MOUTH, 0))
    elif expression == "SuperSurprised":
        for x in (-ex - 0.005, ex + 0.005):
            s.append(("ellipse", (x, ey + 0.01, 0.065, 0.078), WHITE, 0))
            s.append(("ellipse", (x, ey + 0.01, 0.024, 0.028), BLACK, 1))
            side = 1 if x > 0 else -1
            s.append(("arc", (x, ey + 0.09, 0.05, 30, 150, 0.012), BLACK, 0))
        s.append(("ellipse", (0, -0.1, 0.055, 0.065), MOUTH, 0))
        s.append(("ellipse", (0, -0.125, 0.03, 0.02), TONGUE, 1))
    return s


def shape_polygon(kind, p):
    """Points of a convex outline (for a fan), or a strip for bars and arcs."""
    if kind == "ellipse":
        cx, cy, rx, ry = p
        return "fan", [(cx + rx * math.cos(a), cy + ry * math.sin(a)) for a in
                       [2 * math.pi * i / 18 for i in range(18)]], (cx, cy)
    if kind == "halfdisc":
        cx, cy, rx, ry = p
        pts = [(cx + rx * math.cos(a), cy - ry * math.sin(a)) for a in [math.pi * i / 14 for i in range(15)]]
        return "fan", pts, (cx, cy - ry * 0.4)
    if kind == "bar":
        x0, y0, x1, y1, w = p
        return "strip", [((x0, y0), (x1, y1))], w
    if kind == "arc":
        cx, cy, r, a0, a1, w = p
        pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
               for a in [a0 + (a1 - a0) * i / 10 for i in range(11)]]
        return "arc", pts, w
    raise ValueError(kind)


def face_mesh(v, expression):
    """The face drawn on the front of the head, wrapped round the body's
    cylinder at face height, in the head bone's space."""
    R = v.radius_fn(v.face_y()) * 0.92  # the lathe squeezes z by 0.92
    fy = v.face_y() - v.head_y()
    m = Mesh()

    def place(x, y, layer):
        x, y = x * FACE_SCALE, y * FACE_SCALE
        ang = x / max(R, 0.1)
        rr = R + 0.012 + 0.004 * layer
        p = (rr * math.sin(ang), fy + y, rr * math.cos(ang))
        n = (math.sin(ang), 0, math.cos(ang))
        return p, n

    for kind, params, colour, layer in face_shapes(expression):
        form, pts, extra = shape_polygon(kind, params)
        if form == "fan":
            cp, cn = place(extra[0], extra[1], layer)
            c = m.vertex(cp, cn, colour)
            ring = [m.vertex(*place(x, y, layer), colour) for x, y in pts]
            for i in range(len(ring)):
                m.tri(c, ring[i], ring[(i + 1) % len(ring)])
        else:
            if form == "strip":
                (a, b), = pts
                line = [a, b]
            else:
                line = pts
            w = extra
            left, right = [], []
            for i, (x, y) in enumerate(line):
                x0, y0 = line[max(i - 1, 0)]
                x1, y1 = line[min(i + 1, len(line) - 1)]
                dx, dy = x1 - x0, y1 - y0
                l = math.hypot(dx, dy) or 1
                nx, ny = -dy / l * w / 2, dx / l * w / 2
                left.append(m.vertex(*place(x + nx, y + ny, layer), colour))
                right.append(m.vertex(*place(x - nx, y - ny, layer), colour))
            for i in range(len(line) - 1):
                m.quad(left[i], left[i + 1], right[i + 1], right[i])
    return m.to_json()


FACE_SCALE = 1.4  # big toy eyes
EXPRESSIONS = ["Angry", "Blank", "Happy", "Sad", "SuperSurprised", "Surprised"]


# ---- hats (each sits on y = 0 at the top of the head, radius about 0.3) --------------

def ring_profile(r_in, r_out, y0, y1):
    return [(r_in, y0), (r_out, y0), (r_out, y1), (r_in, y1)]


def brim(r_in, r_out, y, thickness, colour, droop=0.0, segments=32):
    prof = [(r_in, y - thickness / 2), (r_out, y - thickness / 2 - droop), (r_out + 0.01, y - droop),
            (r_out, y + thickness / 2 - droop), (r_in, y + thickness / 2)]
    return lathe(prof, segments, colour)


def dome(radius, height, colour, y0=0.0, colour_fn=None, segments=24):
    prof = [(radius * math.cos(t), y0 + height * math.sin(t)) for t in
            [math.pi / 2 * i / 8 for i in range(9)]]
    return lathe(prof, segments, colour, colour_fn=colour_fn)


def cone(r, h, colour, y0=0.0, colour_fn=None, segments=20, bend=0.0):
    prof = [(r * (1 - i / 10.0), y0 + h * i / 10.0) for i in range(11)]
    m = lathe(prof, segments, colour, colour_fn=colour_fn)
    if bend:
        m.transform(lambda p: (p[0], p[1], p[2] - bend * ((p[1] - y0) / h) ** 2), lambda n: n)
    return m


def hat_viking():
    metal, band, horn = hexcol("#A9B4C2"), hexcol("#C9962B"), hexcol("#F3E9D2")
    parts = [dome(0.34, 0.3, metal, -0.04), lathe(ring_profile(0.33, 0.36, -0.06, 0.04), 28, band)]
    for side in (-1, 1):
        path = [(side * (0.28 + 0.08 * t + 0.06 * t * t), 0.1 + 0.28 * t * t, 0) for t in [i / 8 for i in range(9)]]
        parts.append(tube(path, [0.07 * (1 - i / 8) + 0.004 for i in range(9)], horn, 10))
    parts.append(ellipsoid((0, 0.27, 0), (0.05, 0.04, 0.05), band))
    return combine(*parts)


def hat_summer():
    straw, ribbon, petal = hexcol("#F6E7B0"), hexcol("#F2789F"), hexcol("#FFFFFF")
    parts = [brim(0.3, 0.62, 0.0, 0.03, straw, droop=0.08, segments=36), dome(0.3, 0.22, straw, 0.0),
             lathe(ring_profile(0.3, 0.315, 0.0, 0.07), 28, ribbon)]
    for i in range(5):
        a = 2 * math.pi * i / 5
        parts.append(ellipsoid((0.2 * math.sin(0.6) + 0.05 * math.cos(a), 0.1 + 0.05 * math.sin(a),
                                0.25 + 0.02), (0.035, 0.035, 0.015), petal))
    parts.append(ellipsoid((0.12, 0.1, 0.285), (0.025, 0.025, 0.015), hexcol("#F7C936")))
    return combine(*parts)


def hat_witch():
    cloth, band, buckle = hexcol("#3B2A5C"), hexcol("#8E5BD1"), hexcol("#F2C230")
    return combine(brim(0.28, 0.55, 0.0, 0.03, cloth, droop=-0.02, segments=36),
                   cone(0.3, 0.72, cloth, 0.0, bend=0.18),
                   lathe(ring_profile(0.28, 0.305, 0.0, 0.08), 28, band),
                   translate(lathe(ring_profile(0.0, 0.05, -0.04, 0.04), 4, buckle), (0, 0.04, 0.3)))


def hat_uncle_sam():
    red, white, blue, star = hexcol("#D63838"), hexcol("#FAFAFA"), hexcol("#2F4FA8"), hexcol("#FFFFFF")

    def stripes(i, s, p):
        if p[1] < 0.13:
            return blue
        return red if (s // 2) % 2 == 0 else white
    cyl = lathe([(0.27, 0.0), (0.27, 0.12), (0.28, 0.13), (0.28, 0.55), (0.27, 0.56), (0.0, 0.57)], 32,
                colour_fn=stripes)
    stars = [ellipsoid((0.285 * math.sin(a), 0.065, 0.285 * math.cos(a)), (0.02, 0.02, 0.012), star)
             for a in [2 * math.pi * i / 8 for i in range(8)]]
    return combine(brim(0.26, 0.44, 0.0, 0.03, blue, droop=-0.03, segments=36), cyl, *stars)


def hat_straw():
    straw, band = hexcol("#E8C76A"), hexcol("#2B2B2B")

    def weave(i, s, p):
        return straw if (i + s) % 2 == 0 else hexcol("#D9B553")
    return combine(brim(0.28, 0.52, 0.0, 0.03, straw, segments=36),
                   lathe([(0.29, 0.0), (0.29, 0.17), (0.27, 0.19), (0.0, 0.19)], 32, colour_fn=weave),
                   lathe(ring_profile(0.29, 0.3, 0.02, 0.08), 32, hexcol("#C8323A")))


def hat_rabbit():
    white, pink, band = hexcol("#FFFFFF"), hexcol("#F7A8C4"), hexcol("#F7A8C4")
    parts = [lathe(ring_profile(0.3, 0.34, -0.05, 0.02), 28, band)]
    for side in (-1, 1):
        ear = ellipsoid((0, 0.27, 0), (0.075, 0.3, 0.04), white)
        inner = ellipsoid((0, 0.27, 0.028), (0.042, 0.22, 0.02), pink)
        e = combine(ear, inner)
        rotate_z(e, -side * 12)
        translate(e, (side * 0.14, -0.02, 0.0))
        parts.append(e)
    return combine(*parts)


def hat_roman():
    gold, red = hexcol("#D9A93A"), hexcol("#C8262C")
    crest = ellipsoid((0, 0.32, -0.02), (0.045, 0.17, 0.3), red, 8, 14)
    return combine(dome(0.34, 0.3, gold, -0.05), lathe(ring_profile(0.33, 0.37, -0.07, -0.01), 28, gold),
                   translate(lathe(ring_profile(0.0, 0.035, 0.0, 0.08), 10, gold), (0, 0.23, 0)), crest)


def hat_party():
    a, b, pom = hexcol("#37B6E8"), hexcol("#FFD23F"), hexcol("#FF5D8F")

    def spiral(i, s, p):
        ang = math.atan2(p[2], p[0])
        return a if int((ang / (2 * math.pi) * 6 + p[1] * 10) % 2) == 0 else b
    return combine(cone(0.2, 0.55, a, -0.02, colour_fn=spiral, segments=24),
                   ellipsoid((0, 0.55, 0), (0.07, 0.07, 0.07), pom))


def hat_jester():
    colours = [hexcol("#D8313B"), hexcol("#2FA84F"), hexcol("#F2C230")]
    bell = hexcol("#F7D046")
    parts = [lathe(ring_profile(0.3, 0.34, -0.05, 0.06), 28, hexcol("#6A2A8A"))]
    for k, ang in enumerate((-55, 0, 55)):
        path = []
        for i in range(9):
            t = i / 8.0
            path.append((0.0, 0.05 + 0.42 * t - 0.25 * t ** 3, 0.24 * t * t + 0.12 * t))
        radii = [0.16 * (1 - i / 8.0) + 0.02 for i in range(9)]
        horn = tube(path, radii, colours[k], 12)
        tip = path[-1]
        b = ellipsoid(tip, (0.055, 0.055, 0.055), bell)
        part = combine(horn, b)
        rotate_y(part, ang + 180)
        parts.append(part)
    return combine(*parts)


def hat_crown():
    gold, gem, gem2 = hexcol("#F4C430"), hexcol("#D7263D"), hexcol("#2E86DE")
    parts = [lathe(ring_profile(0.27, 0.3, -0.02, 0.1), 32, gold)]
    for i in range(5):
        a = 2 * math.pi * i / 5
        spike = cone(0.075, 0.2, gold, 0.0, segments=8)
        rotate_x(spike, -8)
        translate(spike, (0.285 * math.sin(a), 0.09, 0.285 * math.cos(a)))
        parts.append(spike)
        parts.append(ellipsoid((0.3 * math.sin(a), 0.3, 0.3 * math.cos(a)), (0.03, 0.03, 0.03), gold))
        parts.append(ellipsoid((0.305 * math.sin(a + math.pi / 5), 0.045, 0.305 * math.cos(a + math.pi / 5)),
                               (0.03, 0.03, 0.018), gem if i % 2 == 0 else gem2))
    return combine(*parts)


def hat_chef():
    white, shade = hexcol("#FFFFFF"), hexcol("#ECEFF3")

    def puff(p):
        return white if p[1] > 0.3 else shade
    parts = [lathe([(0.29, -0.03), (0.3, 0.16), (0.27, 0.17), (0.0, 0.17)], 28, white)]
    for i in range(6):
        a = 2 * math.pi * i / 6
        parts.append(ellipsoid((0.16 * math.sin(a), 0.36, 0.16 * math.cos(a)), (0.2, 0.2, 0.2), white, 8, 12,
                               colour_fn=puff))
    parts.append(ellipsoid((0, 0.44, 0), (0.22, 0.18, 0.22), white, 8, 12))
    return combine(*parts)


def hat_cap():
    blue, button = hexcol("#2D6FD2"), hexcol("#FFFFFF")
    bill = ellipsoid((0, 0.02, 0.3), (0.27, 0.025, 0.22), blue, 6, 18)
    rotate_x(bill, 8)
    return combine(dome(0.33, 0.26, blue, -0.04), bill, ellipsoid((0, 0.22, 0), (0.04, 0.025, 0.04), button),
                   lathe(ring_profile(0.32, 0.335, -0.05, 0.0), 28, hexcol("#F2F2F2")))


def hat_visor():
    green, band = hexcol("#3CC47C"), hexcol("#FFFFFF")
    bill = ellipsoid((0, 0.0, 0.32), (0.28, 0.022, 0.24), green, 6, 18)
    rotate_x(bill, 10)
    return combine(lathe(ring_profile(0.315, 0.345, -0.06, 0.04), 28, band), bill)


HATS = [
    ("Viking", hat_viking), ("SummerHat", hat_summer), ("Witch", hat_witch), ("UncleSam", hat_uncle_sam),
    ("Straw", hat_straw), ("RabbitEars", hat_rabbit), ("Roman", hat_roman), ("Party", hat_party),
    ("Jester", hat_jester), ("Crown", hat_crown), ("Chef", hat_chef), ("Cap", hat_cap), ("VisorCap", hat_visor),
]


def trophy_mesh():
    gold = hexcol("#F4C430")
    cup = lathe([(0.12, 0.0), (0.12, 0.04), (0.03, 0.06), (0.03, 0.18), (0.16, 0.26), (0.2, 0.42), (0.19, 0.43),
                 (0.0, 0.3)], 20, gold)
    handles = [tube([(s * 0.18, 0.38, 0), (s * 0.27, 0.35, 0), (s * 0.26, 0.26, 0), (s * 0.15, 0.25, 0)],
                    [0.02] * 4, gold, 8) for s in (-1, 1)]
    return combine(cup, *handles).to_json()


# ---- sprites for the marker -------------------------------------------------------

def smooth(d, w=0.02):
    """Coverage of a signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d / w))


def over(dst, src):
    a = src[3] + dst[3] * (1 - src[3])
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a for i in range(3)) + (a,)


def crown_px(x, y):
    col = (0, 0, 0, 0)
    # Base band and three points (a zig-zag top).
    inside = 0.15 < y < 0.5 and 0.12 < x < 0.88
    tops = [(0.14, 0.85), (0.5, 0.92), (0.86, 0.85)]
    if 0.45 <= y <= 0.95 and 0.12 < x < 0.88:
        for cx, cy in tops:
            if abs(x - cx) < (cy - y) * 0.45:
                inside = True
    if inside:
        col = hexcol("#F4C430")
    if 0.18 < y < 0.3 and 0.12 < x < 0.88:
        col = hexcol("#D9A01C")
    for cx, cy in tops:
        d = math.hypot(x - cx, y - cy) - 0.06
        col = over(col, hexcol("#FFE48A", smooth(d, 0.02)))
    d = math.hypot(x - 0.5, y - 0.36) - 0.07
    col = over(col, hexcol("#D7263D", smooth(d, 0.02)))
    return col


def skull_px(x, y):
    bone, dark = hexcol("#F5F1E6"), hexcol("#22202A")
    col = (0, 0, 0, 0)
    d = math.hypot((x - 0.5) / 1.0, (y - 0.58) / 0.95) - 0.36
    col = over(col, (*bone[:3], smooth(d)))
    if 0.3 < x < 0.7 and 0.12 < y < 0.35:
        col = over(col, (*bone[:3], 1.0))
    for cx in (0.36, 0.64):
        d = math.hypot(x - cx, (y - 0.55) / 1.15) - 0.095
        col = over(col, (*dark[:3], smooth(d)))
    d = max(abs(x - 0.5) - 0.04, abs(y - 0.4) - 0.05)
    col = over(col, (*dark[:3], smooth(d)))
    for cx in (0.4, 0.5, 0.6):
        if abs(x - cx) < 0.012 and 0.14 < y < 0.3:
            col = over(col, (*dark[:3], 1.0))
    return col


def arrow_px(x, y):
    # A downward chevron with a white rim.
    d_tri = max(abs(x - 0.5) * 1.3 + (0.9 - y) * 0.75 - 0.75, y - 0.9)
    inner = max(abs(x - 0.5) * 1.3 + (0.82 - y) * 0.75 - 0.6, y - 0.78)
    col = over((0, 0, 0, 0), (*hexcol("#FFFFFF")[:3], smooth(d_tri * 0.7)))
    col = over(col, (*hexcol("#FFCC1F")[:3], smooth(inner * 0.7)))
    return col


def pill_px(x, y):
    # A rounded rectangle, white (tinted by the image colour), for the name plate.
    rx, ry = 0.5 - 0.25, 0.5 - 0.25
    qx, qy = max(abs(x - 0.5) - rx, 0), max(abs(y - 0.5) - ry, 0)
    d = math.hypot(qx, qy) - 0.25
    return (1, 1, 1, smooth(d, 0.03))


# ---- animation --------------------------------------------------------------------

def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [[round(t, 4), round(v, 4)] for t, v in keys]}


def loop_keys(values, period):
    n = len(values)
    return [(period * i / n, values[i]) for i in range(n)] + [(period, values[0])]


def clips_for(v):
    """Clips as paths below the model (which carries the Animator)."""
    spine0 = "Spine0"
    hand_base = "Spine0/Spine1/Spine2/"
    hl, hr = hand_base + "HandL", hand_base + "HandR"
    hand_l, hand_r = hand_positions(v)
    # Hands are under Spine2: their rest places relative to it.
    y2 = v.bone_y(2)
    lx, ly, lz = hand_l[0], hand_l[1] - y2, hand_l[2]
    rx, ry, rz = hand_r[0], hand_r[1] - y2, hand_r[2]
    fl, fr = "FootL", "FootR"

    def hands(path, x, y, z, dy=(), dz=(), dx=(), period=1.0):
        out = []
        if dx: out.append(curve(path, "localPosition.x", loop_keys([x + d for d in dx], period)))
        if dy: out.append(curve(path, "localPosition.y", loop_keys([y + d for d in dy], period)))
        if dz: out.append(curve(path, "localPosition.z", loop_keys([z + d for d in dz], period)))
        return out

    def feet(z_l, z_r, y_l, y_r, period):
        return [curve(fl, "localPosition.z", loop_keys(z_l, period)), curve(fr, "localPosition.z", loop_keys(z_r, period)),
                curve(fl, "localPosition.y", loop_keys(y_l, period)), curve(fr, "localPosition.y", loop_keys(y_r, period))]

    still_feet = feet([0], [0], [0], [0], 1.0)
    clips = {}
    clips["HappyIdle"] = {"length": 2.0, "wrapMode": "Loop", "curves": [
        curve(spine0, "localPosition.y", loop_keys([HIP_Y, HIP_Y + 0.025], 2.0)),
        curve(spine0, "localPosition.x", loop_keys([0.0], 2.0)),
        *hands(hl, lx, ly, lz, dy=(0, 0.03), dx=(0, 0), dz=(0, 0), period=2.0),
        *hands(hr, rx, ry, rz, dy=(0.03, 0), dx=(0, 0), dz=(0, 0), period=2.0), *still_feet]}
    for name, period, stride, lift, bob in (("Walk", 0.6, 0.12, 0.07, 0.03), ("Run", 0.38, 0.18, 0.1, 0.05)):
        clips[name] = {"length": period, "wrapMode": "Loop", "curves": [
            curve(spine0, "localPosition.y", loop_keys([HIP_Y, HIP_Y + bob, HIP_Y, HIP_Y + bob], period)),
            curve(spine0, "localPosition.x", loop_keys([0.0], period)),
            *hands(hl, lx, ly, lz, dy=(0.02, 0.06, 0.02, 0.0), dz=(-stride, 0, stride, 0), dx=(0, 0, 0, 0), period=period),
            *hands(hr, rx, ry, rz, dy=(0.02, 0.0, 0.02, 0.06), dz=(stride, 0, -stride, 0), dx=(0, 0, 0, 0), period=period),
            *feet([stride, 0, -stride, 0], [-stride, 0, stride, 0], [0, 0, 0, lift], [0, lift, 0, 0], period)]}
    clips["Jump"] = {"length": 0.25, "wrapMode": "ClampForever", "curves": [
        curve(spine0, "localPosition.y", [(0, HIP_Y), (0.25, HIP_Y + 0.04)]),
        curve(spine0, "localPosition.x", [(0, 0.0)]),
        curve(hl, "localPosition.y", [(0, ly), (0.25, ly + 0.3)]), curve(hr, "localPosition.y", [(0, ry), (0.25, ry + 0.3)]),
        curve(hl, "localPosition.x", [(0, lx), (0.25, lx - 0.08)]), curve(hr, "localPosition.x", [(0, rx), (0.25, rx + 0.08)]),
        curve(hl, "localPosition.z", [(0, lz)]), curve(hr, "localPosition.z", [(0, rz)]),
        curve(fl, "localPosition.y", [(0, 0), (0.25, 0.1)]), curve(fr, "localPosition.y", [(0, 0), (0.25, 0.1)]),
        curve(fl, "localPosition.z", [(0, 0)]), curve(fr, "localPosition.z", [(0, 0)])]}
    clips["Fall"] = {"length": 0.3, "wrapMode": "Loop", "curves": [
        curve(spine0, "localPosition.y", loop_keys([HIP_Y + 0.02], 0.3)),
        curve(spine0, "localPosition.x", loop_keys([0.0], 0.3)),
        *hands(hl, lx, ly, lz, dy=(0.35, 0.05), dx=(-0.1, -0.02), dz=(0.05, -0.05), period=0.3),
        *hands(hr, rx, ry, rz, dy=(0.05, 0.35), dx=(0.02, 0.1), dz=(-0.05, 0.05), period=0.3),
        *feet([0.12, -0.12], [-0.12, 0.12], [0.12, 0.05], [0.05, 0.12], 0.3)]}
    clips["Dance"] = {"length": 0.8, "wrapMode": "Loop", "curves": [
        curve(spine0, "localPosition.x", loop_keys([0.0, 0.09, 0.0, -0.09], 0.8)),
        curve(spine0, "localPosition.y", loop_keys([HIP_Y, HIP_Y + 0.08, HIP_Y, HIP_Y + 0.08], 0.8)),
        *hands(hl, lx, ly, lz, dy=(0.35, 0.15, 0.35, 0.15), dx=(-0.06, -0.02, -0.06, -0.02), dz=(0, 0, 0, 0), period=0.8),
        *hands(hr, rx, ry, rz, dy=(0.15, 0.35, 0.15, 0.35), dx=(0.02, 0.06, 0.02, 0.06), dz=(0, 0, 0, 0), period=0.8),
        *feet([0, 0, 0, 0], [0, 0, 0, 0], [0, 0.08, 0, 0], [0, 0, 0, 0.08], 0.8)]}
    clips["Sulk"] = {"length": 0.6, "wrapMode": "ClampForever", "curves": [
        curve(spine0, "localPosition.y", [(0, HIP_Y), (0.6, HIP_Y - 0.08)]),
        curve(spine0, "localPosition.x", [(0, 0.0)]),
        curve(hl, "localPosition.y", [(0, ly), (0.6, ly - 0.15)]), curve(hr, "localPosition.y", [(0, ry), (0.6, ry - 0.15)]),
        curve(hl, "localPosition.x", [(0, lx), (0.6, lx + 0.03)]), curve(hr, "localPosition.x", [(0, rx), (0.6, rx - 0.03)]),
        curve(hl, "localPosition.z", [(0, lz), (0.6, lz + 0.1)]), curve(hr, "localPosition.z", [(0, rz), (0.6, rz + 0.1)]),
        curve(fl, "localPosition.y", [(0, 0)]), curve(fr, "localPosition.y", [(0, 0)]),
        curve(fl, "localPosition.z", [(0, 0)]), curve(fr, "localPosition.z", [(0, 0)])]}
    clips["Catch"] = {"length": 0.3, "wrapMode": "ClampForever", "curves": [
        curve(spine0, "localPosition.y", [(0, HIP_Y), (0.3, HIP_Y + 0.03)]),
        curve(spine0, "localPosition.x", [(0, 0.0)]),
        curve(hl, "localPosition.y", [(0, ly), (0.3, ly + 0.45)]), curve(hr, "localPosition.y", [(0, ry), (0.3, ry + 0.45)]),
        curve(hl, "localPosition.x", [(0, lx), (0.3, lx + 0.12)]), curve(hr, "localPosition.x", [(0, rx), (0.3, rx - 0.12)]),
        curve(hl, "localPosition.z", [(0, lz)]), curve(hr, "localPosition.z", [(0, rz)]),
        curve(fl, "localPosition.y", [(0, 0)]), curve(fr, "localPosition.y", [(0, 0)]),
        curve(fl, "localPosition.z", [(0, 0)]), curve(fr, "localPosition.z", [(0, 0)])]}
    return clips


def controller(v):
    states = ["HappyIdle", "Walk", "Run", "Jump", "Fall", "Dance", "Sulk", "Catch"]
    walk_above, run_above = 1.0, 480.0  # MOVE_SPEED_f is the wheel's target in degrees per second

    def cond(p, mode, th=0.0):
        c = {"parameter": p, "mode": mode}
        if mode in ("Greater", "Less"):
            c["threshold"] = th
        return c

    def tr(a, b, conds, duration=0.12, **kw):
        t = {"from": a, "to": b, "conditions": conds, "duration": duration}
        t.update(kw)
        return t

    grounded = cond("IS_GROUNDED_b", "If")
    airborne = cond("IS_GROUNDED_b", "IfNot")
    transitions = [
        tr("any", "Dance", [cond("CHEER_t", "If")], 0.15, canTransitionToSelf=False),
        tr("any", "Sulk", [cond("DEFEAT_t", "If")], 0.15, canTransitionToSelf=False),
        tr("any", "Catch", [cond("Catch", "If")], 0.1, canTransitionToSelf=False),
    ]
    for s in ("HappyIdle", "Walk", "Run"):
        transitions.append(tr(s, "Jump", [cond("IS_JUMP_b", "If")], 0.06))
        transitions.append(tr(s, "Fall", [airborne], 0.2))
    transitions += [
        tr("HappyIdle", "Walk", [grounded, cond("MOVE_SPEED_f", "Greater", walk_above)]),
        tr("Walk", "Run", [cond("MOVE_SPEED_f", "Greater", run_above)], 0.15),
        tr("HappyIdle", "Run", [grounded, cond("MOVE_SPEED_f", "Greater", run_above)]),
        tr("Run", "Walk", [cond("MOVE_SPEED_f", "Less", run_above), cond("MOVE_SPEED_f", "Greater", walk_above)], 0.15),
        tr("Walk", "HappyIdle", [cond("MOVE_SPEED_f", "Less", walk_above)], 0.2),
        tr("Run", "HappyIdle", [cond("MOVE_SPEED_f", "Less", walk_above)], 0.2),
        tr("Jump", "Fall", [airborne], 0.25, hasExitTime=True, exitTime=1.0),
        tr("Jump", "HappyIdle", [grounded, cond("IS_JUMP_b", "IfNot")], 0.1, hasExitTime=True, exitTime=1.0),
        tr("Fall", "Run", [grounded, cond("MOVE_SPEED_f", "Greater", run_above)], 0.1),
        tr("Fall", "Walk", [grounded, cond("MOVE_SPEED_f", "Greater", walk_above)], 0.1),
        tr("Fall", "HappyIdle", [grounded], 0.15),
    ]
    return {
        "parameters": [
            {"name": "MOVE_SPEED_f", "type": "Float", "default": 0},
            {"name": "IS_GROUNDED_b", "type": "Bool", "default": True},
            {"name": "IS_JUMP_b", "type": "Bool", "default": False},
            {"name": "DEFEAT_t", "type": "Trigger"},
            {"name": "CHEER_t", "type": "Trigger"},
            {"name": "Catch", "type": "Trigger"},
        ],
        "layers": [{"name": "Base Layer", "defaultState": "HappyIdle",
                    "states": [{"name": s, "clip": f"{RES}/Animation/{v.name}/{s}"} for s in states],
                    "transitions": transitions}],
    }


def finish_cam_clip():
    # The finish camera eases in towards the racer and rises a little.
    return {"length": 2.5, "wrapMode": "ClampForever", "curves": [
        {"path": "", "property": "localPosition.z", "keys": [[0, -6.5, 0, 0], [2.5, -3.6, 0, 0]]},
        {"path": "", "property": "localPosition.y", "keys": [[0, 0.2, 0, 0], [2.5, 0.7, 0, 0]]},
    ]}


# ---- templates --------------------------------------------------------------------

class Template:
    def __init__(self):
        self.objects = []
        self.next_id = 1

    def add(self, name, parent=None, components=(), position=None, euler=None, scale=None, active=True, tag=None,
            layer=None):
        oid = self.next_id
        self.next_id += 1
        entry = {"id": oid, "name": name}
        if parent is not None:
            entry["parent"] = parent
        if not active:
            entry["active"] = False
        if tag:
            entry["tag"] = tag
        if layer is not None:
            entry["layer"] = layer
        t = {}
        if position is not None:
            t["position"] = [round(x, 4) for x in position]
        if euler is not None:
            t["euler"] = list(euler)
        if scale is not None:
            t["scale"] = list(scale)
        if t:
            entry["transform"] = t
        entry["components"] = list(components)
        self.objects.append(entry)
        return oid

    def nested(self, prefab, parent, overrides):
        oid = self.next_id
        self.next_id += 1
        self.objects.append({"id": oid, "prefab": prefab, "parent": parent, "overrides": overrides})
        return oid

    def component(self, oid, comp):
        for o in self.objects:
            if o.get("id") == oid:
                o["components"].append(comp)

    def json(self):
        return {"objects": self.objects}


def ref(oid, component=None):
    r = {"ref": oid}
    if component:
        r["component"] = component
    return r


def mesh_object(mesh, material):
    return [{"type": "MeshFilter", "fields": {"sharedMesh": {"asset": mesh}}},
            {"type": "MeshRenderer", "fields": {"materials": [{"asset": material}]}}]


SPINE_PARAMS = {
    "_length": 0.9, "_radius": 0.22, "_mass": 1.0, "_bounce": 0.1, "_friction": 0.2,
    "_stiffSpringCoeff": 40.0, "_stiffDampingCoeffScale": 0.1, "_lengthSpringCoeff": 500.0,
    "_lengthDampingCoeffScale": 0.06, "_nodeCount": SPINE_BONES,
}


def add_model(t, holder, v):
    model = t.add(v.name, holder, [])
    bones = []
    parent = model
    for i in range(SPINE_BONES):
        y = v.bone_y(i) if i == 0 else v.bone_y(i) - v.bone_y(i - 1)
        bones.append(t.add(f"Spine{i}", parent, [], position=(0, y, 0)))
        parent = bones[-1]
    hl, hr = hand_positions(v)
    y2 = v.bone_y(2)
    hand_l = t.add("HandL", bones[2], [], position=(hl[0], hl[1] - y2, hl[2]))
    hand_r = t.add("HandR", bones[2], [], position=(hr[0], hr[1] - y2, hr[2]))
    head = bones[-1]
    # The face and the hats ride on the head bone.
    face = t.add("Face", head, [])
    expr_ids = {}
    for e in EXPRESSIONS:
        expr_ids[e] = t.add(f"Face{e}", face, mesh_object(f"{RES}/Meshes/Face_{v.name}_{e}", f"{RES}/Materials/Painted"),
                            active=(e == "Blank"))
    t.component(face, {"type": "CharacterFace", "fields": {f"_expression{e}": ref(expr_ids[e]) for e in EXPRESSIONS}})
    top = v.height - v.head_y() - 0.07
    hats = t.add("Hats", head, [], position=(0, top, 0), scale=(v.hat_scale,) * 3)
    t.add("HatNone", hats, [{"type": "CharacterHatBehaviour", "fields": {"_hat": "None"}}])
    for name, _ in HATS:
        comps = [{"type": "CharacterHatBehaviour", "fields": {"_hat": name}}] + \
            mesh_object(f"{RES}/Meshes/Hat_{name}", f"{RES}/Materials/Painted")
        t.add(f"Hat{name}", hats, comps, active=False)
    r = v.radius_fn(0.1)
    t.add("FootL", model, mesh_object(f"{RES}/Meshes/Foot", f"{RES}/Materials/Painted"), position=(-0.17, 0, 0.06))
    t.add("FootR", model, mesh_object(f"{RES}/Meshes/Foot", f"{RES}/Materials/Painted"), position=(0.17, 0, 0.06))
    params = dict(SPINE_PARAMS)
    params["_length"] = v.chain_length
    t.add("Body", model, [{"type": "SkinnedMeshRenderer", "fields": {
        "sharedMesh": {"asset": f"{RES}/Meshes/Body_{v.name}"},
        "materials": [{"asset": f"{RES}/Materials/Body"}],
        "bones": [ref(b, "Transform") for b in bones] + [ref(hand_l, "Transform"), ref(hand_r, "Transform")],
        "rootBone": ref(bones[0], "Transform"),
        "localBounds": {"center": [0, v.height / 2, 0], "extents": [0.9, v.height / 2 + 0.6, 0.9]},
    }}])
    t.component(model, {"type": "Animator", "fields": {"controller": {"asset": f"{RES}/Animation/{v.name}/Character"}}})
    t.component(model, {"type": "PenguinPhysics", "fields": {
        "_spineParams": params, "_velocityDampingCoeff": 0.2, "_standUpSpringCoeff": 50.0,
        "_standUpDampingCoeffScale": 0.1, "_timeStep": 0.005,
        "_spineTransforms": [ref(b, "Transform") for b in bones]}})
    return model


def character_template(kind):
    t = Template()
    player = kind == "Player"
    root = t.add(f"Character{kind}", None, [], tag="Player" if player else None)
    holder = t.add("Model", root, [])
    models = [add_model(t, holder, v) for v in VARIANTS]
    t.component(holder, {"type": "CharacterModelManager", "fields": {"_models": [ref(m) for m in models]}})

    trophy = t.add("Trophy", root, mesh_object(f"{RES}/Meshes/Trophy", f"{RES}/Materials/Painted"),
                   position=(0, 1.95, 0.05), active=True)
    pivot = t.add("FinishCamPivot", root, [], position=(0, 1.0, 0))
    arm = t.add("FinishCamArm", pivot, [{"type": "Animation", "fields": {
        "clip": {"asset": f"{RES}/Animation/FinishCam"}, "clips": [{"asset": f"{RES}/Animation/FinishCam"}],
        "playAutomatically": False}}], position=(0, 0.2, -6.5))
    cam = t.add("FinishCamCamera", arm, [{"type": "Camera", "enabled": False, "fields": {"fieldOfView": 50}}],
                euler=(8, 0, 0))
    marker = t.nested(f"{RES}/OverHeadMarker", root, {
        # A canvas element's place comes from its RectTransform, not its Transform.
        "components": {"RectTransform": {"anchoredPosition": [0, MARKER_HEIGHT]},
                       "OverHeadMarker": {"_character": ref(root, "Character")}}})

    body = {"type": "Rigidbody", "fields": {"mass": 1.0, "drag": 0.0, "angularDrag": 0.5, "constraints": 80,
                                            "maxAngularVelocity": 20}}
    collider = {"type": "CapsuleCollider", "fields": {"center": [0, 1.0, 0], "radius": 0.38, "height": 1.25}}
    if player:
        inputs = [{"type": "PlayerInput", "enabled": False, "fields": {"_dragRadiusAsPortionOfScreen": 0.12}}]
        input_ref = ref(root, "PlayerInput")
    else:
        inputs = [{"type": "NavMeshAgent"},
                  {"type": "AIInput", "enabled": False, "fields": {
                      "_character": ref(root, "Character"), "_navMeshAgent": ref(root, "NavMeshAgent")}}]
        input_ref = ref(root, "AIInput")
    character = {"type": "Character", "fields": {
        "_jumpHeight": 1.3, "_speed": 6.0, "_angularSpeed": 540.0, "_acceleration": 14.0,
        "_torsoRigidbody": ref(root, "Rigidbody"), "_input": input_ref,
        "_finishCamPivot": ref(pivot, "Transform"), "_finishCamAnim": ref(arm, "Animation"),
        "_finishCamCamera": ref(cam, "Camera"), "_overHeadMarker": ref(marker, "OverHeadMarker"),
        "_characterModelManager": ref(holder, "CharacterModelManager"), "_trophy": ref(trophy, "Transform"),
        "_face": ref(t.objects[[o.get("name") for o in t.objects].index("Face")]["id"], "CharacterFace"),
    }}
    # The Character comes before its input: with the bot's input first, the
    # foot and the torso were seen to fly apart at spawn.
    comps = [collider, body, character] + inputs
    t.objects[0]["components"] = comps
    return t.json()


def marker_template():
    t = Template()
    root = t.add("OverHeadMarker", None, [
        {"type": "RectTransform", "fields": {"sizeDelta": [260, 150], "pivot": [0.5, 0.0]}},
        {"type": "Canvas", "fields": {"renderMode": "WorldSpace", "sortingOrder": 5}},
        {"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": False, "blocksRaycasts": False}},
    ], scale=(0.0065, 0.0065, 0.0065))
    plate = t.add("NamePlate", root, [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                             "anchoredPosition": [0, 0], "sizeDelta": [210, 46]}},
        {"type": "Image", "fields": {"sprite": {"asset": f"{RES}/UI/Pill"}, "type": "Sliced", "color": [0.08, 0.08, 0.12, 0.55],
                                     "raycastTarget": False}}])
    name = t.add("Name", plate, [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": "Racer", "fontSize": 32, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
                                    "raycastTarget": False}}])
    ind = t.add("PositionIndicators", root, [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                             "anchoredPosition": [0, 52], "sizeDelta": [68, 68]}},
        {"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": False, "blocksRaycasts": False}}])
    crown = t.add("Crown", ind, [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"sprite": {"asset": f"{RES}/UI/Crown"}, "raycastTarget": False}}])
    skull = t.add("Skull", ind, [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"sprite": {"asset": f"{RES}/UI/Skull"}, "raycastTarget": False}}])
    pos = t.add("Position", ind, [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [90, 0]}},
        {"type": "Text", "fields": {"text": "#2", "fontSize": 40, "alignment": "MiddleCenter",
                                    "color": [1, 1, 1, 1], "raycastTarget": False}}])
    arrow = t.add("Arrow", root, [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                             "anchoredPosition": [0, 128], "sizeDelta": [52, 44]}},
        {"type": "Image", "fields": {"sprite": {"asset": f"{RES}/UI/Arrow"}, "raycastTarget": False}}])
    t.component(root, {"type": "OverHeadMarker", "fields": {
        "_txtName": ref(name, "Text"), "_txtPosition": ref(pos, "Text"), "_imgArrow": ref(arrow, "Image"),
        "_imgCrown": ref(crown, "Image"), "_imgSkull": ref(skull, "Image"), "_canvasGroup": ref(root, "CanvasGroup"),
        "_transPositionIndicators": ref(ind, "Transform"),
        "_canvasGroupPositionIndicators": ref(ind, "CanvasGroup")}})
    return t.json()


# ---- look-at scenes (content/Scenes/dev/) ---------------------------------------------

def write_scene(name, objects):
    path = os.path.join(ROOT, "content", "Scenes", "dev", name + ".scene.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def ground_objects(first_id, size, centre_z):
    return [
        {"id": first_id, "name": "Ground", "transform": {"position": [0, -0.5, centre_z]},
         "components": [{"type": "BoxCollider", "fields": {"size": [size[0], 1, size[1]]}},
                        {"type": "NavMeshSourceGeometry", "fields": {"boxes": [{"center": [0, 0, 0],
                                                                                "size": [size[0], 1, size[1]]}]}}]},
        {"id": first_id + 1, "name": "GroundMesh", "parent": first_id, "transform": {"scale": [size[0], 1, size[1]]},
         "components": mesh_object(f"{RES}/Meshes/LineupGround", f"{RES}/Materials/LineupGround")},
    ]


def lineup_scene():
    """Fourteen player racers in two rows, dressed by CharacterLineup."""
    objects = [
        {"id": 1, "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 2.6, 8.5], "euler": [12, 180, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "clearFlags": "SolidColor",
                                                      "backgroundColor": [0.62, 0.82, 0.98, 1]}}]},
        {"id": 2, "name": "Sun", "transform": {"euler": [50, 150, 0]},
         "components": [{"type": "Light", "fields": {"type": "Directional", "color": [1, 0.97, 0.9, 1], "intensity": 1.0}}]},
        *ground_objects(3, (40, 40), 0),
        {"id": 5, "name": "Lineup", "components": [{"type": "CharacterLineup"}]},
    ]
    for i in range(14):
        row, col = divmod(i, 7)
        objects.append({"id": 10 + i, "prefab": f"{RES}/CharacterPlayer",
                        "overrides": {"name": f"Racer{i}", "transform": {"position": [(col - 3) * 1.9, 0, row * 2.6]}}})
    return objects


def race_scene():
    """A short straight race of four from the real templates, seen from the side."""
    objects = [
        {"id": 1, "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [7, 3.0, 16], "euler": [10, -135, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "clearFlags": "SolidColor",
                                                      "backgroundColor": [0.62, 0.82, 0.98, 1]}}]},
        {"id": 2, "name": "Sun", "transform": {"euler": [50, 150, 0]},
         "components": [{"type": "Light", "fields": {"type": "Directional", "color": [1, 0.97, 0.9, 1], "intensity": 1.0}}]},
        {"id": 13, "name": "Lineup", "components": [{"type": "CharacterLineup", "fields": {
            "_poses": False, "_testTournamentEntrants": 4}}]},
        {"id": 3, "name": "NavMesh", "components": [{"type": "NavMeshSurface", "fields": {
            "agentRadius": 0.5, "agentHeight": 2.0, "agentSlope": 40.0, "agentClimb": 0.4}}]},
        *ground_objects(4, (20, 50), 15),
        {"id": 6, "name": "StartingGrid", "components": [{"type": "StartingGrid", "fields": {
            "_characterPrefabPlayer": {"asset": f"{RES}/CharacterPlayer"},
            "_characterPrefabAI": {"asset": f"{RES}/CharacterAI"},
            "_spawnLocationGroups": [None, None, None, None, ref(7, "Transform")],
            "_overviewCam": ref(12, "Transform")}}]},
        {"id": 7, "name": "Group4", "parent": 6},
    ]
    for i in range(4):
        objects.append({"id": 8 + i, "name": f"Point{i}", "parent": 7, "transform": {"position": [-4.5 + 3 * i, 0, 0]}})
    objects += [
        {"id": 12, "name": "GridOverviewCam", "transform": {"position": [0, 6, -8], "euler": [30, 0, 0]}},
        {"id": 14, "name": "FinishLine", "transform": {"position": [0, 0, 30]},
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 3, 0], "size": [20, 6, 1]}},
                        {"type": "FinishLine", "fields": {"_collider": ref(14, "BoxCollider"),
                                                          "_pathFindingTarget": ref(15, "Transform"),
                                                          "_overviewCam": ref(16, "Transform")}}]},
        {"id": 15, "name": "PathTarget", "parent": 14, "transform": {"position": [0, 0, 2]}},
        {"id": 16, "name": "FinishOverviewCam", "parent": 14, "transform": {"position": [0, 8, 6], "euler": [30, 180, 0]}},
        {"id": 18, "name": "GameController", "components": [{"type": "GameController", "fields": {
            "_skipIntro": True, "_startingGrid": ref(6, "StartingGrid")}}]},
    ]
    return objects


# ---- main ---------------------------------------------------------------------------

def main():
    for v in VARIANTS:
        write_json(f"Meshes/Body_{v.name}.mesh.json", body_mesh(v))
        for e in EXPRESSIONS:
            write_json(f"Meshes/Face_{v.name}_{e}.mesh.json", face_mesh(v, e))
        for name, clip in clips_for(v).items():
            write_json(f"Animation/{v.name}/{name}.anim.json", clip, compact=False)
        write_json(f"Animation/{v.name}/Character.controller.json", controller(v), compact=False)
    for name, fn in HATS:
        write_json(f"Meshes/Hat_{name}.mesh.json", fn().to_json())
    write_json("Meshes/Foot.mesh.json", foot_mesh())
    write_json("Meshes/Trophy.mesh.json", trophy_mesh())
    # A glossy highlight and a rim of light along the silhouette make the racers read as rounded toys.
    write_json("Materials/Body.mat.json", {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]},
                                           "floats": {"_Specular": 0.45, "_Glossiness": 0.7, "_Rim": 0.3}}, compact=False)
    write_json("Materials/Painted.mat.json", {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]},
                                              "floats": {"_Specular": 0.3, "_Glossiness": 0.6, "_Rim": 0.15}},
               compact=False)
    write_json("Animation/FinishCam.anim.json", finish_cam_clip(), compact=False)
    for name, fn, size in (("Crown", crown_px, 96), ("Skull", skull_px, 96), ("Arrow", arrow_px, 64), ("Pill", pill_px, 64)):
        write_png(f"UI/{name}.png", size, size, fn)
        sprite = {"texture": {"asset": f"{RES}/UI/{name}"}, "pixelsPerUnit": 100}
        if name == "Pill":
            sprite["border"] = [30, 30, 30, 30]
        write_json(f"UI/{name}.sprite.json", sprite, compact=False)
    write_json("OverHeadMarker.prefab.json", marker_template(), compact=False)
    write_json("CharacterPlayer.prefab.json", character_template("Player"), compact=False)
    write_json("CharacterAI.prefab.json", character_template("AI"), compact=False)
    write_json("Meshes/LineupGround.mesh.json", {"primitive": "Cube"}, compact=False)
    write_json("Materials/LineupGround.mat.json", {"shader": "Standard", "colors": {"_Color": [0.72, 0.9, 0.62, 1]}},
               compact=False)
    write_scene("CharacterLineup", lineup_scene())
    write_scene("CharacterRace", race_scene())


if __name__ == "__main__":
    main()
