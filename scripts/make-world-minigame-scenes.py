#!/usr/bin/env python3
"""Writes the mini-game scenes played in the world under their own camera
(lines, 2D bodies, 3D rays): plain shapes drawn by WorldElement. Run from the
repository root; the files are committed, so run it again only after
changing a layout here."""

import json
import os

from game_words import english, translated
from ui_templates import lines_tall

# Pictures drawn by make-minigame-pictures.py.
PICTURES = "Texture/MiniGame/"


# Positions, scales and angles are local to the parent.
def obj(name, comps=(), children=(), pos=(0, 0, 0), scale=None, rot=None, active=True, layer=None, tag=None):
    o = {"name": name, "transform": {"position": list(pos)}, "components": list(comps)}
    if scale is not None:
        o["transform"]["scale"] = list(scale)
    if rot is not None:
        o["transform"]["euler"] = list(rot)
    if not active:
        o["active"] = False
    if layer is not None:
        o["layer"] = layer
    if tag is not None:
        o["tag"] = tag
    if children:
        o["children"] = list(children)
    return o


def ref(path, comp=None):
    r = {"object": path}
    if comp:
        r["component"] = comp
    return r


def element(**fields):
    return {"class": "WorldElement", "fields": fields}


def camera2d(bg, size=9.6):
    # An orthographic camera looking down +z at the z = 0 plane: 19.2 units
    # tall on a portrait screen.
    return obj("Camera", [{"class": "Camera", "fields": {
        "orthographic": True, "orthographicSize": size, "depth": -1, "clearFlags": 2,
        "backgroundColor": bg, "nearClipPlane": 0.3, "farClipPlane": 100}}], pos=(0, 0, -10), tag="MainCamera")


def save(path, objects):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"version": 1, "objects": objects}, f, indent=2)
        f.write("\n")


def caption_canvas(children):
    # The scene's own canvas over its world, for the lines saying what to do.
    return {"name": "Caption", "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                              "anchoredPosition": [0, 0]}},
        {"class": "Canvas", "fields": {"sortingOrder": 5}},
        {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                             "matchWidthOrHeight": 0}}],
        "children": list(children)}


def hint_text(name, key, size, y, box=None, color=(0.3, 0.26, 0.36, 1)):
    # A line of a scene's caption canvas saying what to do (the language key
    # `key`), `y` from the middle, in a box 1000 wide unless given.
    return {"name": name, "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                              "sizeDelta": list(box or [1000, size + 30]),
                                              "anchoredPosition": [0, y]}},
        {"class": "Text", "fields": {"text": english(key), "fontSize": size, "alignment": "MiddleCenter",
                                     "color": list(color), "raycastTarget": False}},
        translated(key)]}


# Kept clear at the screen's top (the header) and at its foot (the banner's
# place), in units of a screen 1080 wide, with a little room to spare.
HEADER_ROOM, BANNER_ROOM = 210, 180


def kept_in_view(camera, low, high):
    # The camera keeps the world's rows from low to high (world y) between
    # the header and the banner's place on a screen of any shape.
    camera["components"].append({"class": "KeepWorldInView", "fields": {
        "m_Top": HEADER_ROOM, "m_Bottom": BANNER_ROOM, "m_Low": low, "m_High": high}})
    return camera


def floor_kept_in_view(camera, low, high, distance, bottom=BANNER_ROOM):
    # A perspective camera keeps the rows from low to high (along its up, at
    # `distance` ahead of it) between the header and the banner's place.
    kept_in_view(camera, low, high)
    camera["components"][-1]["fields"].update({"m_Distance": distance, "m_Bottom": bottom})
    return camera


def over_world(view, children):
    # A board of caption lines staying over the world they speak of, as the
    # camera at `view` keeps that world in view.
    return {"name": "Board", "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                              "sizeDelta": [1080, 1920], "anchoredPosition": [0, 0]}},
        {"class": "StayOverWorld", "fields": {"m_View": ref(view, "KeepWorldInView")}}],
        "children": list(children)}


# ---- link lines ----

def link_line():
    n = "LinkLine"
    colors = [[0.3, 0.3, 0.35, 1], [0.25, 0.75, 0.3, 1], [0.9, 0.25, 0.2, 1]]
    # Pairs of things that go together; the right column is in another order.
    things = [("key", "lock"), ("cloud", "umbrella"), ("hammer", "nail")]
    right_order = [2, 0, 1]
    ys = [4.0, 0.5, -3.0]

    def picture(name, sprite, order, pos=(0, 0, 0)):
        # A picture at its own size, 100 pixels a unit.
        return obj(name, [element(look="picture", sprite=PICTURES + sprite, sortingOrder=order)], pos=pos)

    def box(name, path, x, y, thing, starts, wife=None, guide=""):
        fields = {"isCanGeneratingLine": starts, "m_LineRenderer": ref(path, "PolylineRenderer"),
                  "m_WinFrame": ref(path + "/WinFrame"), "m_WrongFrame": ref(path + "/WrongFrame"),
                  "lineColors": colors, "lineWidth": 0.16, "guideName": guide}
        if wife:
            fields["WifeBox"] = ref(wife, "LinkLine_Box")
        # A card with the thing on it, 2.2 units across; the frames glow round it.
        return obj(name, [element(shape2D="box", boxSize=[2.2, 2.2]),
                          {"class": "PolylineRenderer", "fields": {}},
                          {"class": "LinkLine_Box", "fields": fields}],
                   [dict(picture("WinFrame", "link_right", 0, (0, 0, 0.1)), active=False),
                    dict(picture("WrongFrame", "link_wrong", 0, (0, 0, 0.1)), active=False),
                    picture("Card", "link_card", 1),
                    picture("Thing", "link_" + thing, 2, (0, 0, -0.1))],
                   pos=(x, y, 0))

    left = [box("Box%d" % i, n + "/Left/Box%d" % i, -3, ys[i], things[i][0], True,
                wife=n + "/Right/Box%d" % right_order.index(i), guide="LinkLine_Hand" if i == 0 else "")
            for i in range(3)]
    right = [box("Box%d" % j, n + "/Right/Box%d" % j, 3, ys[j], things[right_order[j]][1], False) for j in range(3)]
    # The tutorial hand drags from the key to the lock until that link is
    # made; its fingertip is (-0.22, 0.56) from the picture's centre.
    tip = (0.22, -0.56)
    start = (-3 + tip[0] + 0.2, ys[0] + tip[1] - 0.3)
    end = (3 + tip[0] - 0.2, ys[right_order.index(0)] + tip[1] - 0.3)
    hand = obj("Hand", [element(look="picture", sprite=PICTURES + "hand_point", sortingOrder=5),
                        {"class": "HandMove", "fields": {"movePos": ref(n + "/HandPath"), "GuideName": "LinkLine_Hand",
                                                         "isNextWithDone": True, "m_HandMoveSpeed": 0.02}}],
               pos=start + (-1,), scale=(0.5, 0.5, 1))
    path = obj("HandPath", children=[obj("From", pos=start + (-1,)), obj("To", pos=end + (-1,))])
    caption = caption_canvas([over_world(n + "/Camera", [hint_text("Hint", "SmallGame_LinkLine_Cue", 46, 650)])])
    # In view: the boxes' frames (from -4.25 to 5.25) and the cue's box (up to 6.88).
    camera = kept_in_view(camera2d([0.86, 0.9, 0.95, 1]), -4.3, 6.9)
    root = obj(n, [{"class": "LinkLine_SceneMgr", "fields": {"goList": [ref(n + "/Left")]}},
                   {"class": "LinkLine_Manager", "fields": {"LeftContent": ref(n + "/Left", "Transform")}}],
               [camera, obj("Left", children=left), obj("Right", children=right), path, hand, caption])
    save("Scenes/LinkLine.json", [root])


# ---- pull the pin ----

def pull_the_pin():
    n = "PullThePin"
    wall = [0.35, 0.3, 0.45, 1]
    colours = [[0.95, 0.3, 0.35, 1], [0.25, 0.6, 0.95, 1], [0.98, 0.75, 0.2, 1], [0.4, 0.8, 0.35, 1]]

    def block(name, x, y, w, h, color=wall, **kw):
        return obj(name, [element(look="square", color=color, shape2D="box", **kw)], pos=(x, y, 0), scale=(w, h, 1))

    px = 320.0  # the pin pictures' pixels a unit

    def pin(name, y, guide):
        # The pin's first child slides out; its shape is on the layer "Stick".
        # A golden rod with a ring knob outside the shaft and an arrow that
        # says which way it comes out; both slide out with it.
        look = obj("Look", [element(look="picture", sprite=PICTURES + "pin", sortingOrder=2)],
                   pos=(0.125, 0, 0), scale=(100 / px, 100 / px, 1))
        arrow = obj("Arrow", [element(look="picture", sprite=PICTURES + "pull_arrow", sortingOrder=2)],
                    pos=(1.02, 0, 0), scale=(100 / px, 100 / px, 1))
        return obj(name, [{"class": "PullThePin_Stick", "fields": {"guideName": guide}}],
                   [obj("Slide", [element(shape2D="box", boxSize=[1.1, 0.07])], [look, arrow],
                        pos=(0.2, 0, 0), layer=11)],
                   pos=(0, y, 0))

    def variant(i, bomb):
        v = "Variant%d" % i
        kids = [pin("UpperPin", 1.35, "PullThePin_Upper"), pin("LowerPin", 0.35, "PullThePin_Lower"),
                spawn_box("Coloured", -0.24, 1.45, 0.6, 0.3 if bomb else 0.45, True),
                spawn_box("Grey", -0.24, 0.45, 0.6, 0.3, False)]
        if bomb:
            # A bomb on a pin of its own above the coloured balls: pulled
            # first, it drops the bomb on them; left in, the heaps fall
            # as in the plain game and the bomb never touches a ball.
            # The ball of the picture (160 px, the ball 100 of them) is the
            # unit circle the shape has before the object's scale.
            kids.append(pin("TopPin", 1.85, ""))
            kids.append(obj("Bomb", [element(look="picture", sprite=PICTURES + "bomb", shape2D="circle", body2D="dynamic",
                                             sortingOrder=3),
                                     {"class": "PullThePin_Boom", "fields": {"m_ExplosionRadius": 1.0,
                                                                             "m_ExplosionFX": ref(n + "/Templates/Blast")}}],
                            pos=(0.0, 2.05, 0), scale=(0.16, 0.16, 1)))
        return obj(v, children=kids, active=(i == 0))

    def spawn_box(name, x, y, w, h, colourful):
        return obj(name, [element(shape2D="box", isTrigger=True, boxSize=[w, h]),
                    {"class": "PullThePin_Spawn", "fields": {"ball": ref(n + "/Templates/Ball"), "isColorful": colourful}}],
                   pos=(x, y, 0))

    templates = obj("Templates", children=[
        obj("Ball", [element(look="disc", color=[0.55, 0.55, 0.55, 1], shape2D="circle", body2D="dynamic", sortingOrder=1),
                     {"class": "PullThePin_Ball", "fields": {"m_Colors": colours}}], scale=(0.148, 0.148, 1), active=False),
        obj("Blast", [element(look="picture", sprite=PICTURES + "blast", sortingOrder=5)], active=False),
        obj("CupBlast", [element(look="picture", sprite=PICTURES + "blast", sortingOrder=5)], scale=(1.1, 0.7, 1),
            active=False),
    ], active=False)
    # A glass tube holding the heaps: two walls and the glass between them,
    # from -0.3 to 2.3, its top clear of the header.
    glass = [0.75, 0.85, 0.95, 1]
    shaft = obj("Shaft", children=[
        obj("Back", [element(look="square", color=[0.8, 0.9, 1, 0.45], sortingOrder=-1)], pos=(0, 1.0, 0),
            scale=(0.68, 2.6, 1)),
        block("Left", -0.4, 1.0, 0.12, 2.6, glass), block("Right", 0.4, 1.0, 0.12, 2.6, glass)])
    cup = obj("PullThePin_Bottle", [element(shape2D="box", isTrigger=True, boxSize=[1.5, 1.1]),
                                     {"class": "PullThePin_Bottle", "fields": {"m_ExplodeFX": ref(n + "/Templates/CupBlast")}}],
              [obj("Back", [element(look="square", color=[0.8, 0.9, 1, 0.45], sortingOrder=-1)], pos=(0, 0.05, 0),
                   scale=(1.5, 1.2, 1)),
               block("Left", -0.8, 0, 0.1, 1.3, [0.75, 0.85, 0.95, 1]), block("Right", 0.8, 0, 0.1, 1.3, [0.75, 0.85, 0.95, 1]),
               block("Bottom", 0, -0.6, 1.7, 0.1, [0.75, 0.85, 0.95, 1])],
              pos=(0, -1.15, 0), tag="PullThePinBottle")
    # The hand taps the upper pin's knob until that pin is pulled; its
    # picture is 0.45 units wide, the fingertip (-0.09, 0.23) from its centre.
    knob = (0.2 + 0.67, 1.35)
    hand = obj("Hand", [{"class": "HandMove", "fields": {"movePos": ref(n + "/HandPath"), "GuideName": "PullThePin_Upper",
                                                         "isNextWithDone": True, "m_HandMoveSpeed": 0.002}}],
               [obj("Look", [element(look="picture", sprite=PICTURES + "hand_point", sortingOrder=8)],
                    scale=(0.45 / 2.2, 0.45 / 2.2, 1))], pos=(knob[0] + 0.09, knob[1] - 0.23, -1))
    hand_path = obj("HandPath", children=[obj("From", pos=(knob[0] + 0.3, knob[1] - 0.5, -1)),
                                          obj("To", pos=(knob[0] + 0.09, knob[1] - 0.23, -1))])
    caption = caption_canvas([over_world(n + "/Camera", [hint_text("Hint", "SmallGame_PullThePin_Cue", 50, -630),
                                                          hint_text("Rule", "SmallGame_PullThePin_Lost", 40, -705)])])
    # In view: the tube (up to 2.3) and the lines under the cup (down to
    # -2.31, 320 canvas units a world unit).
    camera = kept_in_view(camera2d([0.93, 0.9, 0.84, 1], size=3.0), -2.32, 2.3)
    root = obj(n, [{"class": "PullThePin_SceneMgr", "fields": {"goList": [ref(n + "/Variant0"), ref(n + "/Variant1")]}}],
               [camera, templates, shaft, cup, variant(0, False), variant(1, True), hand_path, hand, caption])
    save("Scenes/PullThePin.json", [root])


# ---- love ball ----

def love_ball():
    n = "LoveBall"
    target = 12
    def ball(side, x, color):
        # Both balls are named "Ball": a touch between two of them wins.
        return obj(side, children=[obj("Ball", [element(look="disc", color=color, shape2D="circle", body2D="kinematic",
                                                      sortingOrder=2), {"class": "Ball"}],
                                       pos=(x, 2.2, 0), scale=(0.7, 0.7, 1), layer=target)])
    wall = [0.4, 0.35, 0.5, 1]
    walls = obj("Walls", children=[
        obj("Left", [element(look="square", color=wall, shape2D="box")], pos=(-2.6, 0, 0), scale=(0.2, 6, 1), layer=target),
        obj("Right", [element(look="square", color=wall, shape2D="box")], pos=(2.6, 0, 0), scale=(0.2, 6, 1), layer=target),
        obj("Hook", [element(look="square", color=wall, shape2D="box")], pos=(0, 3.2, 0), scale=(4.2, 0.15, 1), layer=target)])
    balls = obj("Balls", [{"class": "SceneGoMgr", "fields": {
        "rigList": [ref(n + "/Balls/Left/Ball"), ref(n + "/Balls/Right/Ball")]}}],
        [ball("Left", -1.6, [0.95, 0.35, 0.45, 1]), ball("Right", 1.6, [0.3, 0.55, 0.95, 1])])
    templates = obj("Templates", children=[
        obj("Stroke", [{"class": "PolylineRenderer", "fields": {}}, {"class": "Line", "fields": {
            "color": [0.2, 0.2, 0.28, 1], "width": 0.12}}], active=False),
        obj("StrokeBox", active=False)], active=False)
    maker = obj("LineCreator", [{"class": "LineCreator", "fields": {
        "linePrefab": ref(n + "/Templates/Stroke"), "lineParent": ref(n + "/Templates/StrokeBox"), "lineLimit": 14}}])
    caption = {"name": "Caption", "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                              "anchoredPosition": [0, 0]}},
        {"class": "Canvas", "fields": {"sortingOrder": 5}},
        {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                             "matchWidthOrHeight": 0}}],
        "children": [over_world(n + "/Camera", [{"name": "Failure", "layer": 5, "components": [
            {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                  "sizeDelta": [800, 200], "anchoredPosition": [0, 300]}},
            {"class": "CanvasGroup", "fields": {}},
            {"class": "Image", "fields": {"color": [0.9, 0.25, 0.3, 0.9], "raycastTarget": False}},
            {"class": "LoveBall_FailurText", "fields": {"group": ref(n + "/Caption/Board/Failure", "CanvasGroup")}}],
            "children": [{"name": "Text", "layer": 5, "components": [
                {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                                      "anchoredPosition": [0, 0]}},
                {"class": "Text", "fields": {"text": "They did not meet. Try again!", "fontSize": 56,
                                             "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
                                             "raycastTarget": False}}]}]},
            # What to do, above the balls.
            hint_text("Hint", "SmallGame_LoveBall_Cue", 46, 710, box=[980, 80], color=[0.3, 0.2, 0.35, 1])])]}
    # The hand draws the first stroke, a V under the balls, leaving a faint
    # trail of it, until the first press. Its picture is 0.7 units wide, the
    # fingertip (the object's origin) (-0.14, 0.356) from the picture's centre.
    stroke = [(-2.3, 1.2), (0, -1.2), (2.3, 1.2)]
    hand = obj("Hand", [element(look="line", color=[0.3, 0.2, 0.35, 0.3], lineWidth=0.12, sortingOrder=3),
                        {"class": "HandMove", "fields": {"movePos": ref(n + "/HandPath"), "GuideName": "LoveBall_Hand",
                                                         "isLine": True, "isSmooth": False, "m_HandMoveSpeed": 0.014}}],
               [obj("Look", [element(look="picture", sprite=PICTURES + "hand_point", sortingOrder=8)],
                    pos=(0.14, -0.356, 0), scale=(0.7 / 2.2, 0.7 / 2.2, 1))], pos=stroke[0] + (-1,))
    hand_path = obj("HandPath", children=[obj("P%d" % i, pos=p + (-1,)) for i, p in enumerate(stroke)])
    # In view: the walls (from -3) and the cue (its text up to 3.9, 192
    # canvas units a world unit).
    camera = kept_in_view(camera2d([0.98, 0.92, 0.9, 1], size=5.0), -3.0, 3.9)
    root = obj(n, [{"class": "LoveBallMgr", "fields": {"goList": [ref(n + "/Walls")], "LineCreator": ref(n + "/LineCreator")}}],
               [camera, templates, walls, balls, maker, hand_path, hand, caption])
    save("Scenes/LoveBall.json", [root])


# ---- wipe the screen and the photo ----

def camera_down(bg, height=10.0):
    # A camera above the floor plane looking straight down: screen right is
    # world +x, screen up is world +z.
    return obj("Camera", [{"class": "Camera", "fields": {
        "fieldOfView": 60, "depth": -1, "clearFlags": 2, "backgroundColor": bg,
        "nearClipPlane": 0.3, "farClipPlane": 100}}], pos=(0, height, 0), rot=(90, 0, 0), tag="MainCamera")


def flat(name, look, color, x, y, z, w, h, order, comps=(), active=True, children=(), **kw):
    # A picture lying on the floor plane.
    return obj(name, [element(look=look, color=color, sortingOrder=order, **kw)] + list(comps), children,
               pos=(x, y, z), rot=(90, 0, 0), scale=(w, h, 1), active=active)


def picture_in_box(picture, px_w, px_h, order):
    # A picture of px_w x px_h pixels filling its flat parent's unit box.
    return obj("Look", [element(look="picture", color=[1, 1, 1, 1], sortingOrder=order,
                                sprite=PICTURES + picture)], scale=(100.0 / px_w, 100.0 / px_h, 1))


# The wipe pictures are drawn 1.5 times 100 pixels a unit (WIPE_SCALE in
# make-minigame-pictures.py), as near as the wipe camera shows them.
WIPE_SCALE = 1.5


def wipe(n, manager, wiper, smudges, count, one_stroke, size, frame, screen, hint):
    """`frame` is (picture, w, h, px_w, px_h) of what lies round the screen,
    `screen` (picture, px_w, px_h) the clean picture under the dirt; pixel
    sizes at 100 pixels a unit."""
    p = n + "/Wipe"
    w, h = size
    k = WIPE_SCALE
    dirt = [flat("Smudge%d" % i, "none", [1, 1, 1, 1], x, 0.02, z, 1.5, 1.5, 4, collider3D="box",
                 children=[picture_in_box("wipe_smudge%d" % (i % 2), 150 * k, 150 * k, 4)])
            for i, (x, z) in enumerate(smudges)]
    for d in dirt:
        d["tag"] = "Obstacle"
    templates = obj("Templates", children=[
        flat("Stamp", "disc", [1, 1, 1, 0.25], 0, 0, 0, 0.6, 0.6, 2, active=False),
        obj("Victory", [{"class": "EffectRenderer", "fields": {}}, {"class": "EffectParticleSystem", "fields": {}}],
            active=False)], active=False)
    frame_picture, fw, fh, fpx, fpy = frame
    screen_picture, spx, spy = screen
    # What shows when the wipe is done: the shine of a clean picture.
    sparkles = [flat("Sparkle%d" % i, "none", [1, 1, 1, 1], x, 0, z, s, s, 6,
                     children=[picture_in_box("wipe_sparkle", 160 * k, 160 * k, 6)])
                for i, (x, z, s) in enumerate([(-w * 0.22, h * 0.25, 1.6), (w * 0.25, -h * 0.05, 1.2),
                                               (-w * 0.12, -h * 0.3, 0.9)])]
    # The hand shows the first strokes, from the cloth over the dirt; the
    # first press sends it away. Its fingertip is (-0.22, 0.56) from the
    # centre of the picture, which lies flat: screen up is world +z.
    tip = (-0.22, 0.56)
    strokes = [(w / 2 - 0.4, -h / 2 + 0.2), (-w / 4, -h / 8), (w / 4, h / 8), (-w / 4, h * 0.3)]
    points = [obj("P%d" % i, pos=(x - tip[0], 0.2, z - tip[1])) for i, (x, z) in enumerate(strokes)]
    hand = obj("Hand", [element(look="picture", sprite=PICTURES + "hand_point", color=[1, 1, 1, 1], sortingOrder=9),
                        {"class": "HandMove", "fields": {"movePos": ref(p + "/HandPath"), "GuideName": n + "_Hand",
                                                         "m_HandMoveSpeed": 0.008}}],
               pos=points[0]["transform"]["position"], rot=(90, 0, 0), scale=(0.5, 0.5, 1))
    wipe_obj = obj("Wipe", [{"class": wiper, "fields": {
        "maskTemplate": ref(n + "/Templates/Stamp"), "victorycFX": ref(n + "/Templates/Victory"),
        "minDisSpawnMaskTemplate": 0.3, "obstacleCount": count, "maskParent": ref(p + "/Stamps", "Transform"),
        "replaceImg": ref(p + "/Clean"), "closeImg": ref(p + "/Grime"), "isReduction": one_stroke,
        "obstacleParent": ref(p + "/Grime/Dirt", "Transform"), "followItems": ref(p + "/Cloth", "Transform"),
        "m_IsChangeCameraColor": True, "m_CameraBgColor": [0.32, 0.3, 0.36, 1]}}],
        [flat("Frame", "none", [1, 1, 1, 1], 0, -0.02, 0, fw, fh, 0,
              children=[picture_in_box(frame_picture, fpx * k, fpy * k, 0)])
         if frame_picture else flat("Frame", "square", [0.97, 0.96, 0.93, 1], 0, -0.02, 0, fw, fh, 0),
         flat("Screen", "none", [1, 1, 1, 1], 0, -0.01, 0, w, h, 1,
              children=[picture_in_box(screen_picture, spx * k, spy * k, 1)]),
         # The haze and the marks go together when the wipe is done, so a
         # finished picture is clean all over.
         obj("Grime", children=[flat("Dust", "square", [0.55, 0.48, 0.35, 0.4], 0, 0, 0, w, h, 3),
                                obj("Dirt", children=dirt)]),
         obj("Clean", children=sparkles, active=False),
         obj("Stamps"),
         # The cloth follows the finger unturned; its picture lies flat below it.
         obj("Cloth", pos=(w / 2 - 0.4, 0.05, -h / 2 + 0.2),
             children=[flat("Look", "none", [1, 1, 1, 1], 0, 0, 0, 1.3, 1.3, 7,
                            children=[picture_in_box("wipe_cloth", 140 * k, 140 * k, 7)])]),
         obj("HandPath", children=points), hand])
    # The cue under the frame (the camera shows some 151 pixels a unit), in a
    # box just tall enough for its line, over the world as the camera keeps
    # the frame and the cue between the header and the banner's place.
    cue_box = 46 + 20
    cue = hint_text("Hint", hint, 46, -(fh / 2 * 151 + 60), box=[1000, cue_box])
    cue["components"][1]["fields"]["color"] = [1, 1, 1, 1]
    caption = caption_canvas([over_world(n + "/Camera", [cue])])
    below = (60 + cue_box / 2) / 151.0
    camera = floor_kept_in_view(camera_down([0.32, 0.3, 0.36, 1], height=11.0), -(fh / 2 + below), fh / 2, 11.0,
                                bottom=170)
    root = obj(n, [{"class": manager, "fields": {"goList": [ref(p)]}}], [camera, templates, wipe_obj, caption])
    save("Scenes/%s.json" % n, [root])


def wipe_phone():
    wipe("WipePhone", "WipePhoneMgr", "WipePhone",
         [(-1.1, 3.0), (1.1, 2.2), (-0.9, 0.3), (1.2, -1.0), (-1.1, -2.6), (1.0, -3.4)], 4, False,
         (4.6, 8.4), ("wipe_phone_body", 5.2, 9.2, 520, 920), ("wipe_home_screen", 460, 840),
         "SmallGame_WipePhone_Cue")


def photo():
    wipe("Photo", "PhotoMgr", "PPhoto", [(-1.2, 2.0), (1.2, 2.0), (0, 0), (-1.2, -2.0), (1.2, -2.0)], 5, True,
         (4.4, 5.6), (None, 5.0, 6.4, 0, 0), ("wipe_photo", 440, 560),
         "SmallGame_Photo_Cue")


# ---- photo charging ----

def ui(name, size, at, color, children=()):
    return {"name": name, "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": list(size),
                                              "anchoredPosition": list(at)}},
        {"class": "Image", "fields": {"color": color, "raycastTarget": False}}], "children": list(children)}


def photo_charging():
    n = "PhotoCharging"
    w = "PhotoChargingWorld"
    # The hand that shows the first stroke, its fingertip at the top of its rect.
    hand = ui("Hand", [110, 140], [-380, -330], [1, 1, 1, 1])
    hand["components"][1]["fields"]["sprite"] = PICTURES + "hand_point"
    hand["components"][0]["fields"]["pivot"] = [0.3, 0.9]
    # The marks the plug and the phone are placed under, the cue and the hand
    # stay over the world as the camera keeps the table in view.
    marks = over_world(w + "/Camera", [
        ui("StartMark", [60, 60], [-380, -200], [1, 1, 1, 0]), ui("EndMark", [60, 60], [380, 300], [1, 1, 1, 0]),
        hint_text("Hint", "SmallGame_PhotoCharging_Cue", 46, -560), hand])
    canvas = {"name": n, "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                              "anchoredPosition": [0, 0]}},
        {"class": "Canvas", "fields": {"sortingOrder": 5}},
        {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                             "matchWidthOrHeight": 0}},
        {"class": "PhotoCharging", "fields": {
            "goList": [ref(w + "/Variant0"), ref(w + "/Variant1")], "Canvas": ref(n, "RectTransform"),
            "lineWidth": 0.22, "lineColor": [0.22, 0.23, 0.28, 1],
            "StartImg": ref(n + "/Board/StartMark", "RectTransform"),
            "EndImg": ref(n + "/Board/EndMark", "RectTransform"),
            "startGo": ref(w + "/Start", "Transform"), "endGo": ref(w + "/End", "Transform"),
            "lineParent": ref(w + "/Lines", "Transform"), "m_HandMoveSkelton": ref(n + "/Board/Hand")}}],
        "children": [marks]}
    # The table, between the header and the banner's place on a phone; the
    # camera keeps it there on other shapes (its top 10.6 below the camera).
    table_low, table_high = -4.7, 4.6
    world = obj(w, children=[
        floor_kept_in_view(camera_down([0.25, 0.3, 0.38, 1]), table_low, table_high, 10.6),
        flat("Board", "square", [0.93, 0.9, 0.84, 1], 0, -0.6, (table_low + table_high) / 2, 6.2,
             table_high - table_low, 0, collider3D="box"),
        # A sticker on the table, below the title bar.
        obj("Variant0", children=[flat("Sticker", "picture", [1, 1, 1, 1], -2.2, -0.55, 3.9, 0.9 / 1.6, 0.9 / 1.6, 1,
                                       sprite=PICTURES + "charge_sticker")]),
        obj("Variant1", children=[flat("Sticker", "picture", [0.6, 1, 0.7, 1], 2.2, -0.55, -4.1, 0.9 / 1.6,
                                       0.9 / 1.6, 1, sprite=PICTURES + "charge_sticker")], active=False),
        # A book in the way of the cable, the charger and the phone to charge:
        # each picture fills its object's box, drawn at least as fine as the
        # camera shows it (some 167 pixels a unit).
        flat("Obstacle", "none", [1, 1, 1, 1], 0, 0, 0.3, 1.4, 3.4, 2, collider3D="box",
             children=[picture_in_box("charge_book", 240, 576, 2)]),
        flat("Start", "none", [1, 1, 1, 1], 0, 0.1, 0, 1.1, 1.1, 3, collider3D="box",
             children=[picture_in_box("charge_plug", 200, 200, 3)]),
        obj("End", [element(collider3D="box")], pos=(0, 0.1, 0), scale=(1.4, 1, 2.2),
            children=[flat("Phone", "picture", [1, 1, 1, 1], 0, 0, 0, 0.9 / 2.4, 0.9 / 4.0, 3,
                           sprite=PICTURES + "charge_phone")]),
        obj("Lines")])
    next(c for c in world["children"] if c["name"] == "Obstacle")["tag"] = "Obstacle"
    save("Scenes/PhotoCharging.json", [canvas, world])


# ---- fly cutters ----

def rect(name, size, at, comps=(), children=(), active=True, anchors=(0.5, 0.5)):
    o = {"name": name, "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": list(anchors), "anchorMax": list(anchors),
                                              "sizeDelta": list(size), "anchoredPosition": list(at)}}] + list(comps),
         "children": list(children)}
    if not active:
        o["active"] = False
    return o


def full(name, comps=()):
    return {"name": name, "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                              "anchoredPosition": [0, 0]}}] + list(comps)}


def image(color, sprite=None):
    f = {"color": color, "raycastTarget": False}
    if sprite:
        f["sprite"] = sprite
    return {"class": "Image", "fields": f}


def fly_cutters():
    n = "FlyCutters"
    disc = "Texture/MiniGame/disc"

    def knife(name, blade, handle, active=True):
        # The blade's tip points at the cutter's origin, the ball's centre.
        return rect(name, [40, 40], [0, 0], children=[
            rect("Blade", [34, 120], [0, -215], [image(blade, PICTURES + "throw_blade")]),
            rect("Handle", [44, 90], [0, -318], [image(handle, PICTURES + "throw_handle")])], active=active)

    cutter = rect("Cutter", [40, 40], [0, 0], [
        element(shape2D="box", isTrigger=True, boxSize=[30, 200], offset=[0, -260]),
        {"class": "Cutter", "fields": {"m_Needle_1": ref(n + "/Play/Templates/Cutter/Needle1"),
                                       "m_Needle_2": ref(n + "/Play/Templates/Cutter/Needle2")}}],
        [knife("Needle1", [0.85, 0.87, 0.9, 1], [0.75, 0.3, 0.2, 1]),
         knife("Needle2", [0.6, 0.62, 0.66, 1], [0.35, 0.25, 0.2, 1], active=False)], active=False)
    p = n + "/Play"
    # The ball, its knives, the count and the cue on a board of a fixed
    # design size: from the cue's foot at -740 to a stuck knife's far end
    # at +713, kept between the header and the banner's place (as much room
    # at the top as at the foot, so the board's middle is the screen's): on
    # a short wide screen it shrinks to fit, on a tall one it keeps its size.
    play = rect("Play", [1080, 1480], [0, 0], [{"class": "FitInParent", "fields": {
        "m_Top": HEADER_ROOM, "m_Bottom": HEADER_ROOM}}], [
            rect("Templates", [0, 0], [0, 0], children=[cutter], active=False),
            rect("WinFx", [560, 560], [0, 350], [image([1, 0.85, 0.3, 0.8], disc)], active=False),
            rect("Ball", [320, 320], [0, 350], children=[
                rect("Ball", [320, 320], [0, 0], [image([0.75, 0.5, 0.3, 1], disc)]),
                rect("Ball", [200, 200], [0, 0], [image([0.85, 0.62, 0.4, 1], disc)])]),
            # The knives still to throw, on a badge of their own beside the
            # waiting knives, clear of the ball and every knife in it.
            rect("CountBadge", [260, 210], [-340, -260], [image([0.12, 0.13, 0.19, 0.9], disc)], [
                hint_text("Caption", "SmallGame_FlyCutters_KnivesLeft", 30, 50, box=[240, lines_tall(30, 2)],
                          color=[0.8, 0.82, 0.9, 1])]),
            {"name": "Count", "layer": 5, "components": [
                {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                      "sizeDelta": [240, 110], "anchoredPosition": [-340, -285]}},
                {"class": "Text", "fields": {"text": "", "fontSize": 84, "alignment": "MiddleCenter",
                                             "color": [1, 1, 1, 1], "raycastTarget": False}}]},
            hint_text("Cue", "SmallGame_FlyCutters_Cue", 44, -700, box=[800, 80], color=[0.8, 0.82, 0.9, 1]),
            full("Cutters")])
    root = {"name": n, "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                              "anchoredPosition": [0, 0]}},
        {"class": "Canvas", "fields": {"sortingOrder": -10}},
        {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                             "matchWidthOrHeight": 0}},
        {"class": "FlyCuttersMgr", "fields": {
            "goList": [ref(n + "/Board")], "Canvas": ref(n, "RectTransform"),
            "flyCutterNum": 5, "obstaclesNum": 3, "angularSpeed": 9,
            "m_CutterPrefab": ref(p + "/Templates/Cutter"), "m_CutterContent": ref(p + "/Cutters", "RectTransform"),
            "m_Ball": ref(p + "/Ball", "RectTransform"), "m_BallText": ref(p + "/Count", "Text"),
            "BallWinFx": ref(p + "/WinFx")}}],
        "children": [full("Board", [image([0.2, 0.22, 0.3, 1])]), play]}
    save("Scenes/FlyCutters.json", [root])


# ---- sushi cutting ----

def sushi_roll_mesh(path, sides=16):
    # A closed roll one unit long along x and one across: nori round the
    # side, rice on the ends with the filling in the middle.
    import math
    nori, rice, filling = [0.12, 0.22, 0.14, 1], [0.97, 0.96, 0.92, 1], [0.95, 0.45, 0.35, 1]
    v, nrm, col, tri = [], [], [], []

    def add(p, n, c):
        v.append([round(x, 5) for x in p])
        nrm.append([round(x, 5) for x in n])
        col.append(c)
        return len(v) - 1

    ring = [(0.5 * math.cos(2 * math.pi * k / sides), 0.5 * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    for k in range(sides):
        (y0, z0), (y1, z1) = ring[k], ring[(k + 1) % sides]
        a = add((-0.5, y0, z0), (0, y0 * 2, z0 * 2), nori)
        b = add((0.5, y0, z0), (0, y0 * 2, z0 * 2), nori)
        c = add((0.5, y1, z1), (0, y1 * 2, z1 * 2), nori)
        d = add((-0.5, y1, z1), (0, y1 * 2, z1 * 2), nori)
        tri += [a, c, b, a, d, c]
    for x, sign in ((0.5, 1), (-0.5, -1)):
        centre = add((x, 0, 0), (sign, 0, 0), filling)
        rim = [add((x, y, z), (sign, 0, 0), rice) for (y, z) in ring]
        for k in range(sides):
            a, b = rim[k], rim[(k + 1) % sides]
            tri += [centre, a, b] if sign > 0 else [centre, b, a]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"vertices": v, "normals": nrm, "colors": col, "triangles": tri}, f)
        f.write("\n")


def board_mesh(path):
    # A unit box centred on its origin in wood colours: a light top with a
    # few darker grain stripes along x, darker sides.
    v, nrm, col, tri = [], [], [], []
    top, side, grain = [0.86, 0.66, 0.42, 1], [0.62, 0.42, 0.24, 1], [0.78, 0.57, 0.34, 1]

    def quad(corners, normal, colour):
        base = len(v)
        for c in corners:
            v.append([round(x, 5) for x in c])
            nrm.append(list(normal))
            col.append(colour)
        tri.extend([base, base + 1, base + 2, base, base + 2, base + 3])

    h = 0.5
    # the top in strips along x, every other one a shade darker
    strips = 8
    for k in range(strips):
        z0, z1 = -h + k / strips, -h + (k + 1) / strips
        quad([(-h, h, z0), (-h, h, z1), (h, h, z1), (h, h, z0)], (0, 1, 0), grain if k % 3 == 1 else top)
    quad([(-h, -h, -h), (-h, h, -h), (h, h, -h), (h, -h, -h)], (0, 0, -1), side)  # front
    quad([(h, -h, h), (h, h, h), (-h, h, h), (-h, -h, h)], (0, 0, 1), side)  # back
    quad([(-h, -h, h), (-h, h, h), (-h, h, -h), (-h, -h, -h)], (-1, 0, 0), side)
    quad([(h, -h, -h), (h, h, -h), (h, h, h), (h, -h, h)], (1, 0, 0), side)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"vertices": v, "normals": nrm, "colors": col, "triangles": tri}, f)
        f.write("\n")


def cutting_sushi():
    n = "CuttingSushi"
    sushi_roll_mesh("Resources/Meshes/MiniGame/sushi_roll.mesh.json")

    def roll(i, x):
        return obj("Roll%d" % i, [element(look="mesh", mesh="Meshes/MiniGame/sushi_roll", collider3D="box"),
                                  {"class": "MeshSplittable", "fields": {"capColor": [0.97, 0.96, 0.92, 1],
                                                                         "separation": 0.12}}],
                   pos=(x, 0.6, 0), scale=(3.0, 1.2, 1.2))

    def variant(i, shift):
        return obj("Variant%d" % i, children=[roll(k, 4 + 5 * k + shift) for k in range(5)], active=(i == 0))

    px = 300.0  # the knife picture's pixels a unit
    knife = obj("Knife", [{"class": "KnifeController", "fields": {
        "maxY": 3.5, "minY": 1.56, "MoveSpeed": 1, "splitController": ref(n + "/Knife", "SplitController")}},
        {"class": "SplitController", "fields": {"plane": ref(n + "/Knife", "Transform"),
                                                "planeRayGo": ref(n + "/Knife/RayFrom", "Transform")}}],
        # A sushi knife, its tip 0.5 below the knife's point, in front of the rolls.
        [obj("Look", [element(look="picture", sprite=PICTURES + "sushi_knife", sortingOrder=2)],
             pos=(-0.05, 0.525, -0.7), scale=(100 / px, 100 / px, 1)),
         # The ray starts above the rolls at the bottom of the stroke and looks down.
         obj("RayFrom", pos=(0, 0.5, 0), rot=(180, 0, 0))],
        pos=(-4, 3.5, 0))
    # A long wooden board the rolls lie on, the knife's whole glide long.
    board_mesh("Resources/Meshes/MiniGame/sushi_board.mesh.json")
    board = obj("Board", [element(look="mesh", mesh="Meshes/MiniGame/sushi_board")], pos=(13, -0.3, 0),
                scale=(44, 0.6, 3.2))
    caption = caption_canvas([over_world(n + "/CameraRig/Camera",
                                         [hint_text("Hint", "SmallGame_CuttingSushi_Cue", 46, -560,
                                                    box=[1000, lines_tall(46, 2)])])])
    # The camera keeps the knife's top and the cue under the board between the
    # header and the banner's place: rows along its up, 14.5 ahead where the
    # rolls lie.
    lens = obj("Camera", [{"class": "Camera", "fields": {
        "fieldOfView": 60, "depth": -1, "clearFlags": 2, "backgroundColor": [0.93, 0.86, 0.74, 1],
        "nearClipPlane": 0.3, "farClipPlane": 100}}], pos=(0, 4.5, -14), rot=(12, 0, 0), tag="MainCamera")
    camera = obj("CameraRig", children=[floor_kept_in_view(lens, -3.8, 5.3, 14.5)], pos=(-2, 0, 0))
    root = obj(n, [{"class": "CuttingSushiManager", "fields": {
        "goList": [ref(n + "/Variant0"), ref(n + "/Variant1"), ref(n + "/Variant2")], "moveSpeed": 3,
        "camera": ref(n + "/CameraRig", "Transform"), "knife": ref(n + "/Knife", "Transform"), "maxX": 30}}],
        [camera, board, variant(0, 0), variant(1, 0.5), variant(2, -0.5), knife, caption])
    save("Scenes/CuttingSushi.json", [root])


if __name__ == "__main__":
    link_line()
    pull_the_pin()
    love_ball()
    wipe_phone()
    photo()
    photo_charging()
    fly_cutters()
    cutting_sushi()
