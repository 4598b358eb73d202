#!/usr/bin/env python3
"""Writes the phone-screen mini-games' scenes and pictures (unlock gesture,
guess the app, delete messages, classification) and the app icons of the guess-name table.
Run from the repository root; the files are committed, so run it again only
after changing the layout here."""

import json

from sample_png import write_png
from shape_art import Painter
from game_words import words
from ui_templates import FULL, img, kept_board, obj, ref, rt, text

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
              [obj("Text", [rt(**FULL), *words("SmallGame_UnlockGestures_TapAgain", 44)])], active=False)
    # The dots, the cues, the count and the tip on one board (from the
    # count's top to the tip's foot), kept between the header and the
    # banner's place.
    backdrop = obj("Backdrop", [rt(**FULL), img([0.1, 0.12, 0.2, 1])])
    phone = kept_board("Phone", 750, -760, dots + [
        obj("Watch", [rt(sizeDelta=[800, 100], anchoredPosition=[0, 480], **MID), *words("SmallGame_UnlockGestures_Watch", 52)]),
        # After the preview: the cue, and a hand that traces the first segment.
        obj("DrawCue", [rt(sizeDelta=[800, 100], anchoredPosition=[0, 480], **MID),
                        *words("SmallGame_UnlockGestures_Draw", 56, (0.55, 0.82, 1, 1))], active=False),
        obj("Hand", [rt(sizeDelta=[110, 140], pivot=[0.3, 0.9], **MID),
                     img([1, 1, 1, 1], sprite="Texture/MiniGame/hand_point")], active=False),
        obj("CountDown", [rt(sizeDelta=[300, 200], anchoredPosition=[0, 640], **MID),
                          text("", 130, (1, 0.85, 0.3, 1))], active=False),
        tip])
    mgr = {"class": "UnlockGestureController", "fields": {
        "goList": [ref(p)], "Canvas": ref(n, "RectTransform"),
        "allPointList": [ref(p + "/" + str(k), "Image") for k in range(9)],
        "m_TotalUnlockPathList": [{"UnlockPathList": [0, 3, 6, 7, 8]}, {"UnlockPathList": [2, 4, 6, 7]}],
        "lineParent": ref("UnlockLines", "Transform"), "maskObj": ref(p + "/Watch"),
        "m_DrawCue": ref(p + "/DrawCue"), "m_Hand": ref(p + "/Hand", "RectTransform"),
        "failureTipsBtn": ref(p + "/FailureTip", "Button"), "m_CountDownText": ref(p + "/CountDown", "Text")}}
    lines = {"name": "UnlockLines", "layer": LINE, "components": []}
    camera = {"name": "LineCamera", "tag": "MainCamera", "layer": LINE, "transform": {"position": [0, 0, -10]},
              "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 9.6, "depth": 20,
                                                            "clearFlags": 3, "cullingMask": 1 << LINE}}]}
    save_scene(n, [scene_canvas(n, [mgr], [backdrop, phone]), lines, camera])


def app_icons():
    # Four invented apps, one picture each, named by the guess-name table;
    # drawn at the largest size they are shown (400 x 400), with smooth edges.
    size = 400

    def icon(name, top, bottom, glyph):
        p = Painter(size, size)
        p.round_rect(0, 0, size, size, 84, shade=(top, bottom))
        glyph(p)
        p.write("Resources/AppIconTex/%s.png" % name)

    def weather(p):
        p.disc(170, 160, 82, (255, 215, 60))
        for cx, cy, r in [(190, 262, 62), (262, 236, 76), (320, 272, 54)]:
            p.disc(cx, cy, r, (255, 255, 255))
        p.round_rect(150, 262, 360, 326, 32, (255, 255, 255))

    def bus(p):
        p.round_rect(80, 90, 320, 290, 36, (40, 50, 70))
        p.round_rect(104, 116, 296, 196, 14, (170, 215, 250))
        p.rect(196, 116, 204, 196, (40, 50, 70))
        for x in (132, 268):
            p.disc(x, 290, 30, (30, 30, 40))
            p.disc(x, 290, 12, (200, 200, 210))
        p.round_rect(110, 226, 150, 250, 8, (255, 230, 120))
        p.round_rect(250, 226, 290, 250, 8, (255, 230, 120))

    def recipes(p):
        p.disc(200, 210, 118, (255, 250, 240))
        p.disc(200, 210, 84, (250, 226, 200))
        p.round_rect(48, 90, 66, 330, 9, (255, 250, 240))
        for x in (40, 57, 74):
            p.round_rect(x - 5, 86, x + 5, 150, 5, (255, 250, 240))
        p.polygon([(334, 90), (352, 90), (352, 330), (336, 330)], (255, 250, 240))

    def notes(p):
        p.round_rect(96, 70, 304, 330, 22, (245, 250, 245))
        for y in (126, 180, 234, 288):
            p.round_rect(130, y - 8, 270, y + 8, 8, (60, 170, 90))

    icon("icon_weather", (90, 160, 240), (50, 110, 220), weather)
    icon("icon_bus", (255, 214, 70), (240, 170, 30), bus)
    icon("icon_recipes", (250, 140, 70), (226, 96, 40), recipes)
    icon("icon_notes", (80, 190, 110), (40, 150, 80), notes)


def pass_picture():
    # The green tick of a right answer, with smooth edges.
    p = Painter(160, 160)
    p.disc(80, 80, 78, (60, 190, 90))
    p.polyline([(46, 82), (70, 106), (116, 58)], 18, (255, 255, 255))
    p.write("Resources/Sprites/Phone/pass.png")


def guess_app():
    n = "GuessAppName"
    p = n + "/Board"

    def answer(name, y):
        # A white card with a dark name; the game paints it on an answer.
        return obj(name, [rt(sizeDelta=[760, 150], anchoredPosition=[0, y], **MID), img([1, 1, 1, 1], True),
                          {"class": "Button", "fields": {"targetGraphic": ref(p + "/" + name, "Image")}}],
                   [obj("Text", [rt(**FULL), text("", 56, (0.16, 0.18, 0.26, 1))])])
    # The question, the icon and both answers on one board, kept between the
    # header and the banner's place.
    backdrop = obj("Backdrop", [rt(**FULL), img([0.86, 0.89, 0.96, 1])])
    board = kept_board("Board", 620, -540, [
        obj("Question", [rt(sizeDelta=[900, 100], anchoredPosition=[0, 560], **MID),
                         *words("SmallGame_GuessAppName_Cue", 60, (0.2, 0.22, 0.3, 1))]),
        obj("Icon", [rt(sizeDelta=[400, 400], anchoredPosition=[0, 200], **MID), img([1, 1, 1, 1])]),
        obj("Pass", [rt(sizeDelta=[160, 160], anchoredPosition=[180, 380], **MID),
                     img([1, 1, 1, 1], sprite="Sprites/Phone/pass")], active=False),
        answer("First", -250), answer("Second", -450)])
    mgr = {"class": "GuessAppNameManager", "fields": {
        "goList": [ref(p)], "Canvas": ref(n, "RectTransform"),
        "m_AppIconImg": ref(p + "/Icon", "Image"),
        "m_FirstBtn": ref(p + "/First", "Button"), "m_SecondBtn": ref(p + "/Second", "Button"),
        "m_FirstBtnText": ref(p + "/First/Text", "Text"), "m_SecondBtnText": ref(p + "/Second/Text", "Text"),
        "passImag": ref(p + "/Pass", "Image"),
        "DeterminedAppName": [{"sceneAppIndex": 0, "DeterminedAppName": [0, 1, 2]},
                              {"sceneAppIndex": 1, "DeterminedAppName": [1, 2, 3]}]}}
    save_scene(n, [scene_canvas(n, [mgr], [backdrop, board])])


def message_row_pictures():
    # A message row drawn at its size: the white card (960 x 150), the
    # bubble tinted with the row's colour (612 x 70, its tail at the lower
    # left), the swipe cue and the red delete mark the card uncovers as it
    # slides.
    folder = "Resources/Sprites/Phone/"
    card = Painter(960, 150)
    card.round_rect(0, 0, 960, 150, 28, (255, 255, 255))
    card.round_outline(1, 1, 959, 149, 27, 2, (222, 226, 236))
    card.write(folder + "message_card.png")
    bubble = Painter(612, 70)
    bubble.polygon([(0, 70), (22, 36), (44, 58)], (255, 255, 255))
    bubble.round_rect(12, 0, 612, 64, 28, (255, 255, 255))
    bubble.write(folder + "message_bubble.png")
    cue = Painter(96, 64)
    grey = (178, 184, 200)
    cue.polyline([(42, 14), (22, 32), (42, 50)], 7, grey)
    cue.polyline([(74, 14), (54, 32), (74, 50)], 7, grey)
    cue.write(folder + "swipe_cue.png")
    mark = Painter(200, 130)
    mark.round_rect(0, 0, 200, 130, 28, (226, 70, 70))
    white = (255, 255, 255)
    mark.round_rect(143, 32, 157, 42, 3, white)   # the lid's handle
    mark.round_rect(128, 40, 172, 48, 3, white)   # the lid
    mark.polygon([(133, 52), (167, 52), (163, 96), (137, 96)], white)
    for x in (143, 150, 157):
        mark.segment(x, 60, x, 88, 3, (226, 70, 70))
    mark.write(folder + "delete_mark.png")


# The senders and what they wrote, row by row (the previews are language keys).
SENDERS = ["Mia", "Leo", "Eva", "Sam", "Ava", "Noah", "Zoe", "Max"]
PREVIEWS = ["DeleteMessage_Preview%d" % i for i in range(8)]


def delete_message():
    n = "DeleteMessage"
    p = n + "/Chat"
    row_path = p + "/Templates/Row"
    slide = row_path + "/Slide"
    dark = (0.13, 0.14, 0.2, 1)
    row = obj("Row", [rt(sizeDelta=[0, 150], anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1]),
                      {"class": "MessageItem", "fields": {
                          "m_Content": ref(slide, "RectTransform"),
                          "HeadIconImg": ref(slide + "/Head", "RawImage"),
                          "m_DeleteShowGo": ref(slide + "/Hint"),
                          "NeedChangeColorImgList": [ref(slide + "/Bubble", "Image")],
                          "NameText": ref(slide + "/Name", "Text"),
                          "PreviewText": ref(slide + "/Bubble/Preview", "Text"),
                          "Names": SENDERS, "PreviewKeys": PREVIEWS}}], [
        # Under the card's right end: uncovered as the card slides left.
        obj("Delete", [rt(sizeDelta=[200, 130], anchoredPosition=[380, 0], **MID),
                       img([1, 1, 1, 1], sprite="Sprites/Phone/delete_mark")]),
        obj("Slide", [rt(**FULL)], [
            obj("Card", [rt(**FULL), img([1, 1, 1, 1], sprite="Sprites/Phone/message_card")]),
            obj("Head", [rt(sizeDelta=[110, 110], anchoredPosition=[-400, 0], **MID),
                         {"class": "RawImage", "fields": {"raycastTarget": False}}]),
            obj("Name", [rt(sizeDelta=[520, 46], anchoredPosition=[-70, 38], **MID),
                         text("", 34, dark, align="MiddleLeft", fontStyle="Bold")]),
            obj("Bubble", [rt(sizeDelta=[612, 70], anchoredPosition=[-34, -24], **MID),
                           img([1, 1, 1, 1], True, sprite="Sprites/Phone/message_bubble")], [
                obj("Preview", [rt(sizeDelta=[560, 64], anchoredPosition=[18, 3], **MID),
                                text("", 32, dark, align="MiddleLeft")])]),
            obj("Hint", [rt(sizeDelta=[96, 64], anchoredPosition=[410, 0], **MID),
                         img([1, 1, 1, 1], sprite="Sprites/Phone/swipe_cue")])])])
    # Between the title bar and the banner's place at the foot of the screen.
    lst = obj("List", [rt(sizeDelta=[1000, 1360], anchoredPosition=[0, -50], **MID), img([0.9, 0.92, 0.96, 1], True),
                       {"class": "ScrollRect", "fields": {"content": ref(p + "/List/Viewport/Content", "RectTransform"),
                                                          "viewport": ref(p + "/List/Viewport", "RectTransform"),
                                                          "horizontal": False}}],
              [obj("Viewport", [rt(**FULL), {"class": "RectClip"}], [
                  obj("Content", [rt(sizeDelta=[0, 0], anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1]),
                                  {"class": "VerticalLayoutGroup", "fields": {
                                      "spacing": 24, "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20},
                                      "childControlWidth": True, "childControlHeight": False,
                                      "childForceExpandWidth": True, "childForceExpandHeight": False}}])])])
    hint = obj("Hint", [rt(sizeDelta=[1000, 80], anchoredPosition=[0, 690], **MID),
                        *words("SmallGame_DeleteMessage_Cue", 42, (0.3, 0.26, 0.36, 1))])
    tip = obj("FailureTip", [rt(sizeDelta=[760, 200], anchoredPosition=[0, 0], **MID), img([0.85, 0.25, 0.3, 1], True),
                             {"class": "Button", "fields": {"targetGraphic": ref(p + "/FailureTip", "Image")}}],
              [obj("Text", [rt(**FULL), text("Wrong colour!", 60)])], active=False)
    # The cue and the list on one board, kept between the header and the
    # banner's place; its foot leaves room for the last row, which the list
    # shows cut at its foot until it is scrolled up.
    backdrop = obj("Backdrop", [rt(**FULL), img([0.86, 0.88, 0.93, 1])])
    chat = kept_board("Chat", 730, -760, [hint, lst, obj("Templates", [rt(**FULL)], [row], active=False), tip])
    mgr = {"class": "DeleteMessageMgr", "fields": {
        "goList": [ref(p)], "Canvas": ref(n, "RectTransform"),
        "messageItemTemplate": ref(row_path), "messgeItemParent": ref(p + "/List/Viewport/Content", "RectTransform"),
        "m_Content": ref(p + "/List/Viewport/Content", "RectTransform"),
        "ContentScrollRect": ref(p + "/List", "ScrollRect"), "failureTipsBtn": ref(p + "/FailureTip", "Button")}}
    save_scene(n, [scene_canvas(n, [mgr], [backdrop, chat])])


def classification():
    n = "Classification"
    root = "SmallGameCanvas"  # icons being dragged are lifted into the object of this name
    p = root + "/Board"
    groups, mgr_groups = [], []
    # Four rows of four slots for three kinds of four icons: each row holds
    # four alike or nothing, and the spare row leaves room to move.
    rows = [470, 150, -170, -490]
    for g, (slots, y) in enumerate([(4, y) for y in rows]):
        gp = p + "/Group%d" % g
        cells = []
        for k in range(slots):
            c = obj("Slot%d" % k, [rt(sizeDelta=[170, 170], anchoredPosition=[(k - (slots - 1) / 2) * 210, 0], **MID),
                                   img([0.86, 0.89, 0.95, 1], True)])
            c["tag"] = "Grid"
            cells.append(c)
        groups.append(obj("Group%d" % g, [rt(sizeDelta=[900, 220], anchoredPosition=[0, y], **MID),
                                          {"class": "GroupManager", "fields": {
                                              "gridList": [ref(gp + "/Slot%d" % k, "Transform") for k in range(slots)]}}],
                          cells))
        mgr_groups.append(ref(gp, "GroupManager"))
    backs = [obj("Back%d" % g, [rt(sizeDelta=[900, 240], anchoredPosition=[0, y], **MID), img([1, 1, 1, 1])])
             for g, y in enumerate(rows)]
    kinds, icons = [], []
    for j in range(3):
        kp = p + "/Icons/Kind%d" % j
        members = []  # one kind shares its name: the groups compare names
        for m in range(4):
            members.append(obj("Kind%d" % j, [rt(sizeDelta=[140, 140], **MID), img([1, 1, 1, 1], True),
                                               {"class": "DragAPPIcon"}]))
        kinds.append(obj("Kind%d" % j, [rt(**FULL)], members))
        icons += [ref(kp + "/Kind%d[%d]" % (j, m), "DragAPPIcon") for m in range(4)]
    # The rows and the cue on one board, kept between the header and the
    # banner's place.
    backdrop = obj("Backdrop", [rt(**FULL), img([0.93, 0.94, 0.97, 1])])
    board = kept_board("Board", 740, -620,
                       backs + groups + [obj("Icons", [rt(**FULL)], kinds),
                                         obj("Hint", [rt(sizeDelta=[900, 100], anchoredPosition=[0, 680], **MID),
                                                      *words("SmallGame_Classification_Cue", 54, (0.2, 0.22, 0.3, 1))])])
    mgr = {"class": "ClassificationManager", "fields": {
        "goList": [ref(p)], "Canvas": ref(root, "RectTransform"), "groupManager": mgr_groups,
        "appIconList": icons, "iconGroups": [ref(p + "/Icons/Kind%d" % j, "Transform") for j in range(3)]}}
    save_scene(n, [scene_canvas(root, [mgr], [backdrop, board])])


if __name__ == "__main__":
    dot_picture()
    unlock()
    app_icons()
    pass_picture()
    guess_app()
    message_row_pictures()
    delete_message()
    classification()
