#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music loop as WAV files (Python 3 standard
library only). Deterministic: the same script writes the same bytes.

    tools/soundgen/soundgen.py [OUT_DIR]      (default: assets/Sounds beside this tree)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100  # mono, 16-bit, at the mixer's rate so loading needs no resampling


# ---- building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds; with wrap, the overflow goes to the start."""
    start = int(at * RATE)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def envelope(n, attack, decay, sustain=0.0, release=0.0, hold=None):
    """Attack and decay to `sustain`, held, then released over the last `release` seconds."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            v = i / max(a, 1)
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / max(d, 1)
        else:
            v = sustain
        if r and i >= n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def exp_decay(n, seconds):
    k = 1.0 / max(seconds * RATE, 1.0)
    return [math.exp(-i * k * 5.0) for i in range(n)]


def tone(seconds, freq, shape="sine", sweep_to=None, vibrato=0.0, harmonics=None):
    """An oscillator; `freq` glides exponentially to `sweep_to` over the tone."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = freq * ((sweep_to / freq) ** t) if sweep_to else freq
        if vibrato:
            f *= 1.0 + 0.006 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "soft_square":  # a few odd harmonics: round, not buzzy
            v = sum(math.sin(2 * math.pi * p * k) / k for k in (1, 3, 5, 7)) * 0.8
        elif shape == "organ":
            v = sum(a * math.sin(2 * math.pi * p * k) for k, a in (harmonics or [(1, 1.0), (2, 0.4), (3, 0.2)]))
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [v - l for v, l in zip(samples, low)]


def shaped(samples, env):
    return [v * e for v, e in zip(samples, env)]


def note_freq(name):
    """'A4' → 440 Hz; sharps as 'C#4'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def bell(seconds, freq, brightness=1.0):
    """A soft mallet tone: sine plus a quickly fading overtone."""
    n = int(seconds * RATE)
    body = shaped(tone(seconds, freq), exp_decay(n, seconds))
    ping = shaped(tone(seconds, freq * 2.0), exp_decay(n, seconds * 0.35))
    glass = shaped(tone(seconds, freq * 3.01), exp_decay(n, seconds * 0.15))
    return [b + 0.35 * brightness * p + 0.12 * brightness * g for b, p, g in zip(body, ping, glass)]


def normalise(samples, peak=0.85):
    m = max((abs(v) for v in samples), default=0.0)
    if m == 0:
        return samples
    return [v * peak / m for v in samples]


def fade_edges(samples, ms=4):
    k = int(ms * RATE / 1000)
    for i in range(min(k, len(samples))):
        samples[i] *= i / k
        samples[-1 - i] *= i / k
    return samples


def write(path, samples, edges=True):
    if edges:
        samples = fade_edges(samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


# ---- the effects -----------------------------------------------------------------------------

def click(variant):
    """A short, soft tap: a bright blip over a tiny body thump."""
    freq = (1320, 1480, 1180)[variant]
    n = int(0.07 * RATE)
    blip = shaped(tone(0.07, freq, sweep_to=freq * 0.82), exp_decay(n, 0.05))
    thump = shaped(tone(0.07, 220), exp_decay(n, 0.03))
    return normalise([b + 0.5 * t for b, t in zip(blip, thump)], 0.7)


def step_popup(variant):
    """Two rising chime notes."""
    a, b = (("E5", "B5"), ("G5", "D6"))[variant]
    out = silence(0.5)
    mix_into(out, bell(0.35, note_freq(a)), 0.0)
    mix_into(out, bell(0.4, note_freq(b)), 0.09)
    return normalise(out, 0.75)


def win():
    """A bright rising arpeggio that lands on a held major chord."""
    out = silence(1.6)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(out, bell(0.5, note_freq(n)), i * 0.09)
    chord = silence(1.2)
    for n in ["C5", "E5", "G5", "C6"]:
        t = tone(1.2, note_freq(n), "organ", vibrato=5.0)
        mix_into(chord, shaped(t, envelope(len(t), 0.03, 0.5, 0.35, 0.6)), 0, 0.25)
    mix_into(out, chord, 0.38)
    sparkle = shaped(tone(0.5, note_freq("G6")), exp_decay(int(0.5 * RATE), 0.3))
    mix_into(out, sparkle, 0.45, 0.25)
    return normalise(out, 0.85)


def lose():
    """Three slow falling notes, the last one sagging in pitch."""
    out = silence(1.5)
    notes = [("G4", 0.0, None), ("F#4", 0.28, None), ("F4", 0.56, note_freq("D4"))]
    for name, at, sag in notes:
        dur = 0.9 if sag else 0.3
        t = tone(dur, note_freq(name), "soft_square", sweep_to=sag, vibrato=6.0 if sag else 0.0)
        t = lowpass(t, 1400)
        mix_into(out, shaped(t, envelope(len(t), 0.01, 0.08, 0.7, dur * 0.5)), at, 0.6)
    return normalise(out, 0.6)  # sustained: a lower peak sounds as loud as the others


def enemy_hit(variant, rng):
    """A punchy thud with a short crack of noise."""
    base = (150, 130, 175)[variant]
    n = int(0.16 * RATE)
    body = shaped(tone(0.16, base, sweep_to=base * 0.45), exp_decay(n, 0.12))
    crack = shaped(highpass(noise(0.16, rng), 1500), exp_decay(n, 0.035))
    return normalise([b + 0.45 * c for b, c in zip(body, crack)], 0.85)


def enemy_die(variant, rng):
    """A falling groan over a dusty noise tail."""
    start = (420, 360)[variant]
    n = int(0.6 * RATE)
    groan = lowpass(tone(0.6, start, "soft_square", sweep_to=start * 0.3), 900)
    groan = shaped(groan, envelope(n, 0.01, 0.15, 0.6, 0.35))
    dust = shaped(lowpass(noise(0.6, rng), 1800), exp_decay(n, 0.45))
    return normalise([g + 0.4 * d for g, d in zip(groan, dust)], 0.8)


def shot(variant, rng):
    """A quick downward 'pew' with a puff of noise."""
    hi = (1900, 2200, 1700)[variant]
    n = int(0.18 * RATE)
    pew = shaped(tone(0.18, hi, "triangle", sweep_to=hi * 0.25), exp_decay(n, 0.14))
    puff = shaped(lowpass(noise(0.18, rng), 3000), exp_decay(n, 0.04))
    return normalise([p + 0.35 * q for p, q in zip(pew, puff)], 0.75)


# ---- the music loop --------------------------------------------------------------------------

def music(rng):
    """Four bars at 112 bpm, I–V–vi–IV in C: bass, pad, arpeggio and light drums. Tails wrap
    round to the start, so the loop has no seam."""
    bpm = 112
    beat = 60.0 / bpm
    bars = 4
    length = bars * 4 * beat
    out = silence(length)
    chords = [["C3", "E4", "G4", "C5"], ["G2", "D4", "G4", "B4"], ["A2", "C4", "E4", "A4"],
              ["F2", "C4", "F4", "A4"]]
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        root = note_freq(chord[0])
        # Bass on beats 1 and 3, a passing note on the "and" of 4.
        for b, mult in ((0, 1.0), (2, 1.0), (3.5, 1.5)):
            d = beat * (1.4 if b < 3 else 0.45)
            t = lowpass(tone(d, root * mult, "triangle"), 700)
            mix_into(out, shaped(t, envelope(len(t), 0.005, 0.25, 0.55, 0.12)), t0 + b * beat, 0.55, True)
        # Pad: the upper voices, soft and slow.
        for name in chord[1:]:
            t = lowpass(tone(4 * beat, note_freq(name), "organ", vibrato=4.5), 1800)
            mix_into(out, shaped(t, envelope(len(t), 0.25, 0.6, 0.6, 0.5)), t0, 0.11, True)
        # Arpeggio in eighths, an octave up.
        pattern = [1, 2, 3, 2, 1, 2, 3, 2]
        for k, idx in enumerate(pattern):
            f = note_freq(chord[idx]) * 2
            mix_into(out, bell(0.32, f, 0.6), t0 + k * beat / 2, 0.16, True)
    # Drums: kick on 1 and 3, soft clap on 2 and 4, hats on the eighths.
    for b in range(bars * 4):
        t = b * beat
        if b % 2 == 0:
            n = int(0.25 * RATE)
            kick = shaped(tone(0.25, 120, sweep_to=45), exp_decay(n, 0.18))
            mix_into(out, kick, t, 0.6, True)
        else:
            n = int(0.18 * RATE)
            clap = shaped(lowpass(highpass(noise(0.18, rng), 900), 4000), exp_decay(n, 0.08))
            mix_into(out, clap, t, 0.22, True)
        for h in (0.0, 0.5):
            n = int(0.05 * RATE)
            hat = shaped(highpass(noise(0.05, rng), 5000), exp_decay(n, 0.025))
            mix_into(out, hat, t + h * beat, 0.12 if h else 0.08, True)
    return normalise(out, 0.7)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(1234)
    sounds = {}
    for v in range(3):
        sounds[f"Click{v + 1}"] = click(v)
    for v in range(2):
        sounds[f"StepPopup{v + 1}"] = step_popup(v)
    sounds["Win"] = win()
    sounds["Lose"] = lose()
    for v in range(3):
        sounds[f"EnemyHit{v + 1}"] = enemy_hit(v, rng)
    for v in range(2):
        sounds[f"EnemyDie{v + 1}"] = enemy_die(v, rng)
    for v in range(3):
        sounds[f"Shot{v + 1}"] = shot(v, rng)
    for name, samples in sounds.items():
        write(os.path.join(out_dir, name + ".wav"), samples)
    # The loop must not be faded at its ends: its tails already wrap round.
    write(os.path.join(out_dir, "BackgroundMusic.wav"), music(rng), edges=False)
    print(f"wrote {len(sounds) + 1} sounds to {os.path.normpath(out_dir)}")


if __name__ == "__main__":
    main()
