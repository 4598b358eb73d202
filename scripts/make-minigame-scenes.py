#!/usr/bin/env python3
"""Writes the mini-game panel's template and the mini-game scenes (plain
shapes only). Run from the repository root; the files are committed, so run
it again only after changing the layout here."""

from game_words import words
from ui_templates import FULL, img, kept_board, lines_tall, obj, ref, rounded, rt, save, text

MID = dict(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
UNDER_TOP = dict(anchorMin=[0.5, 1], anchorMax=[0.5, 1])
# Pictures drawn by make-minigame-pictures.py.
DISC = "Texture/MiniGame/disc"
PICTURES = "Texture/MiniGame/"


def panel():
    n = "SmallGamePanel"
    top = dict(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1])
    comps = [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"},
             {"class": n, "fields": {
                 "m_JumpBtn": ref(n + "/Top/Jump", "Button"),
                 "m_AgainBtn": ref(n + "/Top/Again", "Button"),
                 "m_TitleText": ref(n + "/Top/Title", "Text"),
                 "m_TipsImg": ref(n + "/Tips", "RectTransform"),
                 "m_TipsText": ref(n + "/Tips/Text", "Text"),
                 "m_MaskObj": ref(n + "/Mask"),
                 "m_NoteObj": ref(n + "/Note"),
                 "m_NoteText": ref(n + "/Note/Text", "Text")}}]
    children = [
        # The bar takes the taps on it, so a game under it never sees them.
        obj("Top", [rt(sizeDelta=[0, 200], **top), img([0.16, 0.2, 0.32, 1], True)], [
            obj("Title", [rt(sizeDelta=[600, 140], anchoredPosition=[0, 20], **MID), text("", 52)]),
            obj("Again", [rt(sizeDelta=[200, 100], anchoredPosition=[-420, 0], **MID), rounded([0.95, 0.6, 0.2, 1], True),
                          {"class": "Button", "fields": {"targetGraphic": ref(n + "/Top/Again", "Image")}}],
                [obj("Text", [rt(**FULL), *words("SmallGame_Again", 38)])]),
            obj("Jump", [rt(sizeDelta=[200, 100], anchoredPosition=[420, 0], **MID), rounded([0.3, 0.7, 0.35, 1], True),
                         {"class": "Button", "fields": {"targetGraphic": ref(n + "/Top/Jump", "Image")}}],
                # A skip costs a video: its mark beside the word (room for "Passer").
                [obj("Text", [rt(sizeDelta=[124, 100], anchoredPosition=[-36, 0], **MID), *words("SmallGame_Skip", 38)]),
                 obj("Video", [rt(sizeDelta=[56, 42], anchoredPosition=[62, 0], **MID),
                               img([1, 1, 1, 1], sprite="UI/Panels/GamePanels/Art/video_icon")])])]),
        # Both hang from the top edge, so they stay under the header on a short
        # screen too (where they were on a 9:16 one).
        obj("Tips", [rt(sizeDelta=[800, 160], anchoredPosition=[0, -460], **UNDER_TOP), img([0, 0, 0, 0.6])],
            [obj("Text", [rt(**FULL), text("", 44)])]),
        # Why an attempt was lost, under the header for a moment.
        obj("Note", [rt(sizeDelta=[900, 140], anchoredPosition=[0, -300], **UNDER_TOP),
                     img([0.84, 0.3, 0.34, 0.95], sprite=PICTURES + "badge")],
            [obj("Text", [rt(**FULL), text("", 48)])], active=False),
        obj("Mask", [rt(**FULL), img([0, 0, 0, 0.01], True)]),
    ]
    save("Resources/UI/Panels/GamePanels/SmallGamePanel/SmallGamePanel.prefab.json", obj(n, comps, children))


def scene_canvas(name, manager, children):
    # The scene's own canvas, drawn under the panels.
    return obj(name, [rt(**FULL), {"class": "Canvas", "fields": {"sortingOrder": -10}},
                      {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                           "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
                      {"class": "GraphicRaycaster"},
                      manager], children)


def close_clock():
    n = "CloseClock"
    variants = []
    # Variant 0: a pale room; variant 1: a night room with the corners nearer.
    # LeftBottom and RightTop only bound where the clock may jump: not drawn.
    for i, (bg, lb, rtp) in enumerate([([0.93, 0.9, 0.82, 1], [-360, -640], [360, 360]),
                                       ([0.18, 0.2, 0.3, 1], [-300, -500], [300, 300])]):
        v = "Variant%d" % i
        p = n + "/" + v
        variants.append(obj(v, [rt(**FULL), img(bg)], [
            obj("LeftBottom", [rt(sizeDelta=[40, 40], anchoredPosition=lb, **MID)]),
            obj("RightTop", [rt(sizeDelta=[40, 40], anchoredPosition=rtp, **MID)]),
            obj("Clock", [rt(sizeDelta=[300, 300], anchoredPosition=[0, 0], **MID),
                          img([1, 1, 1, 1], True, sprite=PICTURES + "alarm_clock"),
                          {"class": "Clock", "fields": {
                              "leftBottomImg": ref(p + "/LeftBottom", "RectTransform"),
                              "rightTopImg": ref(p + "/RightTop", "RectTransform"),
                              "hand": ref(p + "/Clock/Hand"),
                              "selfRT": ref(p + "/Clock", "RectTransform"),
                              "ClockFX": ref(p + "/Fx"),
                              "ClockFXParent": ref(p, "RectTransform")}}],
                # The hand that shows the first tap, its fingertip on the clock.
                [obj("Hand", [rt(sizeDelta=[110, 140], anchoredPosition=[60, -110], pivot=[0.3, 0.9], **MID),
                              img([1, 1, 1, 1], sprite=PICTURES + "hand_point")])]),
            obj("Fx", [rt(sizeDelta=[360, 360], **MID), img([1, 1, 1, 1], sprite=PICTURES + "tap_burst"),
                       {"class": "FlashEffect", "fields": {"m_Duration": 0.5, "m_StartScale": 0.7,
                                                           "m_EndScale": 1.2}}], active=False),
        ], active=(i == 0)))
    mgr = {"class": "CloseClockManager", "fields": {
        "goList": [ref(n + "/Variant0"), ref(n + "/Variant1")],
        "Canvas": ref(n, "RectTransform"),
        "m_RemainCountText": ref(n + "/Remain/Count", "Text")}}
    # What the number counts (on two lines where a language needs them), and
    # the number in a badge.
    remain = obj("Remain", [rt(sizeDelta=[560, 150], anchoredPosition=[0, -360], **UNDER_TOP),
                            img([1, 1, 1, 1], sprite=PICTURES + "badge")], [
        obj("Caption", [rt(sizeDelta=[360, lines_tall(52, 2)], anchoredPosition=[-80, 0], **MID),
                        *words("SmallGame_CloseClock_TapsLeft", 52, (0.3, 0.2, 0.15, 1))]),
        obj("Count", [rt(sizeDelta=[140, 120], anchoredPosition=[190, 0], **MID),
                      text("", 90, (0.85, 0.25, 0.15, 1))])])
    save("Scenes/CloseClock.json", scene_canvas(n, mgr, variants + [remain]))


def clac_price():
    n = "ClacPrice"
    p = n + "/Variant0"
    tag = [0.98, 0.85, 0.35, 1]
    dark = (0.15, 0.15, 0.2, 1)
    keys = []
    # The clear key and a wide zero key share the last row: no empty place.
    layout = [[1, 2, 3], [4, 5, 6], [7, 8, 9], [-1, 0]]
    for r, row in enumerate(layout):
        for c, value in enumerate(row):
            name = "Key_Clear" if value == -1 else "Key_%d" % value
            wide = r == 3 and value == 0
            size = [540, 170] if wide else [250, 170]
            x = 145 if wide else (c - 1) * 290
            keys.append(obj(name, [rt(sizeDelta=size, anchoredPosition=[x, 20 - r * 200], **MID),
                                   img([0.95, 0.55, 0.3, 1] if value == -1 else [1, 1, 1, 1], True),
                                   {"class": "Button", "fields": {"targetGraphic": ref(p + "/" + name, "Image")}},
                                   {"class": "NumberBtn", "fields": {"number": value}}],
                            [obj("Text", [rt(**FULL), text("C" if value == -1 else str(value), 80,
                                                           (1, 1, 1, 1) if value == -1 else dark)])]))
    # The prices, the sum and the keys on one board of a fixed design size
    # (the prices' top at +650, the last row's foot at -665), kept between
    # the header (200 at the top) and the banner's place (at most 50 dp,
    # about 170 at the foot) with room to spare: on a short wide screen it
    # shrinks to fit, on a tall one it stays at its size, centred.
    backdrop = obj("Backdrop", [rt(**FULL), img([0.85, 0.9, 0.95, 1])])
    board = obj("Variant0", [rt(sizeDelta=[1080, 1330], **MID),
                             {"class": "FitInParent", "fields": {"m_Top": 240, "m_Bottom": 240}}], [
        obj("PriceA", [rt(sizeDelta=[300, 180], anchoredPosition=[-240, 560], **MID), img(tag)],
            [obj("Text", [rt(**FULL), text("", 90, dark)])]),
        obj("Plus", [rt(sizeDelta=[120, 120], anchoredPosition=[0, 560], **MID), text("+", 90, dark)]),
        obj("PriceB", [rt(sizeDelta=[300, 180], anchoredPosition=[240, 560], **MID), img(tag)],
            [obj("Text", [rt(**FULL), text("", 90, dark)])]),
        obj("Result", [rt(sizeDelta=[700, 180], anchoredPosition=[0, 300], **MID), img([0.2, 0.24, 0.34, 1])],
            [obj("Text", [rt(**FULL), text("", 100)])]),
    ] + keys)
    comps = [{"class": "SmallGameMgrBase", "fields": {"goList": [ref(p)], "Canvas": ref(n, "RectTransform")}},
             {"class": "ClacPriceManager", "fields": {
                 "numberAText": ref(p + "/PriceA/Text", "Text"), "numberBText": ref(p + "/PriceB/Text", "Text"),
                 "resultText": ref(p + "/Result/Text", "Text"),
                 "num_1_min": 5, "num_1_max": 30, "num_2_min": 5, "num_2_max": 30, "sumMax": 50,
                 "m_CalcTotalCount": 3}}]
    root = scene_canvas(n, comps[0], [backdrop, board])
    root["components"].append(comps[1])
    save("Scenes/ClacPrice.json", root)


def tagged(o, tag):
    o["tag"] = tag
    return o


def app_order():
    n = "AppOrder"
    p = n + "/Variant0"
    columns = [-300, 0, 300]
    icons = ["app_mail", "app_camera", "app_music"]
    slot = [1, 1, 1, 0.55]

    def slots(row, y, filled):
        out = []
        for i, x in enumerate(columns):
            icon = []
            if filled:
                icon = [obj(icons[i], [rt(sizeDelta=[200, 200], **MID),
                                       img([1, 1, 1, 1], True, sprite="Texture/MiniGame/" + icons[i]),
                                       {"class": "DragAPPIcon"}])]
            out.append(tagged(obj("%s%d" % (row, i), [rt(sizeDelta=[240, 240], anchoredPosition=[x, y], **MID),
                                                    img(slot, True)], icon), "Grid"))
        return out

    ink = (0.2, 0.22, 0.35, 1)
    # While it counts down, the cue says what to remember; then what to do.
    count = obj("CountDown", [rt(sizeDelta=[300, 200], anchoredPosition=[0, 540], **MID),
                              text("3", 150, (0.9, 0.35, 0.2, 1))],
                [obj("Cue", [rt(sizeDelta=[900, 90], anchoredPosition=[0, 150], **MID),
                             *words("SmallGame_AppOrder_Remember", 60, ink)])])
    drag_cue = obj("DragCue", [rt(sizeDelta=[960, 160], anchoredPosition=[0, 600], **MID),
                               *words("SmallGame_AppOrder_DragBack", 56, ink)], active=False)
    backdrop = obj("Backdrop", [rt(**FULL), img([0.82, 0.86, 0.96, 1])])
    # The cue, the count and both shelves on one board (from the cue's top to
    # the lower shelf's foot), kept between the header and the banner's place.
    board = kept_board("Variant0", 740, -620, [
        obj("TopShelf", [rt(sizeDelta=[980, 320], anchoredPosition=[0, 250], **MID), img([0.3, 0.36, 0.55, 1])]),
        obj("BottomShelf", [rt(sizeDelta=[980, 320], anchoredPosition=[0, -450], **MID), img([0.45, 0.5, 0.66, 1])]),
    ] + slots("Top", 250, True) + slots("Bottom", -450, False) + [count, drag_cue])
    mgr = {"class": "AppCorrectOrderManager", "fields": {
        "goList": [ref(p)],
        "Canvas": ref(n, "RectTransform"),
        "TopGrid": [ref("%s/Top%d" % (p, i), "RectTransform") for i in range(3)],
        "BottomGrid": [ref("%s/Bottom%d" % (p, i), "RectTransform") for i in range(3)],
        "imgList": [ref("%s/Top%d/%s" % (p, i, icons[i]), "Image") for i in range(3)],
        "m_CountDownText": ref(p + "/CountDown", "Text"),
        "m_CountDownTime": 3,
        "m_MaskImg": ref(n + "/Mask"),
        "m_DragCue": ref(p + "/DragCue")}}
    mask = obj("Mask", [rt(**FULL), img([0, 0, 0, 0.01], True)])
    # Icons are lifted into this while dragged, above every slot.
    lifted = obj("SmallGameCanvas", [rt(**FULL)])
    save("Scenes/AppOrder.json", scene_canvas(n, mgr, [backdrop, board, mask, lifted]))


if __name__ == "__main__":
    panel()
    close_clock()
    clac_price()
    app_order()
