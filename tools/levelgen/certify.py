#!/usr/bin/env python3
"""Tunes the generated levels to the difficulty curve and measures every level.

    python3 tools/levelgen/certify.py [--first N] [--last M] [--certify BIN] [--measure-only]

1. Tuning (generated levels only, skipped with --measure-only): each level is generated with
   its tuning (tuning.json) and played by the bot with the curve's number of seeds and the most
   moves a level may have. A game with fewer moves plays the same until they run out, so the
   turns on which the games were won give the win rate for every number of moves at once: the
   tuner picks the moves whose rate is nearest the target. When no number of moves comes near
   it, the load (the target amounts) goes down or up and the level is played again; when the
   load has gone as far as it may, the next variant of the board is tried; the last variant is
   a plain level asking for cookies. The tuning is written back to tuning.json and the levels
   to content/Levels.
2. Measuring: every level in the range (hand-made ones too) is played as it stands, and the
   result is written to docs/difficulty.tsv, docs/difficulty.md and the picture
   docs/difficulty.png (gnuplot).

A level the bot never wins is not written: the tuner keeps changing it until the bot wins it.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import levelgen  # noqa: E402

MIN_MOVES, MAX_MOVES = 12, 40
MIN_LOAD, MAX_LOAD = 0.15, 3.0
LEVELS = os.path.join(ROOT, "content", "Levels")
DOCS = os.path.join(ROOT, "docs")


def curve():
    with open(os.path.join(HERE, "curve.json")) as f:
        return json.load(f)


def target_rate(level, c, introduced):
    """The intended bot win rate of a level."""
    size = c["world_size"]
    world = c["worlds"][min(len(c["worlds"]) - 1, (level - 1) // size)]
    t = (level - 1) % size / (size - 1)
    rate = world["start"] + (world["end"] - world["start"]) * t
    if level % c["hard_every"] == 0:
        rate -= c["hard_drop"]
    elif level % c["hard_every"] == 1 and level > 1:
        rate += c["breather"]
    if level in introduced:
        rate += c["introduction"]
    return round(min(c["ceiling"], max(c["floor"], rate)), 3)


WORKERS = []  # --workers for the certify tool; empty: one per core


def play(binary, files, seeds, moves=None, label=""):
    """{level: [turn per seed]} from the certify tool (-1: lost)."""
    if not files:
        return {}
    cmd = [binary, "--seeds", str(seeds)] + (["--moves", str(moves)] if moves else []) + WORKERS
    print(label, flush=True)
    out = subprocess.run(cmd + files, stdout=subprocess.PIPE, check=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        fields = dict(kv.split("=", 1) for kv in line.split())
        result[int(fields["level"])] = [int(t) for t in fields["turns"].split(",")]
    return result


def rate_at(turns, moves, strict=False):
    """The share of games won with `moves` moves. Gingerbread men climb after a turn only while
    moves are left, so with gingerbread (`strict`) a game won on its last turn may have needed
    that climb and counts only when won earlier."""
    return sum(1 for t in turns if 0 < t < moves or (t == moves and not strict)) / len(turns)


def has_gingerbread_target(n):
    with open(os.path.join(LEVELS, "%d.json" % n)) as f:
        props = json.load(f)["properties"]
    return any(props["target_%d" % k].split(",")[0] == "11" for k in range(1, 5))


def choose(turns, target, preferred, strict=False):
    """(moves, rate) nearest the target; on a tie the moves nearest `preferred`."""
    best = None
    for m in range(MIN_MOVES, MAX_MOVES + 1):
        r = rate_at(turns, m, strict)
        if r == 0:
            continue
        key = (round(abs(r - target), 6), abs(m - preferred))
        if best is None or key < best[0]:
            best = (key, m, r)
    return (best[1], best[2]) if best else (None, 0.0)


def write_level(n, tuning, worlds):
    with open(os.path.join(LEVELS, "%d.json" % n), "w") as f:
        f.write(levelgen.generate(n, *tuning, worlds=worlds))


def tune(binary, levels, c, worlds, tuning, introduced, rounds):
    tol = c["tolerance"]
    pending = list(levels)
    nearest = {}
    for rnd in range(1, rounds + 1):
        if not pending:
            break
        for n in pending:
            write_level(n, tuning.get(n, levelgen.DEFAULT_TUNING), worlds)
        files = [os.path.join(LEVELS, "%d.json" % n) for n in pending]
        played = play(binary, files, c["seeds"], MAX_MOVES,
                      "tuning round %d: %d levels with %d moves" % (rnd, len(pending), MAX_MOVES))
        still = []
        for n in pending:
            moves, load, variant = tuning.get(n, levelgen.DEFAULT_TUNING)
            target = target_rate(n, c, introduced)
            turns = played[n]
            strict = has_gingerbread_target(n)
            m, r = choose(turns, target, moves, strict)
            if m is not None:
                nearest[n] = (m, load, variant)  # what was played, should no better come
            if m is not None and abs(r - target) <= tol * 2 / 3:
                tuning[n] = (m, load, variant)
                continue
            if m is not None and rnd == rounds and abs(r - target) <= tol:
                tuning[n] = (m, load, variant)
                continue
            # Too hard even with the most moves, or too easy even with the fewest: change the
            # load, far when far off; when that no longer changes the level, the next board.
            r40 = rate_at(turns, MAX_MOVES, strict)
            if r40 < target:
                load *= 0.5 if r40 < target / 2 else 0.75
            else:
                load *= 1.6 if rate_at(turns, MIN_MOVES, strict) > (1 + target) / 2 else 1.3
            load = round(load, 3)
            before = levelgen.generate(n, moves, tuning.get(n, levelgen.DEFAULT_TUNING)[1], variant, worlds)
            if not MIN_LOAD <= load <= MAX_LOAD or levelgen.generate(n, moves, load, variant, worlds) == before:
                if variant >= levelgen.PLAIN_VARIANT:
                    if m is not None:  # as near as a plain level gets
                        tuning[n] = (m, tuning[n][1] if n in tuning else 1.0, variant)
                        continue
                    load = min(MAX_LOAD, max(MIN_LOAD, load))
                else:
                    variant, load = variant + 1, 1.0
                    if variant == 3:
                        variant = levelgen.PLAIN_VARIANT  # two more boards, then the plain level
            tuning[n] = (m or moves, load, variant)
            still.append(n)
        pending = still
        levelgen.save_tuning(tuning)
    for n in pending:
        if n in nearest:
            tuning[n] = nearest[n]
    levelgen.save_tuning(tuning)
    for n in levels:
        write_level(n, tuning.get(n, levelgen.DEFAULT_TUNING), worlds)
    return pending


def fix_up(binary, results, c, worlds, tuning, first_generated, rounds=6):
    """Generated levels whose measured rate is still off (a gingerbread man may or may not
    climb after the last turn, so the prediction can miss by a game or two): a move more or
    less at a time, measured as shipped, until within the tolerance."""
    tol = c["tolerance"]
    for rnd in range(1, rounds + 1):
        off = [n for n, (t, m, mv) in results.items() if n >= first_generated and n in tuning
               and (abs(m - t) > tol or m == 0)]
        step = {}
        for n in off:
            t, m, mv = results[n]
            new = mv - 1 if m > t else mv + 1
            if MIN_MOVES <= new <= MAX_MOVES:
                step[n] = new
        if not step:
            break
        for n, mv in step.items():
            tuning[n] = (mv,) + tuple(tuning[n][1:])
            write_level(n, tuning[n], worlds)
        played = play(binary, [os.path.join(LEVELS, "%d.json" % n) for n in step], c["seeds"], None,
                      "adjusting the moves of %d levels, as shipped" % len(step))
        for n, mv in step.items():
            t, m, old = results[n]
            new_rate = rate_at(played[n], mv)
            if abs(new_rate - t) <= abs(m - t) and new_rate > 0:
                results[n] = (t, new_rate, mv)
            else:  # no better: back to what it was
                tuning[n] = (old,) + tuple(tuning[n][1:])
                write_level(n, tuning[n], worlds)
        levelgen.save_tuning(tuning)


def plot(rows, c, path):
    # The plot's own copy of the numbers, with a blank line where levels are missing (levels
    # not made yet), so that the target line breaks there.
    data_file = tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False)
    last = None
    for n, (target, measured, moves) in rows:
        if last is not None and n != last + 1:
            data_file.write("\n")
        data_file.write("%d\t%.3f\t%.3f\t%d\n" % (n, target, measured, moves))
        last = n
    data_file.close()
    data = data_file.name
    worlds = len(c["worlds"])
    size = c["world_size"]
    script = [
        "set terminal pngcairo size 1600,1500 font 'Sans,10'",
        "set output '%s'" % path,
        "set multiplot layout %d,1 title 'Bot win rate per level: target (line) and measured (dots, %d seeds)'"
        % (worlds, c["seeds"]),
        "set yrange [0:1.05]",
        "set ytics 0.25",
        "set grid ytics",
        "set key outside right top",
        "set datafile separator '\\t'",
    ]
    for w in range(worlds):
        lo, hi = w * size + 1, (w + 1) * size
        script += [
            "set xrange [%d:%d]" % (lo, hi),
            "set title 'World %d (levels %d-%d)'" % (w + 1, lo, hi),
            ("plot '%s' using 1:($1>=%d && $1<=%d ? $3 : 1/0) with points pt 7 ps 0.35 lc rgb '#d0508a' title 'measured', "
             "'' using 1:($1>=%d && $1<=%d ? $2 : 1/0) with lines lw 1.2 lc rgb '#2a62b8' title 'target'")
            % (data, lo, hi, lo, hi),
        ]
    script.append("unset multiplot")
    try:
        subprocess.run(["gnuplot"], input="\n".join(script), text=True, check=True)
    finally:
        os.unlink(data)


def report(results, c, seconds, games, span):
    os.makedirs(DOCS, exist_ok=True)
    rows = sorted(results.items())
    with open(os.path.join(DOCS, "difficulty.tsv"), "w") as f:
        f.write("level\ttarget\tmeasured\tmoves\n")
        for n, (target, measured, moves) in rows:
            f.write("%d\t%.3f\t%.3f\t%d\n" % (n, target, measured, moves))
    plot(rows, c, os.path.join(DOCS, "difficulty.png"))
    tol = c["tolerance"]
    outliers = [(n, t, m, mv) for n, (t, m, mv) in rows if abs(m - t) > tol + 1e-9 or m == 0]
    within = len(rows) - len(outliers)
    lines = [
        "# Difficulty",
        "",
        "How often the autoplay bot wins each level (%d seeds a level), against the intended curve in"
        % c["seeds"],
        "`tools/levelgen/curve.json`: each world starts easy and slowly gets harder, every %dth level is"
        % c["hard_every"],
        "a hard one and the level after it a breather. Generated levels are tuned to it (moves, then target",
        "amounts, then the board) by `scripts/certify.sh`, which also wrote this page; the numbers behind the",
        "picture are in [difficulty.tsv](difficulty.tsv).",
        "",
        "![Target and measured win rate per level, one panel per world](difficulty.png)",
        "",
        "%d levels; %d within %.0f points of their target. The last measurement (levels %d-%d, %d games,"
        % (len(rows), within, tol * 100, span[0], span[1], games),
        "%s) took %.0f s." % (span[2], seconds),
        "",
        "## Outliers",
        "",
    ]
    if outliers:
        lines += ["Levels further than %.0f points from their target, or never won:" % (tol * 100), "",
                  "| Level | Target | Measured | Moves |", "|---|---|---|---|"]
        lines += ["| %d | %.0f%% | %.0f%% | %d |" % (n, t * 100, m * 100, mv) for n, t, m, mv in outliers]
    else:
        lines.append("None: every level is within %.0f points of its target." % (tol * 100))
    with open(os.path.join(DOCS, "difficulty.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return outliers


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--first", type=int, default=1)
    p.add_argument("--last", type=int, default=3000)
    p.add_argument("--certify", default=os.path.join(ROOT, "build", "release", "tools", "certify", "certify"))
    p.add_argument("--measure-only", action="store_true")
    p.add_argument("--rounds", type=int, default=12)
    p.add_argument("--workers", type=int, default=0, help="worker processes (default: one per core)")
    a = p.parse_args(argv)
    if a.workers:
        WORKERS.extend(["--workers", str(a.workers)])
    workers = a.workers or os.cpu_count()
    c = curve()
    worlds = levelgen.load_json("worlds.json")
    introduced = set(worlds["introduce"].values())
    first_generated = worlds["first_generated"]
    generated = [n for n in range(max(a.first, first_generated), a.last + 1)]
    start = time.time()
    if not a.measure_only and generated:
        tuning = levelgen.load_tuning()
        left = tune(a.certify, generated, c, worlds, tuning, introduced, a.rounds)
        if left:
            print("not tuned within %d rounds (kept nearest): %s" % (a.rounds, " ".join(map(str, left))))
    tuned = time.time()

    levels = [n for n in range(a.first, a.last + 1) if os.path.exists(os.path.join(LEVELS, "%d.json" % n))]
    files = [os.path.join(LEVELS, "%d.json" % n) for n in levels]
    measure_start = time.time()
    played = play(a.certify, files, c["seeds"], None, "measuring %d levels x %d seeds" % (len(levels), c["seeds"]))
    measured_seconds = time.time() - measure_start
    results = {}
    for n in levels:
        with open(os.path.join(LEVELS, "%d.json" % n)) as f:
            moves = int(json.load(f)["properties"]["moves"])
        turns = played[n]
        results[n] = (target_rate(n, c, introduced), rate_at(turns, moves), moves)
    if not a.measure_only:
        fix_up(a.certify, results, c, worlds, levelgen.load_tuning(), first_generated)
    # Merge with the levels measured before, so a partial run keeps the whole picture.
    old = os.path.join(DOCS, "difficulty.tsv")
    if os.path.exists(old):
        with open(old) as f:
            for line in f.read().splitlines()[1:]:
                n, t, m, mv = line.split("\t")
                if int(n) not in results and os.path.exists(os.path.join(LEVELS, "%s.json" % n)):
                    results[int(n)] = (target_rate(int(n), c, introduced), float(m), int(mv))
    outliers = report(results, c, measured_seconds, len(levels) * c["seeds"],
                      (a.first, a.last, "%d worker process%s" % (workers, "es" if workers != 1 else "")))
    never = [n for n, t, m, mv in outliers if m == 0]
    print("tuning %.0f s, measuring %.0f s (%d games); %d outliers; never won: %s"
          % (tuned - start, measured_seconds, len(levels) * c["seeds"], len(outliers), " ".join(map(str, never)) or "none"))
    print("wrote docs/difficulty.md, docs/difficulty.png, docs/difficulty.tsv")
    return 1 if any(n >= first_generated for n in never) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
