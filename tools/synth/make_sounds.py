#!/usr/bin/env python3
"""Writes every sound clip and music loop of the game as 22050 Hz mono 16-bit WAV files.

    python3 tools/synth/make_sounds.py content/Sounds [name ...]

The output is fully determined by this code: running it twice gives identical files.
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dsp  # noqa: E402
import effects  # noqa: E402
import music  # noqa: E402

PEAK_LIMIT_DB = -1.0


def finish_effect(x, peak_db):
    x = dsp.trim_tail(x)
    x = dsp.fade(x, 0.003, 0.02)
    return dsp.normalise(x, peak_db)


def finish_music(x):
    # the loop wraps seamlessly; the tiny ramps only guard the very first and last sample
    x = dsp.fade(x, 0.004, 0.004)
    return dsp.normalise(x, -3.0)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip())
        return 2
    out_dir = argv[1]
    only = set(argv[2:])
    os.makedirs(out_dir, exist_ok=True)
    jobs = [(name, "effect") for name in effects.CLIPS] + [(name, "music") for name in music.SONGS]
    if only:
        unknown = only - {name for name, _ in jobs}
        if unknown:
            print("unknown clip names: " + ", ".join(sorted(unknown)))
            return 2
        jobs = [j for j in jobs if j[0] in only]
    total = 0
    for k, (name, kind) in enumerate(jobs, 1):
        start = time.monotonic()
        if kind == "effect":
            build, peak_db = effects.CLIPS[name]
            x = finish_effect(build(), peak_db)
        else:
            x = finish_music(music.render(music.SONGS[name]))
        peak = max(abs(v) for v in x)
        assert peak <= 10 ** (PEAK_LIMIT_DB / 20.0), name
        path = os.path.join(out_dir, name + ".wav")
        dsp.write_wav(path, x)
        size = os.path.getsize(path)
        total += size
        print(f"[{k:2d}/{len(jobs)}] {name:22s} {len(x) / dsp.SR:6.2f} s {size / 1024:7.1f} KiB"
              f"  ({time.monotonic() - start:.1f} s)", flush=True)
    print(f"{len(jobs)} files, {total / 1024 / 1024:.2f} MiB in {out_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
