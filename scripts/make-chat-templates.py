#!/usr/bin/env python3
"""Writes the chat panel's templates: the panel, both bubbles, both answer
items and the typing indicator. Run from the repository root; the files are
committed, so run it again only after changing the layout here."""

import json
import os

from shape_art import GUIDE_HAND_SIZE, GUIDE_HAND_TIP
from smooth_canvas import Canvas
from ui_templates import FULL, img, obj, ref, rounded, rt, save, text

# The radius of the shared rounded shape (ui_templates.ROUND), drawn here.
ART = "UI/Panels/GamePanels/Art"
ROUND_RADIUS = 36


def write_rounded():
    folder = os.path.join("Resources", ART)
    side = ROUND_RADIUS * 2 + 8
    shape = Canvas(side, side)
    shape.round_rect(0, 0, side, side, ROUND_RADIUS, (255, 255, 255))
    shape.save(os.path.join(folder, "rounded_shape.png"))
    b = ROUND_RADIUS + 2
    with open(os.path.join(folder, "rounded.sprite.json"), "w") as f:
        json.dump({"texture": "rounded_shape", "border": [b, b, b, b]}, f, indent=2)
        f.write("\n")


TAIL = ART + "/bubble_tail_"
TAIL_SIZE = 54
# How far the tail reaches out of the bubble; the rest fills its corner.
TAIL_OUT = TAIL_SIZE - ROUND_RADIUS
BUBBLE_X = 150


def write_tails():
    # The partner's tail: a flat top, a straight side that joins the
    # bubble's left edge and a slope down to it; the player's is its mirror.
    s = TAIL_SIZE
    for side, points in (("left", [(0, 2), (s, 2), (s, s - 2)]), ("right", [(0, 2), (s, 2), (0, s - 2)])):
        shape = Canvas(s, s)
        shape.polygon(points, (255, 255, 255))
        shape.save(os.path.join("Resources", ART, "bubble_tail_%s.png" % side))


TOP = dict(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1])
# The room above the first bubble that the level's title card shows in.
TITLE_ROOM = 130
TOPR = dict(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1])


def bubble(name, user):
    side = TOPR if user else TOP
    sx = -1 if user else 1
    fill = [0.58, 0.9, 0.52, 1] if user else [1, 1, 1, 1]
    p = name + "/Root"
    return obj(name, [rt(sizeDelta=[1000, 159]),
                      {"class": "ChatItemBase", "fields": {
                          "m_ChatTextBg": ref(p + "/Bg", "RectTransform"),
                          "m_ChatStrText": ref(p + "/Bg/Text", "Text"),
                          "m_ChatImg": ref(p + "/Img", "RawImage"),
                          "m_HeadIconImg": ref(p + "/Head", "RawImage"),
                          "m_Root": ref(p, "RectTransform"),
                          "isUserChat": user,
                          # the text keeps the same room on both sides
                          "m_TextPosOffsetX": 0, "m_TextParentWidthOffset": 64}}],
               [obj("Root", [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], anchoredPosition=[0, -40])], [
                   obj("Head", [rt(sizeDelta=[96, 96], anchoredPosition=[sx * 24, -8], **side),
                                {"class": "RawImage", "fields": {"color": [1, 1, 1, 1], "raycastTarget": False}}]),
                   obj("Bg", [rt(sizeDelta=[300, 89], anchoredPosition=[sx * BUBBLE_X, -8], **side), rounded(fill)], [
                       # The tail at the top corner by the head, overlapping the rounded corner.
                       obj("Tail", [rt(sizeDelta=[TAIL_SIZE, TAIL_SIZE], anchorMin=[1 if user else 0, 1],
                                       anchorMax=[1 if user else 0, 1], pivot=[0 if user else 1, 1],
                                       anchoredPosition=[sx * (TAIL_SIZE - TAIL_OUT), 0]),
                                    img(fill, False, sprite=TAIL + ("right" if user else "left"))]),
                       obj("Text", [rt(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0, 1], sizeDelta=[300, 50]),
                                    text("", 36, (0.12, 0.12, 0.15, 1), "MiddleLeft")])]),
                   obj("Img", [rt(sizeDelta=[300, 300], anchoredPosition=[sx * BUBBLE_X, -8], **side),
                               {"class": "RawImage", "fields": {"color": [1, 1, 1, 1], "raycastTarget": False}}],
                       active=False)])])


def answer(name, b):
    p = name
    comps = [rt(sizeDelta=[960, 120]), rounded([1, 1, 1, 1], True), {"class": "Button", "fields": {"targetGraphic": ref(p, "Image")}}]
    fields = {"m_Text": ref(p + "/Text", "Text"), "m_Btn": ref(p, "Button"), "m_Image": ref(p, "Image")}
    children = [obj("Text", [rt(**FULL), text("", 38, (0.1, 0.35, 0.75, 1))])]
    if b:
        comps.append({"class": "CanvasGroup"})
        fields.update({
            "m_Texts": [ref(p + "/Chosen/Label", "Text"), ref(p + "/Other/Label", "Text")],
            "percentageImages": [ref(p + "/Chosen", "Image"), ref(p + "/Chosen/Fill", "Image"),
                                 ref(p + "/Other", "Image"), ref(p + "/Other/Fill", "Image"),
                                 ref(p + "/Chosen/Mark", "Image")],
            "percentageTexts": [ref(p + "/Chosen/Figure", "Text"), ref(p + "/Other/Figure", "Text")]})
        for part, color in (("Chosen", [0.3, 0.7, 0.35, 1]), ("Other", [0.6, 0.6, 0.65, 1])):
            children.append(obj(part, [rt(**FULL), img([0.92, 0.92, 0.94, 1])], [
                obj("Fill", [rt(**FULL), img(color, type="Filled", fillMethod="Horizontal", fillAmount=0)]),
                obj("Label", [rt(anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5], sizeDelta=[600, 0]), text("", 34, (0.1, 0.1, 0.1, 1), "MiddleLeft")]),
                obj("Figure", [rt(anchorMin=[1, 0], anchorMax=[1, 1], pivot=[1, 0.5], sizeDelta=[160, 0], anchoredPosition=[-20, 0]), text("", 34, (0.1, 0.1, 0.1, 1), "MiddleRight")])]
                + ([obj("Mark", [rt(anchorMin=[0, 0.5], anchorMax=[0, 0.5], sizeDelta=[30, 30]), img([0.2, 0.6, 0.3, 1])])] if part == "Chosen" else []),
                active=True))
    comps.append({"class": "AnswerItemB" if b else "AnswerItem", "fields": fields})
    return obj(name, comps, children)


def wait_item():
    return obj("WaitItem", [rt(sizeDelta=[1000, 110])], [
        obj("Bg", [rt(sizeDelta=[160, 80], anchoredPosition=[BUBBLE_X, -8], **TOP), rounded([1, 1, 1, 1])], [
            obj("Dots", [rt(**FULL), text("• • •", 36, (0.45, 0.45, 0.5, 1))])])])


def panel():
    n = "MainGamePanel"
    P = n + "/Layout0"
    comps = [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
             {"class": n, "fields": {
                 "m_ChatScrollRect": ref(P + "/Chat", "ScrollRect"),
                 "m_ChatItemParent": ref(P + "/Chat/Viewport/Content", "RectTransform"),
                 "m_UserAnswerItemParent": ref(P + "/Answers", "RectTransform"),
                 "m_StartTipImg": ref(n + "/TitleStrip/StartTip"),
                 "m_StartTipItem": ref(n + "/TitleStrip/StartTip/Card", "RectTransform"),
                 "m_StartIipImgText": ref(n + "/TitleStrip/StartTip/Card/Title", "Text"),
                 "m_UserNameText_AB": [ref(P + "/Top/Name", "Text")],
                 "m_AgainBtn_AB": [ref(P + "/Top/Again", "Button")],
                 "m_SettingBtn_AB": [ref(P + "/Top/Setting", "Button")],
                 "m_ShareBtn_AB": [ref(P + "/Top/Share", "Button")],
                 "m_LayoutRoots": [ref(P)],
                 "m_StateText": ref(P + "/Top/State", "Text"),
                 "m_HeadIconImg": ref(P + "/Top/Head", "RawImage"),
                 "m_GuideObj": ref(n + "/Guide"),
                 "m_LevelText": ref(P + "/Top/Level", "Text"),
                 "WinFX": ref(n + "/WinFX"),
                 "LoseFx": ref(n + "/LoseFx"),
                 "m_MaskObj": ref(n + "/Mask"),
                 "m_BackgroundImg": ref(n + "/Background", "Image")}}]
    button = lambda name, label, x, color: obj(name, [rt(sizeDelta=[150, 90], anchoredPosition=[x, -35], **TOPR),
                                                      rounded(color, True), {"class": "Button", "fields": {"targetGraphic": ref(P + "/Top/" + name, "Image")}}],
                                               [obj("Text", [rt(**FULL), text(label, 32)])])
    top = obj("Top", [rt(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 170]), img([0.16, 0.42, 0.78, 1])], [
        obj("Head", [rt(sizeDelta=[110, 110], anchoredPosition=[30, -30], **TOP), {"class": "RawImage", "fields": {"raycastTarget": False}}]),
        obj("Name", [rt(sizeDelta=[500, 60], anchoredPosition=[160, -30], **TOP), text("", 44, align="MiddleLeft")]),
        obj("State", [rt(sizeDelta=[500, 44], anchoredPosition=[160, -95], **TOP), text("", 30, (0.85, 0.92, 1, 1), "MiddleLeft")]),
        obj("Level", [rt(sizeDelta=[120, 40], anchoredPosition=[-360, -110], **TOPR), text("", 28)], active=False),
        button("Again", "Again", -200, [0.95, 0.65, 0.2, 1]),
        button("Setting", "Menu", -30, [0.3, 0.3, 0.35, 1]),
        obj("Share", [rt(sizeDelta=[10, 10], **TOPR), img([0, 0, 0, 0], True), {"class": "Button"}], active=False)])
    chat = obj("Chat", [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, -870], anchoredPosition=[0, 265]),
                        {"class": "ScrollRect", "fields": {"content": ref(P + "/Chat/Viewport/Content", "RectTransform"),
                                                           "viewport": ref(P + "/Chat/Viewport", "RectTransform"),
                                                           "horizontal": False, "vertical": True}}], [
        obj("Viewport", [rt(**FULL), img([1, 1, 1, 0.01], True), {"class": "RectClip"}], [
            obj("Content", [rt(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 30]),
                            {"class": "VerticalLayoutGroup", "fields": {
                                "padding": {"left": 20, "right": 20, "top": TITLE_ROOM, "bottom": 0}, "spacing": 10,
                                "childAlignment": "UpperCenter", "childControlWidth": True, "childControlHeight": False,
                                "childForceExpandWidth": True, "childForceExpandHeight": False}}])])])
    # The answers sit above the band the bottom banner covers.
    answers = obj("Answers", [rt(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], sizeDelta=[0, 500], anchoredPosition=[0, 180]),
                              {"class": "VerticalLayoutGroup", "fields": {
                                  "padding": {"left": 60, "right": 60, "top": 40, "bottom": 40}, "spacing": 24,
                                  "childAlignment": "UpperCenter", "childControlWidth": True, "childControlHeight": False,
                                  "childForceExpandWidth": True, "childForceExpandHeight": False}}])
    layout = obj("Layout0", [rt(**FULL)], [top, chat, answers])
    # The level's title sits in a strip of its own under the top bar, in the
    # room the chat leaves above its first bubble, and shows only inside that
    # strip: sliding in, it never passes over a message.
    start = obj("TitleStrip", [rt(anchorMin=[0, 1], anchorMax=[1, 1], sizeDelta=[0, TITLE_ROOM],
                                  anchoredPosition=[0, -170 - TITLE_ROOM / 2]), {"class": "RectClip"}], [
        obj("StartTip", [rt(**FULL)], [
            obj("Card", [rt(sizeDelta=[640, 96], anchoredPosition=[-1100, 0]), rounded([1, 0.97, 0.85, 1])], [
                obj("Title", [rt(**FULL), text("", 44, (0.35, 0.25, 0.1, 1))])])])])
    # A win or a loss is a moment of its own: the chat dims and the caption
    # shows on a card where the answers were, below the last message.
    fx = lambda name, label, color: obj(name, [rt(**FULL), img([0.05, 0.07, 0.12, 0.6])], [
        obj("Card", [rt(sizeDelta=[820, 260], anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 440]),
                     rounded([1, 1, 1, 1])], [
            obj("Text", [rt(**FULL), text(label, 96, color)])])], active=False)
    return obj(n, comps, [
        obj("Backdrop", [rt(**FULL), img([0.93, 0.94, 0.96, 1])]),
        obj("Background", [rt(**FULL), img([1, 1, 1, 1])], active=False),
        layout, start,
        # The first chat's answer hint: "Tap an answer" in the strip between
        # the chat and the first answer, and the guides' hand pointing up at
        # the first answer's right end, its finger tip sliding up onto it
        # (the hand of the first-run guide, in the same place). Both stay
        # below the chat's view, so neither lies over a message.
        obj("Guide", [rt(sizeDelta=[600, 40], anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 660]),
                      {"class": "GuideClickAnswerItem", "fields": {
                          "GuideImg": ref(n + "/Guide/Pointer", "RectTransform"),
                          "topLocalPos": [330, -130, 0], "bottomLocalPos": [330, -70, 0], "ShowTime": 1}}], [
            obj("Text", [rt(**FULL), text("Tap an answer", 32, (0.16, 0.42, 0.78, 1))]),
            # the pointer's place is the finger tip
            obj("Pointer", [rt(sizeDelta=[10, 10])], [
                obj("Hand", [rt(sizeDelta=GUIDE_HAND_SIZE, pivot=GUIDE_HAND_TIP), img([1, 1, 1, 1], sprite="UI/Panels/Guide/Art/hand")])])],
            active=False),
        fx("WinFX", "You did it!", (0.1, 0.48, 0.18, 1)),
        fx("LoseFx", "Oh no...", (0.75, 0.15, 0.15, 1)),
        obj("Mask", [rt(**FULL), img([0, 0, 0, 0], True)], active=False)])


write_rounded()
write_tails()
save("Resources/Prefabs/AIChatItem.prefab.json", bubble("AIChatItem", False))
save("Resources/Prefabs/UserChatItem.prefab.json", bubble("UserChatItem", True))
save("Resources/Prefabs/AnswerItem.prefab.json", answer("AnswerItem", False))
save("Resources/Prefabs/AnswerItemB.prefab.json", answer("AnswerItemB", True))
save("Resources/Prefabs/WaitItem.prefab.json", wait_item())
save("Resources/UI/Panels/GamePanels/MainGamePanel/MainGamePanel.prefab.json", panel())
