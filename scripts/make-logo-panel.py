#!/usr/bin/env python3
"""Writes the logo panel's template and its pictures: the game's mark (a
chat bubble with a bell), the name under it, a small typing bubble and the
loading bar that the start-up fills. Run from the repository root; the files
are committed, so run it again only after changing the look here.

Every picture is drawn at the size it shows on a 1080 x 1920 screen, with
smooth edges."""

import os

from shape_art import Painter, mix
from ui_templates import FULL, img, obj, ref, rt, save, text

FOLDER = "UI/Panels/LogoPanel/"
MARK = FOLDER + "logo_mark"
BG = FOLDER + "logo_bg"
TYPING = FOLDER + "logo_typing"
TRACK = FOLDER + "bar_track"
FILL = FOLDER + "bar_fill"

MARK_SIZE = [440, 400]
TYPING_SIZE = [150, 84]
BAR_SIZE = [640, 40]
BAR_INSET = 5

NAVY = (28, 34, 62)
GOLD = (255, 205, 84)
GOLD_DEEP = (245, 160, 50)
CREAM = (255, 248, 232)


def path(name):
    return os.path.join("Resources", name + ".png")


def background():
    # A vertical gradient: one column stretched across the screen.
    p = Painter(4, 1920)
    top, bottom = (48, 62, 108), (22, 27, 50)
    for y in range(1920):
        c = mix(top, bottom, y / 1919.0)
        for x in range(4):
            p.px[y * 4 + x] = [c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1.0]
    p.write(path(BG))


def mark():
    w, h = MARK_SIZE
    p = Painter(w, h)
    # the bubble's shadow, the bubble and its tail
    p.round_rect(44, 34, 412, 304, 96, (0, 0, 0, 60))
    p.polygon([(104, 268), (182, 268), (86, 372)], (0, 0, 0, 60))
    p.polygon([(96, 240), (174, 240), (78, 360)], GOLD_DEEP)
    p.round_rect(36, 22, 404, 292, 96, shade=(GOLD, GOLD_DEEP))
    p.round_rect(60, 34, 380, 120, 60, (255, 255, 255, 40))
    # the bell: dome, flared rim, clapper and a knob on top
    cx = 220
    p.disc(cx, 70, 13, NAVY)
    p.polygon([(cx - 62, 206), (cx - 52, 128), (cx - 30, 92), (cx, 80), (cx + 30, 92), (cx + 52, 128),
               (cx + 62, 206)], NAVY)
    p.disc(cx, 132, 52, NAVY)
    p.round_rect(cx - 84, 196, cx + 84, 226, 15, NAVY)
    p.disc(cx, 240, 20, NAVY)
    # a shine on the bell
    p.segment(cx - 30, 120, cx - 38, 170, 10, (255, 255, 255, 70))
    # the notification dot
    p.disc(366, 58, 40, (238, 82, 92))
    p.disc(366, 58, 40 - 7, (248, 102, 110))
    p.write(path(MARK))


def typing():
    w, h = TYPING_SIZE
    p = Painter(w, h)
    p.round_rect(0, 0, w, h - 10, 36, (255, 255, 255, 235))
    p.polygon([(22, h - 16), (50, h - 16), (14, h)], (255, 255, 255, 235))
    for i, shade in enumerate((150, 175, 200)):
        p.disc(45 + 30 * i, (h - 10) / 2, 10, (shade - 60, shade - 50, shade - 20))
    p.write(path(TYPING))


def bar():
    w, h = BAR_SIZE
    p = Painter(w, h)
    p.round_rect(0, 0, w, h, h / 2, (255, 255, 255, 60))
    p.round_rect(2, 2, w - 2, h - 2, h / 2 - 2, (12, 15, 32))
    p.write(path(TRACK))
    fw, fh = w - 2 * BAR_INSET, h - 2 * BAR_INSET
    p = Painter(fw, fh)
    p.round_rect(0, 0, fw, fh, fh / 2, shade=(GOLD, GOLD_DEEP))
    p.round_rect(fh / 4, 3, fw - fh / 4, fh / 2, fh / 4, (255, 255, 255, 70))
    p.write(path(FILL))


def panel():
    n = "LogoPanel"
    return obj(n, [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
                   {"class": "LogoPanel", "fields": {
                       "m_ShowTime": 1,
                       "m_ProgressBar": ref(n + "/Bar/Fill", "Image"),
                       "m_BgImg": ref(n + "/Bg", "Image"),
                       "m_LoadingIcon": ref(n + "/LoadingIcon", "Image")}}], [
        obj("Bg", [rt(**FULL), img([1, 1, 1, 1], True, sprite=BG)]),
        obj("Mark", [rt(sizeDelta=MARK_SIZE, anchoredPosition=[0, 330]), img([1, 1, 1, 1], sprite=MARK)]),
        obj("Title", [rt(sizeDelta=[800, 160], anchoredPosition=[0, 20]),
                      text("Corbell", 128, (1, 0.86, 0.45, 1))]),
        # the partner "typing" while the game loads
        obj("LoadingIcon", [rt(sizeDelta=TYPING_SIZE, anchoredPosition=[0, -290]),
                            img([1, 1, 1, 1], sprite=TYPING)]),
        obj("Bar", [rt(sizeDelta=BAR_SIZE, anchoredPosition=[0, -400]), img([1, 1, 1, 1], sprite=TRACK)], [
            obj("Fill", [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-2 * BAR_INSET, -2 * BAR_INSET]),
                         img([1, 1, 1, 1], sprite=FILL, type="Filled", fillMethod="Horizontal", fillAmount=0)])]),
    ])


background()
mark()
typing()
bar()
save("Resources/UI/Panels/LogoPanel/LogoPanel.prefab.json", panel())
