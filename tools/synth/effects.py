"""The sound effects: one function per clip name the audio controller plays.

Character: bright, soft and cheerful. Plucks and bells for pieces, airy sweeps for breakers,
rounded thumps instead of harsh explosions, rising arpeggios for good news and falling ones
for bad news. Every clip is short; the longest jingles stay under two seconds.
"""

from dsp import (SR, bandpass, env_adsr, env_perc, fm_pluck, gain, highpass, lowpass, midi_hz,
                 mix, mul, n_samples, noise, osc, partials)

# --- instruments -----------------------------------------------------------------------------


def bell(freq, seconds=0.6, bright=1.0):
    return partials(freq, seconds, [(1.0, 1.0, seconds * 0.45), (2.76, 0.35 * bright, seconds * 0.18),
                                    (5.40, 0.14 * bright, seconds * 0.09), (8.93, 0.06 * bright, seconds * 0.05)])


def marimba(freq, seconds=0.4):
    return partials(freq, seconds, [(1.0, 1.0, seconds * 0.4), (3.93, 0.28, 0.05), (9.2, 0.05, 0.015)])


def glass(freq, seconds=0.5):
    # inharmonic and high: candy, sugar glass, cages
    return partials(freq, seconds, [(1.0, 1.0, seconds * 0.3), (2.32, 0.5, seconds * 0.2),
                                    (4.25, 0.3, seconds * 0.12), (6.63, 0.2, seconds * 0.07)])


def pluck(freq, seconds=0.35, bright=3.0):
    return fm_pluck(freq, seconds, ratio=2.0, index=bright, index_decay=0.05, decay=seconds * 0.35)


def soft_noise(seconds, seed, centre, q=1.5, decay=None):
    # two band-pass stages: airy rather than hissy
    x = bandpass(bandpass(noise(seconds, seed), centre, q), centre, q)
    if decay:
        x = mul(x, env_perc(len(x), 0.002, decay))
    return x


def thump(seconds=0.3, f0=140.0, f1=45.0):
    return mul(osc((f0, f1), seconds), env_perc(n_samples(seconds), 0.002, seconds * 0.35))


def arpeggio(notes, step, instrument, seconds, g=1.0, fall=1.0):
    """notes: MIDI numbers played one after another `step` seconds apart."""
    parts = []
    for k, note in enumerate(notes):
        parts.append((instrument(midi_hz(note), seconds), k * step, g * fall ** k))
    return mix(parts)


def sparkle(seconds, seed, count, low=84, high=100, g=0.25):
    """Scattered tiny high bells (a shimmer)."""
    import random
    rng = random.Random(seed)
    parts = []
    scale = [0, 2, 4, 7, 9]
    for _ in range(count):
        octave = rng.randrange(low // 12, high // 12 + 1)
        note = min(high, max(low, octave * 12 + rng.choice(scale)))
        parts.append((bell(midi_hz(note), 0.25), rng.uniform(0, seconds * 0.75), g * rng.uniform(0.5, 1.0)))
    return mix(parts)


# --- interface -------------------------------------------------------------------------------


def buttonClick():
    tick = mul(osc(2100.0, 0.05), env_perc(n_samples(0.05), 0.001, 0.012))
    body = mul(osc(900.0, 0.06, "triangle"), env_perc(n_samples(0.06), 0.001, 0.02))
    click = soft_noise(0.02, 11, 4000.0, 1.0, 0.004)
    return mix([(tick, 0, 0.6), (body, 0, 0.5), (click, 0, 0.3)])


def buttonClose():
    return arpeggio([84, 77], 0.06, lambda f, s: pluck(f, s, 1.5), 0.18)


def UIPopupTarget():
    whoosh = mul(soft_noise(0.35, 21, (500.0, 3000.0), 2.0), env_adsr(n_samples(0.35), 0.15, 0.05, 0.6, 0.15))
    chime = arpeggio([79, 84], 0.12, bell, 0.7)
    return mix([(whoosh, 0, 0.35), (chime, 0.2, 0.8)])


def UIPopupCompleted():
    run = arpeggio([72, 76, 79, 84, 88], 0.08, pluck, 0.5, 0.7)
    chord = mix([(bell(midi_hz(n), 1.1), 0.42, 0.35) for n in (84, 88, 91)])
    return mix([(run, 0, 1.0), (chord, 0, 1.0), (sparkle(1.0, 31, 8), 0.45, 0.6)])


def UIPopupWin():
    run = arpeggio([72, 76, 79, 84, 79, 84, 88], 0.11, marimba, 0.45, 0.9)
    chord = mix([(bell(midi_hz(n), 1.3), 0.78, 0.3) for n in (72, 76, 79, 84, 88)])
    bass = marimba(midi_hz(48), 0.9)
    return mix([(run, 0, 1.0), (chord, 0, 1.0), (bass, 0.78, 0.6), (sparkle(1.2, 41, 10), 0.8, 0.5)])


def UIPopupLose():
    run = arpeggio([79, 76, 72, 67], 0.2, marimba, 0.55, 0.9, 0.92)
    low = mul(osc(midi_hz(55), 0.9, "triangle"), env_perc(n_samples(0.9), 0.02, 0.35))
    return mix([(run, 0, 1.0), (low, 0.6, 0.35)])


def UIPopupLevelSkipped():
    return mix([(arpeggio([76, 83], 0.1, pluck, 0.4), 0, 0.9), (sparkle(0.5, 51, 5), 0.15, 0.5)])


def UIPopupNoMatches():
    shuffle = mul(soft_noise(0.5, 61, (2500.0, 900.0), 1.5), env_adsr(n_samples(0.5), 0.05, 0.1, 0.5, 0.2))
    hmm = arpeggio([74, 71, 74], 0.16, marimba, 0.4, 0.8)
    return mix([(hmm, 0, 1.0), (shuffle, 0.05, 0.25)])


# --- pieces ----------------------------------------------------------------------------------


def swap():
    swish = mul(soft_noise(0.16, 71, (700.0, 2600.0), 2.5), env_adsr(n_samples(0.16), 0.05, 0.02, 0.7, 0.08))
    tone = mul(osc((420.0, 720.0), 0.14, "triangle"), env_adsr(n_samples(0.14), 0.01, 0.03, 0.5, 0.08))
    return mix([(swish, 0, 0.6), (tone, 0, 0.35)])


def swapBack():
    up = mul(osc((480.0, 760.0), 0.1, "triangle"), env_adsr(n_samples(0.1), 0.01, 0.02, 0.6, 0.03))
    down = mul(osc((760.0, 360.0), 0.14, "triangle"), env_adsr(n_samples(0.14), 0.005, 0.03, 0.6, 0.08))
    swish = mul(soft_noise(0.24, 72, (2200.0, 800.0), 2.5), env_adsr(n_samples(0.24), 0.04, 0.05, 0.5, 0.1))
    return mix([(up, 0, 0.4), (down, 0.1, 0.4), (swish, 0, 0.4)])


def cookieCrush():
    pop = mul(osc((950.0, 260.0), 0.09), env_perc(n_samples(0.09), 0.001, 0.035))
    crumble = soft_noise(0.12, 81, 3200.0, 1.2, 0.03)
    ping = pluck(midi_hz(91), 0.15, 1.0)
    return mix([(pop, 0, 0.8), (crumble, 0, 0.35), (ping, 0.01, 0.25)])


def drop_clip(note, seed):
    def build():
        tock = marimba(midi_hz(note), 0.16)
        knock = soft_noise(0.03, seed, 1800.0, 1.5, 0.006)
        return mix([(tock, 0, 0.9), (knock, 0, 0.25)])
    return build


def hit_clip(note):
    def build():
        return mix([(pluck(midi_hz(note), 0.3, 2.5), 0, 0.8), (bell(midi_hz(note + 12), 0.3), 0.0, 0.25)])
    return build


def bomb():
    return mix([(arpeggio([67, 74, 79], 0.06, pluck, 0.35), 0, 0.8), (thump(0.2, 200.0, 90.0), 0, 0.4)])


def bombExplode():
    boom = thump(0.45, 150.0, 40.0)
    puff = mul(lowpass(lowpass(noise(0.45, 91), (2500.0, 250.0)), (2500.0, 250.0)), env_perc(n_samples(0.45), 0.003, 0.12))
    return mix([(boom, 0, 0.9), (puff, 0, 0.7), (sparkle(0.5, 92, 4, 84, 96), 0.05, 0.35)])


def colRowBreaker():
    return mix([(arpeggio([72, 79, 84], 0.05, pluck, 0.3), 0, 0.8),
                (mul(osc((900.0, 1800.0), 0.15, "square"), env_perc(n_samples(0.15), 0.005, 0.05)), 0, 0.15)])


def colRowBreakerExplode():
    zap = mul(lowpass(osc((1600.0, 320.0), 0.32, "square"), 3000.0), env_perc(n_samples(0.32), 0.003, 0.1))
    swish = mul(soft_noise(0.35, 101, (4000.0, 600.0), 1.5), env_perc(n_samples(0.35), 0.005, 0.12))
    return mix([(zap, 0, 0.45), (swish, 0, 0.6)])


def rainbow():
    return mix([(arpeggio([72, 76, 79, 83, 86, 91], 0.05, bell, 0.45, 0.6), 0, 1.0),
                (sparkle(0.6, 111, 6), 0.1, 0.5)])


def rainbowExplode():
    swell = mul(osc((220.0, 440.0), 0.8, "triangle", (6.0, 0.01)), env_adsr(n_samples(0.8), 0.15, 0.1, 0.6, 0.4))
    gliss = arpeggio([72, 74, 76, 79, 81, 84, 86, 88, 91, 93], 0.035, bell, 0.35, 0.45)
    return mix([(swell, 0, 0.3), (gliss, 0, 1.0), (sparkle(0.9, 121, 14), 0.1, 0.7)])


# --- obstacles -------------------------------------------------------------------------------


def waffleExplode():
    crunch = mul(highpass(noise(0.16, 131), 800.0), env_perc(n_samples(0.16), 0.002, 0.04))
    crunch2 = mul(highpass(noise(0.1, 132), 1500.0), env_perc(n_samples(0.1), 0.002, 0.025))
    return mix([(crunch, 0, 0.6), (crunch2, 0.05, 0.45), (marimba(midi_hz(69), 0.15), 0, 0.4)])


def cageExplode():
    clink = glass(midi_hz(86), 0.35)
    clink2 = glass(midi_hz(93), 0.3)
    return mix([(clink, 0, 0.7), (clink2, 0.05, 0.5), (soft_noise(0.05, 141, 5000.0, 1.0, 0.01), 0, 0.3)])


def marshmallowExplode():
    squish = mul(osc((300.0, 520.0), 0.1), env_adsr(n_samples(0.1), 0.005, 0.02, 0.8, 0.04))
    back = mul(osc((520.0, 240.0), 0.12), env_perc(n_samples(0.12), 0.002, 0.05))
    puff = mul(lowpass(lowpass(noise(0.2, 151), 1200.0), 1200.0), env_perc(n_samples(0.2), 0.01, 0.05))
    return mix([(squish, 0, 0.6), (back, 0.09, 0.6), (puff, 0, 0.5)])


def chocolateExplode():
    crack = mul(bandpass(noise(0.18, 161), 1400.0, 1.2), env_perc(n_samples(0.18), 0.001, 0.03))
    crack2 = mul(bandpass(noise(0.12, 162), 2200.0, 1.2), env_perc(n_samples(0.12), 0.001, 0.02))
    return mix([(crack, 0, 0.8), (crack2, 0.04, 0.6), (thump(0.15, 220.0, 110.0), 0, 0.4)])


def rockCandyExplode():
    shards = mix([(glass(midi_hz(n), 0.3), k * 0.03, 0.5) for k, n in enumerate((91, 96, 88, 94))])
    crack = mul(highpass(noise(0.1, 171), 2000.0), env_perc(n_samples(0.1), 0.001, 0.02))
    return mix([(shards, 0, 1.0), (crack, 0, 0.5)])


def gingerbread():
    boing = mul(osc((200.0, 520.0), 0.3, "triangle", (12.0, 0.04)), env_adsr(n_samples(0.3), 0.005, 0.05, 0.7, 0.12))
    return mix([(boing, 0, 0.7), (marimba(midi_hz(67), 0.2), 0, 0.5)])


def gingerbreadExplode():
    return mix([(arpeggio([74, 81], 0.07, pluck, 0.3), 0, 0.8), (cookieCrush(), 0, 0.5)])


def collectibleExplode():
    return mix([(arpeggio([76, 81, 85, 88], 0.07, bell, 0.45), 0, 0.8), (sparkle(0.4, 181, 4), 0.1, 0.4)])


def collectTarget():
    return mix([(bell(midi_hz(88), 0.35), 0, 0.7), (pluck(midi_hz(76), 0.2, 1.5), 0, 0.4)])


# --- coins and boosters ----------------------------------------------------------------------


def coinAdd():
    return arpeggio([83, 88], 0.07, lambda f, s: bell(f, s, 1.4), 0.5)


def coinPay():
    return mix([(arpeggio([88, 83], 0.06, lambda f, s: bell(f, s, 1.4), 0.35), 0, 0.9),
                (soft_noise(0.08, 191, 5000.0, 1.0, 0.015), 0, 0.2)])


def wheelTick():
    # the lucky wheel's pointer flicking past a peg: a dry wooden click with a tiny ring
    knock = mul(osc(1500.0, 0.03, "triangle"), env_perc(n_samples(0.03), 0.0005, 0.006))
    ring = mul(osc(3100.0, 0.04), env_perc(n_samples(0.04), 0.0005, 0.01))
    click = soft_noise(0.015, 251, 5200.0, 1.2, 0.003)
    return mix([(knock, 0, 0.7), (ring, 0, 0.25), (click, 0, 0.5)])


def coinBonus():
    return bell(midi_hz(95), 0.25, 1.4)


def singleBooster():
    return mix([(thump(0.2, 260.0, 90.0), 0, 0.8), (glass(midi_hz(84), 0.3), 0.01, 0.5),
                (soft_noise(0.04, 201, 2500.0, 1.0, 0.008), 0, 0.4)])


def sweep(seed, up):
    centre = (600.0, 3200.0) if up else (3200.0, 600.0)
    swish = mul(soft_noise(0.4, seed, centre, 2.0), env_adsr(n_samples(0.4), 0.08, 0.1, 0.6, 0.2))
    notes = [72, 76, 79, 84] if up else [84, 79, 76, 72]
    return mix([(swish, 0, 0.6), (arpeggio(notes, 0.06, pluck, 0.25), 0.04, 0.6)])


def rowBooster():
    return sweep(211, True)


def columnBooster():
    return sweep(212, False)


def rainbowBooster():
    return mix([(rainbow(), 0, 0.8), (sparkle(0.7, 221, 10), 0.15, 0.6)])


def ovenBooster():
    warm = mul(osc(midi_hz(55), 0.5, "triangle", (5.0, 0.01)), env_adsr(n_samples(0.5), 0.06, 0.1, 0.5, 0.25))
    return mix([(warm, 0, 0.4), (swap(), 0, 0.6), (bell(midi_hz(84), 0.45), 0.15, 0.5)])


# --- praise and stars ------------------------------------------------------------------------


def combo(notes, sparkles, seed):
    def build():
        run = arpeggio(notes, 0.07, pluck, 0.4, 0.8)
        top = bell(midi_hz(notes[-1] + 12), 0.7)
        return mix([(run, 0, 1.0), (top, 0.07 * (len(notes) - 1), 0.4), (sparkle(0.7, seed, sparkles), 0.1, 0.5)])
    return build


def star(note, seed):
    def build():
        return mix([(bell(midi_hz(note), 0.6), 0, 0.8), (pluck(midi_hz(note - 12), 0.3, 2.0), 0, 0.4),
                    (sparkle(0.5, seed, 5, note, note + 12), 0.05, 0.4)])
    return build


# Clip name -> (builder, peak in dBFS). Quiet, frequent clips sit lower than the jingles.
CLIPS = {
    "buttonClick": (buttonClick, -6.0),
    "buttonClose": (buttonClose, -6.0),
    "swap": (swap, -6.0),
    "swapBack": (swapBack, -6.0),
    "cookieCrush": (cookieCrush, -5.0),
    "bomb": (bomb, -4.0),
    "bombExplode": (bombExplode, -3.0),
    "colRowBreaker": (colRowBreaker, -4.0),
    "colRowBreakerExplode": (colRowBreakerExplode, -3.0),
    "rainbow": (rainbow, -4.0),
    "rainbowExplode": (rainbowExplode, -3.0),
    "waffleExplode": (waffleExplode, -5.0),
    "cageExplode": (cageExplode, -5.0),
    "marshmallowExplode": (marshmallowExplode, -5.0),
    "chocolateExplode": (chocolateExplode, -5.0),
    "rockCandyExplode": (rockCandyExplode, -5.0),
    "collectTarget": (collectTarget, -5.0),
    "gingerbreadExplode": (gingerbreadExplode, -5.0),
    "gingerbread": (gingerbread, -5.0),
    "collectibleExplode": (collectibleExplode, -4.0),
    "UIPopupTarget": (UIPopupTarget, -3.0),
    "UIPopupCompleted": (UIPopupCompleted, -3.0),
    "UIPopupWin": (UIPopupWin, -2.0),
    "UIPopupLose": (UIPopupLose, -3.0),
    "UIPopupLevelSkipped": (UIPopupLevelSkipped, -3.0),
    "UIPopupNoMatches": (UIPopupNoMatches, -3.0),
    "coinPay": (coinPay, -4.0),
    "coinAdd": (coinAdd, -4.0),
    "coinBonus": (coinBonus, -5.0),
    "wheelTick": (wheelTick, -9.0),
    "singleBooster": (singleBooster, -3.0),
    "rowBooster": (rowBooster, -3.0),
    "columnBooster": (columnBooster, -3.0),
    "rainbowBooster": (rainbowBooster, -3.0),
    "ovenBooster": (ovenBooster, -3.0),
    "combo_good": (combo([72, 76], 3, 231), -3.0),
    "combo_cool": (combo([72, 76, 79], 4, 232), -3.0),
    "combo_great": (combo([74, 78, 81], 5, 233), -3.0),
    "combo_exellent": (combo([72, 76, 79, 84], 7, 234), -3.0),
    "combo_amazing": (combo([72, 76, 79, 84, 88], 9, 235), -3.0),
    "combo_perfect": (combo([72, 76, 79, 84, 88, 91], 12, 236), -3.0),
    "star1": (star(88, 241), -4.0),
    "star2": (star(91, 242), -4.0),
    "star3": (star(96, 243), -4.0),
    # falling pieces: a few tocks of nearby pitch so a cascade does not sound mechanical
    "drop1": (drop_clip(62, 251), -8.0),
    "drop2": (drop_clip(64, 252), -8.0),
    "drop3": (drop_clip(67, 253), -8.0),
    # cascade steps: each wave of a combo rings one step higher
    "hit1": (hit_clip(72), -6.0),
    "hit2": (hit_clip(74), -6.0),
    "hit3": (hit_clip(76), -6.0),
    "hit4": (hit_clip(79), -6.0),
    "hit5": (hit_clip(81), -6.0),
    "hit6": (hit_clip(84), -6.0),
}

assert SR == 22050
