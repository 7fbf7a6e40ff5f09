#!/usr/bin/env python3
"""Finds the moves of the hand-made levels: plays each level with the bot (the winrate tool,
tutorial swaps first) on 20 seeds and adds or takes away moves until the level is won in
80 to 95 % of the games (levels 1-10: at least 80 %). Keeps the moves in moves.json, which
levels.py reads, and writes the levels with them.

    cmake --preset release && cmake --build --preset release --target winrate
    python3 tools/handmade/tune.py [--only N,...] [--seeds 20] [--jobs 6]
"""

import argparse
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import levels as lv  # noqa: E402

WINRATE = os.path.join(ROOT, "build", "release", "tools", "winrate", "winrate")


def write(n, design, moves, folder):
    design = dict(design)
    design["moves"] = moves
    doc = lv.build(n, design)
    with open(os.path.join(folder, "%d.json" % n), "w") as f:
        f.write(lv.dumps(doc))


def rate(n, seeds, content):
    out = subprocess.run([WINRATE, "--level", str(n), "--seeds", str(seeds), "--content", content],
                         capture_output=True, text=True, check=True).stdout
    m = re.search(r"won (\d+) of (\d+)", out)
    return 100.0 * int(m.group(1)) / int(m.group(2))


def tune(n, design, seeds):
    # Each level in a content folder of its own, so parallel runs never see each other's drafts.
    content = os.path.join("/tmp", "sweetfall-tune", str(n))
    os.makedirs(os.path.join(content, "Levels"), exist_ok=True)
    for entry in os.listdir(os.path.join(ROOT, "content")):
        link = os.path.join(content, entry)
        if entry != "Levels" and not os.path.lexists(link):
            os.symlink(os.path.join(ROOT, "content", entry), link)
    moves = design["moves"]
    low, high = (80, 100) if n <= 10 else (80, 95)

    def at(m):
        write(n, design, m, os.path.join(content, "Levels"))
        return rate(n, seeds, content)

    r = at(moves)
    # Up until the bot wins often enough ...
    while r < low and moves < 120:
        moves += 8 if r < 20 else 4 if r < 50 else 1
        r = at(moves)
    # ... then down while it still does, so the level is not free.
    while r > high and moves > 6:
        fewer = max(6, moves - (4 if r == 100 else 1))
        rf = at(fewer)
        if rf < low:
            break
        moves, r = fewer, rf
    tried = {moves: r}
    return n, moves, tried[moves]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", default="")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--fresh", action="store_true", help="start from the designs' own moves, not moves.json")
    args = ap.parse_args()
    designs = lv.all_levels(saved_moves=not args.fresh)
    only = [int(x) for x in args.only.split(",") if x] or list(range(1, 101))
    saved = {}
    if os.path.exists(lv.MOVES_FILE):
        with open(lv.MOVES_FILE) as f:
            saved = {int(k): v for k, v in json.load(f).items()}
    done = 0
    with ThreadPoolExecutor(args.jobs) as pool:
        for n, moves, r in pool.map(lambda k: tune(k, designs[k], args.seeds), only):
            done += 1
            saved[n] = moves
            print("[%d/%d] level %d: %d moves, won %.0f%%" % (done, len(only), n, moves, r), flush=True)
    with open(lv.MOVES_FILE, "w") as f:
        json.dump({str(k): saved[k] for k in sorted(saved)}, f, indent=1)
        f.write("\n")
    subprocess.run([sys.executable, os.path.join(HERE, "levels.py")], check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
