#!/usr/bin/env python3
"""World objects and effects in the levels (Python 3 standard library only):

    python3 tools/world.py            # writes into the repository it lives in
    python3 tools/world.py OUT/assets # into another assets folder

It writes the world materials (Materials/World), the emotion cloud over saved civilians
(Templates/World/EmojiCloud) and the floor edge walls of the bridge's water (Templates/Pieces/
Bridge, in place; running it again replaces them). tools/arenas.py calls `decorate_arena` for
every arena piece: two tall trees by the civilians' corners that fade while they stand between
the camera and the shield, a jelly blob in the lines of fire that wobbles as bullets pass
through it, and two bobbing, spinning coins behind the gunmen. Then check with
`aegis --validate assets`.

`check_arena` refuses a jelly blob that would stand on a prop, a barricade or in the shield's
yard, and fading trees that would not stand nearer to the camera than the shield's start.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import themes  # noqa: E402  the theme shells of the trees

MARK = "World "  # names of everything added to a hand-made piece start with it

# Where the camera stands over an arena (piece coordinates, the shield at its start): the
# Game scene's rig puts it 9.5 up and 6.4 behind the shield.
CAMERA = (0.0, 9.5, -11.0)
SHIELD_START = (0.0, 0.0, -4.6)
YARD = (2.95, -8.1, -1.6)  # half width, back and front of the shield's yard

MATERIALS = {
    "World/Jelly": {"color": [0.45, 0.95, 0.55, 0.78], "renderMode": "Transparent"},
    "World/Coin": {"color": [1.0, 0.78, 0.18]},
    "World/CoinRim": {"color": [0.86, 0.58, 0.1]},
    "World/CloudPuff": {"color": [1, 1, 1, 0.9], "lit": False, "renderMode": "Transparent"},
}


def write_materials(root):
    for rel, fields in MATERIALS.items():
        path = os.path.join(root, "Materials", rel + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        m = {"$type": "Material"}
        m.update(fields)
        with open(path, "w") as f:
            f.write("// Made by tools/world.py.\n" + json.dumps(m) + "\n")


def part(oid, name, primitive, pos, scale, material, rot=None, shadows=True):
    o = {"id": oid, "name": name, "position": list(pos)}
    if rot:
        o["rotation"] = list(rot)
    o["scale"] = list(scale)
    r = {"$type": "MeshRenderer", "sharedMaterial": "@Materials/" + material}
    if not shadows:
        r["castShadows"] = False
    o["components"] = [{"$type": "MeshFilter", "primitive": primitive}, r]
    return o


# ---- fading trees ----
# Just outside the curbs beside the civilians, their crowns reach into the lower corners of the
# view, where they would hide the civilians at the ends of the row; they cast no shadow, since a
# see-through tree with a solid shadow looks wrong.
def tree(tag, x, z, size=1.5):
    return {"id": f"{tag}", "name": "FadeTree", "position": [x, 0, z], "children": [
        part(f"{tag}Trunk", "Trunk", "Cylinder", (0, 0.9 * size, 0), (0.45 * size, 0.9 * size, 0.45 * size),
             "Level/Trunk", shadows=False),
        part(f"{tag}Crown", "Crown", "Sphere", (0, 2.5 * size, 0), (2.4 * size, 2.2 * size, 2.4 * size),
             "Level/Leaves", shadows=False),
        part(f"{tag}Top", "Top", "Sphere", (0.2 * size, 3.4 * size, -0.1 * size),
             (1.4 * size, 1.3 * size, 1.4 * size), "Level/Leaves", shadows=False)]}


def fadeables(group):
    """Gives every drawn part under `group` (theme shells too) a FadeableRenderer; returns the
    references for the provider."""
    refs = []
    count = [0]

    def walk(node):
        if any(c["$type"] == "MeshRenderer" for c in node.get("components", [])):
            if "id" not in node:
                count[0] += 1
                node["id"] = f"{group['id']}Part{count[0]}"
            node["components"].append({"$type": "FadeableRenderer", "_renderer": f"#{node['id']}/MeshRenderer"})
            refs.append(f"#{node['id']}/FadeableRenderer")
        for k in node.get("children", []):
            walk(k)
    walk(group)
    return refs


def dist(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


# ---- the jelly blob ----
JELLY_RADIUS = 0.5
JELLY_SCALE = (1.0, 1.3, 1.0)


def jelly(x, z):
    return {"id": "jelly", "name": "JellyBlob", "position": [x, 0.62, z], "scale": list(JELLY_SCALE),
            "components": [
                {"$type": "MeshFilter", "primitive": "Sphere"},
                {"$type": "MeshRenderer", "sharedMaterial": "@Materials/World/Jelly"},
                {"$type": "SphereCollider", "radius": JELLY_RADIUS},
                {"$type": "JellyObject", "bounceSpeed": 90, "fallForce": 160, "stiffness": 2.5}]}


def free_spot(root):
    """A place for the jelly between the gunmen and the yard, clear of the props, the bought
    barricades and the yard, where the bullets fly."""
    blocked = []
    for k in root.get("children", []):
        if k.get("name") in ("Props", "Barricades"):
            for p in k.get("children", []):
                pos = p.get("position", [0, 0, 0])
                blocked.append((pos[0], pos[2]))
    for z in (0.3, 0.0, 0.6, -0.3):
        for x in (1.7, -1.7, 0.8, -0.8, 0.0, 2.3, -2.3):
            if all(dist((x, z), b) > 1.25 for b in blocked) and z - JELLY_RADIUS > YARD[2]:
                return x, z
    raise AssertionError(f"{root.get('name')}: no room for the jelly blob")


# ---- coins ----
def coin(oid, x, z, delay):
    return {"id": oid, "name": "Coin", "position": [x, 1.3, z], "components": [
        {"$type": "Rotatable", "_speed": 0.5},
        {"$type": "UpDownMovement", "_offset": 0.25, "_speed": 0.5, "_maxDelay": delay, "_ease": "InOutSine"}],
        "children": [part(f"{oid}Face", "Face", "Cylinder", (0, 0, 0), (0.8, 0.05, 0.8), "World/Coin", rot=(90, 0, 0)),
                     part(f"{oid}Rim", "Rim", "Cylinder", (0, 0, 0), (0.66, 0.07, 0.66), "World/CoinRim",
                          rot=(90, 0, 0), shadows=False)]}


def decorate_arena(root):
    """Adds the world objects to an arena piece (after its theme looks)."""
    x, z = free_spot(root)
    trees = {"id": "fadeTrees", "name": "FadeTrees", "children": [tree("treeL", -3.9, -8.4), tree("treeR", 3.9, -8.4)]}
    themes.add_shells(trees)
    refs = fadeables(trees)
    for t in trees["children"]:
        crown = (t["position"][0], 2.5 * 1.5, t["position"][2])
        assert dist(CAMERA, crown) < dist(CAMERA, SHIELD_START), f"{root['name']}: a fading tree would not fade"
    world = {"id": "world", "name": "World", "components": [
        {"$type": "LevelFadeableProvider", "_components": refs},
        {"$type": "FadeableController", "_fadeablesProvider": "#world/LevelFadeableProvider", "_target": "#shield"}],
        "children": [trees, jelly(x, z), coin("coinL", -4.8, 7.0, 0.0), coin("coinR", 4.8, 6.5, 1.5)]}
    root["children"].append(world)
    return root


# ---- the emotion cloud ----
def particles(oid, name, color, count, speed, size, life, active=True, looping=False, duration=1.0):
    o = {"id": oid, "name": name, "components": [{
        "$type": "ParticleSystem",
        "main": {"duration": duration, "looping": looping, "playOnAwake": False,
                 "startLifetime": {"min": life * 0.8, "max": life}, "startSpeed": {"min": speed * 0.6, "max": speed},
                 "startSize": {"min": size * 0.7, "max": size}, "startColor": color},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count, "cycleCount": 1,
                                                    "repeatInterval": 0, "probability": 1}]},
        "shape": {"angle": 30, "radius": 0.3}}]}
    if not active:
        o["active"] = False
    return o


def cloud_template():
    kinds = [("happy", "Happy", [1.0, 0.85, 0.2]), ("cry", "Cry", [0.35, 0.6, 1.0]),
             ("falling", "Falling", [0.8, 0.8, 0.85]), ("scared", "Scared", [0.75, 0.4, 1.0])]
    root = {"id": "root", "name": "EmojiCloud", "rotation": [-90, 0, 0], "components": [
        {"$type": "CloudHandler", "mainParticle": "#puff/ParticleSystem",
         "emotions": [{"emoPart": f"#{k}/ParticleSystem", "emoType": t} for k, t, _ in kinds]},
        {"$type": "AutoDestroy", "_delay": 6, "_isCleanUpOnLevelChanged": True}],
        "children": [particles("puff", "Puff", [1, 1, 1, 0.85], 14, 0.6, 0.55, 1.2)] +
                    [particles(k, t, c, 10, 1.4, 0.28, 1.6, active=False, looping=True, duration=0.6)
                     for k, t, c in kinds]}
    return {"objects": [root]}


# ---- floor edge walls ----
def edge_walls(piece):
    """Invisible walls around the bridge's water, so that bodies thrown off the deck stay on
    the piece instead of sinking through the water forever."""
    water = next(k for k in piece["children"] if k.get("name") == "Water")
    return {"name": MARK + "Edge Walls", "components": [
        {"$type": "InnerPlanesAroundCollidersGenerator", "genHeight": 5}],
        "children": [{"name": "WaterFloor", "position": water["position"], "scale": water["scale"],
                      "components": [{"$type": "MeshFilter", "primitive": "Cube"}]}]}


def write_json(path, comment, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("".join(f"// {c}\n" for c in comment) + themes.dump(data) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets")
    write_materials(root)
    write_json(os.path.join(root, "Templates", "World", "EmojiCloud.json"),
               ["An emotion cloud: a white puff and the particles of one emotion, gone after five seconds.",
                "Made by tools/world.py; edit there and run it again."], cloud_template())
    path = os.path.join(root, "Templates", "Pieces", "Bridge.json")
    head, data = themes.read(path)
    piece = data["objects"][0]
    piece["children"] = [k for k in piece.get("children", []) if not k.get("name", "").startswith(MARK)]
    piece["children"].append(edge_walls(piece))
    themes.write_asset(path, head, data)
    print("world: materials, Templates/World/EmojiCloud, the bridge's edge walls")


if __name__ == "__main__":
    main()
