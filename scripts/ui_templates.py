"""Pieces of the UI templates the template scripts write: rects, objects,
images, texts, references, and the file itself."""
import json
import os

FULL = dict(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def rt(**kw):
    # The position is always written: a rect without one keeps its centre.
    kw.setdefault("anchoredPosition", [0, 0])
    return {"class": "RectTransform", "fields": kw}


def obj(name, comps, children=(), active=True):
    o = {"name": name, "layer": 5, "components": comps}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def img(color, raycast=False, **kw):
    f = {"color": color, "raycastTarget": raycast}
    f.update(kw)
    return {"class": "Image", "fields": f}


def text(t, size, color=(1, 1, 1, 1), align="MiddleCenter", **kw):
    f = {"text": t, "fontSize": size, "alignment": align, "color": list(color), "raycastTarget": False}
    f.update(kw)
    return {"class": "Text", "fields": f}


def ref(path, comp=None):
    r = {"object": path}
    if comp:
        r["component"] = comp
    return r


def save(path, root):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"version": 1, "objects": [root]}, f, indent=2)
        f.write("\n")
