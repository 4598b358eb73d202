#!/usr/bin/env python3
"""Makes the wood-block mode's ten short sounds (original, synthesised) into
Resources/Audio/Wood/, one per sound name the mode plays.

    python3 scripts/make-wood-sounds.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_wav import RATE, write_wav  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Audio", "Wood")


def sweep(f0, f1, seconds, gain=0.5, knock=False):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = f0 + (f1 - f0) * t
        phase += 2 * math.pi * f / RATE
        env = min(1.0, i / (0.005 * RATE)) * (1 - t) ** (3 if knock else 1.5)
        wave_ = math.sin(phase) + (0.4 * math.sin(3 * phase) if knock else 0.0)
        out.append(gain * env * wave_)
    return out


SOUNDS = {
    "AddMoney": lambda: sweep(900, 1500, 0.25) + sweep(1200, 1800, 0.2),
    "AddScore": lambda: sweep(700, 1100, 0.15),
    "Fail": lambda: sweep(400, 180, 0.6),
    "OpenPanel": lambda: sweep(500, 800, 0.18, 0.35),
    "Pop_Bom": lambda: sweep(160, 40, 0.5, 0.8, True),
    "Pop_Rotate": lambda: sweep(600, 900, 0.12) + sweep(900, 600, 0.12),
    "PuzzleDown": lambda: sweep(260, 180, 0.12, 0.7, True),
    "PuzzleEliminate": lambda: sweep(500, 1200, 0.35, 0.5),
    "PuzzleRegenerate": lambda: sweep(400, 700, 0.2, 0.4),
    "PuzzleReturn": lambda: sweep(500, 300, 0.15, 0.4),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(OUT, name + ".wav"), make())


if __name__ == "__main__":
    main()
