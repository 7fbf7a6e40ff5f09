#!/usr/bin/env python3
"""Draws the level editor's tileset: one 96 x 96 PNG per image name of the level documents,
written to content/Tilesets/<name>.png. Pictures are simple and colour-coded so a level reads
at a glance in Tiled: cookies are discs in their colour, breakers carry stripes, a ring or an X,
obstacles have their own shapes, and numbers tell layers and collectible numbers apart.

Standard library only (PNG written with zlib). Deterministic: the same script gives the same
bytes, so regenerating changes nothing unless the drawing changed.

    python3 tools/levelcheck/make_tileset.py [output-folder]
"""

import json
import math
import os
import struct
import sys
import zlib

SIZE = 96
SUB = 3  # samples per pixel side (anti-aliasing)

COLOURS = [
    ("blue", (58, 118, 230)),
    ("green", (56, 178, 74)),
    ("orange", (246, 142, 32)),
    ("purple", (150, 78, 204)),
    ("red", (222, 52, 52)),
    ("yellow", (240, 208, 36)),
]

# 5 x 7 glyphs, rows top to bottom.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "?": ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
}


def darker(c, f=0.6):
    return tuple(int(v * f) for v in c)


def lighter(c, f=0.5):
    return tuple(int(v + (255 - v) * f) for v in c)


# A shape is a predicate over (x, y) in pixel units (0..96, y down); a picture is a list of
# (shape, rgb, alpha) painted in order.


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def f(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return f


def diamond(cx, cy, r):
    return lambda x, y: abs(x - cx) + abs(y - cy) <= r


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def line(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def f(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2

    return f


def text(s, cx, cy, scale):
    """Glyphs centred on (cx, cy), each pixel of the font a square of `scale`."""
    width = len(s) * 6 - 1
    x0 = cx - width * scale / 2
    y0 = cy - 7 * scale / 2

    def f(x, y):
        gx = int((x - x0) // scale)
        gy = int((y - y0) // scale)
        if gy < 0 or gy >= 7 or gx < 0 or gx >= width:
            return False
        ch, col = divmod(gx, 6)
        if col == 5:
            return False
        return GLYPHS[s[ch]][gy][col] == "1"

    return f


def sector(cx, cy, r, a0, a1):
    def f(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return False
        a = math.atan2(y - cy, x - cx) % (2 * math.pi)
        return a0 <= a < a1

    return f


def labelled(shape_layers, label, colour=(255, 255, 255), scale=4, cx=48, cy=48):
    shadow = (text(label, cx + 1.5, cy + 1.5, scale), (40, 30, 30), 1.0)
    return shape_layers + [shadow, (text(label, cx, cy, scale), colour, 1.0)]


def cookie(c):
    return [
        (disc(48, 50, 38), darker(c, 0.55), 1.0),
        (disc(48, 48, 36), c, 1.0),
        (disc(38, 36, 11), lighter(c, 0.55), 0.8),
    ]


def stripes(horizontal):
    layers = []
    for k in (-14, 0, 14):
        if horizontal:
            layers.append((both(rect(10, 48 + k - 3, 86, 48 + k + 3), disc(48, 48, 35)), (255, 255, 255), 0.9))
        else:
            layers.append((both(rect(48 + k - 3, 10, 48 + k + 3, 86), disc(48, 48, 35)), (255, 255, 255), 0.9))
    return layers


def picture(name):
    colour_of = dict(COLOURS)
    if name == "light_tile":
        return [(rect(0, 0, 96, 96), (214, 226, 242), 1.0)]
    if name == "dark_tile":
        return [(rect(0, 0, 96, 96), (168, 186, 216), 1.0)]
    if name == "none_tile":
        grey = (120, 120, 120)
        return [
            (rect(2, 2, 94, 94), (60, 60, 60), 0.15),
            (line(12, 12, 84, 84, 3), grey, 0.6),
            (line(84, 12, 12, 84, 3), grey, 0.6),
        ]
    if name == "pass_through_tile":
        c = (90, 160, 220)
        return [
            (rect(2, 2, 94, 94), c, 0.15),
            (line(48, 14, 48, 74, 6), c, 0.9),
            (line(48, 82, 30, 60, 6), c, 0.9),
            (line(48, 82, 66, 60, 6), c, 0.9),
        ]
    if name.startswith("waffle_"):
        n = name[-1]
        c = (214, 164, 92)
        layers = [(rounded(3, 3, 93, 93, 10), c, 0.9)]
        for k in range(1, 6):
            layers.append((rect(3, k * 16 - 1, 93, k * 16 + 1), darker(c, 0.7), 0.9))
            layers.append((rect(k * 16 - 1, 3, k * 16 + 1, 93), darker(c, 0.7), 0.9))
        layers.append((rounded(64, 64, 92, 92, 6), (120, 70, 20), 1.0))
        layers.append((text(n, 78, 78, 3), (255, 255, 255), 1.0))
        return layers
    if name == "cage_1":
        steel = (90, 96, 110)
        layers = []
        for k in (16, 37, 59, 80):
            layers.append((rect(k - 3, 4, k + 3, 92), steel, 0.95))
        layers.append((rect(4, 4, 92, 10), steel, 0.95))
        layers.append((rect(4, 86, 92, 92), steel, 0.95))
        return layers
    if name == "random_item":
        return labelled(cookie((150, 150, 150)), "?", scale=5)
    if name == "rainbow":
        layers = [(disc(48, 50, 38), (60, 40, 60), 1.0)]
        for k, (_, c) in enumerate(COLOURS):
            layers.append((sector(48, 48, 36, k * math.pi / 3, (k + 1) * math.pi / 3), c, 1.0))
        layers.append((disc(48, 48, 12), (255, 255, 255), 1.0))
        return layers
    if name == "marshmallow":
        return [
            (rounded(12, 16, 84, 84, 18), (215, 190, 200), 1.0),
            (rounded(12, 12, 84, 80, 18), (252, 240, 246), 1.0),
            (rounded(22, 20, 50, 34, 7), (255, 255, 255), 1.0),
        ]
    if name.startswith("chocolate_"):
        n = name.split("_")[1]
        base = (98, 56, 30)
        layers = [(rounded(6, 6, 90, 90, 8), darker(base, 0.7), 1.0), (rounded(6, 6, 88, 88, 8), base, 1.0)]
        for k in (34, 62):
            layers.append((rect(6, k - 1, 88, k + 1), darker(base, 0.6), 1.0))
            layers.append((rect(k - 1, 6, k + 1, 88), darker(base, 0.6), 1.0))
        return labelled(layers, n, scale=6)
    if name == "generic_rock_candy":
        c = (150, 150, 150)
        return labelled([(diamond(48, 48, 42), darker(c), 1.0), (diamond(48, 48, 38), c, 1.0)], "?", scale=5)
    if name.endswith("_rock_candy"):
        c = colour_of[name.split("_")[0]]
        return labelled(
            [
                (diamond(48, 48, 42), darker(c, 0.5), 1.0),
                (diamond(48, 48, 38), c, 1.0),
                (both(diamond(48, 48, 38), lambda x, y: y < 48 and x < 48), lighter(c, 0.4), 1.0),
            ],
            "K",
            scale=4,
        )
    if name == "generic_gingerbread" or name.endswith("_gingerbread"):
        brown = (176, 104, 48)
        scarf = (150, 150, 150) if name.startswith("generic") else colour_of[name.split("_")[0]]
        body = [
            (disc(48, 24, 16), darker(brown, 0.7), 1.0),
            (disc(48, 24, 14), brown, 1.0),
            (rounded(26, 36, 70, 88, 14), darker(brown, 0.7), 1.0),
            (rounded(28, 38, 68, 86, 12), brown, 1.0),
            (line(16, 50, 80, 50, 12), brown, 1.0),
            (rect(28, 38, 68, 46), scarf, 1.0),
        ]
        return labelled(body, "?" if name.startswith("generic") else "G", scale=4, cy=66)
    if name.startswith("collectible_"):
        n = name.split("_")[1]
        gold = (236, 184, 40)
        star = []
        pts = []
        for k in range(10):
            r = 42 if k % 2 == 0 else 20
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((48 + r * math.cos(a), 50 + r * math.sin(a)))

        def inside(x, y, pts=pts):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        star.append((inside, gold, 1.0))
        star.append((disc(48, 52, 17), darker(gold, 0.75), 1.0))
        return star + [(text(n, 48, 52, 3 if len(n) == 1 else 2.5), (255, 255, 255), 1.0)]
    for colour, c in COLOURS:
        if name == colour:
            return cookie(c)
        if name == colour + "_column_breaker":
            return cookie(c) + stripes(horizontal=False)
        if name == colour + "_row_breaker":
            return cookie(c) + stripes(horizontal=True)
        if name == colour + "_bomb_breaker":
            return labelled(cookie(c) + [(ring(48, 48, 24, 30), (255, 255, 255), 0.95)], "B", scale=4)
        if name == colour + "_x_breaker":
            return cookie(c) + [
                (both(line(22, 22, 74, 74, 8), disc(48, 48, 35)), (255, 255, 255), 0.95),
                (both(line(74, 22, 22, 74, 8), disc(48, 48, 35)), (255, 255, 255), 0.95),
            ]
    raise ValueError("no picture for " + name)


def render(layers):
    rows = []
    offsets = [(k + 0.5) / SUB for k in range(SUB)]
    n = SUB * SUB
    for py in range(SIZE):
        row = bytearray([0])  # filter type none
        for px in range(SIZE):
            r = g = b = a = 0.0
            for oy in offsets:
                for ox in offsets:
                    x, y = px + ox, py + oy
                    sr = sg = sb = sa = 0.0
                    for shape, colour, alpha in layers:
                        if alpha > 0 and shape(x, y):
                            # "over" compositing of straight colours
                            na = alpha + sa * (1 - alpha)
                            if na > 0:
                                sr = (colour[0] * alpha + sr * sa * (1 - alpha)) / na
                                sg = (colour[1] * alpha + sg * sa * (1 - alpha)) / na
                                sb = (colour[2] * alpha + sb * sa * (1 - alpha)) / na
                            sa = na
                    r += sr * sa
                    g += sg * sa
                    b += sb * sa
                    a += sa
            if a > 0:
                row += bytes((int(r / a + 0.5), int(g / a + 0.5), int(b / a + 0.5), int(a / n * 255 + 0.5)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def names():
    """Image names in tileset id order: tile kinds, waffles, cage, then the 73 item kinds in
    the order of their kind numbers."""
    out = ["none_tile", "pass_through_tile", "light_tile", "dark_tile", "waffle_1", "waffle_2", "waffle_3", "cage_1"]
    items = ["random_item", "rainbow"]
    for colour, _ in COLOURS:
        items += [colour, colour + "_column_breaker", colour + "_row_breaker", colour + "_bomb_breaker"]
    items += ["marshmallow", "generic_gingerbread"] + [c + "_gingerbread" for c, _ in COLOURS]
    items += ["chocolate_%d" % k for k in range(1, 7)]
    items += ["generic_rock_candy"] + [c + "_rock_candy" for c, _ in COLOURS]
    items += [c + "_x_breaker" for c, _ in COLOURS]
    items += ["collectible_%d" % k for k in range(1, 21)]
    assert len(items) == 73
    return out + items


TILESET_FILE = "sweetfall.json"


def tileset_text():
    """The shared external Tiled tileset every level names ("source"): the images of names()
    in id order, next to the file. Tiles in the object form keyed by id, which Tiled and the
    game both read."""
    all_names = names()
    doc = {
        "type": "tileset",
        "version": "1.8",
        "tiledversion": "1.8.2",
        "name": "sweetfall",
        "tilewidth": SIZE,
        "tileheight": SIZE,
        "tilecount": len(all_names),
        "columns": 0,
        "margin": 0,
        "spacing": 0,
        "grid": {"orientation": "orthogonal", "width": 1, "height": 1},
        "tiles": {str(k): {"image": name + ".png", "imagewidth": SIZE, "imageheight": SIZE}
                  for k, name in enumerate(all_names)},
    }
    return json.dumps(doc, indent=1) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Tilesets")
    os.makedirs(folder, exist_ok=True)
    all_names = names()
    for k, name in enumerate(all_names):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(render(picture(name))))
        print("[%2d/%d] %s.png" % (k + 1, len(all_names), name), flush=True)
    with open(os.path.join(folder, TILESET_FILE), "w") as f:
        f.write(tileset_text())
    print("tileset " + TILESET_FILE, flush=True)


if __name__ == "__main__":
    main()
