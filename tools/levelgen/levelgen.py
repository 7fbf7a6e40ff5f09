#!/usr/bin/env python3
"""Writes the generated levels (101 to 3000) as ordinary Tiled level documents.

Each level comes from its number (the seed), the mix of its world (worlds.json) and its tuning
(tuning.json: moves, a load factor that scales the target amounts, and a variant number that
re-seeds the board when a layout could not be tuned). The same inputs always give the same
bytes: the random numbers come from a small generator of our own, never from the platform.

    python3 tools/levelgen/levelgen.py                      # every level, into content/Levels
    python3 tools/levelgen/levelgen.py --first 101 --last 200 [--out DIR]

Standard library only.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "levelcheck"))
from make_tileset import COLOURS, SIZE, TILESET_FILE, names  # noqa: E402

COLOUR_NAMES = [c for c, _ in COLOURS]
COLOUR_WORDS = ["blue", "green", "orange", "purple", "red", "yellow"]
GID = {name: k + 1 for k, name in enumerate(names())}
MASK64 = (1 << 64) - 1

# Target type numbers of the level format.
T_COOKIE, T_MARSHMALLOW, T_WAFFLE, T_COLLECTIBLE = 2, 3, 4, 5
T_COLUMN_ROW, T_BOMB, T_X, T_CAGE, T_RAINBOW, T_GINGERBREAD, T_CHOCOLATE, T_ROCK = 6, 7, 8, 9, 10, 11, 12, 13
TARGET_TYPES = {"cookie": T_COOKIE, "marshmallow": T_MARSHMALLOW, "waffle": T_WAFFLE, "collectible": T_COLLECTIBLE,
                "column_row_breaker": T_COLUMN_ROW, "bomb_breaker": T_BOMB, "x_breaker": T_X, "cage": T_CAGE,
                "rainbow": T_RAINBOW, "gingerbread": T_GINGERBREAD, "chocolate": T_CHOCOLATE, "rock_candy": T_ROCK}
# Amounts at load 1 for a level with this one target (about 25 moves for the bot).
BASE_AMOUNT = {"cookie": 20, "waffle": 14, "cage": 8, "marshmallow": 10, "chocolate": 8, "rock_candy": 6,
               "collectible": 2, "gingerbread": 4, "column_row_breaker": 4, "bomb_breaker": 3, "x_breaker": 2,
               "rainbow": 1}
# The board pieces that can only be cleared so many times: their amount is what is placed.
PLACED = {"waffle", "cage", "chocolate", "rock_candy"}
PLAIN_VARIANT = 6
SHARE = [1.0, 1.0, 0.75, 0.6, 0.5]  # each target's share of the work when a level has several


def load_json(name):
    with open(os.path.join(HERE, name)) as f:
        return json.load(f)


class Rng:
    """splitmix64: small, fast and the same everywhere."""

    def __init__(self, *seed):
        s = 0x2545F4914F6CDD1D
        for part in seed:
            s = (s ^ (part & MASK64)) * 0x9E3779B97F4A7C15 & MASK64
            s ^= s >> 31
        self.state = s

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9 & MASK64
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def chance(self, p):
        return self.next() < p * (1 << 64)

    def pick(self, items):
        return items[self.below(len(items))]

    def weighted(self, weights):
        """A key of `weights` (dict or list of (key, weight)), by weight."""
        pairs = [(k, w) for k, w in (weights.items() if isinstance(weights, dict) else weights) if w > 0]
        r = self.below(sum(w for _, w in pairs))
        for k, w in pairs:
            if r < w:
                return k
            r -= w
        raise AssertionError("no weight")

    def shuffled(self, items):
        items = list(items)
        for k in range(len(items) - 1, 0, -1):
            m = self.below(k + 1)
            items[k], items[m] = items[m], items[k]
        return items


# --- board shapes --------------------------------------------------------------------------
# A shape is a list of rows of 'S' (holds pieces), 'N' (no cell) and 'P' (pass-through: holds
# nothing, pieces fall through). Outlines are symmetric left to right, as a designer draws them.

def mirror_set(grid, i, j, v):
    w = len(grid[0])
    grid[i][j] = v
    grid[i][w - 1 - j] = v


def make_shape(rng, kind, w, h, allowed, show_pass=False):
    g = [["S"] * w for _ in range(h)]
    half = (w + 1) // 2
    if kind == "corners":
        k = rng.between(1, 3)
        for i in range(k):
            for j in range(k - i):
                mirror_set(g, h - 1 - i, j, "N")
        if allowed("pass_through") and (show_pass or rng.chance(0.6)):
            k = rng.between(1, 2)
            for i in range(k):
                for j in range(k - i):
                    mirror_set(g, i, j, "P")
    elif kind == "diamond":
        ci, r = (h - 1) / 2, max(w, h) // 2 + rng.between(0, 1)
        for i in range(h):
            for j in range(half):
                if abs(j - (w - 1) / 2) + abs(i - ci) > r:
                    mirror_set(g, i, j, "P" if i < ci else "N")
    elif kind == "arch":
        legs = rng.between(2, 3)
        span = rng.between(1, 2) if w % 2 else 1
        c = w // 2
        for i in range(h - legs, h):
            for j in range(c - span + (w % 2 == 0), c + 1):
                mirror_set(g, i, j, "N")
    elif kind == "pass_row":
        row = h // 2 + rng.between(-1, 0)
        for j in range(w):
            g[row][j] = "P"
        if rng.chance(0.5):
            mirror_set(g, h - 1, 0, "N")
    elif kind == "holes":
        for _ in range(rng.between(1, 3)):
            i, j = rng.between(2, h - 3), rng.between(1, half - 1)
            mirror_set(g, i, j, "N")
    elif kind == "split":
        c = w // 2
        for i in range(h):
            g[i][c] = "N"
            if w % 2 == 0:
                g[i][c - 1] = "N"
        if rng.chance(0.5):
            for j in range(half):
                g[0][j] = "P"  # the left area starts a row lower
    elif kind == "hourglass":
        top = h // 2 - 1
        for i, depth in ((top, 1), (top + 1, 2), (top + 2, 1)):
            for j in range(depth):
                mirror_set(g, i, j, "P")
    elif kind == "ring":
        ci, cj = h // 2, w // 2
        size = rng.between(0, 1)
        for i in range(ci - size, ci + size + 1):
            for j in range(cj - size - (w % 2 == 0), cj + size + 1):
                g[i][j] = "P"
    return fix_shape(g, allowed)


def fix_shape(g, allowed):
    """Makes every column fillable from the top: a missing cell with cells above it that hold
    nothing becomes pass-through (new pieces come only down open columns); one between cells
    that hold pieces stays a hole only where holes are allowed."""
    h, w = len(g), len(g[0])
    for j in range(w):
        for i in range(h):
            below = any(g[r][j] == "S" for r in range(i + 1, h))
            above = any(g[r][j] == "S" for r in range(i))
            if g[i][j] == "N" and below:
                if not above:
                    if not allowed("pass_through"):
                        return None
                    g[i][j] = "P"
                elif not allowed("holes"):
                    g[i][j] = "S"
            if g[i][j] == "P" and not below:
                g[i][j] = "N"  # nothing to fall to
    if sum(row.count("S") for row in g) < 36:
        return None
    return g


# --- the level -----------------------------------------------------------------------------

class Level:
    def __init__(self, number, moves, load, variant, worlds):
        self.number = number
        self.moves = moves
        self.load = load
        self.variant = variant
        self.worlds = worlds
        self.world_index = min(5, (number - 1) // 500)
        self.world = worlds["worlds"][self.world_index]
        self.introduce = worlds["introduce"]
        # A layout that no load could tune falls back, after a few variants, to a plain level
        # that asks for cookies only: one the bot can always be tuned to.
        self.plain = variant >= PLAIN_VARIANT
        self.showcase = number in self.world["showcase"] and not self.plain
        self.introduces = sorted(f for f, at in self.introduce.items() if at == number)

    def allowed(self, feature):
        return self.introduce.get(feature, 0) <= self.number

    def rng(self, part):
        return Rng(self.number, self.variant, sum(ord(c) << (k % 48) for k, c in enumerate(part)))

    # -- shape
    def build_shape(self):
        rng = self.rng("shape")
        shapes = {k: v for k, v in self.world["shapes"].items() if self.shape_allowed(k)}
        intro_shape = {"pass_through": "corners", "holes": "holes", "separated": "split"}
        for feature in self.introduces:
            if feature in intro_shape:
                shapes = {intro_shape[feature]: 1}
        if self.showcase:
            shapes = {k: v for k, v in shapes.items() if k != "rect"} or {"rect": 1}
        if self.plain:
            shapes = {"rect": 1, "corners": 1}
        for _ in range(20):
            kind = rng.weighted(shapes)
            w = rng.pick([7, 8, 9, 9, 9]) if kind != "split" else rng.pick([7, 9, 9])
            h = rng.pick([7, 8, 9, 9, 9])
            g = make_shape(rng, kind, w, h, self.allowed, "pass_through" in self.introduces)
            if g:
                self.shape_kind = kind
                return g
        self.shape_kind = "rect"
        return [["S"] * 9 for _ in range(9)]

    def shape_allowed(self, kind):
        needs = {"diamond": ["pass_through"], "pass_row": ["pass_through", "separated"], "holes": ["holes"],
                 "split": ["separated"], "hourglass": ["pass_through"], "ring": ["pass_through"]}
        return all(self.allowed(f) for f in needs.get(kind, []))

    # -- targets
    def choose_targets(self):
        rng = self.rng("targets")
        kinds = {k: v for k, v in self.world["targets"].items() if self.allowed(k)}
        if self.plain:
            return ["cookie"]
        count = 4 if self.showcase else 1 + rng.weighted(list(enumerate(self.world["targets_per_level"])))
        # A board that could not be tuned comes back with fewer targets.
        count = max(1, count - self.variant)
        chosen = []
        for f in self.introduces:
            base = f.split("_")[0] if f.startswith(("waffle_", "chocolate_")) else f
            if base in TARGET_TYPES and base not in chosen:
                chosen.append(base)
        for _ in range(50):
            if len(chosen) >= count:
                break
            k = rng.weighted(kinds)
            if (k != "cookie" and k in chosen) or chosen.count("cookie") >= 2 and k == "cookie":
                continue
            chosen.append(k)
        # Gingerbread and collectibles both crowd the bottom row: one of them per level.
        if "gingerbread" in chosen and "collectible" in chosen:
            chosen.remove("collectible")
        return chosen[:4]

    def build(self):
        shape = self.build_shape()
        h, w = len(shape), len(shape[0])
        self.w, self.h = w, h
        self.tiles = shape
        self.items = [[("random_item" if shape[i][j] == "S" else None) for j in range(w)] for i in range(h)]
        self.waffle = [[0] * w for _ in range(h)]
        self.cage = [[False] * w for _ in range(h)]
        rng = self.rng("colours")
        colours_allowed = [4, 5, 6] if self.allowed("colours_6") else [4, 5]
        n_colours = rng.weighted([(n, wt) for n, wt in zip([4, 5, 6], self.world["colours"]) if n in colours_allowed])
        if "colours_6" in self.introduces:
            n_colours = 6
        self.colours = sorted(rng.shuffled(range(1, 7))[:n_colours])

        targets = self.choose_targets()
        share = SHARE[len(targets)]
        # Fewer colours make more matches; the amounts follow.
        colour_factor = {4: 1.3, 5: 1.0, 6: 0.75}[n_colours]
        self.targets = []
        self.props = {}
        cookie_colours = rng.shuffled(self.colours)
        for k, kind in enumerate(targets):
            amount = BASE_AMOUNT[kind] * share * self.load
            if kind in ("cookie", "column_row_breaker", "bomb_breaker", "x_breaker", "rainbow"):
                amount *= colour_factor
            amount = max(1, int(round(amount)))
            if kind == "cookie":
                self.targets.append((T_COOKIE, amount, cookie_colours[k % len(cookie_colours)]))
            elif kind in PLACED:
                placed = getattr(self, "place_" + kind)(amount)
                if placed > 0:
                    self.targets.append((TARGET_TYPES[kind], placed, None))
            else:
                getattr(self, "rules_" + kind)(amount)
        if not self.targets:
            self.targets.append((T_COOKIE, max(1, int(round(20 * self.load))), self.colours[0]))
        self.decorate(targets)
        return self

    # -- placing things on the board
    def cells(self, rows=None, store=True):
        """Cells of the left half (mirrored later) that hold a plain random piece."""
        out = []
        for i in range(self.h) if rows is None else rows:
            for j in range((self.w + 1) // 2):
                if self.tiles[i][j] == "S" and self.items[i][j] == "random_item":
                    out.append((i, j))
        return out

    def pairs(self, cells):
        return [[(i, j)] + ([(i, self.w - 1 - j)] if self.w - 1 - j != j else []) for i, j in cells]

    def place(self, rng, amount, cells, per_cell, put):
        """Puts things on mirrored cell pairs until `amount` (counted by per_cell) is reached."""
        total = 0
        for group in self.pairs(rng.shuffled(cells)):
            if total >= amount:
                break
            for cell in group:
                total += per_cell()
                put(*cell)
        return total

    def lower_rows(self, skip=2):
        return range(min(skip, self.h - 1), self.h)

    def place_waffle(self, amount):
        rng = self.rng("waffle")
        top = 3 if self.allowed("waffle_3") else 2 if self.allowed("waffle_2") else 1
        layers = rng.between(1, top)
        if any(f.startswith("waffle_") for f in self.introduces):
            layers = top  # the level that brings in thicker waffles shows them
        pattern = rng.pick(["bottom", "centre", "scatter"])
        cells = [(i, j) for i in range(self.h) for j in range((self.w + 1) // 2) if self.tiles[i][j] == "S"
                 and self.waffle[i][j] == 0]
        if pattern == "bottom":
            cells.sort(key=lambda c: -c[0])
        elif pattern == "centre":
            cells.sort(key=lambda c: abs(c[0] - self.h / 2) + abs(c[1] - self.w / 2))
        total = 0
        for group in self.pairs(cells if pattern != "scatter" else rng.shuffled(cells)):
            if total >= amount:
                break
            for i, j in group:
                self.waffle[i][j] = layers
                total += layers
        return total

    def place_cage(self, amount):
        rng = self.rng("cage")

        def put(i, j):
            self.cage[i][j] = True
        cells = [c for c in self.cells(self.lower_rows()) if not self.cage[c[0]][c[1]]]
        return self.place(rng, amount, cells, lambda: 1, put)

    def place_chocolate(self, amount):
        rng = self.rng("chocolate")
        top = 6 if self.allowed("chocolate_6") else 4 if self.allowed("chocolate_4") else 2
        layers = rng.between(1, top)
        if any(f.startswith("chocolate_") for f in self.introduces):
            layers = top

        def put(i, j):
            self.items[i][j] = "chocolate_%d" % layers
        return self.place(rng, amount, self.cells(self.lower_rows(3)), lambda: layers, put)

    def place_rock_candy(self, amount):
        rng = self.rng("rock_candy")
        coloured = rng.chance(0.5)

        def put(i, j):
            self.items[i][j] = (COLOUR_NAMES[rng.pick(self.colours) - 1] + "_rock_candy") if coloured \
                else "generic_rock_candy"
        return self.place(rng, amount, self.cells(self.lower_rows(3)), lambda: 1, put)

    def rules_marshmallow(self, amount):
        rng = self.rng("marshmallow")

        def put(i, j):
            self.items[i][j] = "marshmallow"
        self.place(rng, min(amount, 8), self.cells(self.lower_rows(1)), lambda: 1, put)
        self.props["marshmallow_more_than_target"] = str(rng.between(1, 2))
        self.targets.append((T_MARSHMALLOW, amount, None))

    def column_ends(self):
        """Per column: the lowest cell that holds pieces, if any."""
        ends = {}
        for j in range(self.w):
            for i in range(self.h - 1, -1, -1):
                if self.tiles[i][j] == "S":
                    ends[j] = i
                    break
        return ends

    def rules_collectible(self, amount):
        rng = self.rng("collectible")
        ends = self.column_ends()
        on_bottom = [j for j, i in ends.items() if i == self.h - 1]
        elsewhere = [i * self.w + j for j, i in ends.items() if i != self.h - 1]
        tops = [j for j in range(self.w) if self.tiles[0][j] == "S"]
        number = rng.between(1, 20)
        kinds = [number] if amount < 3 or rng.chance(0.5) else [number, number % 20 + 1]
        for k, n in enumerate(kinds):
            part = amount // len(kinds) + (1 if k < amount % len(kinds) else 0)
            if part > 0:
                self.targets.append((T_COLLECTIBLE, part, n))
        self.props["collectible_collect_marker"] = ",".join(map(str, on_bottom))
        self.props["collectible_collect_node_marker"] = ",".join(map(str, elsewhere))
        self.props["collectible_generate_marker"] = ",".join(map(str, tops))
        self.props["collectible_max_on_board"] = str(min(amount, rng.between(1, 2)))
        # One already waits near the top.
        first = [c for c in self.cells(range(0, 2)) if c[1] in tops]
        if first:
            i, j = rng.pick(first)
            self.items[i][j] = "collectible_%d" % kinds[0]

    def rules_gingerbread(self, amount):
        rng = self.rng("gingerbread")
        bottom = [j for j in range(self.w) if self.tiles[self.h - 1][j] == "S"]
        if not bottom:
            return
        markers = sorted(rng.shuffled(bottom)[:rng.between(2, 3)])
        flags = ["1" if c in self.colours else "0" for c in range(1, 7)]
        self.props["gingerbread"] = ",".join(flags)
        self.props["gingerbread_weight"] = "10,10,10,10,10,10"
        self.props["gingerbread_generate_marker"] = ",".join(map(str, markers))
        self.props["gingerbread_max_on_board"] = str(rng.between(1, 2))
        self.targets.append((T_GINGERBREAD, amount, None))
        if rng.chance(0.5):
            self.items[self.h - 1][markers[0]] = "generic_gingerbread"

    def rules_breaker(self, kind, amount):
        self.targets.append((TARGET_TYPES[kind], amount, None))

    def rules_column_row_breaker(self, amount):
        self.rules_breaker("column_row_breaker", amount)

    def rules_bomb_breaker(self, amount):
        self.rules_breaker("bomb_breaker", amount)

    def rules_x_breaker(self, amount):
        self.rules_breaker("x_breaker", amount)

    def rules_rainbow(self, amount):
        self.rules_breaker("rainbow", amount)

    def decorate(self, targets):
        """Obstacles that are no target: a few cages or waffles now and then, and in a showcase
        one of each known obstacle and a gift of two special pieces."""
        rng = self.rng("decorate")
        if self.plain:
            return
        if self.showcase or rng.chance(0.25):
            extra = [k for k in ("cage", "waffle", "chocolate", "rock_candy") if k not in targets and self.allowed(k)]
            for kind in (extra if self.showcase else extra[:1] if rng.chance(0.5) else []):
                getattr(self, "place_" + kind)(2)
        if self.showcase and self.allowed("column_row_breaker"):
            gifts = [c for c in self.cells(range(2, self.h - 2)) if c[1] < (self.w - 1) // 2]
            if gifts:
                i, j = rng.pick(gifts)
                colour = COLOUR_NAMES[rng.pick(self.colours) - 1]
                kind = rng.pick(["_column_breaker", "_row_breaker"] + (["_bomb_breaker"] if self.allowed("bomb_breaker") else [])
                                + (["_x_breaker"] if self.allowed("x_breaker") else []))
                self.items[i][j] = colour + kind
                if self.allowed("rainbow"):
                    self.items[i][self.w - 1 - j] = "rainbow"

    # -- the document
    def text(self):
        words = []
        for t, amount, colour in self.targets:
            if t == T_COOKIE:
                words.append("collect %d %s sweet%s" % (amount, COLOUR_WORDS[colour - 1], "s" if amount != 1 else ""))
            elif t == T_COLLECTIBLE:
                words.append("bring down %d treasure%s" % (amount, "s" if amount > 1 else ""))
            else:
                noun = {T_MARSHMALLOW: ("marshmallow", "marshmallows"), T_WAFFLE: ("waffle layer", "waffle layers"),
                        T_CAGE: ("cage", "cages"), T_CHOCOLATE: ("chocolate layer", "chocolate layers"),
                        T_ROCK: ("rock candy", "rock candies"), T_GINGERBREAD: ("gingerbread man", "gingerbread men"),
                        T_COLUMN_ROW: ("striped sweet", "striped sweets"), T_BOMB: ("bomb", "bombs"),
                        T_X: ("X sweet", "X sweets"), T_RAINBOW: ("rainbow", "rainbows")}[t][amount != 1]
                verb = {T_GINGERBREAD: "catch", T_COLUMN_ROW: "fire", T_BOMB: "fire", T_X: "fire",
                        T_RAINBOW: "fire"}.get(t, "clear")
                words.append("%s %d %s" % (verb, amount, noun))
        s = ", ".join(words[:-1]) + (" and " if len(words) > 1 else "") + words[-1]
        return s[0].upper() + s[1:]

    def document(self):
        w, h = self.w, self.h
        tile_layer, waffle_layer, item_layer, cage_layer = [], [], [], []
        for i in range(h):
            for j in range(w):
                t = self.tiles[i][j]
                tile = {"N": "none_tile", "P": "pass_through_tile"}.get(t) or ("light_tile" if (i + j) % 2 == 0
                                                                            else "dark_tile")
                tile_layer.append(GID[tile])
                waffle_layer.append(GID["waffle_%d" % self.waffle[i][j]] if self.waffle[i][j] else 0)
                item_layer.append(GID[self.items[i][j]] if self.items[i][j] else 0)
                cage_layer.append(GID["cage_1"] if self.cage[i][j] else 0)
        targets = ["%d,%d,%d" % (t, a, c) if c is not None else "%d,%d" % (t, a) for t, a, c in self.targets]
        targets += ["0"] * (4 - len(targets))
        star = max(500, self.moves * 150 // 500 * 500)
        props = {
            "moves": str(self.moves),
            "cookies": ",".join("1" if c in self.colours else "0" for c in range(1, 7)),
            "cookies_weight": "10,10,10,10,10,10",
        }
        for k, t in enumerate(targets):
            props["target_%d" % (k + 1)] = t
        props.update({"score_1_star": str(star), "score_2_star": str(star * 2), "score_3_star": str(star * 3),
                      "cake": "0", "target_text": self.text()})
        props.update(self.props)
        layers = [("tile_layer", tile_layer), ("waffle_layer", waffle_layer), ("item_layer", item_layer),
                  ("cage_layer", cage_layer)]
        return {
            "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "width": w, "height": h,
            "tilewidth": SIZE, "tileheight": SIZE, "nextlayerid": 5, "nextobjectid": 1,
            "tilesets": [{"firstgid": 1, "source": "../Tilesets/" + TILESET_FILE}],
            "layers": [{"id": k + 1, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": w, "height": h,
                        "opacity": 1, "visible": True, "data": data} for k, (name, data) in enumerate(layers)],
            "properties": props,
        }


def compact(doc):
    """Compact JSON (3000 levels must stay small) with one board row per line, so that a diff
    still shows the cells."""
    width = doc["width"]
    marks = {}
    for k, layer in enumerate(doc["layers"]):
        marks["@data%d@" % k] = layer["data"]
        layer["data"] = "@data%d@" % k
    text = json.dumps(doc, separators=(",", ":"))
    for mark, data in marks.items():
        rows = [",".join(map(str, data[r:r + width])) for r in range(0, len(data), width)]
        text = text.replace('"%s"' % mark, "[\n" + ",\n".join(rows) + "]")
    text = text.replace(',{"id":', ',\n{"id":').replace(',"properties":', ',\n"properties":')
    return text + "\n"


DEFAULT_TUNING = (30, 1.0, 0)  # moves, load, variant


def load_tuning(path=None):
    path = path or os.path.join(HERE, "tuning.json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return {int(k): tuple(v) for k, v in json.load(f).items()}


def save_tuning(tuning, path=None):
    path = path or os.path.join(HERE, "tuning.json")
    lines = ['  "%d": [%d, %s, %d]' % (n, m, repr(round(load, 3)), v) for n, (m, load, v) in sorted(tuning.items())]
    with open(path, "w") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")


def generate(number, moves, load, variant, worlds=None):
    """The text of one level document."""
    level = Level(number, moves, load, variant, worlds or load_json("worlds.json")).build()
    return compact(level.document())


def main(argv):
    p = argparse.ArgumentParser(description="Writes the generated level documents.")
    p.add_argument("--first", type=int, default=101)
    p.add_argument("--last", type=int, default=3000)
    p.add_argument("--out", default=os.path.join(ROOT, "content", "Levels"))
    p.add_argument("--tuning", default=None)
    p.add_argument("--check", action="store_true", help="write nothing; fail when a file differs from what would be written")
    a = p.parse_args(argv)
    worlds = load_json("worlds.json")
    if a.first < worlds["first_generated"]:
        p.error("levels below %d are hand-made" % worlds["first_generated"])
    tuning = load_tuning(a.tuning)
    if not a.check:
        os.makedirs(a.out, exist_ok=True)
    count = a.last - a.first + 1
    differ = []
    for k, n in enumerate(range(a.first, a.last + 1)):
        text = generate(n, *tuning.get(n, DEFAULT_TUNING), worlds=worlds)
        path = os.path.join(a.out, "%d.json" % n)
        if a.check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                differ.append(n)
        else:
            with open(path, "w") as f:
                f.write(text)
        if (k + 1) % 50 == 0 or k + 1 == count:
            done = (k + 1) * 30 // count
            sys.stderr.write("\r[%s%s] %d/%d levels" % ("#" * done, "." * (30 - done), k + 1, count))
    sys.stderr.write("\n")
    if a.check:
        if differ:
            print("%d levels differ from what the generator writes: %s%s" % (
                len(differ), " ".join(map(str, differ[:20])), " ..." if len(differ) > 20 else ""))
            return 1
        print("all %d levels are as the generator writes them" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
