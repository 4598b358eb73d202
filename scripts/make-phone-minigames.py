#!/usr/bin/env python3
"""Writes the phone-screen mini-games' scenes and pictures (unlock gesture).
Run from the repository root; the files are committed, so run it again only
after changing the layout here."""

import json

from sample_png import write_png
from ui_templates import FULL, img, obj, ref, rt, text

MID = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
LINE = 8  # the "Line" render layer


def scene_canvas(name, comps, children):
    # The scene's own canvas, drawn under the panels.
    return obj(name, [rt(**FULL), {"class": "Canvas", "fields": {"sortingOrder": -10}},
                      {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                           "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
                      {"class": "GraphicRaycaster"}] + comps, children)


def save_scene(name, objects):
    with open("Scenes/%s.json" % name, "w") as f:
        json.dump({"version": 1, "objects": objects}, f, indent=2)
        f.write("\n")


def dot_picture():
    def fn(x, y):
        d = ((x - 59.5) ** 2 + (y - 59.5) ** 2) ** 0.5
        if d <= 58 and (d >= 44 or d <= 22):
            return [255, 255, 255, 255]
        return [0, 0, 0, 0]
    write_png("Resources/Sprites/Phone/dot.png", 120, 120, [fn(x, y) for y in range(120) for x in range(120)])


def unlock():
    n = "UnlockGestures"
    p = n + "/Phone"
    dots = []
    for k in range(9):
        x, y = (k % 3 - 1) * 300, 200 - (k // 3) * 300
        o = obj(str(k), [rt(sizeDelta=[140, 140], anchoredPosition=[x, y], **MID),
                         img([1, 1, 1, 1], True, sprite="Sprites/Phone/dot")])
        o["tag"] = "TheKeys"
        dots.append(o)
    tip = obj("FailureTip", [rt(sizeDelta=[760, 150], anchoredPosition=[0, -680], **MID), img([0.85, 0.25, 0.3, 1], True),
                             {"class": "CanvasGroup"},
                             {"class": "Button", "fields": {"targetGraphic": ref(p + "/FailureTip", "Image")}}],
              [obj("Text", [rt(**FULL), text("Wrong pattern! Tap to start over", 44)])], active=False)
    phone = obj("Phone", [rt(**FULL), img([0.1, 0.12, 0.2, 1])], dots + [
        obj("Watch", [rt(sizeDelta=[800, 100], anchoredPosition=[0, 480], **MID), text("Watch the pattern", 52)]),
        obj("CountDown", [rt(sizeDelta=[300, 200], anchoredPosition=[0, 640], **MID),
                          text("", 130, (1, 0.85, 0.3, 1))], active=False),
        tip])
    mgr = {"class": "UnlockGestureController", "fields": {
        "goList": [ref(p)], "Canvas": ref(n, "RectTransform"),
        "allPointList": [ref(p + "/" + str(k), "Image") for k in range(9)],
        "m_TotalUnlockPathList": [{"UnlockPathList": [0, 3, 6, 7, 8]}, {"UnlockPathList": [2, 4, 6, 7]}],
        "lineParent": ref("UnlockLines", "Transform"), "maskObj": ref(p + "/Watch"),
        "failureTipsBtn": ref(p + "/FailureTip", "Button"), "m_CountDownText": ref(p + "/CountDown", "Text")}}
    lines = {"name": "UnlockLines", "layer": LINE, "components": []}
    camera = {"name": "LineCamera", "tag": "MainCamera", "layer": LINE, "transform": {"position": [0, 0, -10]},
              "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 9.6, "depth": 20,
                                                            "clearFlags": 3, "cullingMask": 1 << LINE}}]}
    save_scene(n, [scene_canvas(n, [mgr], [phone]), lines, camera])


if __name__ == "__main__":
    dot_picture()
    unlock()
