#!/usr/bin/env python3
# Regenerates the Arena scene of the spell weapons and everything it names:
#   assets/Scenes/Arena.json         the floor, the fighter, the director, camera, overlay
#   assets/Configs/SpellsConfig.json the spells: start spells and crafted recipes
#   assets/Templates/Spells/*.json   weapons, projectiles and their hit effects
#   assets/Templates/Arena/*.json    enemies, pickups and the death burst
#   assets/Materials/Arena/*.json
#
#   python3 tools/spellarena.py          # writes into the repository it lives in
#   python3 tools/spellarena.py --check  # only checks, writes nothing
#
# Then check with `aegis --validate assets`. `check` refuses content a player could not use:
# an element without a start spell, a spell family no recipe reaches, two recipes of the same
# elements (the fighter could never craft one of them), a recipe cycle or a bad index, a meteor
# whose arc would leave its range box before it lands, a pickup the fighter cannot reach.
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

FLOOR = (14.0, 23.0)              # x width, z depth of the floor
BOUNDS = (6.3, 10.5)              # the fighter's and the director's half extents
HAND_Y = 1.0                      # weapons sit this high on the fighter
GRAVITY = 9.81
ELEMENTS = ["Water", "Fire", "Lighting"]
FAMILIES = ["WaterWeapon", "WaterCascadeWeapon", "SteamProjectileWeapon", "MeteorWeapon",
            "LightingWeapon", "CirculImpulsWeapon", "LaserWeapon", "LightingAirStrikeWeapon"]

# ---- materials ------------------------------------------------------------------------------

MATERIALS = {
    "Floor": {"color": [0.36, 0.42, 0.5]},
    "FloorTile": {"color": [0.42, 0.48, 0.56]},
    "Wall": {"color": [0.24, 0.27, 0.33]},
    "Fighter": {"color": [0.2, 0.55, 0.95]},
    "FighterTrim": {"color": [0.95, 0.95, 1.0]},
    "Grunt": {"color": [0.85, 0.25, 0.25]},
    "Brute": {"color": [0.55, 0.12, 0.2]},
    "BarBack": {"color": [0.1, 0.1, 0.12], "lit": False},
    "BarEnemy": {"color": [1.0, 0.3, 0.25], "lit": False},
    "BarPlayer": {"color": [0.3, 1.0, 0.45], "lit": False},
    "Water": {"color": [0.25, 0.65, 1.0], "lit": False},
    "Fire": {"color": [1.0, 0.5, 0.1], "lit": False},
    "Lighting": {"color": [1.0, 0.95, 0.3], "lit": False},
    "Steam": {"color": [0.9, 0.95, 1.0, 0.45], "lit": False, "renderMode": "Transparent"},
    "Pulse": {"color": [0.6, 0.9, 1.0, 0.4], "lit": False, "renderMode": "Transparent"},
    "Impact": {"color": [1.0, 0.45, 0.1, 0.5], "lit": False, "renderMode": "Transparent"},
    "Strike": {"color": [1.0, 1.0, 0.55, 0.8], "lit": False, "renderMode": "Additive"},
}


def mat(name):
    return "@Materials/Arena/" + name


def shape(id_, primitive, material, position=(0, 0, 0), scale=(1, 1, 1), shadows=True, **extra):
    o = {"id": id_, "name": id_[0].upper() + id_[1:], "position": list(position),
         "scale": list(scale),
         "components": [{"$type": "MeshFilter", "primitive": primitive},
                        {"$type": "MeshRenderer", "sharedMaterial": mat(material),
                         "castShadows": shadows}]}
    o.update(extra)
    return o


def burst(count, color, speed=(2, 5), size=(0.12, 0.25), life=(0.25, 0.5), shape_="Sphere",
          gravity=0.0):
    return {"$type": "ParticleSystem",
            "main": {"duration": 0.3, "looping": False,
                     "startLifetime": {"min": life[0], "max": life[1]},
                     "startSpeed": {"min": speed[0], "max": speed[1]},
                     "startSize": {"min": size[0], "max": size[1]},
                     "startColor": color, "gravityModifier": gravity,
                     "simulationSpace": "World"},
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count, "cycleCount": 1,
                                                          "repeatInterval": 0, "probability": 1}]},
            "shape": {"shapeType": shape_, "radius": 0.2},
            "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0}}


def effect(note, components, children=()):
    return {"//": note, "objects": [{"id": "root", "components": [
        {"$type": "AutoDestroy", "_delay": 1.0}] + components, "children": list(children)}]}


def projectile_body(radius):
    return [{"$type": "Rigidbody", "useGravity": False, "collisionDetectionMode": "Continuous",
             "constraints": "FreezeRotation"},
            {"$type": "SphereCollider", "radius": radius, "isTrigger": True}]


def trail(color, width=0.25, time=0.25):
    return {"id": "trail", "name": "Trail", "components": [
        {"$type": "TrailRenderer", "time": time, "startWidth": width, "endWidth": 0,
         "startColor": color + [0.9], "endColor": color + [0]}]}


def templates():
    t = {}
    # ---- hit effects
    t["Spells/Splash"] = effect("Where a water shot ends.", [burst(12, [0.4, 0.75, 1.0])])
    t["Spells/Sparks"] = effect("Where a bolt or a pulse touches.", [burst(14, [1, 0.95, 0.4])])
    t["Spells/SteamPuff"] = effect("Where a steam cloud ends.", [burst(10, [0.95, 0.97, 1.0], speed=(0.5, 1.5), size=(0.3, 0.6))])
    t["Spells/MeteorImpact"] = effect(
        "A meteor's burst; the meteor scales it to 1.5 x its burst radius.",
        [burst(24, [1, 0.55, 0.15], speed=(3, 7), gravity=0.5)],
        [shape("ring", "Cylinder", "Impact", (0, 0.02, 0), (1, 0.02, 1), shadows=False)])
    # ---- projectiles
    t["Spells/WaterShot"] = {"//": "A straight water shot.", "objects": [{
        "id": "root", "components": projectile_body(0.25) + [
            {"$type": "WaterProjectile", "_hitTemplate": "@Templates/Spells/Splash"}],
        "children": [shape("ball", "Sphere", "Water", scale=(0.4, 0.4, 0.4), shadows=False),
                     trail([0.4, 0.75, 1.0], 0.3)]}]}
    t["Spells/SteamCloud"] = {"//": "A cloud of steam that stays where it is made.", "objects": [{
        "id": "root", "components": projectile_body(0.5) + [
            {"$type": "SteamProjectile", "_hitTemplate": "@Templates/Spells/SteamPuff"}],
        "children": [shape("cloud", "Sphere", "Steam", scale=(1, 0.5, 1), shadows=False)]}]}
    t["Spells/Meteor"] = {"//": "A meteor on its arc; contacts in flight do nothing.", "objects": [{
        "id": "root", "components": [
            {"$type": "MeteorProjectile", "_hitTemplate": "@Templates/Spells/MeteorImpact"}],
        "children": [shape("rock", "Sphere", "Fire", scale=(0.6, 0.6, 0.6)),
                     trail([1, 0.5, 0.1], 0.5, 0.35)]}]}
    t["Spells/Bolt"] = {"//": "A lightning bolt that ricochets between enemies.", "objects": [{
        "id": "root", "components": projectile_body(0.25) + [
            {"$type": "LightingProjectile", "_hitTemplate": "@Templates/Spells/Sparks"}],
        "children": [shape("bolt", "Capsule", "Lighting", rotation=[90, 0, 0],
                           scale=(0.18, 0.3, 0.18), shadows=False),
                     trail([1, 0.95, 0.4], 0.2, 0.2)]}]}
    t["Spells/Pulse"] = {"//": "A pulse that swells and fades in place.", "objects": [{
        "id": "root", "components": projectile_body(0.5) + [
            {"$type": "CirculImpulsProjectile", "_hitTemplate": "@Templates/Spells/Sparks"}],
        "children": [shape("shell", "Sphere", "Pulse", scale=(1, 0.3, 1), shadows=False)]}]}
    t["Spells/Strike"] = {"//": "One lightning strike of the air strike.", "objects": [{
        "id": "root", "components": [
            {"$type": "CapsuleCollider", "radius": 1.0, "height": 4, "center": [0, 1, 0],
             "isTrigger": True},
            {"$type": "LightingAirStrikeProjectile"},
            burst(16, [1, 1, 0.5], speed=(2, 6))],
        "children": [shape("column", "Cylinder", "Strike", (0, 3, 0), (0.35, 3, 0.35), shadows=False),
                     shape("flash", "Cylinder", "Strike", (0, 0.03, 0), (2, 0.03, 2), shadows=False)]}]}
    # ---- weapons
    def emitter(kind, projectile, note):
        return {"//": note, "objects": [{"id": "root", "components": [
            {"$type": kind, "_projectileTemplate": "@Templates/Spells/" + projectile}]}]}
    t["Spells/WaterWeapon"] = emitter("WaterWeapon", "WaterShot", "Fires water shots.")
    t["Spells/SteamWeapon"] = emitter("SteamProjectileWeapon", "SteamCloud", "Leaves steam clouds.")
    t["Spells/MeteorWeapon"] = emitter("MeteorWeapon", "Meteor", "Throws meteors.")
    t["Spells/LightingWeapon"] = emitter("LightingWeapon", "Bolt", "Fires ricocheting bolts.")
    t["Spells/PulseWeapon"] = emitter("CirculImpulsWeapon", "Pulse", "Sets off pulses.")
    subs = 6
    t["Spells/CascadeWeapon"] = {"//": "A ring of six water shots.", "objects": [{
        "id": "root", "components": [{
            "$type": "WaterCascadeWeapon", "_projectileTemplate": "@Templates/Spells/WaterShot",
            "weapons": ["#sub%d/WaterWeapon" % i for i in range(subs)]}],
        "children": [{"id": "sub%d" % i, "name": "Sub %d" % i, "components": [
            {"$type": "WaterWeapon", "_projectileTemplate": "@Templates/Spells/WaterShot"}]}
            for i in range(subs)]}]}
    t["Spells/LaserWeapon"] = {"//": "A beam along its holder's forward.", "objects": [{
        "id": "root", "components": [{
            "$type": "LaserWeapon", "_laserObj": "#beam", "_endPoint": "#end",
            "_lineRenderers": ["#beam/LineRenderer"]}],
        "children": [{"id": "beam", "name": "Beam", "components": [
            {"$type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 14]], "startWidth": 0.28,
             "endWidth": 0.12, "startColor": [1, 0.35, 0.2, 1], "endColor": [1, 0.8, 0.3, 0.6],
             "useWorldSpace": False}],
            "children": [{"id": "end", "name": "End", "position": [0, 0, 14]}]}]}]}
    t["Spells/AirStrikeWeapon"] = {"//": "Drops lightning strikes around the fighter.", "objects": [{
        "id": "root", "components": [
            {"$type": "LightingAirStrikeWeapon", "_projectile": "@Templates/Spells/Strike"}]}]}
    # ---- the Arena's actors
    t["Arena/EnemyPop"] = effect("An enemy's end.", [burst(20, [0.9, 0.2, 0.2], speed=(2, 6), gravity=0.6)])

    def enemy(name, hp, speed, radius, height, material, note):
        bar_y = height + 0.35
        return {"//": note, "objects": [{
            "id": "root", "name": name, "components": [
                {"$type": "Rigidbody", "id": "rb", "useGravity": False, "mass": 1,
                 "constraints": 116},
                {"$type": "CapsuleCollider", "radius": radius, "height": height,
                 "center": [0, height / 2, 0]},
                {"$type": "Damageable", "id": "hp", "_team": "Enemy", "_maxHp": hp},
                {"$type": "RepulsionDamagableEffect", "id": "push"},
                {"$type": "DamageCollider", "_attachedTeam": "Enemy", "_damageCount": 1,
                 "_force": 3},
                {"$type": "ArenaEnemy", "damageable": "#hp", "rb": "#rb", "push": "#push",
                 "deathTemplate": "@Templates/Arena/EnemyPop", "speed": speed}],
            "children": [
                shape("body", "Capsule", material, (0, height / 2, 0),
                      (radius * 2, height / 2, radius * 2)),
                {"id": "bar", "name": "Bar", "position": [0, bar_y, 0], "components": [
                    {"$type": "DamageableBar", "damageable": "#hp", "fill": "#fill", "width": 1}],
                 "children": [shape("back", "Cube", "BarBack", scale=(1.05, 0.06, 0.2), shadows=False),
                              shape("fill", "Cube", "BarEnemy", (0, 0.02, 0), (1, 0.07, 0.16),
                                    shadows=False)]}]}]}
    t["Arena/Grunt"] = enemy("Grunt", 6, 1.4, 0.4, 1.6, "Grunt", "A quick, frail enemy.")
    t["Arena/Brute"] = enemy("Brute", 20, 0.9, 0.62, 2.2, "Brute", "A slow, tough enemy.")

    def pickup(element, primitive, scale):
        return {"//": "A " + element + " pickup.", "objects": [{
            "id": "root", "name": element + " Pickup", "components": [
                {"$type": "SpellPickup", "type": element, "radius": 1.1, "model": "#model"}],
            "children": [shape("model", primitive, element, (0, 0.7, 0), scale),
                         shape("base", "Cylinder", element, (0, 0.02, 0), (1.2, 0.02, 1.2),
                               shadows=False)]}]}
    t["Arena/PickupWater"] = pickup("Water", "Sphere", (0.6, 0.6, 0.6))
    t["Arena/PickupFire"] = pickup("Fire", "Cube", (0.55, 0.55, 0.55))
    t["Arena/PickupLighting"] = pickup("Lighting", "Capsule", (0.35, 0.45, 0.35))
    return t


# ---- spells ---------------------------------------------------------------------------------

def stats(**kw):
    return kw


def spell(name, element, kind, weapon, craft, st, infinite=False, activate=False, **extra):
    data = {"$type": kind, "_weaponBaseTemplate": "@Templates/Spells/" + weapon,
            "_craft": craft, "_stats": st}
    data.update(extra)
    return {"name": name, "_mainType": element, "_spellData": data,
            "_isInfinityAmmo": infinite, "_isActivateSpell": activate}


def pick(e):
    return {"_mode": {"$type": "CraftViaPickup", "PickupType": e}}


def via(i):
    return {"_mode": {"$type": "CraftViaSpell", "SpellIndex": i}}


BOX = [2 * BOUNDS[0] + 2, 2 * BOUNDS[1] + 2]  # range box: the whole floor from anywhere on it


def spells():
    water = spell("Water Bolt", "Water", "WaterData", "WaterWeapon", [pick("Water")],
                  stats(_damage=2, _ragdollVelocity=2, _punchForce=4, _shotDelayInMiliSecond=280,
                        _shotSpeed=14, _cubicDistance=BOX, _bulletCount=28))
    meteor = spell("Meteor", "Fire", "MeteorData", "MeteorWeapon", [pick("Fire")],
                   stats(_damage=5, _ragdollVelocity=5, _aoe=1.8, _angle=55, _destoyYPos=0.05,
                         _shotDelayInMiliSecond=900, _shotSpeed=1, _distance=9,
                         _cubicDistance=[22, 26], _bulletCount=10))
    spark = spell("Spark", "Lighting", "LightingData", "LightingWeapon", [pick("Lighting")],
                  stats(_damage=2, _ragdollVelocity=2, _ricochetCount=3,
                        _shotDelayInMiliSecond=450, _shotSpeed=16, _cubicDistance=BOX,
                        _bulletCount=20),
                  _maxDistanceToRicochet=5)
    crafted = [
        water, meteor, spark,
        spell("Cascade", "Water", "WaterCascadeData", "CascadeWeapon", [pick("Water"), pick("Water")],
              stats(_damage=2, _ragdollVelocity=3, _punchForce=5, _shotDelayInMiliSecond=650,
                    _shotSpeed=11, _cubicDistance=BOX, _bulletCount=7)),
        spell("Steam", "Water", "SteamData", "SteamWeapon", [pick("Water"), pick("Fire")],
              stats(_damage=1, _punchForce=2, _lifetimeInMilisecond=3000, _distance=10,
                    _scaleMultiplay=2.6, _shotDelayInMiliSecond=700, _shotSpeed=1,
                    _cubicDistance=BOX, _bulletCount=6),
              _disposeTime=1.2),
        spell("Pulse", "Lighting", "CirculImpulsData", "PulseWeapon", [pick("Lighting"), pick("Water")],
              stats(_damage=3, _ragdollVelocity=4, _distance=4, _scaleMultiplay=5.5,
                    _shotDelayInMiliSecond=1100, _shotSpeed=4, _cubicDistance=BOX,
                    _bulletCount=5),
              _sizeMultiplyOverLifetime=[[0, 0.1, 3, 3], [0.5, 1, 0, 0], [1, 0.2, -2, -2]]),
        spell("Laser", "Fire", "LaserData", "LaserWeapon", [pick("Fire"), pick("Fire")],
              stats(_damage=1, _ragdollVelocity=1.5, _shotDelayInMiliSecond=150,
                    _bulletCount=30)),
        spell("Air Strike", "Lighting", "LightingAirStrikeData", "AirStrikeWeapon",
              [pick("Lighting"), pick("Lighting")],
              stats(_damage=4, _shotDelayInMiliSecond=350, _cubicDistance=[6, 6]),
              activate=True, _shotsCount=6, _shotLifetimeInMiliseconds=500),
        spell("Chain Lightning", "Lighting", "LightingData", "LightingWeapon",
              [pick("Fire"), pick("Lighting")],
              stats(_damage=3, _ragdollVelocity=3, _ricochetCount=5,
                    _shotDelayInMiliSecond=500, _shotSpeed=18, _cubicDistance=BOX,
                    _bulletCount=8),
              _maxDistanceToRicochet=6),
        spell("Firestorm", "Fire", "MeteorData", "MeteorWeapon", [via(1), via(1), pick("Fire")],
              stats(_damage=7, _ragdollVelocity=7, _aoe=2.8, _angle=60, _destoyYPos=0.05,
                    _shotDelayInMiliSecond=600, _shotSpeed=1.2, _distance=10,
                    _cubicDistance=[22, 26], _bulletCount=6)),
    ]
    return {"//": "The spells of the Arena. A start spell per element; crafted spells (recipes "
                  "of two or more elements) are chosen by the Arena's fighter when its newest "
                  "pickups match them. Written by tools/spellarena.py.",
            "$type": "SpellsConfig", "_startSpells": [water, meteor, spark], "_spells": crafted}


# ---- the scene ------------------------------------------------------------------------------

def scene():
    fw, fd = FLOOR
    walls = []
    for i, (pos, size) in enumerate([((0, 0.4, fd / 2 + 0.25), (fw + 1, 0.8, 0.5)),
                                     ((0, 0.4, -fd / 2 - 0.25), (fw + 1, 0.8, 0.5)),
                                     ((fw / 2 + 0.25, 0.4, 0), (0.5, 0.8, fd)),
                                     ((-fw / 2 - 0.25, 0.4, 0), (0.5, 0.8, fd))]):
        w = shape("wall%d" % i, "Cube", "Wall", pos, size)
        w["components"].append({"$type": "BoxCollider"})
        walls.append(w)
    tiles = [shape("tile%d" % i, "Plane", "FloorTile", (x, 0.005, z), (0.28, 1, 0.28), shadows=False)
             for i, (x, z) in enumerate((x, z) for x in (-4.5, 0, 4.5) for z in (-7.5, -2.5, 2.5, 7.5))
             if (i % 2) == 0]
    fighter = {
        "id": "fighter", "name": "Fighter", "components": [
            {"$type": "Rigidbody", "id": "fighterRb", "isKinematic": True, "useGravity": False},
            {"$type": "CapsuleCollider", "radius": 0.45, "height": 1.8, "center": [0, 0.9, 0]},
            {"$type": "Damageable", "id": "fighterHp", "_team": "Player", "_maxHp": 60},
            {"$type": "SpellCollector", "id": "collector", "_weaponParent": "#hand",
             "damageable": "#fighterHp"},
            {"$type": "ArenaFighter", "collector": "#collector", "damageable": "#fighterHp",
             "rb": "#fighterRb", "boundsMin": [-BOUNDS[0], -BOUNDS[1]],
             "boundsMax": [BOUNDS[0], BOUNDS[1]]}],
        "position": [0, 0, -6],
        "children": [
            shape("fighterBody", "Capsule", "Fighter", (0, 0.9, 0), (0.9, 0.9, 0.9)),
            shape("visor", "Cube", "FighterTrim", (0, 1.4, 0.36), (0.6, 0.16, 0.2)),
            {"id": "hand", "name": "Hand", "position": [0, HAND_Y, 0],
             "components": [{"$type": "ArenaAimer", "owner": "#fighterHp"}]},
            {"id": "fighterBar", "name": "Bar", "position": [0, 2.25, 0], "components": [
                {"$type": "DamageableBar", "damageable": "#fighterHp", "fill": "#fighterFill",
                 "width": 1.2}],
             "children": [shape("fighterBack", "Cube", "BarBack", scale=(1.25, 0.06, 0.22), shadows=False),
                          shape("fighterFill", "Cube", "BarPlayer", (0, 0.02, 0), (1.2, 0.07, 0.18),
                                shadows=False)]}]}
    overlay = {
        "id": "dev", "name": "Developer Overlay", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [24, -24], "sizeDelta": [760, 330]},
            {"$type": "ArenaOverlay", "label": "#devText"}],
        "children": [
            {"name": "Background", "components": [
                {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"$type": "Image", "sprite": "@Textures/UI/RoundedPanel", "color": [0, 0, 0, 0.55],
                 "type": "Sliced", "raycastTarget": False}]},
            {"id": "devText", "name": "Text", "components": [
                {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [-40, -30]},
                {"$type": "Text", "text": "", "fontSize": 34, "color": [1, 1, 1],
                 "alignment": "UpperLeft", "raycastTarget": False}]}]}
    return {"//": "The spell weapons' Arena: the fighter (dragged like the shield) walks over "
                  "element pickups that feed its SpellCollector, and its weapons fire by "
                  "themselves at waves of enemies. Written by tools/spellarena.py.",
            "objects": [
                {"id": "settings", "name": "Render Settings", "components": [
                    {"$type": "SceneRenderSettings", "ambientLight": [0.5, 0.52, 0.6],
                     "shadowDistance": 45}]},
                {"id": "sun", "name": "Sun", "rotation": [60, -25, 0], "components": [
                    {"$type": "Light", "color": [1, 0.97, 0.9], "intensity": 0.8,
                     "shadowStrength": 0.6}]},
                {"id": "camera", "name": "Main Camera", "tag": "MainCamera",
                 "position": [0, 21, -11], "rotation": [62, 0, 0], "components": [
                     {"$type": "Camera", "fieldOfView": 52, "backgroundColor": [0.12, 0.14, 0.18],
                      "nearClipPlane": 0.3, "farClipPlane": 80},
                     {"$type": "AudioListener"}]},
                {"id": "floor", "name": "Floor", "scale": [fw / 10, 1, fd / 10], "components": [
                    {"$type": "MeshFilter", "primitive": "Plane"},
                    {"$type": "MeshRenderer", "sharedMaterial": mat("Floor"), "castShadows": False},
                    {"$type": "BoxCollider", "center": [0, -0.25, 0], "size": [10, 0.5, 10]}]},
                *tiles, *walls, fighter,
                {"id": "director", "name": "Arena Director", "components": [
                    {"$type": "ArenaDirector", "grunt": "@Templates/Arena/Grunt",
                     "brute": "@Templates/Arena/Brute",
                     "pickups": ["@Templates/Arena/Pickup" + e for e in ELEMENTS],
                     "floorMin": [-BOUNDS[0], -BOUNDS[1]], "floorMax": [BOUNDS[0], BOUNDS[1]]}]},
                {"id": "sound", "name": "Sound System", "components": [
                    {"$type": "SoundSystem", "_fxTemplate": "@Templates/Audio/SoundFx",
                     "_collections": ["@Configs/SoundConfig"]}]},
                {"id": "canvas", "name": "Canvas", "components": [
                    {"$type": "Canvas", "referenceResolution": [1080, 1920]}],
                 "children": [overlay]}]}


# ---- checks ---------------------------------------------------------------------------------

def elements_of(config, craft, path=()):
    out = []
    for k in craft:
        m = k["_mode"]
        if m["$type"] == "CraftViaPickup":
            out.append(m["PickupType"])
        else:
            i = m["SpellIndex"]
            if not 0 <= i < len(config["_spells"]):
                raise SystemExit("spellarena: recipe index %d is outside _spells" % i)
            if i in path:
                raise SystemExit("spellarena: the recipe of _spells[%d] leads back to itself" % i)
            out += elements_of(config, config["_spells"][i]["_spellData"]["_craft"], path + (i,))
    return out


def meteor_lands_inside(st):
    """The arc from the hand to a target at its reach on the ground stays in the range box."""
    a = math.radians(st["_angle"])
    d, h = st["_distance"], st["_destoyYPos"] - HAND_Y
    v2 = (d + h / math.tan(a)) * GRAVITY / math.sin(2 * a)
    return v2 > 0 and d <= min(st["_cubicDistance"]) / 2


def check(config, tmpl):
    problems = []
    starts = {s["_mainType"] for s in config["_startSpells"]}
    for e in ELEMENTS:
        if e not in starts:
            problems.append("no start spell for %s pickups" % e)
    families = set()
    seen = {}
    for i, s in enumerate(config["_spells"]):
        data = s["_spellData"]
        weapon = data["_weaponBaseTemplate"][len("@Templates/"):]
        if weapon not in tmpl:
            problems.append("%s: weapon template %s is not written" % (s["name"], weapon))
            continue
        families.add(tmpl[weapon]["objects"][0]["components"][0]["$type"])
        elems = tuple(sorted(elements_of(config, data["_craft"], (i,))))
        if len(elems) > 1:
            if elems in seen:
                problems.append("%s and %s have the same elements %s: one can never be crafted"
                                % (seen[elems], s["name"], list(elems)))
            seen[elems] = s["name"]
        if data["$type"] == "MeteorData" and not meteor_lands_inside(data["_stats"]):
            problems.append("%s: the meteor cannot land inside its range box" % s["name"])
    for f in FAMILIES:
        if f not in families:
            problems.append("no spell uses the %s family" % f)
    for e in ELEMENTS:
        if "Arena/Pickup" + e not in tmpl:
            problems.append("no %s pickup" % e)
    if BOUNDS[0] * 2 > FLOOR[0] or BOUNDS[1] * 2 > FLOOR[1]:
        problems.append("the fighter's bounds leave the floor")
    return problems


def write(path, doc):
    note = doc.pop("//", None) if isinstance(doc, dict) else None
    text = json.dumps(doc, indent=1, ensure_ascii=False)
    lines = []
    if note:
        lines.append("// " + note)
    lines.append(text)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines) + "\n")


def main():
    tmpl = templates()
    config = spells()
    problems = check(config, tmpl)
    if problems:
        for p in problems:
            print("spellarena: " + p, file=sys.stderr)
        return 1
    if "--check" in sys.argv[1:]:
        print("spellarena: content checks out")
        return 0
    for name, m in MATERIALS.items():
        write(ASSETS / "Materials" / "Arena" / (name + ".json"), dict({"$type": "Material"}, **m))
    for name, doc in tmpl.items():
        write(ASSETS / "Templates" / (name + ".json"), doc)
    write(ASSETS / "Configs" / "SpellsConfig.json", config)
    write(ASSETS / "Scenes" / "Arena.json", scene())
    print("spellarena: wrote %d templates, %d materials, the spells and the scene"
          % (len(tmpl), len(MATERIALS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
