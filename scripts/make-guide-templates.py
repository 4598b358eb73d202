#!/usr/bin/env python3
"""Writes the guide panels' templates and the guides' pictures (the
pointing hand, the arrow). Run from the repository root; the files are
committed, so run it again only after changing the layout here."""

import os

from shape_art import GUIDE_HAND_SIZE, GUIDE_HAND_TIP, GUIDE_HAND_TIP_PX, Painter, pointing_hand
from ui_templates import FULL, img, obj, ref, rt, save, text

BOTTOM = dict(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0])

# The pointing hand (its size and finger tip: shape_art).
ART = "UI/Panels/Guide/Art/"
HAND = ART + "hand"
ARROW = ART + "arrow_down"


def write_pictures():
    folder = "Resources/" + ART
    os.makedirs(folder, exist_ok=True)
    hand = Painter(*GUIDE_HAND_SIZE)
    pointing_hand(hand, GUIDE_HAND_TIP_PX[0], GUIDE_HAND_TIP_PX[1], scale=1.1)
    hand.write(folder + "hand.png")
    # The arrow that points down at a target: 60 x 90, orange with a dark rim.
    arrow = Painter(60, 90)
    for grow, colour in [(3, (150, 70, 10)), (0, (250, 140, 40))]:
        arrow.round_rect(18 - grow, 4 - grow, 42 + grow, 52, 6 + grow, colour)
        arrow.polygon([(4 - grow, 44 - grow * 0.6), (56 + grow, 44 - grow * 0.6), (30, 86 + grow)], colour)
    arrow.round_rect(23, 9, 29, 44, 3, (255, 200, 130))
    arrow.write(folder + "arrow_down.png")


def tips_panel():
    p = "MyGuideTipsPanel"
    root = p + "/Root"
    return obj(p, [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
                   {"class": "MyGuideTipsPanel", "fields": {
                       "m_GuideTips": ref(root + "/TextBg/Text", "Text"),
                       "m_Root": ref(root, "Transform"),
                       "m_ContinueBtn": ref(p + "/ContinueBtn", "Button"),
                       "m_GuideManImg": ref(root + "/Man", "Image"),
                       "m_GuideTextBgImg": ref(root + "/TextBg", "Image"),
                       "m_NextImg": ref(root + "/TextBg/Next", "Transform")}}], [
        # The whole screen takes the presses that step the texts on.
        obj("ContinueBtn", [rt(**FULL), img([0, 0, 0, 0.45], True),
                            {"class": "Button", "fields": {"targetGraphic": ref(p + "/ContinueBtn", "Image")}}]),
        obj("Root", [rt(sizeDelta=[1000, 520], anchoredPosition=[0, 140], **BOTTOM)], [
            # The character and the speech box fade in from white at alpha 0.
            obj("Man", [rt(sizeDelta=[240, 240], anchoredPosition=[-340, 200]),
                        img([1, 1, 1, 1], sprite="Texture/head_mia")]),
            obj("TextBg", [rt(sizeDelta=[980, 300], anchoredPosition=[0, -100]), img([1, 1, 1, 1])], [
                obj("Text", [rt(sizeDelta=[900, 220], anchoredPosition=[0, 10]),
                             text("", 44, (0.12, 0.12, 0.15, 1), "MiddleLeft")]),
                obj("Next", [rt(sizeDelta=[48, 48], anchoredPosition=[430, -115]),
                             img([0.95, 0.5, 0.1, 1], sprite="UI/Panels/GamePanels/Art/star")], active=False),
            ]),
        ]),
    ])


def guide_panel():
    p = "MyGuidePanel"
    hand = dict(anchoredPosition=[40, -60], pivot=GUIDE_HAND_TIP)
    return obj(p, [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
                   {"class": "MyGuidePanel", "fields": {
                       "m_CircleShaderControl": ref(p + "/Mask", "CircleShaderControl"),
                       "m_GuideHandBg": ref(p + "/Method1/HandBg", "Transform"),
                       "m_GuideMove": ref(p + "/Method1/HandBg/Move", "Transform"),
                       "m_Hand": ref(p + "/Method1/HandBg/Hand", "Transform"),
                       "m_Hand2": ref(p + "/Method2/Hand2", "Transform"),
                       "m_GuideMethod1": ref(p + "/Method1", "Transform"),
                       "m_GuideMethod2": ref(p + "/Method2", "Transform"),
                       "m_GuideMethod3": ref(p + "/Method3", "Transform"),
                       "m_GuideMove3": ref(p + "/Method3/Move3", "Transform"),
                       "m_DownArrow": ref(p + "/Method3/Arrow", "Transform"),
                       "m_GuideTipsImg": ref(p + "/Tips", "Image"),
                       "m_GuideTipsText": ref(p + "/Tips/Text", "Text")}}], [
        # The darkening mask with its round hole; it takes the presses off the target.
        obj("Mask", [rt(**FULL), img([0, 0, 0, 0.7], True), {"class": "CircleShaderControl"}]),
        obj("Method1", [rt(**FULL)], [
            obj("HandBg", [rt(sizeDelta=[10, 10])], [
                obj("Move", [rt(sizeDelta=[10, 10], anchoredPosition=[70, -100])]),
                obj("Hand", [rt(sizeDelta=GUIDE_HAND_SIZE, **hand), img([1, 1, 1, 1], sprite=HAND)]),
            ]),
        ], active=False),
        obj("Method2", [rt(**FULL)], [
            obj("Hand2", [rt(sizeDelta=GUIDE_HAND_SIZE, pivot=GUIDE_HAND_TIP), img([1, 1, 1, 1], sprite=HAND)]),
        ], active=False),
        obj("Method3", [rt(sizeDelta=[10, 10])], [
            obj("Move3", [rt(sizeDelta=[10, 10], anchoredPosition=[0, 150])]),
            obj("Arrow", [rt(sizeDelta=[60, 90], anchoredPosition=[0, 110], pivot=[0.5, 0]), img([1, 1, 1, 1], sprite=ARROW)]),
        ], active=False),
        obj("Tips", [rt(sizeDelta=[700, 160], anchoredPosition=[0, -500]), img([1, 1, 1, 1])], [
            obj("Text", [rt(sizeDelta=[640, 120]), text("", 40, (0.12, 0.12, 0.15, 1))]),
        ], active=False),
    ])


def words_panel():
    p = "GuideWordsPanel"
    return obj(p, [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
                   {"class": "GuideWordsPanel", "fields": {"m_DisText": ref(p + "/Box/Text", "Text")}}], [
        # A speech box low on the screen with Mia beside it; presses go through.
        obj("Box", [rt(sizeDelta=[980, 300], anchoredPosition=[0, 120], **BOTTOM), img([1, 1, 1, 1])], [
            obj("Man", [rt(sizeDelta=[200, 200], anchoredPosition=[-380, 210]), img([1, 1, 1, 1], sprite="Texture/head_mia")]),
            obj("Text", [rt(sizeDelta=[900, 240]), text("", 44, (0.12, 0.12, 0.15, 1), "MiddleLeft")]),
        ]),
    ])


def clip_panel():
    p = "UIClipPanel"
    return obj(p, [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"}, {"class": "UIClipPanel"}], [
        # The darkening with the spotlight's opening; the command takes the presses.
        obj("Clip", [rt(**FULL), img([0, 0, 0, 0.7]), {"class": "UIClipImage"}]),
    ])


def skip_panel():
    p = "SkipGuidePanel"
    top_right = dict(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1])
    return obj(p, [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
                   {"class": "SkipGuidePanel", "fields": {"m_Text0": ref(p + "/SkipButton/Text", "Text")}}], [
        # The whole screen behind the skip button (a step press when asked for).
        obj("BgButton", [rt(**FULL), img([0, 0, 0, 0], True),
                         {"class": "Button", "fields": {"targetGraphic": ref(p + "/BgButton", "Image")}}]),
        obj("SkipButton", [rt(sizeDelta=[240, 100], anchoredPosition=[-30, -40], **top_right),
                           img([1, 1, 1, 0.9], True),
                           {"class": "Button", "fields": {"targetGraphic": ref(p + "/SkipButton", "Image")}}], [
            obj("Text", [rt(**FULL), text("Skip", 48, (0.12, 0.12, 0.15, 1))]),
        ]),
    ])


if __name__ == "__main__":
    write_pictures()
    save("Resources/UI/Panels/Guide/MyGuidePanel.prefab.json", guide_panel())
    save("Resources/UI/Panels/Guide/MyGuideTipsPanel.prefab.json", tips_panel())
    save("Resources/UI/Panels/Guide/GuideWordsPanel.prefab.json", words_panel())
    save("Resources/UI/Panels/Guide/UIClipPanel.prefab.json", clip_panel())
    save("Resources/UI/Panels/Guide/SkipGuidePanel.prefab.json", skip_panel())
