#!/usr/bin/env python3
"""Writes the race courses into content/: the segment templates (one set per
tournament palette), the start, checkpoint and finish templates, the shared
meshes and materials, and the 25 stage scenes, each from the short segment
list in STAGES below. Run it from anywhere; it rewrites every file it owns and
nothing else, and the same input always gives the same bytes.

    python3 scripts/make_courses.py            # write
    python3 scripts/make_courses.py --check    # exit 1 when a written file differs

Course frame: each piece starts at its local origin with its floor top at
y = 0 and runs along +z; it reports how far its exit lies from its entry, so
pieces chain. The course keeps heading +z (bends are doglegs), because the
race camera looks along a fixed direction.
"""

import contextlib
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")
RES = "Course"                       # resource folder of everything written here
STEP = 0.01                          # drop from one floor piece to the next along the course
NARROW, WIDE = 10.0, 16.0             # lane widths: every stage, and the forgiving first stages
WIDTH = NARROW                         # lane width of every segment
LENGTH = 20.0                        # length of a segment along +z
JUMP_AREA = 2                        # nav area "Jump": bots jump on these links
NOT_WALKABLE = 1                     # nav area that blocks without being walked on

# Where the body helper keeps the racer templates.
CHARACTER_PLAYER = "Characters/CharacterPlayer"
CHARACTER_AI = "Characters/CharacterAI"
# The bots helper's rolling ball.
BALL = "Course/RollingBall"

# ---------------------------------------------------------------------------
# Colours

WARN = {
    "Red": [0.90, 0.12, 0.12, 1], "White": [0.96, 0.96, 0.96, 1],
    "Yellow": [1.00, 0.82, 0.05, 1], "Black": [0.10, 0.10, 0.12, 1],
    "Pink": [1.00, 0.45, 0.70, 1], "Gold": [1.00, 0.78, 0.20, 1],
    "Wood": [0.62, 0.40, 0.22, 1], "Grey": [0.55, 0.57, 0.62, 1],
}

# Pastel floors per tournament: two alternating stripes and a trim colour.
PALETTES = {
    "WallDash": ([0.55, 0.72, 1.00, 1], [0.68, 0.81, 1.00, 1], [0.45, 0.55, 0.90, 1]),
    "Ballmageddon": ([0.55, 0.90, 0.68, 1], [0.70, 0.95, 0.80, 1], [0.40, 0.75, 0.55, 1]),
    "StickySlopes": ([1.00, 0.72, 0.55, 1], [1.00, 0.82, 0.68, 1], [0.90, 0.58, 0.45, 1]),
    "LoggersSprint": ([0.95, 0.88, 0.52, 1], [0.98, 0.93, 0.68, 1], [0.82, 0.72, 0.40, 1]),
    "HoleyPoley": ([1.00, 0.65, 0.80, 1], [1.00, 0.77, 0.88, 1], [0.88, 0.50, 0.70, 1]),
}

# Each tournament's sky: top, horizon and below-the-horizon colours. The fog
# fades distant course pieces into the horizon colour.
SKIES = {
    "WallDash": ([0.30, 0.52, 0.95, 1], [0.78, 0.88, 1.00, 1], [0.60, 0.70, 0.90, 1]),
    "Ballmageddon": ([0.25, 0.60, 0.95, 1], [0.80, 0.95, 0.98, 1], [0.55, 0.75, 0.80, 1]),
    "StickySlopes": ([0.40, 0.55, 0.95, 1], [1.00, 0.88, 0.78, 1], [0.85, 0.65, 0.60, 1]),
    "LoggersSprint": ([0.35, 0.62, 0.92, 1], [0.98, 0.95, 0.80, 1], [0.75, 0.72, 0.55, 1]),
    "HoleyPoley": ([0.55, 0.45, 0.95, 1], [1.00, 0.85, 0.92, 1], [0.80, 0.60, 0.75, 1]),
}
# Lit surfaces: a soft highlight, and a rim on the round obstacles.
FLOOR_LIGHT = {"_Specular": 0.08, "_Glossiness": 0.3}
OBSTACLE_LIGHT = {"_Specular": 0.35, "_Glossiness": 0.6, "_Rim": 0.15}

# ---------------------------------------------------------------------------
# Document builder


def mat(name):
    return {"asset": RES + "/Materials/" + name}


def mesh(name):
    return {"asset": RES + "/Meshes/" + name}


def ref(object_id, component=None):
    r = {"ref": object_id}
    if component:
        r["component"] = component
    return r


def vec(v):
    return [round(float(x), 4) for x in v]


class Doc:
    """One scene or template file: a list of objects with local ids."""

    def __init__(self):
        self.objects = []
        self.next_id = 1

    def add(self, name, parent=None, pos=None, euler=None, scale=None, comps=None, active=None, tag=None):
        oid = self.next_id
        self.next_id += 1
        o = {"id": oid, "name": name}
        if parent is not None:
            o["parent"] = parent
        if active is not None:
            o["active"] = active
        if tag is not None:
            o["tag"] = tag
        t = {}
        if pos is not None:
            t["position"] = vec(pos)
        if euler is not None:
            t["euler"] = vec(euler)
        if scale is not None:
            t["scale"] = vec(scale)
        if t:
            o["transform"] = t
        if comps:
            o["components"] = comps
        self.objects.append(o)
        return oid

    def nest(self, template, name, parent, pos, euler=None):
        oid = self.next_id
        self.next_id += 1
        t = {"position": vec(pos)}
        if euler is not None:
            t["euler"] = vec(euler)
        # The entry's own name is what load errors call it; the override names the object.
        self.objects.append({"id": oid, "name": name, "prefab": template, "parent": parent,
                             "overrides": {"name": name, "transform": t}})
        return oid

    def component(self, oid, comp):
        for o in self.objects:
            if o["id"] == oid:
                o.setdefault("components", []).append(comp)
                return
        raise KeyError(oid)

    def json(self):
        return {"objects": self.objects}


def C(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def visual(doc, name, parent, pos, size, material, shape="Cube", euler=None):
    """A drawn shape without collision."""
    return doc.add(name, parent, pos=pos, euler=euler, scale=size,
                   comps=[C("MeshFilter", sharedMesh=mesh(shape)), C("MeshRenderer", materials=[mat(material)])])


def solid(doc, name, parent, pos, size, material, euler=None, nav_area=None):
    """A static drawn box with a collider; nav_area marks it for the nav mesh
    build (0 walkable floor, 1 blocking only)."""
    comps = [C("MeshFilter", sharedMesh=mesh("Cube")), C("MeshRenderer", materials=[mat(material)]),
             C("BoxCollider")]
    if nav_area is not None:
        comps.append(C("NavMeshSourceGeometry", boxes=[{"center": [0, 0, 0], "size": [1, 1, 1]}], area=nav_area))
    return doc.add(name, parent, pos=pos, euler=euler, scale=size, comps=comps)


def floor(doc, parent, x0, x1, z0, z1, top, material, name="Floor"):
    """Walkable floor slab, 1 m thick, its top at `top`."""
    return solid(doc, name, parent, ((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2), (x1 - x0, 1.0, z1 - z0),
                 material, nav_area=0)


def striped_floor(doc, parent, pal, z0, z1, top=0.0, x0=-WIDTH / 2, x1=WIDTH / 2, stripe=5.0):
    """One walkable slab drawn in alternating pastel stripes, so motion reads
    at a glance. One collider for the whole run: a racer's rolling foot
    catches on the edge where two boxes of the same height meet."""
    doc.add("Floor", parent, pos=((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2), scale=(x1 - x0, 1.0, z1 - z0),
            comps=[C("BoxCollider"),
                   C("NavMeshSourceGeometry", boxes=[{"center": [0, 0, 0], "size": [1, 1, 1]}], area=0)])
    z = z0
    i = 0
    while z < z1 - 1e-6:
        z2 = min(z + stripe, z1)
        visual(doc, "Stripe%d" % i, parent, ((x0 + x1) / 2, top - 0.5, (z + z2) / 2), (x1 - x0, 1.0, z2 - z),
               pal + ("_A" if i % 2 == 0 else "_B"))
        z = z2
        i += 1


def side_rails(doc, parent, pal, z0=0.0, z1=LENGTH, height=0.6):
    """Low walls along both edges, where an obstacle would otherwise knock
    racers off the course rather than about on it."""
    for side, x in (("L", -WIDTH / 2 - 0.25), ("R", WIDTH / 2 + 0.25)):
        solid(doc, "Rail" + side, parent, (x, height / 2 - 0.5, (z0 + z1) / 2), (0.5, height + 1.0, z1 - z0),
              pal + "_Trim", nav_area=NOT_WALKABLE)


def nav_only(doc, name, parent, x0, x1, z0, z1, top):
    """Walkable nav input with nothing to stand on: the planks of a see-saw
    or a log move, so the plan assumes the floor they make at rest."""
    return doc.add(name, parent, pos=((x0 + x1) / 2, top - 0.25, (z0 + z1) / 2),
                   comps=[C("NavMeshSourceGeometry",
                            boxes=[{"center": [0, 0, 0], "size": vec((x1 - x0, 0.5, z1 - z0))}], area=0)])


def jump_links(doc, parent, z_from, z_to, y_from=0.0, y_to=0.0, xs=(-3.0, 0.0, 3.0), name="JumpLink"):
    """Jump links across a gap, one way, at several points of the width."""
    for i, x in enumerate(xs):
        a = doc.add("%s%d_Start" % (name, i), parent, pos=(x, y_from, z_from))
        b = doc.add("%s%d_End" % (name, i), parent, pos=(x, y_to, z_to))
        doc.component(a, C("OffMeshLink", startTransform=ref(a, "Transform"), endTransform=ref(b, "Transform"),
                           biDirectional=False, area=JUMP_AREA))


def body(kinematic=True, mass=1.0):
    return C("Rigidbody", mass=mass, isKinematic=kinematic, useGravity=not kinematic)


def banded(doc, parent, size, main, band, shape="Cube", bands=1, axis=1):
    """A unit-scaled visual child of a body, with `bands` stripes of the
    second colour across `axis`, so obstacles read as warnings."""
    visual(doc, "Model", parent, (0, 0, 0), size, main, shape)
    for b in range(bands):
        t = (b + 1) / (bands + 1) - 0.5
        pos = [0.0, 0.0, 0.0]
        pos[axis] = t * size[axis]
        s = [size[0] * 1.02, size[1] * 1.02, size[2] * 1.02]
        s[axis] = size[axis] * 0.18
        visual(doc, "Band%d" % b, parent, pos, s, band, shape)


# ---------------------------------------------------------------------------
# Segments: each writes its pieces under `root` and returns its exit (dx, dy, dz).


def seg_straight(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    return 0.0, 0.0, LENGTH


def seg_bend(side):
    def build(doc, root, pal, hard):
        # Each piece a step lower than the one before, so no edge meets a foot head on.
        s = 8.0 * side
        floor(doc, root, -WIDTH / 2, WIDTH / 2, 0, 8, 0, pal + "_A")
        h = WIDTH / 2
        floor(doc, root, min(-h, -h + s), max(h, h + s), 6, 14, -STEP, pal + "_B")
        floor(doc, root, s - h, s + h, 12, LENGTH, -2 * STEP, pal + "_A")
        return s, -2 * STEP, LENGTH
    return build


def ramp_piece(doc, root, pal, z0, z1, y0, y1, material=None, name="Ramp"):
    """A sloped slab whose top runs from (z0, y0) to (z1, y1)."""
    dz, dy = z1 - z0, y1 - y0
    length = math.hypot(dz, dy)
    angle = -math.degrees(math.atan2(dy, dz))        # turning about +x tips +z down
    nx, ny = dy / length, -dz / length                # the slab's down direction (z, y)
    cz = (z0 + z1) / 2 + nx * 0.5
    cy = (y0 + y1) / 2 + ny * 0.5
    return solid(doc, name, root, (0, cy, cz), (WIDTH, 1.0, length), material or pal + "_B",
                 euler=(angle, 0, 0), nav_area=0)


def seg_ramp(rise):
    def build(doc, root, pal, hard):
        floor(doc, root, -WIDTH / 2, WIDTH / 2, 0, 3, 0, pal + "_A")
        ramp_piece(doc, root, pal, 3, 17, -STEP, rise - STEP)
        floor(doc, root, -WIDTH / 2, WIDTH / 2, 17, LENGTH, rise - 2 * STEP, pal + "_A")
        return 0.0, rise - 2 * STEP, LENGTH
    return build


def seg_gap(doc, root, pal, hard):
    gaps = [(6.0, 8.0), (13.0, 15.0)] if hard else [(9.0, 11.0)]
    z = 0.0
    for i, (g0, g1) in enumerate(gaps):
        floor(doc, root, -WIDTH / 2, WIDTH / 2, z, g0, -i * STEP, pal + ("_A" if i % 2 == 0 else "_B"))
        jump_links(doc, root, g0 - 0.7, g1 + 0.7, name="Gap%dLink" % i)
        visual(doc, "EdgeWarn%d" % i, root, (0, 0.01, g0 - 0.25), (WIDTH, 0.04, 0.5), "Yellow")
        z = g1
    floor(doc, root, -WIDTH / 2, WIDTH / 2, z, LENGTH, -len(gaps) * STEP, pal + "_A")
    return 0.0, -len(gaps) * STEP, LENGTH


def seg_sliding_blocks(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    rows = [4.0, 8.0, 12.0, 16.0] if hard else [5.0, 10.0, 15.0]
    # No rails here: a block would pin a racer against one.
    for i, z in enumerate(rows):
        size = (2.4, 1.5, 1.2)
        b = doc.add("SlidingBlock%d" % i, root, pos=(0, 0.75, z),
                    comps=[body(), C("BoxCollider", size=list(size)),
                           C("MovingObstacle", _distance=round(0.3 * WIDTH, 3), _distanceOffset=round(i * 2.2 % 12.0, 3),
                             _speed=2.5 if hard else 2.0)])
        banded(doc, b, size, "Red", "White", bands=2, axis=0)
    return 0.0, 0.0, LENGTH


def seg_spinners(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    side_rails(doc, root, pal)
    spots = [(-2.5, 6.0), (2.5, 10.0), (-2.5, 14.0)] if hard else [(-2.2, 7.0), (2.2, 13.0)]
    speed = 140.0 if hard else 90.0
    for i, (x, z) in enumerate(spots):
        size = (4.6, 0.6, 0.5)
        s = doc.add("Spinner%d" % i, root, pos=(x, 0.6, z),
                    comps=[body(), C("BoxCollider", size=list(size)),
                           C("Spinner", _speed=speed if i % 2 == 0 else -speed)])
        banded(doc, s, size, "Red", "White", bands=3, axis=0)
        visual(doc, "Hub%d" % i, root, (x, 0.55, z), (0.7, 0.55, 0.7), "White", "Cylinder")
    return 0.0, 0.0, LENGTH


def seg_swinging_balls(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    side_rails(doc, root, pal)
    rows = [4.0, 8.0, 12.0, 16.0] if hard else [5.0, 10.0, 15.0]
    pivot_y, arm, radius = 7.0, 5.4, 1.2
    for i, z in enumerate(rows):
        for x in (-5.6, 5.6):
            visual(doc, "Post%d" % i, root, (x, pivot_y / 2, z), (0.3, pivot_y / 2, 0.3), "Grey", "Cylinder")
        visual(doc, "Beam%d" % i, root, (0, pivot_y + 0.15, z), (11.5, 0.3, 0.3), "Grey")
        p = doc.add("SwingingBall%d" % i, root, pos=(0, pivot_y, z),
                    comps=[body(), C("SphereCollider", center=[0, -arm, 0], radius=radius),
                           C("SwingingBall", _color="RedGreen", _maxAngle=45.0, _speed=0.32 if hard else 0.25,
                             _offset=round(i / len(rows), 3))])
        visual(doc, "Rope", p, (0, -arm / 2, 0), (0.12, arm / 2, 0.12), "Black", "Cylinder")
        visual(doc, "Ball", p, (0, -arm, 0), (radius * 2, radius * 2, radius * 2), "Red", "Sphere")
        visual(doc, "BallBand", p, (0, -arm, 0), (radius * 2.04, radius * 0.5, radius * 2.04), "White", "Sphere")
    return 0.0, 0.0, LENGTH


def seg_spinning_logs(doc, root, pal, hard):
    """Logs across the lane, set in slots of the floor with their tops at
    floor level, rolling racers back as they cross."""
    rows = [4.0, 8.0, 12.0, 16.0] if hard else [6.0, 14.0]
    radius = 0.6
    z = 0.0
    for i, zc in enumerate(rows):
        top = -2 * i * STEP
        floor(doc, root, -WIDTH / 2, WIDTH / 2, z, zc - radius, top, pal + ("_A" if i % 2 == 0 else "_B"))
        log_top = top - STEP
        nav_only(doc, "LogWalk%d" % i, root, -WIDTH / 2, WIDTH / 2, zc - radius, zc + radius, log_top)
        # The log component turns its body about its own forward axis, so the
        # mount faces +x and the body lies across the lane in world axes.
        m = doc.add("LogMount%d" % i, root, pos=(0, log_top - radius, zc), euler=(0, 90, 0),
                    comps=[C("SpinningLog", _speed=160.0 if hard else 100.0)])
        log = doc.add("Log", m, euler=(0, -90, 0),
                      comps=[body(), C("CapsuleCollider", radius=radius, height=WIDTH + 2 * radius, direction=0)])
        visual(doc, "Model", log, (0, 0, 0), (radius * 2, WIDTH / 2, radius * 2), "Wood", "Cylinder", euler=(0, 0, 90))
        for k, x in enumerate((-0.3 * WIDTH, 0.0, 0.3 * WIDTH)):
            visual(doc, "Band%d" % k, log, (x, 0, 0), (radius * 2.05, 0.2, radius * 2.05), "Red", "Cylinder",
                   euler=(0, 0, 90))
        z = zc + radius
    end_top = -2 * len(rows) * STEP
    floor(doc, root, -WIDTH / 2, WIDTH / 2, z, LENGTH, end_top, pal + "_A")
    return 0.0, end_top, LENGTH


def seg_ground_poles(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    rows = [4.0, 8.0, 12.0, 16.0] if hard else [5.0, 10.0, 15.0]
    k = 0
    for r, z in enumerate(rows):
        k_ = WIDTH / 10.0
        xs = (-3.4 * k_, 0.0, 3.4 * k_) if r % 2 == 0 else (-1.7 * k_, 1.7 * k_)
        for x in xs:
            mount = doc.add("PoleMount%d" % k, root, pos=(x, 1.5, z))
            size = (1.0, 3.0, 1.0)
            pole = doc.add("Pole", mount,
                           comps=[body(), C("BoxCollider", size=list(size)),
                                  C("GroundPole", _startExtruded=(k % 2 == 0), _timeOffset=round(k * 0.6 % 3.0, 3),
                                    _speedDown=1.5 if hard else 1.0)])
            banded(doc, pole, size, "Yellow", "Black", bands=2, axis=1)
            visual(doc, "Hole%d" % k, root, (x, 0.01, z), (1.3, 0.02, 1.3), "Black")
            k += 1
    return 0.0, 0.0, LENGTH


def seg_pushing_walls(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    side_rails(doc, root, pal)
    rows = [5.0, 10.0, 15.0] if hard else [7.0, 14.0]
    # The panels of a row sink together, so a racer at the seam between two
    # is never held by one while the other is down; the rows take turns.
    lane = WIDTH / 3
    for r, z in enumerate(rows):
        for j in range(3):
            size = (lane - 0.1, 3.0, 0.5)
            w = doc.add("Wall%d_%d" % (r, j), root, pos=(-WIDTH / 2 + lane * (j + 0.5), 1.5, z),
                        comps=[body(), C("BoxCollider", size=list(size)),
                               C("ToasterWall", _speed=2.0, _pause=1.0, _timeOffset=round(r * 1.6, 3))])
            banded(doc, w, size, "Yellow", "Black", bands=2, axis=0)
    return 0.0, 0.0, LENGTH


def seg_see_saws(doc, root, pal, hard):
    """Planks over a pit that tip sideways under the racers on them (along the
    lane, so their ends stay level with the floors) and right themselves."""
    floor(doc, root, -WIDTH / 2, WIDTH / 2, 0, 3, 0, pal + "_A")
    floor(doc, root, -WIDTH / 2, WIDTH / 2, 17, LENGTH, -2 * STEP, pal + "_A")
    nav_only(doc, "SeeSawWalkway", root, -5, 5, 3, 17, 0)
    count = 3 if hard else 2
    plank_w = WIDTH / count - 0.2
    for i in range(count):
        x = -WIDTH / 2 + (i + 0.5) * WIDTH / count
        size = (plank_w, 0.4, 13.6)        # clear of the floors, so a tipped end never catches on them
        s = doc.add("SeeSaw%d" % i, root, pos=(x, -0.2 - STEP, 10.0),
                    comps=[body(kinematic=False, mass=60.0), C("BoxCollider", size=list(size)),
                           C("HingeJoint", anchor=[0, 0, 0], axis=[0, 0, 1])])
        pink = visual(doc, "ModelPink", s, (0, 0, 0), size, "Pink")
        yellow = visual(doc, "ModelYellow", s, (0, 0, 0), size, "Yellow")
        doc.component(s, C("SeeSaw", _color="Pink" if i % 2 == 0 else "Yellow", _modelPink=ref(pink),
                           _modelYellow=ref(yellow), _seeSawRigidbody=ref(s, "Rigidbody")))
        visual(doc, "Pivot%d" % i, root, (x, -0.9, 10.0), (0.8, 1.0, 0.8), "Grey", "Cylinder")
    return 0.0, -2 * STEP, LENGTH


def seg_doors(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    walls = [6.0, 14.0] if hard else [10.0]
    for w, z in enumerate(walls):
        group = doc.add("DoorGroup%d" % w, root, pos=(0, 0, z), comps=[C("DoorGroup", _numReal=2)])
        for p, x in enumerate((-5.0, -2.5, 0.0, 2.5, 5.0)):
            solid(doc, "Pillar%d" % p, group, (x, 1.75, 0), (0.5, 3.5, 0.6), "White", nav_area=NOT_WALKABLE)
        visual(doc, "Lintel", group, (0, 3.75, 0), (10.5, 0.5, 0.6), "Red")
        for d, x in enumerate((-3.75, -1.25, 1.25, 3.75)):
            door = doc.add("Door%d" % d, group, pos=(x, 0, 0),
                           comps=[C("NavMeshObstacle", center=[0, 1.5, 0], size=[2.0, 3.0, 0.6], carving=True)])
            pieces = []
            for k, (name, y) in enumerate((("Bottom", 0.75), ("Top", 2.25))):
                size = (1.95, 1.5, 0.3)
                piece = doc.add(name, door, pos=(0, y, 0),
                                comps=[body(kinematic=True, mass=0.6), C("BoxCollider", size=list(size))])
                visual(doc, "Model", piece, (0, 0, 0), size, "Red" if k == 0 else "White")
                visual(doc, "Mark", piece, (0, 0, 0), (0.5, 0.5, 0.32), "White" if k == 0 else "Red")
                pieces.append(piece)
            trig = doc.add("Trigger", door, pos=(0, 1.5, 0),
                           comps=[C("BoxCollider", isTrigger=True, size=[2.0, 3.0, 1.8]), C("CollisionMessageReceiver")])
            doc.component(door, C("Door", _navMeshObstacle=ref(door, "NavMeshObstacle"),
                                  _trigger=ref(trig, "CollisionMessageReceiver"), _top=ref(pieces[1], "Rigidbody")))
    return 0.0, 0.0, LENGTH


def seg_path_blockers(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    rows = [(6.0, 3.0), (14.0, 4.0)] if hard else [(10.0, 4.0)]
    for r, (z, period) in enumerate(rows):
        for j, x in enumerate((-2.5, 2.5)):
            size = (4.9, 2.0, 1.0)
            blocker = doc.add("Barrier%d_%d" % (r, j), root, pos=(x, 1.0, z), active=(j == 0),
                              comps=[C("BoxCollider", size=list(size)),
                                     C("NavMeshObstacle", size=list(size), carving=True)])
            banded(doc, blocker, size, "Yellow", "Black", bands=3, axis=0)
            visual(doc, "BlockerMark%d_%d" % (r, j), root, (x, 0.01, z), (4.9, 0.02, 1.2), "Black")
            doc.add("PathBlocker%d_%d" % (r, j), root, pos=(x, 0, z),
                    comps=[C("PeriodicNavMeshBlocker", _delay=0.0, _timeOn=period, _timeOff=period,
                             _blocker=ref(blocker), _renderer=None)])
    return 0.0, 0.0, LENGTH


def seg_slime(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    h = WIDTH / 2
    strips = [(-h, h, 2, 8), (-h, h, 11, 17)] if hard else [(-h, 0.2 * h, 3, 9), (-0.2 * h, h, 11, 17)]
    for i, (x0, x1, z0, z1) in enumerate(strips):
        s = doc.add("Slime%d" % i, root, pos=((x0 + x1) / 2, 0.03, (z0 + z1) / 2), scale=(x1 - x0, 0.05, z1 - z0),
                    comps=[C("MeshFilter", sharedMesh=mesh("Cube")), C("MeshRenderer", materials=[mat("Slime")]),
                           C("BoxCollider", isTrigger=True)])
        doc.component(s, C("SlimeSurface", _speed=1.5 if hard else 1.0, _characterSpeedMultiplier=0.5,
                           _triggerCollider=ref(s, "BoxCollider"), _slimeRenderer=ref(s, "MeshRenderer")))
    return 0.0, 0.0, LENGTH


def spring_pad(doc, parent, name, pos, height):
    p = doc.add(name, parent, pos=pos,
                comps=[C("BoxCollider", isTrigger=True, size=[1.6, 0.6, 1.6], center=[0, 0.3, 0]),
                       C("Spring", _height=height)])
    visual(doc, "Pad", p, (0, 0.06, 0), (1.6, 0.06, 1.6), "Yellow", "Cylinder")
    visual(doc, "Ring", p, (0, 0.07, 0), (1.0, 0.065, 1.0), "Black", "Cylinder")
    return p


def seg_springs(doc, root, pal, hard):
    striped_floor(doc, root, pal, 0, LENGTH)
    spots = [(-3, 6), (0, 6), (3, 6), (-1.5, 13), (1.5, 13), (-3.5, 13), (3.5, 13)] if hard else \
        [(-3, 7), (0, 10), (3, 13)]
    for i, (x, z) in enumerate(spots):
        spring_pad(doc, root, "Spring%d" % i, (x, 0, z), 3.0)
    return 0.0, 0.0, LENGTH


def seg_spring_ledge(doc, root, pal, hard):
    """A ledge too high to jump: pads at its foot launch racers onto it."""
    rise = 2.2
    floor(doc, root, -WIDTH / 2, WIDTH / 2, 0, 10, 0, pal + "_A")
    solid(doc, "LedgeFace", root, (0, rise / 2 - 0.5, 10.5), (WIDTH, rise + 1, 1.0), pal + "_Trim", nav_area=NOT_WALKABLE)
    floor(doc, root, -WIDTH / 2, WIDTH / 2, 10, LENGTH, rise, pal + "_B")
    for i, x in enumerate((-3.0, 0.0, 3.0)):
        spring_pad(doc, root, "Spring%d" % i, (x, 0, 8.6), 3.6)
    jump_links(doc, root, 8.6, 11.6, 0.0, rise, name="SpringLink")
    return 0.0, rise, LENGTH


def seg_ball_alley(doc, root, pal, hard):
    """Balls from chutes at the side roll across the lane: dodge them."""
    striped_floor(doc, root, pal, 0, LENGTH)
    spots = [(5.0, -1), (10.0, 1), (15.0, -1)] if hard else [(7.0, 1), (14.0, -1)]
    for i, (z, side) in enumerate(spots):
        edge = WIDTH / 2
        sp = doc.add("BallSpawner%d" % i, root, pos=(side * (edge + 3.5), 0, z))
        start = doc.add("SpawnPoint", sp)
        end = doc.add("PushOutEnd", sp, pos=(-side * 3.0, 0, 0))
        doc.component(sp, C("BallSpawner", _speed=3.0, _spawnInterval=3.0 if hard else 4.5,
                            _spawnTimeOffset=round(0.5 + i * 1.3, 3), _ballPrefab={"asset": BALL},
                            _spawnPoint=ref(start, "Transform"), _pushOutEndPoint=ref(end, "Transform")))
        visual(doc, "ChuteFloor%d" % i, root, (side * (edge + 2.5), -0.25, z), (5.0, 0.5, 3.6), "Red")
        visual(doc, "ChuteHood%d" % i, root, (side * (edge + 2.5), 3.4, z), (5.0, 0.3, 3.6), "White")
        visual(doc, "ChuteBack%d" % i, root, (side * (edge + 5.1), 1.6, z), (0.3, 3.4, 3.6), "Red")
    return 0.0, 0.0, LENGTH


SEGMENTS = {
    "Straight": seg_straight, "BendLeft": seg_bend(-1), "BendRight": seg_bend(1),
    "RampUp": seg_ramp(1.5), "RampDown": seg_ramp(-1.5), "Gap": seg_gap,
    "SlidingBlocks": seg_sliding_blocks, "Spinners": seg_spinners, "SwingingBalls": seg_swinging_balls,
    "SpinningLogs": seg_spinning_logs, "GroundPoles": seg_ground_poles, "PushingWalls": seg_pushing_walls,
    "SeeSaws": seg_see_saws, "Doors": seg_doors, "PathBlockers": seg_path_blockers, "Slime": seg_slime,
    "Springs": seg_springs, "SpringLedge": seg_spring_ledge, "BallAlley": seg_ball_alley,
}

# ---------------------------------------------------------------------------
# Start, checkpoint, finish, ball

SPAWN_GROUPS = {
    16: [(x, z) for z in (9.0, 7.0, 5.0, 3.0) for x in (-3.0, -1.0, 1.0, 3.0)],
    8: [(x, z) for z in (8.0, 6.0) for x in (-3.0, -1.0, 1.0, 3.0)],
    4: [(x, 8.0) for x in (-3.0, -1.0, 1.0, 3.0)],
    3: [(x, 8.0) for x in (-2.0, 0.0, 2.0)],
    2: [(x, 8.0) for x in (-1.5, 1.5)],
}
START_LENGTH = 12.0
FINISH_LENGTH = 16.0


def build_start(pal):
    doc = Doc()
    root = doc.add("StartArea")
    striped_floor(doc, root, pal, 0, START_LENGTH, stripe=4.0)
    solid(doc, "BackWall", root, (0, 0.5, -0.25), (WIDTH + 1, 1.0, 0.5), pal + "_Trim", nav_area=NOT_WALKABLE)
    # Tall enough that a racer bumped in the crowd cannot end up on top.
    for x in (-WIDTH / 2 - 0.25, WIDTH / 2 + 0.25):
        solid(doc, "SideWall", root, (x, 1.25, START_LENGTH / 2), (0.5, 2.5, START_LENGTH), pal + "_Trim",
              nav_area=NOT_WALKABLE)
    groups = [None] * (max(SPAWN_GROUPS) + 1)
    for n, spots in sorted(SPAWN_GROUPS.items()):
        g = doc.add("Spawn%d" % n, root)
        for i, (x, z) in enumerate(spots):
            doc.add("Spot%d" % i, g, pos=(x * WIDTH / 10.0, 1.0, z))
        groups[n] = ref(g, "Transform")
    cam = doc.add("OverviewCam", root, pos=(0, 7.0, -7.0), euler=(28, 0, 0))
    visual(doc, "StartLine", root, (0, 0.01, START_LENGTH - 0.3), (WIDTH, 0.03, 0.4), "White")
    doc.component(root, C("StartingGrid", _characterPrefabPlayer={"asset": CHARACTER_PLAYER},
                          _characterPrefabAI={"asset": CHARACTER_AI}, _spawnLocationGroups=groups,
                          _overviewCam=ref(cam, "Transform")))
    return doc


def flag(doc, root, name, x):
    spin = {"asset": RES + "/Anim/FlagSpin"}
    f = doc.add(name, root, pos=(x, 0, 0), comps=[C("Animation", clip=spin, clips=[spin], playAutomatically=False)])
    doc.component(f, C("CheckpointFlag", _animation=ref(f, "Animation")))
    visual(doc, "Pole", f, (0, 1.6, 0), (0.15, 1.6, 0.15), "White", "Cylinder")
    visual(doc, "Cloth", f, (0.5 if x < 0 else -0.5, 2.7, 0), (0.9, 0.6, 0.05), "Red")
    return f


def build_checkpoint():
    doc = Doc()
    root = doc.add("Checkpoint")
    left = flag(doc, root, "FlagL", -WIDTH / 2 + 0.3)
    right = flag(doc, root, "FlagR", WIDTH / 2 - 0.3)
    doc.component(root, C("Checkpoint", _flagL=ref(left, "CheckpointFlag"), _flagR=ref(right, "CheckpointFlag")))
    return doc


def build_finish(pal):
    doc = Doc()
    root = doc.add("FinishArea")
    striped_floor(doc, root, pal, 0, FINISH_LENGTH, stripe=4.0)
    solid(doc, "EndWall", root, (0, 1.5, FINISH_LENGTH + 0.25), (WIDTH + 1, 3.0, 0.5), pal + "_Trim",
          nav_area=NOT_WALKABLE)
    for x in (-WIDTH / 2 - 0.25, WIDTH / 2 + 0.25):
        solid(doc, "SideWall", root, (x, 0.5, FINISH_LENGTH / 2 + 2), (0.5, 1.0, FINISH_LENGTH - 4), pal + "_Trim",
              nav_area=NOT_WALKABLE)
    line = doc.add("FinishLine", root, pos=(0, 0, 4.0))
    # Checker stripe on the floor and an arch over the line.
    for i in range(int(WIDTH)):
        visual(doc, "Check%d" % i, line, (-WIDTH / 2 + 0.5 + i, 0.01, 0), (1.0, 0.03, 0.5), "Black" if i % 2 else "White")
    for x in (-WIDTH / 2 - 0.6, WIDTH / 2 + 0.6):
        visual(doc, "ArchPost", line, (x, 2.5, 0), (0.5, 2.5, 0.5), "Red", "Cylinder")
    visual(doc, "ArchTop", line, (0, 5.1, 0), (WIDTH + 1.8, 0.6, 0.6), "White")
    target = doc.add("PathFindingTarget", line, pos=(0, 0, 5.0))
    cam = doc.add("OverviewCam", line, pos=(0, 6.0, -9.0), euler=(22, 0, 0))
    particles = doc.add("Confetti", line, pos=(0, 5.0, 0),
                        comps=[C("ParticleSystem", duration=1.5, looping=False, playOnAwake=False,
                                 startLifetime={"min": 1.5, "max": 2.5}, startSpeed={"min": 4.0, "max": 8.0},
                                 startSize={"min": 0.15, "max": 0.35},
                                 startColor={"min": WARN["Gold"], "max": WARN["Pink"]}, gravityModifier=0.6,
                                 maxParticles=200, rateOverTime=0.0, bursts=[{"time": 0.0, "count": 120}],
                                 shape={"type": "Hemisphere", "radius": 1.0})])
    trophy = doc.add("Trophy", line, pos=(0, 2.2, 8.0),
                     comps=[C("FinishLineTrophyModel", _startOffsetAngle=0.0, _rps=0.25)])
    visual(doc, "Base", trophy, (0, -0.9, 0), (1.2, 0.3, 1.2), "Black", "Cylinder")
    visual(doc, "Stem", trophy, (0, -0.3, 0), (0.3, 0.4, 0.3), "Gold", "Cylinder")
    visual(doc, "Cup", trophy, (0, 0.45, 0), (1.1, 0.7, 1.1), "Gold", "Cylinder")
    for x in (-0.7, 0.7):
        visual(doc, "Handle", trophy, (x, 0.5, 0), (0.25, 0.5, 0.25), "Gold", "Sphere")
    visual(doc, "Plinth", line, (0, 0.55, 8.0), (2.0, 1.1, 2.0), pal + "_Trim")
    doc.component(line, C("BoxCollider", isTrigger=True, size=[WIDTH, 4.0, 1.0], center=[0, 2.0, 0]))
    doc.component(line, C("FinishLine", _particles=ref(particles, "ParticleSystem"),
                          _pathFindingTarget=ref(target, "Transform"), _overviewCam=ref(cam, "Transform"),
                          _collider=ref(line, "BoxCollider")))
    return doc


# ---------------------------------------------------------------------------
# Stages: the segment lists. "+" after a kind picks its hard form; "|" marks
# a checkpoint before the next segment.

STAGES = {
    "WallDash": [
        "SlidingBlocks | Straight",
        "Straight SlidingBlocks | Doors PushingWalls",
        "SlidingBlocks PushingWalls | Doors BendLeft | SlidingBlocks+",
        "PushingWalls SlidingBlocks+ | Doors BendRight | PushingWalls+ SlidingBlocks | Doors+",
        "PushingWalls SlidingBlocks+ | Doors+ BendLeft | PushingWalls+ SlidingBlocks | Doors+ BendRight "
        "SlidingBlocks+",
    ],
    "Ballmageddon": [
        "BallAlley | Straight",
        "Straight SwingingBalls | BallAlley RampDown",
        "BallAlley SwingingBalls | RampDown BendRight | BallAlley+",
        "SwingingBalls | BallAlley RampDown | SwingingBalls+ BendLeft | BallAlley+ | SwingingBalls",
        "BallAlley+ SwingingBalls | RampDown BallAlley+ | SwingingBalls+ BendRight | BallAlley RampDown "
        "SwingingBalls+",
    ],
    "StickySlopes": [
        "Slime | Straight",
        "Straight Slime | RampDown Springs",
        "Slime RampDown | Springs Slime | BendLeft",
        "Slime+ RampDown | SpringLedge Slime | RampDown Springs+ | Slime+",
        "Slime+ SpringLedge | RampDown Slime+ | Springs+ RampDown | Slime+ BendLeft SpringLedge",
    ],
    "LoggersSprint": [
        "SpinningLogs | Straight",
        "Straight SpinningLogs | Spinners SeeSaws",
        "SpinningLogs Spinners | SeeSaws BendLeft | SpinningLogs+",
        "Spinners SpinningLogs+ | SeeSaws+ BendRight | Spinners+ SpinningLogs | SeeSaws",
        "SpinningLogs+ Spinners+ | SeeSaws+ BendLeft | SpinningLogs+ Spinners+ | SeeSaws+ BendRight "
        "SpinningLogs+",
    ],
    "HoleyPoley": [
        "GroundPoles | Straight",
        "Straight GroundPoles | Gap PathBlockers",
        "GroundPoles | Gap PathBlockers | BendRight GroundPoles+",
        "GroundPoles | Gap+ PathBlockers | BendLeft GroundPoles+ | Gap PathBlockers+",
        "GroundPoles+ | Gap+ PathBlockers | BendRight GroundPoles | Gap PathBlockers+ | BendLeft "
        "GroundPoles+",
    ],
}


@contextlib.contextmanager
def lane_width(width):
    """Builds the pieces inside at this lane width."""
    global WIDTH
    previous, WIDTH = WIDTH, width
    try:
        yield
    finally:
        WIDTH = previous


def parse_stage(text):
    """[(kind, hard, checkpoint_before)] from a stage's segment list."""
    out = []
    checkpoint = False
    for word in text.split():
        if word == "|":
            checkpoint = True
            continue
        hard = word.endswith("+")
        kind = word.rstrip("+")
        if kind not in SEGMENTS:
            raise SystemExit("make_courses: unknown segment kind '%s' in stage list '%s'" % (kind, text))
        out.append((kind, hard, checkpoint))
        checkpoint = False
    return out


def template_name(kind, hard, wide=False):
    return ("Wide" if wide else "") + kind + ("Hard" if hard else "")


def build_segment(kind, hard, pal, wide=False):
    doc = Doc()
    root = doc.add(template_name(kind, hard, wide))
    exit_ = SEGMENTS[kind](doc, root, pal, hard)
    return doc, exit_


def build_scene(tournament, stage_index, segments, exits):
    wide = stage_index == 0
    prefix = "Wide" if wide else ""
    doc = Doc()
    pal = tournament
    top, horizon, below = SKIES[pal]
    doc.add("RenderSettings", comps=[C("SceneRenderSettings", skybox=mat("Sky_" + pal), overrideAmbientLight=True,
                                       ambientLight=[0.38, 0.40, 0.46, 1], ambientMode="Trilight",
                                       ambientSkyColor=[0.50, 0.55, 0.66, 1], ambientEquatorColor=[0.40, 0.41, 0.45, 1],
                                       ambientGroundColor=[0.28, 0.26, 0.26, 1], fog=True, fogColor=horizon,
                                       fogStartDistance=70.0, fogEndDistance=320.0)])
    doc.add("Main Camera", pos=(0, 9.0, -10.0), euler=(36, 0, 0), tag="MainCamera",
                  comps=[C("Camera", fieldOfView=55.0, nearClipPlane=0.3, farClipPlane=400.0,
                           clearFlags="Skybox", backgroundColor=horizon),
                         C("AudioListener"),
                         C("CameraController", _offsetFromTarget=[0, 9.0, -10.0], _easeTime=0.15)])
    doc.add("Sun", euler=(50, -30, 0), comps=[C("Light", type="Directional", color=[1, 0.97, 0.9, 1], intensity=0.75,
                                                shadows="Soft", shadowStrength=0.55)])
    doc.add("NavMesh", comps=[C("NavMeshSurface", agentRadius=0.5, agentHeight=2.0, agentSlope=40.0,
                                agentClimb=0.4, collectObjects="All"), C("CourseNavMesh")])
    course = doc.add("Course")
    start = doc.nest("%s/%s/%sStartArea" % (RES, pal, prefix), "StartArea", course, (0, 0, -START_LENGTH))
    doc.add("GameController", comps=[C("GameController", _skipIntro=False, _startingGrid=ref(start, "StartingGrid"),
                                       _introCamSpeed=20.0)])
    x = z = 0.0
    y = -STEP
    lowest = 0.0
    for i, (kind, hard, checkpoint) in enumerate(segments):
        if checkpoint:
            doc.nest(RES + "/" + prefix + "Checkpoint", "Checkpoint%d" % i, course, (x, y, z + 1.5))
        name = "%02d_%s" % (i, template_name(kind, hard))
        doc.nest("%s/%s/%s" % (RES, pal, template_name(kind, hard, wide)), name, course, (x, y, z))
        dx, dy, dz = exits[(kind, hard, wide)]
        x, y, z = x + dx, y + dy - STEP, z + dz
        lowest = min(lowest, y)
    doc.nest("%s/%s/%sFinishArea" % (RES, pal, prefix), "FinishArea", course, (x, y, z))
    assert lowest > -20.0, "a course must stay well above the kill height"
    return doc, z + FINISH_LENGTH


# ---------------------------------------------------------------------------
# Writing


def dump(data):
    return json.dumps(data, indent=1) + "\n"


class Writer:
    def __init__(self, check):
        self.check = check
        self.differs = []

    def write(self, rel, data):
        path = os.path.join(CONTENT, rel)
        text = dump(data)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    return          # unchanged files keep their time stamps
        except OSError:
            pass
        if self.check:
            self.differs.append(rel)
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def stage_names():
    with open(os.path.join(CONTENT, "Resources", "GameData.asset.json"), encoding="utf-8") as f:
        data = json.load(f)
    return {t["_id"]: t["_levels"] for t in data["fields"]["_tournaments"]}


def main(argv):
    check = "--check" in argv
    w = Writer(check)
    res = os.path.join("Resources", RES)
    for shape in ("Cube", "Sphere", "Cylinder", "Capsule"):
        w.write(os.path.join(res, "Meshes", shape + ".mesh.json"), {"primitive": shape})
    for name, colour in sorted(WARN.items()):
        w.write(os.path.join(res, "Materials", name + ".mat.json"),
                {"shader": "Standard", "colors": {"_Color": colour}, "floats": OBSTACLE_LIGHT})
    w.write(os.path.join(res, "Materials", "Slime.mat.json"),
            {"shader": "Standard", "colors": {"_Color": [0.45, 0.88, 0.22, 1]},
             "floats": {"_Slime1Speed": 1.0, "_Slime2Speed": 0.6},
             "vectors": {"_Slime1_ST": [1, 1, 0, 0], "_Slime2_ST": [1, 1, 0, 0]}})
    for pal, (a, b, trim) in sorted(PALETTES.items()):
        for suffix, colour in (("_A", a), ("_B", b), ("_Trim", trim)):
            w.write(os.path.join(res, "Materials", pal + suffix + ".mat.json"),
                    {"shader": "Standard", "colors": {"_Color": colour}, "floats": FLOOR_LIGHT})
    for pal, (top, horizon, below) in sorted(SKIES.items()):
        w.write(os.path.join(res, "Materials", "Sky_" + pal + ".mat.json"),
                {"shader": "Skybox/Gradient", "colors": {"_TopColor": top, "_HorizonColor": horizon, "_BottomColor": below},
                 "floats": {"_Exponent": 0.6}})
    # Two turns of a flag about its pole when a racer passes.
    w.write(os.path.join(res, "Anim", "FlagSpin.anim.json"),
            {"length": 0.8, "wrapMode": "Once",
             "curves": [{"path": "", "property": "localEulerAngles.y", "keys": [[0, 0], [0.8, 720]]}]})
    for wide in (False, True):
        with lane_width(WIDE if wide else NARROW):
            w.write(os.path.join(res, ("Wide" if wide else "") + "Checkpoint.prefab.json"), build_checkpoint().json())

    names = stage_names()
    scene_list = []
    sequences = {}
    for tournament, stages in STAGES.items():
        levels = names.get(tournament)
        if not levels or len(levels) != len(stages):
            raise SystemExit("make_courses: GameData's stages of '%s' do not match the stage lists" % tournament)
        parsed = [parse_stage(s) for s in stages]
        exits = {}
        for wide in (False, True):
            # The first stage is forgiving: the same pieces, wider.
            with lane_width(WIDE if wide else NARROW):
                prefix = "Wide" if wide else ""
                w.write(os.path.join(res, tournament, prefix + "StartArea.prefab.json"), build_start(tournament).json())
                w.write(os.path.join(res, tournament, prefix + "FinishArea.prefab.json"), build_finish(tournament).json())
                used = parsed[:1] if wide else parsed[1:]
                for kind, hard in sorted({(k, h) for p in used for (k, h, _) in p}):
                    doc, exit_ = build_segment(kind, hard, tournament, wide)
                    exits[(kind, hard, wide)] = exit_
                    w.write(os.path.join(res, tournament, template_name(kind, hard, wide) + ".prefab.json"), doc.json())
        for index, (scene, segments) in enumerate(zip(levels, parsed)):
            key = tuple((k, h) for (k, h, _) in segments)
            if key in sequences:
                raise SystemExit("make_courses: %s repeats the sequence of %s" % (scene, sequences[key]))
            sequences[key] = scene
            doc, length = build_scene(tournament, index, segments, exits)
            w.write(os.path.join("Scenes", scene + ".scene.json"), doc.json())
            scene_list.append(scene)
            print("%-22s %3d segments  %5.0f m" % (scene, len(segments), length + START_LENGTH))

    settings_path = os.path.join(CONTENT, "ProjectSettings.json")
    with open(settings_path, encoding="utf-8") as f:
        settings_text = f.read()
    settings = json.loads(settings_text)
    scenes = [s for s in settings["scenes"] if s not in scene_list] + scene_list
    # Other scenes may be listed anywhere around the stages; only missing stages count.
    if any(s not in settings["scenes"] for s in scene_list):
        if check:
            w.differs.append("ProjectSettings.json")
        else:
            settings["scenes"] = scenes
            # Rewrite only the scene list's line, keeping the file's own layout.
            start = settings_text.index('"scenes"')
            end = settings_text.index("]", start) + 1
            indent = " " * (start - settings_text.rindex("\n", 0, start) - 1)
            others = [s for s in scenes if s not in scene_list]
            lines = [", ".join(json.dumps(s) for s in others)]
            lines += [", ".join(json.dumps(s) for s in scene_list[i:i + 5]) for i in range(0, len(scene_list), 5)]
            block = '"scenes": [\n' + ",\n".join(indent + "  " + line for line in lines) + "\n" + indent + "]"
            with open(settings_path, "w", encoding="utf-8") as f:
                f.write(settings_text[:start] + block + settings_text[end:])
    if check and w.differs:
        print("make_courses: out of date: " + ", ".join(w.differs))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
