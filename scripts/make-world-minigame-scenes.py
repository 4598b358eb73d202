#!/usr/bin/env python3
"""Writes the mini-game scenes played in the world under their own camera
(lines, 2D bodies, 3D rays): plain shapes drawn by WorldPiece. Run from the
repository root; the files are committed, so run it again only after
changing a layout here."""

import json
import os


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


def piece(**fields):
    return {"class": "WorldPiece", "fields": fields}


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


# ---- link lines ----

def link_line():
    n = "LinkLine"
    colors = [[0.3, 0.3, 0.35, 1], [0.25, 0.75, 0.3, 1], [0.9, 0.25, 0.2, 1]]
    # Pairs by shape and colour; the right column is in another order.
    shapes = [("disc", [0.95, 0.35, 0.3, 1], 1.2), ("square", [0.3, 0.55, 0.95, 1], 1.1),
              ("disc", [0.98, 0.8, 0.2, 1], 0.7)]
    right_order = [2, 0, 1]
    ys = [4.0, 0.5, -3.0]

    def box(name, path, x, y, shape, starts, wife=None, guide=""):
        fields = {"isCanGeneratingLine": starts, "m_LineRenderer": ref(path, "PolylineRenderer"),
                  "m_WinFrame": ref(path + "/WinFrame"), "m_WrongFrame": ref(path + "/WrongFrame"),
                  "lineColors": colors, "guideName": guide}
        if wife:
            fields["WifeBox"] = ref(wife, "LinkLine_Box")
        look, color, size = shape
        return obj(name, [piece(look="square", color=[0.96, 0.96, 0.92, 1], shape2D="box", sortingOrder=1),
                          {"class": "PolylineRenderer", "fields": {}},
                          {"class": "LinkLine_Box", "fields": fields}],
                   [obj("WinFrame", [piece(look="square", color=[0.3, 0.85, 0.35, 1], sortingOrder=0)],
                        pos=(0, 0, 0.1), scale=(1.15, 1.15, 1), active=False),
                    obj("WrongFrame", [piece(look="square", color=[0.95, 0.2, 0.2, 1], sortingOrder=0)],
                        pos=(0, 0, 0.1), scale=(1.15, 1.15, 1), active=False),
                    obj("Shape", [piece(look=look, color=color, sortingOrder=2)], pos=(0, 0, -0.1),
                        scale=(size / 2.2, size / 2.2, 1))],
                   pos=(x, y, 0), scale=(2.2, 2.2, 1))

    left = [box("Box%d" % i, n + "/Left/Box%d" % i, -3, ys[i], shapes[i], True,
                wife=n + "/Right/Box%d" % right_order.index(i), guide="LinkLine_Hand" if i == 0 else "")
            for i in range(3)]
    right = [box("Box%d" % j, n + "/Right/Box%d" % j, 3, ys[j], shapes[right_order[j]], False) for j in range(3)]
    root = obj(n, [{"class": "LinkLine_SceneMgr", "fields": {"goList": [ref(n + "/Left")]}},
                   {"class": "LinkLine_Manager", "fields": {"LeftContent": ref(n + "/Left", "Transform")}}],
               [camera2d([0.86, 0.9, 0.95, 1]), obj("Left", children=left), obj("Right", children=right)])
    save("Scenes/LinkLine.json", [root])


if __name__ == "__main__":
    link_line()
