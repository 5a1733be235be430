#!/usr/bin/env python3
"""Meshes given in data (Python 3 standard library only): the shield's curved plate, its rim,
its handle and the theme trims that sit on it (assets/Meshes/Shield*.json).

    python3 tools/meshes.py            # writes into the repository it lives in
    python3 tools/meshes.py OUT/assets # into another assets folder

Every mesh is in the shield's own coordinates (its root at the feet, +z towards the gunmen), so
the skins place them with no offset or scale. The plate is a slice of an upright cylinder,
bulging towards the gunmen; the rim frames it, thicker than the plate on both faces, so its arc
shows from the camera above and behind; the handle is a grip on two posts on the back, where
the player sees it. tools/economy.py gives them each skin's materials.

It checks each mesh: every edge is shared by exactly two triangles running it in opposite
directions (closed and consistently wound), the enclosed volume is positive and every vertex
normal agrees with the faces around it (normals out), and the whole shield fills the box
collider of Templates/Combat/Shield (1.5 x 1.5 x 0.35 about (0, 0.85, 0)) without leaving it.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets")

# The shield's box collider (Templates/Combat/Shield): centre and size.
COLLIDER_CENTER = (0.0, 0.85, 0.0)
COLLIDER_SIZE = (1.5, 1.5, 0.35)
# The snow cap of the winter trim may rise this far above the collider's top.
SNOW_ALLOWANCE = 0.08

# The plate's curve: an upright cylinder of radius RADIUS whose front reaches FRONT_Z at x = 0.
RADIUS = 1.4
FRONT_Z = 0.14
HALF_WIDTH = 0.75  # of the rim's outer edge, at the collider's side faces
BOTTOM, TOP = 0.1, 1.6
PLATE_THICKNESS = 0.05
RIM_WIDTH = 0.09       # of the frame, seen from the front
RIM_PROUD = 0.03       # how far the rim stands out of the plate's front
RIM_BACK = 0.04        # and out of its back
SEGMENTS = 24          # across the arc


def cylinder(u, y, r):
    """Arc length u along the front (0 at the middle), height y, radial offset r from the front."""
    a = u / RADIUS
    rho = RADIUS + r
    return (rho * math.sin(a), y, FRONT_Z - RADIUS + rho * math.cos(a))


def straight(origin, ex, ey, ez):
    """A plain box frame: origin plus s*ex + t*ey + w*ez."""
    def at(s, t, w):
        return tuple(origin[i] + s * ex[i] + t * ey[i] + w * ez[i] for i in range(3))
    return at


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0 else (0.0, 0.0, 0.0)


class MeshBuilder:
    def __init__(self):
        self.vertices, self.normals, self.indices = [], [], []

    def block(self, at, n=(1, 1, 1)):
        """A closed hexahedron: `at(s, t, w)` maps the unit cube (each axis cut into n parts)
        onto it. Each of its six faces is a grid with normals from the map's derivatives, so
        the faces stay smooth across a curve and sharp at the block's edges."""
        eps = 1e-4
        for axis in range(3):
            for side in (0.0, 1.0):
                a, b = [i for i in range(3) if i != axis]

                def point(p, q, axis=axis, side=side, a=a, b=b):
                    c = [0.0, 0.0, 0.0]
                    c[axis], c[a], c[b] = side, p, q
                    return c

                out = 1.0 if side == 1.0 else -1.0
                base = len(self.vertices)
                for j in range(n[b] + 1):
                    for i in range(n[a] + 1):
                        c = point(i / n[a], j / n[b])
                        pos = at(*c)

                        def d(k):
                            c1, c2 = list(c), list(c)
                            c1[k] -= eps
                            c2[k] += eps
                            return sub(at(*c2), at(*c1))

                        outward = d(axis)
                        normal = norm(cross(d(a), d(b)))
                        if dot(normal, outward) * out < 0:
                            normal = (-normal[0], -normal[1], -normal[2])
                        self.vertices.append(pos)
                        self.normals.append(normal)
                row = n[a] + 1
                for j in range(n[b]):
                    for i in range(n[a]):
                        q = [base + j * row + i, base + j * row + i + 1,
                             base + (j + 1) * row + i + 1, base + (j + 1) * row + i]
                        self.triangle(q[0], q[1], q[2])
                        self.triangle(q[0], q[2], q[3])

    def triangle(self, i, j, k):
        # Front faces: Cross(b - a, c - a) along the normal (the engine's winding).
        v = self.vertices
        face = cross(sub(v[j], v[i]), sub(v[k], v[i]))
        if dot(face, self.normals[i]) + dot(face, self.normals[j]) + dot(face, self.normals[k]) < 0:
            j, k = k, j
        self.indices += [i, j, k]


def arc_block(builder, u0, u1, y0, y1, r0, r1, segments):
    builder.block(lambda s, t, w: cylinder(u0 + (u1 - u0) * s, y0 + (y1 - y0) * t,
                                           r0 + (r1 - r0) * w), (segments, 1, 1))


def half_arc(outer_r):
    """Arc length from the middle to where a surface at radial offset outer_r reaches x = HALF_WIDTH."""
    return RADIUS * math.asin(HALF_WIDTH / (RADIUS + outer_r))


def plate():
    b = MeshBuilder()
    u = half_arc(-RIM_BACK) - RIM_WIDTH * 0.5  # its edges run inside the rim
    arc_block(b, -u, u, BOTTOM + RIM_WIDTH * 0.5, TOP - RIM_WIDTH * 0.5,
              -PLATE_THICKNESS, 0.0, SEGMENTS)
    return b


def rim():
    b = MeshBuilder()
    r0, r1 = -PLATE_THICKNESS - RIM_BACK, RIM_PROUD
    u = half_arc(r1)
    # Top and bottom bars follow the arc; the side posts are short arcs of their own, so the
    # frame is one curve all round. Posts and bars overlap at the corners.
    arc_block(b, -u, u, TOP - RIM_WIDTH, TOP, r0, r1, SEGMENTS)
    arc_block(b, -u, u, BOTTOM, BOTTOM + RIM_WIDTH, r0, r1, SEGMENTS)
    side = RIM_WIDTH * RADIUS / (RADIUS + r1)
    inner = (BOTTOM + RIM_WIDTH * 0.5, TOP - RIM_WIDTH * 0.5)  # edges apart from the bars'
    arc_block(b, -u, -u + side, *inner, r0, r1, 2)
    arc_block(b, u - side, u, *inner, r0, r1, 2)
    # A ridge down the middle of the front, where bullets strike.
    arc_block(b, -0.035, 0.035, *inner, -0.01, RIM_PROUD * 0.8, 2)
    return b


def handle():
    b = MeshBuilder()
    back = FRONT_Z - PLATE_THICKNESS  # the plate's back at x = 0
    grip_z0 = back - 0.17               # the grip's back face
    half = 0.035
    # Two posts out of the plate's back and the upright grip between them.
    for y in (0.55, 1.05):
        b.block(straight((-half, y - half, grip_z0 + 0.02), (2 * half, 0, 0), (0, 2 * half, 0),
                         (0, 0, back + 0.01 - grip_z0 - 0.02)))
    b.block(straight((-half * 1.2, 0.5, grip_z0), (2.4 * half, 0, 0), (0, 0.6, 0),
                     (0, 0, 2.2 * half)))
    return b


def band():
    """The desert trim: a cloth band across the plate, proud of both faces."""
    b = MeshBuilder()
    u = half_arc(RIM_PROUD) - 0.02
    arc_block(b, -u, u, 0.72, 0.9, -PLATE_THICKNESS - 0.015, 0.015, SEGMENTS)
    return b


def snow():
    """The winter trim: a cap of snow along the rim's top bar."""
    b = MeshBuilder()
    u = half_arc(RIM_PROUD) - 0.03
    arc_block(b, -u, u, TOP - 0.02, TOP + 0.06, -PLATE_THICKNESS - RIM_BACK - 0.004,
              RIM_PROUD + 0.004, SEGMENTS)
    return b


MESHES = [
    ("ShieldPlate", plate, "the shield's curved plate"),
    ("ShieldRim", rim, "the rim framing the shield's plate, with a ridge down its front"),
    ("ShieldHandle", handle, "the grip on the back of the shield"),
    ("ShieldBand", band, "the desert trim: a band across the shield"),
    ("ShieldSnow", snow, "the winter trim: snow on the shield's rim"),
]


def check(name, b):
    """Problems of one mesh: open or inconsistently wound edges, normals pointing in."""
    problems = []
    key = lambda p: tuple(round(c, 5) for c in p)  # noqa: E731  faces share positions, not indices
    edges = {}
    for t in range(0, len(b.indices), 3):
        tri = [key(b.vertices[i]) for i in b.indices[t:t + 3]]
        for e in range(3):
            edges.setdefault((tri[e], tri[(e + 1) % 3]), []).append(t)
    for (p, q), used in edges.items():
        if len(used) != 1 or len(edges.get((q, p), [])) != 1:
            problems.append("%s: edge %s-%s is not closed by one opposite triangle" % (name, p, q))
            break
    volume = 0.0
    for t in range(0, len(b.indices), 3):
        i, j, k = b.indices[t:t + 3]
        pa, pb, pc = b.vertices[i], b.vertices[j], b.vertices[k]
        face = cross(sub(pb, pa), sub(pc, pa))
        volume += dot(pa, cross(pb, pc)) / 6.0
        for v in (i, j, k):
            if dot(face, b.normals[v]) <= 0:
                problems.append("%s: a vertex normal points into the mesh" % name)
                break
    if volume <= 0:
        problems.append("%s: encloses no volume (%.5f); its faces point in" % (name, volume))
    return problems, volume


def bounds(builders):
    pts = [p for b in builders for p in b.vertices]
    return [min(p[i] for p in pts) for i in range(3)], [max(p[i] for p in pts) for i in range(3)]


def write_mesh(name, comment, b):
    path = os.path.join(ROOT, "Meshes", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    r = lambda v: [round(c, 4) for c in v]  # noqa: E731
    data = {"$type": "Mesh", "vertices": [r(v) for v in b.vertices],
            "normals": [r(n) for n in b.normals], "indices": b.indices}
    with open(path, "w") as f:
        f.write("// %s; made by tools/meshes.py.\n" % (comment[0].upper() + comment[1:]))
        f.write(json.dumps(data, separators=(",", ":")) + "\n")


def main():
    problems = []
    built = {}
    for name, make, comment in MESHES:
        b = make()
        found, _ = check(name, b)
        problems += found
        built[name] = b
        write_mesh(name, comment, b)

    lo, hi = bounds([built["ShieldPlate"], built["ShieldRim"], built["ShieldHandle"]])
    c, s = COLLIDER_CENTER, COLLIDER_SIZE
    box_lo = [c[i] - s[i] / 2 for i in range(3)]
    box_hi = [c[i] + s[i] / 2 for i in range(3)]
    for i, axis in enumerate("xyz"):
        if lo[i] < box_lo[i] - 1e-3 or hi[i] > box_hi[i] + 1e-3:
            problems.append("the shield leaves its collider along %s: %.3f..%.3f, box %.3f..%.3f"
                            % (axis, lo[i], hi[i], box_lo[i], box_hi[i]))
        if hi[i] - lo[i] < 0.85 * s[i]:
            problems.append("the shield fills only %.3f of its collider's %.3f along %s"
                            % (hi[i] - lo[i], s[i], axis))
    for trim in ("ShieldBand", "ShieldSnow"):
        tlo, thi = bounds([built[trim]])
        for i, axis in enumerate("xyz"):
            top = box_hi[i] + (SNOW_ALLOWANCE if trim == "ShieldSnow" and axis == "y" else 1e-3)
            if tlo[i] < box_lo[i] - 1e-3 or thi[i] > top:
                problems.append("%s leaves the shield's collider along %s" % (trim, axis))
    # The camera looks down on the shield from behind: the rim's top must stand out behind
    # the plate, or its curve does not show.
    if bounds([built["ShieldRim"]])[0][2] >= bounds([built["ShieldPlate"]])[0][2]:
        problems.append("the rim does not stand out behind the plate")

    for p in problems:
        print("problem: " + p)
    tris = sum(len(b.indices) // 3 for b in built.values())
    print("meshes: %d written, %d triangles; the shield spans %.2f x %.2f x %.2f"
          % (len(built), tris, hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
