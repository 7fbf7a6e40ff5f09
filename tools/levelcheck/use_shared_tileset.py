#!/usr/bin/env python3
"""Rewrites level documents that carry their own copy of a tileset so that they name the
shared one, content/Tilesets/sweetfall.json, instead. Tile numbers are translated by image
name, so a document whose embedded tileset numbered the images differently comes out right
too. A document that already names the shared tileset is left as it is; one with an image the
shared tileset lacks, or layer data that is not a plain list, is reported and not touched.

    python3 tools/levelcheck/use_shared_tileset.py content/Levels/*.json
    python3 tools/levelcheck/use_shared_tileset.py --check content/Levels/*.json   # list, write nothing

Exits 1 when a document could not be converted (or, with --check, when one needs it).
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_levels import dumps  # noqa: E402
from make_tileset import TILESET_FILE, names  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.normpath(os.path.join(HERE, "..", "..", "content", "Tilesets", TILESET_FILE))


def base_name(image):
    return image.rsplit("/", 1)[-1].split(".", 1)[0]


def tile_images(tileset):
    """id -> image of a tileset in either form Tiled reads (object keyed by id, or a list)."""
    tiles = tileset.get("tiles")
    if isinstance(tiles, dict):
        return {int(k): v.get("image", "") for k, v in tiles.items()}
    if isinstance(tiles, list):
        return {int(t["id"]): t.get("image", "") for t in tiles}
    raise ValueError("the tileset has no tiles")


def convert(doc, source):
    """The document naming `source`, or None when it names a tileset file already."""
    tilesets = doc.get("tilesets")
    if not isinstance(tilesets, list) or len(tilesets) != 1:
        raise ValueError("expected exactly one tileset")
    tileset = tilesets[0]
    if "source" in tileset:
        return None
    first = int(tileset.get("firstgid", 1))
    shared = {name: k + 1 for k, name in enumerate(names())}
    number = {0: 0}
    for tile_id, image in tile_images(tileset).items():
        name = base_name(image)
        if name not in shared:
            raise ValueError("image %r is not in the shared tileset" % image)
        number[first + tile_id] = shared[name]
    for layer in doc.get("layers", []):
        if "data" not in layer:
            continue
        data = layer["data"]
        if not isinstance(data, list):
            raise ValueError("layer %r is not stored as a list of numbers" % layer.get("name"))
        try:
            layer["data"] = [number[v] for v in data]
        except KeyError as e:
            raise ValueError("layer %r uses tile number %s, which its tileset lacks" % (layer.get("name"), e))
    doc["tilesets"] = [{"firstgid": 1, "source": source}]
    return doc


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    if not files:
        print(__doc__.strip())
        return 2
    failed = changed = 0
    for k, path in enumerate(files):
        prefix = "[%d/%d] %s:" % (k + 1, len(files), path)
        try:
            with open(path) as f:
                doc = json.load(f)
            source = os.path.relpath(SHARED, os.path.dirname(os.path.abspath(path))).replace(os.sep, "/")
            out = convert(doc, source)
        except (OSError, ValueError, KeyError, TypeError) as e:
            print(prefix, "NOT CONVERTED:", e)
            failed += 1
            continue
        if out is None:
            print(prefix, "names a tileset file already")
            continue
        changed += 1
        if check:
            print(prefix, "embeds its tileset")
            continue
        with open(path, "w") as f:
            f.write(dumps(out))
        print(prefix, "now names", source)
    print("%d documents, %d %s, %d failed" % (len(files), changed, "to convert" if check else "converted", failed))
    return 1 if failed or (check and changed) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
