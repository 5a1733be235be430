#!/usr/bin/env python3
"""Writes the economy and cosmetics content (Python 3 standard library only):

  - the visual themes (assets/Visuals, Configs/VisualConfig) and the store's theme items
    (assets/Store) with their icons;
  - the shield skins: one look per skin and theme (materials, SkinData, icons, the
    Templates/Combat/ShieldSkins template the shield carries, made of the meshes
    tools/meshes.py writes: run that first) and Configs/SkinsConfig;
  - the currencies (assets/Economy/Coins, EnemyKills) and the barricade upgrade
    (assets/Economy/Barricades).

    python3 tools/economy.py            # writes into the repository it lives in
    python3 tools/economy.py OUT/assets # writes into another assets folder instead

It checks what a player needs: every skin has a look under every theme, the start skin and the
start theme exist, a skin opens after a whole number of wins, one theme item is open from the
start and one is earned by playing, and the barricade upgrade has a level for every count of
barricades the arenas hold (tools/arenas.py places BARRICADES of them). Then run
`aegis --validate assets`.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402  the one PNG writer

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets")

# Barricades standing in an arena that has room for them (tools/arenas.py uses the same number).
BARRICADES = 3
BARRICADE_PRICE = 30  # coins, at the start popup
# What a win pays (the win popup's CostPerSaving) and the civilians of a tutorial arena: the
# first theme priced in coins must be within reach of the two tutorial wins.
COINS_PER_SAVING = 15
TUTORIAL_CIVILIANS = 3

# Themes in the order of the configuration; the first is the fresh-install theme. `tint` pulls
# every skin colour towards the theme's light, `trim` is the theme's extra piece on the shield.
THEMES = [
    {"name": "Meadow", "tint": (1.0, 1.0, 1.0), "amount": 0.0, "trim": None,
     "icon": ((0.55, 0.80, 0.45), (0.93, 0.85, 0.62))},
    {"name": "Desert", "tint": (0.93, 0.74, 0.45), "amount": 0.35, "trim": "band",
     "icon": ((0.90, 0.74, 0.48), (0.78, 0.42, 0.24))},
    {"name": "Winter", "tint": (0.92, 0.97, 1.0), "amount": 0.45, "trim": "snow",
     "icon": ((0.93, 0.96, 1.0), (0.55, 0.72, 0.90))},
]
# Store items of the themes: how each is opened.
THEME_ITEMS = {
    "Meadow": {"lockType": "None", "priceValue": 0, "isStartLocked": False},
    "Desert": {"lockType": "Crystals", "priceValue": 75, "isStartLocked": True},
    "Winter": {"lockType": "LevelProgressCountNotStore", "priceValue": 6, "isStartLocked": True},
}

# Shield skins by index: plate and rim colours.
SKINS = [
    ("Azure", (0.25, 0.85, 1.0), (1.0, 0.85, 0.2)),
    ("Ember", (0.95, 0.33, 0.18), (0.22, 0.18, 0.18)),
    ("Forest", (0.30, 0.68, 0.32), (0.56, 0.38, 0.20)),
    ("Royal", (0.55, 0.33, 0.86), (0.88, 0.88, 0.94)),
    ("Carbon", (0.20, 0.22, 0.26), (0.30, 1.0, 0.45)),
]
START_SKIN = 0
SKIN_SHARE = 0.25  # of the bar per won level: a new skin every 4 wins

# Where an arena can stand its barricades: a row just in front of the shield's yard (piece
# coordinates), a panel 1.3 wide and 0.24 deep each (Templates/Combat/Barricade).
BARRICADE_Z = -0.85
BARRICADE_REACH = 23  # tenths: centres within ±2.3, clear of the path's curbs
BARRICADE_HALF = (0.65, 0.12)


def prop_half(p):
    """Half extent (x, z) of a prop of tools/arenas.py on the ground."""
    kind = p.get("template", "").rsplit("/", 1)[-1]
    half = {"Sandbag": (0.9, 0.3), "Crate": (0.6, 0.6), "CrateLow": (0.6, 0.35),
            "Barrel": (0.5, 0.5)}.get(kind, (0.6, 0.6))
    if abs(p.get("rotation", [0, 0, 0])[1]) % 180 == 90:
        half = (half[1], half[0])
    return half


def barricade_slots(props):
    """The x of BARRICADES barricades that stand clear of `props` and of each other, spread as
    widely as the row allows; [] when the arena has no room for all of them."""
    def clear(x):
        for p in props:
            px, _, pz = p["position"]
            hx, hz = prop_half(p)
            if (abs(px - x) < hx + BARRICADE_HALF[0] + 0.1
                    and abs(pz - BARRICADE_Z) < hz + BARRICADE_HALF[1] + 0.1):
                return False
        return True

    free = [round(x / 10, 1) for x in range(-BARRICADE_REACH, BARRICADE_REACH + 1) if clear(x / 10)]
    best, best_key = [], None
    for i, a in enumerate(free):
        for j in range(i + 1, len(free)):
            for k in range(j + 1, len(free)):
                xs = (a, free[j], free[k])
                gap = min(xs[1] - xs[0], xs[2] - xs[1])
                if gap + 1e-9 < 2 * BARRICADE_HALF[0] + 0.05:
                    continue
                key = (round(gap, 1), -abs(sum(xs)))
                if best_key is None or key > best_key:
                    best, best_key = list(xs), key
    return best


def barricades(props):
    """(objects, component) to add to an arena: its barricades and their controller; (None, None)
    when it has no room for them."""
    xs = barricade_slots(props)
    if not xs:
        return None, None
    objects = [{"id": "barricade%d" % i, "name": "Barricade%d" % (i + 1),
                "template": "@Templates/Combat/Barricade", "position": [x, 0, BARRICADE_Z]}
               for i, x in enumerate(xs)]
    component = {"$type": "SavingBarages", "UpgradeSo": "@Economy/Barricades",
                 "Objects": ["#barricade%d/Health" % i for i in range(len(xs))]}
    return {"name": "Barricades", "children": objects}, component


BAND = (0.45, 0.28, 0.15)
SNOW = (0.97, 0.98, 1.0)


def mix(c, tint, amount):
    return tuple(round(a + (b - a) * amount, 3) for a, b in zip(c, tint))


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def write_json(rel, value, comment=None):
    text = json.dumps(value, ensure_ascii=False)
    write(rel, ("// " + comment + "\n" if comment else "") + text + "\n")


def png(rel, width, height, pixel_at):
    """RGBA pixels from pixel_at(x, y) -> (r, g, b, a) in 0..1 (y from the top)."""
    pngfile.write_rgba(os.path.join(ROOT, rel), width, height, pixel_at)


def rounded(x, y, x0, y0, x1, y1, r):
    """Coverage (0..1) of a rounded rectangle, with a one-pixel soft edge."""
    qx = abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r)
    qy = abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r)
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return max(0.0, min(1.0, 0.5 - d))


def sprite(rel_png):
    write_json(rel_png[:-4] + ".json", {"$type": "Sprite", "texture": rel_png})


def shield_icon(rel, plate, rim, trim):
    """The shield from the front and a little above, as tools/meshes.py shapes it: a plate
    framed by its rim with a ridge down the middle, its edges bowed by its curve and lit
    brighter where the curve faces the viewer."""
    def at(x, y):
        y -= 7 * math.cos(math.pi * (x - 64) / 100)  # the bow: the middle stands nearer
        outer = rounded(x, y, 18, 8, 110, 112, 10)
        inner = rounded(x, y, 27, 17, 101, 103, 5)
        shade = 0.8 + 0.2 * math.cos(math.pi * (x - 64) / 96)
        col, a = (0, 0, 0), outer
        if outer > 0:
            col = rim
        if inner > 0.5:
            col = BAND if trim == "band" and 62 <= y <= 76 else plate
            if abs(x - 64) < 2.5:
                col = rim
        if trim == "snow" and rounded(x, y, 15, 1, 113, 16, 7) > 0.5:
            col, a = SNOW, 1.0
            shade = 1.0
        return (*(c * shade for c in col), a)

    png(rel, 128, 128, at)
    sprite(rel)


def theme_icon(rel, ground, accent):
    def at(x, y):
        a = rounded(x, y, 8, 8, 120, 120, 22)
        col = ground if y > 64 else accent
        if abs(y - 64) < 3:
            col = tuple(c * 0.8 for c in ground)
        return (*col, a)

    png(rel, 128, 128, at)
    sprite(rel)


def shield_part(name, material):
    """One piece of the shield's look: a mesh of tools/meshes.py, already in the shield's own
    coordinates, so it sits at the root with no offset or scale."""
    mesh = "Meshes/Shield" + name
    if not os.path.exists(os.path.join(ROOT, mesh + ".json")):
        raise SystemExit("economy: %s.json is missing; run tools/meshes.py first" % mesh)
    return {"name": name,
            "components": [{"$type": "MeshFilter", "sharedMesh": "@" + mesh},
                           {"$type": "MeshRenderer", "sharedMaterial": "@" + material}]}


def main():
    problems = []
    theme_names = [t["name"] for t in THEMES]

    # ---- themes and their store items ----
    for t in THEMES:
        write_json("Visuals/%s.json" % t["name"], {"$type": "VisualData"},
                   "Visual theme %s; made by tools/economy.py." % t["name"])
    write_json("Configs/VisualConfig.json",
               {"$type": "VisualConfig",
                "_allVisualVatiantsInGame": ["@Visuals/" + n for n in theme_names],
                "_selectedFromStart": "@Visuals/" + theme_names[0]},
               "The themes in use; made by tools/economy.py.")
    for t in THEMES:
        item = THEME_ITEMS[t["name"]]
        icon = "Textures/Store/%s.png" % t["name"]
        theme_icon(icon, *t["icon"])
        preview = "Templates/Store/Preview%s.json" % t["name"]
        write_json(preview, {"objects": [{
            "id": "root", "name": "Preview" + t["name"],
            "components": [{"$type": "RectTransform", "sizeDelta": [420, 420]},
                           {"$type": "Image", "sprite": "@" + icon[:-4], "preserveAspect": True,
                            "raycastTarget": False}]}]},
                   "The store's large picture of the %s theme; made by tools/economy.py." % t["name"])
        write_json("Store/Theme%s.json" % t["name"],
                   {"$type": "StoreVisualData", "id": t["name"].lower(), "LockedElementType": "Theme",
                    "lockType": item["lockType"], "priceValue": item["priceValue"],
                    "isStartLocked": item["isStartLocked"], "iconSmall": "@" + icon[:-4],
                    "storeVisual": "@" + preview[:-5],
                    "needDescription": True,
                    "descriptionText": "%s theme" % t["name"], "data": "@Visuals/" + t["name"]},
                   "Store item of the %s theme; made by tools/economy.py." % t["name"])
    if sum(1 for i in THEME_ITEMS.values() if not i["isStartLocked"]) < 1:
        problems.append("no theme item is open from the start")
    if not any(i["lockType"] == "LevelProgressCountNotStore" for i in THEME_ITEMS.values()):
        problems.append("no theme item is earned by playing")
    if not any(i["lockType"] in ("Crystals", "ADS") and i["priceValue"] > 0
               for i in THEME_ITEMS.values()):
        problems.append("no theme item is priced in coins")
    two_wins = 2 * COINS_PER_SAVING * TUTORIAL_CIVILIANS
    if not any(i["lockType"] in ("Crystals", "ADS") and 0 < i["priceValue"] <= two_wins
               for i in THEME_ITEMS.values()):
        problems.append("no coin theme is affordable after the two tutorial wins (%d coins)"
                        % two_wins)

    # ---- skins ----
    band = "Materials/Skins/DesertBand"
    snow = "Materials/Skins/WinterSnow"
    write_json(band + ".json", {"$type": "Material", "color": list(BAND)})
    write_json(snow + ".json", {"$type": "Material", "color": list(SNOW)})
    skins_in_game = []
    theme_objects = []
    for t in THEMES:
        looks = []
        for name, plate, rim in SKINS:
            key = name + t["name"]
            p, r = mix(plate, t["tint"], t["amount"]), mix(rim, t["tint"], t["amount"] * 0.5)
            write_json("Materials/Skins/%sPlate.json" % key, {"$type": "Material", "color": list(p)})
            write_json("Materials/Skins/%sRim.json" % key, {"$type": "Material", "color": list(r)})
            icon = "Textures/Skins/%s.png" % key
            shield_icon(icon, p, r, t["trim"])
            write_json("Skins/%s.json" % key, {"$type": "SkinData", "_icon": "@" + icon[:-4]},
                       "The %s shield under the %s theme; made by tools/economy.py." % (name, t["name"]))
            rim = "Materials/Skins/%sRim" % key
            parts = [shield_part("Plate", "Materials/Skins/%sPlate" % key),
                     shield_part("Rim", rim), shield_part("Handle", rim)]
            if t["trim"] == "band":
                parts.append(shield_part("Band", band))
            if t["trim"] == "snow":
                parts.append(shield_part("Snow", snow))
            looks.append({"name": name, "components": [{"$type": "SkinVariant",
                                                        "_attachedSkin": "@Skins/" + key}],
                          "children": parts})
        theme_objects.append({"name": t["name"], "components": [
            {"$type": "VisualVariant", "_visual": "@Visuals/" + t["name"]}], "children": looks})
    for i, (name, _, _) in enumerate(SKINS):
        variants = [{"Visual": "@Visuals/" + n, "Skin": "@Skins/" + name + n} for n in theme_names]
        if len(variants) != len(THEMES):
            problems.append("skin %s lacks a look for a theme" % name)
        skins_in_game.append({"SkinVariantsByVisual": variants})
    write_json("Configs/SkinsConfig.json",
               {"$type": "SkinsConfig", "_unlockFromStartIndex": START_SKIN,
                "_unlockSkinForCompleteLevelPercent": SKIN_SHARE, "_skinsInGame": skins_in_game},
               "The shield skins, one look per theme; made by tools/economy.py.")
    root = {"id": "root", "name": "Skins", "children": theme_objects}
    write("Templates/Combat/ShieldSkins.json",
          "// The shield's looks: one per skin under each theme, switched by the selected theme and\n"
          "// skin. Made by tools/economy.py; edit there and run it again.\n"
          + json.dumps({"objects": [root]}, ensure_ascii=False) + "\n")
    if not 0 <= START_SKIN < len(SKINS):
        problems.append("the start skin is no skin")
    wins = 1 / SKIN_SHARE
    if abs(wins - round(wins)) > 1e-9:
        problems.append("a skin takes %.3f wins; make it a whole number" % wins)

    # ---- currencies and the barricade upgrade ----
    write_json("Economy/Coins.json", {"$type": "CoinsCurrency", "StartCount": 0,
                                      "ShopIcon": "@Textures/UI/Coin"},
               "The coin: paid by wins, spent on barricades and store items (one balance with the "
               "store's); made by tools/economy.py.")
    write_json("Economy/EnemyKills.json", {"$type": "Currency", "StartCount": 0},
               "Enemies killed; made by tools/economy.py.")
    coin = "Textures/UI/Coin.png"

    def coin_at(x, y):
        outer = rounded(x, y, 4, 4, 60, 60, 28)
        inner = rounded(x, y, 14, 14, 50, 50, 18)
        col = (1.0, 0.78, 0.16) if inner > 0.5 else (0.93, 0.62, 0.10)
        return (*col, outer)

    png(coin, 64, 64, coin_at)
    sprite(coin)
    levels = [{"$type": "BarragesUpgrade", "BarragesCount": n} for n in range(BARRICADES + 1)]
    write_json("Economy/Barricades.json", {"$type": "UpgradeSO", "Upgrades": levels},
               "Barricades standing per count bought (0..%d); made by tools/economy.py." % BARRICADES)
    if len(levels) != BARRICADES + 1:
        problems.append("the barricade upgrade needs one level per count from 0")

    for p in problems:
        print("problem: " + p)
    print("economy: %d themes, %d skins (%d looks), %d barricade levels; a skin every %d wins"
          % (len(THEMES), len(SKINS), len(SKINS) * len(THEMES), len(levels), round(wins)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
