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


# The rounded shape of buttons, bubbles and cards (drawn white by
# make-chat-templates.py at the size of its corners on a 1080 x 1920 screen):
# stretched between its corners (sliced), each use tints it.
ROUND = "UI/Panels/GamePanels/Art/rounded"


def rounded(color, raycast=False):
    return img(color, raycast, sprite=ROUND, type="Sliced")


def text(t, size, color=(1, 1, 1, 1), align="MiddleCenter", **kw):
    f = {"text": t, "fontSize": size, "alignment": align, "color": list(color), "raycastTarget": False}
    f.update(kw)
    return {"class": "Text", "fields": f}


def rect(size=None, pos=None, stretch=False, anchor=None):
    # Only the fields given are written; the loader's defaults hold for the rest.
    f = {}
    if stretch:
        f.update(FULL)
    if anchor is not None:
        f.update({"anchorMin": anchor, "anchorMax": anchor})
    if size is not None:
        f["sizeDelta"] = size
    if pos is not None:
        f["anchoredPosition"] = pos
    return {"class": "RectTransform", "fields": f}


def image(color, sprite=None, raycast=True, sliced=False):
    # Like img, but written sparsely: a sprite only when given, the raycast
    # flag only when it is off (on is the loader's default). A sliced image
    # keeps its sprite's corners and stretches between them.
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    if sliced:
        f["type"] = "Sliced"
    if not raycast:
        f["raycastTarget"] = False
    return {"class": "Image", "fields": f}


def ref(path, comp=None):
    r = {"object": path}
    if comp:
        r["component"] = comp
    return r


def save(path, root, ensure_ascii=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"version": 1, "objects": [root]}, f, indent=2, ensure_ascii=ensure_ascii)
        f.write("\n")
