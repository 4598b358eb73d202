#!/usr/bin/env python3
"""Writes the wood mode's screen and panels: the screen's objects inside
Scenes/WoodGameScene.json (the object "WoodHud", replaced on each run), the
templates of the prop shop, chest, hourglass and board-editor panels, the
bomb and hand pictures and the hand's skeleton, and the bundle entries of
the panels.

    python3 scripts/make-wood-templates.py      # from the repository root

The screen is laid out on 1080 x 1920 around the board the board camera
shows (board cells from about 590 to 1520 pixels above the bottom edge).
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402
from ui_templates import FULL, img, obj, ref, rt, save, text  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MID = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
TOP = dict(anchorMin=[0.5, 1], anchorMax=[0.5, 1])
BOTTOM = dict(anchorMin=[0.5, 0], anchorMax=[0.5, 0])

WOOD = [0.55, 0.36, 0.2, 1]
DARK_WOOD = [0.33, 0.2, 0.11, 1]
CREAM = [0.99, 0.95, 0.86, 1]
GOLD = [0.98, 0.78, 0.22, 1]
RED = [0.85, 0.3, 0.25, 1]
GREEN = [0.32, 0.7, 0.38, 1]
BLUE = [0.28, 0.52, 0.85, 1]
INK = (0.2, 0.13, 0.07, 1)
DIM = [0, 0, 0, 0.6]


def button(path, name, size, pos, color, caption=None, font=40, anchor=MID, active=True, children=()):
    p = path + "/" + name
    kids = list(children)
    if caption is not None:
        kids.insert(0, obj("Text", [rt(**FULL), text(caption, font)]))
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), img(color, True),
                      {"class": "Button", "fields": {"targetGraphic": ref(p, "Image")}}], kids, active=active)


def label(name, value, size, pos, font, color=(1, 1, 1, 1), anchor=MID, active=True):
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), text(value, font, color)], active=active)


def box(name, size, pos, color, children=(), anchor=MID, active=True, raycast=False):
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), img(color, raycast)], children, active=active)


# ---- the screen ------------------------------------------------------------

# Tutorial anchors, relative to the screen's centre: piece homes sit 605 px
# below it, the board's centre about 90 px above it.
ANCHORS = {
    "00S": [-326, -605], "00E": [326, -330],
    "10S": [-326, -605], "10E": [-420, 465],
    "10T": [0, 620],
    "20": [-300, -700], "20T": [0, 420], "21": [0, 90],
    "30": [0, -700], "31": [0, -605],
    "32S": [0, -605], "32E": [0, 90],
}
PROPS_Y = 175


def prop_button(hud, group, name, cls, caption, x, color):
    p = hud + "/" + group + "/" + name
    use = button(p, "Use", [210, 130], [0, 0], color, caption, 40)
    cancel = button(p, "Cancel", [210, 130], [0, 0], RED, "Cancel", 40, active=False)
    plus = box("Plus", [60, 60], [85, 55], GREEN, [obj("Text", [rt(**FULL), text("+", 44)])])
    badge = box("Badge", [60, 60], [85, 55], GOLD, [obj("Count", [rt(**FULL), text("0", 34, INK)])])
    fields = {"m_UseButton": ref(p + "/Use", "Button"), "m_CancelBtn": ref(p + "/Cancel", "Button"),
              "m_PopCount": ref(p + "/Badge/Count", "Text"),
              "m_AddBtn": [ref(p + "/Plus"), ref(p + "/Badge")]}
    if cls == "MainRotatorBtn":
        fields["m_RatateImages"] = [ref(hud + "/RotateMarks/Mark%d" % k) for k in range(3)]
    return obj(name, [rt(sizeDelta=[210, 130], anchoredPosition=[x, PROPS_Y], **BOTTOM),
                      {"class": cls, "fields": fields}], [use, cancel, plus, badge])


def hud():
    n = "WoodHud"
    top = [
        button(n, "Back", [170, 110], [-430, -85], DARK_WOOD, "Back", 38, TOP),
        button(n, "Store", [170, 110], [430, -85], GOLD, "Store", 38, TOP),
        button(n, "Cheat", [130, 70], [430, -185], [0.4, 0.4, 0.45, 1], "Edit", 30, TOP),
        label("Score", "0", [420, 110], [0, -75], 88, anchor=TOP),
        label("BestTitle", "Best", [120, 50], [-80, -155], 34, (1, 0.9, 0.6, 1), TOP),
        label("Best", "0", [200, 50], [60, -155], 36, (1, 0.9, 0.6, 1), TOP),
    ]
    g1 = n + "/Group1"
    slider = n + "/Group1/Hourglass"
    seg_labels = []
    toggles = []
    for k in range(3):
        # Each marker sits where its segment ends; its labels above and below it.
        x = -75 + 150 * k
        seg_labels.append(label("Mark%dA" % k, "", [120, 40], [x, 42], 28, (1, 0.95, 0.8, 1)))
        seg_labels.append(label("Mark%dB" % k, "", [120, 40], [x, -42], 22, (1, 0.95, 0.8, 0.6)))
        tp = slider + "/Seg%d" % k
        toggles.append(obj("Seg%d" % k, [rt(sizeDelta=[34, 34], anchoredPosition=[x, 0], **MID),
                                         img([0.3, 0.2, 0.1, 1], True),
                                         {"class": "Toggle", "fields": {"isOn": False, "interactable": False,
                                                                        "graphic": ref(tp + "/On", "Image")}}],
                           [obj("On", [rt(sizeDelta=[26, 26], **MID), img(GOLD)])]))
    hourglass = obj("Hourglass", [rt(sizeDelta=[450, 36], anchoredPosition=[0, -280], **TOP),
                                  img(DARK_WOOD),
                                  {"class": "Slider", "fields": {"interactable": False, "minValue": 0, "maxValue": 1,
                                                                 "value": 0,
                                                                 "fillRect": ref(slider + "/Fill", "RectTransform")}}],
                    [obj("Fill", [rt(anchorMin=[0, 0], anchorMax=[0, 1], sizeDelta=[0, 0]), img(GOLD)])]
                    + toggles + seg_labels)
    chest_p = g1 + "/Chest"
    chest = obj("Chest", [rt(sizeDelta=[150, 130], anchoredPosition=[-400, -280], **TOP),
                          {"class": "MainChestBtn", "fields": {
                              "m_TimeText": [ref(chest_p + "/Min", "Text"), ref(chest_p + "/Sec", "Text")],
                              "m_ChestBtn": ref(chest_p + "/Box", "Button"),
                              "m_Bubble": ref(chest_p + "/Bubble", "RectTransform"),
                              "m_MoneyFX": ref(chest_p + "/Sparkle")}}], [
        button(chest_p, "Box", [130, 100], [0, 10], [0.75, 0.45, 0.15, 1], None,
               children=[box("Lid", [130, 30], [0, 35], [0.55, 0.3, 0.1, 1]),
                         box("Lock", [26, 30], [0, 5], GOLD)]),
        label("Min", "60", [60, 40], [-32, -62], 32),
        label("Colon", ":", [20, 40], [0, -62], 32),
        label("Sec", "00", [60, 40], [32, -62], 32),
        box("Sparkle", [170, 150], [0, 10], [1, 0.9, 0.4, 0.25], active=False),
        box("Bubble", [300, 90], [230, 0], CREAM, [obj("Text", [rt(**FULL), text("Treasure inside!", 30, INK)])]),
    ])
    treasure = box("Treasure", [190, 70], [400, -280], [0, 0, 0, 0.35], [
        box("Coin", [50, 50], [-55, 0], GOLD),
        obj("Count", [rt(sizeDelta=[110, 60], anchoredPosition=[30, 0], **MID), text("0", 40)]),
    ], anchor=TOP)
    fxs = [box("Fx%d" % k, [160, 160], [-400, -280], [1, 0.85, 0.3, 0.35], anchor=TOP, active=False)
           for k in range(3)]
    group1 = obj("Group1", [rt(**FULL)], [chest, hourglass, treasure] + fxs)
    g0 = "Group0"
    group0 = obj(g0, [rt(**FULL)], [
        prop_button(n, g0, "Bomb", "MainBombBtn", "Bomb", -300, [0.3, 0.3, 0.35, 1]),
        prop_button(n, g0, "Rotator", "MainRotatorBtn", "Turn", 0, BLUE),
        prop_button(n, g0, "Clearer", "MainClearerBtn", "New", 300, GREEN),
    ])
    marks = obj("RotateMarks", [rt(**FULL)], [
        box("Mark%d" % k, [70, 70], [x, -530], [0.3, 0.6, 1, 0.85], active=False)
        for k, x in enumerate([-326, 0, 326])])
    floating = [label("Points", "+0", [300, 70], [0, 50], 60, (1, 0.95, 0.5, 1), active=False),
                label("Lines", "+0", [300, 70], [0, 150], 56, (0.6, 1, 0.6, 1), active=False)]
    anchors = obj("GuidRoad", [rt(**FULL)], [
        obj(name, [rt(sizeDelta=[10, 10], anchoredPosition=pos, **MID)], active=False)
        for name, pos in ANCHORS.items()])
    mask = obj("GuidMask", [rt(**FULL), img(DIM, True)], active=False)
    bubble = box("GuidBubble", [820, 150], [0, 620], CREAM, [
        obj("Text", [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, -20]), text("", 40, INK)])], active=False)
    hand = obj("GuidHand", [rt(sizeDelta=[110, 140], anchoredPosition=[0, 0], pivot=[0.3, 0.9], **MID),
                            {"class": "UISkeleton", "fields": {"skeleton": "Skeletons/WoodHand", "color": [1, 1, 1, 1],
                                                                "raycastTarget": False,
                                                                "animation": "2", "loop": True}}], active=False)
    cover = obj("LoadCover", [rt(**FULL), img([0.36, 0.23, 0.14, 1], True)])
    fields = {
        "m_HourglassSlider": ref(slider, "Slider"),
        "m_ScoreTxt": [ref(n + "/Score", "Text"), ref(n + "/Best", "Text")],
        "m_SandToggles": [ref(slider + "/Seg%d" % k, "Toggle") for k in range(3)],
        "m_SandTxt": [ref(slider + "/Mark%d%s" % (k, s), "Text") for k in range(3) for s in "AB"],
        "m_TreasureText": ref(g1 + "/Treasure/Count", "Text"),
        "m_WorldsOn": [ref(n + "/Points", "Text"), ref(n + "/Lines", "Text")],
        "m_MainChestBtn": ref(chest_p, "MainChestBtn"),
        "isCheat": True,
        "m_Fxs": [ref(g1 + "/Fx%d" % k) for k in range(3)],
        "m_Parent": ref(n + "/GuidRoad"),
        "m_GuidHand": ref(n + "/GuidHand", "RectTransform"),
        "m_GuidHandSkeleton": ref(n + "/GuidHand", "UISkeleton"),
        "m_GuidText": ref(n + "/GuidBubble/Text", "Text"),
        "m_GuidImage": ref(n + "/GuidBubble", "RectTransform"),
        "m_GuidObject": [ref(n + "/Group0"), ref(n + "/Group1")],
        "m_GuidMask": ref(n + "/GuidMask"),
        "m_StoreBtn": ref(n + "/Store", "Button"),
        "m_BackBtn": ref(n + "/Back", "Button"),
        "m_CheatBtn": ref(n + "/Cheat", "Button"),
        "m_LoadImg": ref(n + "/LoadCover"),
        "m_MainRotateBtn": ref(n + "/Group0/Rotator", "MainRotatorBtn"),
        "m_MainBombBtn": ref(n + "/Group0/Bomb", "MainBombBtn"),
        "m_MainClearBtn": ref(n + "/Group0/Clearer", "MainClearerBtn"),
        "m_HourglassSignalNum": 1000,
    }
    comps = [rt(**FULL), {"class": "Canvas", "fields": {"sortingOrder": -10}},
             {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                  "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
             {"class": "GraphicRaycaster"},
             {"class": "WoodMainPanel", "fields": fields}]
    children = top + [group1, group0, marks] + floating + [anchors, mask, bubble, hand, cover]
    return obj(n, comps, children)


def write_scene():
    path = os.path.join(ROOT, "Scenes", "WoodGameScene.json")
    with open(path) as f:
        scene = json.load(f)
    scene["objects"] = [o for o in scene["objects"] if o.get("name") != "WoodHud"] + [hud()]
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


# ---- panels ----------------------------------------------------------------

def panel_root(n, cls, fields, children):
    comps = [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"}, {"class": cls, "fields": fields}]
    return obj(n, comps, [obj("Dim", [rt(**FULL), img(DIM, True)])] + children)


def pop_store():
    n = "PopStorePanel"
    c = n + "/Card"
    rows = []
    for k, (name, caption, color) in enumerate([("Bom", "Bomb", [0.3, 0.3, 0.35, 1]), ("Rotate", "Turn", BLUE),
                                                ("Clear", "New", GREEN)]):
        y = 220 - k * 210
        rows.append(box("Row%d" % k, [760, 180], [0, y], [0.93, 0.86, 0.72, 1], [
            box("Icon", [130, 130], [-290, 0], color, [obj("Text", [rt(**FULL), text(caption, 34)])]),
            label("PopStorePanel_Describe_Have_%d" % (k + 1), "", [300, 60], [-60, 0], 36, INK),
            button(c + "/Row%d" % k, "Pay", [220, 110], [240, 0], GOLD, None,
                   children=[box("Coin", [40, 40], [-60, 0], [0.9, 0.6, 0.1, 1]),
                             obj("Price", [rt(sizeDelta=[120, 60], anchoredPosition=[20, 0], **MID),
                                           text("0", 40)])]),
        ]))
    card = box("Card", [840, 960], [0, 60], CREAM, [
        label("Title", "Props", [600, 90], [0, 390], 64, INK),
        box("Money", [260, 70], [0, 300], [0, 0, 0, 0.15], [
            box("Coin", [44, 44], [-80, 0], GOLD),
            obj("Count", [rt(sizeDelta=[150, 60], anchoredPosition=[30, 0], **MID), text("0", 40, INK)])]),
    ] + rows + [button(c, "Close", [300, 110], [0, -390], RED, "Close", 44)])
    fields = {"m_BomPayBtn": ref(c + "/Row0/Pay", "Button"), "m_RotatePayBtn": ref(c + "/Row1/Pay", "Button"),
              "m_ClearPayBtn": ref(c + "/Row2/Pay", "Button"), "m_CloseBtn": ref(c + "/Close", "Button"),
              "m_BomPrice": ref(c + "/Row0/Pay/Price", "Text"), "m_RotatePrice": ref(c + "/Row1/Pay/Price", "Text"),
              "m_ClearPrice": ref(c + "/Row2/Pay/Price", "Text"), "m_MoneyText": ref(c + "/Money/Count", "Text")}
    return panel_root(n, n, fields, [card])


def treasure_chest():
    n = "TreasureChestPanel"
    c = n + "/Card"
    card = box("Card", [760, 700], [0, 0], CREAM, [
        label("Title", "Treasure!", [600, 90], [0, 250], 64, INK),
        box("Chest", [260, 200], [0, 60], [0.75, 0.45, 0.15, 1], [box("Lock", [40, 50], [0, 20], GOLD)]),
        box("Reward", [300, 90], [0, -110], [0, 0, 0, 0.12], [
            box("Coin", [56, 56], [-90, 0], GOLD),
            obj("Count", [rt(sizeDelta=[180, 80], anchoredPosition=[30, 0], **MID), text("0", 60, INK)])]),
        button(c, "ChestClaim", [340, 120], [0, -250], GREEN, "Claim", 48),
    ])
    fields = {"m_TreasureButton": ref(c + "/ChestClaim", "Button"), "m_TreasureText": ref(c + "/Reward/Count", "Text"),
              "m_BoxFx": ref(n + "/BoxFx"), "m_CashFx": ref(n + "/CashFx"), "m_BackGround": ref(n + "/Glow"),
              "m_MainPanel": ref(c, "RectTransform")}
    return panel_root(n, n, fields, [
        box("Glow", [900, 900], [0, 0], [1, 0.85, 0.35, 0.25], active=False),
        card,
        box("BoxFx", [300, 300], [0, 0], [1, 0.9, 0.4, 0.6], active=False),
        box("CashFx", [500, 200], [0, -110], [1, 0.85, 0.2, 0.5], active=False)])


def sandglass():
    n = "SandglassPanel"
    c = n + "/Card"
    popup = n + "/Popup"
    card = box("Card", [800, 860], [0, 40], CREAM, [
        label("Title", "Hourglass full!", [700, 90], [0, 340], 60, INK),
        label("Tip", "The chest opens in", [700, 60], [0, 250], 38, INK),
        label("Min", "00", [120, 90], [-75, 160], 72, INK),
        label("Colon", ":", [40, 90], [0, 160], 72, INK),
        label("Sec", "00", [120, 90], [75, 160], 72, INK),
        box("Glass", [140, 200], [0, -20], [0.85, 0.7, 0.4, 1], [
            box("Fx%d" % k, [160, 60 + 60 * k], [0, -70 + 30 * k], [1, 0.8, 0.3, 0.5], active=False)
            for k in range(3)]),
        button(c, "Small", [420, 120], [0, -240], BLUE, None, active=False,
               children=[label("Text", "Cut the wait", [380, 60], [0, 0], 40)]),
        button(c, "Video", [480, 130], [0, -240], GREEN, None, active=False, children=[
            box("AdMark", [70, 50], [-180, 0], [0.2, 0.2, 0.2, 0.8],
                [obj("Text", [rt(**FULL), text("AD", 28)])]),
            label("Cut", "-0m", [240, 70], [30, 0], 52)]),
        button(c, "Quit", [320, 90], [0, -370], [0.6, 0.55, 0.5, 1], None, active=False,
               children=[label("Cut", "-0m", [280, 60], [0, 0], 38)]),
    ])
    popup_obj = box("Popup", [700, 480], [0, 0], [0.96, 0.92, 0.84, 1], [
        label("Tip", "Watch a video for a bigger cut?", [640, 80], [0, 150], 38, INK),
        label("Cut", "-0m", [300, 80], [0, 50], 60, INK),
        button(popup, "Video", [360, 110], [0, -80], GREEN, "Watch", 44),
        button(popup, "Close", [90, 90], [300, 190], RED, "X", 44),
    ], active=False)
    fields = {"m_QuitButton": ref(c + "/Quit", "Button"),
              "m_ChangePuzzleButton": [ref(c + "/Small", "Button"), ref(c + "/Video", "Button")],
              "m_TimeText": [ref(c + "/Min", "Text"), ref(c + "/Sec", "Text")],
              "m_RewoardTimeText": ref(c + "/Video/Cut", "Text"), "m_QuitTimeText": ref(c + "/Quit/Cut", "Text"),
              "m_MainObj": ref(c, "RectTransform"), "m_BackGround": ref(n + "/Glow"),
              "m_SandFx": [ref(c + "/Glass/Fx%d" % k) for k in range(3)],
              "m_GuidADImg": ref(c + "/Video/AdMark"), "m_Adpanel_A": ref(popup),
              "m_AdBtn_A": ref(popup + "/Video", "Button"), "m_QuitBtn_A": ref(popup + "/Close", "Button"),
              "m_Text_A": ref(popup + "/Cut", "Text")}
    return panel_root(n, n, fields, [box("Glow", [900, 1000], [0, 40], [1, 0.9, 0.5, 0.2], active=False),
                                     card, popup_obj])


def cheating():
    n = "CheatingPanel"
    c = n + "/Card"
    grid = {"class": "GridLayoutGroup", "fields": {"cellSize": [66, 66], "spacing": [4, 4]}}
    small = {"class": "GridLayoutGroup", "fields": {"cellSize": [34, 34], "spacing": [3, 3]}}
    toggle = obj("Toggle", [rt(sizeDelta=[66, 66], **MID), img([0.85, 0.8, 0.7, 1], True),
                            {"class": "Toggle", "fields": {"isOn": False, "graphic": ref(c + "/Toggle/On", "Image")}}],
                 [obj("On", [rt(**FULL), img([0.6, 0.38, 0.18, 1])])], active=False)
    pieces = [obj("Piece%d" % p, [rt(sizeDelta=[185, 185], anchoredPosition=[-260 + 260 * p, -470], **MID),
                                  img([0.3, 0.25, 0.2, 0.3]), small]) for p in range(3)]
    card = box("Card", [1000, 1500], [0, 0], CREAM, [
        label("Title", "Board editor", [600, 80], [0, 690], 54, INK),
        obj("Board", [rt(sizeDelta=[700, 700], anchoredPosition=[0, 210], **MID), img([0.3, 0.25, 0.2, 0.3]), grid]),
        toggle,
    ] + pieces + [
        button(c, "EditorApply", [300, 110], [-170, -660], GREEN, "Apply", 44),
        button(c, "Withdraw", [300, 110], [170, -660], [0.5, 0.5, 0.55, 1], "Withdraw OK", 36),
    ])
    fields = {"m_ConfirmButton": ref(c + "/EditorApply", "Button"), "m_SuccessWithDraw": ref(c + "/Withdraw", "Button"),
              "m_Toggle": ref(c + "/Toggle"), "m_MapToggleC": ref(c + "/Board"),
              "m_Puzzle_C": [ref(c + "/Piece%d" % p) for p in range(3)]}
    return panel_root(n, n, fields, [card])


def write_panels():
    for name, tree in [("PopStorePanel", pop_store()), ("TreasureChestPanel", treasure_chest()),
                       ("SandglassPanel", sandglass()), ("CheatingPanel", cheating())]:
        save(os.path.join(ROOT, "Resources", "UI", "Panels", "Wood", name + ".prefab.json"), tree)
    path = os.path.join(ROOT, "Resources", "Bundles", "common", "ui", "bundle.json")
    with open(path) as f:
        bundle = json.load(f)
    names = {a["name"] for a in bundle["assets"]}
    for name in ["PopStorePanel", "TreasureChestPanel", "SandglassPanel", "CheatingPanel"]:
        if name not in names:
            bundle["assets"].append({"name": name, "path": "UI/Panels/Wood/" + name})
    with open(path, "w") as f:
        json.dump(bundle, f, indent=2)
        f.write("\n")


# ---- pictures and the hand's skeleton --------------------------------------

def bomb_pixels(s):
    px = []
    c = (s - 1) / 2
    for y in range(s):
        for x in range(s):
            d = math.hypot(x - c, y - c * 1.1)
            if d < s * 0.36:
                shade = int(60 + 50 * max(0.0, 1 - math.hypot(x - c * 0.75, y - c * 0.8) / (s * 0.3)))
                px.append([shade, shade, shade + 10, 255])
            elif abs(x - c) < s * 0.06 and y < s * 0.3:
                px.append([200, 150, 80, 255])
            elif math.hypot(x - c, y - s * 0.08) < s * 0.07:
                px.append([255, 190, 40, 255])
            else:
                px.append([0, 0, 0, 0])
    return px


def hand_pixels(w, h, pressed=False):
    px = []
    skin = [225, 190, 155, 255] if pressed else [255, 224, 189, 255]
    for y in range(h):
        for x in range(w):
            finger = abs(x - w * 0.3) < w * 0.12 and y < h * 0.6
            palm = w * 0.12 < x < w * 0.9 and h * 0.45 < y < h * 0.95
            ring = pressed and abs(math.hypot(x - w * 0.3, y - h * 0.08) - w * 0.2) < 1.5
            px.append(skin if finger or palm else [255, 255, 255, 200] if ring else [0, 0, 0, 0])
    return px


def write_art():
    tex = os.path.join(ROOT, "Resources", "Texture", "Wood")
    write_png(os.path.join(tex, "bomb.png"), 64, 64, bomb_pixels(64))
    write_png(os.path.join(tex, "hand.png"), 44, 56, hand_pixels(44, 56))
    sk = os.path.join(ROOT, "Resources", "Skeletons")
    # The atlas holds the open hand and, beside it, the pressing hand (a
    # little darker, with a ring under the fingertip).
    w, h = 44, 56
    open_hand, pressing = hand_pixels(w, h), hand_pixels(w, h, pressed=True)
    atlas = []
    for y in range(h):
        atlas += open_hand[y * w:(y + 1) * w] + pressing[y * w:(y + 1) * w]
    write_png(os.path.join(sk, "WoodHand.png"), 2 * w, h, atlas)
    # Drawn at the size of the hand's rect, its fingertip on the rect's pivot.
    def picture(name, x):
        return {"slot": "hand", "name": name, "region": [x, 0, w, h], "size": [110, 140], "pivot": [0.3, 0.9]}
    skeleton = {"atlas": "WoodHand", "pixelsPerUnit": 64,
                "slots": [{"name": "hand", "x": 0, "y": 0, "picture": "hand"}],
                "skins": [{"name": "default", "pictures": [picture("hand", 0), picture("press", w)]}],
                # "1" drags: pressed while the hand moves, lifted at the end.
                "clips": [{"name": "1", "duration": 1.2, "keys": [{"time": 0, "slot": "hand", "picture": "press"},
                                                                  {"time": 0.9, "slot": "hand", "picture": "hand"}]},
                          # "2" points: taps twice a second.
                          {"name": "2", "duration": 0.6, "keys": [{"time": 0, "slot": "hand", "picture": "hand"},
                                                                  {"time": 0.3, "slot": "hand", "picture": "press"}]}]}
    with open(os.path.join(sk, "WoodHand.skeleton.json"), "w") as f:
        json.dump(skeleton, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    write_scene()
    write_panels()
    write_art()
