"""Pieces of the UI templates the template scripts write: rects, objects,
images, texts, references, and the file itself."""
import json
import math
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


def lines_tall(size, lines):
    """The height of a text's rect that shows `lines` lines at font `size`:
    a line is 1.2 x the font size (platform/ui/Text.h), and a truncating
    text drops the lines past its rect's height."""
    return math.ceil(lines * 1.2 * size)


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


def kept_board(name, top, bottom, children, active=True):
    # A board of the canvas's width from `bottom` to `top` (design units from
    # the centre of a 1080 x 1920 canvas; its centred children's places are
    # given from there too, its stretched ones fill it) that stays where it is
    # laid out on a tall screen and shrinks to fit between the panel's header
    # and the banner's place on a short wide one (KeepInRoom).
    assert (top + bottom) % 2 == 0, "the board's centre is a whole unit"
    at = (top + bottom) // 2
    for child in children:
        for comp in child["components"]:
            if comp["class"] == "RectTransform" and comp["fields"].get("anchorMin") == [0.5, 0.5]:
                x, y = comp["fields"]["anchoredPosition"]
                comp["fields"]["anchoredPosition"] = [x, y - at]
    return obj(name, [rt(sizeDelta=[1080, top - bottom], anchoredPosition=[0, at],
                         anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5]),
                      {"class": "KeepInRoom", "fields": {"m_Top": 210, "m_Bottom": 180}}], children, active)
