#!/usr/bin/env python3
# Regenerates the humanoid characters: the templates assets/Templates/Combat/{EnemyTerrorist,
# CivilHuman,EnemyBoss,EnemyBarrage}.json, their clips (assets/Animations/Characters) and the
# ragdoll assets (assets/Ragdoll/Humanoid.json, Body.json).
#
#   python3 tools/characters.py            # from anywhere; writes into the repository it lives in
#   python3 tools/characters.py OUT/assets # writes into another assets folder instead
#
# For each clip it prints the closest pair of colliders that are not joined (a pose whose limbs
# overlap makes the ragdoll jump when it goes limp). Then check with `aegis --validate assets`.
import json, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import themes  # noqa: E402  the theme looks


# ---- quaternions (x, y, z, w); engine: left-handed, y up, Euler = Y * X * Z ----
def qmul(a, b):
    ax, ay, az, aw = a; bx, by, bz, bw = b
    return (aw*bx + ax*bw + ay*bz - az*by,
            aw*by - ax*bz + ay*bw + az*bx,
            aw*bz + ax*by - ay*bx + az*bw,
            aw*bw - ax*bx - ay*by - az*bz)

def qaxis(deg, axis):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0]*s, axis[1]*s, axis[2]*s, math.cos(h))

def qeuler(e):
    return qmul(qaxis(e[1], (0, 1, 0)), qmul(qaxis(e[0], (1, 0, 0)), qaxis(e[2], (0, 0, 1))))

def qinv(q):
    return (-q[0], -q[1], -q[2], q[3])

def qrot(q, v):
    p = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), qinv(q))
    return (p[0], p[1], p[2])

def add(a, b): return tuple(x + y for x, y in zip(a, b))
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def mul(a, s): return tuple(x * s for x in a)
def dot(a, b): return sum(x * y for x, y in zip(a, b))
def cross(a, b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
def norm(a): return math.sqrt(dot(a, a))
def unit(a): n = norm(a); return mul(a, 1.0 / n)

def mat_from_q(q):
    x, y, z, w = q
    return [[1-2*(y*y+z*z), 2*(x*y-w*z), 2*(x*z+w*y)],
            [2*(x*y+w*z), 1-2*(x*x+z*z), 2*(y*z-w*x)],
            [2*(x*z-w*y), 2*(y*z+w*x), 1-2*(x*x+y*y)]]

def q_from_mat(m):
    t = m[0][0] + m[1][1] + m[2][2]
    if t > 0:
        s = math.sqrt(t + 1.0) * 2
        return ((m[2][1]-m[1][2])/s, (m[0][2]-m[2][0])/s, (m[1][0]-m[0][1])/s, 0.25*s)
    if m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        return (0.25*s, (m[0][1]+m[1][0])/s, (m[0][2]+m[2][0])/s, (m[2][1]-m[1][2])/s)
    if m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        return ((m[0][1]+m[1][0])/s, 0.25*s, (m[1][2]+m[2][1])/s, (m[0][2]-m[2][0])/s)
    s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
    return ((m[0][2]+m[2][0])/s, (m[1][2]+m[2][1])/s, 0.25*s, (m[1][0]-m[0][1])/s)

def euler_of(q):
    # R = Ry * Rx * Rz: r12 = -sin(x)
    m = mat_from_q(q)
    sx = -m[1][2]
    sx = max(-1.0, min(1.0, sx))
    x = math.degrees(math.asin(sx))
    y = math.degrees(math.atan2(m[0][2], m[2][2]))
    z = math.degrees(math.atan2(m[1][0], m[1][1]))
    return (x, y, z)

def cols_to_q(c1, c2, c3):
    return q_from_mat([[c1[0], c2[0], c3[0]], [c1[1], c2[1], c3[1]], [c1[2], c2[2], c3[2]]])

# ---- the skeleton: name, id, parent id, local position (bind pose, character root space) ----
BONES = [
    # name,        id,       parent,  local pos
    ("Pelvis",      "pelvis", None,     (0.0, 0.95, 0.0)),
    ("MiddleSpine", "spine",  "pelvis", (0.0, 0.10, 0.0)),
    ("Head",        "head",   "spine",  (0.0, 0.47, 0.0)),
    ("LeftArm",     "armL",   "spine",  (-0.25, 0.40, 0.0)),
    ("LeftElbow",   "elbowL", "armL",   (0.0, -0.30, 0.0)),
    ("RightArm",    "armR",   "spine",  (0.25, 0.40, 0.0)),
    ("RightElbow",  "elbowR", "armR",   (0.0, -0.30, 0.0)),
    ("LeftHips",    "hipL",   "pelvis", (-0.11, -0.09, 0.0)),
    ("LeftKnee",    "kneeL",  "hipL",   (0.0, -0.42, 0.0)),
    ("RightHips",   "hipR",   "pelvis", (0.11, -0.09, 0.0)),
    ("RightKnee",   "kneeR",  "hipR",   (0.0, -0.42, 0.0)),
]
BONE = {b[1]: b for b in BONES}
UPPER_ARM = 0.30
HAND_REACH = 0.31  # elbow to the middle of the hand

# Bone colliders, in the bone's own (unscaled) frame.
COLLIDERS = {
    "pelvis": {"$type": "BoxCollider", "center": [0, 0, 0], "size": [0.34, 0.24, 0.26]},
    "spine":  {"$type": "BoxCollider", "center": [0, 0.22, 0], "size": [0.34, 0.42, 0.22]},
    "head":   {"$type": "SphereCollider", "center": [0, 0.2, 0.0], "radius": 0.18},
    "armL":   {"$type": "CapsuleCollider", "center": [0, -0.13, 0], "height": 0.30, "radius": 0.065},
    "armR":   {"$type": "CapsuleCollider", "center": [0, -0.13, 0], "height": 0.30, "radius": 0.065},
    "elbowL": {"$type": "CapsuleCollider", "center": [0, -0.12, 0], "height": 0.28, "radius": 0.055},
    "elbowR": {"$type": "CapsuleCollider", "center": [0, -0.12, 0], "height": 0.28, "radius": 0.055},
    "hipL":   {"$type": "CapsuleCollider", "center": [0, -0.21, 0], "height": 0.44, "radius": 0.08},
    "hipR":   {"$type": "CapsuleCollider", "center": [0, -0.21, 0], "height": 0.44, "radius": 0.08},
    "kneeL":  {"$type": "CapsuleCollider", "center": [0, -0.215, 0], "height": 0.43, "radius": 0.07},
    "kneeR":  {"$type": "CapsuleCollider", "center": [0, -0.215, 0], "height": 0.43, "radius": 0.07},
}

# Joint limits (degrees). Every joint twists about the bone's x axis (right): a positive twist
# turns the bone's +y towards +z. Knees bend the foot back (positive), elbows bring the hand
# forward (negative), hips and shoulders swing the limb forward with a negative twist.
# swing1 turns about y (the limb's long axis when it hangs), swing2 about z (sideways). Knees
# and elbows are pure hinges (a narrow swing range keeps the limits fighting at rest) that may
# over-straighten by EXT degrees (a limb resting exactly on its limit jitters), and knees fold
# at most 90 so that a body cannot come to rest kneeling upright.
EXT = 3.0
JOINTS = {
    "spine":  {"low": -20, "high": 40, "swing1": 20, "swing2": 20},
    "head":   {"low": -35, "high": 40, "swing1": 40, "swing2": 20},
    "armL":   {"low": -125, "high": 45, "swing1": 30, "swing2": 75},
    "armR":   {"low": -125, "high": 45, "swing1": 30, "swing2": 75},
    "elbowL": {"low": -135, "high": EXT, "swing1": 0, "swing2": 0},
    "elbowR": {"low": -135, "high": EXT, "swing1": 0, "swing2": 0},
    "hipL":   {"low": -100, "high": 30, "swing1": 15, "swing2": 35},
    "hipR":   {"low": -100, "high": 30, "swing1": 15, "swing2": 35},
    "kneeL":  {"low": -EXT, "high": 90, "swing1": 0, "swing2": 0},
    "kneeR":  {"low": -EXT, "high": 90, "swing1": 0, "swing2": 0},
}

# Masses in kg for the data asset (the Ragdoll component shares its total evenly).
MASSES = {"pelvis": 6.4, "spine": 8.0, "head": 3.0, "armL": 2.4, "armR": 2.4, "elbowL": 1.6,
          "elbowR": 1.6, "hipL": 4.4, "hipR": 4.4, "kneeL": 2.9, "kneeR": 2.9}

def children_of(bid):
    return [b[1] for b in BONES if b[2] == bid]


def fk(pose):
    """World (root-space) position and rotation of every bone; pose maps id -> (pos?, euler)."""
    out = {}
    for name, bid, parent, lp in BONES:
        p = pose.get(bid, {})
        pos = p.get("pos", lp)
        rot = qeuler(p.get("rot", (0, 0, 0)))
        if parent is None:
            out[bid] = (pos, rot)
        else:
            pp, pr = out[parent]
            out[bid] = (add(pp, qrot(pr, pos)), qmul(pr, rot))
    return out


def arm_ik(pose, side, hand, pole):
    """Sets the shoulder and elbow rotations of one arm so that the hand reaches `hand` (root
    space). `pole` is the wanted direction of the elbow hinge axis (x of the bones)."""
    arm, elbow = ("armL", "elbowL") if side == "L" else ("armR", "elbowR")
    world = fk(pose)
    spine_pos, spine_rot = world["spine"]
    shoulder = world[arm][0]
    d = norm(sub(hand, shoulder))
    l1, l2 = UPPER_ARM, HAND_REACH
    d = min(d, l1 + l2 - 1e-4)
    cos_e = (d*d - l1*l1 - l2*l2) / (2*l1*l2)
    e = math.degrees(math.acos(max(-1.0, min(1.0, cos_e))))
    # In the arm's frame the hand sits at (0, -l1 - l2 cos e, l2 sin e) with the elbow at -e.
    er = math.radians(e)
    v_local = unit((0.0, -l1 - l2*math.cos(er), l2*math.sin(er)))
    a1, a2 = v_local, (1.0, 0.0, 0.0)
    a3 = cross(a1, a2)
    # Target frame in spine space.
    t = qrot(qinv(spine_rot), unit(sub(hand, shoulder)))
    pl = qrot(qinv(spine_rot), unit(pole))
    b2 = unit(sub(pl, mul(t, dot(pl, t))))
    b1 = t
    b3 = cross(b1, b2)
    A = cols_to_q(a1, a2, a3)
    B = cols_to_q(b1, b2, b3)
    r = qmul(B, qinv(A))
    pose.setdefault(arm, {})["rot"] = euler_of(r)
    pose.setdefault(elbow, {})["rot"] = (-e, 0.0, 0.0)
    w = fk(pose)
    reached = add(w[elbow][0], qrot(w[elbow][1], (0, -HAND_REACH, 0)))
    err = norm(sub(reached, hand))
    assert err < 0.01, (side, hand, reached, err)
    return pose


# ---- capsule geometry for the overlap check of a pose ----
def collider_segment(bid, world):
    pos, rot = world[bid]
    c = COLLIDERS[bid]
    cen = c["center"]
    if c["$type"] == "CapsuleCollider":
        half = c["height"] / 2 - c["radius"]
        a = add(pos, qrot(rot, add(cen, (0, -half, 0))))
        b = add(pos, qrot(rot, add(cen, (0, half, 0))))
        return a, b, c["radius"]
    if c["$type"] == "SphereCollider":
        p = add(pos, qrot(rot, tuple(cen)))
        return p, p, c["radius"]
    # Boxes: a capsule inside them along y, radius the smaller half-extent.
    sx, sy, sz = c["size"]
    r = min(sx, sz) / 2
    half = max(sy / 2 - r, 0)
    a = add(pos, qrot(rot, add(cen, (0, -half, 0))))
    b = add(pos, qrot(rot, add(cen, (0, half, 0))))
    return a, b, r


def seg_dist(p1, q1, p2, q2):
    d1, d2, r = sub(q1, p1), sub(q2, p2), sub(p1, p2)
    a, e, f = dot(d1, d1), dot(d2, d2), dot(d2, r)
    if a <= 1e-12 and e <= 1e-12:
        return norm(r)
    if a <= 1e-12:
        s, t = 0.0, max(0.0, min(1.0, f / e))
    else:
        c = dot(d1, r)
        if e <= 1e-12:
            t, s = 0.0, max(0.0, min(1.0, -c / a))
        else:
            b = dot(d1, d2)
            den = a*e - b*b
            s = max(0.0, min(1.0, (b*f - c*e) / den)) if den > 1e-12 else 0.0
            t = (b*s + f) / e
            if t < 0:
                t, s = 0.0, max(0.0, min(1.0, -c / a))
            elif t > 1:
                t, s = 1.0, max(0.0, min(1.0, (b - c) / a))
    c1, c2 = add(p1, mul(d1, s)), add(p2, mul(d2, t))
    return norm(sub(c1, c2))


def min_gap(pose, skip=()):
    world = fk(pose)
    segs = {bid: collider_segment(bid, world) for bid in COLLIDERS}
    adjacent = set()
    for name, bid, parent, _ in BONES:
        if parent:
            adjacent.add((bid, parent)); adjacent.add((parent, bid))
    worst = (9.0, None)
    ids = list(COLLIDERS)
    for i in range(len(ids)):
        for j in range(i + 1, len(ids)):
            a, b = ids[i], ids[j]
            if (a, b) in adjacent:
                continue
            sa, sb = segs[a], segs[b]
            g = seg_dist(sa[0], sa[1], sb[0], sb[1]) - sa[2] - sb[2]
            if g < worst[0]:
                worst = (g, (a, b))
    lowest = min(min(s[0][1], s[1][1]) - s[2] for s in segs.values())
    return worst, lowest


DRAG = 0.05
ANGDRAG = 2.0
SPREAD = 5.0
STAGGER = 22.0
STAGGER_B = 10.0
KNEEL = 20.0
KNEER = 18.0
ROOT = (sys.argv[1] if len(sys.argv) > 1 else
        os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets"))
MAT = "@Materials/Combat/"
GUN_HANDS = {"R": (0.05, 1.12, 0.44), "L": (-0.05, 1.07, 0.46)}
POLES = {"R": (1, -0.6, 0.3), "L": (1, 0.6, -0.3)}


def r2(v):
    if isinstance(v, (list, tuple)):
        return [r2(x) for x in v]
    if isinstance(v, float):
        x = round(v, 3)
        return 0 if x == 0 else (int(x) if x == int(x) else x)
    return v


# ---- JSON writing: one component or visual object per line ----
def dumps_inline(o):
    return json.dumps(o, separators=(", ", ": "))


def write_obj(o, ind, out):
    pad = " " * ind
    keys = [k for k in o if k not in ("components", "children")]
    keys.sort(key=lambda k: 0 if k == "id" else 1)
    comps, kids = o.get("components"), o.get("children")
    if comps and not kids and all(c["$type"] in ("MeshFilter", "MeshRenderer") for c in comps):
        head = ", ".join(f'"{k}": {dumps_inline(o[k])}' for k in keys)
        out.append(pad + "{" + head + ",")
        out.append(pad + ' "components": ' + dumps_inline(comps) + "}")
        return
    head = ", ".join(f'"{k}": {dumps_inline(o[k])}' for k in keys)
    comps, kids = o.get("components"), o.get("children")
    line = pad + "{" + head
    if not kids and comps and len(dumps_inline(comps)) + len(line) < 180:
        out.append(line + ', "components": ' + dumps_inline(comps) + "}")
        return
    if comps is None and not kids:
        out.append(line + "}")
        return
    parts = [line + ","]
    out.extend(parts)
    if comps is not None:
        out.append(pad + '  "components": [')
        for i, c in enumerate(comps):
            sep = "," if i + 1 < len(comps) else ""
            line = dumps_inline(c)
            if len(line) <= 150:
                out.append(pad + "    " + line + sep)
                continue
            def field(k, v):
                text = dumps_inline(v)
                if isinstance(v, list) and len(text) > 130:
                    inner = pad + "       "
                    # several short items per line, a long one alone
                    lines, cur = [], ""
                    for item in v:
                        t = dumps_inline(item)
                        if cur and len(cur) + len(t) + 2 > 110:
                            lines.append(cur + ",")
                            cur = t
                        else:
                            cur = t if not cur else cur + ", " + t
                    lines.append(cur)
                    text = "[\n" + "\n".join(inner + l for l in lines) + "]"
                return f'"{k}": {text}'
            fields = [field(k, v) for k, v in c.items()]
            out.append(pad + "    {" + fields[0] + ",")
            for j, f in enumerate(fields[1:]):
                out.append(pad + "     " + f + ("," if j + 2 < len(fields) else "}" + sep))
        out.append(pad + "  ]" + ("," if kids else ""))
    if kids:
        out.append(pad + '  "children": [')
        for i, k in enumerate(kids):
            sub_out = []
            write_obj(k, ind + 4, sub_out)
            if i + 1 < len(kids):
                sub_out[-1] += ","
            out.extend(sub_out)
        out.append(pad + "  ]")
    out.append(pad + "}")


def write_template(path, comment, root):
    # Theme headwear: hats and scarves for the civilians, wraps and caps for the gunmen.
    themes.theme_character(root, enemy="Civil" not in path)
    out = []
    write_obj(root, 4, out)
    text = "\n".join("// " + c for c in comment) + "\n{\n  \"objects\": [\n" + "\n".join(out) + "\n  ]\n}\n"
    json.loads("\n".join(l for l in text.splitlines() if not l.startswith("//")))
    with open(os.path.join(ROOT, path), "w") as f:
        f.write(text)


def mesh(name, prim, pos, scale, mat, rot=None, oid=None, shadows=True):
    o = {}
    if oid:
        o["id"] = oid
    o["name"] = name
    o["position"] = r2(pos)
    if rot:
        o["rotation"] = r2(rot)
    o["scale"] = r2(scale)
    r = {"$type": "MeshRenderer", "sharedMaterial": mat}
    if not shadows:
        r["castShadows"] = False
    o["components"] = [{"$type": "MeshFilter", "primitive": prim}, r]
    return o


# ---- looks ----
def enemy_look(accent=None):
    cloth, dark, skin = MAT + "EnemyCloth", MAT + "EnemyDark", MAT + "Skin"
    v = {
        "pelvis": [mesh("Hips", "Cube", (0, 0, 0), (0.4, 0.26, 0.28), dark)],
        "spine": [mesh("Torso", "Cube", (0, 0.22, 0), (0.48, 0.46, 0.3), cloth, oid="torso"),
                  mesh("Belt", "Cube", (0, 0.02, 0), (0.49, 0.07, 0.31), dark)],
        "head": [mesh("Neck", "Cube", (0, 0.03, 0), (0.15, 0.1, 0.15), dark),
                 mesh("Face", "Sphere", (0, 0.19, 0.04), (0.31, 0.32, 0.31), skin),
                 mesh("Hood", "Sphere", (0, 0.21, -0.03), (0.39, 0.42, 0.39), dark)],
        "armL": [mesh("UpperArm", "Cube", (0, -0.14, 0), (0.15, 0.33, 0.15), cloth)],
        "armR": [mesh("UpperArm", "Cube", (0, -0.14, 0), (0.15, 0.33, 0.15), cloth)],
        "elbowL": [mesh("Forearm", "Cube", (0, -0.12, 0), (0.13, 0.27, 0.13), cloth),
                   mesh("Hand", "Cube", (0, -0.3, 0), (0.11, 0.11, 0.11), dark)],
        "elbowR": [mesh("Forearm", "Cube", (0, -0.12, 0), (0.13, 0.27, 0.13), cloth),
                   mesh("Hand", "Cube", (0, -0.3, 0), (0.11, 0.11, 0.11), dark)],
        "hipL": [mesh("Thigh", "Cube", (0, -0.21, 0), (0.19, 0.45, 0.21), dark)],
        "hipR": [mesh("Thigh", "Cube", (0, -0.21, 0), (0.19, 0.45, 0.21), dark)],
        "kneeL": [mesh("Shin", "Cube", (0, -0.19, 0), (0.17, 0.38, 0.19), dark),
                  mesh("Boot", "Cube", (0, -0.4, 0.04), (0.18, 0.08, 0.28), MAT + "Gun")],
        "kneeR": [mesh("Shin", "Cube", (0, -0.19, 0), (0.17, 0.38, 0.19), dark),
                  mesh("Boot", "Cube", (0, -0.4, 0.04), (0.18, 0.08, 0.28), MAT + "Gun")],
    }
    if accent:
        a = MAT + accent
        v["spine"].append(mesh("Badge", "Cube", (0, 0.3, 0.15), (0.22, 0.1, 0.02), a))
        v["spine"][1] = mesh("Belt", "Cube", (0, 0.02, 0), (0.49, 0.07, 0.31), a)
        v["armL"].append(mesh("Pad", "Cube", (-0.02, -0.02, 0), (0.2, 0.1, 0.2), a))
        v["armR"].append(mesh("Pad", "Cube", (0.02, -0.02, 0), (0.2, 0.1, 0.2), a))
        v["head"].append(mesh("Band", "Cube", (0, 0.29, -0.01), (0.41, 0.05, 0.38), a))
    return v


def civil_look():
    shirt, light, skin, shoe = MAT + "CivilShirt", MAT + "CivilLight", MAT + "Skin", MAT + "CivilShoes"
    return {
        "pelvis": [mesh("Hips", "Cube", (0, 0, 0), (0.39, 0.26, 0.27), light)],
        "spine": [mesh("Torso", "Cube", (0, 0.22, 0), (0.46, 0.46, 0.28), shirt, oid="torso")],
        "head": [mesh("Neck", "Cube", (0, 0.03, 0), (0.13, 0.1, 0.13), skin),
                 mesh("Head", "Sphere", (0, 0.2, 0.01), (0.34, 0.36, 0.34), skin)],
        "armL": [mesh("UpperArm", "Cube", (0, -0.14, 0), (0.15, 0.33, 0.15), shirt)],
        "armR": [mesh("UpperArm", "Cube", (0, -0.14, 0), (0.15, 0.33, 0.15), shirt)],
        "elbowL": [mesh("Forearm", "Cube", (0, -0.12, 0), (0.12, 0.27, 0.12), skin),
                   mesh("Hand", "Cube", (0, -0.3, 0), (0.11, 0.11, 0.11), skin)],
        "elbowR": [mesh("Forearm", "Cube", (0, -0.12, 0), (0.12, 0.27, 0.12), skin),
                   mesh("Hand", "Cube", (0, -0.3, 0), (0.11, 0.11, 0.11), skin)],
        "hipL": [mesh("Thigh", "Cube", (0, -0.21, 0), (0.19, 0.45, 0.21), light)],
        "hipR": [mesh("Thigh", "Cube", (0, -0.21, 0), (0.19, 0.45, 0.21), light)],
        "kneeL": [mesh("Shin", "Cube", (0, -0.19, 0), (0.17, 0.38, 0.19), light),
                  mesh("Shoe", "Cube", (0, -0.4, 0.04), (0.18, 0.08, 0.27), shoe)],
        "kneeR": [mesh("Shin", "Cube", (0, -0.19, 0), (0.17, 0.38, 0.19), light),
                  mesh("Shoe", "Cube", (0, -0.4, 0.04), (0.18, 0.08, 0.27), shoe)],
    }


# Bones sit on a layer that does not collide with itself (Configs/PhysicsSettings): a limp body
# folds through itself rather than paying for every limb against every other.
RAGDOLL_LAYER = 8


def bone_objects(look):
    """The bone hierarchy with its physics; returns (pelvis object, renderer refs in order)."""
    objs = {}
    renderers = []
    for name, bid, parent, lp in BONES:
        comps = [{"$type": "Rigidbody", "isKinematic": True, "drag": DRAG, "angularDrag": ANGDRAG}]
        c = dict(COLLIDERS[bid])
        c["material"] = "@Ragdoll/Body"
        comps.append(c)
        if parent:
            j = dict(JOINTS[bid])
            comps.append({"$type": "CharacterJoint", "connectedBody": f"#{parent}/Rigidbody",
                          "axis": [1, 0, 0], "swingAxis": [0, 1, 0],
                          "lowTwistLimit": {"limit": r2(j["low"])}, "highTwistLimit": {"limit": r2(j["high"])},
                          "swing1Limit": {"limit": r2(j["swing1"])}, "swing2Limit": {"limit": r2(j["swing2"])}})
        vis = []
        for i, m in enumerate(look[bid]):
            m = dict(m)
            if "id" not in m:
                m["id"] = f"{bid}{m['name']}"
            vis.append(m)
            renderers.append(f"#{m['id']}/MeshRenderer")
        o = {"id": bid, "name": name, "layer": RAGDOLL_LAYER, "position": r2(lp), "components": comps,
             "children": vis}
        objs[bid] = o
        if parent:
            objs[parent]["children"].append(o)
    return objs["pelvis"], renderers


def bone_refs(kind):
    out = []
    for name, bid, parent, lp in BONES:
        out.append(f"#{bid}/{kind if kind != 'Collider' else COLLIDERS[bid]['$type']}")
    return out


def character(kind, look, hp, extra_root=None, scale=None, mass=40.0, name_note=None):
    pelvis, renderers = bone_objects(look)
    torso = "#torso/MeshRenderer"
    others = [r for r in renderers if r != torso]
    root_comps = [{"$type": "Health", "id": "health", "MaxHP": hp},
                  {"$type": "Unit", "id": "unit", "health": "#health", "isEnemy": kind != "civil"}]
    # Going limp also stops the animation and the hit box; two seconds later, lying still, the
    # body is frozen (colliders off, every axis locked) and sleeps for good.
    limp = [{"target": "#ragdollController", "method": "MakePhysical"}]
    if kind == "civil":
        root_comps.append({"$type": "CivilHuman", "_unit": "#unit", "unit": "#unit",
                           "_ragdollController": "#ragdoll", "mRenderer": torso,
                           "aliveMaterial": MAT + "CivilShirt", "deadMaterial": MAT + "CivilDead"})
        root_comps.append({"$type": "BoxCollider", "id": "hitbox", "center": [0, 0.9, 0], "size": [0.9, 1.8, 0.6]})
        # CivilHuman greys one renderer; the rest of the body follows here.
        limp += [{"target": r, "method": "SetSharedMaterial", "argument": {"object": MAT + "CivilDead"}}
                 for r in others]
    else:
        unit = {"$type": "EnemyBarrage" if kind == "barrage" else "EnemyTerrorist", "_unit": "#unit",
                "_ragdollController": "#ragdoll", "guns": ["#gun/Gun"]}
        if kind == "barrage":
            unit["animator"] = "#animator"
            unit["barragesHolder"] = "#barrages"
        unit.update({"mRenderer": torso, "mRenderers": others, "deadMaterial": MAT + "EnemyDead"})
        root_comps.append(unit)
        root_comps.append({"$type": "BoxCollider", "id": "hitbox", "center": [0, 0.95, 0], "size": [0.9, 1.9, 0.6]})
    root_comps.append({"$type": "Animator", "id": "animator", "controller": "@Animations/Characters/Humanoid"})
    if kind in ("enemy", "boss"):
        a = {"$type": "EnemyAnimator"}
        if kind == "boss":
            a["IsBoss"] = True
        root_comps.append(a)
    root_comps.append({"$type": "Ragdoll", "id": "ragdoll", "_mass": mass, "_rbs": bone_refs("Rigidbody"),
                       "_centerBody": "#pelvis/Rigidbody", "_colliders": bone_refs("Collider"),
                       "_onEnableRagdoll": limp})
    root_comps.append({"$type": "RagdollController", "id": "ragdollController", "animator": "#animator",
                       "allRigidBodies": bone_refs("Rigidbody"), "otherColliders": ["#hitbox"],
                       "autodisableTime": 2.0})
    if extra_root:
        root_comps += extra_root
    root = {"id": "root"}
    if scale:
        root["scale"] = [scale, scale, scale]
    root["components"] = root_comps
    # A flat shadow on the ground under the character (outside the body, which greys when it dies).
    shadow = mesh("Shadow", "Cylinder", (0, 0.1, 0), (0.8, 0.004, 0.8), MAT + "FakeShadow", oid="shadow",
                  shadows=False)
    shadow["components"].append({"$type": "FakeShadow"})
    if kind == "civil":
        # Saved civilians cheer when the level is won.
        root_comps.append({"$type": "CloudOnVerdict", "cloud": "@Templates/World/EmojiCloud", "_unit": "#unit"})
    kids = [pelvis, shadow]
    if kind != "civil":
        kids.append({"id": "gun", "template": "@Templates/Combat/Gun", "position": [0, 1.1, 0.5]})
    root["children"] = kids
    return root


def health_bar():
    # Turned to face the camera (its back to the camera's view direction), so it reads flat on
    # the screen and drains from the right as before.
    return {"id": "healthBar", "name": "HealthBar", "position": [0, 2.2, 0],
            "components": [{"$type": "Progressbar", "bar": "#barFill", "barBg": "#barBg"},
                           {"$type": "HealthProgressbar", "_damagable": "#health"},
                           {"$type": "CameraBillboard", "rotationOffset": [0, 180, 0]}],
            "children": [
                mesh("Background", "Cube", (0, 0, 0), (1.0, 0.13, 0.03), MAT + "BarBack", oid="barBg", shadows=False),
                {"id": "barFill", "name": "Fill", "position": [0.47, 0, 0], "scale": [0.94, 1, 1],
                 "children": [mesh("FillMesh", "Cube", (-0.5, 0, 0), (1, 0.09, 0.05), MAT + "BarFill",
                                   oid="barFillMesh", shadows=False)]}]}


def barrages():
    blocks = []
    sandbag = ["@Materials/Props/SandbagLight", "@Materials/Props/SandbagDark"]
    specs = [("SandbagsL", -0.56, "bags"), ("Crate", 0.0, "crate"), ("SandbagsR", 0.56, "bags")]
    for i, (name, x, look) in enumerate(specs):
        hid = f"block{i}Health"
        comps = [{"$type": "Health", "id": hid, "MaxHP": 1},
                 {"$type": "DestroyableObject", "health": f"#{hid}",
                  "onDestroyFx": "@Templates/Combat/" + ("CrateDebris" if look == "crate" else "SandBagSpark")},
                 {"$type": "BarrageDamageable"},
                 {"$type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.54, 1.0, 0.44]}]
        vis = []
        if look == "bags":
            for row in range(3):
                for col in range(2):
                    m = sandbag[(row + col) % 2]
                    vis.append(mesh(f"Bag{row}{col}", "Capsule", (-0.13 + 0.26*col + 0.02*((row % 2)*2-1), 0.17 + 0.33*row, 0.01*((col+row) % 3 - 1)),
                                    (0.3, 0.15, 0.36), m, rot=(0, 0, 90)))
        else:
            vis.append(mesh("Box", "Cube", (0, 0.48, 0), (0.5, 0.9, 0.4), "@Materials/Props/CrateWood"))
            vis.append(mesh("Lid", "Cube", (0, 0.95, 0), (0.54, 0.08, 0.44), "@Materials/Props/CrateFrame"))
            vis.append(mesh("Band", "Cube", (0, 0.48, 0), (0.52, 0.1, 0.42), "@Materials/Props/CrateFrame"))
            vis.append(mesh("Base", "Cube", (0, 0.04, 0), (0.54, 0.08, 0.44), "@Materials/Props/CrateFrame"))
        blocks.append({"id": f"block{i}", "name": name, "position": [x, 0, 0], "components": comps, "children": vis})
    return {"id": "barrages", "name": "Barrages", "position": [0, 0, 0.86], "children": blocks}


# ---- clips ----
def foot_low(pose):
    world = fk(pose)
    lows = []
    for k in ("kneeL", "kneeR"):
        a, b, r = collider_segment(k, world)
        lows.append(min(a[1], b[1]) - r)
    return min(lows)


def ground(pose):
    """Moves the pelvis down or up so that the lower foot touches the ground (y = 0.01)."""
    p = pose.setdefault("pelvis", {})
    pos = list(p.get("pos", BONE["pelvis"][3]))
    pose["pelvis"]["pos"] = tuple(pos)
    dy = 0.01 - foot_low(pose)
    pos[1] += dy
    pose["pelvis"]["pos"] = tuple(pos)
    return pose


def hold_gun(pose):
    arm_ik(pose, "R", GUN_HANDS["R"], POLES["R"])
    arm_ik(pose, "L", GUN_HANDS["L"], POLES["L"])
    return pose


TRACKED = ["pelvis", "spine", "head", "armL", "elbowL", "armR", "elbowR", "hipL", "kneeL", "hipR", "kneeR"]
PATHS = {}
for name, bid, parent, lp in BONES:
    PATHS[bid] = name if not parent else PATHS[parent] + "/" + name


def clip(keys, loop=True):
    """keys: list of (time, pose). Every bone gets a rotation track; the pelvis a position too."""
    tracks = []
    checks = []
    for t, pose in keys:
        gap, low = min_gap(pose)
        checks.append((t, round(gap[0], 3), gap[1]))
    for bid in TRACKED:
        tr = {"path": PATHS[bid]}
        def keyed(values):
            ks = [{"time": r2(t), "value": r2(v)} for (t, _), v in zip(keys, values)]
            # a held value needs one key
            return ks[:1] if all(k["value"] == ks[0]["value"] for k in ks) else ks
        if bid == "pelvis":
            tr["position"] = keyed([p.get("pelvis", {}).get("pos", BONE["pelvis"][3]) for t, p in keys])
        tr["rotation"] = keyed([p.get(bid, {}).get("rot", (0, 0, 0)) for t, p in keys])
        tracks.append(tr)
    return {"$type": "AnimationClip", "loop": loop, "transforms": tracks}, checks


def write_clip(name, comment, c):
    data, checks = c
    worst = min(checks, key=lambda x: x[1])
    print(f"{name}: closest non-adjacent colliders {worst}")
    out = ["{", '  "$type": "AnimationClip",', f'  "loop": {json.dumps(data["loop"])},', '  "transforms": [']
    for i, tr in enumerate(data["transforms"]):
        parts = [f'"path": {json.dumps(tr["path"])}']
        for k in ("position", "rotation"):
            if k in tr:
                keys = ", ".join("{" + f'"time": {json.dumps(kf["time"])}, "value": {json.dumps(kf["value"])}' + "}" for kf in tr[k])
                parts.append(f'"{k}": [{keys}]')
        out.append("    {" + ",\n     ".join(parts) + "}" + ("," if i + 1 < len(data["transforms"]) else ""))
    out += ["  ]", "}"]
    text = "\n".join("// " + l for l in comment) + "\n" + "\n".join(out) + "\n"
    json.loads("\n".join(l for l in text.splitlines() if not l.startswith("//")))
    with open(os.path.join(ROOT, "Animations/Characters", name + ".json"), "w") as f:
        f.write(text)


def cycle(n, period, fn):
    return [(period * i / n, fn(2 * math.pi * i / n)) for i in range(n + 1)]


def idle(ph):
    s, c = math.sin(ph), math.cos(ph)
    pose = {"pelvis": {"pos": (0, 0.95 - 0.008 * (1 - c) / 2, 0), "rot": (0, 2 * s, 0)},
            "spine": {"rot": (1.5 + 1.0 * (1 - c) / 2, -2 * s, 1.5 * s)},
            "head": {"rot": (-1 + 2 * c, 7 * s, -1.5 * s)},
            "armL": {"rot": (-3 + 4 * s, 0, -5 - 1.5 * (1 - c))}, "elbowL": {"rot": (-10 - 4 * (1 - c), 0, 0)},
            "armR": {"rot": (-3 - 4 * s, 0, 5 + 1.5 * (1 - c))}, "elbowR": {"rot": (-10 - 4 * (1 + c), 0, 0)},
            "hipL": {"rot": (0, 0, -2)}, "hipR": {"rot": (0, 0, 2)}}
    return ground(pose)


def legs_run(pose, ph, stride=34, back=26, kneeMax=70, spread=0.0):
    s = math.sin(ph)
    for side, sign, k in (("L", 1, "kneeL"), ("R", -1, "kneeR")):
        x = sign * s  # +1: this leg forward
        hip = -stride * max(x, 0) + back * max(-x, 0)
        # the knee folds most while the leg swings through behind the body
        swing = math.sin(ph + (0 if sign > 0 else math.pi) - math.pi / 2)
        knee = 8 + kneeMax * max(0.0, -swing) * 0.5 + kneeMax * 0.5 * max(0.0, -x) * 0.6
        pose["hip" + side] = {"rot": (hip, 0, (-1 if side == "L" else 1) * spread)}
        pose[k] = {"rot": (knee, 0, 0)}
    return pose


def run(ph):
    s, c = math.sin(ph), math.cos(ph)
    pose = {"pelvis": {"pos": (0, 0.95, 0), "rot": (6, -6 * s, 0)},
            "spine": {"rot": (8, 9 * s, 0)}, "head": {"rot": (-10, -3 * s, 0)},
            "armL": {"rot": (28 * s - 5, 0, -10)}, "elbowL": {"rot": (-70, 0, 0)},
            "armR": {"rot": (-28 * s - 5, 0, 10)}, "elbowR": {"rot": (-70, 0, 0)}}
    legs_run(pose, ph)
    ground(pose)
    pose["pelvis"]["pos"] = add(pose["pelvis"]["pos"], (0, 0.02 * abs(math.cos(ph)), 0))
    return pose


def shooting(ph):
    c = math.cos(ph)
    pose = {"pelvis": {"pos": (0, 0.95, 0)},
            "spine": {"rot": (6 + 1.2 * (1 - c) / 2, 0, 0)}, "head": {"rot": (-4, 0, 0)},
            "hipL": {"rot": (-3, 0, -4)}, "kneeL": {"rot": (4, 0, 0)},
            "hipR": {"rot": (3, 0, 4)}, "kneeR": {"rot": (2, 0, 0)}}
    ground(pose)
    return hold_gun(pose)


def shooting_run(ph):
    s = math.sin(ph)
    pose = {"pelvis": {"pos": (0, 0.95, 0), "rot": (4, -4 * s, 0)},
            "spine": {"rot": (6, 4 * s, 0)}, "head": {"rot": (-6, -2 * s, 0)}}
    legs_run(pose, ph, stride=30, back=22, kneeMax=60)
    ground(pose)
    pose["pelvis"]["pos"] = add(pose["pelvis"]["pos"], (0, 0.015 * abs(math.cos(ph)), 0))
    return hold_gun(pose)


def boss_shooting(ph):
    c = math.cos(ph)
    pose = {"pelvis": {"pos": (0, 0.95, 0), "rot": (0, 0, 0)},
            "spine": {"rot": (9 + 2 * (1 - c) / 2, 0, 0)}, "head": {"rot": (-9, 0, 0)},
            "hipL": {"rot": (-STAGGER, 0, -SPREAD)}, "kneeL": {"rot": (KNEEL, 0, 0)},
            "hipR": {"rot": (STAGGER_B, 0, SPREAD)}, "kneeR": {"rot": (KNEER, 0, 0)}}
    ground(pose)
    pose["pelvis"]["pos"] = add(pose["pelvis"]["pos"], (0, -0.012 * (1 - c) / 2, 0))
    return hold_gun(pose)


def boss_walk(ph):
    s = math.sin(ph)
    pose = {"pelvis": {"pos": (0, 0.95, 0), "rot": (2, -5 * s, 3 * s)},
            "spine": {"rot": (9, 5 * s, -3 * s)}, "head": {"rot": (-8, -3 * s, 0)}}
    legs_run(pose, ph, stride=24, back=14, kneeMax=40, spread=11)
    ground(pose)
    pose["pelvis"]["pos"] = add(pose["pelvis"]["pos"], (0, 0.02 * abs(math.cos(ph)), 0))
    return hold_gun(pose)


def main():
    os.makedirs(os.path.join(ROOT, "Animations/Characters"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "Ragdoll"), exist_ok=True)
    write_clip("Idle", ["A civilian waiting: a slow breath, the weight shifting, the head looking around."],
               clip(cycle(4, 2.4, idle)))
    write_clip("Run", ["A run cycle: legs swing, arms pump against them, the body bobs."],
               clip(cycle(8, 0.6, run)))
    write_clip("Shooting", ["Standing, both hands on the gun held in front of the chest; a slow breath."],
               clip(cycle(4, 2.0, shooting)))
    write_clip("ShootingRun", ["Running with both hands kept on the gun."],
               clip(cycle(8, 0.64, shooting_run)))
    write_clip("BossShooting", ["The boss: a wide, low stance, leaning into the gun."],
               clip(cycle(4, 2.4, boss_shooting)))
    write_clip("BossShootingWalk", ["The boss walking heavily, feet wide, the gun kept up."],
               clip(cycle(8, 1.1, boss_walk)))
    ctrl = """// Every humanoid character: civilians idle, enemies shoot (EnemyAnimator picks the state),
// the player's character runs or idles. No transitions: the code plays the states.
{
  "$type": "AnimatorController",
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "@Animations/Characters/Idle"},
    {"name": "Run", "clip": "@Animations/Characters/Run"},
    {"name": "Shooting", "clip": "@Animations/Characters/Shooting"},
    {"name": "ShootingRun", "clip": "@Animations/Characters/ShootingRun"},
    {"name": "BossShooting", "clip": "@Animations/Characters/BossShooting"},
    {"name": "BossShootingWalk", "clip": "@Animations/Characters/BossShootingWalk"}
  ]
}
"""
    with open(os.path.join(ROOT, "Animations/Characters/Humanoid.json"), "w") as f:
        f.write(ctrl)

    # Ragdoll data asset: the bone order of a new asset.
    order = [("Pelvis", "pelvis"), ("LeftHips", "hipL"), ("LeftKnee", "kneeL"), ("RightHips", "hipR"),
             ("RightKnee", "kneeR"), ("LeftArm", "armL"), ("LeftElbow", "elbowL"), ("RightArm", "armR"),
             ("RightElbow", "elbowR"), ("MiddleSpine", "spine"), ("Head", "head")]
    lines = []
    for tname, bid in order:
        e = {"type": tname, "mass": MASSES[bid], "drag": DRAG, "angularDrag": ANGDRAG,
             "physicsMaterial": "@Ragdoll/Body"}
        if bid in JOINTS:
            j = JOINTS[bid]
            e.update({"lowTwist": {"limit": r2(j["low"])}, "highTwist": {"limit": r2(j["high"])},
                      "swing1": {"limit": r2(j["swing1"])}, "swing2": {"limit": r2(j["swing2"])}})
        lines.append("    " + dumps_inline(e))
    text = ("// Per-bone parameters of the humanoid rig (Templates/Combat characters): 40 kg in all,\n"
            "// limits in degrees as the templates' joints have them. The pelvis is the root bone: no joint.\n"
            "{\n  \"$type\": \"RagdollBodyParameters\",\n  \"data\": [\n" + ",\n".join(lines) + "\n  ]\n}\n")
    with open(os.path.join(ROOT, "Ragdoll/Humanoid.json"), "w") as f:
        f.write(text)
    with open(os.path.join(ROOT, "Materials/Combat/FakeShadow.json"), "w") as f:
        f.write("// The characters' fake shadows: a soft dark disc, unlit, that never casts a shadow itself.\n"
                "{ \"$type\": \"Material\", \"color\": [0.05, 0.07, 0.05, 0.35], \"lit\": false, "
                "\"renderMode\": \"Transparent\" }\n")
    with open(os.path.join(ROOT, "Ragdoll/Body.json"), "w") as f:
        f.write("// Limp bodies: grippy and dead, so they settle where they fall.\n"
                "{ \"$type\": \"PhysicMaterial\", \"dynamicFriction\": 0.8, \"staticFriction\": 0.8, \"bounciness\": 0 }\n")

    write_template("Templates/Combat/EnemyTerrorist.json",
                   ["An armed enemy: dark red and black, a hood, a gun in front. Only reflected bullets hurt it.",
                    "Eleven bones (Pelvis root) carry kinematic bodies and switched-off colliders while it lives;",
                    "at death the Ragdoll lets them fall and stops the animation and the hit box; two seconds",
                    "later the RagdollController freezes the body where it lies."],
                   character("enemy", enemy_look(), 1))
    write_template("Templates/Combat/CivilHuman.json",
                   ["A civilian: light blue shirt, white trousers, bare head. Unreflected bullets kill it.",
                    "The same eleven-bone rig as the enemies; the whole body turns grey when it dies."],
                   character("civil", civil_look(), 1))
    write_template("Templates/Combat/EnemyBoss.json",
                   ["The boss: a bigger gunman with gold trim and six hit points, a health bar over his head",
                    "and the boss's own stance. The HUD's boss slider follows his health through BossMarker."],
                   character("boss", enemy_look("BossAccent"), 6, scale=1.3, mass=60.0,
                             extra_root=[{"$type": "BossMarker", "HealthMeter": "#health"}]))
    boss = json.loads("\n".join(l for l in open(os.path.join(ROOT, "Templates/Combat/EnemyBoss.json")).read().splitlines() if not l.startswith("//")))
    boss["objects"][0]["children"].append(health_bar())
    write_template("Templates/Combat/EnemyBoss.json",
                   ["The boss: a bigger gunman with gold trim and six hit points, a health bar over his head",
                    "and the boss's own stance. The HUD's boss slider follows his health through BossMarker."],
                   boss["objects"][0])
    b = character("barrage", enemy_look(), 2)
    b["children"].append(barrages())
    write_template("Templates/Combat/EnemyBarrage.json",
                   ["A gunman behind his own barrage: two sandbag stacks and a crate, one hit point each. While",
                    "one stands, each hit he takes is passed to it (the last child first) and he keeps his two.",
                    "His shots leave the muzzle beyond the barrage; reflected bullets meet the barrage first."],
                   b)


if __name__ == "__main__":
    main()
