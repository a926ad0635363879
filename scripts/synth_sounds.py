#!/usr/bin/env python3
"""Writes every sound clip of the game into content/Resources/Audio/Clips/.

A small synthesiser: oscillators, envelopes, noise, a one-pole filter pair and
two formant resonators for the voice. Only the standard library, so the
clips can be made again on any machine:

    python3 scripts/synth_sounds.py

The clips are committed with this program; a run writes the same bytes again
(the noise is seeded). Mono, 16-bit, 22,050 Hz; every clip is normalised to
peak at -1 dBFS so none clips. The two music loops hold a whole number of
bars and their tails are folded back onto their start, so they loop without
a seam.
"""

import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 10 ** (-1.0 / 20.0)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Resources", "Audio", "Clips")


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buf, sig, start_s=0.0, gain=1.0, wrap=False):
    start = int(round(start_s * RATE))
    n = len(buf)
    for i, v in enumerate(sig):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def env_adsr(n, a, d, s, r):
    """Attack, decay, sustain level and release, in seconds, over n samples."""
    a_n, d_n, r_n = int(a * RATE), int(d * RATE), int(r * RATE)
    out = []
    for i in range(n):
        if i < a_n:
            e = i / max(a_n, 1)
        elif i < a_n + d_n:
            e = 1.0 - (1.0 - s) * (i - a_n) / max(d_n, 1)
        else:
            e = s
        if i >= n - r_n:
            e *= (n - i) / max(r_n, 1)
        out.append(e)
    return out


def osc(kind, freq_of_t, seconds, phase=0.0):
    """freq_of_t: a number or a function of time in seconds."""
    n = int(seconds * RATE)
    out = []
    ph = phase
    for i in range(n):
        t = i / RATE
        f = freq_of_t(t) if callable(freq_of_t) else freq_of_t
        ph += f / RATE
        ph -= math.floor(ph)
        if kind == "sine":
            v = math.sin(2 * math.pi * ph)
        elif kind == "tri":
            v = 4 * abs(ph - 0.5) - 1
        elif kind == "square":
            v = 1.0 if ph < 0.5 else -1.0
        elif kind == "saw":
            v = 2 * ph - 1
        else:
            raise ValueError(kind)
        out.append(v)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def lowpass(sig, cutoff):
    k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in sig:
        y += k * (v - y)
        out.append(y)
    return out


def highpass(sig, cutoff):
    low = lowpass(sig, cutoff)
    return [a - b for a, b in zip(sig, low)]


def resonator(sig, freq, bandwidth):
    """Two-pole band-pass (formant) filter."""
    r = math.exp(-math.pi * bandwidth / RATE)
    c = 2 * r * math.cos(2 * math.pi * freq / RATE)
    y1 = y2 = 0.0
    out = []
    for v in sig:
        y = (1 - r) * v + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def tone(kind, freq, seconds, a=0.005, d=0.05, s=0.6, r=0.05, gain=1.0):
    sig = osc(kind, freq, seconds)
    return [v * e * gain for v, e in zip(sig, env_adsr(len(sig), a, d, s, r))]


def pluck(freq, seconds, bright=0.5):
    """A short plucked note: saw and sine with a fast exponential decay."""
    n = int(seconds * RATE)
    saw = osc("saw", freq, seconds)
    sine = osc("sine", freq, seconds)
    out = []
    for i in range(n):
        t = i / RATE
        e = math.exp(-t * 9.0) * min(1.0, i / 40.0)
        if i > n - 200:
            e *= (n - i) / 200.0
        out.append(e * (bright * saw[i] + (1 - bright) * sine[i]))
    return lowpass(out, 3500)


def kick(seconds=0.25):
    sig = osc("sine", lambda t: 45 + 110 * math.exp(-t * 30), seconds)
    n = len(sig)
    return [v * math.exp(-i / RATE * 14) * min(1, (n - i) / 100) for i, v in enumerate(sig)]


def hat(seconds=0.05, seed=1):
    sig = highpass(noise(seconds, seed), 5000)
    n = len(sig)
    return [v * math.exp(-i / RATE * 70) * min(1, (n - i) / 30) for i, v in enumerate(sig)]


def snare(seconds=0.18, seed=2):
    body = osc("tri", lambda t: 190 - 40 * t, seconds)
    rattle = highpass(noise(seconds, seed), 1500)
    n = len(body)
    return [(0.5 * body[i] + 0.7 * rattle[i]) * math.exp(-i / RATE * 22) * min(1, (n - i) / 60) for i in range(n)]


def normalise(sig, peak=PEAK):
    m = max((abs(v) for v in sig), default=0.0)
    if m <= 0:
        return sig
    return [v * peak / m for v in sig]


def fade_edges(sig, ms=3.0):
    n = int(ms / 1000 * RATE)
    sig = list(sig)
    for i in range(min(n, len(sig))):
        g = i / n
        sig[i] *= g
        sig[-1 - i] *= g
    return sig


def soft_limit(sig, drive=2.5):
    """A gentle tanh limiter: lifts the quiet parts of a mix under its drum peaks."""
    m = max((abs(v) for v in sig), default=0.0) or 1.0
    k = math.tanh(drive)
    return [math.tanh(drive * v / m) / k for v in sig]


def write(name, sig, loop=False):
    sig = normalise(sig) if loop else normalise(fade_edges(sig))
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1, min(1, v)) * 32767))) for v in sig))
    print("wrote", os.path.relpath(path), "%.2f s" % (len(sig) / RATE))


def note(name):
    """'A4' -> Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def arpeggio(notes, step, kind="square", length=None, gain=0.5):
    length = length or step * 1.5
    buf = silence(step * (len(notes) - 1) + length + 0.05)
    for i, n in enumerate(notes):
        mix_into(buf, tone(kind, note(n), length, a=0.003, d=0.06, s=0.5, r=length * 0.4, gain=gain), i * step)
    return buf


# --- interface sounds --------------------------------------------------------

def fx_pop():
    sig = osc("sine", lambda t: 300 + 900 * math.exp(-t * 40), 0.12)
    return [v * math.exp(-i / RATE * 35) for i, v in enumerate(sig)]


def gui_forwards():
    return arpeggio(["E5", "B5"], 0.05, kind="tri", length=0.09)


def gui_backwards():
    return arpeggio(["B5", "E5"], 0.05, kind="tri", length=0.09)


def gui_accept():
    return arpeggio(["C5", "E5", "G5"], 0.055, kind="square", length=0.1, gain=0.4)


def gui_decline():
    sig = osc("square", lambda t: 220 - 80 * t / 0.25, 0.25)
    return lowpass([v * e for v, e in zip(sig, env_adsr(len(sig), 0.005, 0.1, 0.5, 0.08))], 1800)


def gui_tada():
    buf = silence(1.2)
    mix_into(buf, arpeggio(["G4", "C5"], 0.09, kind="saw", length=0.12, gain=0.5))
    for n in ["C5", "E5", "G5", "C6"]:
        mix_into(buf, lowpass(tone("saw", note(n), 0.9, a=0.01, d=0.3, s=0.5, r=0.4, gain=0.3), 4000), 0.2)
    return buf


def beep(freq, seconds):
    return tone("sine", freq, seconds, a=0.004, d=0.02, s=0.8, r=0.06)


def gui_win():
    buf = silence(1.6)
    melody = ["C5", "E5", "G5", "C6", "G5", "C6"]
    times = [0, 0.12, 0.24, 0.36, 0.6, 0.72]
    for n, t in zip(melody, times):
        mix_into(buf, tone("square", note(n), 0.22 if t < 0.7 else 0.8, a=0.004, d=0.08, s=0.5, r=0.1, gain=0.35), t)
    for n in ["C4", "G4", "E5"]:
        mix_into(buf, tone("tri", note(n), 0.8, a=0.01, d=0.2, s=0.6, r=0.3, gain=0.3), 0.72)
    return lowpass(buf, 5000)


def gui_lose():
    buf = silence(1.5)
    for i, n in enumerate(["G4", "F#4", "F4"]):
        mix_into(buf, tone("saw", note(n), 0.3, a=0.01, d=0.1, s=0.6, r=0.1, gain=0.4), i * 0.3)
    wah = osc("saw", lambda t: note("E4") * (1 + 0.02 * math.sin(2 * math.pi * 6 * t)), 0.6)
    wah = [v * e for v, e in zip(wah, env_adsr(len(wah), 0.01, 0.2, 0.6, 0.3))]
    mix_into(buf, [v * 0.4 for v in wah], 0.9)
    return lowpass(buf, 1500)


# --- race sounds -------------------------------------------------------------

def fx_fall():
    sig = osc("tri", lambda t: 900 * math.exp(-t * 2.2) + 80, 0.9)
    whistle = [v * e for v, e in zip(sig, env_adsr(len(sig), 0.01, 0.2, 0.7, 0.3))]
    air = lowpass(noise(0.9, 7), 900)
    return [0.7 * a + 0.3 * b * e for a, b, e in zip(whistle, air, env_adsr(len(air), 0.05, 0.3, 0.5, 0.3))]


def fx_bounce():
    sig = osc("sine", lambda t: 120 + 500 * (1 - math.exp(-t * 18)), 0.3)
    wobble = [v * (1 + 0.3 * math.sin(2 * math.pi * 24 * i / RATE)) for i, v in enumerate(sig)]
    return [v * math.exp(-i / RATE * 9) for i, v in enumerate(wobble)]


def formant_voice(pitch_of_t, vowels, seconds, seed):
    """A cartoon voice: a pulse-like source through two moving formants.

    vowels: list of (time, F1, F2) points, interpolated linearly."""
    src = osc("saw", pitch_of_t, seconds)
    breath = noise(seconds, seed)
    src = [0.85 * s + 0.15 * b for s, b in zip(src, breath)]
    n = len(src)

    def formants(t):
        if t <= vowels[0][0]:
            return vowels[0][1:]
        for (t0, a0, b0), (t1, a1, b1) in zip(vowels, vowels[1:]):
            if t <= t1:
                k = (t - t0) / (t1 - t0)
                return a0 + k * (a1 - a0), b0 + k * (b1 - b0)
        return vowels[-1][1:]

    # Formants that move: filter short blocks with the block's centre values.
    out = []
    block = 256
    state = [[0.0, 0.0], [0.0, 0.0]]
    for start in range(0, n, block):
        f1, f2 = formants((start + block / 2) / RATE)
        for idx, (freq, bw, g) in enumerate(((f1, 90, 1.0), (f2, 120, 0.6))):
            r = math.exp(-math.pi * bw / RATE)
            c = 2 * r * math.cos(2 * math.pi * freq / RATE)
            y1, y2 = state[idx]
            for i in range(start, min(start + block, n)):
                y = (1 - r) * src[i] + c * y1 - r * r * y2
                y2, y1 = y1, y
                if idx == 0:
                    out.append(y * g)
                else:
                    out[i] += y * g
            state[idx] = [y1, y2]
    return out


def fx_woohoo():
    buf = silence(0.95)
    woo = formant_voice(lambda t: 260 + 140 * t / 0.35, [(0, 300, 870), (0.35, 350, 900)], 0.35, 11)
    hoo = formant_voice(lambda t: 420 - 150 * t / 0.45, [(0, 600, 1200), (0.1, 400, 900), (0.45, 320, 800)], 0.45, 12)
    mix_into(buf, [v * e for v, e in zip(woo, env_adsr(len(woo), 0.03, 0.1, 0.8, 0.08))])
    mix_into(buf, [v * e for v, e in zip(hoo, env_adsr(len(hoo), 0.02, 0.1, 0.8, 0.2))], 0.42)
    return buf


def fx_checkpoint():
    buf = arpeggio(["G5", "D6", "G6"], 0.07, kind="sine", length=0.25, gain=0.6)
    shimmer = [v * 0.15 for v in tone("tri", note("G6") * 2, 0.45, a=0.01, d=0.2, s=0.3, r=0.2)]
    mix_into(buf, shimmer, 0.14)
    return buf


def fx_ball_roll():
    """A rolling rumble that loops: low noise with a slow wobble, both periodic."""
    seconds = 2.0
    base = lowpass(lowpass(noise(seconds + 0.5, 21), 180), 180)[int(0.5 * RATE):]
    n = len(base)
    out = []
    for i, v in enumerate(base):
        t = i / RATE
        out.append(v * (0.75 + 0.25 * math.sin(2 * math.pi * 3 * t / seconds * 2)))
    # fold the first 50 ms over the end so the loop point is continuous
    x = int(0.05 * RATE)
    for i in range(x):
        g = i / x
        out[n - x + i] = out[n - x + i] * (1 - g) + out[i] * g
    return out[: n - x] if n > x else out


# --- music -------------------------------------------------------------------

def render_loop(bpm, bars, parts):
    """parts: functions (buf, beat_seconds) that mix into a buffer one bar per
    call; the buffer is rendered with a bar of tail and folded back so the loop
    end flows into its start."""
    beat = 60.0 / bpm
    total = bars * 4 * beat
    buf = silence(total)
    for bar in range(bars):
        for part in parts:
            part(buf, beat, bar, bar * 4 * beat)
    return buf


def music_frontend():
    # A sunny bouncy loop in C major: I - vi - IV - V, 8 bars at 112 bpm.
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    bass = ["C3", "A2", "F2", "G2"] * 2
    lead = [["E5", "G5", "C6", "G5"], ["A5", "E5", "C5", "E5"], ["F5", "A5", "C6", "A5"], ["G5", "B5", "D6", "B5"],
            ["E5", "D5", "C5", "E5"], ["A5", "G5", "E5", "C5"], ["F5", "E5", "D5", "C5"], ["B4", "D5", "G5", "F5"]]

    def pad(buf, beat, bar, t0):
        for n in chords[bar]:
            mix_into(buf, lowpass(tone("saw", note(n), 4 * beat, a=0.05, d=0.4, s=0.5, r=0.3, gain=0.08), 1500), t0, wrap=True)

    def bassline(buf, beat, bar, t0):
        for k in range(4):
            f = note(bass[bar]) * (1 if k % 2 == 0 else 2)
            mix_into(buf, pluck(f, beat * 0.9, bright=0.3), t0 + k * beat, 0.5, wrap=True)

    def melody(buf, beat, bar, t0):
        for k, n in enumerate(lead[bar]):
            mix_into(buf, pluck(note(n), beat * 0.8, bright=0.6), t0 + k * beat, 0.22, wrap=True)

    def drums(buf, beat, bar, t0):
        for k in range(4):
            mix_into(buf, kick(), t0 + k * beat, 0.6 if k % 2 == 0 else 0.0, wrap=True)
            if k % 2 == 1:
                mix_into(buf, snare(seed=bar * 4 + k), t0 + k * beat, 0.35, wrap=True)
            for h in range(2):
                mix_into(buf, hat(seed=bar * 8 + k * 2 + h), t0 + (k + h * 0.5) * beat, 0.18, wrap=True)

    return render_loop(112, 8, [pad, bassline, melody, drums])


def music_gameplay():
    # A driving loop in A minor: i - VI - III - VII, 8 bars at 140 bpm, eighth-note bass.
    roots = ["A2", "F2", "C3", "G2"] * 2
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]] * 2
    riff = [["A4", "C5", "E5", "C5", "A5", "E5", "C5", "E5"], ["F4", "A4", "C5", "A4", "F5", "C5", "A4", "C5"],
            ["C5", "E5", "G5", "E5", "C6", "G5", "E5", "G5"], ["B4", "D5", "G5", "D5", "B5", "G5", "D5", "G5"]] * 2

    def bassline(buf, beat, bar, t0):
        for k in range(8):
            f = note(roots[bar]) * (2 if k % 4 == 3 else 1)
            mix_into(buf, pluck(f, beat * 0.45, bright=0.5), t0 + k * beat / 2, 0.45, wrap=True)

    def stabs(buf, beat, bar, t0):
        for k in (1, 3):
            for n in chords[bar]:
                mix_into(buf, lowpass(tone("square", note(n), beat * 0.35, a=0.003, d=0.1, s=0.4, r=0.08, gain=0.06), 2500),
                         t0 + (k + 0.5) * beat, wrap=True)

    def arp(buf, beat, bar, t0):
        if bar % 4 == 0 and bar == 0:
            return  # the first bar breathes; the arpeggio comes in on the second
        for k, n in enumerate(riff[bar]):
            mix_into(buf, pluck(note(n), beat * 0.4, bright=0.8), t0 + k * beat / 2, 0.14, wrap=True)

    def drums(buf, beat, bar, t0):
        for k in range(4):
            mix_into(buf, kick(), t0 + k * beat, 0.7, wrap=True)
            if k % 2 == 1:
                mix_into(buf, snare(seed=100 + bar * 4 + k), t0 + k * beat, 0.4, wrap=True)
            for h in range(2):
                mix_into(buf, hat(seed=300 + bar * 8 + k * 2 + h), t0 + (k + h * 0.5) * beat, 0.2 if h else 0.1, wrap=True)

    return render_loop(140, 8, [bassline, stabs, arp, drums])


CLIPS = {
    "Pop": fx_pop,
    "Fall": fx_fall,
    "Bounce": fx_bounce,
    "Woohoo": fx_woohoo,
    "Checkpoint": fx_checkpoint,
    "BallRoll": fx_ball_roll,
    "Win": gui_win,
    "Lose": gui_lose,
    "BeepHigh": lambda: beep(note("A5"), 0.35),
    "BeepLow": lambda: beep(note("A4"), 0.25),
    "TourneyPop": lambda: [v * math.exp(-i / RATE * 25) for i, v in enumerate(osc("sine", lambda t: 500 + 700 * math.exp(-t * 30), 0.15))],
    "Forwards": gui_forwards,
    "Backwards": gui_backwards,
    "Accept": gui_accept,
    "Decline": gui_decline,
    "Tada": gui_tada,
}
LOOPS = {
    "MusicFrontEnd": music_frontend,
    "MusicGameplay": music_gameplay,
}

if __name__ == "__main__":
    for name, make in CLIPS.items():
        write(name, make(), loop=(name == "BallRoll"))
    for name, make in LOOPS.items():
        write(name, soft_limit(make()), loop=True)
