#!/usr/bin/env python3
"""Synthesises the game's sample sounds as WAV files (16-bit PCM, mono, 22050 Hz).

    python3 scripts/make-sample-sounds.py [OUT_DIR]      # default: Resources/Audio

Everything is made here from plain tones and envelopes, with no randomness,
so the same files come out every time; the results are committed.

    sfx_click    a short, bright tap for buttons
    WinSound     a rising four-note chime (success)
    LoseSound    a falling three-note tone with a sagging end (failure)
    bgm_main     an 8-second loop at 120 beats a minute: C, A minor, F, G,
                 with a pad, a bass and an arpeggio; note tails wrap around
                 the loop point, so it repeats without a seam
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sample_wav import RATE, write_wav  # noqa: E402

TAU = 2.0 * math.pi


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def attack(t, length):
    return min(1.0, t / length) if length > 0 else 1.0


def fade_end(samples, seconds):
    n = int(seconds * RATE)
    total = len(samples)
    for i in range(max(0, total - n), total):
        samples[i] *= (total - 1 - i) / n
    return samples


def click():
    n = int(0.045 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        tap = (0.6 * math.sin(TAU * 1500 * t) + 0.3 * math.sin(TAU * 3100 * t)) * math.exp(-t / 0.006)
        body = 0.35 * math.sin(TAU * 320 * t) * math.exp(-t / 0.012)
        out.append((tap + body) * attack(t, 0.0005))
    return fade_end(normalise(out, 0.8), 0.005)


def bell(out, start, freq, gain, decay):
    first = int(start * RATE)
    for i in range(len(out) - first):
        t = i / RATE
        v = (math.sin(TAU * freq * t) * math.exp(-t / decay)
             + 0.35 * math.sin(TAU * 2.0 * freq * t) * math.exp(-t / (decay * 0.5))
             + 0.12 * math.sin(TAU * 3.01 * freq * t) * math.exp(-t / (decay * 0.3)))
        out[first + i] += gain * v * attack(t, 0.003)


def win_sound():
    out = [0.0] * int(1.2 * RATE)
    for start, note in ((0.0, 84), (0.09, 88), (0.18, 91), (0.30, 96)):  # C6 E6 G6 C7
        bell(out, start, midi(note), 1.0 if note < 96 else 1.2, 0.35)
    return fade_end(normalise(out, 0.7), 0.05)


def soft_square(phase):
    return (math.sin(phase) + math.sin(3 * phase) / 6.0 + math.sin(5 * phase) / 15.0
            + math.sin(7 * phase) / 35.0)


def lose_sound():
    out = [0.0] * int(1.35 * RATE)
    notes = ((0.0, 0.26, 67, 0.0), (0.28, 0.26, 63, 0.0), (0.56, 0.75, 62, -1.2))  # G4 Eb4 D4, sagging
    for start, length, note, bend in notes:
        first = int(start * RATE)
        phase = 0.0
        count = int((length + 0.04) * RATE)
        for i in range(min(count, len(out) - first)):
            t = i / RATE
            sag = bend * max(0.0, (t - 0.2) / max(length - 0.2, 1e-6)) if bend else 0.0
            wobble = 0.15 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.3) if bend else 0.0
            freq = midi(note + sag + wobble)
            phase += TAU * freq / RATE
            env = attack(t, 0.01)
            if t > length:
                env *= max(0.0, 1.0 - (t - length) / 0.04)
            elif bend:
                env *= 1.0 - 0.5 * t / length
            out[first + i] += 0.5 * env * soft_square(phase)
    return fade_end(normalise(out, 0.6), 0.03)


def add_wrapped(out, start, samples):
    n = len(out)
    first = int(round(start * RATE))
    for i, v in enumerate(samples):
        out[(first + i) % n] += v


def tone(freq, seconds, rise, decay, harmonics, gain):
    samples = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = sum(a * math.sin(TAU * freq * k * t) for k, a in harmonics)
        env = attack(t, rise) * math.exp(-t / decay)
        if t > seconds - 0.05:  # every note ends at zero
            env *= (seconds - t) / 0.05
        samples.append(gain * env * v)
    return samples


def music_loop():
    beat = 0.5
    bars = [  # chord (pad notes), bass root, eighth-note arpeggio
        ((60, 64, 67), 36, (76, 79, 84, 79, 76, 79, 74, 76)),  # C
        ((57, 60, 64), 33, (72, 76, 81, 76, 72, 76, 71, 72)),  # Am
        ((53, 57, 60), 29, (69, 72, 77, 72, 69, 72, 67, 69)),  # F
        ((55, 59, 62), 31, (71, 74, 79, 74, 71, 74, 77, 74)),  # G
    ]
    out = [0.0] * int(len(bars) * 4 * beat * RATE)
    pad_voice = ((1, 1.0), (2, 0.15))
    bass_voice = ((1, 1.0), (3, 0.2))
    pluck_voice = ((1, 1.0), (2, 0.3), (3, 0.08))
    for b, (chord, root, arpeggio) in enumerate(bars):
        bar = b * 4 * beat
        for note in chord:
            add_wrapped(out, bar, tone(midi(note), 2.4, 0.3, 3.0, pad_voice, 0.09))
        for half in (0, 2):
            add_wrapped(out, bar + half * beat, tone(midi(root), 1.1, 0.01, 0.5, bass_voice, 0.3))
        for k, note in enumerate(arpeggio):
            add_wrapped(out, bar + k * beat / 2, tone(midi(note), 0.6, 0.004, 0.18, pluck_voice, 0.16))
    return normalise(out, 0.6)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Resources", "Audio")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in (("sfx_click", click), ("WinSound", win_sound), ("LoseSound", lose_sound),
                       ("bgm_main", music_loop)):
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make())
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
