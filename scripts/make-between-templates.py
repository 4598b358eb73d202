#!/usr/bin/env python3
"""Writes the templates of the panels between chat levels: the level map
(two pages of 45 buttons), the result panels, the settings and rating
panels, the offers, the small panels and the mini-game stand-in, and the
few pictures they use.

    python3 scripts/make-between-templates.py      # from the repository root

Every template is a plain tree of rectangles, images, texts, buttons and
toggles on a 1080 x 1920 screen; the panel component sits on the root.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402
from shape_art import Painter  # noqa: E402
from ui_templates import ROUND, image, obj, rect, ref, save, text  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PANELS = os.path.join(ROOT, "Resources", "UI", "Panels")
ART = "UI/Panels/GamePanels/Art"

# ---- palette -----------------------------------------------------------------

WHITE = [1, 1, 1, 1]
DARK = [0.16, 0.17, 0.22, 1]
# Buttons carry white text and grey text sits on white cards: each tone is
# dark enough for a contrast of 4.5:1 at least.
GREY = [0.4, 0.42, 0.48, 1]
CARD = [0.98, 0.97, 0.95, 1]
GREEN = [0.16, 0.5, 0.27, 1]
BLUE = [0.2, 0.42, 0.8, 1]
ORANGE = [0.74, 0.34, 0.04, 1]
RED = [0.78, 0.24, 0.24, 1]
GOLD = [0.98, 0.8, 0.2, 1]
DIM = [0, 0, 0, 0.55]
LOCKED_DISC = [0.86, 0.87, 0.9, 1]
LOCKED_TEXT = [0.36, 0.38, 0.44, 1]

# ---- tree helpers ------------------------------------------------------------


def node(name, *components, children=None, active=True):
    return obj(name, list(components), children or (), active)


def text_comp(value, size=44, color=DARK, align="MiddleCenter"):
    return text(value, size, color, align)


# Anchors of a rect at the middle of its parent's top, top-right corner, bottom.
TOP = [0.5, 1]
TOP_RIGHT = [1, 1]
BOTTOM = [0.5, 0]


def label(name, value, size=44, color=DARK, box=None, pos=None, stretch=False, anchor=None):
    return node(name, rect(size=box, pos=pos, stretch=stretch, anchor=anchor), text_comp(value, size, color))


def button(name, caption, size, pos, color=BLUE, text_color=WHITE, font=44, active=True, sprite=None, anchor=None):
    return node(name, rect(size=size, pos=pos, anchor=anchor), image(color, sprite or ROUND, sliced=sprite is None),
                {"class": "Button", "fields": {}},
                {"class": "ButtonSoundCompo", "fields": {}},
                children=[label("Text", caption, font, text_color, stretch=True)] if caption else None,
                active=active)


def panel(name, cls, fields, children, dim=True, anim=False):
    comps = [rect(stretch=True), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
             {"class": cls, "fields": fields}]
    if anim:
        # the panel's own element, named after the template: it hides the panel
        comps.append({"class": "UIAnimElement", "fields": {"elementName": name, "showDuration": 0.25,
                                                            "hideDuration": 0.25}})
    kids = ([node("Dim", rect(stretch=True), image(DIM))] if dim else []) + children
    return {"version": 1, "objects": [node(name, *comps, children=kids)]}


# A dialog's card keeps out of the banner's place (at most 50 dp, about 170
# at the foot of the screen) on a screen of any shape: between equal margins
# it shrinks to fit where the screen is short and wide, and stays at its
# size, centred, on a phone.
CARD_FIT = {"class": "FitInParent", "fields": {"m_Top": 200, "m_Bottom": 200}}


def close_button(name, pos):
    # A dialog's close mark: a dark blue disc with an X, inside the card's top-right corner.
    return button(name, "X", [96, 96], pos, [0.12, 0.28, 0.58, 1], font=48, sprite=DISC)


def card(size, children, color=CARD, name="Box", fit=True):
    comps = [rect(size=size), image(color, ROUND, sliced=True)] + ([CARD_FIT] if fit else [])
    return node(name, *comps, children=children)


def header(size, pos, color, caption, font):
    # a card's coloured head, rounded with the card's top corners
    return node("Header", rect(size=size, pos=pos), image(color, ROUND_TOP, sliced=True),
                children=[label("Text", caption, font, WHITE, stretch=True)])


def write(relative, tree):
    save(os.path.join(PANELS, relative + ".prefab.json"), tree["objects"][0], ensure_ascii=False)


# ---- pictures ----------------------------------------------------------------


def write_pictures():
    """The panels' pictures, each drawn at the size it shows on a 1080 x 1920
    screen with smooth edges. The white ones are tinted by their images."""
    folder = os.path.join(ROOT, "Resources", ART)

    # The settings switches: a pill of 200 x 100 and its knob of 80 x 80.
    for name, top, bottom in [("switch_on", (98, 204, 128), (62, 170, 95)),
                              ("switch_off", (170, 174, 184), (144, 148, 160))]:
        p = Painter(200, 100)
        p.round_rect(0, 0, 200, 100, 50, shade=(top, bottom))
        p.round_rect(4, 4, 196, 50, 24, (255, 255, 255, 34))
        p.write(os.path.join(folder, name + ".png"))
    p = Painter(80, 80)
    p.disc(40, 42, 38, (20, 30, 50, 50))
    p.disc(40, 40, 36, shade=((255, 255, 255), (236, 238, 242)))
    p.write(os.path.join(folder, "switch_knob.png"))

    # The level disc (130 x 130, tinted by its state): a white face (the
    # number's ground is the tint itself) in a rim a little darker at its foot. A locked level's disc is the same
    # with a padlock below the number, grey under the tint.
    for name, lock in [("level_disc", None), ("level_disc_locked", (112, 118, 134))]:
        p = Painter(130, 130)
        p.disc(65, 65, 65, shade=((255, 255, 255), (218, 218, 218)))
        p.disc(65, 62, 54, (255, 255, 255))
        if lock:
            bx, by = 65, 104
            p.arc(bx, by - 5, 7, 4, 180, 360, lock)
            p.segment(bx - 7, by - 5, bx - 7, by, 4, lock)
            p.segment(bx + 7, by - 5, bx + 7, by, 4, lock)
            p.round_rect(bx - 12, by - 1, bx + 12, by + 15, 4, lock)
            p.disc(bx, by + 6, 2.5, (255, 255, 255))
        p.write(os.path.join(folder, name + ".png"))

    # The star of the success panel (200 x 200) and of the ratings:
    # white with soft shading and bevelled arms.
    p = Painter(200, 200)
    outer, inner = 92, 40
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        t = math.radians(-90 + 36 * i)
        pts.append((100 + r * math.cos(t), 106 + r * math.sin(t)))
    p.polygon(pts, shade=((255, 255, 255), (226, 226, 226)))
    # a bevel: one side of each arm lighter than the other
    for tip in range(0, 10, 2):
        p.polygon([(100, 106), pts[tip], pts[tip - 1]], (255, 255, 255, 110))
    p.write(os.path.join(folder, "star.png"))

    # A card's head: white, its top corners rounded as the card's (radius 36),
    # stretched between them.
    p = Painter(80, 80)
    p.round_rect(0, 0, 80, 160, 36, (255, 255, 255))
    p.write(os.path.join(folder, "rounded_top_shape.png"))
    with open(os.path.join(folder, "rounded_top.sprite.json"), "w") as f:
        json.dump({"texture": "rounded_top_shape", "border": [38, 2, 38, 38]}, f, indent=2)
        f.write("\n")
    win_star().write(os.path.join(folder, "win_star.png"))
    win_sparkles().write(os.path.join(folder, "win_sparkles.png"))


def write_layout_pictures():
    folder = os.path.join(ROOT, "Resources", ART)
    # The age badge's frame: a thin rounded outline, tinted where it is used.
    frame = Painter(110, 64)
    frame.round_outline(2, 2, 108, 62, 14, 4, (255, 255, 255, 255))
    frame.write(os.path.join(folder, "badge_frame.png"))
    # A video to watch: a dark screen with a white play mark.
    video = Painter(96, 72)
    video.round_rect(2, 2, 94, 70, 14, (40, 44, 58, 255))
    video.polygon([(38, 20), (38, 52), (64, 36)], (255, 255, 255, 255))
    video.write(os.path.join(folder, "video_icon.png"))


def write_backdrop():
    # The backdrop of the panels that stand alone once the chat has closed:
    # the chat's soft blue fading into lavender, a column stretched to the
    # screen (a gradient has no edge to show its size).
    top, bottom = (222, 233, 250), (238, 226, 246)
    h = 512
    px = []
    for y in range(h):
        t = y / (h - 1)
        px.append([round(a + (b - a) * t) for a, b in zip(top, bottom)] + [255])
    write_png(os.path.join(ROOT, "Resources", ART, "backdrop.png"), 1, h, px)


def backdrop():
    return node("Backdrop", rect(stretch=True), image(WHITE, ART + "/backdrop"))


def win_star(size=256):
    # The win's star, drawn at the size it is shown: a warm rim, a golden
    # face lit from above and a soft shine.
    p = Painter(size, size)
    c = size / 2
    p.star(c, c + 6, size * 0.47, size * 0.22, (196, 120, 20, 255))
    p.star(c, c + 2, size * 0.42, size * 0.195, shade=((255, 236, 120), (250, 176, 40)))
    p.polygon([(c - size * 0.05, c - size * 0.3), (c + size * 0.015, c - size * 0.3), (c - size * 0.07, c - size * 0.02),
               (c - size * 0.16, c - size * 0.02)], (255, 255, 230, 150))
    return p


def win_sparkles(size=512):
    # The burst around the star as the panel opens: four-point twinkles
    # and dots on a ring.
    import math
    p = Painter(size, size)
    c = size / 2
    for i in range(10):
        a = math.radians(i * 36 + 8)
        r = size * (0.4 if i % 2 == 0 else 0.32)
        x, y = c + math.cos(a) * r, c + math.sin(a) * r
        big = size * (0.05 if i % 2 == 0 else 0.034)
        colour = (255, 244, 170, 255) if i % 3 else (255, 255, 255, 255)
        p.star(x, y, big, big * 0.28, colour, points=4, turn=0)
        b = math.radians(i * 36 + 26)
        p.disc(c + math.cos(b) * size * 0.36, c + math.sin(b) * size * 0.36, size * 0.011, (255, 226, 120, 230))
    return p


# The head of a card is rounded at the top, as the card's corners (ROUND).
ROUND_TOP = ART + "/rounded_top"
DISC = ART + "/level_disc"
LOCKED_ART = ART + "/level_disc_locked"
KNOB = ART + "/switch_knob"
STAR = ART + "/star"
WIN_STAR = ART + "/win_star"
WIN_SPARKLES = ART + "/win_sparkles"

# ---- level map ---------------------------------------------------------------

PAGE_BUTTONS = 45
COLUMNS = 5


def level_button(path, number, pos):
    """A map button: its three looks, a number; the states are shown by the panel."""
    name = "Level%d" % number
    me = path + "/" + name
    # Every look keeps the button's size, so the road's rows stay straight;
    # a locked level is a pale disc with a grey number.
    looks = [
        node("Locked", rect(stretch=True), image(LOCKED_DISC, LOCKED_ART, raycast=False), active=False),
        node("Current", rect(stretch=True), image(BLUE, DISC, raycast=False), active=False),
        node("Passed", rect(stretch=True), image(GREEN, DISC, raycast=False), active=False),
        label("Number", str(number), 46, WHITE, stretch=True),
    ]
    item = {"class": "LevelItem", "fields": {
        "levelGo": ref(me + "/Locked"), "currentGo": ref(me + "/Current"), "passGo": ref(me + "/Passed"),
        "levelText": ref(me + "/Number", "Text"), "LevelNumber": number, "IsShowSpecialImg": False,
        "isAutoSort": False, "m_OpenTextColor": WHITE, "m_LockedTextColor": LOCKED_TEXT}}
    # A tap on a locked level says what opens it.
    return node(name, rect(size=[130, 130], pos=pos), image([1, 1, 1, 0]), {"class": "Button", "fields": {}}, item,
                children=looks)


# The map's grid of levels: 9 rows of 5 discs (130 across) on a board of
# its own, 1330 high, kept between the title (at the top) and the continue
# button (at the foot, above the banner's place). On a phone the board sits
# 60 above the screen's middle at its own size; on a short wide screen it
# shrinks to fit.
MAP_BOARD = [1080, 1330]
MAP_FIT = {"class": "FitInParent", "fields": {"m_Top": 235, "m_Bottom": 355}}


def grid_position(index):
    # rows bottom to top, the road snaking left-right then right-left
    row, col = divmod(index, COLUMNS)
    if row % 2 == 1:
        col = COLUMNS - 1 - col
    return [-400 + col * 200, -600 + row * 150]


def map_page(root, page):
    path = "%s/Pages/Page%d" % (root, page)
    first = page * PAGE_BUTTONS + 1
    buttons = [level_button(path + "/Levels", first + i, grid_position(i)) for i in range(PAGE_BUTTONS)]
    tint = [0.93, 0.96, 1, 1] if page == 0 else [0.96, 0.94, 1, 1]
    title = "Chapter %d" % (page + 1)
    return node("Page%d" % page, rect(stretch=True), image(tint, raycast=False), children=[
        label("Title", title, 56, DARK, box=[800, 100], pos=[0, -180], anchor=TOP),
        node("Levels", rect(size=MAP_BOARD, pos=[0, 60]), MAP_FIT, children=buttons),
    ], active=(page == 0))


def level_panel_b():
    root = "LevelPanelB"
    fields = {
        "LevelItemsContent": [ref(root + "/Pages/Page0/Levels", "Transform"),
                              ref(root + "/Pages/Page1/Levels", "Transform")],
        "Contents": [ref(root + "/Pages/Page0", "RectTransform"), ref(root + "/Pages/Page1", "RectTransform")],
        "m_SettingBtn": ref(root + "/MapSettings", "Button"),
        "m_ContinueBtn": ref(root + "/MapContinue", "Button"),
        "m_WoodGameBtn": ref(root + "/WoodGame", "Button"),
        "m_newMapTips": ref(root + "/NewMapTips", "RectTransform"),
    }
    children = [
        node("Pages", rect(stretch=True), children=[map_page(root, 0), map_page(root, 1)]),
        # settings at the top right; the bottom buttons stay above the banner band
        button("MapSettings", "Settings", [240, 100], [-150, -90], GREY, font=38, anchor=TOP_RIGHT),
        button("MapContinue", "Continue", [520, 140], [0, 260], GREEN, font=56, anchor=BOTTOM),
        button("WoodGame", "Wood", [200, 140], [-400, 260], ORANGE, font=40, active=False, anchor=BOTTOM),
        node("NewMapTips", rect(size=[900, 160], pos=[0, -2200]), image(BLUE), children=[
            label("Text", "A new map opens!", 54, WHITE, stretch=True)], active=False),
    ]
    return panel(root, "LevelPanel", fields, children, dim=False)


def level_panel_a():
    root = "LevelPanelA"
    content = root + "/List/Viewport/Content"
    buttons = [level_button(content, i + 1, [0, -100 - i * 170]) for i in range(PAGE_BUTTONS)]
    fields = {
        "LevelItemsContent": ref(content, "Transform"),
        "m_SettingBtn": ref(root + "/Settings", "Button"),
        "m_ContinueBtn": ref(root + "/Continue", "Button"),
        "m_sr": ref(root + "/List", "ScrollRect"),
    }
    scroll = node("List", rect(size=[1080, 1500], pos=[0, 40]), image([0.93, 0.96, 1, 1]),
                  {"class": "ScrollRect", "fields": {"content": ref(content, "RectTransform"),
                                                      "viewport": ref(root + "/List/Viewport", "RectTransform"),
                                                      "horizontal": False}},
                  children=[node("Viewport", rect(stretch=True), {"class": "RectClip", "fields": {}}, children=[
                      node("Content", {"class": "RectTransform", "fields": {
                          "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                          "sizeDelta": [0, PAGE_BUTTONS * 170 + 60]}}, children=buttons)])])
    children = [scroll,
                button("Settings", "Settings", [240, 100], [390, 870], GREY, font=38),
                button("Continue", "Continue", [520, 140], [0, -860], GREEN, font=56)]
    return panel(root, "LevelPanelA", fields, children, dim=False)


# ---- result panels -----------------------------------------------------------


def faild_panel():
    root = "FaildPanel"
    box = root + "/Box"
    fields = {"m_ContinueBtn": ref(box + "/FailedSkip", "Button"), "m_AgainBtn": ref(box + "/FailedAgain", "Button"),
              "m_SkipFreeTag": ref(box + "/FailedSkip/Free"), "m_SkipVideoTag": ref(box + "/FailedSkip/Video")}
    children = [card([880, 900], [
        header([880, 180], [0, 360], RED, "You lost", 72),
        label("Question", "The chat went the wrong way.\nTry again, or skip this level.", 44, DARK,
              box=[780, 260], pos=[0, 90]),
        # The skip says what it costs: free, or a video to watch.
        node("FailedSkip", rect(size=[620, 140], pos=[0, -150]), image(ORANGE, ROUND, sliced=True),
             {"class": "Button", "fields": {}},
             {"class": "ButtonSoundCompo", "fields": {}}, children=[
                 label("Text", "Skip level", 52, WHITE, box=[400, 140], pos=[-60, 0]),
                 node("Free", rect(size=[150, 76], pos=[200, 0]),
                      {"class": "Image", "fields": {"color": WHITE, "sprite": ROUND, "type": "Sliced",
                                                    "raycastTarget": False}}, children=[
                     label("Text", "Free", 36, DARK, stretch=True)], active=False),
                 node("Video", rect(size=[96, 72], pos=[200, 0]), image(WHITE, ART + "/video_icon", raycast=False),
                      active=False)]),
        button("FailedAgain", "Try again", [620, 140], [0, -330], GREEN, font=52),
    ])]
    # The chat has closed behind it: the game's own backdrop, not a dim over black.
    return panel(root, "FaildPanel", fields, [backdrop()] + children, dim=False)


def success_panel():
    root = "SuccessPanel"
    # The header says what the game achieved (set as the panel opens); the
    # star pops in inside a burst of twinkles that plays once. At its
    # largest (1.15 of its 360) the burst reaches 0.45 of its size from its
    # centre: from 241 down to -131, clear of the header (250 up) and of the
    # puzzle count (-140 down). Without a count the star and its burst sit
    # halfway between the header and the button's top (-230): at 10.
    fields = {"m_ContinueBtn": ref(root + "/Box/SuccessContinue", "Button"),
              "m_TitleText": ref(root + "/Box/Header/Text", "Text"),
              "m_ProgressText": ref(root + "/Box/Progress", "Text"),
              "m_Star": ref(root + "/Box/Star", "RectTransform"),
              "m_Sparkles": ref(root + "/Box/Sparkles", "RectTransform"),
              "m_StarAloneY": (250 + -230) / 2}
    children = [card([880, 860], [
        node("Sparkles", rect(size=[360, 360], pos=[0, 55]), image(WHITE, WIN_SPARKLES, raycast=False),
             {"class": "FlashEffect", "fields": {"m_Duration": 1.1, "m_StartScale": 0.5, "m_EndScale": 1.15}}),
        header([880, 180], [0, 340], GREEN, "Well done!", 64),
        node("Star", rect(size=[220, 220], pos=[0, 55]), image(WHITE, WIN_STAR, raycast=False)),
        label("Progress", "", 40, GREY, box=[800, 60], pos=[0, -170]),
        button("SuccessContinue", "Continue", [620, 140], [0, -300], BLUE, font=52),
    ])]
    # The mini-game has gone behind it: the game's own backdrop, not a dim over black.
    return panel(root, "SuccessPanel", fields, [backdrop()] + children, dim=False)


# ---- settings ----------------------------------------------------------------


def switch_row(root, name, caption, y, toggle=False):
    path = root + "/Box/" + name
    parts = [
        # the captions share their left edge
        node("Caption", rect(size=[420, 100], pos=[-160, 0]), text_comp(caption, 46, DARK, "MiddleLeft")),
        node("Switch", rect(size=[200, 100], pos=[230, 0]), image(WHITE, ART + "/switch_on"), children=[
            node("On", rect(size=[80, 80], pos=[50, 0]), image(WHITE, KNOB, raycast=False)),
            node("Off", rect(size=[80, 80], pos=[-50, 0]), image(WHITE, KNOB, raycast=False), active=False),
        ]),
    ]
    control = {"class": "Toggle", "fields": {"isOn": True}} if toggle else {"class": "Button", "fields": {}}
    return node(name, rect(size=[760, 120], pos=[0, y]), image([0, 0, 0, 0]), control, children=parts), path


def setting_panel():
    root = "SettingPanel"
    box = root + "/Box"
    music, mp = switch_row(root, "Music", "Music", 300)
    sound, sp = switch_row(root, "Sound", "Sound", 160)
    push, pp = switch_row(root, "Notification", "Notification", 20, toggle=True)
    fields = {
        "m_PrivateBtn": ref(box + "/Privacy", "Button"),
        "m_UserBtn": ref(box + "/Agreement", "Button"),
        "m_LogOutBtn": ref(box + "/LogOut", "Button"),
        "m_CloseBtn": ref(box + "/Close", "Button"),
        "m_MusicToggle": ref(mp, "Button"),
        "m_SoundToggle": ref(sp, "Button"),
        "m_TuiSongToggle": ref(pp, "Toggle"),
        "m_MusicToggleBgImage": ref(mp + "/Switch", "Image"),
        "m_MusicToggleIconImage": ref(mp + "/Switch/On", "Image"),
        "m_MusicToggleIconImageOff": ref(mp + "/Switch/Off", "Image"),
        "m_SoundToggleBgImage": ref(sp + "/Switch", "Image"),
        "m_SoundToggleIconImage": ref(sp + "/Switch/On", "Image"),
        "m_SoundToggleIconImageOff": ref(sp + "/Switch/Off", "Image"),
        "m_TuiSongToggleBgImage": ref(pp + "/Switch", "Image"),
        "m_TuiSongToggleIconImage": ref(pp + "/Switch/On", "Image"),
        "m_TuiSongIconImageOff": ref(pp + "/Switch/Off", "Image"),
        "m_ToggleOnBgImg": ART + "/switch_on",
        "m_ToggleOffBgImg": ART + "/switch_off",
        "m_BtnAgeTips": ref(box + "/AgeTips", "Button"),
    }
    children = [card([900, 1200], [
        header([900, 160], [0, 520], BLUE, "Settings", 64),
        music, sound, push,
        button("Privacy", "Privacy policy", [600, 110], [0, -140], GREY, font=40),
        button("Agreement", "User agreement", [600, 110], [0, -270], GREY, font=40),
        button("LogOut", "Log out", [600, 110], [0, -400], RED, font=40),
        # The age rating is a plain badge, not a button to press.
        node("AgeTips", rect(size=[110, 64], pos=[-340, -540]), image([0, 0, 0, 0]), {"class": "Button", "fields": {}},
             children=[node("Frame", rect(stretch=True), image(GREY, ART + "/badge_frame", raycast=False)),
                       label("Text", "12+", 34, DARK, stretch=True)]),
        label("AgeCaption", "Age rating", 32, DARK, box=[300, 64], pos=[-130, -540]),
        close_button("Close", [370, 520]),
    ])]
    return panel(root, "SettingPanel", fields, children)


# ---- rating ------------------------------------------------------------------


def stars(box_path, count=5, y=0):
    nodes, refs = [], []
    for i in range(count):
        name = "Star%d" % i
        path = box_path + "/Stars/" + name
        nodes.append(node(name, rect(size=[120, 120], pos=[-260 + i * 130, 0]), image([0.8, 0.8, 0.82, 1], STAR),
                          {"class": "Toggle", "fields": {"isOn": False,
                                                          "graphic": ref(path + "/On", "Image")}},
                          children=[node("On", rect(stretch=True), image(GOLD, STAR, raycast=False))]))
        refs.append(ref(path, "Toggle"))
    return node("Stars", rect(size=[700, 140], pos=[0, y]), children=nodes), refs


def review_panel():
    root = "ReviewPanel"
    box = root + "/Box"
    row, refs = stars(box, y=20)
    fields = {"m_StarToggles": refs, "m_BtnClose": ref(box + "/ReviewClose", "Button"),
              "m_BtnSure": ref(box + "/ReviewSure", "Button")}
    children = [card([880, 760], [
        label("Title", "Enjoying the chats?", 58, DARK, box=[800, 120], pos=[0, 270]),
        label("Hint", "Tap the stars to rate us.", 40, GREY, box=[800, 80], pos=[0, 170]),
        row,
        button("ReviewSure", "Submit", [520, 130], [0, -240], GREEN, font=50),
        close_button("ReviewClose", [362, 302]),
    ], color=WHITE)]
    return panel(root, "ReviewPanel", fields, children, dim=False)


def game_rate_panel():
    root = "GameRatePanel"
    box = root + "/Box"
    row, refs = stars(box, y=-60)
    fields = {"m_StarToggles": refs, "m_TitleText": ref(box + "/Title", "Text"),
              "m_DescribeLabel": ref(box + "/Describe", "Text")}
    children = [card([880, 640], [
        label("Title", "", 56, DARK, box=[800, 110], pos=[0, 220]),
        label("Describe", "", 40, GREY, box=[800, 140], pos=[0, 90]),
        row,
    ], color=WHITE)]
    return panel(root, "GameRatePanel", fields, children, dim=False)


def common_rate_panel():
    root = "RatePanel"
    box = root + "/Box"
    row, refs = stars(box, y=-40)
    fields = {"m_StarToggles": refs, "m_TitleText": ref(box + "/Title", "Text"),
              "m_DescribText": ref(box + "/Describe", "Text"), "m_RateTipText": ref(box + "/Tip", "Text"),
              "m_CloseBtn": ref(box + "/Close", "Button")}
    children = [card([880, 720], [
        label("Title", "Rate us", 58, DARK, box=[800, 110], pos=[0, 260]),
        label("Describe", "", 40, GREY, box=[800, 130], pos=[0, 130]),
        row,
        label("Tip", "", 34, GREY, box=[800, 80], pos=[0, -200]),
        close_button("Close", [362, 282]),
    ], color=WHITE)]
    return panel(root, "RatePanel", fields, children, dim=False, anim=True)


# ---- offers and notices ------------------------------------------------------


def check_network_panel():
    root = "CheckNetWorkPanel"
    fields = {"m_BtnCloses": ref(root + "/Box/Ok", "Button")}
    children = [card([860, 620], [
        label("Title", "No connection", 60, DARK, box=[780, 110], pos=[0, 200]),
        label("Text", "Please check your network and try again.", 42, GREY, box=[760, 160], pos=[0, 40]),
        button("Ok", "OK", [480, 130], [0, -190], BLUE, font=50),
    ], color=WHITE)]
    return panel(root, "CheckNetWorkPanel", fields, children, dim=False, anim=True)


def cheat_play_video_panel():
    root = "CheatPlayVideoPanel"
    fields = {"m_BtnPlay": ref(root + "/Box/Play", "Button"), "m_BtnCloses": ref(root + "/Box/Close", "Button")}
    children = [card([860, 760], [
        label("Title", "A little break?", 60, DARK, box=[780, 110], pos=[0, 270]),
        label("Text", "Watch a short video before\nthe next game.", 42, GREY, box=[760, 160], pos=[0, 110]),
        button("Play", "Watch", [480, 130], [0, -120], GREEN, font=50),
        button("Close", "No thanks", [480, 110], [0, -270], GREY, font=42),
    ], color=WHITE)]
    return panel(root, "CheatPlayVideoPanel", fields, children, dim=False)


def get_background_panel():
    root = "GetBackgroundPanel"
    # The card grows in as the panel opens, so what keeps it out of the
    # banner's place is a frame around it.
    box = root + "/Fit/Box"
    fields = {"m_ContinueBtn": ref(box + "/Take", "Button"), "m_BackBtn": ref(box + "/Back", "Button"),
              "m_BackGroudImg": ref(box + "/Picture", "Image"), "m_Panel": ref(box, "Transform"),
              "m_Mask": ref(root + "/Mask", "Image")}
    return {"version": 1, "objects": [node(root, rect(stretch=True), {"class": "Canvas"},
                                           {"class": "GraphicRaycaster"},
                                           {"class": "GetBackgroundPanel", "fields": fields}, children=[
        node("Mask", rect(stretch=True), image([0, 0, 0, 0])),
        node("Fit", rect(size=[860, 1100]), CARD_FIT, children=[card([860, 1100], [
            label("Title", "A new background!", 58, DARK, box=[780, 110], pos=[0, 440]),
            node("Picture", rect(size=[520, 620], pos=[0, 60]), image(WHITE, raycast=False)),
            button("Take", "Watch and take", [560, 130], [0, -340], GREEN, font=46),
            button("Back", "No thanks", [400, 100], [0, -480], GREY, font=40),
        ], color=WHITE, fit=False)])])]}


def privacy_panel():
    root = "PrivacyAgreementPanel"
    box = root + "/Box"
    fields = {"m_AgreeBtn": ref(box + "/Agree", "Button"), "m_DisAgreeBtn": ref(box + "/DisAgree", "Button"),
              "m_PrivacyPolicyBtn": ref(box + "/Privacy", "Button"),
              "m_UserPolicyBtn": ref(box + "/Agreement", "Button")}
    children = [card([880, 1000], [
        label("Title", "Your privacy", 60, DARK, box=[780, 110], pos=[0, 390]),
        label("Text", "Please read how we treat your data\nbefore you play.", 40, GREY, box=[780, 180],
              pos=[0, 230]),
        button("Privacy", "Privacy policy", [560, 110], [0, 60], GREY, font=40),
        button("Agreement", "User agreement", [560, 110], [0, -70], GREY, font=40),
        button("Agree", "Agree", [560, 130], [0, -240], GREEN, font=48),
        button("DisAgree", "Disagree", [560, 100], [0, -380], RED, font=40),
    ], color=WHITE)]
    return panel(root, "PrivacyAgreementPanel", fields, children)


# ---- small panels ------------------------------------------------------------


def health_tip_panel():
    root = "HealthGameTipPanel"
    fields = {"m_Txt1": ref(root + "/Box/Text1", "Text"), "m_Txt2": ref(root + "/Box/Text2", "Text"),
              "m_img": ref(root + "/Box/Icon", "Image")}
    children = [card([900, 560], [
        node("Icon", rect(size=[120, 120], pos=[0, 170]), image(GREEN, DISC, raycast=False)),
        label("Text1", "Play in moderation.", 50, DARK, box=[820, 90], pos=[0, 20]),
        label("Text2", "Take a break now and then; rest your eyes.", 38, GREY, box=[820, 140], pos=[0, -130]),
    ], color=WHITE)]
    return panel(root, "HealthGameTipPanel", fields, children)


def logout_confirm_panel():
    root = "LogoutConfirmPanel"
    fields = {"m_ConfirmBtn": ref(root + "/Box/Confirm", "Button"), "m_CancelBtn": ref(root + "/Box/Cancel", "Button")}
    children = [card([860, 640], [
        label("Title", "Log out?", 60, DARK, box=[780, 110], pos=[0, 210]),
        label("Text", "This erases your progress on this device and closes the game.", 40, DARK,
              box=[700, 160], pos=[0, 50]),
        button("Confirm", "Log out", [320, 120], [-180, -190], RED, font=44),
        button("Cancel", "Cancel", [320, 120], [180, -190], GREY, font=44),
    ], color=WHITE)]
    return panel(root, "LogOutConfirmPanel", fields, children)


def claim_panel():
    root = "ClaimPanel"
    fields = {"m_ClaimBtn": ref(root + "/Box/Claim", "Button")}
    children = [card([800, 500], [
        label("Title", "Your reward", 56, DARK, box=[700, 110], pos=[0, 140]),
        button("Claim", "Claim", [420, 130], [0, -110], GREEN, font=48),
    ], color=WHITE)]
    return panel(root, "ClaimPanel", fields, children)


def log_tools_panel():
    root = "LogTools"
    fields = {"m_LogBtn": ref(root + "/LogBtn", "Button"), "m_ContentText": ref(root + "/Content", "Text")}
    children = [
        button("LogBtn", "Log", [160, 90], [430, 880], GREY, font=36),
        node("Content", rect(size=[1000, 1400], pos=[0, 80]), text_comp("", 30, DARK, "UpperLeft")),
    ]
    return panel(root, "LogTools", fields, children, dim=False)


def test_panel():
    root = "TestPanel"
    children = [button("StartGame", "Start game", [480, 140], [0, 0], GREEN, font=48)]
    return panel(root, "TestPanel", {}, children)


def main():
    write_pictures()
    write_layout_pictures()
    write_backdrop()
    write("GamePanels/LevelPanel/LevelPanelB", level_panel_b())
    write("GamePanels/LevelPanel/LevelPanelA", level_panel_a())
    write("GamePanels/FaildPanel/FaildPanel", faild_panel())
    write("GamePanels/SuccessPanel/SuccessPanel", success_panel())
    write("GamePanels/SettingPanel/SettingPanel", setting_panel())
    write("GamePanels/ReviewPanel/ReviewPanel", review_panel())
    write("GamePanels/GameRatePanel/GameRatePanel", game_rate_panel())
    write("Common/RatePanel", common_rate_panel())
    write("GamePanels/CheckNetWorkPanel/CheckNetWorkPanel", check_network_panel())
    write("GamePanels/CheatPlayVideoPanel/CheatPlayVideoPanel", cheat_play_video_panel())
    write("GamePanels/GetBackgroundPanel/GetBackgroundPanel", get_background_panel())
    write("GamePanels/PrivacyAgreementPanel/PrivacyAgreementPanel", privacy_panel())
    write("GamePanels/HealthGameTipPanel/HealthGameTipPanel", health_tip_panel())
    write("GamePanels/LogOutConfirmPanel/LogoutConfirmPanel", logout_confirm_panel())
    write("GamePanels/ClaimPanel/ClaimPanel", claim_panel())
    write("GamePanels/LogTools/LogTools", log_tools_panel())
    write("GamePanels/TestPanel/TestPanel", test_panel())


if __name__ == "__main__":
    main()
