"""Small sound-building blocks: oscillators, envelopes, filters, mixing and WAV output.

Everything is plain Python lists of floats at one sample rate, so the output depends only on
the code and the seeds (no clock, no global random state).
"""

import math
import random
import struct
import wave

SR = 22050  # mono, 16-bit: plenty for short game sounds and light music
TWO_PI = 2.0 * math.pi


def n_samples(seconds):
    return max(1, int(round(seconds * SR)))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# --- envelopes -------------------------------------------------------------------------------

def env_perc(n, attack=0.003, decay=0.2):
    """Fast attack, exponential decay: plucks, pops, bells."""
    a = max(1, int(attack * SR))
    k = 1.0 / max(1e-4, decay * SR)
    out = [0.0] * n
    for i in range(n):
        out[i] = (i / a if i < a else 1.0) * math.exp(-(i - a) * k if i >= a else 0.0)
    return out


def env_adsr(n, attack=0.01, decay=0.05, sustain=0.7, release=0.1):
    a, d, r = int(attack * SR), int(decay * SR), int(release * SR)
    out = [0.0] * n
    rel_start = max(0, n - r)
    for i in range(n):
        if i < a:
            v = i / max(1, a)
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / max(1, d)
        else:
            v = sustain
        if i >= rel_start:
            v *= (n - i) / max(1, r)
        out[i] = v
    return out


# --- oscillators -----------------------------------------------------------------------------

def _freq_at(freq, t, dur):
    """freq is a number, or (start, end) for an exponential glide over the clip."""
    if isinstance(freq, tuple):
        f0, f1 = freq
        return f0 * (f1 / f0) ** (t / dur) if dur > 0 else f0
    return freq


def osc(freq, seconds, shape="sine", vibrato=(0.0, 0.0), phase=0.0):
    """One oscillator. shape: sine, triangle, square (soft-edged), saw (mellow)."""
    n = n_samples(seconds)
    out = [0.0] * n
    ph = phase
    vib_rate, vib_depth = vibrato
    glide = isinstance(freq, tuple)
    f_const = freq if not glide else 0.0
    for i in range(n):
        t = i / SR
        f = _freq_at(freq, t, seconds) if glide else f_const
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TWO_PI * vib_rate * t)
        ph += f / SR
        ph -= math.floor(ph)
        if shape == "sine":
            v = math.sin(TWO_PI * ph)
        elif shape == "triangle":
            v = 4.0 * abs(ph - 0.5) - 1.0
        elif shape == "square":
            # a sum of three odd harmonics: chiptune colour without harsh aliasing
            s = TWO_PI * ph
            v = math.sin(s) + math.sin(3 * s) / 3.0 + math.sin(5 * s) / 5.0
            v *= 0.8
        elif shape == "saw":
            s = TWO_PI * ph
            v = math.sin(s) + math.sin(2 * s) / 2.0 + math.sin(3 * s) / 3.0 + math.sin(4 * s) / 4.0
            v *= 0.6
        else:
            raise ValueError(shape)
        out[i] = v
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n_samples(seconds))]


def partials(freq, seconds, overtones, attack=0.002):
    """Additive tone: overtones is a list of (ratio, amplitude, decay seconds). Marimbas, bells, glass."""
    n = n_samples(seconds)
    out = [0.0] * n
    a = max(1, int(attack * SR))
    for ratio, amp, decay in overtones:
        f = freq * ratio
        if f >= SR * 0.45:
            continue
        w = TWO_PI * f / SR
        k = math.exp(-1.0 / max(1e-4, decay * SR))
        g = amp
        for i in range(n):
            out[i] += g * math.sin(w * i) * (i / a if i < a else 1.0)
            g *= k
    return out


def fm_pluck(freq, seconds, ratio=2.0, index=3.0, index_decay=0.08, decay=0.25):
    """A bright pluck: FM whose brightness dies away faster than its loudness."""
    n = n_samples(seconds)
    out = [0.0] * n
    wc = TWO_PI * freq / SR
    wm = TWO_PI * freq * ratio / SR
    ki = math.exp(-1.0 / max(1e-4, index_decay * SR))
    ka = math.exp(-1.0 / max(1e-4, decay * SR))
    a = max(1, int(0.002 * SR))
    idx, amp = index, 1.0
    for i in range(n):
        out[i] = amp * math.sin(wc * i + idx * math.sin(wm * i)) * (i / a if i < a else 1.0)
        idx *= ki
        amp *= ka
    return out


# --- filters ---------------------------------------------------------------------------------

def lowpass(x, cutoff):
    """One-pole low-pass; cutoff a number or (start, end) swept exponentially."""
    out = [0.0] * len(x)
    y = 0.0
    dur = len(x) / SR
    sweep = isinstance(cutoff, tuple)
    a = 1.0 - math.exp(-TWO_PI * cutoff / SR) if not sweep else 0.0
    for i, v in enumerate(x):
        if sweep:
            a = 1.0 - math.exp(-TWO_PI * _freq_at(cutoff, i / SR, dur) / SR)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, lp)]


def bandpass(x, centre, q=2.0):
    """State-variable band-pass; centre a number or (start, end) sweep."""
    out = [0.0] * len(x)
    low = band = 0.0
    damp = 1.0 / q
    dur = len(x) / SR
    for i, v in enumerate(x):
        fc = min(_freq_at(centre, i / SR, dur), SR / 6.5)
        f = 2.0 * math.sin(math.pi * fc / SR)
        high = v - low - damp * band
        band += f * high
        low += f * band
        out[i] = band
    return out


# --- combining -------------------------------------------------------------------------------

def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def gain(x, g):
    return [v * g for v in x]


def mix_into(dst, src, at=0.0, g=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds; grows dst, or wraps round for loops."""
    o = int(round(at * SR))
    n = len(dst)
    if wrap:
        for k, v in enumerate(src):
            dst[(o + k) % n] += v * g
        return dst
    if o + len(src) > n:
        dst.extend([0.0] * (o + len(src) - n))
    for k, v in enumerate(src):
        dst[o + k] += v * g
    return dst


def mix(parts, seconds=None):
    """parts: (signal, start seconds, gain) triples."""
    out = silence(seconds) if seconds else [0.0]
    for sig, at, g in parts:
        mix_into(out, sig, at, g)
    return out


def fade(x, fade_in=0.004, fade_out=0.02):
    """Short ramps at both ends so a clip never starts or stops with a click."""
    n = len(x)
    fi, fo = min(n // 2, int(fade_in * SR)), min(n // 2, int(fade_out * SR))
    y = list(x)
    for i in range(fi):
        y[i] *= i / fi
    for i in range(fo):
        y[n - 1 - i] *= i / fo
    return y


def trim_tail(x, threshold=1e-4):
    """Drops the inaudible end of a decaying clip (keeps files small)."""
    peak = max((abs(v) for v in x), default=0.0)
    if peak == 0:
        return x
    limit = peak * threshold
    end = len(x)
    while end > 1 and abs(x[end - 1]) < limit:
        end -= 1
    return x[: min(len(x), end + int(0.01 * SR))]


def normalise(x, peak_db=-3.0):
    peak = max((abs(v) for v in x), default=0.0)
    if peak == 0:
        return x
    target = 10.0 ** (peak_db / 20.0)
    return [v * target / peak for v in x]


def write_wav(path, x):
    frames = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))
