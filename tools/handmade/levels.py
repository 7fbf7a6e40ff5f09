#!/usr/bin/env python3
"""Writes the hand-made levels 1 to 100 (content/Levels/N.json) from the designs below.

The tutorial levels are drawn cell by cell where their lessons need it: the lit cells and the
swaps the hand shows are checked here by a small simulation (the forced swap makes exactly the
match its lit cells show, no piece on the board starts in a line), and the cells around them
are filled with colours that keep it so. Every other level is one line: a board shape, the
obstacles laid on it, the moves, the colours and the targets. The first hundred levels follow
the order in which the tutorial introduces things: waffles from 9, cages from 12, ingredients
from 13, marshmallows from 16, chocolate from 31, rock candy from 61, gingerbread from 76.

    python3 tools/handmade/levels.py [--embedded-tileset] [--only N[,N...]] [--out DIR]

The documents name the shared tileset content/Tilesets/sweetfall.json; --embedded-tileset
writes the whole tileset into each document instead (the older form). Cell codes are those of tools/levelcheck/make_levels.py.
"""

import argparse
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "levelcheck"))
from make_levels import build, dumps  # noqa: E402
from make_tileset import SIZE, names  # noqa: E402

LETTERS = "BGOPRY"  # colours 1..6

# --- board shapes: '#' a cell, 'x' no cell ---------------------------------------------------

SHAPES = {
    "square9": ["#########"] * 9,
    "square8": ["########"] * 8,
    "tall7": ["#######"] * 9,
    "wide9x8": ["#########"] * 8,
    "diamond": ["xx#####xx", "x#######x", "#########", "#########", "#########", "#########",
                "#########", "x#######x", "xx#####xx"],
    "hourglass": ["#########", "#########", "x#######x", "xx#####xx", "xx#####xx", "x#######x",
                  "#########", "#########", "#########"],
    "cross": ["xx#####xx", "xx#####xx", "#########", "#########", "#########", "#########",
              "#########", "xx#####xx", "xx#####xx"],
    "notch": ["###x#x###", "#########", "#########", "#########", "#########", "#########",
              "#########", "#########", "#########"],
    "towers": ["###xxx###", "###xxx###", "#########", "#########", "#########", "#########",
               "#########", "#########", "#########"],
    "bowl": ["#########", "#########", "#########", "#########", "#########", "#########",
             "x#######x", "xx#####xx", "xxx###xxx"],
}


def cells_of(shape):
    rows = SHAPES[shape]
    return [(i, j) for i, r in enumerate(rows) for j, ch in enumerate(r) if ch == "#"]


# --- obstacle layouts: named sets of cells on a shape -----------------------------------------

def layout(shape, name):
    rows = SHAPES[shape]
    h, w = len(rows), len(rows[0])
    cells = set(cells_of(shape))
    ci, cj = (h - 1) / 2, (w - 1) / 2

    def pick(pred):
        return {(i, j) for (i, j) in cells if pred(i, j)}

    kind, _, arg = name.partition(":")
    if kind == "center":  # a block of side 2*arg+1 in the middle
        k = int(arg)
        return pick(lambda i, j: abs(i - ci) <= k and abs(j - cj) <= k)
    if kind == "ring":  # the outer ring of cells
        return {(i, j) for (i, j) in cells
                if any((i + di, j + dj) not in cells for di in (-1, 0, 1) for dj in (-1, 0, 1))}
    if kind == "rows":  # rows a-b
        a, b = map(int, arg.split("-"))
        return pick(lambda i, j: a <= i <= b)
    if kind == "cols":  # columns a-b
        a, b = map(int, arg.split("-"))
        return pick(lambda i, j: a <= j <= b)
    if kind == "bottom":  # the lowest arg rows
        k = int(arg)
        return pick(lambda i, j: i >= h - k)
    if kind == "top":
        k = int(arg)
        return pick(lambda i, j: i < k)
    if kind == "checker":  # every other cell of rows a-b
        a, b = map(int, arg.split("-"))
        return pick(lambda i, j: a <= i <= b and (i + j) % 2 == 0)
    if kind == "corners":  # 2x2 in each corner
        return pick(lambda i, j: (i < 2 or i >= h - 2) and (j < 2 or j >= w - 2))
    if kind == "sides":  # the outer two columns
        return pick(lambda i, j: j < 2 or j >= w - 2)
    if kind == "diag":  # both diagonals
        return pick(lambda i, j: i == j or i + j == w - 1)
    if kind == "stripe":  # one row
        k = int(arg)
        return pick(lambda i, j: i == k)
    if kind == "dotted":  # every other cell of one row: pieces still fall between them
        k = int(arg)
        return pick(lambda i, j: i == k and j % 2 == 1)
    if kind == "posts":  # single cells on a grid of 3
        return pick(lambda i, j: i % 3 == 1 and j % 3 == 1)
    if kind == "none":
        return set()
    raise ValueError("unknown layout " + name)


def colour_flags(n):
    return ",".join("1" if k < n else "0" for k in range(6))


def cookie(colour, amount):
    return "2,%d,%d" % (amount, colour)


def targets_of(t):
    t = list(t) + ["0"] * (4 - len(t))
    return t[:4]


def plain(level, shape, moves, colours, targets, text, waffle=None, waffle2=None, cage=None, mallow=None,
          choc=None, choc2=None, rock=None, ginger=None, collect=None, extra=None):
    """One level from a shape and the obstacles laid on it (later layers win on a cell)."""
    rows = SHAPES[shape]
    h, w = len(rows), len(rows[0])
    grid = [["x" if ch == "x" else "?" for ch in r] for r in rows]
    wf = [[0] * w for _ in range(h)]
    cg = [[False] * w for _ in range(h)]
    for name, layers in ((waffle, 1), (waffle2, 2)):
        if name:
            for i, j in layout(shape, name):
                wf[i][j] = layers
    if cage:
        for i, j in layout(shape, cage):
            cg[i][j] = True
    for name, code in ((mallow, "M"), (choc, "C1"), (choc2, "C2"), (rock, "K?")):
        if name:
            for i, j in layout(shape, name):
                grid[i][j] = code
                cg[i][j] = False
    if collect:
        # Ingredients start in the middle rows, so a few cascades bring them down.
        # ... in a column that runs unbroken to the bottom, so they can fall all the way.
        shaped = set(cells_of(shape))

        def clear(i, j):
            return all((r, j) in shaped for r in range(i, h))

        moved = []
        for i, j in collect:
            i = min(i + 3, h - 3)
            for jj in sorted(range(w), key=lambda c: abs(c - j)):
                if clear(i, jj) and (i, jj) not in moved:
                    moved.append((i, jj))
                    break
        collect = moved[:3]
        colours = min(colours, 4)
        for i, j in collect:
            grid[i][j] = "L1"
            cg[i][j] = False
            wf[i][j] = 0
    out = []
    for i in range(h):
        row = []
        for j in range(w):
            c = grid[i][j]
            if c != "x":
                if wf[i][j]:
                    c += "~%d" % wf[i][j]
                if cg[i][j]:
                    c += "#"
            row.append(c)
        out.append(" ".join(row))
    if collect:
        targets = ["5,%d,1" % len(collect) if t.startswith("5,") else t for t in targets]
    d = {"board": out, "moves": moves, "cookies": colour_flags(colours), "targets": targets_of(targets),
         "stars": (1000, 2000, 3000), "text": text, "extra": dict(extra or {})}
    if ginger:
        d["extra"].update({"gingerbread": colour_flags(colours), "gingerbread_weight": "10,10,10,10,10,10",
                           "gingerbread_generate_marker": ginger, "gingerbread_max_on_board": "2"})
    if collect:
        # Every column collects at its lowest cell: the bottom row's through the column marker,
        # a higher one (a column cut short by the shape) through a node marker.
        by_column, by_node = [], []
        for j in range(w):
            lowest = max((i for i in range(h) if rows[i][j] == "#"), default=None)
            if lowest == h - 1:
                by_column.append(str(j))
            elif lowest is not None:
                by_node.append(str(lowest * w + j))
        d["extra"].setdefault("collectible_collect_marker", ",".join(by_column))
        if by_node:
            d["extra"].setdefault("collectible_collect_node_marker", ",".join(by_node))
        d["extra"].setdefault("collectible_max_on_board", str(len(collect)))
    return d


# --- the tutorial boards ---------------------------------------------------------------------

class Sim:
    """Enough of the rules to check a lesson: lines of three or more of one colour, the special
    piece a shape leaves, a bomb's 3 x 3 and a line breaker's line, straight falls. Pieces that
    fall in later are unknown and match nothing."""

    def __init__(self, w, h, cells):
        self.w, self.h = w, h
        self.c = dict(cells)  # order -> (colour letter, kind) ; kind in "", "c", "r", "b", "x", "*"

    def colour(self, o):
        v = self.c.get(o)
        return None if v is None or v[0] in ("?", "*") or v[1] == "*" else v[0]

    def runs(self):
        out = set()
        for i in range(self.h):
            for j in range(self.w):
                for di, dj in ((0, 1), (1, 0)):
                    o = i * self.w + j
                    col = self.colour(o)
                    if col is None:
                        continue
                    line = [o]
                    ii, jj = i + di, j + dj
                    while ii < self.h and jj < self.w and self.colour(ii * self.w + jj) == col:
                        line.append(ii * self.w + jj)
                        ii, jj = ii + di, jj + dj
                    if len(line) >= 3:
                        out |= set(line)
        return out

    def fire(self, o, destroyed):
        col, kind = self.c[o]
        i, j = divmod(o, self.w)
        if kind == "b":
            area = [(i + a) * self.w + (j + b) for a in (-1, 0, 1) for b in (-1, 0, 1)
                    if 0 <= i + a < self.h and 0 <= j + b < self.w]
        elif kind == "c":
            area = [r * self.w + j for r in range(self.h)]
        elif kind == "r":
            area = [i * self.w + k for k in range(self.w)]
        elif kind == "x":
            area = [r * self.w + (j + (r - i) * s) for r in range(self.h) for s in (-1, 1)
                    if 0 <= j + (r - i) * s < self.w]
        else:
            area = []
        for a in area:
            if a in self.c and a not in destroyed:
                destroyed.add(a)
                if self.c[a][1] in "cbrx" and self.c[a][1]:
                    self.fire(a, destroyed)

    def fall(self, gone):
        for j in range(self.w):
            col = [i * self.w + j for i in range(self.h) if i * self.w + j in self.c]
            kept = [self.c[o] for o in col if o not in gone]
            kept = [("?", "")] * (len(col) - len(kept)) + kept
            for o, v in zip(col, kept):
                self.c[o] = v


def risky(sim, future):
    """Whether a piece falling in could, in some colour, line up with pieces on the board so that
    the line takes out a cell of a later step, or a cell below one (which would make it fall)."""
    danger = set()
    for o in future:
        i, j = divmod(o, sim.w)
        danger |= {r * sim.w + j for r in range(i, sim.h)}
    for o, (col, kind) in sim.c.items():
        if col != "?":
            continue
        i, j = divmod(o, sim.w)
        for letter in LETTERS:
            for di, dj in ((0, 1), (1, 0)):
                line = [o]
                for sgn in (1, -1):
                    ii, jj = i + sgn * di, j + sgn * dj
                    while 0 <= ii < sim.h and 0 <= jj < sim.w and sim.colour(ii * sim.w + jj) == letter:
                        line.append(ii * sim.w + jj)
                        ii, jj = ii + sgn * di, jj + sgn * dj
                if len(line) >= 3 and danger & set(line):
                    return True
    return False


def check_lesson(level, w, h, cells, steps, refill=None, colours=5):
    """Plays the lesson's swaps; raises when one does not do what its lit cells show. With
    `refill` (a random generator) the pieces that fall in get colours and cascades run, as in
    a game."""
    sim = Sim(w, h, cells)
    if sim.runs():
        raise ValueError("level %d: a line stands on the board at the start: %s" % (level, sorted(sim.runs())))
    for n, st in enumerate(steps, 1):
        a, b = st["swap"]
        sim.c[a], sim.c[b] = sim.c[b], sim.c[a]
        if st.get("pair"):
            return
        got = sim.runs()
        if got != set(st["match"]):
            raise ValueError("level %d step %d: the swap matches %s, not %s" % (level, n, sorted(got), sorted(st["match"])))
        gone = set(got)
        for o in sorted(got):
            if sim.c[o][1]:
                sim.fire(o, gone)
        if st.get("makes"):
            o, kind = st["makes"]
            sim.c[o] = (sim.c[o][0], kind)
            gone.discard(o)
        sim.fall(gone)
        if refill:
            for _ in range(50):
                for o, v in sim.c.items():
                    if v[0] == "?":
                        sim.c[o] = (refill.choice(LETTERS[:colours]), "")
                more = sim.runs()
                if not more:
                    break
                sim.fall(more)
            continue
        if sim.runs():
            raise ValueError("level %d step %d: the fall leaves a line %s" % (level, n, sorted(sim.runs())))
        future = set()
        for later in steps[n:]:
            future |= set(later["swap"]) | set(later.get("match", ()))
        if future and risky(sim, future):
            raise ValueError("level %d step %d: a piece falling in may spoil the next step" % (level, n))


def lesson(level, w, h, fixed, steps, colours=5, seed=1, holes=(), keep=None, trials=300):
    """A board of w x h whose cells in `fixed` (order -> code) are given and the rest filled with
    colours that start no line and keep every step of the lesson as drawn. Cells outside `keep`
    (when given) are left random."""
    rnd = random.Random(level * 7919 + seed)
    letters = LETTERS[:colours]
    for _ in range(20000):
        cells = {}
        for o in range(w * h):
            if o in holes:
                continue
            code = fixed.get(o)
            if code is None:
                i, j = divmod(o, w)
                bad = set()
                if j >= 2 and cells.get(o - 1, ("",))[0] == cells.get(o - 2, ("-",))[0]:
                    bad.add(cells[o - 1][0])
                if i >= 2 and cells.get(o - w, ("",))[0] == cells.get(o - 2 * w, ("-",))[0]:
                    bad.add(cells[o - w][0])
                code = rnd.choice([c for c in letters if c not in bad] or letters)
            cells[o] = (code[0], code[1:] if len(code) > 1 and code[1] in "crbx" else ("*" if code == "*" else ""))
        try:
            check_lesson(level, w, h, cells, steps)
            # Games with pieces falling in at random: the lesson holds in every one of them.
            for trial in range(trials if len(steps) > 1 else 0):
                check_lesson(level, w, h, cells, steps, random.Random(trial), colours)
        except ValueError:
            continue
        rows = []
        for i in range(h):
            row = []
            for j in range(w):
                o = i * w + j
                if o in holes:
                    row.append("x")
                elif keep is not None and o not in keep and o not in fixed:
                    row.append("?")
                else:
                    col, kind = cells[o]
                    row.append("*" if kind == "*" else col + kind)
            rows.append(" ".join(row))
        return rows
    check_lesson(level, w, h, {o: (c[0], "") for o, c in fixed.items()}, steps)
    raise ValueError("level %d: no filling keeps the lesson" % level)


def near(orders, w, h, reach=3):
    """Cells within `reach` (king moves) of any of `orders`: the part of a lesson board that is
    drawn; farther cells may be random."""
    out = set()
    for o in orders:
        i, j = divmod(o, w)
        for a in range(-reach, reach + 1):
            for b in range(-reach, reach + 1):
                if 0 <= i + a < h and 0 <= j + b < w:
                    out.add((i + a) * w + (j + b))
    return out


def tutorial_levels():
    L = {}
    # 1: 9 wide; node 14 up into node 5 lines up nodes 4, 5, 6.
    fixed = {4: "P", 5: "B", 6: "P", 14: "P"}
    L[1] = {"board": lesson(1, 9, 9, fixed, [{"swap": (14, 5), "match": {4, 5, 6}}]),
            "moves": 18, "cookies": colour_flags(5), "targets": targets_of([cookie(4, 20), cookie(1, 20)]),
            "stars": (1000, 2000, 3000), "text": "Collect the purple and blue sweets"}
    # 2: a four in row 3 makes a column breaker on node 31; node 42 up into 33 matches it.
    fixed = {22: "G", 31: "Y", 30: "G", 32: "G", 33: "G", 23: "G", 24: "O", 42: "G", 41: "R", 21: "P"}
    steps = [{"swap": (31, 22), "match": {30, 31, 32, 33}, "makes": (31, "c")},
             {"swap": (42, 33), "match": {31, 32, 33}}]
    L[2] = {"board": lesson(2, 9, 9, fixed, steps), "moves": 20, "cookies": colour_flags(5),
            "targets": targets_of([cookie(2, 30), "6,1"]), "stars": (1000, 2000, 3000),
            "text": "Collect green sweets and make striped ones"}
    # 3: 8 wide. An L (20, 21, 22 / 22, 30, 38) leaves a bomb on 22 that falls to 38; matched
    # at 45, 46, 47 it blows; a T (17, 18, 19 / 2, 10, 18) leaves an X-breaker on 18; the three
    # below it (33, 34, 35) let it drop.
    fixed = {14: "O", 22: "B", 20: "O", 21: "O", 30: "O", 38: "O", 6: "G", 46: "P", 45: "O", 47: "O",
             26: "R", 18: "Y", 17: "R", 19: "R", 10: "R", 2: "R", 34: "P", 33: "Y", 35: "Y"}
    steps = [{"swap": (14, 22), "match": {20, 21, 22, 30, 38}, "makes": (22, "b")},
             {"swap": (38, 46), "match": {45, 46, 47}},
             {"swap": (26, 18), "match": {2, 10, 17, 18, 19}, "makes": (18, "x")},
             {"swap": (26, 34), "match": {33, 34, 35}}]
    L[3] = {"board": lesson(3, 8, 9, fixed, steps), "moves": 22, "cookies": colour_flags(5),
            "targets": targets_of([cookie(3, 25), "7,1", "8,1"]), "stars": (1000, 2000, 3000),
            "text": "Make bombs and X-breakers"}
    # 4: 8 wide. Node 36 right into 37 lines up five in column 5: a rainbow on 37 that falls to
    # 53; swapped with node 52 it clears that colour.
    fixed = {36: "P", 37: "G", 21: "P", 29: "P", 45: "P", 53: "P", 13: "O", 5: "B", 61: "R", 52: "Y"}
    steps = [{"swap": (36, 37), "match": {21, 29, 37, 45, 53}, "makes": (37, "*")},
             {"swap": (53, 52), "pair": True}]
    L[4] = {"board": lesson(4, 8, 8, fixed, steps), "moves": 20, "cookies": colour_flags(5),
            "targets": targets_of([cookie(4, 30), "10,1"]), "stars": (1000, 2000, 3000),
            "text": "Make a rainbow sweet"}
    # 5: 8 wide: a row breaker and a column breaker side by side on 42 and 43.
    fixed = {42: "Br", 43: "Rc"}
    L[5] = {"board": lesson(5, 8, 9, fixed, [{"swap": (43, 42), "pair": True}]), "moves": 20,
            "cookies": colour_flags(5), "targets": targets_of([cookie(1, 25), cookie(5, 25)]),
            "stars": (1000, 2000, 3000), "text": "Swap special sweets together"}
    # 7: the hammer's piece on node 30 (9 wide: row 3, column 3).
    fixed = {30: "O"}
    L[7] = {"board": lesson(7, 9, 9, fixed, [], keep=near([30], 9, 9, 1)), "moves": 20,
            "cookies": colour_flags(5), "targets": targets_of([cookie(3, 30), cookie(4, 30)]),
            "stars": (1000, 2000, 3000), "text": "Collect orange and purple sweets"}
    # 18: the rainbow booster's sweet on node 40 (9 wide: the middle).
    fixed = {40: "P"}
    L[18] = {"board": lesson(18, 9, 9, fixed, [], keep=near([40], 9, 9, 1)), "moves": 0,
             "cookies": colour_flags(5), "targets": [], "stars": (1000, 2000, 3000), "text": ""}
    # 25: the oven swaps node 3 (top row) with node 66 (row 7), both 9 wide.
    fixed = {3: "G", 66: "Y"}
    L[25] = {"board": lesson(25, 9, 9, fixed, [], keep=near([3, 66], 9, 9, 1)), "moves": 0,
             "cookies": colour_flags(5), "targets": [], "stars": (1000, 2000, 3000), "text": ""}
    return L


def draw(rows):
    return [" ".join(r.split()) for r in rows]


def grid_of(w, h, fn):
    """Rows of cell codes from fn(i, j)."""
    return [" ".join(fn(i, j) for j in range(w)) for i in range(h)]


def overlay_levels():
    """Tutorial levels whose lessons light an obstacle: the obstacle lies under the lit cells."""
    L = {}
    # 9: 7 wide; waffles under the 25 lit cells (rows 2-6, columns 1-5).
    L[9] = {"board": grid_of(7, 8, lambda i, j: "?~1" if 2 <= i <= 6 and 1 <= j <= 5 else "?"),
            "moves": 0, "cookies": colour_flags(5), "targets": ["4,{waffles}"], "text": "Clear the waffles"}
    # 12: 9 wide; cages on the lit row 6 (nodes 54-62) that the row breaker frees.
    L[12] = {"board": grid_of(9, 9, lambda i, j: "?#" if i == 6 else "?"), "moves": 0,
             "cookies": colour_flags(5), "targets": ["9,9"], "text": "Free the caged sweets"}
    # 13: 9 wide, 8 high; ingredients on nodes 1, 2, 6, 7; every bottom cell has a box (the lit
    # cells shifted below row 7).
    L[13] = {"board": grid_of(9, 8, lambda i, j: "L1" if i == 0 and j in (1, 2, 6, 7) else "?"),
             "moves": 0, "cookies": colour_flags(4), "targets": ["5,4,1"], "text": "Bring the ingredients down",
             "extra": {"collectible_collect_marker": "0,1,2,3,4,5,6,7,8", "collectible_max_on_board": "4",
                       "collectible_generate_marker": ""}}
    # 15: 7 wide; cages in the lit column 1 (nodes 1 … 50).
    L[15] = {"board": grid_of(7, 9, lambda i, j: "?#" if j == 1 and i <= 7 else "?"), "moves": 0,
             "cookies": colour_flags(5), "targets": ["9,8", cookie(2, 20)], "text": "Free the caged sweets"}
    # 16: 8 wide; marshmallows among the 32 lit cells (rows 3-6).
    L[16] = {"board": grid_of(8, 9, lambda i, j: "M" if 3 <= i <= 6 and (i + j) % 3 == 0 else "?"),
             "moves": 0, "cookies": colour_flags(5), "targets": ["3,8"], "text": "Pop the marshmallows"}
    # 31: 7 wide; chocolate in the 35 lit cells (rows 3-4 and 6-8), the middle left open.
    L[31] = {"board": grid_of(7, 10, lambda i, j: "C1" if (i in (3, 4, 6, 7, 8) and j in (0, 6)) else "?"),
             "moves": 0, "cookies": colour_flags(5), "targets": ["12,{chocolate}"], "text": "Melt the chocolate"}
    # 61: 7 wide; rock candy on the lit nodes 14, 17, 20 and every other cell of row 6.
    L[61] = {"board": grid_of(7, 9, lambda i, j: "K?" if (i == 2 and j in (0, 3, 6)) or (i == 6 and j % 2 == 1) else "?"),
             "moves": 0, "cookies": colour_flags(5), "targets": ["13,6"], "text": "Crack the rock candy"}
    # 76: 8 wide, 8 high; gingerbread men on 27 and 28 (lit row 3), more climb in from the lit
    # bottom cells 57-62.
    L[76] = {"board": grid_of(8, 8, lambda i, j: "g?" if i == 3 and j in (3, 4) else "?"), "moves": 0,
             "cookies": colour_flags(5), "targets": ["11,8"], "text": "Catch the gingerbread men",
             "extra": {"gingerbread": colour_flags(5), "gingerbread_weight": "10,10,10,10,10,10",
                       "gingerbread_generate_marker": "1,2,3,4,5,6", "gingerbread_max_on_board": "3"}}
    for d in L.values():
        d["targets"] = targets_of(d["targets"])
        d.setdefault("stars", (1000, 2000, 3000))
    return L


# --- every level: moves and targets (tuned with scripts/winrate.sh) ---------------------------

# level: (moves, targets) for the drawn levels above.
TUNING = {
    9: (20, None), 12: (22, None), 13: (22, None), 15: (22, None), 16: (22, None), 18: (20, [cookie(4, 40), cookie(2, 30)]),
    25: (22, [cookie(3, 40), cookie(5, 40)]), 31: (26, None), 61: (24, None), 76: (26, None),
}

W1, W2 = "waffle", "waffle2"


def P(level, shape, moves, colours, targets, text, **obstacles):
    return level, plain(level, shape, moves, colours, targets, text, **obstacles)


def designed_levels():
    """The levels between the lessons, in order."""
    rows = [
        # level, shape, moves, colours, targets, text, obstacles
        P(6, "square9", 20, 5, [cookie(2, 30), cookie(5, 30)], "Collect green and red sweets"),
        P(8, "diamond", 20, 5, [cookie(1, 35), "6,3"], "Collect blue sweets and make striped ones"),
        P(10, "square9", 20, 5, [cookie(5, 40), cookie(3, 40)], "Collect red and orange sweets"),
        P(11, "hourglass", 22, 5, ["4,{waffles}"], "Clear the waffles", waffle="center:1"),
        P(14, "cross", 22, 5, ["4,{waffles}", "9,6"], "Clear waffles and cages", waffle="center:1", cage="posts"),
        P(17, "notch", 22, 5, ["3,10", cookie(4, 30)], "Pop marshmallows", mallow="checker:4-5"),
        P(19, "square9", 22, 5, ["5,3,1"], "Bring the ingredients down", collect=[(0, 2), (0, 6), (1, 4)]),
        P(20, "diamond", 24, 5, ["4,{waffles}"], "Clear the double waffles", waffle2="center:1"),
        P(21, "towers", 22, 5, ["9,12", cookie(5, 30)], "Free the caged sweets", cage="rows:4-5"),
        P(22, "bowl", 24, 5, ["3,12", "4,{waffles}"], "Marshmallows on waffles", mallow="stripe:2", waffle="bottom:2"),
        P(23, "square9", 22, 5, ["7,2", cookie(1, 30)], "Make bombs", ),
        P(24, "hourglass", 24, 5, ["5,4,1"], "Bring the ingredients down", collect=[(0, 1), (0, 7), (1, 3), (1, 5)]),
        P(26, "cross", 24, 5, ["4,{waffles}", "3,4"], "Waffles and marshmallows", waffle="center:2", mallow="posts"),
        P(27, "square9", 24, 5, ["9,18"], "Free all the cages", cage="checker:2-6"),
        P(28, "notch", 24, 5, ["8,1", cookie(3, 35)], "Make X-breakers"),
        P(29, "diamond", 24, 5, ["4,{waffles}", "9,8"], "Waffles under cages", waffle="center:2", cage="diag"),
        P(30, "towers", 26, 5, ["5,4,1", "3,6"], "Ingredients past marshmallows", collect=[(0, 0), (0, 8), (0, 2), (0, 6)], mallow="stripe:4"),
        P(32, "square9", 26, 5, ["12,{chocolate}"], "Melt the chocolate", choc="center:1"),
        P(33, "hourglass", 26, 5, ["12,{chocolate}", cookie(2, 30)], "Chocolate and green sweets", choc="corners"),
        P(34, "bowl", 26, 5, ["4,{waffles}", "12,{chocolate}"], "Chocolate over waffles", waffle="bottom:3", choc="dotted:3"),
        P(35, "cross", 26, 5, ["9,10", "3,10"], "Cages and marshmallows", cage="rows:2-3", mallow="rows:6-6"),
        P(36, "square9", 26, 5, ["12,{chocolate}"], "Thick chocolate", choc2="posts"),
        P(37, "diamond", 26, 5, ["5,4,1", "4,{waffles}"], "Ingredients on waffles", collect=[(0, 3), (0, 5), (1, 2), (1, 6)], waffle="bottom:2"),
        P(38, "towers", 26, 6, [cookie(1, 25), cookie(4, 25)], "Six colours!"),
        P(39, "notch", 26, 5, ["4,{waffles}"], "Double waffles everywhere", waffle="rows:3-6"),
        P(40, "square9", 28, 5, ["12,{chocolate}", "9,9"], "Chocolate and cages", choc="sides", cage="stripe:4"),
        P(41, "hourglass", 26, 5, ["7,1", cookie(5, 30)], "A bomb and red sweets"),
        P(42, "cross", 26, 5, ["12,{chocolate}", "4,{waffles}"], "Melt the cross", choc="dotted:4", waffle="center:1"),
        P(43, "bowl", 28, 5, ["5,4,1"], "Ingredients in the bowl", collect=[(0, 1), (0, 4), (0, 7), (1, 4)]),
        P(44, "square9", 28, 5, ["3,16"], "A field of marshmallows", mallow="checker:3-6"),
        P(45, "diamond", 28, 5, ["9,14", "4,{waffles}"], "Caged waffles", cage="diag", waffle="center:1"),
        P(46, "towers", 28, 5, ["12,{chocolate}"], "Chocolate towers", choc="cols:0-1"),
        P(47, "notch", 28, 5, ["6,2", "7,1"], "Striped and bombs"),
        P(48, "square9", 28, 5, ["4,{waffles}"], "Waffles in six colours", waffle="rows:3-5"),
        P(49, "hourglass", 28, 5, ["5,4,1", "12,{chocolate}"], "Ingredients past chocolate", collect=[(0, 2), (0, 6), (1, 3), (1, 5)], choc="dotted:6"),
        P(50, "cross", 30, 5, ["4,{waffles}", "9,12", "3,6"], "The big cross", waffle="center:1", cage="stripe:2", mallow="posts"),
        P(51, "square9", 28, 5, ["12,{chocolate}", cookie(1, 30)], "Chocolate corners", choc="corners"),
        P(52, "diamond", 28, 5, ["3,14", "9,8"], "Marshmallow diamond", mallow="center:1", cage="diag"),
        P(53, "bowl", 28, 5, ["4,{waffles}"], "Deep waffles", waffle="bottom:3"),
        P(54, "towers", 28, 5, ["5,4,1", "9,9"], "Ingredients and cages", collect=[(0, 1), (0, 7), (2, 4), (2, 3)], cage="stripe:5"),
        P(55, "square9", 30, 5, ["12,{chocolate}", "4,{waffles}"], "Chocolate on waffles", choc="sides", waffle="center:1"),
        P(56, "notch", 28, 5, ["8,1", cookie(2, 25)], "X-breakers in six colours"),
        P(57, "hourglass", 30, 5, ["3,14", "12,{chocolate}"], "Sweets in the hourglass", mallow="stripe:1", choc="dotted:7"),
        P(58, "cross", 30, 5, ["5,4,1"], "Ingredients across", collect=[(0, 2), (0, 6), (0, 4), (2, 0)]),
        P(59, "square9", 30, 5, ["9,20"], "Cages everywhere", cage="checker:1-7"),
        P(60, "diamond", 30, 5, ["4,{waffles}", "12,{chocolate}", "3,6"], "A bit of everything", waffle="rows:4-6", choc="dotted:1", mallow="stripe:7"),
        P(62, "square9", 30, 5, ["13,8"], "More rock candy", rock="posts"),
        P(63, "bowl", 30, 5, ["13,6", "4,{waffles}"], "Rock candy over waffles", rock="dotted:3", waffle="bottom:2"),
        P(64, "towers", 30, 5, ["12,{chocolate}", "13,6"], "Candy and chocolate", choc="dotted:6", rock="dotted:3"),
        P(65, "hourglass", 30, 5, ["5,4,1", "13,4"], "Ingredients past rock candy", collect=[(0, 1), (0, 7), (1, 3), (1, 5)], rock="dotted:6"),
        P(66, "cross", 30, 5, ["4,{waffles}"], "Six-colour waffles", waffle="rows:3-5"),
        P(67, "notch", 30, 5, ["9,12", "13,6"], "Cages and candy", cage="rows:5-6", rock="dotted:2"),
        P(68, "square9", 30, 5, ["3,12", "12,{chocolate}"], "Soft and hard", mallow="sides", choc="center:1"),
        P(69, "diamond", 30, 5, ["13,9", "4,{waffles}"], "Candy diamond", rock="diag", waffle="center:1"),
        P(70, "bowl", 32, 5, ["5,4,1", "12,{chocolate}"], "Ingredients and chocolate", collect=[(0, 0), (0, 8), (0, 3), (0, 5)], choc="dotted:4"),
        P(71, "towers", 30, 5, ["6,2", cookie(2, 30)], "Stripes and green sweets"),
        P(72, "square9", 32, 5, ["12,{chocolate}", "13,6"], "Thick chocolate and candy", choc="corners", rock="dotted:4"),
        P(73, "hourglass", 32, 5, ["4,{waffles}", "9,9"], "Waffles behind bars", waffle2="center:1", cage="stripe:6"),
        P(74, "cross", 32, 5, ["3,10", "13,5"], "Marshmallow cross", mallow="stripe:3", rock="dotted:5"),
        P(75, "notch", 32, 5, ["5,4,1"], "Ingredients in six colours", collect=[(1, 0), (1, 8), (1, 2), (1, 6)]),
        P(77, "square9", 30, 5, ["11,10"], "More gingerbread", ginger="0,2,4,6,8"),
        P(78, "diamond", 30, 5, ["11,8", "4,{waffles}"], "Gingerbread over waffles", ginger="2,4,6", waffle="center:1"),
        P(79, "towers", 32, 5, ["11,8", "9,9"], "Gingerbread and cages", ginger="1,3,5,7", cage="stripe:4"),
        P(80, "bowl", 32, 5, ["12,{chocolate}", "4,{waffles}", "3,9"], "Bowl of treats", choc="dotted:2", waffle="bottom:3", mallow="stripe:5"),
        P(81, "square9", 32, 5, ["11,10", "13,4"], "Gingerbread and candy", ginger="1,4,7", rock="dotted:3"),
        P(82, "hourglass", 32, 5, ["5,4,1", "9,9"], "Ingredients behind bars", collect=[(0, 1), (0, 7), (1, 2), (1, 6)], cage="stripe:7"),
        P(83, "cross", 32, 5, ["12,{chocolate}", "11,8"], "Chocolate cross", choc2="dotted:4", ginger="2,4,6"),
        P(84, "notch", 32, 5, ["4,{waffles}", "3,8"], "Waffles and marshmallows", waffle="rows:3-5", mallow="posts"),
        P(85, "square9", 32, 5, ["6,2", cookie(5, 30)], "Stripes and red sweets"),
        P(86, "diamond", 32, 5, ["13,10", "12,{chocolate}"], "Candy and chocolate diamond", rock="posts", choc="center:1"),
        P(87, "towers", 32, 5, ["5,4,1", "11,6"], "Ingredients and gingerbread", collect=[(0, 0), (0, 8), (0, 1), (0, 7)], ginger="3,4,5"),
        P(88, "bowl", 34, 5, ["4,{waffles}", "9,12"], "Caged waffle bowl", waffle2="bottom:2", cage="stripe:3"),
        P(89, "square9", 32, 5, ["3,18"], "Marshmallow field", mallow="checker:2-7"),
        P(90, "hourglass", 34, 5, ["12,{chocolate}", "13,6", "11,6"], "Everything sweet", choc="dotted:1", rock="dotted:7", ginger="1,4,7"),
        P(91, "cross", 34, 5, ["4,{waffles}"], "The whole cross", waffle="center:2"),
        P(92, "notch", 34, 5, ["5,4,1", "12,{chocolate}"], "Ingredients under chocolate", collect=[(1, 1), (1, 7), (1, 3), (1, 5)], choc="dotted:4"),
        P(93, "square9", 34, 6, ["11,10", cookie(3, 30)], "Six-colour gingerbread", ginger="0,4,8"),
        P(94, "diamond", 34, 5, ["9,16", "13,6"], "Cages and candy diamond", cage="checker:2-6", rock="dotted:4"),
        P(95, "towers", 34, 5, ["12,{chocolate}", "3,8"], "Thick towers", choc2="cols:0-1", mallow="stripe:5"),
        P(96, "bowl", 34, 5, ["5,4,1", "4,{waffles}"], "Ingredients in a waffle bowl", collect=[(0, 1), (0, 7), (0, 4), (1, 4)], waffle="bottom:3"),
        P(97, "square9", 34, 5, ["6,3", cookie(4, 25)], "Stripes and purple sweets"),
        P(98, "hourglass", 34, 5, ["4,{waffles}", "12,{chocolate}", "13,6"], "The hard hourglass", waffle2="center:1", choc="dotted:0", rock="dotted:8"),
        P(99, "cross", 34, 5, ["11,10", "9,10"], "Gingerbread behind bars", ginger="2,3,4,5,6", cage="stripe:2"),
        P(100, "square9", 36, 5, ["4,{waffles}", "12,{chocolate}", "3,8", "13,6"], "Level 100!", waffle="rows:6-8", choc="dotted:2", mallow="stripe:4", rock="posts"),
    ]
    return dict(rows)


MOVES_FILE = os.path.join(HERE, "moves.json")


def all_levels(saved_moves=True):
    levels = designed_levels()
    levels.update(tutorial_levels())
    levels.update(overlay_levels())
    for n, (moves, targets) in TUNING.items():
        if moves:
            levels[n]["moves"] = moves
        if targets:
            levels[n]["targets"] = targets_of(targets)
    for n, d in levels.items():
        d.setdefault("weights", "10,10,10,10,10,10")
        if not d.get("text"):
            d["text"] = "Level %d" % n
    if saved_moves and os.path.exists(MOVES_FILE):
        # The moves found by tune.py, which plays every level with the bot.
        with open(MOVES_FILE) as f:
            for n, m in json.load(f).items():
                levels[int(n)]["moves"] = m
    for d in levels.values():
        clamp_targets(d)
    missing = [n for n in range(1, 101) if n not in levels]
    assert not missing, "levels without a design: %s" % missing
    return levels


def clamp_targets(d):
    """An obstacle target asks for no more than the board holds (marshmallows, cages, rock
    candy, ingredients are not made during play here)."""
    codes = [c for row in d["board"] for c in row.split()]
    held = {3: sum(c.startswith("M") for c in codes), 9: sum("#" in c for c in codes),
            13: sum(c.startswith("K") for c in codes), 5: sum(c.startswith("L") for c in codes)}
    out = []
    for t in d["targets"]:
        parts = t.split(",")
        if len(parts) >= 2 and "{" not in t and int(parts[0]) in held and held[int(parts[0])] > 0:
            parts[1] = str(min(int(parts[1]), held[int(parts[0])]))
        out.append(",".join(parts))
    d["targets"] = out


def external(doc):
    doc["tilesets"] = [{"firstgid": 1, "source": "../Tilesets/sweetfall.json"}]
    return doc


def embedded(doc):
    """The older form: the whole tileset inside the document, in the shared id order."""
    ids = names()
    tiles = {str(k): {"image": "../Tilesets/%s.png" % name, "imagewidth": SIZE, "imageheight": SIZE}
             for k, name in enumerate(ids)}
    doc["tilesets"] = [{"firstgid": 1, "name": "sweetfall", "tilewidth": SIZE, "tileheight": SIZE,
                        "tilecount": len(ids), "columns": 0, "margin": 0, "spacing": 0,
                        "grid": {"orientation": "orthogonal", "width": 1, "height": 1}, "tiles": tiles}]
    return doc


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--embedded-tileset", action="store_true")
    ap.add_argument("--only", default="")
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "content", "Levels"))
    ap.add_argument("--moves", default="", help="N=M,...: override the moves of levels (for tuning)")
    args = ap.parse_args()
    levels = all_levels()
    for pair in filter(None, args.moves.split(",")):
        n, m = pair.split("=")
        levels[int(n)]["moves"] = int(m)
    only = {int(x) for x in args.only.split(",") if x}
    os.makedirs(args.out, exist_ok=True)
    chosen = [n for n in sorted(levels) if not only or n in only]
    for k, n in enumerate(chosen, 1):
        doc = build(n, levels[n])
        doc = embedded(doc) if args.embedded_tileset else external(doc)
        path = os.path.join(args.out, "%d.json" % n)
        with open(path, "w") as f:
            f.write(dumps(doc))
        print("[%d/%d] level %d: %d x %d, %s moves" % (k, len(chosen), n, doc["width"], doc["height"],
                                                      doc["properties"]["moves"]), flush=True)


if __name__ == "__main__":
    main()
