#!/usr/bin/env python3
"""Writes the sorting mini-games' scenes and their pictures (water sort,
sorting balls).
Run from the repository root; the files are committed, so run it again only
after changing the layout here."""

import json
import os

from sample_png import write_png
from ui_templates import FULL, img, obj, ref, rt, save

WORLD = 11  # the render layer the water camera sees
SPR = "Sprites/WaterSort/"


def pictures():
    def draw(name, w, h, fn):
        px = []
        for y in range(h):
            for x in range(w):
                px.append(fn(x, h - 1 - y, w, h))  # y up
        write_png("Resources/" + SPR + name + ".png", w, h, px)

    def bottle(x, y, w, h):
        edge = x < 6 or x >= w - 6 or y < 12
        return [200, 225, 240, 255] if edge else ([220, 235, 245, 50] if y < h - 4 else [0, 0, 0, 0])

    def water(x, y, w, h):
        # The bottle's thick bottom (the empty surface) holds no water.
        inside = 6 <= x < w - 6 and h * 0.2 <= y < h - 2
        return [255, 255, 255, 255] if inside else [0, 0, 0, 0]

    draw("bottle", 100, 300, bottle)
    draw("water", 100, 300, water)
    draw("cap", 100, 40, lambda x, y, w, h: [150, 90, 50, 255] if 4 <= x < w - 4 else [0, 0, 0, 0])
    draw("stream", 10, 10, lambda x, y, w, h: [255, 255, 255, 255])
    draw("hand", 70, 90, lambda x, y, w, h: [255, 214, 160, 255]
         if (x - 35) ** 2 / 35 ** 2 + (y - 40) ** 2 / 40 ** 2 <= 1 or (25 <= x < 45 and y > 40) else [0, 0, 0, 0])


def world(name, pos, comps, children=(), active=True, z=0):
    o = {"name": name, "layer": WORLD, "transform": {"position": [pos[0], pos[1], z]}, "components": comps}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def sprite(path, order=0, color=(1, 1, 1, 1)):
    # The renderer stays in the file so that references reach it.
    return [{"class": "SpriteRenderer"},
            {"class": "WorldElement", "fields": {"look": "picture", "sprite": SPR + path, "sortingOrder": order,
                                               "color": list(color)}}]


COLORS = [[0.9, 0.2, 0.2, 1], [0.2, 0.4, 0.95, 1], [0.25, 0.8, 0.3, 1], [0.98, 0.8, 0.2, 1]]
ANGLES = [{"fromAngle": 80, "toAngle": 100}, {"fromAngle": 70, "toAngle": 88},
          {"fromAngle": 60, "toAngle": 78}, {"fromAngle": 50, "toAngle": 68}]


def bottle(path, name, x, contents, guide=""):
    p = path + "/" + name
    colors = contents + [0] * (4 - len(contents))
    return world(name, (x, -3), [{"class": "SpriteRenderer"}, {"class": "WorldElement", "fields": {"look": "picture", "sprite": SPR + "bottle", "sortingOrder": 2,
                                            "shape2D": "box"}},
        {"class": "WaterBottle", "fields": {
            "m_WaterChildSpriteRender": ref(p + "/Water", "SpriteRenderer"),
            "m_WaterBottle": ref(p, "SpriteRenderer"),
            "waterRectangle": ref(p + "/Stream", "Transform"),
            "shader": "Shaders/WaterColumn",
            "m_BottleCap": ref(p + "/Cap", "Transform"),
            "guideName": guide,
            "CurrentCount": len(contents), "m_WaterMaxCount": 4,
            "RotateAngleList": ANGLES, "m_BottleWaterColor": colors, "ColorList": COLORS}}],
        [world("Water", (0, 0), sprite("water", 1)),
         world("Cap", (0, 1.6), sprite("cap", 3)),
         world("Stream", (0, 0), [], [world("Sprite", (0, 0.5), sprite("stream", 0))])])


def water_sort():
    n = "WaterSortPuzzle"
    boards = [("Variant0", [[0, 0, 1, 1], [1, 1, 0, 0], [], []]),
              ("Variant1", [[0, 1, 2, 0], [2, 0, 1, 1], [1, 2, 0, 2], [], []])]
    variants = []
    for i, (v, bottles) in enumerate(boards):
        path = "WaterSortWorld/" + v
        step = 2.2 if len(bottles) == 4 else 1.8
        x0 = -step * (len(bottles) - 1) / 2
        kids = [bottle(path, "Bottle%d" % k, x0 + k * step, b, "WaterSort_1" if (i == 0 and k == 0) else "")
                for k, b in enumerate(bottles)]
        mgr = {"class": "WaterSortMgr", "fields": {"m_MainCam": ref("WaterCamera", "Camera"),
                                                   "m_View": ref(n + "/View", "RawImage")}}
        variants.append(world(v, (0, 0), [mgr], kids, active=(i == 0)))
    hx = -3.3
    hand = world("Hand", (hx, -3), sprite("hand", 5) + [{"class": "HandMove", "fields": {
        "movePos": ref("WaterSortWorld/HandPath"), "GuideName": "WaterSort_1", "isNextWithDone": True,
        "m_HandMoveSpeed": 1}}], z=-1)
    path = world("HandPath", (0, 0), [], [world("A", (hx + 0.3, -3.6), []), world("B", (hx + 0.3, -2.6), [])])
    world_root = world("WaterSortWorld", (0, 0), [], variants + [path, hand])
    camera = {"name": "WaterCamera", "layer": WORLD, "transform": {"position": [0, 0, -10]}, "components": [
        {"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 9.6, "depth": -5, "clearFlags": 2,
                                       "backgroundColor": [0.95, 0.93, 0.88, 1], "cullingMask": 1 << WORLD}}]}
    canvas = obj(n, [rt(**FULL), {"class": "Canvas", "fields": {"sortingOrder": -10}},
                     {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                          "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
                     {"class": "GraphicRaycaster"},
                     {"class": "WaterBottleSceneMgr", "fields": {
                         "goList": [ref("WaterSortWorld/Variant0"), ref("WaterSortWorld/Variant1")],
                         "Canvas": ref(n, "RectTransform")}}],
                 [obj("View", [rt(**FULL), {"class": "RawImage", "fields": {"raycastTarget": False}}])])
    with open("Scenes/%s.json" % n, "w") as f:
        json.dump({"version": 1, "objects": [canvas, camera, world_root]}, f, indent=2)
        f.write("\n")


def shader():
    props = {"_MainTex": {"type": "texture"}, "_Color": {"type": "color", "default": [1, 1, 1, 1]},
             "_WaveHeight": {"type": "float", "default": 0}, "_WaveColorIndex": {"type": "float", "default": 0},
             "_RotRad": {"type": "float", "default": 0}, "_CenterPos": {"type": "vector", "default": [0, 0, 0, 1]},
             # The sprite's height spans this many height units: a full bottle of four reaches 6.2.
             "_HeightRange": {"type": "float", "default": 7}}
    for k in range(1, 5):
        props["_BoxHeight%d" % k] = {"type": "float", "default": -1}
        props["_Box%dColor" % k] = {"type": "color", "default": [1, 1, 1, 1]}
    with open("Resources/Shaders/WaterColumn.shader.json", "w") as f:
        json.dump({"name": "WaterColumn", "program": "water column", "properties": props}, f, indent=4)
        f.write("\n")


MID = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])


def scene_canvas(name, comps, children):
    # The scene's own canvas, drawn under the panels.
    return obj(name, [rt(**FULL), {"class": "Canvas", "fields": {"sortingOrder": -10}},
                      {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                           "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
                      {"class": "GraphicRaycaster"}] + comps, children)


def ball_pictures():
    def disc(color):
        def fn(x, y, w, h):
            d = ((x - 49.5) ** 2 + (y - 49.5) ** 2) ** 0.5
            if d > 48:
                return [0, 0, 0, 0]
            shine = max(0.0, 1 - (((x - 34) ** 2 + (y - 34) ** 2) ** 0.5) / 22)
            return [min(255, int(c + (255 - c) * shine * 0.6)) for c in color] + [255]
        return fn
    for name, color in [("red", [225, 60, 60]), ("blue", [60, 110, 235]), ("yellow", [240, 200, 60])]:
        px = [disc(color)(x, y, 100, 100) for y in range(100) for x in range(100)]
        write_png("Resources/Sprites/SortingBall/ball_%s.png" % name, 100, 100, px)


def sorting_ball():
    n = "SortingBall"
    v = n + "/Variant0"
    tube = obj("Tube", [rt(sizeDelta=[150, 440], anchoredPosition=[0, 0], pivot=[0.5, 0], **MID),
                        img([0.82, 0.9, 0.96, 1], True),
                        {"class": "Button", "fields": {"targetGraphic": ref(v + "/Templates/Tube", "Image")}},
                        {"class": "Bottle"}])
    ball = obj("Ball", [rt(sizeDelta=[100, 100], anchorMin=[0.5, 0], anchorMax=[0.5, 0]),
                        img([1, 1, 1, 1], sprite="Sprites/SortingBall/ball_yellow"),
                        {"class": "LittleBalls", "fields": {
                            "sprites": ["Sprites/SortingBall/ball_blue", "Sprites/SortingBall/ball_red"]}}])
    board = obj("Variant0", [rt(**FULL), img([0.93, 0.91, 0.97, 1])], [
        obj("Content", [rt(sizeDelta=[1000, 500], anchoredPosition=[0, -300], **MID)]),
        obj("Templates", [rt(**FULL)], [tube, ball], active=False)])
    comps = [{"class": "SmallGameMgrBase", "fields": {"goList": [ref(v)], "Canvas": ref(n, "RectTransform")}},
             {"class": "SortingStart", "fields": {
                 "bottleDatas": [{"Balls": ["Red", "Blue", "Red", "Blue"]}, {"Balls": ["Blue", "Red", "Blue", "Red"]},
                                 {"Balls": []}],
                 "bottleTemplate": ref(v + "/Templates/Tube"), "ballTemplate": ref(v + "/Templates/Ball"),
                 "Content": ref(v + "/Content", "RectTransform")}}]
    save("Scenes/SortingBall.json", scene_canvas(n, comps, [board]))


if __name__ == "__main__":
    os.makedirs("Resources/" + SPR, exist_ok=True)
    pictures()
    shader()
    water_sort()
    ball_pictures()
    sorting_ball()
