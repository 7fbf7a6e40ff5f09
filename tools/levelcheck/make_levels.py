#!/usr/bin/env python3
"""Writes the test level 9999 as a Tiled map from the board drawn below (levels 1-100 come
from tools/handmade/levels.py, which builds its documents with this script's writer). Edit a
board here, run the script, and check the result with levelcheck; or open the written map in
Tiled and edit it there.

Cell codes (blank-separated, one string per row):
    ?            a random cookie             x            no cell (none tile)
    p            a pass-through cell         .            an empty cell
    B G O P R Y  cookie of a colour          Bc Br Bb Bx  its column, row, bomb and X breaker
    *            rainbow                     M            marshmallow
    C1 .. C6     chocolate with layers       K? K1 .. K6  rock candy (random colour / colour)
    g? g1 .. g6  gingerbread                 L1 .. L20    collectible
  suffixes:      ~1 ~2 ~3 a waffle with layers under the piece, # a cage over it
Tiles alternate light and dark like a chequerboard.

    python3 tools/levelcheck/make_levels.py [output-folder]
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tileset import COLOURS, SIZE, TILESET_FILE, names  # noqa: E402

COLOUR_LETTERS = {"B": "blue", "G": "green", "O": "orange", "P": "purple", "R": "red", "Y": "yellow"}
BREAKERS = {"c": "_column_breaker", "r": "_row_breaker", "b": "_bomb_breaker", "x": "_x_breaker"}
COLOUR_BY_NUMBER = [c for c, _ in COLOURS]

LEVELS = {
    9999: {
        # The test level, loaded when the play scene starts without a level chosen.
        "board": [
            "?  ?  ?    ?   ?  ?    ?  ?",
            "?  ?  ?~1  ?   ?  ?~1  ?  ?",
            "?  M  ?    Br  ?  ?    M  ?",
            "?  ?  ?#   ?   ?  ?#   ?  ?",
            "?  ?  C2   ?   ?  K?   ?  ?",
            "?  Gb ?    *   ?  ?    Px ?",
            "?  ?  ?~2  ?   ?  ?~2  ?  ?",
            "x  ?  ?    ?   ?  ?    ?  x",
        ],
        "moves": 30,
        "cookies": "1,1,1,1,1,0",
        "targets": ["2,10,2", "4,6", "3,2", "0"],
        "stars": (3000, 6000, 9000),
        "text": "Test level",
    },
}


def parse_cell(code):
    """(tile, waffle layers, item name or None, cage) of a cell code."""
    if code == "x":
        return "none_tile", 0, None, False
    if code == "p":
        return "pass_through_tile", 0, None, False
    cage = code.endswith("#")
    code = code.rstrip("#")
    waffle = 0
    if "~" in code:
        code, layers = code.split("~")
        waffle = int(layers)
    if code == ".":
        item = None
    elif code == "?":
        item = "random_item"
    elif code == "*":
        item = "rainbow"
    elif code == "M":
        item = "marshmallow"
    elif code in COLOUR_LETTERS:
        item = COLOUR_LETTERS[code]
    elif len(code) == 2 and code[0] in COLOUR_LETTERS and code[1] in BREAKERS:
        item = COLOUR_LETTERS[code[0]] + BREAKERS[code[1]]
    elif code[0] == "C":
        item = "chocolate_" + str(int(code[1:]))
    elif code == "K?":
        item = "generic_rock_candy"
    elif code[0] == "K":
        item = COLOUR_BY_NUMBER[int(code[1:]) - 1] + "_rock_candy"
    elif code == "g?":
        item = "generic_gingerbread"
    elif code[0] == "g":
        item = COLOUR_BY_NUMBER[int(code[1:]) - 1] + "_gingerbread"
    elif code[0] == "L":
        item = "collectible_" + str(int(code[1:]))
    else:
        raise ValueError("unknown cell code " + code)
    return None, waffle, item, cage


def build(level, board_def):
    ids = names()
    gid = {name: k + 1 for k, name in enumerate(ids)}
    rows = [r.split() for r in board_def["board"]]
    width, height = len(rows[0]), len(rows)
    assert all(len(r) == width for r in rows), "level %d: rows differ in length" % level
    layers = {"tile_layer": [], "waffle_layer": [], "item_layer": [], "cage_layer": []}
    waffles = chocolate = 0
    for i, row in enumerate(rows):
        for j, code in enumerate(row):
            tile, waffle, item, cage = parse_cell(code)
            tile = tile or ("light_tile" if (i + j) % 2 == 0 else "dark_tile")
            layers["tile_layer"].append(gid[tile])
            layers["waffle_layer"].append(gid["waffle_%d" % waffle] if waffle else 0)
            layers["item_layer"].append(gid[item] if item else 0)
            layers["cage_layer"].append(gid["cage_1"] if cage else 0)
            waffles += waffle
            if item and item.startswith("chocolate_"):
                chocolate += int(item.split("_")[1])

    # The one shared tileset; the layers number its images from 1.
    tileset = {"firstgid": 1, "source": "../Tilesets/" + TILESET_FILE}
    props = {
        "moves": str(board_def["moves"]),
        "cookies": board_def["cookies"],
        "cookies_weight": board_def.get("weights", "10,10,10,10,10,10"),
    }
    for k, t in enumerate(board_def["targets"]):
        props["target_%d" % (k + 1)] = t.format(waffles=waffles, chocolate=chocolate)
    for k, s in enumerate(board_def["stars"]):
        props["score_%d_star" % (k + 1)] = str(s)
    props["cake"] = "0"
    props["target_text"] = board_def["text"]
    props.update(board_def.get("extra", {}))

    return {
        "type": "map",
        "version": "1.8",
        "tiledversion": "1.8.2",
        "orientation": "orthogonal",
        "renderorder": "right-down",
        "infinite": False,
        "width": width,
        "height": height,
        "tilewidth": SIZE,
        "tileheight": SIZE,
        "nextlayerid": 5,
        "nextobjectid": 1,
        "tilesets": [tileset],
        "layers": [
            {"id": k + 1, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": width, "height": height,
             "opacity": 1, "visible": True, "data": data}
            for k, (name, data) in enumerate(layers.items())
        ],
        "properties": props,
    }


def dumps(doc):
    """Indented JSON with each layer's data one board row per line, so a diff shows the cells."""
    width = doc["width"]
    marks = {}
    for k, layer in enumerate(doc["layers"]):
        marks["@data%d@" % k] = layer["data"]
        layer["data"] = "@data%d@" % k
    text = json.dumps(doc, indent=1)
    for mark, data in marks.items():
        rows = [", ".join("%2d" % v for v in data[r:r + width]) for r in range(0, len(data), width)]
        text = text.replace('"%s"' % mark, "[\n    " + ",\n    ".join(rows) + "\n   ]")
    return text + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Levels")
    os.makedirs(folder, exist_ok=True)
    for level, board_def in LEVELS.items():
        doc = build(level, board_def)
        path = os.path.join(folder, "%d.json" % level)
        with open(path, "w") as f:
            f.write(dumps(doc))
        print("level %d: %d x %d -> %s" % (level, doc["width"], doc["height"], os.path.relpath(path)))


if __name__ == "__main__":
    main()
