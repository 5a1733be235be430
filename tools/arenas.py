#!/usr/bin/env python3
# Regenerates the arena pieces, assets/Templates/Pieces/Arena*.json: each is the Meadow piece
# with one fight on it (the fire director, the gunmen under the win checker, the civilians under
# PlayerStats and the fail checker, the shield in its yard, and the props); and the levels that
# fight them, assets/Levels/*.json, with their order in assets/Configs/LevelsConfig.json.
#
#   python3 tools/arenas.py          # from anywhere; writes into the repository it lives in
#   python3 tools/arenas.py --lanes  # only prints which lines of fire sandbags would cut
#
# Then check with `aegis --validate assets`. Every level holds exactly one arena, since each arena
# carries the level's only `Game`, and every arena is fought in some level.
#
# Layout of an arena, in piece coordinates (+z is away from the camera): gunmen stand on a line
# at z 3..3.8 facing the camera, their muzzles 1.25 in front of them and bullets flying flat at
# about y 1.1 (the boss's higher, over the sandbags); the shield's yard spans z -8.1..-1.6; the
# civilians stand behind it at z -9. Props stand in the open ground between or at the gunmen;
# where they leave room, three bought barricades stand in a row just in front of the yard
# (tools/economy.py). Every arena carries the theme looks (tools/themes.py).
# The yard's side walls stand just inside the path's curbs, so the shield never touches a curb
# (a box pressed into the seam of two pieces' curbs sticks), and it starts in the middle of it.
# `Arena.check` refuses layouts that break a fight: a gunman whose line of fire to any civilian
# a sandbag cuts (the level could stall once only those two are left), a line of fire the shield
# cannot reach anywhere in its yard (a sure loss), a gunman no reflection from the yard can reach
# (or, behind moving cover, only now and then: a fight that drags on for minutes), props or curbs
# in the shield's yard, a barrel whose one blast kills the boss. `check_levels` refuses a ladder
# without its boss every fourth main level (and one anywhere else), an arena no level fights and
# a level or arena file this script does not make.
#
# Difficulty rises along the main list by the fire director's beat (the shorter, the more
# volleys in flight at once), spreads and rapid guns, cover that soaks up reflections, and the
# civilians: four or five in a row are easy to guard; two in the far corners are not, since the
# shield cannot stand before both (and the level is lost only when every civilian is down).
# `tools/balance.sh` measures the ladder with the human-like bot.
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import assetjson  # noqa: E402  the assets' JSON with comments
import economy  # noqa: E402  the barricade row
import themes  # noqa: E402  the theme looks
import world  # noqa: E402  fading trees, the jelly blob and the coins

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
PIECES = ASSETS / "Templates" / "Pieces"

ENEMY_Z = 3.0    # the enemies' holder
CIVIL_Z = -9.0   # the civilians' holder
BULLET_RADIUS = 0.18
BLAST, BLAST_DAMAGE = 2.5, 5  # Templates/Combat/Barrel
SANDBAG_TOP = 1.1  # Templates/Combat/Sandbag: 1.8 long, 0.6 deep
COVER = 0.68     # a low crate this far in front of a gunman sits between his body and his muzzle
ENEMY_HALF = (0.45, 0.3)   # Templates/Combat/EnemyTerrorist's body box, half x and z (unscaled)
GUN_PIVOT = 0.5            # the gun's pivot in front of a gunman (bullets aim from it)
# The shield's yard: inner faces of its walls, and the shield's collider (Templates/Combat/Shield).
YARD_X, YARD_BACK, YARD_FRONT = 2.95, -8.1, -1.6
SHIELD_HALF = (0.75, 0.175)
SHIELD_START = (0.0, -4.6)
FREE_RUN = 1.0             # the shield can move at least this far every way from its start
# Footprints (half x, half z) of the props that block the shield, unrotated.
PROP_HALF = {"Crate": (0.6, 0.6), "CrateLow": (0.6, 0.33), "Barrel": (0.48, 0.48), "Sandbag": (0.9, 0.3),
             "MovingSandbag": (0.9, 0.3)}
# Moving cover (Templates/Combat/MovingSandbag) slides back and forth along x from the middle of
# its segment. Every line of fire it can cut must stay open at least this share of the time, so a
# fight never stalls behind it; the check samples this many seconds of its motion.
MOVING_OPEN_SHARE = 0.15
MOVING_SAMPLES = [i * 0.1 for i in range(600)]
# A reflection needs the way out and the way back open, each while the bullet passes: cover that
# closes a gunman's lanes for most of every round trip leaves a fight that drags on for minutes.
ROUND_TRIP_SHARE = 0.3
# The fail zone (Templates/Combat/FailZone) lies across the back of the yard, before the
# civilians: the shield pushed onto it fails the level.

ENEMY_TEMPLATES = {"T": "EnemyTerrorist", "Barrage": "EnemyBarrage", "Boss": "EnemyBoss"}
_missing_warned = set()


def load(path):
    """A JSON asset (// comments allowed)."""
    return assetjson.load(path)


def muzzle(kind):
    """(height, distance in front) of a gunman's muzzle, from his template and the gun's."""
    root = load(ASSETS / "Templates" / "Combat" / f"{enemy_template(kind)}.json")["objects"][0]
    scale = root.get("scale", [1, 1, 1])
    gun = next(c for c in root.get("children", []) if c.get("id") == "gun")
    tip = next(c for c in load(ASSETS / "Templates" / "Combat" / "Gun.json")["objects"][0]["children"]
               if c.get("id") == "muzzle")["position"]
    return gun["position"][1] * scale[1], (gun["position"][2] + tip[2]) * scale[2]


def bullet_speed(gun):
    """The slowest bullet of a weapon (Weapons/<gun>), in units a second."""
    return min(b.get("moveSpeed", 20) for b in load(ASSETS / "Weapons" / f"{gun}.json")["BulletsPerShot"])


def max_hp(kind):
    root = load(ASSETS / "Templates" / "Combat" / f"{enemy_template(kind)}.json")["objects"][0]
    return next(c.get("MaxHP", 1) for c in root["components"] if c["$type"] == "Health")


def enemy_template(kind):
    name = ENEMY_TEMPLATES[kind]
    if (ASSETS / "Templates" / "Combat" / f"{name}.json").exists():
        return name
    if name not in _missing_warned:
        _missing_warned.add(name)
        print(f"arenas.py: Templates/Combat/{name}.json is missing; using EnemyTerrorist there",
              file=sys.stderr)
    return "EnemyTerrorist"


def segment_hits_box(a, b, centre, half):
    """Whether the segment a-b (x, z) crosses the axis-aligned box centre +- half."""
    t0, t1 = 0.0, 1.0
    for k in range(2):
        d = b[k] - a[k]
        lo, hi = centre[k] - half[k], centre[k] + half[k]
        if abs(d) < 1e-9:
            if not lo <= a[k] <= hi:
                return False
            continue
        u0, u1 = (lo - a[k]) / d, (hi - a[k]) / d
        t0, t1 = max(t0, min(u0, u1)), min(t1, max(u0, u1))
        if t0 > t1:
            return False
    return True


def wall(name, pos, scale):
    return {"name": name, "position": pos, "scale": scale, "components": [{"$type": "BoxCollider"}]}


def prop(template, name, x, z, hp=None, rot=None):
    p = {"name": name, "template": f"@Templates/Combat/{template}", "position": [x, 0, z]}
    if rot is not None:
        p["rotation"] = [0, rot, 0]
    if hp is not None:
        p["overrides"] = {"Health": {"MaxHP": hp}}
    return p


class Arena:
    """One fight. Enemies are (x, dz, gun, kind) in the holder's coordinates; props are in
    piece coordinates."""

    def __init__(self, name, comment, enemies, civils, seq, chance=100):
        self.name, self.comment = name, comment
        self.enemies = [e if len(e) == 4 else (*e, "T") for e in enemies]
        self.civils, self.seq, self.chance = civils, seq, chance
        self.props = []
        self.movers = []  # (x, z, reach, speed) of each moving cover
        self.zone_depth = 0.0
        self.extras = []  # further objects of the piece (the tutorial's lesson)
        self.boss_hp = None  # the boss's health when the arena wants him tougher than his template

    def boss_health(self, hp):
        self.boss_hp = hp
        return self

    def enemy_hp(self, i):
        kind = self.enemies[i][3]
        return self.boss_hp if kind == "Boss" and self.boss_hp else max_hp(kind)

    def enemy_pos(self, i):
        x, dz = self.enemies[i][0], self.enemies[i][1]
        return x, ENEMY_Z + dz

    def cover(self, i, hp=None):
        """A low crate in front of gunman i: reflected bullets must break it before him."""
        x, z = self.enemy_pos(i)
        height, reach = muzzle(self.enemies[i][3])
        assert reach - BULLET_RADIUS > COVER + 0.33 and height - BULLET_RADIUS < 0.98, \
            f"{self.name}: gunman {i + 1} does not fit behind a low crate"
        self.props.append(prop("CrateLow", f"Cover{i + 1}", x, round(z - COVER, 3), hp))
        return self

    def lesson(self, objects):
        """Objects the piece carries beside the fight: they live and die with the level."""
        self.extras += objects
        return self

    def barrel(self, x, z, hp=None):
        self.props.append(prop("Barrel", f"Barrel{self._count('Barrel') + 1}", x, z, hp))
        return self

    def crate(self, x, z, hp=None, rot=None):
        self.props.append(prop("Crate", f"Crate{self._count('Crate') + 1}", x, z, hp, rot))
        return self

    def sandbag(self, x, z, rot=None):
        self.props.append(prop("Sandbag", f"Sandbag{self._count('Sandbag') + 1}", x, z, None, rot))
        return self

    def moving(self, x, z, reach, speed):
        """Moving cover: a sandbag wall sliding reach either way of x, speed cycles a second."""
        n = self._count("MovingCover") + 1
        self.props.append({
            "name": f"MovingCover{n}", "template": "@Templates/Combat/MovingSandbag", "position": [x, 0, z],
            "overrides": {"DynamicObstacle": {
                "_movingType": {"$type": "Moving", "_min": [-reach, 0, 0], "_max": [reach, 0, 0]},
                "_speed": speed}}})
        self.movers.append((x, z, reach, speed))
        return self

    def fail_zone(self, depth):
        """A fail zone `depth` deep across the back of the shield's yard."""
        assert depth > 0
        self.zone_depth = depth
        return self

    def yard_back(self):
        """The back of the yard the shield may use: the fail zone's front when there is one."""
        return YARD_BACK + self.zone_depth

    def _count(self, prefix):
        return sum(1 for p in self.props if p["name"].startswith(prefix))

    def check(self):
        # A barrel must have gunmen in the blast and no civilian; covers must clear the muzzle.
        for p in self.props:
            x, _, z = p["position"]
            if p["name"].startswith("Barrel"):
                near = [i for i in range(len(self.enemies))
                        if (self.enemy_pos(i)[0] - x) ** 2 + (self.enemy_pos(i)[1] - z) ** 2 < 2.3 ** 2]
                assert near, f"{self.name}: {p['name']} has no gunman in its blast"
                for cx, cz in self.civils:
                    assert (cx - x) ** 2 + (CIVIL_Z + cz - z) ** 2 > 3 ** 2, f"{self.name}: barrel by a civilian"
        # One reflected bullet into a barrel must not finish a gunman with more hit points than
        # the blasts it sets off deal (the boss): barrels within each other's reach go off together.
        barrels = [(p["position"][0], p["position"][2]) for p in self.props if p["name"].startswith("Barrel")]
        def near(a, b, reach):
            return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 < reach ** 2
        for start in barrels:
            chain, grew = {start}, True
            while grew:
                more = {b for b in barrels if b not in chain and any(near(b, c, BLAST + 0.5) for c in chain)}
                chain |= more
                grew = bool(more)
            for i in range(len(self.enemies)):
                hp = self.enemy_hp(i)
                if hp > BLAST_DAMAGE:
                    hits = sum(1 for b in chain if near(b, self.enemy_pos(i), BLAST + 0.6))
                    assert hits * BLAST_DAMAGE < hp, f"{self.name}: one shot into a barrel kills gunman {i + 1}"
        for cx, cz in self.civils:
            assert CIVIL_Z + cz <= -8.7 + 1e-6, f"{self.name}: civilian inside the yard"
        # Sandbags never break: any gunman and civilian may be the last two standing, so every
        # pair needs an open line of fire (or no bullet could reach the shield or the civilian).
        for i, row in enumerate(self.lanes()):
            for c, open_ in enumerate(row):
                assert open_, f"{self.name}: a sandbag cuts gunman {i + 1}'s line of fire to civilian {c + 1}"
        # Every civilian can be guarded from every gunman: each line of fire crosses the yard
        # somewhere the plate reaches (a civilian out of reach would be a sure loss).
        for i in range(len(self.enemies)):
            ex, ez = self.enemy_pos(i)
            m = (ex, ez - muzzle(self.enemies[i][3])[1])
            for c, (cx, cz) in enumerate(self.civils):
                depths = [self.yard_back() + k * (YARD_FRONT - self.yard_back()) / 20 for k in range(21)]
                xs = [m[0] + (cx - m[0]) * (z - m[1]) / (CIVIL_Z + cz - m[1]) for z in depths]
                assert min(abs(x) for x in xs) <= YARD_X + BULLET_RADIUS, \
                    f"{self.name}: the shield cannot reach gunman {i + 1}'s line of fire to civilian {c + 1}"
        for i, ok in enumerate(self.reflections()):
            assert ok, (f"{self.name}: no shield position in the yard sends a reflection into gunman {i + 1}"
                        " (often enough, past the moving cover)")
        self.check_yard()

    def mover_wall(self, k, t):
        """Moving cover k t seconds into the level, as walls() gives a sandbag. Each starts in the
        middle of its segment and ping-pongs: value = pingpong(0.5 + t * speed)."""
        x, z, reach, speed = self.movers[k]
        v = (0.5 + t * speed) % 2.0
        v = 2.0 - v if v > 1.0 else v
        return (x - reach + 2 * reach * v, z, 0.9 + BULLET_RADIUS, 0.3 + BULLET_RADIUS)

    def mover_walls(self, t):
        return [self.mover_wall(k, t) for k in range(len(self.movers))]

    def open_share(self, blocked):
        """The share of the sampled times at which blocked(walls) is false, over the sandbags
        and the moving covers where they are then (1 or 0 without moving covers)."""
        static = self.walls()
        times = MOVING_SAMPLES if self.movers else [0.0]
        return sum(1 for t in times if not blocked(static + self.mover_walls(t))) / len(times)

    def lanes(self):
        """lanes()[i][c]: whether gunman i has a line of fire to civilian c past the sandbags,
        open at least MOVING_OPEN_SHARE of the time when moving cover can cut it."""
        out = []
        for i in range(len(self.enemies)):
            ex, ez = self.enemy_pos(i)
            height, reach = muzzle(self.enemies[i][3])
            over = height - BULLET_RADIUS >= SANDBAG_TOP  # a tall gunman fires over the walls
            a = (ex, ez - reach)
            row = []
            for cx, cz in self.civils:
                c = (cx, CIVIL_Z + cz)
                cut = lambda walls: any(segment_hits_box(a, c, (w[0], w[1]), (w[2], w[3])) for w in walls)
                row.append(over or self.open_share(cut) >= MOVING_OPEN_SHARE)
            out.append(row)
        return out

    def walls(self):
        """Sandbags as (centre x, z, half x, half z), widened by a bullet's radius."""
        out = []
        for w in self.props:
            if not w["name"].startswith("Sandbag"):
                continue
            turned = abs(w.get("rotation", [0, 0, 0])[1]) % 180 == 90
            hx, hz = (0.3, 0.9) if turned else (0.9, 0.3)
            out.append((w["position"][0], w["position"][2], hx + BULLET_RADIUS, hz + BULLET_RADIUS))
        return out

    def reflections(self):
        """reflections()[i]: whether some shield position in the yard, on one of gunman i's lines
        of fire, turns his bullet back into him past the sandbags. Checked for the reflection
        that sends a bullet back along its path (the mirror on the shield's face only reaches the
        gunman on a straight line, which this includes)."""
        out = []
        for i in range(len(self.enemies)):
            ex, ez = self.enemy_pos(i)
            height, reach = muzzle(self.enemies[i][3])
            gun = self.enemies[i][2]
            scale = 1.3 if self.enemies[i][3] == "Boss" else 1.0
            over = height - BULLET_RADIUS >= SANDBAG_TOP
            ok = False
            for cx, cz in self.civils:
                c = (cx, CIVIL_Z + cz)
                m = (ex, ez - reach)
                pivot_z = ez - GUN_PIVOT * scale
                dx, dz = c[0] - ex, c[1] - pivot_z
                # where the lane crosses the middle of the yard: the shield must reach it
                zs = (self.yard_back() + YARD_FRONT) / 2
                xs = m[0] + dx / dz * (zs - m[1])
                if abs(xs) > YARD_X + BULLET_RADIUS:  # the plate's edge reaches the wall
                    continue
                # back along the lane, past the muzzle, into his body
                xb = m[0] + dx / dz * (ez - m[1])
                if abs(xb - ex) > ENEMY_HALF[0] * scale + BULLET_RADIUS:
                    continue
                if not over and self.round_trip_share(m, (xs, zs), (xb, ez), bullet_speed(gun)) < ROUND_TRIP_SHARE:
                    continue
                ok = True
                break
            out.append(ok)
        return out

    def round_trip_share(self, muzzle_at, turn, target, speed):
        """The share of the sampled firing times at which a bullet flies from the muzzle to the
        shield at `turn` and back into `target` past the sandbags and every moving cover, each
        where it is when the bullet passes it."""
        out, back = (muzzle_at, turn), (turn, target)
        cut = lambda seg, w: segment_hits_box(seg[0], seg[1], (w[0], w[1]), (w[2], w[3]))
        if any(cut(out, w) or cut(back, w) for w in self.walls()):
            return 0.0
        if not self.movers:
            return 1.0
        turned = (muzzle_at[1] - turn[1]) / speed
        open_ = 0
        for t in MOVING_SAMPLES:
            open_ += all(not cut(out, self.mover_wall(k, t + (muzzle_at[1] - z) / speed)) and
                         not cut(back, self.mover_wall(k, t + turned + (z - turn[1]) / speed))
                         for k, (_, z, _, _) in enumerate(self.movers))
        return open_ / len(MOVING_SAMPLES)

    def check_yard(self, meadow=None):
        """The shield starts clear and can travel: no prop and no curb inside its yard, and at
        least FREE_RUN of room every way from its start."""
        sx, sz = SHIELD_START
        hx, hz = SHIELD_HALF
        assert sx - hx - FREE_RUN >= -YARD_X and sx + hx + FREE_RUN <= YARD_X, f"{self.name}: no room sideways"
        assert sz - hz - FREE_RUN >= self.yard_back() and sz + hz + FREE_RUN <= YARD_FRONT, \
            f"{self.name}: no room in depth"
        for p in self.props:
            kind = p["template"].rsplit("/", 1)[1]
            px, pz = PROP_HALF[kind]
            if kind == "MovingSandbag":  # its whole sweep
                px += p["overrides"]["DynamicObstacle"]["_movingType"]["_max"][0]
            if abs(p.get("rotation", [0, 0, 0])[1]) % 180 == 90:
                px, pz = pz, px
            x, _, z = p["position"]
            inside = abs(x) - px < YARD_X and YARD_BACK < z + pz and z - pz < YARD_FRONT
            assert not inside, f"{self.name}: {p['name']} stands in the shield's yard"
        if meadow is not None:
            for inner in curb_faces(meadow):
                assert inner >= YARD_X, f"{self.name}: a curb reaches into the shield's yard ({inner:.2f} < {YARD_X})"

    def build(self, meadow):
        self.check()
        self.check_yard(meadow)
        m = json.loads(json.dumps(meadow))
        root = m["objects"][0]
        root["name"] = self.name
        root["components"].append({
            "$type": "Game", "_playerMovement": "#shield/PlayerMovement", "_changeToShot": self.chance,
            "fireSequenceInfos": [{"whenHumansCount": c, "shootDelay": d} for c, d in self.seq]})
        en = []
        for i, (x, z, gun, kind) in enumerate(self.enemies):
            e = {"id": f"enemy{i}", "name": f"Enemy{i + 1}",
                 "template": f"@Templates/Combat/{enemy_template(kind)}",
                 "position": [x, 0, z], "rotation": [0, 180, 0]}
            if gun != "Pistol":
                e["overrides"] = {"#gun/Gun": {"_wInfo": f"@Weapons/{gun}"}}
            if kind == "Boss" and self.boss_hp:
                e.setdefault("overrides", {})["Health"] = {"MaxHP": self.boss_hp}
            en.append(e)
        cv = [{"id": f"civil{i}", "name": f"Civilian{i + 1}", "template": "@Templates/Combat/CivilHuman",
               "position": [x, 0, z]} for i, (x, z) in enumerate(self.civils)]
        root["children"] += [
            {"id": "enemies", "name": "Enemies", "position": [0, 0, ENEMY_Z],
             "components": [{"$type": "AllUnitDeathChecker", "LoseOrWin": False}], "children": en},
            {"id": "civils", "name": "Civilians", "position": [0, 0, CIVIL_Z],
             "components": [{"$type": "PlayerStats", "civilsHumansHolder": "#civils"},
                            {"$type": "AllUnitDeathChecker", "LoseOrWin": True}], "children": cv},
            # the shield reads its civilians through the holder
            {"id": "shield", "name": "Shield", "template": "@Templates/Combat/Shield",
             "position": [SHIELD_START[0], 0, SHIELD_START[1]],
             "overrides": {"PlayerMovement": {"playerStats": "#civils/PlayerStats"}}},
            {"name": "ShieldYard", "children": [
                wall("Left", [-YARD_X - 0.15, 0.85, -4.9], [0.3, 2, 7.2]),
                wall("Right", [YARD_X + 0.15, 0.85, -4.9], [0.3, 2, 7.2]),
                wall("Back", [0, 0.85, -8.3], [8, 2, 0.4]), wall("Front", [0, 0.85, -1.4], [8, 2, 0.4])]},
            {"name": "Props", "children": self.props}] + self.extras
        if self.zone_depth:
            root["children"].append({
                "name": "FailZone", "template": "@Templates/Combat/FailZone",
                "position": [0, 0, YARD_BACK + self.zone_depth / 2], "scale": [2 * YARD_X, 1, self.zone_depth]})
        # Bought barricades stand in a row in front of the yard, where the props leave room.
        row, controller = economy.barricades(self.props)
        if row:
            root["children"].append(row)
            root["components"].append(controller)
        themes.theme_piece(root)
        world.decorate_arena(root)
        return m


def curb_faces(piece):
    """Distance from the middle of the path to the inner face of each curb of a piece."""
    edges = next((c for c in piece["objects"][0].get("children", []) if c.get("name") == "Edges"), None)
    out = []
    for curb in (edges or {}).get("children", []):
        if any(c["$type"] == "BoxCollider" for c in curb.get("components", [])):
            out.append(abs(curb["position"][0]) - curb.get("scale", [1, 1, 1])[0] / 2)
    return out


dump = themes.dump  # one writer for every generated piece


# Civilian rows, 3 to 6 wide, inside the yard's width.
C3 = [(-2, 0), (0, 0.3), (2, 0)]
C4 = [(-2.2, 0), (-0.7, 0.3), (0.7, 0.3), (2.2, 0)]
C5 = [(-2.6, 0), (-1.3, 0.2), (0, 0.3), (1.3, 0.2), (2.6, 0)]
C6 = [(-2.75, 0), (-1.65, 0.2), (-0.55, 0.3), (0.55, 0.3), (1.65, 0.2), (2.75, 0)]
# Harder spots: far apart, so one stand of the shield guards only some of them.
W2 = [(-2.7, 0), (2.7, 0)]
W3 = [(-2.7, 0), (0, 0.3), (2.7, 0)]
W4 = [(-2.75, 0), (-2.1, 0.3), (2.1, 0.3), (2.75, 0)]


def slow_motion_lesson():
    """The first level's lesson: at the first shot time slows to about a tenth (over 0.3 real
    seconds, 0.15 s after the shot, so the first bullet is caught well short of the civilians) and
    a hand with "Drag the shield!" shows until the first press.
    The hint has its own overlay canvas below the game's, so popups stay on top of it."""
    hint = {"id": "hint", "name": "Hint", "components": [
        {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"$type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False}],
        "active": False,
        "children": [
            {"name": "Label", "components": [
                {"$type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                 "anchoredPosition": [0, 330], "sizeDelta": [900, 150]},
                {"$type": "Image", "sprite": "@Textures/UI/RoundedPanel", "color": [0.1, 0.16, 0.26, 0.7],
                 "type": "Sliced", "raycastTarget": False}],
             "children": [{"name": "Text", "components": [
                 {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"$type": "Text", "text": "Drag the shield!", "fontSize": 84, "color": [1, 1, 1],
                  "alignment": "MiddleCenter", "fontStyle": "Bold", "raycastTarget": False}]}]},
            {"id": "hand", "name": "Hand", "components": [
                {"$type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                 "anchoredPosition": [0, 330], "sizeDelta": [200, 250]},
                {"$type": "Image", "sprite": "@Textures/UI/Hand", "color": [1, 0.93, 0.82],
                 "preserveAspect": True, "raycastTarget": False}]}]}
    return [
        {"id": "hintCanvas", "name": "Hint Canvas", "components": [
            {"$type": "Canvas", "referenceResolution": [1080, 1920], "sortingOrder": -1},
            {"$type": "TutorialHint", "_provider": {"$type": "UIElementProvider", "_canvasGroup": "#hint/CanvasGroup",
                                                     "_animationDuration": 0.25},
             "_hand": "#hand/RectTransform"}],
         "children": [hint]},
        {"id": "tutorial", "name": "Tutorial", "components": [
            {"$type": "TutorialPlayer", "_slowDown": [[0, 1, -3, -3], [0.3, 0.1, -3, -3]], "StartDelay": 0.15,
             "OnSlowDowned": [{"target": "#hintCanvas/TutorialHint", "method": "Show"}],
             "Restore": [{"target": "#hintCanvas/TutorialHint", "method": "Hide"}]}]}]


def prompt_lesson():
    """The second level's lesson: the control prompt popup once the run has started."""
    return [{"name": "Control Prompt", "components": [{"$type": "TutorialPromptOpener"}]}]


def arenas():
    a = []
    # Tutorials: pistols, a slow beat, and a barrel that rewards the first good reflection.
    a.append(Arena("ArenaTutorial1", "First fight: two slow pistols, three civilians behind the shield; a "
                   "barrel between the gunmen takes both out.",
                   [(-1.5, 0, "Pistol"), (1.5, 0.5, "Pistol")], C3, [(1, 2.4), (2, 2.8)])
             .barrel(0, 4.0).crate(-2.5, 1.2).lesson(slow_motion_lesson()))
    a.append(Arena("ArenaTutorial2", "Three pistols at a steady beat; the left one kneels behind a crate.",
                   [(-2.4, 0, "Pistol"), (0, 0.8, "Pistol"), (2.4, 0, "Pistol")], C3, [(1, 2.0), (3, 2.4)])
             .cover(0, hp=1).barrel(1.2, 4.1).lesson(prompt_lesson()))
    # Level1: a burst gun in the middle behind cover.
    a.append(Arena("ArenaBurst", "A burst gun in cover in the middle, four civilians; a barrel by the left pair; "
                   "a sandbag wall slides across the open ground.",
                   [(-2.4, 0, "Pistol"), (0, 0.8, "Burst"), (2.4, 0, "Pistol")], C4, [(1, 1.8), (2, 2.2), (3, 2.6)])
             .cover(1).barrel(-1.2, 4.2).crate(-2.6, 0.9).moving(0.0, 0.0, 1.8, 0.04))
    # Level2, drawn at random: four gunmen, one of three layouts.
    a.append(Arena("ArenaCrossfireA", "Four gunmen, bursts on the flanks; a barrel between the middle pair.",
                   [(-2.6, 0, "Burst"), (-0.9, 0.6, "Pistol"), (0.9, 0.6, "Pistol"), (2.6, 0, "Burst")], C4,
                   [(1, 1.6), (2, 2.0), (4, 2.3)])
             .cover(0).cover(3).barrel(0, 4.3))
    a.append(Arena("ArenaCrossfireB", "Four gunmen in two pairs, a barrel behind each pair.",
                   [(-2.7, 0.3, "Pistol"), (-1.3, 0, "Burst"), (1.3, 0, "Burst"), (2.7, 0.3, "Pistol")], C4,
                   [(1, 1.6), (2, 2.0), (4, 2.3)])
             .barrel(-2.0, 4.4).barrel(2.0, 4.4).cover(1).crate(0, 1.0, hp=3))
    a.append(Arena("ArenaCrossfireC", "Four gunmen staggered, the middle pair in cover.",
                   [(-2.4, 0, "Pistol"), (-0.8, 0.8, "Burst"), (0.8, 0.8, "Burst"), (2.4, 0, "Pistol")], C4,
                   [(1, 1.5), (2, 1.9), (4, 2.2)])
             .cover(1).cover(2).barrel(-1.6, 4.3).crate(2.7, 1.2))
    # Level3: spread guns and a barrage gunman, five civilians.
    a.append(Arena("ArenaSpread", "Spread and burst on the flanks, a barrage gunman in the middle, five civilians; "
                   "a sliding sandbag wall, and a fail zone before the civilians that the shield must keep off.",
                   [(-2.6, 0, "Spread"), (-1.0, 0.7, "Pistol"), (0.6, 1.0, "Pistol", "Barrage"), (2.6, 0, "Burst")], C5,
                   [(1, 1.5), (2, 1.8), (4, 2.2)])
             .cover(0).cover(3).barrel(-0.2, 4.6).moving(0.2, -0.5, 1.8, 0.05).fail_zone(0.8))
    # The first boss: two spread guards, two civilians far apart.
    a.append(Arena("ArenaBoss", "The boss behind the line with two spread guards; a barrel by his side softens him; "
                   "a slow sandbag wall slides before the yard; two civilians, one in each corner.",
                   [(-2.4, 0, "Spread"), (0, 1.0, "Burst", "Boss"), (2.4, 0, "Spread")], W2,
                   [(1, 0.68), (2, 0.76), (3, 0.84)])
             .cover(0).cover(2).barrel(-1.5, 4.4).crate(1.5, 1.2, hp=3).moving(0.0, 0.0, 1.4, 0.08))
    # Barrage gunmen: the barrage takes the first hits.
    a.append(Arena("ArenaBarrageA", "Two barrage gunmen with pistols and a spread gun between them; two "
                   "civilians, one in each corner.",
                   [(-2.4, 0.3, "Pistol", "Barrage"), (0, 0.8, "Spread"), (2.4, 0.3, "Pistol", "Barrage"),
                    (-1.1, 0, "Burst")], W2, [(1, 0.63), (2, 0.7), (4, 0.77)])
             .cover(1).barrel(0.9, 4.5).crate(2.6, 1.4))
    # The rapid gun: three fast bullets a beat apart.
    a.append(Arena("ArenaRapid", "A rapid gun in cover in the middle, bursts and a spread around it; two "
                   "civilians, one in each corner; a barrel on the right.",
                   [(-2.6, 0, "Burst"), (-1.2, 0.6, "Spread"), (0.2, 1.0, "Rapid"), (2.6, 0, "Burst")], W2,
                   [(1, 0.66), (2, 0.74), (4, 0.82)])
             .cover(2).cover(0).barrel(1.7, 4.3))
    a.append(Arena("ArenaBarrageB", "A barrage gunman with a burst in the middle, spreads on both flanks; two "
                   "civilians, one in each corner.",
                   [(-2.6, 0, "Spread"), (-0.9, 0.5, "Pistol"), (0.6, 0.9, "Burst", "Barrage"), (2.6, 0, "Spread")], W2,
                   [(1, 0.7), (2, 0.8), (4, 0.9)])
             .cover(0).cover(3).barrel(-0.4, 4.6))
    # The second boss: pistols between him and spreads on both flanks.
    a.append(Arena("ArenaFinaleB", "The boss between two pistols, spreads in cover on both flanks; two "
                   "civilians, one in each corner.",
                   [(-2.7, 0, "Spread"), (-1.3, 0.6, "Pistol"), (0, 1.1, "Burst", "Boss"),
                    (1.3, 0.6, "Pistol"), (2.7, 0, "Spread")], W2, [(1, 0.75), (3, 0.85), (5, 0.95)])
             .cover(0).cover(4).crate(-2.6, 1.4))
    a.append(Arena("ArenaBarrageC", "Five gunmen, two of them behind barrages, a rapid gun between, spreads in "
                   "cover on the flanks; two civilians, one in each corner.",
                   [(-2.7, 0.2, "Spread"), (-1.4, 0.7, "Burst", "Barrage"), (0, 0, "Rapid"),
                    (1.4, 0.7, "Burst", "Barrage"), (2.7, 0.2, "Spread")], W2, [(1, 0.54), (3, 0.63), (5, 0.72)])
             .cover(2).cover(0).cover(4).crate(0, 1.1, hp=3))
    a.append(Arena("ArenaFinaleC", "Six gunmen, every kind of gun; two civilians, one in each corner.",
                   [(-2.8, 0, "Burst"), (-1.7, 0.7, "Spread"), (-0.55, 0.2, "Rapid"), (0.55, 0.2, "Burst"),
                    (1.7, 0.7, "Spread"), (2.8, 0, "Rapid")], W2, [(2, 0.32), (4, 0.35), (6, 0.38)])
             .cover(2, hp=2).cover(3, hp=2).cover(0).cover(5).barrel(-2.25, 4.5).barrel(2.25, 4.5))
    # Civilians in the corners: the shield must cross the yard between them.
    a.append(Arena("ArenaCorners", "Five gunmen, spreads on the flanks and rapid guns between, all in cover; two "
                   "civilians, one in each corner.",
                   [(-2.7, 0, "Spread"), (-1.35, 0.7, "Rapid"), (0, 0.2, "Burst"), (1.35, 0.7, "Rapid"),
                    (2.7, 0, "Spread")], W2, [(2, 0.45), (5, 0.53)])
             .cover(0, hp=2).cover(1).cover(2, hp=2).cover(3).cover(4, hp=2))
    # The last boss: rapid guns beside him, spreads on the flanks.
    a.append(Arena("ArenaFinaleA", "The boss with four guards in cover, rapid guns beside him and spreads behind "
                   "stronger crates on the flanks; two civilians, one in each corner.",
                   [(-2.7, 0, "Spread"), (-1.4, 0.6, "Rapid"), (0, 1.1, "Rapid", "Boss"), (1.4, 0.6, "Rapid"),
                    (2.7, 0, "Spread")], W2, [(1, 0.31), (3, 0.31), (5, 0.31)])
             .cover(0, hp=2).cover(4, hp=2).cover(1, hp=2).cover(3, hp=2).boss_health(10))
    return a


# The level catalogue: the tutorial levels, then the main ladder that loops. A level fights one
# arena, or draws one of several at random; scenery pieces follow the fight in list order.
PIECE_DEPTH = 10   # every piece's GameElement _size z (Templates/Pieces)
BOSS_EVERY = 4     # a boss fight closes every block of this many main levels
SKY = (0.66, 0.84, 0.96)


class Level:
    def __init__(self, name, comment, arenas, scenery=(), fog=(SKY, 24, 64), tutorial=False, distance=50):
        assert arenas, f"{name}: no arena"
        self.name, self.comment, self.arenas, self.scenery = name, comment, list(arenas), list(scenery)
        self.fog, self.tutorial = fog, tutorial
        self.drawn = len(self.arenas) > 1
        # Drawn at random, the start and one piece reach the distance, so the finish follows the
        # first piece and the level is exactly one of the fights.
        self.distance = PIECE_DEPTH * 1.5 if self.drawn else distance

    def elements(self):
        return self.arenas + self.scenery

    def text(self):
        note = self.comment
        if self.drawn:
            note += (f" Drawn at random: the start ({PIECE_DEPTH} deep) and one {PIECE_DEPTH}-deep piece reach"
                     f" the distance of {self.distance:g}, so the finish follows the first piece and the level is"
                     " exactly one of these fights.")
        colour, near, far = self.fog
        lines = ["{", '  "$type": "LevelInfo",']
        if self.tutorial:
            lines.append('  "isTutorial": true,')
        lines += [f'  "randomOrder": {json.dumps(self.drawn)},',
                  f'  "distance": {self.distance:g},',
                  '  "startElement": "@Templates/Pieces/Start",',
                  '  "finishElement": "@Templates/Pieces/Finish",',
                  '  "gameElements": [',
                  ",\n".join(f'    "@Templates/Pieces/{e}"' for e in self.elements()),
                  "  ],",
                  '  "fog": {',
                  '    "enabled": true,',
                  f'    "color": {json.dumps(list(colour))},',
                  f'    "startDistance": {near},',
                  f'    "endDistance": {far}',
                  "  }",
                  "}"]
        return wrap_comment(note) + "\n".join(lines) + "\n"


def wrap_comment(text, width=110):
    out, line = [], "//"
    for word in text.split():
        if len(line) + 1 + len(word) > width:
            out.append(line)
            line = "//"
        line += " " + word
    return "\n".join(out + [line]) + "\n"


def levels():
    tutorial = [
        Level("Tutorial1", "First tutorial level: two slow pistols and a barrel between them, in list order.",
              ["ArenaTutorial1"], fog=(SKY, 22, 60), tutorial=True, distance=30),
        Level("Tutorial2", "Second tutorial level: three pistols, one in cover; one piece of scenery behind.",
              ["ArenaTutorial2"], ["Rocks"], fog=(SKY, 22, 60), tutorial=True, distance=40)]
    main = [
        Level("Level1", "A burst gun in cover; pieces in list order.", ["ArenaBurst"], ["Grove", "Meadow"]),
        Level("Level2", "Four gunmen.", ["ArenaCrossfireA", "ArenaCrossfireB", "ArenaCrossfireC"],
              fog=((0.7, 0.86, 0.95), 22, 60)),
        Level("Level3", "Spread guns and a barrage gunman, five civilians; crates and a plaza behind.",
              ["ArenaSpread"], ["Plaza", "Crates"], fog=((0.74, 0.86, 0.94), 22, 62)),
        Level("Level4", "The first boss and his guards, over the stream; pieces in list order.",
              ["ArenaBoss"], ["Bridge", "Grove"], fog=(SKY, 24, 66)),
        Level("Level5", "Two barrage gunmen with a spread and a burst.", ["ArenaBarrageA"], ["Rocks", "Meadow"],
              fog=((0.68, 0.82, 0.93), 20, 58)),
        Level("Level6", "The rapid gun; a plaza behind.", ["ArenaRapid"], ["Plaza", "Grove"],
              fog=((0.7, 0.86, 0.95), 22, 60)),
        Level("Level7", "A barrage gunman between two spreads.", ["ArenaBarrageB"], ["Crates", "Meadow"],
              fog=((0.74, 0.84, 0.92), 20, 58)),
        Level("Level8", "The second boss between two pistols, spreads on the flanks; over the stream.",
              ["ArenaFinaleB"], ["Bridge", "Rocks"], fog=((0.76, 0.82, 0.9), 20, 60)),
        Level("Level9", "Five gunmen, two behind barrages.", ["ArenaBarrageC"], ["Grove", "Plaza"],
              fog=((0.78, 0.82, 0.88), 18, 56)),
        Level("Level10", "Six gunmen, every kind of gun.", ["ArenaFinaleC"], ["Meadow", "Grove"],
              fog=((0.8, 0.8, 0.86), 18, 56)),
        Level("Level11", "Spreads and rapid guns, all in cover.", ["ArenaCorners"], ["Rocks", "Crates"],
              fog=((0.82, 0.78, 0.82), 18, 54)),
        Level("Level12", "The last boss and his four guards, over the stream.", ["ArenaFinaleA"],
              ["Bridge", "Plaza"], fog=((0.84, 0.76, 0.78), 16, 52))]
    return tutorial, main


def check_levels(tutorial, main, fights):
    """Every level fights exactly one arena, and every arena is fought somewhere."""
    scenery = {p.stem for p in PIECES.glob("*.json")} - set(fights) - {"Start", "Finish"}
    used = set()
    for level in tutorial + main:
        for e in level.arenas:
            assert e in fights, f"{level.name}: {e} is no arena of tools/arenas.py"
        for e in level.scenery:
            assert e in scenery, f"{level.name}: {e} is no scenery piece in Templates/Pieces"
        assert not (level.drawn and level.scenery), f"{level.name}: a drawn level takes no scenery"
        assert level.drawn or len(level.arenas) == 1
        used |= set(level.arenas)
        assert level.tutorial == (level in tutorial), f"{level.name}: tutorial flag and list differ"
    unused = set(fights) - used
    assert not unused, f"arenas no level fights: {', '.join(sorted(unused))}"
    # Level files and arena pieces come only from here: a stray one would ship unchecked.
    stray = ({p.stem for p in (ASSETS / "Levels").glob("*.json")} - {level.name for level in tutorial + main}) | \
        ({p.stem for p in PIECES.glob("Arena*.json")} - set(fights))
    assert not stray, f"not made by tools/arenas.py (remove them or add them here): {', '.join(sorted(stray))}"
    # A boss closes every block of BOSS_EVERY main levels, and only there: one per fight, since the
    # HUD's boss slider follows the one BossMarker of the level.
    marker = any(c["$type"] == "BossMarker" for c in
                 load(ASSETS / "Templates" / "Combat" / f"{enemy_template('Boss')}.json")["objects"][0]["components"])
    assert marker, "the boss template carries no BossMarker: the boss slider would not show"
    for n, level in enumerate(tutorial + main, 1 - len(tutorial)):
        for e in level.arenas:
            bosses = sum(1 for en in fights[e].enemies if en[3] == "Boss")
            want = 1 if n > 0 and n % BOSS_EVERY == 0 else 0
            assert bosses == want, f"{level.name}: {e} has {bosses} bosses, the ladder wants {want} there"
    names = [level.name for level in tutorial + main]
    assert len(set(names)) == len(names), "two levels share a name"


def levels_config(tutorial, main):
    refs = lambda ls: [f"@Levels/{level.name}" for level in ls]
    rows = [", ".join(json.dumps(r) for r in refs(main)[i:i + 4]) for i in range(0, len(main), 4)]
    return ("// The tutorial is played once, in order; the main list loops.\n{\n"
            '  "$type": "LevelsConfig",\n'
            f'  "tutorial": [{", ".join(json.dumps(r) for r in refs(tutorial))}],\n'
            '  "main": [' + ",\n           ".join(rows) + "]\n}\n")


def main():
    if "--lanes" in sys.argv[1:]:  # print which lines of fire the sandbags cut (X)
        for arena in arenas():
            print(arena.name)
            for i, row in enumerate(arena.lanes()):
                print(f"  gunman {i + 1}: " + "".join("." if o else "X" for o in row))
        return
    meadow = load(PIECES / "Meadow.json")
    fights = arenas()
    tutorial, ladder = levels()
    check_levels(tutorial, ladder, {a.name: a for a in fights})
    for arena in fights:
        path = PIECES / f"{arena.name}.json"
        path.write_text(f"// {arena.comment}\n// Made by tools/arenas.py; edit there and run it again.\n"
                        + dump(arena.build(meadow)) + "\n")
        print(path.relative_to(ROOT))
    for level in tutorial + ladder:
        path = ASSETS / "Levels" / f"{level.name}.json"
        path.write_text(level.text())
        print(path.relative_to(ROOT))
    path = ASSETS / "Configs" / "LevelsConfig.json"
    path.write_text(levels_config(tutorial, ladder))
    print(path.relative_to(ROOT))


if __name__ == "__main__":
    main()
