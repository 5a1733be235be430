#!/usr/bin/env python3
# Writes assets/Scenes/InputLab.json, the input toolkit's demo scene (aegis --scene InputLab):
# a gauge per input provider (tap: a bar, hold: a slider, swipe: a swinging arrow, joystick: a
# ring), a cube that the readers' commands turn and hop, and the start and pause popups of the
# game controller, since the providers only publish while a run is going.
#
#   python3 tools/inputlab.py
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "Scenes" / "InputLab.json"
INK = [0.17, 0.23, 0.33]
BLUE = [0.25, 0.65, 0.96]
TRACK = [0.85, 0.88, 0.93]


def rect(pos, size, anchor=(0.5, 0.5), pivot=None):
    r = {"$type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def fill():
    return {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def label(name, text, pos, size, font=40, bold=False, align="MiddleCenter"):
    t = {"$type": "Text", "text": text, "fontSize": font, "color": INK, "alignment": align, "raycastTarget": False}
    if bold:
        t["fontStyle"] = "Bold"
    return {"name": name, "components": [rect(pos, size), t]}


def image(color, sprite="@Textures/UI/RoundedPanel", sliced=True, **extra):
    i = {"$type": "Image", "sprite": sprite, "color": color, "raycastTarget": False}
    if sliced:
        i["type"] = "Sliced"
    i.update(extra)
    return i


def provider(oid):
    return {"$type": "TransformRoot", "_root": f"#{oid}"}


def gauges():
    tap = {"id": "tapGauge", "name": "Tap Gauge", "components": [rect((120, 560), (640, 60)), image(TRACK)],
           "children": [{"id": "tapFill", "name": "Fill", "components": [
               fill(), image(BLUE, sliced=False, type="Filled", fillMethod="Horizontal", fillAmount=0),
               {"$type": "ImageFiller", "_rootProvider": provider("tapGauge"), "_fillingImage": "#tapFill/Image"}]}]}
    hold = {"id": "holdGauge", "name": "Hold Gauge", "components": [rect((120, 400), (640, 60)), image(TRACK),
                                                                   {"$type": "Slider", "fillRect": "#holdFill/RectTransform",
                                                                    "interactable": False}],
            "children": [{"name": "Fill Area", "components": [fill()], "children": [
                {"id": "holdFill", "name": "Fill", "components": [fill(), image([0.36, 0.78, 0.45])]}]}]}
    hold["components"].append({"$type": "SliderFiller", "_rootProvider": provider("holdGauge"),
                                "_slider": "#holdGauge/Slider"})
    # The upper half of a disc (half a turn clockwise from 9 o'clock), the arrow pivoting at its
    # centre: straight up at rest, down to the left for a fast swipe down, right for one up.
    swipe = {"id": "swipeGauge", "name": "Swipe Gauge", "components": [
        rect((0, 120), (300, 300)), image(TRACK, sprite="@Textures/UI/Circle", sliced=False, type="Filled",
                                          fillMethod="Radial360", fillOrigin=3, fillAmount=0.5),
        {"$type": "SemicircleWithArrowVisualizer", "_rootProvider": provider("swipeGauge"), "_arrow": "#swipeArrow"}],
        "children": [{"id": "swipeArrow", "name": "Arrow", "components": [
            rect((0, 0), (14, 140), pivot=(0.5, 0)), image([0.93, 0.27, 0.22], sliced=False)]}]}
    ring = {"id": "stickTrack", "name": "Joystick Gauge", "components": [
        rect((300, -250), (220, 220)), image(TRACK, sprite="@Textures/UI/Circle", sliced=False)],
        "children": [{"id": "stickGauge", "name": "Fill", "components": [
            fill(), image(BLUE, sprite="@Textures/UI/Circle", sliced=False, type="Filled", fillMethod="Radial360",
                          fillAmount=0),
            {"$type": "CircleFiller", "_rootProvider": provider("stickTrack"), "_fillingImage": "#stickGauge/Image"}]}]}
    rows = [label("Tap Label", "Tap", (-380, 560), (240, 70), 44, True),
            label("Hold Label", "Hold", (-380, 400), (240, 70), 44, True),
            label("Swipe Label", "Swipe up/down", (0, 310), (400, 60), 40, True),
            label("Stick Label", "Joystick", (300, -400), (300, 60), 40, True)]
    return rows + [tap, hold, swipe, ring]


def joystick():
    return {"id": "joystick", "name": "Joystick", "components": [
        rect((-260, -250), (320, 320)), image([0.1, 0.16, 0.26, 0.12], sprite="@Textures/UI/Circle", sliced=False,
                                              raycastTarget=True),
        {"$type": "Joystick", "background": "#stickBg/RectTransform", "handle": "#stickHandle/RectTransform"}],
        "children": [{"id": "stickBg", "name": "Background", "components": [
            rect((0, 0), (260, 260)), image([0.1, 0.16, 0.26, 0.25], sprite="@Textures/UI/Circle", sliced=False)],
            "children": [{"id": "stickHandle", "name": "Handle", "components": [
                rect((0, 0), (110, 110)), image([1, 1, 1, 0.95], sprite="@Textures/UI/Circle", sliced=False)]}]}]}


def scene():
    inputs = {"id": "inputs", "name": "Inputs", "components": [
        {"$type": "TapInputProvider"}, {"$type": "HoldInputProvider"},
        {"$type": "SwipeInputProvider", "_camera": "#camera/Camera"},
        {"$type": "TorsionInputProvider", "_joystick": "#joystick/Joystick"},
        {"$type": "KeyInputReader"}, {"$type": "TouchInputReader"}, {"$type": "SwipeInputReader"},
        {"$type": "InputLab", "_tap": "#inputs/TapInputProvider", "_hold": "#inputs/HoldInputProvider",
         "_swipe": "#inputs/SwipeInputProvider", "_torsion": "#inputs/TorsionInputProvider",
         "_tapGauge": "#tapFill/ImageFiller", "_holdGauge": "#holdGauge/SliderFiller",
         "_swipeGauge": "#swipeGauge/SemicircleWithArrowVisualizer", "_torsionGauge": "#stickGauge/CircleFiller",
         "_keys": "#inputs/KeyInputReader", "_touch": "#inputs/TouchInputReader",
         "_swipeReader": "#inputs/SwipeInputReader", "_cube": "#cube", "_status": "#status/Text"}]}
    hud = {"id": "hud", "name": "HUD", "components": [fill()], "children": [
        label("Title", "INPUT LAB", (0, 800), (900, 110), 80, True)] + gauges() + [joystick(),
        {"id": "status", "name": "Status", "components": [
            rect((0, -560), (1000, 180)),
            {"$type": "Text", "text": "", "fontSize": 38, "color": INK, "alignment": "MiddleCenter",
             "raycastTarget": False}]},
        label("Help", "arrows: turn   return: hop   space: pause\nswipe sideways: turn   double tap: pause",
              (0, -760), (1040, 130), 34),
        {"name": "PauseButton", "components": [
            rect((120, -120), (150, 150), anchor=(0, 1)), image([1, 1, 1, 0.92], sprite="@Textures/UI/Circle",
                                                               sliced=False, raycastTarget=True),
            {"$type": "Button", "onClick": [{"target": "#game/GameLogic", "method": "SetPause"}]}],
         "children": [label("Text", "II", (0, 0), (150, 150), 76, True)]}]}
    return {"objects": [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"$type": "Light", "intensity": 0.9}]},
        {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 3.4, -11], "rotation": [9, 0, 0],
         "components": [{"$type": "Camera", "fieldOfView": 60, "backgroundColor": [0.66, 0.84, 0.96]},
                        {"$type": "CameraConstantWidth"}]},
        {"id": "cube", "name": "Cube", "position": [0, 1.2, 0], "scale": [1.6, 1.6, 1.6],
         "components": [{"$type": "MeshFilter", "primitive": "Cube"},
                        {"$type": "MeshRenderer", "sharedMaterial": "@Materials/Combat/Shield"}]},
        {"name": "Floor", "scale": [3, 1, 3], "components": [
            {"$type": "MeshFilter", "primitive": "Plane"},
            {"$type": "MeshRenderer", "sharedMaterial": "@Materials/Level/GrassDark", "castShadows": False}]},
        {"id": "game", "name": "Game", "components": [{"$type": "GameLogic"}]},
        inputs,
        {"id": "canvas", "name": "Canvas", "components": [
            {"$type": "Canvas", "referenceResolution": [1080, 1920]},
            {"$type": "GameScreen", "popupsParentToScale": "#popups/RectTransform"}],
         "children": [hud, {"id": "popups", "name": "Popups", "components": [fill()]}]}]}


def main():
    OUT.write_text("// The input toolkit's demo scene. Made by tools/inputlab.py; edit there and run it again.\n"
                   + json.dumps(scene(), indent=1, ensure_ascii=False) + "\n")
    print(OUT.relative_to(ROOT))


if __name__ == "__main__":
    main()
