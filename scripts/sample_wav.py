"""Writes mono 16-bit PCM WAV files, for the scripts that synthesise sample
sounds.

    from sample_wav import RATE, write_wav
    write_wav(path, samples)   # samples: floats in -1..1 at RATE Hz (clipped)
"""

import struct
import wave

RATE = 22050


def write_wav(path, samples):
    frames = bytearray()
    for s in samples:
        frames += struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))
