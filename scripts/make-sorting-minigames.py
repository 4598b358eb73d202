#!/usr/bin/env python3
"""Writes the sorting mini-games' scenes and their pictures (water sort,
sorting balls).
Run from the repository root; the files are committed, so run it again only
after changing the layout here."""

import json
import os

from game_words import words
from sample_png import write_png
from shape_art import Painter, pointing_hand
from ui_templates import FULL, img, lines_tall, obj, ref, rt, save, text

WORLD = 11  # the render layer the water camera sees
SPR = "Sprites/WaterSort/"


def pictures():
    def draw(name, w, h, fn):
        px = []
        for y in range(h):
            for x in range(w):
                px.append(fn(x, h - 1 - y, w, h))  # y up
        write_png("Resources/" + SPR + name + ".png", w, h, px)

    def out(name):
        return "Resources/" + SPR + name + ".png"

    # A glass tube 100 x 300 (1 x 3 units): a lip at the top, a round
    # bottom 60 px above the picture's foot, a shine down its left side.
    glass = Painter(100, 300)
    glass.round_rect(14, 18, 86, 242, 36, (235, 245, 252, 50))
    glass.round_outline(11, 15, 89, 245, 39, 6, (180, 205, 225))
    glass.round_rect(4, 8, 96, 20, 4, (180, 205, 225))
    glass.round_rect(22, 40, 29, 200, 3, (255, 255, 255, 170))
    glass.write(out("bottle"))
    # The water's shape: the inside of the tube (the program tints it with
    # the bands); a little darker at the sides, so the water looks round.
    water = Painter(100, 300)
    water.round_rect(14, 18, 86, 240, 36, lambda x, y: (int(255 - 70 * abs(x - 50) / 36),) * 3)
    water.write(out("water"))
    cap = Painter(100, 40)
    cap.round_rect(16, 2, 84, 38, 8, shade=((196, 140, 90), (150, 98, 58)))
    cap.rect(16, 14, 84, 18, (130, 84, 48))
    cap.write(out("cap"))
    # The stream's picture: one unit wide and tall, stretched by the pour.
    draw("stream", 100, 100, lambda x, y, w, h: [255, 255, 255, 255])
    # The shelf the bottles stand on, 9.4 x 0.4 units.
    shelf = Painter(940, 40)
    shelf.round_rect(0, 0, 940, 40, 8, shade=((196, 150, 104), (150, 108, 70)))
    shelf.rect(6, 6, 934, 10, (214, 176, 132))
    shelf.write(out("shelf"))
    # The pointing hand, its fingertip 33 px from the left and 14 px from the
    # top of 110 x 140.
    hand = Painter(110, 140)
    pointing_hand(hand, 33, 14)
    hand.write(out("hand"))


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


# A bottle is held by its mouth: the object's point is the top of the glass,
# so a tilted bottle pours from right above the bottle it pours into. The
# glass's centre lies MOUTH below that point.
MOUTH = 1.4
REST_Y = -1.5  # the glass's centre at rest


def bottle(path, name, x, contents, guide=""):
    p = path + "/" + name
    colors = contents + [0] * (4 - len(contents))
    return world(name, (x, REST_Y + MOUTH), [{"class": "WorldElement", "fields": {"look": "none", "shape2D": "box"}},
        {"class": "WaterBottle", "fields": {
            "m_WaterChildSpriteRender": ref(p + "/Water", "SpriteRenderer"),
            "m_WaterBottle": ref(p + "/Glass", "SpriteRenderer"),
            "waterRectangle": ref(p + "/Stream", "Transform"),
            "shader": "Shaders/WaterColumn",
            "m_BottleCap": ref(p + "/Cap", "Transform"),
            "guideName": guide,
            "CurrentCount": len(contents), "m_WaterMaxCount": 4,
            "RotateAngleList": ANGLES, "m_BottleWaterColor": colors, "ColorList": COLORS}}],
        [world("Glass", (0, -MOUTH), sprite("bottle", 2)),
         world("Water", (0, -MOUTH), sprite("water", 1)),
         world("Cap", (0, 0), sprite("cap", 3)),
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
    # The hand taps the first bottle: it comes in from below right and rests
    # with its fingertip on the glass. The fingertip is (-0.22, 0.56) from
    # the hand picture's centre.
    tip_x, tip_y = -3.3, REST_Y + 0.3
    hand = world("Hand", (tip_x + 0.22, tip_y - 0.56), sprite("hand", 5) + [{"class": "HandMove", "fields": {
        "movePos": ref("WaterSortWorld/HandPath"), "GuideName": "WaterSort_1", "isNextWithDone": True,
        "m_HandMoveSpeed": 0.005}}], z=-1)
    path = world("HandPath", (0, 0), [], [world("A", (tip_x + 0.62, tip_y - 1.1), []),
                                          world("B", (tip_x + 0.22, tip_y - 0.56), [])])
    # A wooden shelf the bottles stand on.
    shelf = world("Shelf", (0, REST_Y - 1.16), sprite("shelf", 0))
    world_root = world("WaterSortWorld", (0, 0), [], variants + [shelf, path, hand])
    camera = {"name": "WaterCamera", "layer": WORLD, "transform": {"position": [0, 0, -10]}, "components": [
        {"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 9.6, "depth": -5, "clearFlags": 2,
                                       "backgroundColor": [0.95, 0.93, 0.88, 1], "cullingMask": 1 << WORLD}},
        # In view between the header and the banner's place (210 and 180 of a
        # screen 1080 wide): the shelf (from -2.86), a lifted bottle and the
        # cue (up to 5.65).
        {"class": "KeepWorldInView", "fields": {"m_Top": 210, "m_Bottom": 180, "m_Low": -2.9, "m_High": 5.7}}]}
    # Room for two lines where a language needs them.
    hint = obj("Hint", [rt(sizeDelta=[1000, lines_tall(50, 2)], anchoredPosition=[0, 520], **MID),
                        *words("SmallGame_WaterSortPuzzle_Cue", 50, (0.3, 0.28, 0.36, 1))])
    # The cue stays over the bottles as the camera keeps them in view.
    board = obj("Board", [rt(sizeDelta=[1080, 1920], **MID),
                          {"class": "StayOverWorld", "fields": {"m_View": ref("WaterCamera", "KeepWorldInView")}}], [hint])
    canvas = obj(n, [rt(**FULL), {"class": "Canvas", "fields": {"sortingOrder": -10}},
                     {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                          "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
                     {"class": "GraphicRaycaster"},
                     {"class": "WaterBottleSceneMgr", "fields": {
                         "goList": [ref("WaterSortWorld/Variant0"), ref("WaterSortWorld/Variant1")],
                         "Canvas": ref(n, "RectTransform")}}],
                 [obj("View", [rt(**FULL), {"class": "RawImage", "fields": {"raycastTarget": False}}]), board])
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
    tube_picture().write("Resources/Sprites/SortingBall/tube.png")


def tube_picture(w=150, h=440):
    # A glass test tube drawn at its size: a clear body with a round bottom,
    # a lip at its mouth and a shine down its left side.
    p = Painter(w, h)
    r = w / 2 - 8
    p.round_rect(8, 14, w - 8, h - 2, r, (160, 180, 215))
    p.rect(8, 14, w - 8, 14 + r, (160, 180, 215))  # open at the top: square there
    p.round_rect(13, 14, w - 13, h - 7, r - 5, (224, 234, 248))
    p.rect(13, 14, w - 13, 14 + r, (224, 234, 248))
    p.round_rect(22, 30, 34, h - r - 10, 6, (255, 255, 255, 200))
    p.round_rect(2, 0, w - 2, 22, 10, (120, 150, 190, 170))
    p.round_rect(6, 4, w - 6, 18, 7, (236, 244, 252, 230))
    return p


def sorting_ball():
    n = "SortingBall"
    v = n + "/Variant0"
    tube = obj("Tube", [rt(sizeDelta=[150, 440], anchoredPosition=[0, 0], pivot=[0.5, 0], **MID),
                        img([1, 1, 1, 1], True, sprite="Sprites/SortingBall/tube"),
                        {"class": "Button", "fields": {"targetGraphic": ref(v + "/Templates/Tube", "Image")}},
                        {"class": "Bottle"}])
    ball = obj("Ball", [rt(sizeDelta=[100, 100], anchorMin=[0.5, 0], anchorMax=[0.5, 0]),
                        img([1, 1, 1, 1], sprite="Sprites/SortingBall/ball_yellow"),
                        {"class": "LittleBalls", "fields": {
                            "sprites": ["Sprites/SortingBall/ball_blue", "Sprites/SortingBall/ball_red"]}}])
    board = obj("Variant0", [rt(**FULL), img([0.93, 0.91, 0.97, 1])], [
        # As wide as the other games' cue lines, so that each of its two
        # lines stays one line in French too.
        obj("Cue", [rt(sizeDelta=[1000, 140], anchoredPosition=[0, 420], **MID),
                    *words("SmallGame_SortingBall_Cue", 46, (0.3, 0.26, 0.36, 1))]),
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
