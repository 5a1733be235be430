#!/usr/bin/env python3
"""Synthesises the game's sound effects and its two music loops as WAV files, writes their clip
assets and the two sound catalogues, and checks what a player hears: every effect's level (win
and lose alike), and for each loop its length, its seam, where its energy sits and its peak.
Python 3 standard library only; deterministic: the same script writes the same bytes.

    tools/soundgen/soundgen.py [ASSETS_DIR]           write everything, then check it
    tools/soundgen/soundgen.py --check [ASSETS_DIR]   check the files as they are (exit 1 on a fault)

ASSETS_DIR defaults to assets/ beside this tree.
"""
import array
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import assetjson  # noqa: E402  the assets' JSON with comments

RATE = 44100  # effects: mono, 16-bit, at the mixer's rate so loading needs no resampling
MUSIC_RATE = 44100  # the mixer's rate too: resampling a 32 s loop at load took 35 ms of a cold start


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


def lowpass(samples, cutoff, rate=RATE):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / rate)
    out, y = [], 0.0
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff, rate=RATE):
    low = lowpass(samples, cutoff, rate)
    return [v - l for v, l in zip(samples, low)]


def shaped(samples, env):
    return [v * e for v, e in zip(samples, env)]


def note_freq(name):
    """'A4' → 440 Hz; sharps as 'C#4', flats as 'Bb3'."""
    names = {"C": -9, "C#": -8, "Db": -8, "D": -7, "D#": -6, "Eb": -6, "E": -5, "F": -4, "F#": -3,
             "Gb": -3, "G": -2, "G#": -1, "Ab": -1, "A": 0, "A#": 1, "Bb": 1, "B": 2}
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


def write(path, samples, edges=True, rate=RATE):
    if edges:
        samples = fade_edges(samples)
    pcm = array.array("h", (int(round(max(-1.0, min(1.0, v)) * 32767)) for v in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read(path):
    """(samples in [-1, 1], rate) of a mono or multi-channel 16-bit WAV (channels averaged)."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: {8 * w.getsampwidth()}-bit samples, expected 16-bit")
        channels, rate = w.getnchannels(), w.getframerate()
        pcm = array.array("h")
        pcm.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        pcm.byteswap()
    if channels == 1:
        return [v / 32768.0 for v in pcm], rate
    return [sum(pcm[i:i + channels]) / (32768.0 * channels) for i in range(0, len(pcm), channels)], rate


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



def bandpass(samples, centre, q, rate=RATE):
    """A resonant band-pass (two-pole, unity gain at `centre`)."""
    w = 2 * math.pi * centre / rate
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in samples:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def civil_die(variant, rng):
    """A short falling cry ("oh") through two vowel formants, then the soft thud of a fall."""
    f0, f1, f2 = ((380, 520, 950), (320, 480, 860))[variant]
    dur = 0.55
    n = int(dur * RATE)
    voice = tone(dur, f0, "organ", sweep_to=f0 * 0.62, vibrato=7.0,
                 harmonics=[(k, 1.0 / k) for k in range(1, 14)])
    breath = [0.25 * v for v in noise(dur, rng)]
    source = [v + b for v, b in zip(voice, breath)]
    vowel = [a + 0.6 * b for a, b in zip(bandpass(source, f1, 4.0), bandpass(source, f2, 5.0))]
    cry = shaped(vowel, envelope(n, 0.02, 0.12, 0.7, 0.3))
    out = silence(0.8)
    mix_into(out, cry, 0.0)
    m = int(0.25 * RATE)
    thud = shaped(tone(0.25, 110, sweep_to=55), exp_decay(m, 0.12))
    dust = shaped(lowpass(noise(0.25, rng), 700), exp_decay(m, 0.08))
    mix_into(out, [t + 0.5 * d for t, d in zip(thud, dust)], 0.42, 0.5)
    return normalise(out, 0.8)


# ---- the music loops -------------------------------------------------------------------------
#
# Both loops are written at MUSIC_RATE. Every note's tail wraps round to the start, so the last
# sample leads straight into the first and the loop has no seam. The melody sits in 500-1500 Hz
# and the bass carries harmonics in 200-600 Hz: a phone or laptop speaker plays little below
# 150 Hz, and a tune whose energy lives there is not heard on one.

FLUTE = ((1, 1.0), (2, 0.32), (3, 0.14), (4, 0.05))
PAD = ((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.12), (5, 0.06))
BASS = ((1, 1.0), (2, 0.7), (3, 0.45), (4, 0.25), (5, 0.12), (6, 0.06))
SAW = tuple((k, 1.0 / k) for k in range(1, 13))
_TABLE = 8192
_tables = {}


def _wavetable(harmonics):
    t = _tables.get(harmonics)
    if t is None:
        t = [sum(a * math.sin(2 * math.pi * k * i / _TABLE) for k, a in harmonics)
             for i in range(_TABLE)]
        peak = max(abs(v) for v in t) or 1.0
        t = _tables[harmonics] = [v / peak for v in t]
    return t


def osc(freq, n, rate, harmonics, vibrato=0.0, depth=0.004, sweep_to=None):
    """A band-limited oscillator: harmonics above 0.45 × rate are left out."""
    hs = tuple((k, a) for k, a in harmonics if k * max(freq, sweep_to or 0.0) < 0.45 * rate)
    t = _wavetable(hs or ((1, 1.0),))
    mask = _TABLE - 1
    inc = freq * _TABLE / rate
    if not vibrato and not sweep_to:
        return [t[int(i * inc) & mask] for i in range(n)]
    out, ph = [], 0.0
    w = 2 * math.pi * vibrato / rate
    ratio = (sweep_to / freq) if sweep_to else 1.0
    for i in range(n):
        f = inc * (ratio ** (i / n)) if sweep_to else inc
        if vibrato and i > rate // 8:  # the vibrato comes in after the attack
            f *= 1.0 + depth * math.sin(w * i)
        ph += f
        out.append(t[int(ph) & mask])
    return out


def adsr(n, rate, attack, decay, sustain, release):
    a, d, r = max(int(attack * rate), 1), max(int(decay * rate), 1), max(int(release * rate), 1)
    out = []
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            v = sustain
        if i >= n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def decay_env(n, rate, seconds, attack=0.0):
    """Falls 5 e-folds over `seconds`; `attack` seconds of rise first keep the onset from
    clicking."""
    k = 5.0 / max(seconds * rate, 1.0)
    a = max(attack * rate, 1.0)
    return [math.exp(-i * k) * min(1.0, i / a) for i in range(n)]


def onepole(samples, cutoff, rate, high=False):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / rate)
    out, y = [], 0.0
    for v in samples:
        y += a * (v - y)
        out.append(v - y if high else y)
    return out


class Loop:
    """A loop of whole bars made of named stems; notes are placed in beats and wrap round."""

    def __init__(self, bpm, bars, rate=MUSIC_RATE):
        self.rate, self.beat, self.bars = rate, 60.0 / bpm, bars
        self.n = int(round(bars * 4 * self.beat * rate))
        self.stems = {}

    def samples(self, beats):
        return int(beats * self.beat * self.rate)

    def add(self, stem, at_beats, sound, gain=1.0):
        dst = self.stems.setdefault(stem, [0.0] * self.n)
        j = int(round(at_beats * self.beat * self.rate)) % self.n
        k = min(len(sound), self.n - j)
        dst[j:j + k] = [a + b * gain for a, b in zip(dst[j:j + k], sound[:k])]
        rest = sound[k:]
        if rest:
            dst[:len(rest)] = [a + b * gain for a, b in zip(dst[:len(rest)], rest)]

    def mix(self, gains):
        out = [0.0] * self.n
        for name, g in gains.items():
            if name in self.stems:
                out = [o + g * v for o, v in zip(out, self.stems[name])]
        return out


def _notes(line):
    """'E5:1 G5:1 -:0.5 C6:1.5' → [(name or None, beats)]."""
    out = []
    for word in line.split():
        name, beats = word.split(":")
        out.append((None if name == "-" else name, float(beats)))
    return out


def melody(loop, stem, bars, voice, gain):
    """Places each bar's notes (given as _notes text) one after the other from bar 0."""
    at = 0.0
    for bar, line in enumerate(bars):
        at = bar * 4.0
        for name, beats in _notes(line):
            if name:
                voice(loop, stem, at, note_freq(name), beats, gain)
            at += beats
        if abs(at - (bar + 1) * 4.0) > 1e-6:
            raise ValueError(f"bar {bar + 1} of {stem} holds {at - bar * 4.0} beats, not 4")


def flute(loop, stem, at, f, beats, gain):
    n = loop.samples(beats) + int(0.12 * loop.rate)
    s = osc(f, n, loop.rate, FLUTE, vibrato=5.2, depth=0.005)
    env = adsr(n, loop.rate, 0.03, 0.25, 0.75, 0.16)
    loop.add(stem, at, [a * b for a, b in zip(s, env)], gain)


def lead(loop, stem, at, f, beats, gain):
    n = loop.samples(beats) + int(0.06 * loop.rate)
    s = onepole(osc(f, n, loop.rate, SAW, vibrato=5.5, depth=0.004), 2600, loop.rate)
    env = adsr(n, loop.rate, 0.012, 0.18, 0.7, 0.08)
    loop.add(stem, at, [a * b for a, b in zip(s, env)], gain)


def mallet(loop, stem, at, f, seconds, gain):
    n = int(seconds * loop.rate)
    body = osc(f, n, loop.rate, ((1, 1.0),))
    ping = osc(f * 4.0, n, loop.rate, ((1, 1.0),)) if f * 4.0 < 0.45 * loop.rate else [0.0] * n
    e1 = decay_env(n, loop.rate, seconds, 0.002)
    e2 = decay_env(n, loop.rate, seconds * 0.18, 0.002)
    loop.add(stem, at, [b * x + 0.25 * p * y for b, p, x, y in zip(body, ping, e1, e2)], gain)


def pluck(loop, stem, at, f, seconds, gain):
    n = int(seconds * loop.rate)
    bright = osc(f, n, loop.rate, SAW)
    soft = osc(f, n, loop.rate, FLUTE)
    e1 = decay_env(n, loop.rate, seconds * 0.35, 0.002)
    e2 = decay_env(n, loop.rate, seconds, 0.002)
    loop.add(stem, at, [0.5 * b * x + s * y for b, s, x, y in zip(bright, soft, e1, e2)], gain)


def pad(loop, stem, at, names, beats, gain):
    n = loop.samples(beats) + int(0.4 * loop.rate)
    env = adsr(n, loop.rate, 0.35, 0.8, 0.7, 0.5)
    for name in names:
        f = note_freq(name)
        # Two voices a few cents apart: a slow beat that keeps the chord alive.
        a = osc(f * 1.0017, n, loop.rate, PAD)
        b = osc(f / 1.0017, n, loop.rate, PAD)
        loop.add(stem, at, [(x + y) * 0.5 * e for x, y, e in zip(a, b, env)], gain)


def bass(loop, stem, at, name, beats, gain, cutoff=900):
    n = loop.samples(beats)
    s = onepole(osc(note_freq(name), n, loop.rate, BASS), cutoff, loop.rate)
    env = adsr(n, loop.rate, 0.006, 0.2, 0.6, 0.05)
    loop.add(stem, at, [a * b for a, b in zip(s, env)], gain)


def kick(loop, stem, at, rng, gain):
    n = int(0.22 * loop.rate)
    body = osc(150, n, loop.rate, ((1, 1.0),), sweep_to=50)
    knock = onepole([rng.uniform(-1, 1) for _ in range(n)], 2500, loop.rate, high=True)
    e1, e2 = decay_env(n, loop.rate, 0.2, 0.002), decay_env(n, loop.rate, 0.012, 0.002)
    loop.add(stem, at, [b * x + 0.5 * k * y for b, k, x, y in zip(body, knock, e1, e2)], gain)


def snare(loop, stem, at, rng, gain):
    n = int(0.2 * loop.rate)
    hiss = onepole(onepole([rng.uniform(-1, 1) for _ in range(n)], 5500, loop.rate), 900,
                   loop.rate, high=True)
    body = osc(200, n, loop.rate, ((1, 1.0), (2, 0.3)))
    e1, e2 = decay_env(n, loop.rate, 0.14, 0.001), decay_env(n, loop.rate, 0.06, 0.001)
    loop.add(stem, at, [h * x + 0.6 * b * y for h, b, x, y in zip(hiss, body, e1, e2)], gain)


def hat(loop, stem, at, rng, gain, seconds=0.04, cutoff=6500):
    n = int(seconds * loop.rate) + 1
    s = onepole([rng.uniform(-1, 1) for _ in range(n)], cutoff, loop.rate, high=True)
    loop.add(stem, at, [a * b for a, b in zip(s, decay_env(n, loop.rate, seconds, 0.001))], gain)


def shaker(loop, stem, at, rng, gain):
    n = int(0.09 * loop.rate)
    s = onepole([rng.uniform(-1, 1) for _ in range(n)], 4200, loop.rate, high=True)
    loop.add(stem, at, [a * b for a, b in zip(s, adsr(n, loop.rate, 0.02, 0.05, 0.2, 0.02))], gain)


def menu_music(rng):
    """The boot and menu loop: 12 bars at 90 bpm in C (C Am F G twice, then F G Am G, which
    turns back to the top). A flute-like tune over mallet broken chords, a soft pad and bass,
    and a shaker; 32 s."""
    loop = Loop(90, 12)
    chords = ["C", "Am", "F", "G"] * 2 + ["F", "G", "Am", "G"]
    voicing = {"C": ("C3", ["E4", "G4", "C5"], ["C4", "E4", "G4", "C5"]),
               "Am": ("A2", ["E4", "A4", "C5"], ["A3", "C4", "E4", "A4"]),
               "F": ("F2", ["F4", "A4", "C5"], ["F3", "A3", "C4", "F4"]),
               "G": ("G2", ["D4", "G4", "B4"], ["G3", "B3", "D4", "G4"])}
    tune = [
        "E5:1 G5:1 C6:1.5 B5:0.5",
        "A5:2 E5:1 G5:1",
        "F5:1 A5:1 C6:1 A5:1",
        "G5:3 -:1",
        "E5:1 G5:1 C6:1.5 D6:0.5",
        "E6:2 D6:1 C6:1",
        "A5:1.5 C6:0.5 G5:1 F5:1",
        "G5:2 B5:1 D6:1",
        "C6:1 A5:1 F5:1 A5:1",
        "B5:1 G5:1 D5:1 G5:1",
        "C6:1.5 B5:0.5 A5:1 E5:1",
        "D5:1 G5:1 B5:2",
    ]
    melody(loop, "melody", tune, flute, 0.5)
    for bar, chord in enumerate(chords):
        root, upper, arp = voicing[chord]
        t0 = bar * 4.0
        pad(loop, "pad", t0, upper, 4, 0.07)
        bass(loop, "bass", t0, root, 2, 0.32)
        bass(loop, "bass", t0 + 2, root, 1.5, 0.26)
        bass(loop, "bass", t0 + 3.5, upper[0][:-1] + "3", 0.5, 0.2)
        for k, idx in enumerate([0, 1, 2, 3, 2, 1, 2, 3]):
            mallet(loop, "mallet", t0 + k * 0.5, note_freq(arp[idx]) * 2, 0.5, 0.16)
        for k in range(8):
            shaker(loop, "perc", t0 + k * 0.5, rng, 0.05 if k % 2 else 0.03)
        kick(loop, "perc", t0, rng, 0.22)
        kick(loop, "perc", t0 + 2.5, rng, 0.14)
    return loop, {"melody": 1.0, "mallet": 1.0, "pad": 1.0, "bass": 1.0, "perc": 1.0}


def game_music(rng):
    """The play loop: 16 bars at 120 bpm in A minor (Am F C G four times): a bright lead with
    a second, higher phrase, plucked arpeggios, an eighth-note bass, pad and drums; 32 s."""
    loop = Loop(120, 16)
    chords = ["Am", "F", "C", "G"] * 4
    voicing = {"Am": ("A2", ["A3", "C4", "E4"], ["A4", "C5", "E5", "A5"]),
               "F": ("F2", ["A3", "C4", "F4"], ["F4", "A4", "C5", "F5"]),
               "C": ("C3", ["G3", "C4", "E4"], ["C5", "E5", "G5", "C6"]),
               "G": ("G2", ["G3", "B3", "D4"], ["G4", "B4", "D5", "G5"])}
    a = ["A5:0.75 A5:0.25 C6:0.5 B5:0.5 A5:0.5 E5:0.5 G5:1",
         "F5:0.75 F5:0.25 A5:0.5 G5:0.5 F5:0.5 C5:0.5 E5:1",
         "E5:0.5 G5:0.5 C6:1 B5:0.5 C6:0.5 D6:1"]
    tune = a + ["B5:1.5 A5:0.5 G5:1 -:1"] + a + ["D6:1.5 C6:0.5 B5:1 G5:1"] + [
        "E6:2 D6:1 C6:1",
        "C6:1.5 A5:0.5 F5:1 A5:1",
        "G5:1 C6:1 E6:1 D6:1",
        "D6:2 B5:1 G5:1",
    ] + a + ["B5:1 D6:1 E6:0.5 D6:0.5 B5:1"]
    melody(loop, "melody", tune, lead, 0.42)
    for bar, chord in enumerate(chords):
        root, upper, arp = voicing[chord]
        t0 = bar * 4.0
        pad(loop, "pad", t0, upper, 4, 0.05)
        for k in range(8):
            name = root if k % 2 == 0 else root[:-1] + str(int(root[-1]) + 1)
            bass(loop, "bass", t0 + k * 0.5, name, 0.45, 0.3, cutoff=1200)
        for k, idx in enumerate([0, 1, 2, 3, 2, 1, 2, 1] * 2):
            pluck(loop, "pluck", t0 + k * 0.25, note_freq(arp[idx]), 0.22, 0.09)
        kick(loop, "drums", t0, rng, 0.3)
        kick(loop, "drums", t0 + 2, rng, 0.3)
        if bar % 4 == 3:
            kick(loop, "drums", t0 + 3.5, rng, 0.22)
        snare(loop, "drums", t0 + 1, rng, 0.3)
        snare(loop, "drums", t0 + 3, rng, 0.3)
        if bar == 15:  # a short fill into the top of the loop
            for b in (3.25, 3.5, 3.75):
                snare(loop, "drums", t0 + b, rng, 0.18)
        for k in range(8):
            hat(loop, "drums", t0 + k * 0.5, rng, 0.1 if k % 2 else 0.06)
    return loop, {"melody": 1.0, "pluck": 1.0, "pad": 1.0, "bass": 1.0, "drums": 1.0}


# ---- measuring -------------------------------------------------------------------------------

def db(v):
    return 20 * math.log10(v) if v > 0 else -200.0


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples)) if samples else 0.0


def sounding_rms(samples, rate):
    """RMS over the part of a sound that is heard: from the first to the last 10 ms block
    within 30 dB of the loudest one (leading silence and a faint tail do not count)."""
    b = max(int(0.01 * rate), 1)
    blocks = [rms(samples[i:i + b]) for i in range(0, len(samples), b)]
    loud = max(blocks, default=0.0)
    keep = [i for i, v in enumerate(blocks) if v >= loud * 10 ** (-30 / 20)]
    if not keep:
        return 0.0
    return rms(samples[keep[0] * b:(keep[-1] + 1) * b])


def _fft(re, im):
    n = len(re)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            re[i], re[j] = re[j], re[i]
            im[i], im[j] = im[j], im[i]
    size = 2
    while size <= n:
        half = size // 2
        ang = -2 * math.pi / size
        wr = [math.cos(ang * k) for k in range(half)]
        wi = [math.sin(ang * k) for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                a, c = start + k, start + k + half
                tr = wr[k] * re[c] - wi[k] * im[c]
                ti = wr[k] * im[c] + wi[k] * re[c]
                re[c], im[c] = re[a] - tr, im[a] - ti
                re[a] += tr
                im[a] += ti
        size *= 2


def power_spectrum(samples, size=4096, frames=24):
    """Mean power per bin of `frames` Hann-windowed frames spread evenly over the sound."""
    win = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    power = [0.0] * (size // 2)
    step = max((len(samples) - size) // max(frames - 1, 1), 1)
    for f in range(frames):
        start = min(f * step, max(len(samples) - size, 0))
        chunk = samples[start:start + size] + [0.0] * max(0, size - len(samples[start:start + size]))
        re = [a * w for a, w in zip(chunk, win)]
        im = [0.0] * size
        _fft(re, im)
        for k in range(size // 2):
            power[k] += re[k] * re[k] + im[k] * im[k]
    return power


def spectral_summary(samples, rate, size=4096):
    """(centroid Hz, share of power below 150 Hz, share in 300-2000 Hz)."""
    p = power_spectrum(samples, size)
    hz = rate / size
    total = sum(p) or 1.0
    centroid = sum(k * hz * v for k, v in enumerate(p)) / total
    low = sum(v for k, v in enumerate(p) if k * hz < 150) / total
    mid = sum(v for k, v in enumerate(p) if 300 <= k * hz <= 2000) / total
    return centroid, low, mid


def seam(samples, rate):
    """How the seam compares with the 20 ms either side of it: (the step from the last sample to
    the first, the bend there (second difference)), each ÷ the RMS of the same around it. A cut
    loop shows a step or a bend the sound makes nowhere near it: a click."""
    w = int(0.02 * rate)
    a = samples[-w:] + samples[:w]
    d1 = [a[i + 1] - a[i] for i in range(len(a) - 1)]
    d2 = [a[i + 1] - 2 * a[i] + a[i - 1] for i in range(1, len(a) - 1)]
    step = abs(d1[w - 1]) / max(rms(d1[:w - 1] + d1[w:]), 1e-9)
    bend = max(abs(d2[w - 2]), abs(d2[w - 1])) / max(rms(d2[:w - 2] + d2[w:]), 1e-9)
    return step, bend


# ---- what the game plays ---------------------------------------------------------------------
#
# Effect levels are set here as heard: the sounding RMS of the file times the catalogue volume,
# in dBFS. Win and lose are one level; taps and the spell weapons' shots sit a little lower, as
# they come often.

EFFECTS = [  # (sound name, clips, catalogue volume, level heard in dBFS)
    ("Click", ["Click1", "Click2", "Click3"], 0.6, -21.0),
    ("StepPopup", ["StepPopup1", "StepPopup2"], 0.8, -19.0),
    ("Win", ["Win"], 0.9, -17.0),
    ("Lose", ["Lose"], 0.9, -17.0),
    ("EnemyHit", ["EnemyHit1", "EnemyHit2", "EnemyHit3"], 0.8, -19.0),
    ("EnemyDie", ["EnemyDie1", "EnemyDie2"], 0.8, -18.0),
    ("CivilDie", ["CivilDie1", "CivilDie2"], 0.8, -18.0),
    ("Shot", ["Shot1", "Shot2", "Shot3"], 0.7, -21.0),  # peaky: headroom in the file
]
EFFECT_RANGE = (-23.0, -15.0)  # every effect, as heard
MUSIC = [  # (sound name, clip, catalogue volume): the menus' loop, then the play loop
    ("BackgroundMusic", "BackgroundMusic", 0.5),
    ("GameMusic", "GameMusic", 0.5),
]
MUSIC_RMS = -18.0     # both loops, in the file: a switch neither jumps nor drops
PEAK_LIMIT = 0.891    # -1 dBFS
MIN_LOOP_SECONDS = 30.0
# A seamless loop's seam is one more sample pair of the sound; a cut one lands far out. Seams
# read at random places of the shipped loops stay under 2.5 and 2.2.
SEAM_STEP, SEAM_BEND = 3.0, 3.5


def synthesise_effects():
    rng = random.Random(1234)
    out = {}
    for v in range(3):
        out[f"Click{v + 1}"] = click(v)
    for v in range(2):
        out[f"StepPopup{v + 1}"] = step_popup(v)
    out["Win"] = win()
    out["Lose"] = lose()
    for v in range(3):
        out[f"EnemyHit{v + 1}"] = enemy_hit(v, rng)
    for v in range(2):
        out[f"EnemyDie{v + 1}"] = enemy_die(v, rng)
    for v in range(3):
        out[f"Shot{v + 1}"] = shot(v, rng)
    for v in range(2):
        out[f"CivilDie{v + 1}"] = civil_die(v, rng)
    # Each clip to its level as heard, measured after the fades of its ends.
    for name, clips, volume, level in EFFECTS:
        for clip in clips:
            s = fade_edges(out[clip])
            gain = 10 ** ((level - db(volume)) / 20) / sounding_rms(s, RATE)
            out[clip] = [v * gain for v in s]
    return out


def synthesise_music(problems):
    """The two loops, scaled to MUSIC_RMS; their melodies are checked here, as stems."""
    rng = random.Random(5678)
    out = {}
    for (name, clip, _), make in zip(MUSIC, (menu_music, game_music)):
        loop, gains = make(rng)
        mix = loop.mix(gains)
        tune = loop.stems["melody"]
        centroid, _, mid = spectral_summary(tune, loop.rate)
        share = db(rms(tune) / rms(mix))
        print(f"  {clip}: melody centroid {centroid:.0f} Hz, {100 * mid:.0f} % in 300-2000 Hz, "
              f"{share:+.1f} dB of the mix")
        if not (300 <= centroid <= 2000 and mid >= 0.85):
            problems.append(f"{clip}: the melody is not in the middle range")
        if share < -8.0:
            problems.append(f"{clip}: the melody is buried ({share:.1f} dB under the mix)")
        gain = 10 ** (MUSIC_RMS / 20) / rms(mix)
        out[clip] = [v * gain for v in mix]
    return out


def write_catalogues(assets):
    def clip_refs(clips):
        return ", ".join(f'"@Sounds/{c}"' for c in clips)

    rows = [f'    {{"Key": "{k}", "Volume": {v}, "clips": [{clip_refs(c)}]}}' for k, c, v, _ in EFFECTS]
    with open(os.path.join(assets, "Configs", "SoundConfig.json"), "w") as f:
        f.write("// The sound effects by name; a name with several clips plays one of them at random.\n"
                "// Written by tools/soundgen/soundgen.py, which sets every level.\n"
                '{\n  "$type": "SoundConfig",\n  "SoundsList": [\n' + ",\n".join(rows) + "\n  ]\n}\n")
    rows = [f'    {{"Key": "{k}", "Volume": {v}, "clips": [{clip_refs([c])}]}}' for k, c, v in MUSIC]
    with open(os.path.join(assets, "Sounds", "MusicCatalogue.json"), "w") as f:
        f.write("// The music: the boot and menu loop, then the play loop. Written by\n"
                "// tools/soundgen/soundgen.py. The scenes' SoundSystems list it beside the effects.\n"
                '{\n  "$type": "SoundConfig",\n  "SoundsList": [\n' + ",\n".join(rows) + "\n  ]\n}\n")
    for clip in [c for _, cs, _, _ in EFFECTS for c in cs] + [c for _, c, _ in MUSIC]:
        with open(os.path.join(assets, "Sounds", clip + ".json"), "w") as f:
            f.write(f'{{ "$type": "AudioClip", "file": "{clip}.wav" }}\n')


def load_catalogue(path):
    """Key → (volume, clip names) of a SoundConfig file (its // comment lines skipped)."""
    out = {}
    for entry in assetjson.load(path)["SoundsList"]:
        clips = [c.split("/")[-1] for c in entry.get("clips", [])]
        out[entry["Key"]] = (entry.get("Volume", 1.0), clips)
    return out


def check(assets):
    """Every effect's level and every loop's length, seam, spectrum and peak; the problems."""
    problems = []
    sounds = os.path.join(assets, "Sounds")
    catalogue = load_catalogue(os.path.join(assets, "Configs", "SoundConfig.json"))
    heard = {}
    print(f"  {'effect':<12} {'clip':<12} {'volume':>6} {'file RMS':>9} {'heard':>7} {'peak':>6}")
    for name, _, _, _ in EFFECTS:
        if name not in catalogue or not catalogue[name][1]:
            problems.append(f'{name}: not in Configs/SoundConfig.json or without clips')
            continue
        volume, clips = catalogue[name]
        for clip in clips:
            samples, rate = read(os.path.join(sounds, clip + ".wav"))
            level = db(sounding_rms(samples, rate))
            peak = max(abs(v) for v in samples)
            heard.setdefault(name, []).append(level + db(volume))
            print(f"  {name:<12} {clip:<12} {volume:>6.2f} {level:>7.1f}dB {level + db(volume):>5.1f}dB "
                  f"{db(peak):>4.1f}dB")
            lo, hi = EFFECT_RANGE
            if not lo <= level + db(volume) <= hi:
                problems.append(f"{clip}: heard at {level + db(volume):.1f} dBFS, outside {lo:g}..{hi:g}")
            if peak > PEAK_LIMIT:
                problems.append(f"{clip}: peak {db(peak):.1f} dBFS, above -1 dBFS")
    if "Win" in heard and "Lose" in heard:
        gap = abs(max(heard["Win"]) - max(heard["Lose"]))
        print(f"  win and lose: {gap:.2f} dB apart")
        if gap > 1.0:
            problems.append(f"Win and Lose are {gap:.1f} dB apart (at most 1 dB)")

    music = load_catalogue(os.path.join(sounds, "MusicCatalogue.json"))
    levels = []
    for name, _, _ in MUSIC:
        if name not in music or not music[name][1]:
            problems.append(f"{name}: not in Sounds/MusicCatalogue.json or without clips")
            continue
        volume, clips = music[name]
        for clip in clips:
            samples, rate = read(os.path.join(sounds, clip + ".wav"))
            seconds = len(samples) / rate
            centroid, low, mid = spectral_summary(samples, rate)
            step, bend = seam(samples, rate)
            peak = max(abs(v) for v in samples)
            level = db(rms(samples))
            levels.append(level)
            print(f"  {name}: {clip}.wav {seconds:.1f} s at {rate} Hz, RMS {level:.1f} dB (heard "
                  f"{level + db(volume):.1f}), peak {db(peak):.1f} dB, centroid {centroid:.0f} Hz, "
                  f"{100 * mid:.0f} % in 300-2000 Hz, {100 * low:.0f} % below 150 Hz, seam step "
                  f"{step:.1f} and bend {bend:.1f} × the RMS beside it")
            if seconds < MIN_LOOP_SECONDS:
                problems.append(f"{clip}: {seconds:.1f} s, shorter than {MIN_LOOP_SECONDS:g} s")
            if not 400 <= centroid <= 2500:
                problems.append(f"{clip}: spectral centroid {centroid:.0f} Hz, outside 400-2500 Hz")
            if mid < 0.5:
                problems.append(f"{clip}: {100 * mid:.0f} % of the power in 300-2000 Hz, under 50 %")
            if low > 0.25:
                problems.append(f"{clip}: {100 * low:.0f} % of the power below 150 Hz, over 25 %")
            if step > SEAM_STEP or bend > SEAM_BEND:
                problems.append(f"{clip}: the loop clicks at its seam (step {step:.1f}, bend "
                                f"{bend:.1f} × the RMS beside it; at most {SEAM_STEP:g} and {SEAM_BEND:g})")
            if peak > PEAK_LIMIT:
                problems.append(f"{clip}: peak {db(peak):.1f} dBFS, above -1 dBFS")
    if len(levels) == 2 and abs(levels[0] - levels[1]) > 1.0:
        problems.append(f"the two loops are {abs(levels[0] - levels[1]):.1f} dB apart by RMS")
    return problems


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    only_check = "--check" in sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    assets = os.path.normpath(args[0] if args else os.path.join(here, "..", "..", "assets"))
    problems = []
    if not only_check:
        os.makedirs(os.path.join(assets, "Sounds"), exist_ok=True)
        os.makedirs(os.path.join(assets, "Configs"), exist_ok=True)
        effects = synthesise_effects()
        for clip, samples in effects.items():
            write(os.path.join(assets, "Sounds", clip + ".wav"), samples, edges=False)
        print("music:")
        loops = synthesise_music(problems)
        for clip, samples in loops.items():
            # No fade at the ends: the tails already wrap round.
            write(os.path.join(assets, "Sounds", clip + ".wav"), samples, edges=False, rate=MUSIC_RATE)
        write_catalogues(assets)
        print(f"wrote {len(effects) + len(loops)} sounds and their catalogues to {assets}")
    problems += check(assets)
    for p in problems:
        print("soundgen: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
