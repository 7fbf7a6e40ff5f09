"""Background music: one seamless loop per scene (home, map, play).

Each song is a chord progression in a major key, a lead melody built from a few one-bar
motifs that recur over the changing chords (so it sounds composed rather than random), a bass
on the roots and fifths, an accompaniment pattern and light percussion. Notes that ring past
the end of the loop wrap round to its start, so the loop point is seamless.
"""

import random

from dsp import (SR, env_adsr, env_perc, fm_pluck, lowpass, midi_hz, mix_into, mul, n_samples, noise, osc,
                 partials)

MAJOR = [0, 2, 4, 5, 7, 9, 11]

# --- instruments (cached per pitch and length: a song reuses few distinct notes) ---------------

_cache = {}


def _inst(name, note, seconds):
    key = (name, note, round(seconds, 3))
    if key not in _cache:
        f = midi_hz(note)
        if name == "marimba":
            x = partials(f, seconds + 0.3, [(1.0, 1.0, 0.18 + seconds * 0.25), (3.93, 0.25, 0.05), (9.2, 0.04, 0.012)])
        elif name == "bell":
            x = partials(f, seconds + 0.6, [(1.0, 1.0, 0.3 + seconds * 0.3), (2.76, 0.25, 0.15), (5.4, 0.08, 0.07)])
        elif name == "chip":
            s = seconds * 0.92
            x = mul(lowpass(osc(f, s, "square", (5.5, 0.004)), 2600.0), env_adsr(n_samples(s), 0.006, 0.08, 0.55, 0.05))
        elif name == "pluck":
            x = fm_pluck(f, seconds + 0.2, ratio=2.0, index=1.6, index_decay=0.04, decay=0.12 + seconds * 0.2)
        elif name == "bass":
            x = mul(osc(f, seconds, "triangle"), env_perc(n_samples(seconds), 0.006, 0.15 + seconds * 0.3))
        elif name == "pad":
            x = mul(lowpass(osc(f, seconds, "saw", (4.0, 0.003)), 1100.0), env_adsr(n_samples(seconds), 0.25, 0.2, 0.7, 0.35))
        else:
            raise ValueError(name)
        _cache[key] = x
    return _cache[key]


def _kick():
    return mul(osc((120.0, 45.0), 0.16), env_perc(n_samples(0.16), 0.002, 0.05))


def _shaker(seed):
    x = noise(0.05, seed)
    x = [v - l for v, l in zip(x, lowpass(x, 5000.0))]
    return mul(x, env_perc(len(x), 0.003, 0.012))


# --- composition -----------------------------------------------------------------------------

# One-bar rhythms in eighths: (onset, length).
RHYTHMS = [
    [(0, 2), (2, 1), (3, 1), (4, 2), (6, 2)],
    [(0, 1), (1, 1), (2, 2), (4, 1), (5, 1), (6, 2)],
    [(0, 3), (3, 1), (4, 4)],
    [(0, 2), (2, 2), (4, 1), (5, 1), (6, 1), (7, 1)],
    [(0, 2), (3, 1), (4, 3)],
    [(0, 1), (1, 1), (2, 1), (3, 1), (4, 4)],
]


def _scale_note(key, degree):
    octave, step = divmod(degree, 7)
    return key + 12 * octave + MAJOR[step]


def _chord_degrees(root):
    return {root % 7, (root + 2) % 7, (root + 4) % 7}


def _motif(rng):
    rhythm = rng.choice(RHYTHMS)
    # mostly steps, some leaps, rarely a repeat; a motif rises then falls back or the other way
    steps = [rng.choice([1, 1, 2, 2, 3, 0]) for _ in rhythm[1:]]
    turn = rng.randrange(1, max(2, len(steps)))
    up = rng.random() < 0.5
    contour = [0] + [(st if (k < turn) == up else -st) for k, st in enumerate(steps)]
    return rhythm, contour


def _melody(song, rng):
    """[(bar, onset eighth, length eighths, scale degree)] following the song's form."""
    motifs = {letter: _motif(rng) for letter in sorted(set(song["form"])) if letter not in "E"}
    notes = []
    degree = 9  # a third above the key root, one octave up
    low, high = 5, 15
    for bar, (letter, root) in enumerate(zip(song["form"], song["chords"])):
        tones = _chord_degrees(root)
        if letter == "E":  # the last bar: settle on the key root and leave room for the loop
            notes.append((bar, 0, 5, 7))
            continue
        rhythm, contour = motifs[letter]
        # start the motif from a chord tone between where the tune is and the middle of its range,
        # so it wanders but never gets stuck at an edge
        centre = (degree + (low + high) / 2) / 2
        start = min((d for d in range(low, high + 1) if d % 7 in tones), key=lambda d: (abs(d - centre), d))
        degree = start
        for (onset, length), step in zip(rhythm, contour):
            target = degree + step
            if target > high or target < low:  # bounce off the edges of the range
                target = degree - step
            if onset in (0, 4) and target % 7 not in tones:  # strong beats sit on the chord
                # the nearest chord tone, taken in the direction the tune moves
                direction = 1 if step >= 0 else -1
                target = min((d for d in range(target - 2, target + 3) if d % 7 in tones),
                             key=lambda d: (abs(d - target), (d - target) * direction < 0))
            degree = target
            notes.append((bar, onset, length, degree))
    return notes


def render(song):
    rng = random.Random(song["seed"])
    eighth = 30.0 / song["bpm"]
    bar_len = 8 * eighth
    bars = len(song["chords"])
    out = [0.0] * n_samples(bars * bar_len)
    key = song["key"]

    def put(sig, at, g):
        mix_into(out, sig, at, g, wrap=True)

    # lead
    for bar, onset, length, degree in _melody(song, rng):
        note = _scale_note(key, degree)
        at = bar * bar_len + onset * eighth
        put(_inst(song["lead"], note, length * eighth), at, song["lead_gain"])
        if song.get("echo") and length >= 2:  # a soft bell an octave up on long notes
            put(_inst("bell", note + 12, length * eighth), at, song["lead_gain"] * 0.18)

    # bass: root on beat one, fifth on beat three
    for bar, root in enumerate(song["chords"]):
        t0 = bar * bar_len
        r = _scale_note(key - 24, root)
        put(_inst("bass", r, 4 * eighth), t0, song["bass_gain"])
        put(_inst("bass", _scale_note(key - 24, root + 4), 4 * eighth), t0 + 4 * eighth, song["bass_gain"] * 0.8)

    # accompaniment
    for bar, root in enumerate(song["chords"]):
        t0 = bar * bar_len
        triad = [_scale_note(key - 12, root + k) for k in (0, 2, 4)]
        style = song["accomp"]
        if style == "arp":
            for k, idx in enumerate([0, 1, 2, 1, 0, 1, 2, 1]):
                put(_inst(song["accomp_inst"], triad[idx] + 12 * (k in (2, 6)), eighth), t0 + k * eighth,
                    song["accomp_gain"] * (1.0 if k % 2 == 0 else 0.7))
        elif style == "offbeat":
            for beat in (1, 3):
                for n in triad:
                    put(_inst(song["accomp_inst"], n, eighth * 1.5), t0 + beat * 2 * eighth, song["accomp_gain"])
        elif style == "pad":
            for n in triad:
                put(_inst("pad", n, bar_len), t0, song["accomp_gain"])

    # percussion
    if song.get("drums"):
        kick = _kick()
        shakers = [_shaker(song["seed"] * 10 + k) for k in range(4)]
        for bar in range(bars):
            t0 = bar * bar_len
            for beat in (0, 2):
                put(kick, t0 + beat * 2 * eighth, song["drum_gain"])
            for k in range(8):
                put(shakers[k % 4], t0 + k * eighth, song["drum_gain"] * (0.5 if k % 2 == 0 else 0.8) * 0.5)
    return out


# Scale degrees of the chords: 0 = I, 3 = IV, 4 = V, 5 = vi, 1 = ii.
SONGS = {
    # calm and warm: marimba over plucked arpeggios
    "music_home": dict(seed=7, bpm=100, key=60, lead="marimba", lead_gain=0.55, echo=True,
                       chords=[0, 5, 3, 4, 0, 5, 3, 4, 1, 4, 0, 0],
                       form="ABACABADDACE",
                       accomp="arp", accomp_inst="pluck", accomp_gain=0.16,
                       bass_gain=0.35, drums=True, drum_gain=0.12),
    # bright and bouncy chiptune for the map
    "music_map": dict(seed=11, bpm=120, key=67, lead="chip", lead_gain=0.32,
                      chords=[0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 5, 3, 4, 0],
                      form="ABACABADCCABACDE",
                      accomp="offbeat", accomp_inst="pluck", accomp_gain=0.13,
                      bass_gain=0.4, drums=True, drum_gain=0.16),
    # light and unobtrusive while thinking about moves
    "music_play": dict(seed=5, bpm=90, key=62, lead="bell", lead_gain=0.4, echo=False,
                       chords=[0, 3, 5, 4, 0, 3, 1, 4, 3, 0],
                       form="ABACABADAE",
                       accomp="pad", accomp_gain=0.07,
                       bass_gain=0.3, drums=False),
}

assert SR == 22050
