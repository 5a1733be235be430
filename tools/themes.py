#!/usr/bin/env python3
"""The visual themes' looks of the world (Python 3 standard library only). Imported by the
generators that write level pieces, props and characters, and run on its own to theme the
hand-made pieces and props:

    python3 tools/themes.py            # themes the pieces and props of this repository
    python3 tools/themes.py OUT/assets # of another assets folder

Meadow is the look the assets are made in. Under every other theme, each part drawn in a
themed material gets a shell: a copy of its mesh a little larger, in the theme's material, that
hides it; and pieces, props and characters get the theme's decorations (cacti and dunes in the
desert, snowmen, snow caps, hats and scarves in winter). Shells and decorations carry a
VisualVariant, so only the selected theme's stand. Running it again replaces what it added.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

THEMES = ["Meadow", "Desert", "Winter"]
MARK = "Theme "  # names of everything added here start with it

# Base material (under Materials/) -> colour per theme other than Meadow.
SHELLS = {
    "Level/Grass": {"Desert": (0.91, 0.78, 0.53), "Winter": (0.94, 0.96, 1.0)},
    "Level/GrassDark": {"Desert": (0.83, 0.68, 0.44), "Winter": (0.86, 0.91, 0.98)},
    "Level/Path": {"Desert": (0.78, 0.46, 0.30), "Winter": (0.66, 0.80, 0.92)},
    "Level/Curb": {"Desert": (0.80, 0.63, 0.44), "Winter": (0.82, 0.86, 0.93)},
    "Level/Paving": {"Desert": (0.86, 0.72, 0.52), "Winter": (0.90, 0.93, 0.98)},
    "Level/Bush": {"Desert": (0.58, 0.50, 0.27), "Winter": (0.96, 0.98, 1.0)},
    "Level/Blossom": {"Desert": (0.95, 0.45, 0.22), "Winter": (0.82, 0.12, 0.18)},
    "Level/Leaves": {"Desert": (0.47, 0.60, 0.24), "Winter": (0.93, 0.96, 1.0)},
    "Level/Rock": {"Desert": (0.74, 0.42, 0.28), "Winter": (0.86, 0.89, 0.95)},
    "Level/Water": {"Desert": (0.20, 0.66, 0.70), "Winter": (0.80, 0.92, 0.99)},
    "Props/CrateWood": {"Desert": (0.86, 0.66, 0.40), "Winter": (0.52, 0.36, 0.24)},
    "Props/SandbagLight": {"Desert": (0.86, 0.76, 0.55), "Winter": (0.92, 0.94, 0.97)},
    "Props/SandbagDark": {"Desert": (0.74, 0.62, 0.42), "Winter": (0.80, 0.84, 0.90)},
    "Props/BarrelRed": {"Desert": (0.80, 0.45, 0.16), "Winter": (0.28, 0.42, 0.70)},
    "Props/BarricadePanel": {"Desert": (0.66, 0.52, 0.34), "Winter": (0.55, 0.64, 0.74)},
}
# Decoration materials.
DECOR = {
    "Cactus": (0.33, 0.56, 0.30), "Dune": (0.88, 0.72, 0.46), "Snow": (0.97, 0.98, 1.0),
    "Carrot": (0.95, 0.50, 0.12), "Coal": (0.12, 0.12, 0.14), "Straw": (0.92, 0.80, 0.45),
    "Band": (0.55, 0.30, 0.16), "Beanie": (0.85, 0.15, 0.20), "Scarf": (0.20, 0.45, 0.85),
    "Wrap": (0.84, 0.76, 0.60), "WhiteCap": (0.92, 0.94, 0.97),
}
GROW = 0.01  # how much a shell stands out of what it hides, world units


def material_path(base, theme):
    return "Materials/Themes/%s%s" % (theme, base.split("/")[-1])


def write_materials(root):
    def write(rel, color):
        path = os.path.join(root, rel + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(json.dumps({"$type": "Material", "color": list(color)}) + "\n")

    for base, looks in SHELLS.items():
        for theme, color in looks.items():
            write(material_path(base, theme), color)
    for name, color in DECOR.items():
        write("Materials/Themes/" + name, color)


def variant(theme):
    return {"$type": "VisualVariant", "_visual": "@Visuals/" + theme}


def part(name, primitive, pos, scale, material, rot=None, shadows=True):
    renderer = {"$type": "MeshRenderer", "sharedMaterial": "@" + material}
    if not shadows:
        renderer["castShadows"] = False
    p = {"name": name, "position": pos, "scale": scale,
         "components": [{"$type": "MeshFilter", "primitive": primitive}, renderer]}
    if rot:
        p["rotation"] = rot
    return p


def group(theme, children, pos=None):
    g = {"name": MARK + theme, "components": [variant(theme)], "children": children}
    if pos:
        g["position"] = pos
    return g


def strip(node):
    """Removes what an earlier run added."""
    kids = node.get("children")
    if not kids:
        return
    node["children"] = [k for k in kids if not str(k.get("name", "")).startswith(MARK)]
    for k in node["children"]:
        strip(k)
    if not node["children"]:
        del node["children"]


def shell_scale(scale):
    s = scale or [1, 1, 1]
    return [round(1 + GROW / max(abs(v), 1e-3), 4) for v in s]


def add_shells(node):
    """Gives every part drawn in a themed material its theme shells."""
    for k in node.get("children", []):
        add_shells(k)
    mf = next((c for c in node.get("components", []) if c["$type"] == "MeshFilter"), None)
    mr = next((c for c in node.get("components", []) if c["$type"] == "MeshRenderer"), None)
    if not mf or not mr:
        return
    base = mr.get("sharedMaterial", "").lstrip("@")
    base = base[len("Materials/"):] if base.startswith("Materials/") else base
    looks = SHELLS.get(base)
    if not looks:
        return
    shells = []
    for theme in THEMES[1:]:
        if theme not in looks:
            continue
        s = part(MARK + theme, mf["primitive"], [0, 0, 0], shell_scale(node.get("scale")),
                 material_path(base, theme), shadows=mr.get("castShadows", True))
        s["components"].append(variant(theme))
        shells.append(s)
    node.setdefault("children", []).extend(shells)


def cactus(x, z, h=1.6):
    return {"name": "Cactus", "position": [x, 0, z], "children": [
        part("Stem", "Capsule", [0, h / 2, 0], [0.42, h / 2, 0.42], "Materials/Themes/Cactus"),
        part("ArmL", "Capsule", [-0.32, h * 0.55, 0], [0.22, 0.35, 0.22], "Materials/Themes/Cactus"),
        part("ArmR", "Capsule", [0.3, h * 0.7, 0], [0.2, 0.28, 0.2], "Materials/Themes/Cactus")]}


def snowman(x, z):
    return {"name": "Snowman", "position": [x, 0, z], "rotation": [0, 180, 0], "children": [
        part("Base", "Sphere", [0, 0.45, 0], [0.9, 0.9, 0.9], "Materials/Themes/Snow"),
        part("Body", "Sphere", [0, 1.1, 0], [0.65, 0.65, 0.65], "Materials/Themes/Snow"),
        part("Head", "Sphere", [0, 1.6, 0], [0.45, 0.45, 0.45], "Materials/Themes/Snow"),
        part("Nose", "Capsule", [0, 1.6, 0.25], [0.07, 0.12, 0.07], "Materials/Themes/Carrot",
             rot=[90, 0, 0]),
        part("EyeL", "Sphere", [-0.09, 1.68, 0.2], [0.06, 0.06, 0.06], "Materials/Themes/Coal"),
        part("EyeR", "Sphere", [0.09, 1.68, 0.2], [0.06, 0.06, 0.06], "Materials/Themes/Coal")]}


def decorate_piece(root, depth=10.0):
    """Desert cacti and dunes, winter snowmen and drifts on both sides of a piece."""
    z = depth * 0.25
    root.setdefault("children", []).extend([
        group("Desert", [
            cactus(-8.6, z), cactus(8.8, -z, 1.3),
            part("Dune", "Sphere", [-9.2, -0.1, -z], [3.2, 0.7, 2.4], "Materials/Themes/Dune",
                 shadows=False),
            part("Dune", "Sphere", [9.4, -0.1, z + 0.5], [2.6, 0.6, 2.0], "Materials/Themes/Dune",
                 shadows=False)]),
        group("Winter", [
            snowman(-8.4, -z), snowman(8.6, z),
            part("Drift", "Sphere", [-9.2, -0.05, z], [3.0, 0.5, 2.2], "Materials/Themes/Snow",
                 shadows=False),
            part("Drift", "Sphere", [9.3, -0.05, -z], [2.4, 0.45, 1.8], "Materials/Themes/Snow",
                 shadows=False)])])


def snow_cap(root, y, size):
    """A cap of snow on a prop, `y` its top and `size` its (x, z) footprint."""
    root.setdefault("children", []).append(group("Winter", [
        part("Snow", "Cube", [0, y + 0.04, 0], [size[0] * 0.96, 0.08, size[1] * 0.96],
             "Materials/Themes/Snow")]))


def hats(head, enemy=False):
    """Theme headwear on a character's head bone (its head sphere is at y 0.2, 0.34 across)."""
    if enemy:
        desert = [part("Wrap", "Sphere", [0, 0.24, 0.0], [0.37, 0.3, 0.37], "Materials/Themes/Wrap")]
        winter = [part("Cap", "Sphere", [0, 0.27, 0.0], [0.37, 0.26, 0.37], "Materials/Themes/WhiteCap")]
    else:
        desert = [part("Brim", "Cylinder", [0, 0.36, 0], [0.58, 0.015, 0.58], "Materials/Themes/Straw"),
                  part("Crown", "Cylinder", [0, 0.41, 0], [0.3, 0.06, 0.3], "Materials/Themes/Straw"),
                  part("Band", "Cylinder", [0, 0.38, 0], [0.31, 0.02, 0.31], "Materials/Themes/Band")]
        winter = [part("Beanie", "Sphere", [0, 0.29, 0], [0.37, 0.26, 0.37], "Materials/Themes/Beanie"),
                  part("Pompom", "Sphere", [0, 0.43, 0], [0.11, 0.11, 0.11], "Materials/Themes/Snow"),
                  part("Scarf", "Cube", [0, 0.02, 0], [0.24, 0.08, 0.24], "Materials/Themes/Scarf")]
    head.setdefault("children", []).extend([group("Desert", desert), group("Winter", winter)])


def find(node, pred):
    if pred(node):
        return node
    for k in node.get("children", []):
        f = find(k, pred)
        if f:
            return f
    return None


def theme_piece(root):
    strip(root)
    add_shells(root)
    ground = next((k for k in root.get("children", []) if k.get("name") == "Ground"), None)
    depth = (ground or {}).get("scale", [20, 0.5, 10])[2]
    decorate_piece(root, depth)


def theme_character(root, enemy):
    strip(root)
    head = find(root, lambda n: n.get("id") == "head")
    if head:
        hats(head, enemy)


# Hand-made assets this script themes in place (the generated ones call it themselves).
PIECES = ["Start", "Meadow", "Grove", "Plaza", "Rocks", "Bridge", "Crates", "Finish"]
PROPS = {"Crate": (1.24, (1.2, 1.2)), "CrateLow": None, "Sandbag": (1.05, (1.7, 0.5)),
         "Barrel": None, "Barricade": (1.34, (1.3, 0.16))}


def read(path):
    with open(path) as f:
        lines = f.read().splitlines()
    head = []
    while lines and lines[0].lstrip().startswith("//"):
        head.append(lines.pop(0))
    body = "\n".join(l for l in lines if not l.lstrip().startswith("//"))
    return head, json.loads(body)


def dump(node, indent=0):
    """JSON with one object per block and its components and leaves on single lines (the form
    tools/arenas.py writes too)."""
    pad = " " * indent
    if isinstance(node, dict) and ("children" in node or "objects" in node):
        lines = []
        for k, v in node.items():
            if k in ("children", "objects") and v:
                items = ",\n".join(dump(c, indent + 4) for c in v)
                lines.append(f'{pad}  "{k}": [\n{items}\n{pad}  ]')
            elif k == "components":
                items = ",\n".join(f"{pad}    {json.dumps(c, ensure_ascii=False)}" for c in v)
                lines.append(f'{pad}  "{k}": [\n{items}\n{pad}  ]')
            else:
                lines.append(f"{pad}  {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}")
        return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    return pad + json.dumps(node, ensure_ascii=False)


def write_asset(path, head, data):
    note = "// Theme looks added by tools/themes.py (it replaces them when run again)."
    head = [h for h in head if h != note] + [note]
    with open(path, "w") as f:
        f.write("\n".join(head) + "\n" + dump(data) + "\n")


def prop_top(root):
    """Highest top of the prop's drawn parts and the footprint of the widest one."""
    top, size = 0.0, (0.5, 0.5)
    for k in root.get("children", []):
        if any(c["$type"] == "MeshRenderer" for c in k.get("components", [])):
            s = k.get("scale", [1, 1, 1])
            y = k.get("position", [0, 0, 0])[1] + s[1] / 2
            if y > top:
                top = y
            if s[0] * s[2] > size[0] * size[1]:
                size = (s[0], s[2])
    return top, size


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets")
    write_materials(root)
    for name in PIECES:
        path = os.path.join(root, "Templates", "Pieces", name + ".json")
        head, data = read(path)
        theme_piece(data["objects"][0])
        write_asset(path, head, data)
    for name, cap in PROPS.items():
        path = os.path.join(root, "Templates", "Combat", name + ".json")
        head, data = read(path)
        r = data["objects"][0]
        strip(r)
        add_shells(r)
        top, size = cap if cap else prop_top(r)
        snow_cap(r, top, size)
        write_asset(path, head, data)
    print("themes: %d pieces and %d props themed for %s" % (len(PIECES), len(PROPS),
                                                           ", ".join(THEMES[1:])))


if __name__ == "__main__":
    main()
