#!/usr/bin/env python3
"""Writes the templates of the wood-block mode's lose panel (the board's
picture, continue after a video, give up) and game-end panel (score, best
score, the props granted, next game) into Resources/UI/Panels/Wood/.

    python3 scripts/make-wood-end-panels.py      # from the repository root

Both are trees of rectangles, images, texts and buttons on the 1080 x 1920
screen with the panel component on the root; the common UI bundle lists
them under their bare names.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_words import words  # noqa: E402
from ui_templates import FULL, img, obj, ref, rounded, rt, save, text  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FOLDER = os.path.join(ROOT, "Resources", "UI", "Panels", "Wood")
TEX = "Texture/Wood/"
DOT = "Texture/MiniGame/disc"

WOOD = [0.45, 0.29, 0.17, 1]
CREAM = [0.99, 0.94, 0.84, 1]
DARK = [0.27, 0.17, 0.09, 1]
GREEN = [0.3, 0.72, 0.42, 1]
GREY = [0.55, 0.5, 0.46, 1]
ORANGE = [0.96, 0.6, 0.22, 1]
WHITE = (1, 1, 1, 1)


def fit(top=200, bottom=200):
    # The card shrinks to the room between the margins (the banner's place at
    # the foot) on a short wide screen, and stays at its size on a phone,
    # centred in that room.
    return {"class": "FitInParent", "fields": {"m_Top": top, "m_Bottom": bottom}}


def button(path, name, caption, size, pos, color, font=48):
    me = path + "/" + name
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos), rounded(color, True),
                      {"class": "Button", "fields": {"targetGraphic": ref(me, "Image")}},
                      {"class": "ButtonSoundCompo", "fields": {}}],
               [obj("Text", [rt(**FULL), text(caption, font)])])


def label(name, caption, size, pos, font, color=DARK):
    return obj(name, [rt(sizeDelta=size, anchoredPosition=pos), text(caption, font, color)])


def root(name, fields, box, anim):
    comps = [rt(**FULL), {"class": "Canvas"}, {"class": "GraphicRaycaster"}, {"class": name, "fields": fields}]
    if anim:
        # The panel's own element, named after it: it shows when the panel opens.
        comps.append({"class": "UIAnimElement", "fields": {"elementName": name, "showDuration": 0.25,
                                                            "hideDuration": 0.25}})
    return obj(name, comps, [obj("Dim", [rt(**FULL), img([0, 0, 0, 0.6], True)]), box])


# The lose panel's row of the pieces that did not fit: up to three, each a
# 5 x 5 grid of cells the panel turns on by the piece's shape (and centres).
LOSE_PIECES = 3
PIECE_CELL = 34


def piece_cells(name):
    cells = [obj("Cell_%d_%d" % (i, j), [rt(sizeDelta=[PIECE_CELL - 2, PIECE_CELL - 2],
                                            anchoredPosition=[(i - 2) * PIECE_CELL, (j - 2) * PIECE_CELL]),
                                         img([1, 1, 1, 1], sprite=TEX + "block")], active=False)
             for j in range(5) for i in range(5)]
    # Placed along the row by the panel, under the caption.
    return obj(name, [rt(sizeDelta=[5 * PIECE_CELL, 5 * PIECE_CELL], anchoredPosition=[0, -25])],
               [obj("Cells", [rt()], cells)])


def lose_panel():
    n = "LosePanel"
    box = n + "/Box"
    fields = {"m_ChangePuzzleButton": ref(box + "/LoseContinue", "Button"),
              "m_QuitButton": ref(box + "/LoseGiveUp", "Button"),
              "m_RawImg": ref(box + "/Frame/Board", "RawImage")}
    # Tall enough to hide the rescue pieces waiting in front of the homes,
    # and the pieces that did not fit, waiting there too.
    card = obj("Box", [rt(sizeDelta=[920, 1500]), img(CREAM), fit()], [
        obj("Header", [rt(sizeDelta=[920, 170], anchoredPosition=[0, 665]), img(WOOD)], [
            obj("Text", [rt(**FULL), text("No room left!", 66)])]),
        label("Hint", "None of your pieces fits the board.", [860, 70], [0, 545], 38),
        # The board as the render camera sees it.
        obj("Frame", [rt(sizeDelta=[600, 600], anchoredPosition=[0, 200]), img(WOOD)], [
            obj("Board", [rt(sizeDelta=[564, 564]),
                          {"class": "RawImage", "fields": {"color": [1, 1, 1, 1], "raycastTarget": False}}])]),
        # Under the board, the pieces that would not go in.
        obj("Pieces", [rt(sizeDelta=[860, 220], anchoredPosition=[0, -220]), img([0.93, 0.86, 0.74, 1])], [
            obj("Caption", [rt(sizeDelta=[860, 50], anchoredPosition=[0, 80]),
                            *words("Wood_Lose_Pieces", 34, DARK)]),
            *[piece_cells("Piece%d" % k) for k in range(LOSE_PIECES)]]),
        label("Offer", "Watch a video for three single blocks", [860, 60], [0, -375], 36),
        button(box, "LoseContinue", "Continue", [620, 130], [0, -490], GREEN, 54),
        button(box, "LoseGiveUp", "Give up", [620, 110], [0, -640], GREY, 46),
    ])
    return root(n, fields, card, anim=True)


def prop(path, name, caption, x, sprite, colour):
    # The prop's own picture and name, as on the HUD's buttons and in the store.
    me = path + "/" + name
    return obj(name, [rt(sizeDelta=[240, 250], anchoredPosition=[x, -150]), img([0.93, 0.86, 0.74, 1])], [
        obj("Back", [rt(sizeDelta=[124, 124], anchoredPosition=[0, 45]), img(colour, sprite=DOT)]),
        obj("Icon", [rt(sizeDelta=[110, 110], anchoredPosition=[0, 45]), img([1, 1, 1, 1], sprite=sprite)]),
        label("Name", caption, [240, 50], [0, -40], 32),
        label("Count", "+0", [240, 60], [0, -90], 46, ORANGE),
    ]), me + "/Count"


def game_end_panel():
    n = "GameEndPanel"
    box = n + "/Box"
    # The discs behind the icons are the HUD buttons' colours.
    bomb, bomb_count = prop(box, "Bomb", "Bomb", -270, TEX + "bomb", [0.55, 0.55, 0.6, 1])
    rotate, rotate_count = prop(box, "Rotate", "Rotate", 0, TEX + "prop_rotate", [0.28, 0.52, 0.85, 1])
    clear, clear_count = prop(box, "Clearer", "Refresh", 270, TEX + "prop_refresh", [0.32, 0.7, 0.38, 1])
    fields = {"m_BestScoreText": ref(box + "/Best/Value", "Text"),
              "m_CurScoreText": ref(box + "/Score/Value", "Text"),
              "m_NextBtn": ref(box + "/EndNext", "Button"),
              "m_BomCountText": ref(bomb_count, "Text"),
              "m_RotateCountText": ref(rotate_count, "Text"),
              "m_ClearCountText": ref(clear_count, "Text")}
    # A line box is 1.2 times the font's size: the value's rect leaves room for it.
    score = lambda name, caption, y, font: obj(name, [rt(sizeDelta=[860, 190], anchoredPosition=[0, y])], [
        label("Caption", caption, [860, 50], [0, 65], 38),
        label("Value", "0", [860, font * 1.3], [0, -30], font)])
    # 40 above the middle on a phone, as the room's middle.
    card = obj("Box", [rt(sizeDelta=[920, 1240], anchoredPosition=[0, 40]), img(CREAM), fit(160, 240)], [
        obj("Header", [rt(sizeDelta=[920, 170], anchoredPosition=[0, 535]), img(WOOD)], [
            obj("Text", [rt(**FULL), text("Game over", 66)])]),
        score("Score", "Score", 330, 96),
        score("Best", "Best score", 120, 64),
        label("Granted", "Props for the next game", [860, 60], [0, 10], 38),
        bomb, rotate, clear,
        button(box, "EndNext", "Next game", [620, 140], [0, -470], GREEN, 54),
    ])
    return root(n, fields, card, anim=False)


def main():
    save(os.path.join(FOLDER, "LosePanel.prefab.json"), lose_panel())
    save(os.path.join(FOLDER, "GameEndPanel.prefab.json"), game_end_panel())


if __name__ == "__main__":
    main()
