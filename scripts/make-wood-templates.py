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
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shape_art import Painter, pointing_hand  # noqa: E402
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
WHITE = [1, 1, 1, 1]
# Pictures drawn by make-wood-pictures.py and below.
TEX = "Texture/Wood/"
DOT = "Texture/MiniGame/disc"
# One name and one picture per prop, on the HUD, in the store and on the end panel.
PROPS = [("Bomb", TEX + "bomb"), ("Rotate", TEX + "prop_rotate"), ("Refresh", TEX + "prop_refresh")]


def button(path, name, size, pos, color, caption=None, font=40, anchor=MID, active=True, children=()):
    p = path + "/" + name
    kids = list(children)
    if caption is not None:
        kids.insert(0, obj("Text", [rt(**FULL), text(caption, font)]))
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), img(color, True),
                      {"class": "Button", "fields": {"targetGraphic": ref(p, "Image")}}], kids, active=active)


def label(name, value, size, pos, font, color=(1, 1, 1, 1), anchor=MID, active=True):
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), text(value, font, color)], active=active)


def box(name, size, pos, color, children=(), anchor=MID, active=True, raycast=False, sprite=None):
    extra = {"sprite": sprite} if sprite else {}
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), img(color, raycast, **extra)], children,
               active=active)


def picture(name, size, pos, sprite, anchor=MID, active=True, color=WHITE, children=()):
    return box(name, size, pos, color, children, anchor=anchor, active=active, sprite=sprite)


def flash(name, size, pos, sprite, anchor=MID, duration=0.6):
    # An effect that plays once each time it is shown, then hides itself.
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos, **anchor), img(WHITE, sprite=sprite),
                      {"class": "FlashEffect", "fields": {"m_Duration": duration}}], active=False)


# ---- the screen ------------------------------------------------------------

# Tutorial anchors, relative to the screen's centre: piece homes sit 605 px
# below it, the board's centre about 90 px above it.
ANCHORS = {
    "00S": [-326, -605], "00E": [326, -330],
    "10S": [-326, -605], "10E": [-420, 465],
    "10T": [0, 680],
    "20": [-300, -700], "20T": [0, 680], "21": [0, 90],
    "30": [0, -700], "31": [0, -605],
    "32S": [0, -605], "32E": [0, 90],
}
# Above the place of the banner (at most 50 dp high, about 170 px at the
# canvas's scale) and below the pieces' homes.
PROPS_Y = 232


def prop_button(hud, group, name, cls, kind, x, color):
    p = hud + "/" + group + "/" + name
    caption, sprite = PROPS[kind]
    use = button(p, "Use", [250, 104], [0, 0], color, None, children=[
        picture("Icon", [84, 84], [-72, 0], sprite),
        label("Text", caption, [150, 60], [35, -2], 34)])
    cancel = button(p, "Cancel", [250, 104], [0, 0], RED, "Cancel", 40, active=False)
    plus = box("Plus", [56, 56], [108, 46], GREEN, [obj("Text", [rt(**FULL), text("+", 44)])], sprite=DOT)
    badge = box("Badge", [56, 56], [108, 46], GOLD, [obj("Count", [rt(**FULL), text("0", 34, INK)])], sprite=DOT)
    fields = {"m_UseButton": ref(p + "/Use", "Button"), "m_CancelBtn": ref(p + "/Cancel", "Button"),
              "m_PopCount": ref(p + "/Badge/Count", "Text"),
              "m_AddBtn": [ref(p + "/Plus"), ref(p + "/Badge")]}
    if cls == "MainRotatorBtn":
        fields["m_RatateImages"] = [ref(hud + "/RotateMarks/Mark%d" % k) for k in range(3)]
    return obj(name, [rt(sizeDelta=[250, 104], anchoredPosition=[x, PROPS_Y], **BOTTOM),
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
    # The hourglass fills with sand from the bottom as the score nears the
    # next chest cut; a dot and a threshold beside each third of the glass.
    seg_labels = []
    toggles = []
    for k in range(3):
        y = -75 + 50 * (k + 1)
        seg_labels.append(label("Mark%dA" % k, "", [120, 40], [150, y], 30, (1, 0.95, 0.8, 1)))
        # the second label of each threshold is not shown: one number per third
        seg_labels.append(label("Mark%dB" % k, "", [120, 40], [150, y], 30, (1, 0.95, 0.8, 1), active=False))
        tp = slider + "/Seg%d" % k
        toggles.append(obj("Seg%d" % k, [rt(sizeDelta=[30, 30], anchoredPosition=[78, y], **MID),
                                         img([0.25, 0.15, 0.08, 1], True, sprite=DOT),
                                         {"class": "Toggle", "fields": {"isOn": False, "interactable": False,
                                                                        "graphic": ref(tp + "/On", "Image")}}],
                           [obj("On", [rt(sizeDelta=[22, 22], **MID), img(GOLD, sprite=DOT)])]))
    hourglass = obj("Hourglass", [rt(sizeDelta=[80, 150], anchoredPosition=[-110, -285], **TOP),
                                  img([0.8, 0.9, 1, 0.25]),
                                  {"class": "Slider", "fields": {"interactable": False, "minValue": 0, "maxValue": 1,
                                                                 "value": 0, "direction": 2,
                                                                 "fillRect": ref(slider + "/Fill", "RectTransform")}}],
                    [obj("Fill", [rt(anchorMin=[0, 0], anchorMax=[1, 0], sizeDelta=[0, 0]), img(GOLD)]),
                     picture("Glass", [120, 200], [0, 0], TEX + "hourglass_glass"),
                     picture("Frame", [120, 200], [0, 0], TEX + "hourglass")]
                    + toggles + seg_labels)
    chest_p = g1 + "/Chest"
    chest = obj("Chest", [rt(sizeDelta=[150, 130], anchoredPosition=[-400, -280], **TOP),
                          {"class": "MainChestBtn", "fields": {
                              "m_TimeText": [ref(chest_p + "/Min", "Text"), ref(chest_p + "/Sec", "Text")],
                              "m_ChestBtn": ref(chest_p + "/Box", "Button"),
                              "m_Bubble": ref(chest_p + "/Bubble", "RectTransform"),
                              "m_MoneyFX": ref(chest_p + "/Sparkle")}}], [
        obj("Box", [rt(sizeDelta=[142, 120], anchoredPosition=[0, 10], **MID), img(WHITE, True, sprite=TEX + "chest"),
                    {"class": "Button", "fields": {"targetGraphic": ref(chest_p + "/Box", "Image")}}]),
        label("Min", "60", [60, 40], [-32, -62], 32),
        label("Colon", ":", [20, 40], [0, -62], 32),
        label("Sec", "00", [60, 40], [32, -62], 32),
        flash("Sparkle", [200, 200], [0, 10], TEX + "sparkle", duration=0.8),
        box("Bubble", [300, 90], [230, 0], CREAM, [obj("Text", [rt(**FULL), text("Treasure inside!", 30, INK)])],
            sprite=TEX + "bubble_small"),
    ])
    treasure = box("Treasure", [190, 70], [400, -280], [0, 0, 0, 0.35], [
        picture("Coin", [56, 56], [-55, 0], TEX + "coin"),
        obj("Count", [rt(sizeDelta=[110, 60], anchoredPosition=[30, 0], **MID), text("0", 40)]),
    ], anchor=TOP)
    fxs = [flash("Fx%d" % k, [220, 220], [-400, -275], TEX + "sparkle", anchor=TOP, duration=1.2)
           for k in range(3)]
    group1 = obj("Group1", [rt(**FULL)], [chest, hourglass, treasure] + fxs)
    g0 = "Group0"
    group0 = obj(g0, [rt(**FULL)], [
        prop_button(n, g0, "Bomb", "MainBombBtn", 0, -320, [0.3, 0.3, 0.35, 1]),
        prop_button(n, g0, "Rotator", "MainRotatorBtn", 1, 0, BLUE),
        prop_button(n, g0, "Clearer", "MainClearerBtn", 2, 320, GREEN),
    ])
    marks = obj("RotateMarks", [rt(**FULL)], [
        picture("Mark%d" % k, [70, 70], [x, -530], TEX + "prop_rotate", active=False)
        for k, x in enumerate([-326, 0, 326])])
    floating = [label("Points", "+0", [300, 70], [0, 50], 60, (1, 0.95, 0.5, 1), active=False),
                label("Lines", "+0", [360, 70], [0, 150], 48, (0.6, 1, 0.6, 1), active=False),
                label("BombMissed", "Nothing to blast there!", [900, 80], [0, 90], 52, active=False)]
    anchors = obj("GuidRoad", [rt(**FULL)], [
        obj(name, [rt(sizeDelta=[10, 10], anchoredPosition=pos, **MID)], active=False)
        for name, pos in ANCHORS.items()])
    mask = obj("GuidMask", [rt(**FULL), img(DIM, True)], active=False)
    bubble = box("GuidBubble", [720, 150], [0, 680], WHITE, [
        obj("Text", [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-60, -40], anchoredPosition=[0, 10]),
                     text("", 40, INK)])], active=False, sprite=TEX + "bubble")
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
        "m_BombMissedNote": ref(n + "/BombMissed", "Text"),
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
    for k, (name, colour) in enumerate([("Bom", [0.55, 0.55, 0.6, 1]), ("Rotate", BLUE), ("Clear", GREEN)]):
        caption, sprite = PROPS[k]
        y = 220 - k * 210
        rows.append(box("Row%d" % k, [760, 180], [0, y], [0.93, 0.86, 0.72, 1], [
            box("Back", [140, 140], [-290, 0], colour, sprite=DOT),
            picture("Icon", [124, 124], [-290, 0], sprite),
            label("Name", caption, [300, 60], [-60, 30], 42, INK),
            label("PopStorePanel_Describe_Have_%d" % (k + 1), "", [300, 50], [-60, -32], 32, INK),
            button(c + "/Row%d" % k, "Pay", [220, 110], [240, 0], GOLD, None,
                   children=[picture("Coin", [48, 48], [-60, 0], TEX + "coin"),
                             obj("Price", [rt(sizeDelta=[120, 60], anchoredPosition=[20, 0], **MID),
                                           text("0", 40, INK)])]),
        ]))
    # The balance above the rows, the close button below them.
    card = box("Card", [840, 1080], [0, 40], CREAM, [
        label("Title", "Props", [600, 90], [0, 460], 64, INK),
        box("Money", [260, 70], [0, 365], [0, 0, 0, 0.15], [
            picture("Coin", [50, 50], [-80, 0], TEX + "coin"),
            obj("Count", [rt(sizeDelta=[150, 60], anchoredPosition=[30, 0], **MID), text("0", 40, INK)])]),
    ] + rows + [button(c, "Close", [300, 110], [0, -430], RED, "Close", 44)])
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
        picture("Chest", [260, 220], [0, 60], TEX + "chest_open"),
        box("Reward", [300, 90], [0, -110], [0, 0, 0, 0.12], [
            picture("Coin", [60, 60], [-90, 0], TEX + "coin"),
            obj("Count", [rt(sizeDelta=[180, 80], anchoredPosition=[30, 0], **MID), text("0", 60, INK)])]),
        button(c, "ChestClaim", [340, 120], [0, -250], GREEN, "Claim", 48),
    ])
    fields = {"m_TreasureButton": ref(c + "/ChestClaim", "Button"), "m_TreasureText": ref(c + "/Reward/Count", "Text"),
              "m_BoxFx": ref(n + "/BoxFx"), "m_CashFx": ref(n + "/CashFx"), "m_BackGround": ref(n + "/Glow"),
              "m_MainPanel": ref(c, "RectTransform")}
    return panel_root(n, n, fields, [
        picture("Glow", [1000, 1000], [0, 60], TEX + "glow", active=False),
        card,
        flash("BoxFx", [360, 360], [0, 60], TEX + "sparkle"),
        flash("CashFx", [420, 420], [0, -110], TEX + "sparkle", duration=0.8)])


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
        picture("Glass", [140, 230], [0, -20], TEX + "hourglass_full", children=[
            flash("Fx%d" % k, [200, 200], [0, -70 + 70 * k], TEX + "sparkle", duration=1.0)
            for k in range(3)]),
        button(c, "Small", [420, 120], [0, -240], BLUE, None, active=False,
               children=[label("Text", "Cut the wait", [380, 60], [0, 0], 40)]),
        # The video's offer says what it does: a video cuts the chest's wait.
        button(c, "Video", [560, 150], [0, -240], GREEN, None, active=False, children=[
            box("AdMark", [70, 50], [-220, 0], [0.2, 0.2, 0.2, 0.8],
                [obj("Text", [rt(**FULL), text("AD", 28)])]),
            label("Caption", "Watch a video", [420, 56], [40, 30], 40),
            obj("Wait", [rt(sizeDelta=[220, 56], anchoredPosition=[-75, -30], **MID),
                         text("Chest wait", 34, align="MiddleRight")]),
            obj("Cut", [rt(sizeDelta=[200, 56], anchoredPosition=[145, -30], **MID),
                        text("-0m", 44, align="MiddleLeft")])]),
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
    return panel_root(n, n, fields, [picture("Glow", [1000, 1000], [0, 40], TEX + "glow", active=False),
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

def write_art():
    tex = os.path.join(ROOT, "Resources", "Texture", "Wood")
    # The hand at the size it is drawn, its fingertip on the rect's pivot.
    w, h = 110, 140
    hand = Painter(w, h)
    pointing_hand(hand, 0.3 * w, 0.1 * h + 1)
    hand.write(os.path.join(tex, "hand.png"))
    sk = os.path.join(ROOT, "Resources", "Skeletons")
    # The atlas holds the open hand and, beside it, the pressing hand (a
    # little darker, with a ring round the fingertip).
    atlas = Painter(2 * w, h)
    pointing_hand(atlas, 0.3 * w, 0.1 * h + 1)
    pointing_hand(atlas, w + 0.3 * w, 0.1 * h + 1, pressed=True)
    atlas.write(os.path.join(sk, "WoodHand.png"))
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
