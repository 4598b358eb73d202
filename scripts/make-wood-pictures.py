#!/usr/bin/env python3
"""Draws the wood-block mode's pictures (original sample art) into
Resources/Texture/Wood/: a block, its flying look, a board cell and a lit cell.

    python3 scripts/make-wood-pictures.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_png import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Texture", "Wood")
S = 64


def tile(face, edge_light, edge_dark, grain, border=6):
    px = []
    for y in range(S):
        for x in range(S):
            if x < border and x < S - y:
                c = edge_light
            elif y < border:
                c = edge_light
            elif x >= S - border or y >= S - border:
                c = edge_dark
            else:
                # soft stripes of grain across the face
                t = ((y * 7 + (x * x) // 97) % 23) / 23.0
                k = 1.0 - grain * (1.0 if t < 0.18 else 0.0)
                c = tuple(int(v * k) for v in face)
            px.append(list(c) + [255])
    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "block.png"), S, S, tile((222, 160, 86), (246, 204, 140), (150, 96, 44), 0.12))
    write_png(os.path.join(OUT, "block_fly.png"), S, S, tile((240, 196, 120), (255, 230, 180), (170, 120, 60), 0.08))
    write_png(os.path.join(OUT, "ground.png"), S, S, tile((92, 58, 34), (112, 74, 46), (64, 38, 20), 0.05, 3))
    write_png(os.path.join(OUT, "ground_light.png"), S, S, tile((150, 120, 70), (180, 150, 96), (110, 80, 44), 0.05, 3))


if __name__ == "__main__":
    main()
