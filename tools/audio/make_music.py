#!/usr/bin/env python3
"""Composes the game's music from a few rules and writes it as small mono OGG
files under assets/Audio/Music/ (encoded by sox): a calm loop for the menus,
one loop for each of the seven zones, and two short stings, one for a won
level and one for a lost one.

Each loop is eight bars over a four-chord progression: a plucked bass on the
roots, a soft pad on the chords, an arpeggio of chord tones in eighths and a
light kit. Notes that ring past the end wrap round to the start, so the loop
joins without a click. The tunes come from a seeded random walk over the
chord tones, so every run writes the same music. Standard library only."""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Audio", "Music")

# Scales as semitone steps from the key's root.
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
MIXOLYDIAN = [0, 2, 4, 5, 7, 9, 10]
PHRYGIAN_DOMINANT = [0, 1, 4, 5, 7, 8, 10]

# name: (key as a MIDI note, scale, beats per minute, chords as scale degrees
#        from 0, lead wave, kit: 0 none, 1 light, 2 full, seed)
TRACKS = {
    "Menu": (53, MAJOR, 96, [0, 5, 3, 4], "triangle", 0, 11),
    "Zone1": (48, MAJOR, 120, [0, 4, 5, 3], "square", 2, 21),
    "Zone2": (50, PHRYGIAN_DOMINANT, 104, [0, 1, 0, 6], "saw", 2, 32),
    "Zone3": (55, MIXOLYDIAN, 112, [0, 6, 3, 0], "triangle", 2, 43),
    "Zone4": (57, MINOR, 92, [0, 5, 2, 6], "sine", 1, 54),
    "Zone5": (52, MINOR, 132, [0, 0, 5, 6], "square", 2, 65),
    "Zone6": (53, MINOR, 140, [0, 6, 5, 4], "saw", 2, 76),
    "Zone7": (47, DORIAN, 116, [0, 3, 6, 4], "triangle", 1, 87),
}


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def oscillator(kind, phase):
    p = phase % 1.0
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    if kind == "triangle":
        return 4.0 * abs(p - 0.5) - 1.0
    return math.sin(2.0 * math.pi * p)


def add_note(buf, start, seconds, hz, kind, gain, attack=0.005, decay=6.0, wrap=True):
    """Adds one note from sample `start`: a short attack, then an exponential decay."""
    n = int(seconds * RATE)
    step = hz / RATE
    length = len(buf)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # Fade the last 10 ms so a cut note does not click.
        if n - i < 220:
            env *= (n - i) / 220.0
        j = start + i
        if j >= length:
            if not wrap:
                break
            j %= length
        buf[j] += gain * env * oscillator(kind, i * step)


def add_noise(buf, start, seconds, gain, decay, bright, rng):
    n = int(seconds * RATE)
    last = 0.0
    for i in range(n):
        white = rng.uniform(-1.0, 1.0)
        # A bright hiss is the noise's change from sample to sample; a dull one the noise itself.
        sample = white - last if bright else white
        last = white
        buf[(start + i) % len(buf)] += gain * math.exp(-decay * i / RATE) * sample


def add_kick(buf, start, gain):
    n = int(0.16 * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += (45.0 + 90.0 * math.exp(-30.0 * t)) / RATE
        buf[(start + i) % len(buf)] += gain * math.exp(-18.0 * t) * math.sin(2.0 * math.pi * phase)


def chord(key, scale, degree):
    """The triad on a scale degree, as MIDI notes."""
    notes = []
    for k in (0, 2, 4):
        d = degree + k
        notes.append(key + scale[d % 7] + 12 * (d // 7))
    return notes


def loop(key, scale, bpm, progression, lead, kit, seed):
    rng = random.Random(seed)
    beat = 60.0 / bpm
    bars = 8
    buf = [0.0] * int(round(bars * 4 * beat * RATE))
    at = lambda beats: int(round(beats * beat * RATE))
    # The tune: a walk over the chord tones, eighth by eighth, that rests now and then.
    index = 1
    for bar in range(bars):
        triad = chord(key, scale, progression[bar % 4])
        base = bar * 4
        # Bass: the root, plucked on beats 1 and 3, an octave below, with a passing fifth.
        add_note(buf, at(base), beat * 1.8, freq(triad[0] - 12), "sine", 0.34, decay=2.5)
        add_note(buf, at(base + 2), beat * 1.4, freq(triad[0] - 12), "sine", 0.30, decay=3.0)
        add_note(buf, at(base + 3.5), beat * 0.45, freq(triad[2] - 12), "sine", 0.18, decay=5.0)
        # Pad: the triad for the whole bar, quiet and slow.
        for note in triad:
            add_note(buf, at(base), beat * 4, freq(note), "triangle", 0.045, attack=0.25, decay=0.4)
        # Lead.
        tones = triad + [triad[0] + 12, triad[1] + 12]
        for eighth in range(8):
            if rng.random() < 0.18:
                continue
            index = max(0, min(len(tones) - 1, index + rng.choice((-2, -1, 1, 1, 2))))
            add_note(buf, at(base + eighth * 0.5), beat * 0.48, freq(tones[index] + 12), lead,
                     0.09 if lead in ("square", "saw") else 0.16, decay=7.0)
        # Kit.
        if kit:
            for b in range(4):
                if kit == 2 and b in (0, 2):
                    add_kick(buf, at(base + b), 0.5)
                if kit == 2 and b in (1, 3):
                    add_noise(buf, at(base + b), 0.12, 0.16, 30.0, False, rng)
                for half in (0, 0.5):
                    add_noise(buf, at(base + b + half), 0.035, 0.07, 90.0, True, rng)
    return buf


def sting(notes, seconds, lead, final_decay):
    """A short phrase that does not loop: notes as (start in seconds, MIDI note, length)."""
    buf = [0.0] * int(seconds * RATE)
    for start, note, length in notes:
        add_note(buf, int(start * RATE), length, freq(note), lead, 0.2, decay=final_decay, wrap=False)
        add_note(buf, int(start * RATE), length, freq(note - 12), "sine", 0.18, decay=final_decay, wrap=False)
    return buf


def write_ogg(name, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.8 / peak
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, name + ".wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))
        out = os.path.join(OUT, name + ".ogg")
        # Quality 0 of mono 22 kHz is near 30 kbit/s: small, and clean enough for a phone speaker.
        # The low-pass takes the edge off the square and saw waves' upper harmonics.
        subprocess.run(["sox", "-R", "-D", wav_path, "-C", "0", out, "lowpass", "4500"], check=True)
    print("wrote", os.path.relpath(out, ROOT), os.path.getsize(out), "bytes")


def main():
    for name, recipe in TRACKS.items():
        write_ogg(name, loop(*recipe))
    # Won: a rising arpeggio that lands on a held major chord.
    write_ogg("Victory", sting([(0.0, 72, 0.2), (0.12, 76, 0.2), (0.24, 79, 0.2), (0.36, 84, 1.6),
                                (0.36, 76, 1.6), (0.36, 79, 1.6)], 2.2, "square", 2.0))
    # Lost: three falling notes that sink onto a low minor chord.
    write_ogg("Defeat", sting([(0.0, 67, 0.3), (0.28, 66, 0.3), (0.56, 65, 0.3), (0.84, 60, 1.3),
                               (0.84, 63, 1.3), (0.84, 55, 1.3)], 2.2, "triangle", 2.2))


if __name__ == "__main__":
    sys.exit(main())
