#!/usr/bin/env python3
"""Draws the pictures of the play scene: every piece, obstacle, tile, border, effect and HUD
icon, written as small SVG files under content/Art/ (content/Art/Demo is not ours).

One palette and a few shape builders make the whole style, so a restyle is an edit here and a
rerun. Standard library only; deterministic (the same script writes the same bytes).

The pictures are rasterised by SDL2_image's SVG loader, which understands only part of SVG.
We use: path, circle, ellipse, rect, linear and radial gradients (offsets and positions in
percent, or userSpaceOnUse), fill/stroke/opacity attributes and transforms. Not understood, so
never used: text, <use>, filters, masks, clip paths, CSS, gradients defined after their use and
object-bounding-box gradients given as plain fractions. Where a shape must stay inside another
(stripes on a piece, a highlight on a heart) the generator clips the polygons itself.

    python3 tools/art/make_art.py [content-folder]

Sizes: a picture's viewBox is its sprite size in hundredths of a board unit (a cell is 96);
game/play/PlayTemplates.cpp gives the same sizes to the sprites.
"""

import math
import random
import os
import sys

# --- palette ---------------------------------------------------------------------------------

# The six piece colours, in colour-number order. Each also has a shape of its own, so the
# board reads without telling colours apart.
COLOURS = [
    # name,   light,     base,      dark,      line
    ("blue", "#a6d4ff", "#2f86f6", "#1a4fb5", "#0f2f6e"),
    ("green", "#bdf5a0", "#3fbf3f", "#1f7f2a", "#0f4d18"),
    ("orange", "#ffd48c", "#ff8c1a", "#d3580a", "#7a3000"),
    ("purple", "#e6bdff", "#a552e6", "#6427a3", "#3b1166"),
    ("red", "#ffa3b0", "#ee2f4a", "#a8132d", "#630515"),
    ("yellow", "#fff7b0", "#ffd21f", "#d69a00", "#7a5200"),
]
SHAPES = ["drop", "hexagon", "circle", "diamond", "heart", "star"]
TITLES = ["Blue", "Green", "Orange", "Purple", "Red", "Yellow"]

WHITE = "#ffffff"
SHADOW = "#2a0f3a"
GINGER = ("#f0b070", "#c97b3d", "#8c4b1d", "#4f260b")
CHOCOLATE = ("#a0643a", "#6e3d20", "#42220f", "#24110a")
MALLOW = ("#ffffff", "#ffe6f0", "#f3b6cf", "#c77a9e")
STEEL = ("#f2f5ff", "#a9b5d6", "#5d6a90", "#343d5c")
GOLD = ("#fff6b0", "#ffc928", "#d98a00", "#8a5200")
NEUTRAL = ("#ffd6ec", "#ff6fb5", "#c23c84", "#6e1747")  # generic HUD icons
TILE_LIGHT, TILE_DARK = "#f6effc", "#e3d4f4"
FRAME_LIGHT, FRAME_LINE = "#fff5fa", "#c4487f"
WAFFLES = [  # layers 1..3, lighter to darker
    ("#fff0c4", "#f5d38a", "#d9a451", "#a06a24"),
    ("#f6cf80", "#e3a64c", "#b9772b", "#7f4b14"),
    ("#d99a52", "#b06c2c", "#7d4416", "#4c260a"),
]

CELL = 96  # hundredths of a unit
C = CELL / 2


# --- numbers and paths -------------------------------------------------------------------------


def num(v):
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def poly_d(pts):
    """A closed polygon as path data; coordinates after M are implicit line-tos."""
    out = "M" + " ".join(f"{num(x)} {num(y)}" for x, y in pts) + "Z"
    return out.replace(" -", "-")


def polys_d(polys):
    return "".join(poly_d(p) for p in polys if len(p) >= 3)


# --- geometry --------------------------------------------------------------------------------


def circle_pts(cx, cy, r, n=48, start=0.0):
    return [(cx + r * math.cos(start + 2 * math.pi * k / n), cy + r * math.sin(start + 2 * math.pi * k / n)) for k in range(n)]


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=40):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for k in range(n):
        a = 2 * math.pi * k / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def rect_pts(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def arc_pts(cx, cy, r, a0, a1, n=8):
    return [(cx + r * math.cos(a0 + (a1 - a0) * k / n), cy + r * math.sin(a0 + (a1 - a0) * k / n)) for k in range(n + 1)]


def rounded(verts, radius, seg=6):
    """A polygon with every corner replaced by a circular arc of `radius` (where it fits)."""
    out = []
    n = len(verts)
    for k in range(n):
        p0, p1, p2 = verts[k - 1], verts[k], verts[(k + 1) % n]
        a = (p0[0] - p1[0], p0[1] - p1[1])
        b = (p2[0] - p1[0], p2[1] - p1[1])
        la, lb = math.hypot(*a), math.hypot(*b)
        if la < 1e-9 or lb < 1e-9:
            continue
        a = (a[0] / la, a[1] / la)
        b = (b[0] / lb, b[1] / lb)
        cosang = max(-1.0, min(1.0, a[0] * b[0] + a[1] * b[1]))
        ang = math.acos(cosang)
        if ang > math.pi - 1e-3 or ang < 1e-3:
            out.append(p1)
            continue
        t = radius / math.tan(ang / 2)
        t = min(t, la * 0.5, lb * 0.5)
        r = t * math.tan(ang / 2)
        s0 = (p1[0] + a[0] * t, p1[1] + a[1] * t)
        s1 = (p1[0] + b[0] * t, p1[1] + b[1] * t)
        bis = (a[0] + b[0], a[1] + b[1])
        lbis = math.hypot(*bis)
        d = r / math.sin(ang / 2)
        cc = (p1[0] + bis[0] / lbis * d, p1[1] + bis[1] / lbis * d)
        a0 = math.atan2(s0[1] - cc[1], s0[0] - cc[0])
        a1 = math.atan2(s1[1] - cc[1], s1[0] - cc[0])
        da = a1 - a0
        while da > math.pi:
            da -= 2 * math.pi
        while da < -math.pi:
            da += 2 * math.pi
        for i in range(seg + 1):
            aa = a0 + da * i / seg
            out.append((cc[0] + r * math.cos(aa), cc[1] + r * math.sin(aa)))
    return out


def area(pts):
    s = 0.0
    for k in range(len(pts)):
        x0, y0 = pts[k - 1]
        x1, y1 = pts[k]
        s += x0 * y1 - x1 * y0
    return s / 2


def clip(subject, window):
    """Sutherland-Hodgman: the part of `subject` (any simple polygon) inside the convex `window`."""
    if area(window) < 0:
        window = list(reversed(window))
    out = list(subject)
    for k in range(len(window)):
        a, b = window[k - 1], window[k]
        inp, out = out, []
        if not inp:
            break

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        def cross(p, q):
            dx, dy = q[0] - p[0], q[1] - p[1]
            ex, ey = b[0] - a[0], b[1] - a[1]
            den = dx * ey - dy * ex
            if abs(den) < 1e-12:
                return q
            t = ((a[0] - p[0]) * ey - (a[1] - p[1]) * ex) / den
            return (p[0] + dx * t, p[1] + dy * t)

        for i in range(len(inp)):
            p, q = inp[i - 1], inp[i]
            if inside(q):
                if not inside(p):
                    out.append(cross(p, q))
                out.append(q)
            elif inside(p):
                out.append(cross(p, q))
    return out


def place(pts, cx, cy, s, rot=0.0):
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return [(cx + (x * c - y * sn) * s, cy + (x * sn + y * c) * s) for x, y in pts]


def scale_about(pts, cx, cy, f):
    return [(cx + (x - cx) * f, cy + (y - cy) * f) for x, y in pts]


def translate(pts, dx, dy):
    return [(x + dx, y + dy) for x, y in pts]


# --- the six shapes, centred on 0 and about 2 wide (y down) --------------------------------


def shape_drop():
    cy, r, tip = 0.3, 0.7, -1.02
    d = cy - tip
    a = math.asin(r / d)  # half angle at the tip
    # Tangent points of the lines from the tip to the circle.
    ang = math.pi / 2 - a  # from the centre, measured from the upward axis
    left = math.pi + (math.pi / 2 - ang)
    right = -(math.pi / 2 - ang)
    pts = [(0, tip)]
    # Sides bulge a little: a quadratic curve from the tip to each tangent point.
    tr = (r * math.cos(right), cy + r * math.sin(right))
    tl = (r * math.cos(left), cy + r * math.sin(left))
    for k in range(1, 8):
        t = k / 8
        ctrl = (tr[0] * 0.55 + 0.12, (tip + tr[1]) / 2)
        x = (1 - t) ** 2 * 0 + 2 * (1 - t) * t * ctrl[0] + t * t * tr[0]
        y = (1 - t) ** 2 * tip + 2 * (1 - t) * t * ctrl[1] + t * t * tr[1]
        pts.append((x, y))
    for k in range(0, 25):
        aa = right + (left - right) * k / 24 if left > right else right + (left + 2 * math.pi - right) * k / 24
        pts.append((r * math.cos(aa), cy + r * math.sin(aa)))
    for k in range(1, 8):
        t = k / 8
        ctrl = (-(tr[0] * 0.55 + 0.12), (tip + tl[1]) / 2)
        x = (1 - t) ** 2 * tl[0] + 2 * (1 - t) * t * ctrl[0]
        y = (1 - t) ** 2 * tl[1] + 2 * (1 - t) * t * ctrl[1] + t * t * tip
        pts.append((x, y))
    return rounded(pts, 0.06, 4)


def shape_hexagon():
    verts = [(0.98 * math.cos(math.radians(60 * k)), 0.98 * math.sin(math.radians(60 * k)) * 1.0) for k in range(6)]
    return rounded(verts, 0.2, 6)


def shape_circle():
    return circle_pts(0, 0, 0.92, 56)


def shape_diamond():
    return rounded([(0, -1.02), (0.86, 0), (0, 1.02), (-0.86, 0)], 0.16, 6)


def shape_heart():
    pts = []
    for k in range(72):
        t = 2 * math.pi * k / 72
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x, y))
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    s = 2.0 / (max(xs) - min(xs)) * 0.98
    return [((x - cx) * s, (y - cy) * s + 0.02) for x, y in pts]


def shape_star():
    verts = []
    for k in range(10):
        r = 1.12 if k % 2 == 0 else 0.6
        a = -math.pi / 2 + math.pi * k / 5
        verts.append((r * math.cos(a), r * math.sin(a) + 0.08))
    return rounded(verts, 0.13, 5)


SHAPE_PTS = {
    "drop": shape_drop(),
    "hexagon": shape_hexagon(),
    "circle": shape_circle(),
    "diamond": shape_diamond(),
    "heart": shape_heart(),
    "star": shape_star(),
}

# Where the glossy highlight sits on each shape: centre, radii, rotation (shape units).
HIGHLIGHTS = {
    "drop": (-0.24, 0.12, 0.2, 0.34, 25),
    "hexagon": (-0.3, -0.4, 0.42, 0.22, -25),
    "circle": (-0.3, -0.38, 0.42, 0.24, -35),
    "diamond": (-0.26, -0.3, 0.34, 0.16, -50),
    "heart": (-0.42, -0.36, 0.3, 0.2, -40),
    "star": (-0.1, -0.25, 0.24, 0.14, -30),
}


# --- documents -------------------------------------------------------------------------------


class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.ids = 0

    def _id(self, prefix):
        self.ids += 1
        return f"{prefix}{self.ids}"

    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            s = f'<stop offset="{num(off)}%" stop-color="{col}"'
            if op != 1:
                s += f' stop-opacity="{num(op)}"'
            out.append(s + "/>")
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=100):
        gid = self._id("l")
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{num(x1)}%" y1="{num(y1)}%" x2="{num(x2)}%" y2="{num(y2)}%">'
            + self._stops(stops) + "</linearGradient>")
        return f"url(#{gid})"

    def linear_user(self, stops, x1, y1, x2, y2):
        gid = self._id("l")
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">'
            + self._stops(stops) + "</linearGradient>")
        return f"url(#{gid})"

    def radial(self, stops, cx=50, cy=50, r=50, fx=None, fy=None):
        gid = self._id("r")
        f = ""
        if fx is not None:
            f = f' fx="{num(fx)}%" fy="{num(fy)}%"'
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{num(cx)}%" cy="{num(cy)}%" r="{num(r)}%"{f}>'
            + self._stops(stops) + "</radialGradient>")
        return f"url(#{gid})"

    def radial_user(self, stops, cx, cy, r):
        gid = self._id("r")
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}">'
            + self._stops(stops) + "</radialGradient>")
        return f"url(#{gid})"

    def add(self, tag, **attrs):
        parts = [tag]
        for k, v in attrs.items():
            if v is None:
                continue
            k = k.rstrip("_").replace("_", "-")
            if isinstance(v, float):
                v = num(v)
            parts.append(f'{k}="{v}"')
        self.body.append("<" + " ".join(parts) + "/>")

    def path(self, d, fill="none", **attrs):
        self.add("path", d=d, fill=fill, **attrs)

    def poly(self, pts, fill, **attrs):
        if isinstance(pts[0], tuple):
            self.path(poly_d(pts), fill, **attrs)
        else:
            self.path(polys_d(pts), fill, **attrs)

    def circle(self, cx, cy, r, fill, **attrs):
        self.add("circle", cx=float(cx), cy=float(cy), r=float(r), fill=fill, **attrs)

    def ellipse(self, cx, cy, rx, ry, fill, **attrs):
        self.add("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), fill=fill, **attrs)

    def rect(self, x, y, w, h, fill, rx=None, **attrs):
        self.add("rect", x=float(x), y=float(y), width=float(w), height=float(h), rx=None if rx is None else float(rx),
                 fill=fill, **attrs)

    def group(self, transform, build):
        self.body.append(f'<g transform="{transform}">')
        build()
        self.body.append("</g>")

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{num(self.w)}" height="{num(self.h)}" '
                f'viewBox="0 0 {num(self.w)} {num(self.h)}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"


# --- drawing helpers -------------------------------------------------------------------------


def body(doc, pts, pal, line_w=3.0, shadow=True, light_at=(36, 28)):
    light, base, dark, line = pal
    if shadow:
        doc.poly(translate(pts, 0, 2.6), SHADOW, opacity=0.22)
    g = doc.radial([(0, light), (42, base), (100, dark)], cx=light_at[0], cy=light_at[1], r=78)
    doc.poly(pts, g, stroke=line, stroke_width=line_w, stroke_linejoin="round")


def gloss(doc, pts, cx, cy, hl, s, strength=0.9):
    """A white highlight: the highlight ellipse cut to the inside of the shape."""
    hx, hy, rx, ry, rot = hl
    window = ellipse_pts(cx + hx * s, cy + hy * s, rx * s, ry * s, rot, 32)
    inner = scale_about(pts, cx, cy, 0.86)
    part = clip(inner, window)
    if len(part) >= 3:
        doc.poly(part, doc.linear([(0, WHITE, strength), (100, WHITE, 0.15)]))


def sparkle(doc, x, y, r, opacity=0.95):
    pts = []
    for k in range(8):
        rr = r if k % 2 == 0 else r * 0.3
        a = math.pi / 4 * k - math.pi / 2
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    doc.poly(pts, WHITE, opacity=opacity)


def shape_of(index, cx=C, cy=C, s=40.0, rot=0.0):
    return place(SHAPE_PTS[SHAPES[index]], cx, cy, s, rot)


def piece(doc, index, cx=C, cy=C, s=40.0, shadow=True, shine=True):
    name, light, base, dark, line = COLOURS[index]
    pts = shape_of(index, cx, cy, s)
    body(doc, pts, (light, base, dark, line), line_w=max(1.5, s * 0.075), shadow=shadow)
    if SHAPES[index] == "diamond":  # a cut gem: a lighter table facet
        table = scale_about(pts, cx, cy - s * 0.05, 0.5)
        doc.poly(table, WHITE, opacity=0.22)
    if shine:
        gloss(doc, pts, cx, cy, HIGHLIGHTS[SHAPES[index]], s)
    return pts


def stripes(doc, pts, index, direction, cx=C, cy=C, width=8.5, gap=17.0):
    """White stripes across a piece (vertical for a column, horizontal for a row, diagonal
    for the X), cut to the inside of its shape."""
    line = COLOURS[index][4]
    inner = scale_about(pts, cx, cy, 0.9)
    bands = []
    if direction in ("column", "row"):
        for k in (-1, 0, 1):
            o = k * gap
            if direction == "column":
                w = rect_pts(cx + o - width / 2, -10, cx + o + width / 2, CELL + 10)
            else:
                w = rect_pts(-10, cy + o - width / 2, CELL + 10, cy + o + width / 2)
            bands.append(clip(inner, w))
    else:
        for ang in (45, -45):
            w = place(rect_pts(-70, -width * 0.65, 70, width * 0.65), cx, cy, 1, ang)
            bands.append(clip(inner, w))
    for b in bands:
        if len(b) >= 3:
            doc.poly(b, WHITE, opacity=0.93, stroke=line, stroke_width=1.4, stroke_opacity=0.8,
                     stroke_linejoin="round")


# --- digits (for collectibles), drawn as strokes in a 6 x 10 box --------------------------------

DIGITS = {
    "0": "M3 0C6.2 0 6.2 10 3 10C-0.2 10-0.2 0 3 0Z",
    "1": "M1.2 2.2L3.6 0V10M1.4 10H5.8",
    "2": "M0.6 2.6C0.6-0.6 5.6-0.6 5.6 2.6C5.6 5.2 0.4 7 0.4 10H5.8",
    "3": "M0.6 1.2C1.8-0.4 5.6-0.4 5.6 2.6C5.6 4.4 4.2 5 2.6 5C4.4 5 6 5.8 6 7.6C6 10.6 1.4 10.6 0.2 8.8",
    "4": "M4.4 10V0L0 7H6",
    "5": "M5.6 0H1.2L0.6 4.6C2.4 3.6 6 3.8 6 7C6 10.6 1.4 10.6 0.2 8.8",
    "6": "M5 0.4C2 -0.2 0 2.4 0 6.4C0 9 1.4 10 3 10C4.8 10 6 8.8 6 7C6 5 4.6 4 3 4C1.6 4 0.4 5 0.1 6.4",
    "7": "M0 0H6L2 10",
    "8": "M3 4.8C0.6 4.8 0.6 0 3 0C5.4 0 5.4 4.8 3 4.8C0 4.8 0 10 3 10C6 10 6 4.8 3 4.8Z",
    "9": "M1 9.6C4 10.2 6 7.6 6 3.6C6 1 4.6 0 3 0C1.2 0 0 1.2 0 3C0 5 1.4 6 3 6C4.4 6 5.6 5 5.9 3.6",
}


def number_badge(doc, n, cx, cy, r, fill=WHITE, ink="#3a1f0a", ring="#3a1f0a"):
    doc.circle(cx, cy, r, fill, stroke=ring, stroke_width=r * 0.14)
    text = str(n)
    h = r * 1.05
    sc = h / 10
    w = 6 * sc
    gapw = 1.8 * sc
    total = len(text) * w + (len(text) - 1) * gapw
    if total > r * 1.5:
        sc *= r * 1.5 / total
        w, gapw, h = 6 * sc, 1.8 * sc, 10 * sc
        total = len(text) * w + (len(text) - 1) * gapw
    x = cx - total / 2
    for ch in text:
        tr = f"translate({num(x)} {num(cy - h / 2)}) scale({sc:.3f})"
        doc.path(DIGITS[ch], "none", stroke=ink, stroke_width=1.7, stroke_linecap="round", stroke_linejoin="round",
                 transform=tr)
        x += w + gapw


# --- writing ---------------------------------------------------------------------------------

WRITTEN = []


def write(root, rel, doc):
    path = os.path.join(root, "Art", rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = doc.text()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(data)
    WRITTEN.append((rel, len(data)))


# --- pieces ----------------------------------------------------------------------------------


def draw_cookie(index):
    doc = Doc(CELL, CELL)
    piece(doc, index)
    sparkle(doc, C + 14, C - 16, 4.5, 0.8)
    return doc


def draw_line_breaker(index, direction):
    doc = Doc(CELL, CELL)
    pts = piece(doc, index, shine=False)
    stripes(doc, pts, index, direction)
    gloss(doc, pts, C, C, HIGHLIGHTS[SHAPES[index]], 40, 0.7)
    return doc


def draw_bomb_breaker(index, pal=None, shape_index=None):
    """A wrapped candy: twisted wrapper ends left and right, a glow behind, the piece in the middle."""
    doc = Doc(CELL, CELL)
    pal = pal or COLOURS[index][1:]
    light, base, dark, line = pal
    doc.circle(C, C, 46, doc.radial([(0, WHITE, 0.95), (55, light, 0.6), (100, light, 0)]))
    for side in (-1, 1):
        fan = [(C + side * 12, C - 9), (C + side * 44, C - 23), (C + side * 40, C), (C + side * 44, C + 23),
               (C + side * 12, C + 9)]
        fan = rounded(fan, 3, 3)
        doc.poly(fan, doc.linear([(0, light), (50, base), (100, dark)], 0, 0, 0, 100), stroke=line,
                 stroke_width=2.2, stroke_linejoin="round")
        for f in (-1, 1):
            doc.path(f"M{num(C + side * 16)} {num(C + f * 3)}L{num(C + side * 40)} {num(C + f * 15)}", "none",
                     stroke=WHITE, stroke_width=1.6, stroke_opacity=0.7, stroke_linecap="round")
    if shape_index is None:
        piece(doc, index, s=29)
    else:
        pts = place(SHAPE_PTS[SHAPES[shape_index]], C, C, 29)
        body(doc, pts, pal, 2.2)
        gloss(doc, pts, C, C, HIGHLIGHTS[SHAPES[shape_index]], 29)
    # A bright ring: this piece goes off.
    doc.circle(C, C, 33, "none", stroke=WHITE, stroke_width=2.2, stroke_opacity=0.85, stroke_dasharray="5 4")
    return doc


def draw_rainbow():
    """A chocolate ball covered in sprinkles of all six colours."""
    doc = Doc(CELL, CELL)
    pts = circle_pts(C, C, 39, 56)
    body(doc, pts, CHOCOLATE, 3)
    seed = 12345
    placed = []
    k = 0
    while len(placed) < 26 and k < 2000:
        k += 1
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        a = seed / 0x7FFFFFFF * 2 * math.pi
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        rr = math.sqrt(seed / 0x7FFFFFFF) * 30
        x, y = C + rr * math.cos(a), C + rr * math.sin(a)
        if any(math.hypot(x - px, y - py) < 9.5 for px, py in placed):
            continue
        placed.append((x, y))
    for i, (x, y) in enumerate(placed):
        ang = (i * 67) % 180
        col = COLOURS[i % 6][2]
        dx, dy = 4.4 * math.cos(math.radians(ang)), 4.4 * math.sin(math.radians(ang))
        doc.path(f"M{num(x - dx)} {num(y - dy)}L{num(x + dx)} {num(y + dy)}", "none", stroke=col, stroke_width=4,
                 stroke_linecap="round")
    gloss(doc, pts, C, C, (-0.3, -0.4, 0.4, 0.22, -35), 40, 0.55)
    sparkle(doc, C + 16, C - 18, 5)
    return doc


# --- obstacles -------------------------------------------------------------------------------


def draw_marshmallow():
    doc = Doc(CELL, CELL)
    pts = rounded(rect_pts(8, 12, 88, 86), 20, 8)
    light, base, dark, line = MALLOW
    doc.poly(translate(pts, 0, 2.6), SHADOW, opacity=0.18)
    doc.poly(pts, doc.radial([(0, WHITE), (55, base), (100, dark)], 42, 35, 80), stroke=line, stroke_width=2.6,
             stroke_linejoin="round")
    # The soft top face and a pink twist: a marshmallow, not a piece of tile.
    top = rounded(rect_pts(16, 18, 80, 54), 16, 6)
    doc.poly(top, doc.linear([(0, WHITE, 0.95), (100, WHITE, 0.2)]))
    doc.path("M34 36C34 28 46 26 52 30C60 35 56 46 47 45C41 44 41 37 46 36", "none", stroke="#f08fb8",
             stroke_width=3.2, stroke_linecap="round", stroke_opacity=0.9)
    doc.path("M24 72C36 78 60 78 72 72", "none", stroke=line, stroke_width=1.8, stroke_opacity=0.45,
             stroke_linecap="round")
    return doc


def gingerbread_man(doc, badge_index=None):
    light, base, dark, line = GINGER
    parts = [
        ("circle", (C, 25, 15)),
        ("poly", rounded([(C - 13, 36), (C + 13, 36), (C + 16, 66), (C - 16, 66)], 6, 4)),
        ("poly", rounded([(C - 11, 39), (C - 36, 44), (C - 36, 56), (C - 11, 53)], 6, 4)),
        ("poly", rounded([(C + 11, 39), (C + 36, 44), (C + 36, 56), (C + 11, 53)], 6, 4)),
        ("poly", rounded([(C - 15, 60), (C - 1, 62), (C - 10, 90), (C - 26, 87)], 6, 4)),
        ("poly", rounded([(C + 15, 60), (C + 1, 62), (C + 10, 90), (C + 26, 87)], 6, 4)),
    ]
    fill = doc.radial_user([(0, light), (55, base), (100, dark)], C - 10, 30, 70)

    def each(paint, **attrs):
        for kind, p in parts:
            if kind == "circle":
                doc.circle(p[0], p[1], p[2], paint, **attrs)
            else:
                doc.poly(p, paint, **attrs)

    # Outline first and wide, then the fills on top: one outline around the whole figure.
    each(SHADOW, opacity=0.2, transform="translate(0 2.6)")
    each(line, stroke=line, stroke_width=5.2, stroke_linejoin="round")
    each(fill)
    # Icing.
    ice = "#fffaf2"
    doc.path("M41 22.5h.1M55 22.5h.1", "none", stroke="#3a1a08", stroke_width=4, stroke_linecap="round")
    doc.path("M42 29C45 33 51 33 54 29", "none", stroke=ice, stroke_width=2.2, stroke_linecap="round")
    doc.path("M15 46C17 49 15 52 17 55M81 46C79 49 81 52 79 55M25 84C28 82 30 85 33 83M63 83C66 85 68 82 71 84",
             "none", stroke=ice, stroke_width=2.2, stroke_linecap="round", stroke_linejoin="round")
    if badge_index is None:
        for y in (44, 53):
            doc.circle(C, y, 3.2, ice, stroke="#d9c4a8", stroke_width=0.8)
    else:
        # The colour it matches with, as its shape on the belly.
        doc.circle(C, 50, 12.5, ice, stroke=line, stroke_width=1.6)
        pts = place(SHAPE_PTS[SHAPES[badge_index]], C, 50.5, 9.2)
        name, l2, b2, d2, ln2 = COLOURS[badge_index]
        doc.poly(pts, doc.radial([(0, l2), (50, b2), (100, d2)], 38, 30, 80), stroke=ln2, stroke_width=1.4,
                 stroke_linejoin="round")


def draw_gingerbread(badge_index):
    doc = Doc(CELL, CELL)
    gingerbread_man(doc, badge_index)
    return doc


CHOC_LAYOUT = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1.1), (1, -1.1), (-1, 0), (1, 0), (-1, 1.1), (1, 1.1)],
}


def draw_chocolate(layers):
    """A chocolate block; the squares pressed into it count its layers, like a die."""
    doc = Doc(CELL, CELL)
    light, base, dark, line = CHOCOLATE
    pts = rounded(rect_pts(7, 7, 89, 89), 10, 6)
    doc.poly(translate(pts, 0, 2.6), SHADOW, opacity=0.25)
    doc.poly(pts, doc.linear([(0, light), (45, base), (100, dark)], 0, 0, 100, 100), stroke=line, stroke_width=3,
             stroke_linejoin="round")
    doc.poly(rounded(rect_pts(12, 12, 84, 84), 7, 5), "none", stroke=light, stroke_width=1.6, stroke_opacity=0.6)
    size = {1: 34, 2: 26, 3: 22, 4: 24, 5: 20, 6: 19}[layers]
    step = {1: 0, 2: 16, 3: 20, 4: 17, 5: 20, 6: 18}[layers]
    for gx, gy in CHOC_LAYOUT[layers]:
        x, y = C + gx * step, C + gy * step
        sq = rounded(rect_pts(x - size / 2, y - size / 2, x + size / 2, y + size / 2), 3.5, 4)
        doc.poly(translate(sq, 1.2, 1.6), dark)
        doc.poly(sq, doc.linear([(0, "#b87a4c"), (100, "#7d4825")], 0, 0, 100, 100), stroke=line, stroke_width=1.2)
        doc.path(f"M{num(x - size / 2 + 3)} {num(y + size / 2 - 4)}V{num(y - size / 2 + 3)}H{num(x + size / 2 - 4)}",
                 "none", stroke="#e0a878", stroke_width=1.6, stroke_linecap="round", stroke_opacity=0.8)
    return doc


def draw_rock_candy(index):
    """Crystals of the colour growing from a pale rock, with the colour's shape on a badge."""
    doc = Doc(CELL, CELL)
    if index is None:
        light, base, dark, line = ("#ffffff", "#d9e4f5", "#9aaccc", "#54627e")
    else:
        _, light, base, dark, line = COLOURS[index]
    rock = rounded([(10, 70), (22, 58), (48, 62), (76, 57), (88, 70), (82, 86), (48, 90), (16, 86)], 6, 4)
    doc.poly(translate(rock, 0, 2.4), SHADOW, opacity=0.2)
    doc.poly(rock, doc.linear([(0, "#f4f0fb"), (100, "#b9b0cc")]), stroke="#6f6685", stroke_width=2.2,
             stroke_linejoin="round")
    shards = [  # base centre x, base y, half width, height, lean
        (28, 70, 10, 42, -14),
        (68, 70, 10, 44, 14),
        (48, 68, 12, 58, 0),
    ]
    for bx, by, hw, ht, lean in shards:
        tipx, tipy = bx + lean, by - ht
        left = [(bx - hw, by), (bx - hw + lean * 0.8, by - ht * 0.72), (tipx, tipy), (bx + lean * 0.1, by)]
        right = [(bx + lean * 0.1, by), (tipx, tipy), (bx + hw + lean * 0.8, by - ht * 0.72), (bx + hw, by)]
        outline = [(bx - hw, by), (bx - hw + lean * 0.8, by - ht * 0.72), (tipx, tipy),
                   (bx + hw + lean * 0.8, by - ht * 0.72), (bx + hw, by)]
        doc.poly(outline, base, stroke=line, stroke_width=2.4, stroke_linejoin="round")
        doc.poly(left, doc.linear([(0, light), (100, base)], 0, 0, 100, 100))
        doc.poly(right, doc.linear([(0, base), (100, dark)], 0, 0, 100, 100))
        doc.poly(outline, "none", stroke=line, stroke_width=2.4, stroke_linejoin="round")
        doc.path(f"M{num(bx - hw * 0.55 + lean * 0.6)} {num(by - ht * 0.6)}L{num(tipx - 1)} {num(tipy + 5)}", "none",
                 stroke=WHITE, stroke_width=1.8, stroke_linecap="round", stroke_opacity=0.85)
    sparkle(doc, 62, 24, 5)
    if index is not None:
        doc.circle(C, 76, 11, WHITE, stroke=line, stroke_width=1.6)
        pts = place(SHAPE_PTS[SHAPES[index]], C, 76.5, 8)
        doc.poly(pts, base, stroke=line, stroke_width=1.3, stroke_linejoin="round")
    return doc


def draw_waffle(layers):
    doc = Doc(CELL, CELL)
    light, base, dark, line = WAFFLES[layers - 1]
    # Lower layers peek out below: one slab per layer.
    for k in range(layers - 1, 0, -1):
        slab = rounded(rect_pts(5, 5 + k * 2.2, 91, 91 + k * 1.2 - 2.4), 9, 5)
        doc.poly(slab, dark, stroke=line, stroke_width=1.6)
    top = rounded(rect_pts(5, 4, 91, 90 - (layers - 1) * 1.2), 9, 5)
    doc.poly(top, doc.linear([(0, light), (100, base)], 0, 0, 100, 100), stroke=line, stroke_width=2)
    cells = 4
    span = 74
    x0 = C - span / 2
    w = span / cells
    for i in range(cells):
        for j in range(cells):
            x, y = x0 + i * w + 2.2, x0 - 1 + j * w + 2.2
            doc.rect(x, y, w - 4.4, w - 4.4, dark, rx=2.5, opacity=0.55)
            doc.path(f"M{num(x + 1)} {num(y + w - 4.9)}H{num(x + w - 5)}V{num(y + 1)}", "none", stroke=light,
                     stroke_width=1.2, stroke_opacity=0.8)
    return doc


def draw_cage():
    """Bars over the piece: it shows through, but it is plainly locked."""
    doc = Doc(CELL, CELL)
    light, base, dark, line = STEEL
    frame = rounded(rect_pts(5, 5, 91, 91), 10, 6)
    doc.poly(frame, "#28304a", opacity=0.14)
    doc.poly(frame, "none", stroke=line, stroke_width=7, stroke_linejoin="round", opacity=0.9)
    doc.poly(frame, "none", stroke=base, stroke_width=4.2, stroke_linejoin="round")
    doc.poly(frame, "none", stroke=light, stroke_width=1.2, stroke_linejoin="round", stroke_opacity=0.9,
             transform="translate(-0.8 -0.8)")
    for x in (27, 48, 69):
        doc.rect(x - 3.2, 7, 6.4, 82, doc.linear([(0, dark), (40, light), (100, dark)], 0, 0, 100, 0), rx=3,
                 stroke=line, stroke_width=1, opacity=0.92)
    doc.rect(7, C - 3.2, 82, 6.4, doc.linear([(0, light), (60, base), (100, dark)]), rx=3, stroke=line,
             stroke_width=1, opacity=0.92)
    for x in (27, 48, 69):
        doc.circle(x, C, 4.2, doc.radial([(0, WHITE), (60, base), (100, dark)], 35, 30, 70), stroke=line,
                   stroke_width=1)
    return doc


# --- collectibles ----------------------------------------------------------------------------


def col_cherry(d):
    d.path("M40 58C42 40 50 26 62 18M62 18C60 34 62 46 64 56", "none", stroke="#3f7a1f", stroke_width=3,
           stroke_linecap="round")
    d.path("M62 18C68 14 78 16 80 22C72 26 66 24 62 18Z", "#58b02c", stroke="#2f5f15", stroke_width=1.4)
    for x, y in ((36, 64), (62, 62)):
        d.circle(x, y, 15, d.radial([(0, "#ff8a8a"), (50, "#d81b2c"), (100, "#7a0010")], 38, 32, 75),
                 stroke="#4a0008", stroke_width=2.4)
        d.ellipse(x - 5, y - 6, 4.5, 3, WHITE, opacity=0.8)


def col_strawberry(d):
    pts = [(48, 86), (24, 56), (22, 38), (34, 28), (48, 30), (62, 28), (74, 38), (72, 56)]
    pts = rounded(pts, 10, 6)
    d.poly(pts, d.radial([(0, "#ff9aa0"), (50, "#f0283c"), (100, "#9c0a1e")], 40, 35, 75), stroke="#5e0612",
           stroke_width=2.4, stroke_linejoin="round")
    for x, y in ((36, 44), (48, 42), (60, 44), (32, 56), (44, 54), (56, 56), (64, 54), (40, 66), (52, 66), (46, 76)):
        d.ellipse(x, y, 1.6, 2.4, "#fff3a0")
    d.path("M30 30L40 22L48 28L56 22L66 30L56 32L48 36L40 32Z", "#4caf2f", stroke="#245c14", stroke_width=1.6,
           stroke_linejoin="round")
    d.path("M48 26V14", "none", stroke="#245c14", stroke_width=3, stroke_linecap="round")


def col_acorn(d):
    d.path("M26 46C26 74 40 86 48 88C56 86 70 74 70 46Z", d.linear([(0, "#e0a05a"), (100, "#8c521e")], 0, 0, 100, 0),
           stroke="#4a2608", stroke_width=2.4, stroke_linejoin="round")
    d.path("M20 46C20 30 34 24 48 24C62 24 76 30 76 46C64 50 32 50 20 46Z",
           d.linear([(0, "#9a6a3a"), (100, "#5a3614")]), stroke="#3a1e06", stroke_width=2.4, stroke_linejoin="round")
    d.path("M28 38L36 32M38 40L46 30M50 40L58 30M60 40L68 32", "none", stroke="#c49a6a", stroke_width=1.4,
           stroke_linecap="round")
    d.path("M48 24C48 18 50 14 54 12", "none", stroke="#3a1e06", stroke_width=3.4, stroke_linecap="round")
    d.ellipse(36, 60, 4, 9, WHITE, opacity=0.45)


def col_mushroom(d):
    d.path("M38 56C36 70 36 80 40 86H56C60 80 60 70 58 56Z", "#fff3e0", stroke="#7a5a3a", stroke_width=2.2,
           stroke_linejoin="round")
    d.path("M12 56C12 30 30 16 48 16C66 16 84 30 84 56C70 62 26 62 12 56Z",
           d.radial([(0, "#ff8a7a"), (55, "#e8322a"), (100, "#8c1010")], 40, 30, 80), stroke="#5a0808",
           stroke_width=2.4, stroke_linejoin="round")
    for x, y, r in ((34, 34, 5), (56, 28, 6), (68, 44, 4.5), (26, 50, 3.5), (46, 48, 4)):
        d.circle(x, y, r, WHITE, opacity=0.95)


def col_apple(d):
    d.path("M48 30C40 22 18 22 18 48C18 70 34 88 48 80C62 88 78 70 78 48C78 22 56 22 48 30Z",
           d.radial([(0, "#d8ff8a"), (55, "#7cc82a"), (100, "#3c7a10")], 38, 35, 78), stroke="#234a06",
           stroke_width=2.4, stroke_linejoin="round")
    d.path("M48 30C48 22 50 16 54 12", "none", stroke="#5a3614", stroke_width=3.4, stroke_linecap="round")
    d.path("M52 20C58 12 70 12 74 16C68 24 58 24 52 20Z", "#4caf2f", stroke="#245c14", stroke_width=1.4)
    d.ellipse(32, 44, 5, 9, WHITE, opacity=0.6, transform="rotate(20 32 44)")


def col_pear(d):
    d.path("M48 22C38 22 38 38 34 48C24 60 24 86 48 86C72 86 72 60 62 48C58 38 58 22 48 22Z",
           d.radial([(0, "#fff8a0"), (55, "#e6cc2a"), (100, "#9a7a08")], 40, 50, 75), stroke="#5a4404",
           stroke_width=2.4, stroke_linejoin="round")
    d.path("M48 22C48 16 46 12 42 10", "none", stroke="#5a3614", stroke_width=3, stroke_linecap="round")
    d.path("M50 18C56 10 66 10 70 14C64 20 56 22 50 18Z", "#4caf2f", stroke="#245c14", stroke_width=1.4)
    d.ellipse(38, 62, 4.5, 9, WHITE, opacity=0.55)


def col_lemon(d):
    d.circle(48, 50, 34, "#fff7c8", stroke="#c8a000", stroke_width=5)
    d.circle(48, 50, 28, "#ffe14a")
    for k in range(8):
        a0 = math.radians(45 * k + 4)
        a1 = math.radians(45 * k + 41)
        pts = [(48, 50)] + arc_pts(48, 50, 25, a0, a1, 6)
        d.poly(rounded(pts, 2.2, 2), "#ffd21f", stroke="#fff3a0", stroke_width=1.2)
    d.circle(48, 50, 3, "#fff7c8")


def col_grapes(d):
    d.path("M48 22V10", "none", stroke="#5a3614", stroke_width=3.2, stroke_linecap="round")
    d.path("M50 16C58 8 70 10 74 16C66 22 58 22 50 16Z", "#4caf2f", stroke="#245c14", stroke_width=1.4)
    g = d.radial([(0, "#e0b0ff"), (55, "#8a3ad0"), (100, "#45107a")], 38, 32, 75)
    for x, y in ((34, 30), (48, 28), (62, 30), (28, 44), (42, 44), (56, 44), (68, 44), (36, 58), (50, 58), (62, 58),
                 (42, 72), (56, 72), (49, 84)):
        d.circle(x, y, 8.2, g, stroke="#2e0a52", stroke_width=1.6)
        d.circle(x - 2.6, y - 2.6, 2, WHITE, opacity=0.75)


def col_cupcake(d):
    d.path("M24 54L32 88H64L72 54Z", d.linear([(0, "#7ad0ff"), (100, "#2a80c8")], 0, 0, 100, 0), stroke="#123e66",
           stroke_width=2.2, stroke_linejoin="round")
    d.path("M36 56L40 86M48 56V86M60 56L56 86", "none", stroke="#d8f0ff", stroke_width=1.8)
    d.path("M18 56C14 46 22 38 30 40C30 26 44 20 52 26C60 18 76 26 72 40C82 40 84 54 76 58C60 62 36 62 18 56Z",
           d.radial([(0, WHITE), (60, "#ffd0e6"), (100, "#f08ab8")], 40, 30, 80), stroke="#a04a74",
           stroke_width=2.2, stroke_linejoin="round")
    d.circle(50, 20, 7, d.radial([(0, "#ff9a9a"), (100, "#c8102a")], 35, 30, 70), stroke="#6a0010", stroke_width=1.6)
    for x, y, c in ((32, 48, "#3fbf3f"), (44, 42, "#ffd21f"), (58, 46, "#2f86f6"), (66, 52, "#a552e6")):
        d.path(f"M{x - 2.5} {y}L{x + 2.5} {y - 2}", "none", stroke=c, stroke_width=2.2, stroke_linecap="round")


def col_icecream(d):
    d.path("M30 46L48 90L66 46Z", d.linear([(0, "#f6c070"), (100, "#c07a2a")], 0, 0, 100, 0), stroke="#6a3c0a",
           stroke_width=2.2, stroke_linejoin="round")
    d.path("M36 56L58 48M40 66L62 56M44 76L60 68M38 48L56 74M46 46L62 64", "none", stroke="#8a5218",
           stroke_width=1.4, stroke_opacity=0.7)
    d.circle(48, 36, 20, d.radial([(0, WHITE), (55, "#c8f0d8"), (100, "#5ab888")], 40, 30, 78), stroke="#2a6a48",
             stroke_width=2.2)
    d.path("M30 44C36 50 42 44 48 50C54 44 60 50 66 44", "none", stroke="#2a6a48", stroke_width=2.2,
           stroke_linecap="round")
    d.circle(50, 14, 5.5, "#e0283c", stroke="#6a0010", stroke_width=1.4)


def col_donut(d):
    d.circle(48, 50, 34, d.radial([(0, "#f8c888"), (100, "#b87432")], 40, 35, 70), stroke="#5a3010", stroke_width=2.4)
    d.path("M48 22C64 22 76 34 76 48C76 54 72 56 70 60C66 66 60 62 56 68C50 74 44 70 40 74C32 78 26 70 24 62"
           "C18 52 22 40 28 32C34 26 40 22 48 22Z", d.radial([(0, "#ffd0ea"), (100, "#f060a8")], 40, 30, 75),
           stroke="#a02a66", stroke_width=1.6, stroke_linejoin="round")
    d.circle(48, 50, 10, "#6e3d20", stroke="#5a3010", stroke_width=2.4)
    d.circle(48, 50, 8.8, "#f4ecfb")
    for k, c in enumerate(("#2f86f6", "#ffd21f", "#3fbf3f", "#ffffff", "#a552e6", "#ff8c1a", "#ffd21f", "#2f86f6")):
        a = math.radians(k * 45 + 20)
        x, y = 48 + 20 * math.cos(a), 48 + 19 * math.sin(a)
        d.path(f"M{num(x - 2.4)} {num(y - 1)}L{num(x + 2.4)} {num(y + 1)}", "none", stroke=c, stroke_width=2.4,
               stroke_linecap="round")


def col_lollipop(d):
    d.rect(45.5, 50, 5, 40, "#fffaf0", rx=2.5, stroke="#8a7a6a", stroke_width=1.4)
    d.circle(48, 36, 26, d.radial([(0, WHITE), (100, "#ffe6f4")], 40, 35, 75), stroke="#b01c6a", stroke_width=2.4)
    d.path("M48 36C48 32 54 32 54 37C54 44 42 44 42 36C42 26 60 26 60 37C60 50 36 50 36 36C36 20 66 20 66 37"
           "C66 54 30 54 30 36", "none", stroke="#f0308a", stroke_width=4, stroke_linecap="round")


def col_bell(d):
    d.path("M48 16C32 16 28 30 28 44C28 58 22 64 16 70H80C74 64 68 58 68 44C68 30 64 16 48 16Z",
           d.radial([(0, "#fff6b0"), (55, "#ffc928"), (100, "#b87a00")], 38, 35, 78), stroke="#6a4400",
           stroke_width=2.4, stroke_linejoin="round")
    d.rect(14, 68, 68, 8, "#e8a800", rx=4, stroke="#6a4400", stroke_width=2)
    d.circle(48, 82, 7, "#e8a800", stroke="#6a4400", stroke_width=2)
    d.circle(48, 14, 5, "none", stroke="#6a4400", stroke_width=3)
    d.path("M40 52V70", "none", stroke="#2f86f6", stroke_width=4)
    d.path("M34 30C36 24 40 22 44 22", "none", stroke=WHITE, stroke_width=3, stroke_linecap="round",
           stroke_opacity=0.8)


def col_key(d):
    g = d.linear([(0, "#fff6b0"), (50, "#ffc928"), (100, "#b87a00")], 0, 0, 100, 100)
    d.circle(32, 38, 17, g, stroke="#6a4400", stroke_width=2.4)
    d.circle(32, 38, 7, "#f4ecfb", stroke="#6a4400", stroke_width=2)
    d.path("M44 50L80 86M62 68L70 60M72 78L80 70", "none", stroke="#6a4400", stroke_width=9.5, stroke_linecap="round")
    d.path("M44 50L80 86M62 68L70 60M72 78L80 70", "none", stroke="#ffc928", stroke_width=5.5, stroke_linecap="round")


def col_crown(d):
    d.path("M16 34L30 52L48 24L66 52L80 34L74 76H22Z", d.linear([(0, "#fff6b0"), (50, "#ffc928"), (100, "#c88400")]),
           stroke="#6a4400", stroke_width=2.6, stroke_linejoin="round")
    d.rect(20, 72, 56, 12, "#e8a800", rx=3, stroke="#6a4400", stroke_width=2.2)
    for x, y in ((16, 32), (48, 22), (80, 32)):
        d.circle(x, y, 5, "#ffe680", stroke="#6a4400", stroke_width=1.8)
    d.circle(48, 60, 6, "#e0283c", stroke="#6a0010", stroke_width=1.6)
    d.circle(32, 64, 4, "#2f86f6", stroke="#0f2f6e", stroke_width=1.4)
    d.circle(64, 64, 4, "#3fbf3f", stroke="#0f4d18", stroke_width=1.4)


def col_gift(d):
    d.rect(18, 40, 60, 46, d.linear([(0, "#9ad0ff"), (100, "#2a6ad0")]), rx=4, stroke="#0f2f6e", stroke_width=2.4)
    d.rect(14, 30, 68, 14, d.linear([(0, "#b8e0ff"), (100, "#4a8ae0")]), rx=3, stroke="#0f2f6e", stroke_width=2.4)
    d.rect(43, 30, 10, 56, "#f0308a", stroke="#8a0a4a", stroke_width=1.6)
    d.path("M48 30C38 14 24 18 30 28C34 32 42 31 48 30C54 31 62 32 66 28C72 18 58 14 48 30Z", "#f0308a",
           stroke="#8a0a4a", stroke_width=2, stroke_linejoin="round")


def col_moon(d):
    d.path("M60 14C38 14 22 30 22 50C22 70 38 86 60 86C46 78 38 64 38 50C38 36 46 22 60 14Z",
           d.linear([(0, "#fff6c0"), (100, "#e6b820")], 0, 0, 100, 100), stroke="#7a5a00", stroke_width=2.4,
           stroke_linejoin="round")
    for x, y, r in ((64, 36, 6), (74, 58, 4.5), (58, 70, 3.5)):
        pts = []
        for k in range(10):
            rr = r if k % 2 == 0 else r * 0.45
            a = -math.pi / 2 + math.pi * k / 5
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        d.poly(pts, "#ffe14a", stroke="#7a5a00", stroke_width=1.2, stroke_linejoin="round")


def col_flower(d):
    for k in range(6):
        a = 60 * k
        d.ellipse(48, 30, 10, 17, d.linear([(0, WHITE), (100, "#c8a0ff")]), stroke="#6a3aa8", stroke_width=1.8,
                  transform=f"rotate({a} 48 50)")
    d.circle(48, 50, 11, d.radial([(0, "#fff6b0"), (100, "#f0a800")], 40, 35, 70), stroke="#7a5200", stroke_width=2)


def col_coin(d):
    d.circle(48, 50, 34, d.radial([(0, "#fff6b0"), (55, "#ffc928"), (100, "#b87a00")], 38, 32, 78), stroke="#6a4400",
             stroke_width=2.6)
    d.circle(48, 50, 26, "none", stroke="#d98a00", stroke_width=2.4)
    d.path("M48 34L52 45L64 45L54 52L58 64L48 57L38 64L42 52L32 45L44 45Z", "#fff0a0", stroke="#b87a00",
           stroke_width=1.6, stroke_linejoin="round")


def col_gem(d):
    d.path("M28 26H68L84 42L48 86L12 42Z", d.linear([(0, "#c8fff6"), (50, "#3ad0c0"), (100, "#0a7a70")], 0, 0, 100, 100),
           stroke="#064a44", stroke_width=2.4, stroke_linejoin="round")
    d.path("M12 42H84M28 26L38 42L48 26L58 42L68 26M38 42L48 86L58 42", "none", stroke="#e0fffa", stroke_width=1.4,
           stroke_opacity=0.85, stroke_linejoin="round")


def col_trophy(d):
    g = d.linear([(0, "#fff6b0"), (50, "#ffc928"), (100, "#c88400")], 0, 0, 100, 0)
    d.path("M28 22H22C14 22 14 40 30 44M68 22H74C82 22 82 40 66 44", "none", stroke="#6a4400", stroke_width=5)
    d.path("M28 22H22C14 22 14 40 30 44M68 22H74C82 22 82 40 66 44", "none", stroke="#ffc928", stroke_width=2.6)
    d.path("M26 16H70V30C70 46 60 54 48 56C36 54 26 46 26 30Z", g, stroke="#6a4400", stroke_width=2.4,
           stroke_linejoin="round")
    d.rect(43, 55, 10, 14, "#e8a800", stroke="#6a4400", stroke_width=2)
    d.rect(30, 68, 36, 14, "#8a4a1a", rx=3, stroke="#4a2408", stroke_width=2.2)
    d.path("M36 22C36 34 38 42 44 48", "none", stroke=WHITE, stroke_width=3, stroke_linecap="round",
           stroke_opacity=0.7)


COLLECTIBLES = [col_cherry, col_strawberry, col_acorn, col_mushroom, col_apple, col_pear, col_lemon, col_grapes,
                col_cupcake, col_icecream, col_donut, col_lollipop, col_bell, col_key, col_crown, col_gift, col_moon,
                col_flower, col_coin, col_gem]


def draw_collectible(n):
    doc = Doc(CELL, CELL)
    # A soft halo: collectibles are treasures, not pieces.
    doc.circle(C, C, 45, doc.radial([(0, "#fffbe0", 0.9), (70, "#fff1a8", 0.45), (100, "#fff1a8", 0)]))
    doc.group("translate(4.8 3.8) scale(0.9)", lambda: COLLECTIBLES[n - 1](doc))
    number_badge(doc, n, 77, 77, 13)
    return doc


def draw_collectible_box():
    """The way out under a column where collectibles leave the board: a golden tab with
    arrows pointing down."""
    doc = Doc(72, 36)
    light, base, dark, line = GOLD
    tab = rounded([(4, 3), (68, 3), (68, 20), (36, 34), (4, 20)], 6, 5)
    doc.poly(tab, doc.linear([(0, light), (55, base), (100, dark)]), stroke=line, stroke_width=2.2,
             stroke_linejoin="round")
    for y in (8, 16):
        doc.path(f"M26 {y}L36 {y + 7}L46 {y}", "none", stroke="#8a3a00", stroke_width=3.4, stroke_linecap="round",
                 stroke_linejoin="round")
        doc.path(f"M26 {y - 0.8}L36 {y + 6.2}L46 {y - 0.8}", "none", stroke=WHITE, stroke_width=1.2,
                 stroke_linecap="round", stroke_linejoin="round", stroke_opacity=0.7)
    return doc


# --- tiles and borders -----------------------------------------------------------------------


def draw_tile(colour):
    # A little larger than the cell: neighbours overlap, so no seam shows between them.
    doc = Doc(CELL + 2, CELL + 2)
    doc.rect(0, 0, CELL + 2, CELL + 2, colour)
    return doc


BAND = 0.16  # frame thickness (units); it straddles the line 0.55 from the tile centre
LINE = 0.04  # dark outer edge of the frame
REACH = 0.49  # half length of a straight piece: neighbours overlap a little, so no seam shows
BEVEL_LINE = 0.37  # where the outer line stops at an inner corner
CORNER_AT = 0.47  # centre of the rounded outer corner, along the side


def border_shapes(start, end):
    """The frame piece in its own frame: u along the side (start end negative), v outwards.
    Returns (light polygons, dark polygons). Pieces meeting at a corner draw exactly the same
    pixels there, whatever order they are drawn in."""
    h = BAND / 2
    light, dark = [], []
    u0 = -CORNER_AT if start == "corner" else -REACH
    u1 = CORNER_AT if end == "corner" else REACH
    light.append(rect_pts(u0 - (0.01 if start == "corner" else 0), -h, u1 + (0.01 if end == "corner" else 0), h))
    d0 = {"corner": -CORNER_AT - 0.01, "straight": -REACH, "bevel": -BEVEL_LINE}[start]
    d1 = {"corner": CORNER_AT + 0.01, "straight": REACH, "bevel": BEVEL_LINE}[end]
    dark.append(rect_pts(d0, h - LINE, d1, h))
    for side, kind in ((-1, start), (1, end)):
        if kind != "corner":
            continue
        cu, cv = side * CORNER_AT, -h
        a0, a1 = (math.pi / 2, math.pi) if side < 0 else (0, math.pi / 2)
        # In (u, v) with v up: the quarter away from the tile on this end.
        outer = [(cu + BAND * math.cos(a), cv + BAND * math.sin(a)) for a in
                 [a0 + (a1 - a0) * k / 12 for k in range(13)]]
        inner = [(cu + (BAND - LINE) * math.cos(a), cv + (BAND - LINE) * math.sin(a)) for a in
                 [a1 - (a1 - a0) * k / 12 for k in range(13)]]
        light.append([(cu, cv)] + outer)
        dark.append(outer + inner)
    return light, dark


def draw_border(side, second, third):
    kinds = {"left_bevel_": "bevel", "top_bevel_": "bevel", "right_bevel": "bevel", "bottom_bevel": "bevel",
             "left_corner_": "corner", "top_corner_": "corner", "right_corner": "corner", "bottom_corner": "corner"}
    start = kinds.get(second, "straight")
    end = kinds.get(third, "straight")
    light, dark = border_shapes(start, end)
    horizontal = side in ("top", "bottom")
    w, h = (1.28, 0.20) if horizontal else (0.20, 1.28)

    def to_svg(p):
        u, v = p
        x, y = {"top": (u, v), "bottom": (u, -v), "left": (-v, -u), "right": (v, -u)}[side]
        return ((x + w / 2) * 100, (h / 2 - y) * 100)

    doc = Doc(w * 100, h * 100)
    doc.poly([[to_svg(p) for p in poly] for poly in light], FRAME_LIGHT)
    doc.poly([[to_svg(p) for p in poly] for poly in dark], FRAME_LINE)
    return doc


BORDER_SIDES = [
    ("Top", "top", ["left_bevel_", "top_", "left_corner_"], ["right_bevel", "top", "right_corner"]),
    ("Bottom", "bottom", ["left_bevel_", "bottom_", "left_corner_"], ["right_bevel", "bottom", "right_corner"]),
    ("Left", "left", ["top_bevel_", "left_", "top_corner_"], ["bottom_bevel", "left", "bottom_corner"]),
    ("Right", "right", ["top_bevel_", "right_", "top_corner_"], ["bottom_bevel", "right", "bottom_corner"]),
]


# --- HUD icons -------------------------------------------------------------------------------


def draw_star_gold():
    doc = Doc(CELL, CELL)
    pts = place(SHAPE_PTS["star"], C, C - 2, 44)
    body(doc, pts, GOLD, 3.2)
    gloss(doc, pts, C, C - 2, HIGHLIGHTS["star"], 44)
    sparkle(doc, C + 17, C - 22, 5)
    return doc


def draw_star_slot():
    """An empty star place: the star's shape pressed into the panel, waiting for its gold."""
    doc = Doc(CELL, CELL)
    pts = place(SHAPE_PTS["star"], C, C - 2, 44)
    doc.poly(translate(pts, 0, 3), SHADOW, opacity=0.18)
    doc.poly(pts, doc.radial([(0, "#e9dcf0"), (70, "#c9b6d8"), (100, "#a58fba")], 50, 60, 60), stroke="#7a6391",
             stroke_width=3, stroke_linejoin="round")
    doc.poly(scale_about(pts, C, C - 2, 0.62), "#b39fc6", opacity=0.55)
    return doc


def draw_coin():
    """The coin of the coin bar and the win bonus: a gold disc with a star stamped in it."""
    doc = Doc(CELL, CELL)
    light, base, dark, line = GOLD
    doc.circle(C, C + 3, 42, SHADOW, opacity=0.2)
    doc.circle(C, C, 42, doc.radial([(0, light), (55, base), (100, dark)], 38, 32, 78), stroke=line, stroke_width=3)
    doc.circle(C, C, 31, "none", stroke=dark, stroke_width=3)
    star = place(SHAPE_PTS["star"], C, C, 22)
    doc.poly(translate(star, 0, 1.5), line, opacity=0.45)
    doc.poly(star, doc.radial([(0, light), (100, base)], 40, 30, 70), stroke=dark, stroke_width=1.6,
             stroke_linejoin="round")
    doc.ellipse(C - 15, C - 20, 11, 6, WHITE, opacity=0.75)
    sparkle(doc, C + 24, C - 24, 5)
    return doc


def draw_tick():
    """A reached target: a green badge with a white check."""
    doc = Doc(CELL, CELL)
    doc.circle(C, C + 3, 40, SHADOW, opacity=0.2)
    doc.circle(C, C, 40, doc.radial([(0, "#c8f7a8"), (55, "#45c445"), (100, "#1f7f2a")], 38, 30, 78),
               stroke="#0f4d18", stroke_width=3.5)
    check = [(24, 50), (33, 41), (43, 52), (66, 28), (75, 37), (43, 69)]
    doc.poly(translate(check, 0, 2), "#0f4d18", opacity=0.45)
    doc.poly(check, WHITE, stroke="#0f4d18", stroke_width=2, stroke_linejoin="round")
    doc.ellipse(C - 14, C - 22, 12, 6, WHITE, opacity=0.6)
    return doc


def draw_moves_badge():
    """The moves counter's plate: a cream card in a candy-pink frame (stretched to its box)."""
    doc = Doc(CELL, CELL)
    light, base, dark, line = NEUTRAL
    doc.rect(2, 4, 92, 92, SHADOW, rx=16, opacity=0.25)
    doc.rect(2, 1, 92, 92, doc.linear([(0, light), (45, base), (100, dark)]), rx=16, stroke=line, stroke_width=2)
    doc.rect(9, 8, 78, 78, doc.linear([(0, "#fffaf3"), (100, "#f6e4d2")]), rx=11, stroke=dark, stroke_width=1.5)
    doc.rect(14, 11, 68, 10, WHITE, rx=5, opacity=0.55)
    return doc


def draw_ui_panel():
    """A popup card, drawn white so its tint gives the colour; nine-sliced at a quarter."""
    doc = Doc(CELL, CELL)
    doc.rect(1, 3, 94, 92, SHADOW, rx=20, opacity=0.22)
    doc.rect(1, 1, 94, 92, doc.linear([(0, WHITE), (100, "#e6dde8")]), rx=20, stroke="#b7a3bf", stroke_width=2)
    doc.rect(7, 7, 82, 80, "none", rx=15, stroke=WHITE, stroke_width=2, stroke_opacity=0.9)
    return doc


def draw_ui_button():
    """A glossy candy button, white so its tint gives the colour; nine-sliced at 30 %."""
    doc = Doc(CELL, CELL)
    doc.rect(2, 8, 92, 86, "#000000", rx=26, opacity=0.22)
    doc.rect(2, 2, 92, 86, doc.linear([(0, WHITE), (55, "#e4e4e4"), (100, "#a9a9a9")]), rx=26, stroke="#6d6d6d",
             stroke_width=2.2)
    doc.rect(10, 7, 76, 30, doc.linear([(0, WHITE, 0.85), (100, WHITE, 0.15)]), rx=15)
    return doc


def neutral_candy(doc, pts):
    body(doc, pts, NEUTRAL, 3)


def draw_generic_line():
    doc = Doc(CELL, CELL)
    pts = circle_pts(C, C, 38, 56)
    neutral_candy(doc, pts)
    inner = scale_about(pts, C, C, 0.9)
    for w in (rect_pts(C - 5, 0, C + 5, CELL), rect_pts(0, C - 5, CELL, C + 5)):
        doc.poly(clip(inner, w), WHITE, opacity=0.95, stroke=NEUTRAL[3], stroke_width=1.2, stroke_opacity=0.5)
    for ang in (0, 90, 180, 270):  # arrow heads: both ways along both lines
        tri = place([(0, -30), (-9, -19), (9, -19)], C, C, 1, ang)
        doc.poly(tri, WHITE, stroke=NEUTRAL[3], stroke_width=1.2, stroke_linejoin="round")
    gloss(doc, pts, C, C, HIGHLIGHTS["circle"], 38, 0.6)
    return doc


def draw_generic_x():
    doc = Doc(CELL, CELL)
    pts = circle_pts(C, C, 38, 56)
    neutral_candy(doc, pts)
    inner = scale_about(pts, C, C, 0.9)
    for ang in (45, -45):
        doc.poly(clip(inner, place(rect_pts(-60, -5.5, 60, 5.5), C, C, 1, ang)), WHITE, opacity=0.95,
                 stroke=NEUTRAL[3], stroke_width=1.2, stroke_opacity=0.5)
    gloss(doc, pts, C, C, HIGHLIGHTS["circle"], 38, 0.6)
    return doc


# --- effects ---------------------------------------------------------------------------------


def glow_disc(size, colour, core=WHITE):
    doc = Doc(size, size)
    c = size / 2
    doc.circle(c, c, c, doc.radial([(0, core, 1), (25, core, 0.9), (50, colour, 0.75), (100, colour, 0)]))
    return doc


def ring(size, colour, light, thickness=0.16):
    """A shock ring: bright edge, soft inside."""
    doc = Doc(size, size)
    c = size / 2
    t = thickness
    doc.circle(c, c, c, doc.radial([(0, colour, 0), (100 * (1 - t * 2.4), colour, 0.12), (100 * (1 - t * 1.3), colour, 0.85),
                                    (100 * (1 - t * 0.7), WHITE, 1), (100 * (1 - t * 0.3), light, 0.8),
                                    (100, colour, 0)]))
    return doc


def burst_star(size, colour, points=4):
    doc = Doc(size, size)
    c = size / 2
    doc.circle(c, c, c * 0.6, doc.radial([(0, WHITE, 0.9), (60, colour, 0.4), (100, colour, 0)]))
    pts = []
    for k in range(points * 2):
        rr = c * 0.98 if k % 2 == 0 else c * 0.2
        a = -math.pi / 2 + math.pi * k / points
        pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
    doc.poly(pts, doc.radial([(0, WHITE), (45, WHITE, 0.9), (100, colour, 0.6)]))
    return doc


def crumb(index):
    doc = Doc(30, 30)
    _, light, base, dark, line = COLOURS[index]
    pts = shape_of(index, 15, 15, 12.5)
    doc.poly(pts, doc.radial([(0, light), (60, base), (100, dark)], 38, 30, 78), stroke=line, stroke_width=1.4,
             stroke_linejoin="round")
    return doc


def beam(w, h, colour, light):
    """A bright line along the long side of the picture, soft at the edges."""
    doc = Doc(w, h)
    vertical = h >= w
    stops = [(0, colour, 0), (22, colour, 0.45), (38, light, 0.9), (46, WHITE, 1), (54, WHITE, 1), (62, light, 0.9),
             (78, colour, 0.45), (100, colour, 0)]
    if vertical:
        doc.rect(0, 0, w, h, doc.linear(stops, 0, 0, 100, 0), rx=w / 2)
    else:
        doc.rect(0, 0, w, h, doc.linear(stops, 0, 0, 0, 100), rx=h / 2)
    return doc


def big_beam(w, h, colour, light):
    doc = Doc(w, h)
    doc.rect(0, 0, w, h, doc.linear([(0, colour, 0), (20, colour, 0.35), (40, light, 0.7), (50, WHITE, 0.95),
                                     (60, light, 0.7), (80, colour, 0.35), (100, colour, 0)], 0, 0, 100, 0), rx=w / 2)
    c = w / 2
    doc.rect(c - 14, 0, 28, h, doc.linear([(0, WHITE, 0), (30, WHITE, 0.9), (70, WHITE, 0.9), (100, WHITE, 0)], 0, 0,
                                          100, 0), rx=14)
    return doc


def beam_head(colour, light):
    """The front of a sweeping beam: a comet pointing up, its tail below."""
    doc = Doc(72, 144)
    doc.path("M36 4C52 4 60 22 56 40L40 140H32L16 40C12 22 20 4 36 4Z",
             doc.linear([(0, WHITE, 1), (30, light, 0.9), (100, colour, 0)]))
    doc.ellipse(36, 26, 14, 18, doc.radial([(0, WHITE), (60, WHITE, 0.9), (100, light, 0.2)]))
    return doc


def swirl(size):
    """Six arms of the six colours turning round a white heart."""
    doc = Doc(size, size)
    c = size / 2
    doc.circle(c, c, c, doc.radial([(0, WHITE, 0.9), (40, WHITE, 0.4), (100, WHITE, 0)]))
    for k in range(6):
        col = COLOURS[k][2]
        pts = []
        for i in range(13):
            t = i / 12
            a = math.radians(60 * k + 140 * t)
            r = c * (0.12 + 0.82 * t)
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        back = []
        for i in range(12, -1, -1):
            t = i / 12
            a = math.radians(60 * k + 140 * t - 26 * (1 - t) - 6)
            r = c * (0.12 + 0.7 * t)
            back.append((c + r * math.cos(a), c + r * math.sin(a)))
        doc.poly(pts + back, col, opacity=0.9, stroke=WHITE, stroke_width=1.2, stroke_opacity=0.6)
    doc.circle(c, c, c * 0.16, WHITE)
    return doc


def puff(size, colour, shade):
    doc = Doc(size, size)
    c = size / 2
    for dx, dy, r in ((-0.3, 0.1, 0.42), (0.28, 0.12, 0.4), (0, -0.2, 0.45)):
        doc.circle(c + dx * c, c + dy * c, r * c, doc.radial([(0, WHITE), (70, colour), (100, shade)], 40, 35, 70))
    return doc


def chunk(size):
    doc = Doc(size, size)
    light, base, dark, line = CHOCOLATE
    pts = [(size * x, size * y) for x, y in ((0.15, 0.3), (0.6, 0.08), (0.92, 0.42), (0.7, 0.9), (0.2, 0.78))]
    doc.poly(pts, doc.linear([(0, light), (100, dark)], 0, 0, 100, 100), stroke=line, stroke_width=size * 0.05,
             stroke_linejoin="round")
    return doc


def mini_star(size, pal):
    doc = Doc(size, size)
    pts = place(SHAPE_PTS["star"], size / 2, size / 2 - size * 0.03, size * 0.45)
    body(doc, pts, pal, size * 0.05, shadow=False)
    return doc


def mini_coin(size):
    doc = Doc(size, size)
    light, base, dark, line = GOLD
    c = size / 2
    doc.circle(c, c, c * 0.92, doc.radial([(0, light), (55, base), (100, dark)], 38, 32, 78), stroke=line,
               stroke_width=size * 0.06)
    doc.circle(c, c, c * 0.62, "none", stroke=dark, stroke_width=size * 0.06)
    doc.ellipse(c - c * 0.3, c - c * 0.35, c * 0.22, c * 0.12, WHITE, opacity=0.8)
    return doc


def cell_frame(size, colour, light, dashed=False):
    """A rounded frame round one cell: the picked-up piece (solid) or the keyboard cursor (dashed)."""
    doc = Doc(size, size)
    w = size * 0.075
    pts = rounded(rect_pts(w, w, size - w, size - w), size * 0.16)
    dash = f"{num(size * 0.14)} {num(size * 0.09)}" if dashed else None
    doc.path(poly_d(pts), "none", stroke=colour, stroke_width=w * 1.4, stroke_opacity=0.9, stroke_dasharray=dash,
             stroke_linejoin="round")
    doc.path(poly_d(pts), "none", stroke=light, stroke_width=w * 0.5, stroke_dasharray=dash, stroke_linejoin="round")
    return doc



# --- the tool buttons of the play screen: hint and the five boosters --------------------------

def _arrow_pts(x0, y, x1, half, head):
    """A straight arrow from x0 to x1 at height y, pointing at x1."""
    d = 1 if x1 > x0 else -1
    hx = x1 - d * head
    return [(x0, y - half), (hx, y - half), (hx, y - half * 2.4), (x1, y), (hx, y + half * 2.4), (hx, y + half),
            (x0, y + half)]


def draw_icon_hammer():
    doc = Doc(CELL, CELL)
    handle = [(40, 44), (50, 44), (56, 88), (46, 90)]
    doc.poly(handle, doc.linear([(0, GINGER[0]), (100, GINGER[2])], 0, 0, 100, 0), stroke=GINGER[3], stroke_width=2)
    head = rounded(rect_pts(16, 20, 80, 48), 8)
    head = [(x, y) for x, y in head]
    doc.poly(head, doc.linear([(0, STEEL[0]), (50, STEEL[1]), (100, STEEL[2])]), stroke=STEEL[3], stroke_width=2.4)
    doc.rect(22, 24, 52, 7, WHITE, rx=3, opacity=0.6)
    return doc


def draw_icon_line(vertical):
    doc = Doc(CELL, CELL)
    right = _arrow_pts(46, 48, 88, 6, 16)
    left = _arrow_pts(50, 48, 8, 6, 16)
    fill = doc.linear([(0, GOLD[0]), (60, GOLD[1]), (100, GOLD[2])])
    for arrow in (right, left):
        if vertical:
            arrow = [(y, x) for x, y in arrow]
        doc.poly(arrow, fill, stroke=GOLD[3], stroke_width=2, stroke_linejoin="round")
    return doc


def draw_icon_swap():
    """Two pieces changing places: the oven."""
    doc = Doc(CELL, CELL)
    piece(doc, 0, 30, 62, 15, shadow=False)
    piece(doc, 4, 66, 34, 15, shadow=False)
    for a0, a1, cx, cy in ((200, 290, 48, 48), (20, 110, 48, 48)):
        pts = arc_pts(cx, cy, 34, math.radians(a0), math.radians(a1), 10)
        doc.path(poly_d(pts).rstrip("Z"), "none", stroke=GOLD[3], stroke_width=9, stroke_linecap="round")
        doc.path(poly_d(pts).rstrip("Z"), "none", stroke=GOLD[1], stroke_width=5, stroke_linecap="round")
    return doc


def draw_icon_hint():
    """A magnifying glass."""
    doc = Doc(CELL, CELL)
    doc.poly([(58, 62), (66, 54), (90, 80), (82, 88)], doc.linear([(0, GINGER[1]), (100, GINGER[2])]),
             stroke=GINGER[3], stroke_width=2)
    doc.circle(40, 40, 28, doc.radial([(0, "#e8fbff"), (70, "#9fe3ff"), (100, "#5cc0f0")]), stroke=STEEL[3],
               stroke_width=7)
    doc.circle(40, 40, 28, "none", stroke=STEEL[1], stroke_width=3)
    doc.ellipse(32, 30, 10, 6, WHITE, opacity=0.8, transform="rotate(-35 32 30)")
    return doc


def booster_ring(size):
    doc = Doc(size, size)
    c = size / 2
    doc.circle(c, c, c * 0.86, "none", stroke=GOLD[1], stroke_width=size * 0.07, stroke_opacity=0.95)
    doc.circle(c, c, c * 0.86, "none", stroke=WHITE, stroke_width=size * 0.025)
    doc.circle(c, c, c, doc.radial([(0, WHITE, 0), (70, GOLD[0], 0.15), (86, GOLD[0], 0.6), (100, GOLD[1], 0)]))
    for k in range(4):
        a = math.pi / 2 * k + math.pi / 4
        sparkle(doc, c + c * 0.86 * math.cos(a), c + c * 0.86 * math.sin(a), size * 0.08)
    return doc


# --- house adverts ---------------------------------------------------------------------------


def scatter(seed, n):
    """Fixed pseudo-random numbers in [0, 1): the same pictures on every run."""
    out, x = [], seed
    for _ in range(n):
        x = (x * 1103515245 + 12345) % 2147483648
        out.append(x / 2147483648)
    return out


def draw_advert_backdrop():
    """The full-screen advert's background: a berry-to-candy gradient with sweets drifting in it.
    Only the simple shapes, with whole-number points and one gradient per colour, keep it small."""
    w, h = 720, 1280
    doc = Doc(w, h)
    doc.rect(0, 0, w, h, doc.linear([(0, "#2a0c4a"), (45, "#6a1f7a"), (100, "#e0588f")]))
    doc.circle(360, 560, 560, doc.radial_user([(0, "#ffb3da", 0.55), (60, "#ff7fc0", 0.12), (100, "#ff7fc0", 0)],
                                             360, 560, 560))
    rnd = scatter(7, 200)
    simple = [5, 3, 1]  # star, diamond, hexagon: few points each
    def edge(t):  # most of the middle is behind the card: sweets drift along the sides
        return t * 330 if t < 0.5 else w - (1 - t) * 330

    for k in range(12):
        x, y = edge(rnd[4 * k]), rnd[4 * k + 1] * h
        idx = simple[k % 3]
        pts = []
        for px, py in shape_of(idx, x, y, 18 + rnd[4 * k + 2] * 26, rnd[4 * k + 3] * 360):
            p = (round(px), round(py))
            if not pts or pts[-1] != p:
                pts.append(p)
        doc.poly(pts, COLOURS[(4, 2, 5, 0)[k % 4]][1], opacity=round(0.4 + 0.3 * rnd[4 * k + 2], 2))
    for k in range(14):  # soft candy bubbles
        x, y, r = edge(rnd[100 + 3 * k]), rnd[101 + 3 * k] * h, 10 + rnd[102 + 3 * k] * 30
        doc.circle(round(x), round(y), round(r), COLOURS[(4, 2, 5, 0)[k % 4]][1], opacity=round(0.18 + 0.2 * rnd[102 + 3 * k], 2))
    for k in range(10):
        sparkle(doc, round(scatter(99 + k, 2)[0] * w), round(scatter(199 + k, 2)[1] * h), 4 + round(6 * scatter(299 + k, 1)[0]),
                0.55)
    return doc


def draw_sunburst():
    """Soft golden rays behind the app icon."""
    size = 480
    c = size / 2
    doc = Doc(size, size)
    doc.circle(c, c, c, doc.radial([(0, "#fff6c8", 0.95), (45, "#ffd75e", 0.45), (100, "#ffd75e", 0)]))
    for k in range(16):
        a0 = math.radians(22.5 * k - 5)
        a1 = math.radians(22.5 * k + 5)
        pts = [(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)), (c + c * math.cos(a1), c + c * math.sin(a1))]
        doc.poly(pts, doc.radial_user([(0, WHITE, 0.7), (55, "#fff0a0", 0.35), (100, "#fff0a0", 0)], c, c, c))
    return doc


def icon_tile(doc, top, bottom, line):
    s = 280
    doc.rect(8, 14, s - 16, s - 16, SHADOW, rx=62, opacity=0.3)
    doc.rect(8, 6, s - 16, s - 16, doc.linear([(0, top), (100, bottom)]), rx=62, stroke=line, stroke_width=5)
    doc.rect(22, 18, s - 44, 86, doc.linear([(0, WHITE, 0.5), (100, WHITE, 0)]), rx=44)


def draw_icon_orchard():
    """Candy Orchard: a round tree hung with sweets."""
    doc = Doc(280, 280)
    icon_tile(doc, "#b8f28a", "#2f9e48", "#17602a")
    doc.rect(126, 150, 28, 84, doc.linear([(0, "#b07a45"), (100, "#6b4121")], 0, 0, 100, 0), rx=10,
             stroke="#3d220c", stroke_width=3)
    for cx, cy, r in ((140, 112, 76), (92, 132, 48), (188, 132, 48)):
        doc.circle(cx, cy, r, doc.radial([(0, "#d4ffa8"), (55, "#58c94a"), (100, "#23803a")], 38, 30, 78),
                   stroke="#17602a", stroke_width=3)
    for idx, (x, y) in zip((4, 2, 5, 0, 3), ((108, 96), (172, 92), (140, 150), (86, 146), (196, 146))):
        _, light, base, dark, line = COLOURS[idx]
        doc.circle(x, y, 16, doc.radial([(0, light), (55, base), (100, dark)], 38, 30, 78), stroke=line, stroke_width=2.5)
        doc.ellipse(x - 5, y - 6, 5, 3, WHITE, opacity=0.7)
    sparkle(doc, 214, 52, 10)
    return doc


def draw_icon_comets():
    """Cookie Comets: a chocolate-chip cookie streaking across the night."""
    doc = Doc(280, 280)
    icon_tile(doc, "#4b5fd6", "#1a1752", "#0c0a2e")
    for x, y, r in ((60, 60, 4), (220, 80, 3), (200, 210, 5), (80, 220, 3), (150, 40, 3), (240, 150, 2.5)):
        sparkle(doc, x, y, r * 2.2, 0.9)
    tail = [(70, 210), (150, 118), (176, 152)]
    doc.poly(tail, doc.linear_user([(0, "#ff7fc0", 0), (100, "#ffd0ea", 0.9)], 70, 210, 160, 135))
    cx, cy, r = 168, 118, 54
    doc.circle(cx, cy + 4, r, SHADOW, opacity=0.3)
    doc.circle(cx, cy, r, doc.radial([(0, "#ffe2a6"), (55, "#e9a955"), (100, "#b36a26")], 38, 30, 78),
               stroke="#6b3a12", stroke_width=4)
    for dx, dy in ((-20, -18), (14, -26), (24, 6), (-6, 12), (-28, 18), (8, 32)):
        doc.ellipse(cx + dx, cy + dy, 8, 6.5, "#4a2610")
    doc.ellipse(cx - 18, cy - 28, 16, 7, WHITE, opacity=0.45)
    return doc


def draw_icon_gummies():
    """Gummy Garage: a wobbly gummy car."""
    doc = Doc(280, 280)
    icon_tile(doc, "#ffe08a", "#ff8a3d", "#a8470f")
    doc.ellipse(140, 212, 96, 14, SHADOW, opacity=0.25)
    bodyp = rounded([(44, 190), (44, 148), (86, 140), (112, 98), (184, 98), (208, 140), (238, 150), (238, 190)], 18)
    doc.poly(bodyp, doc.radial([(0, "#ffb0bd"), (50, "#ee2f4a"), (100, "#a8132d")], 38, 30, 78), opacity=0.95,
             stroke="#630515", stroke_width=4, stroke_linejoin="round")
    for win in ([(104, 138), (124, 108), (146, 108), (146, 138)], [(158, 138), (158, 108), (178, 108), (196, 138)]):
        doc.poly(win, doc.linear([(0, "#e8f6ff"), (100, "#9ccaf0")]), stroke="#630515", stroke_width=3,
                 stroke_linejoin="round")
    for x in (92, 192):
        doc.circle(x, 192, 26, doc.radial([(0, "#6a6a80"), (100, "#1d1d2a")], 38, 30, 78), stroke="#0d0d14",
                   stroke_width=3)
        doc.circle(x, 192, 10, "#d0d4e8")
    doc.ellipse(112, 120, 30, 8, WHITE, opacity=0.5)
    return doc


def draw_game_icon():
    """The game's own icon for desktop menus: a red heart sweet on a candy tile. One big shape,
    so it still reads at 16 pixels."""
    doc = Doc(280, 280)
    icon_tile(doc, "#ffc2e6", "#a552e6", "#3b1166")
    doc.circle(140, 150, 104, doc.radial([(0, WHITE, 0.45), (100, WHITE, 0)]))
    piece(doc, 4, cx=140, cy=152, s=104)
    sparkle(doc, 196, 92, 16)
    mini = shape_of(5, 222, 210, 30)
    body(doc, mini, GOLD, line_w=3.0)
    return doc


def draw_icon_generic():
    """A promoted app without art of ours: a candy tile the card writes its first letter on."""
    doc = Doc(280, 280)
    icon_tile(doc, "#ffb3da", "#c23c84", "#6e1747")
    doc.circle(140, 146, 84, doc.radial([(0, WHITE, 0.35), (100, WHITE, 0)]))
    return doc


def draw_ring():
    """The video countdown: a gold ring the card drains as the seconds pass."""
    doc = Doc(120, 120)
    doc.circle(60, 60, 51, "none", stroke=GOLD[1], stroke_width=11)
    doc.circle(60, 60, 51, "none", stroke=GOLD[0], stroke_width=4, stroke_opacity=0.8)
    return doc


def draw_ring_back():
    doc = Doc(120, 120)
    doc.circle(60, 62, 58, SHADOW, opacity=0.3)
    doc.circle(60, 60, 57, doc.radial([(0, "#6a2f86"), (100, "#3a1150")]), stroke=WHITE, stroke_width=2,
               stroke_opacity=0.5)
    doc.circle(60, 60, 51, "none", stroke=WHITE, stroke_width=11, stroke_opacity=0.15)
    return doc


def draw_close():
    """The full-screen advert's close button."""
    doc = Doc(CELL, CELL)
    doc.circle(C, C + 3, 40, SHADOW, opacity=0.3)
    doc.circle(C, C, 40, doc.linear([(0, WHITE), (100, "#eadff0")]), stroke="#6a2f86", stroke_width=3)
    for ang in (45, -45):
        doc.poly(place(rect_pts(-20, -5, 20, 5), C, C, 1, ang), "#6a2f86")
    return doc
# --- rewards: the lucky wheel, the calendar, the advert offers ------------------------------------

import re as _re

_EMBEDS = [0]


def embed(doc, inner, transform):
    """Draws another picture inside this one (its gradient ids renamed so they stay apart)."""
    _EMBEDS[0] += 1
    tag = f"e{_EMBEDS[0]}_"
    fix = lambda t: _re.sub(r'(id="|url\(#)([lr]\d+)', lambda m: m.group(1) + tag + m.group(2), t)
    doc.defs.extend(fix(d) for d in inner.defs)
    doc.body.append(f'<g transform="{transform}">')
    doc.body.extend(fix(b) for b in inner.body)
    doc.body.append("</g>")


def on_wheel(cx, cy, r, deg):
    """A point `deg` degrees clockwise from the top of a circle (y grows downwards)."""
    a = math.radians(deg)
    return (cx + r * math.sin(a), cy - r * math.cos(a))


def wedge(cx, cy, r0, r1, d0, d1, n=10):
    pts = [on_wheel(cx, cy, r1, d0 + (d1 - d0) * k / n) for k in range(n + 1)]
    if r0 <= 0:
        return pts + [(cx, cy)]
    return pts + [on_wheel(cx, cy, r0, d1 - (d1 - d0) * k / n) for k in range(n + 1)]


# Sector colours round the wheel: the pieces' colours, lightened so icons stand out on them.
WHEEL_SECTORS = [("#ffd9e4", "#ff7fa6"), ("#d8f0ff", "#5fb2ff"), ("#fff3c2", "#ffc93c"), ("#e2fbd2", "#6fd36a"),
                 ("#f1dcff", "#b77cf0"), ("#ffe4c6", "#ff9d4a")]


def draw_wheel(phase):
    """The prize wheel: twelve sectors (sector n centred 30 x (n - 1) degrees clockwise from the
    top), pegs between them, a gold rim with 24 lights that blink in two phases. Gradients are
    shared between the shapes that look alike, to keep the file small."""
    S = 600
    c = S / 2
    doc = Doc(S, S)
    light, base, dark, line = GOLD
    doc.circle(c, c, 298, doc.radial_user([(0, light), (82, light), (90, base), (97, dark), (100, line)], c, c, 298),
               stroke=line, stroke_width=3)
    doc.circle(c, c, 268, "#8a3f6e")
    fills = [doc.radial_user([(0, WHITE), (35, inner), (100, outer)], c, c, 262) for inner, outer in WHEEL_SECTORS]
    for k in range(6):  # the two sectors of a colour face each other
        doc.poly([wedge(c, c, 0, 262, 30 * n - 15, 30 * n + 15, 5) for n in (k, k + 6)], fills[k])
    spokes = "".join(f"M{num(c)} {num(c)}L{num(x)} {num(y)}" for x, y in
                     (on_wheel(c, c, 262, 30 * n + 15) for n in range(12)))
    doc.path(spokes, "none", stroke=WHITE, stroke_width=3)
    # a soft shine along each sector's leading edge
    doc.poly([wedge(c, c, 70, 250, 30 * n - 13, 30 * n - 5, 2) for n in range(12)], WHITE, opacity=0.18)
    pegs = [on_wheel(c, c, 250, 30 * n + 15) for n in range(12)]
    doc.poly([circle_pts(x, y + 1.5, 9, 8) for x, y in pegs], SHADOW, opacity=0.3)

    def circles(fill, pts, r, **attrs):
        extra = "".join(f' {k.replace("_", "-")}="{v}"' for k, v in attrs.items())
        doc.body.append(f'<g fill="{fill}"{extra}>')
        for x, y in pts:
            doc.circle(x, y, r, None)
        doc.body.append("</g>")

    circles(doc.radial([(0, light), (60, base), (100, dark)], 35, 35, 70), pegs, 8.5, stroke=line, stroke_width=1.6)
    bulbs = [on_wheel(c, c, 283, 7.5 + 15 * k) for k in range(24)]
    lit = [b for k, b in enumerate(bulbs) if (k + phase) % 2 == 0]
    dim = [b for k, b in enumerate(bulbs) if (k + phase) % 2 == 1]
    circles(doc.radial([(0, WHITE, 0.95), (45, "#fff4a8", 0.7), (100, "#fff4a8", 0)]), lit, 13)
    circles(doc.radial([(0, WHITE), (70, "#fff6b8"), (100, "#ffd23c")], 35, 35, 70), lit, 6.5, stroke="#c98a00",
            stroke_width=1.2)
    circles(doc.radial([(0, "#f4d9a0"), (100, "#b9822c")], 35, 35, 70), dim, 6, stroke="#8a5200", stroke_width=1.2)
    doc.ellipse(c - 90, c - 170, 120, 46, WHITE, opacity=0.12)
    return doc


def draw_wheel_shadow():
    doc = Doc(600, 600)
    doc.circle(300, 300, 300, doc.radial([(0, SHADOW, 0.6), (88, SHADOW, 0.45), (100, SHADOW, 0)]))
    return doc


def draw_wheel_hub():
    doc = Doc(140, 140)
    light, base, dark, line = GOLD
    doc.circle(70, 73, 64, SHADOW, opacity=0.25)
    doc.circle(70, 70, 64, doc.radial([(0, light), (60, base), (100, dark)], 38, 30, 80), stroke=line,
               stroke_width=3)
    doc.circle(70, 70, 50, doc.radial([(0, "#ffe0ef"), (50, "#ff6fb5"), (100, "#c23c84")], 38, 30, 80),
               stroke="#6e1747", stroke_width=2.5)
    star = place(SHAPE_PTS["star"], 70, 69, 34)
    doc.poly(translate(star, 0, 2), "#6e1747", opacity=0.35)
    doc.poly(star, doc.radial([(0, WHITE), (60, light), (100, base)], 40, 30, 70), stroke=dark, stroke_width=2,
             stroke_linejoin="round")
    doc.ellipse(50, 44, 16, 8, WHITE, opacity=0.6)
    return doc


def draw_wheel_pointer():
    """The flapper: a candy-red drop hanging from a gold pin, its tip pointing into the wheel."""
    doc = Doc(84, 112)
    drop = [(42, 108), (14, 52)] + [on_wheel(42, 34, 30, d) for d in range(-62, 63, 8)] + [(70, 52)]
    doc.poly(translate(drop, 0, 3), SHADOW, opacity=0.3)
    doc.poly(drop, doc.linear([(0, "#ff9fb0"), (45, "#ee2f4a"), (100, "#a8132d")], 0, 0, 100, 100),
             stroke="#630515", stroke_width=3, stroke_linejoin="round")
    doc.path("M28 30C30 18 40 12 50 14", "none", stroke=WHITE, stroke_width=5, stroke_linecap="round",
             stroke_opacity=0.6)
    light, base, dark, line = GOLD
    doc.circle(42, 20, 10, doc.radial([(0, light), (60, base), (100, dark)], 35, 30, 80), stroke=line,
               stroke_width=2)
    return doc


def icon_coins():
    """Three coins, stacked and fanned."""
    doc = Doc(100, 100)
    coin = draw_coin()
    embed(doc, coin, "translate(30 34) scale(0.62)")
    embed(doc, coin, "translate(6 12) scale(0.62)")
    embed(doc, coin, "translate(36 2) scale(0.62)")
    return doc


def icon_coin_pile():
    doc = Doc(100, 100)
    light, base, dark, line = GOLD
    doc.ellipse(50, 86, 42, 9, SHADOW, opacity=0.22)
    for k, (x, y) in enumerate(((16, 76), (34, 80), (52, 80), (70, 76), (25, 66), (43, 68), (61, 66), (34, 56),
                                (52, 56), (43, 45))):
        doc.ellipse(x + 9, y + 2, 15, 7, dark, stroke=line, stroke_width=1.5)
        doc.ellipse(x + 9, y, 15, 7, doc.linear([(0, light), (100, base)]), stroke=line, stroke_width=1.5)
        doc.ellipse(x + 9, y, 9, 3.6, "none", stroke=dark, stroke_width=1.2)
    embed(doc, draw_coin(), "translate(46 8) scale(0.5)")
    sparkle(doc, 22, 30, 6)
    sparkle(doc, 84, 50, 4)
    return doc


def icon_hammer():
    doc = Doc(100, 100)
    def build():
        doc.rect(44, 26, 12, 66, doc.linear([(0, "#f0c48a"), (100, "#a0642a")], 0, 0, 100, 0), rx=5, stroke="#5a3210",
                 stroke_width=2)
        doc.rect(14, 10, 72, 28, doc.linear([(0, "#ffc2dd"), (45, "#ff5fa2"), (100, "#b0216a")]), rx=9,
                 stroke="#6e1747", stroke_width=2.5)
        doc.rect(18, 13, 64, 8, WHITE, rx=4, opacity=0.5)
        doc.rect(8, 14, 10, 20, STEEL[1], rx=3, stroke=STEEL[3], stroke_width=2)
        doc.rect(82, 14, 10, 20, STEEL[1], rx=3, stroke=STEEL[3], stroke_width=2)
    doc.group("translate(4 8) rotate(-30 50 50)", build)
    sparkle(doc, 80, 74, 7)
    return doc


def icon_oven():
    doc = Doc(100, 100)
    light, base, dark, line = STEEL
    doc.rect(12, 18, 76, 72, SHADOW, rx=12, opacity=0.22)
    for x in (20, 72):  # feet
        doc.rect(x, 80, 8, 12, line, rx=3)
    doc.rect(12, 14, 76, 72, doc.linear([(0, light), (100, base)]), rx=12, stroke=line, stroke_width=2.5)
    doc.rect(12, 14, 76, 16, doc.linear([(0, "#ffc2dd"), (100, "#ff5fa2")]), rx=8, stroke=line, stroke_width=2)
    for x in (26, 40):
        doc.circle(x, 22, 4, WHITE, stroke=line, stroke_width=1.5)
    doc.rect(22, 38, 56, 38, doc.radial([(0, "#fff6b0"), (55, "#ffb02e"), (100, "#d3580a")], 50, 60, 70),
             rx=7, stroke=line, stroke_width=2.5)
    doc.path("M36 66C36 58 44 56 42 48C50 54 50 60 48 66Z", "#fff6b0", opacity=0.9)
    doc.path("M52 66C52 60 58 58 57 52C63 57 63 62 61 66Z", "#fff6b0", opacity=0.8)
    doc.rect(26, 41, 48, 6, WHITE, rx=3, opacity=0.45)
    doc.rect(30, 31.5, 40, 5, dark, rx=2.5, stroke=line, stroke_width=1)  # the door's handle
    return doc


def start_flag(doc):
    """The corner badge of the boosters used at a level's start: a green circle with a play arrow."""
    doc.circle(76, 78, 17, doc.radial([(0, "#c8f7a8"), (60, "#45c445"), (100, "#1f7f2a")], 38, 30, 80),
               stroke="#0f4d18", stroke_width=2.5)
    doc.poly([(70, 69), (86, 78), (70, 87)], WHITE, stroke="#0f4d18", stroke_width=1.2, stroke_linejoin="round")


def icon_from(piece_doc, flag=False):
    doc = Doc(100, 100)
    embed(doc, piece_doc, "translate(2 2)")
    if flag:
        start_flag(doc)
    return doc


def icon_five_moves():
    doc = Doc(100, 100)
    embed(doc, draw_moves_badge(), "translate(8 8) scale(0.88)")
    # "+5" in the game's digit strokes
    doc.path("M22 50H40M31 41V59", "none", stroke="#c23c84", stroke_width=6, stroke_linecap="round")
    doc.path(DIGITS["5"], "none", stroke="#c23c84", stroke_width=1.5, stroke_linecap="round",
             stroke_linejoin="round", transform="translate(48 30) scale(4)")
    start_flag(doc)
    return doc


def icon_gift():
    doc = Doc(100, 100)
    doc.rect(14, 44, 72, 50, SHADOW, rx=8, opacity=0.2)
    doc.rect(14, 40, 72, 50, doc.linear([(0, "#c9a6ff"), (100, "#6427a3")]), rx=8, stroke="#3b1166",
             stroke_width=2.5)
    doc.rect(8, 28, 84, 18, doc.linear([(0, "#e6bdff"), (100, "#a552e6")]), rx=6, stroke="#3b1166",
             stroke_width=2.5)
    ribbon = doc.linear([(0, "#fff6b0"), (100, "#ffc928")], 0, 0, 100, 0)
    doc.rect(43, 28, 14, 62, ribbon, stroke="#8a5200", stroke_width=1.8)
    doc.path("M50 28C36 8 18 14 26 24C30 29 42 29 50 28Z", ribbon, stroke="#8a5200", stroke_width=2)
    doc.path("M50 28C64 8 82 14 74 24C70 29 58 29 50 28Z", ribbon, stroke="#8a5200", stroke_width=2)
    doc.rect(12, 31, 76, 5, WHITE, rx=2.5, opacity=0.45)
    sparkle(doc, 84, 16, 6)
    return doc


def icon_lock():
    doc = Doc(60, 60)
    doc.path("M18 28V20C18 8 42 8 42 20V28", "none", stroke="#4a3b5c", stroke_width=6, stroke_linecap="round")
    doc.rect(10, 26, 40, 30, doc.linear([(0, "#fff6b0"), (100, "#d98a00")]), rx=7, stroke="#5a3a00",
             stroke_width=2.5)
    doc.circle(30, 38, 5, "#5a3a00")
    doc.rect(28, 39, 4, 10, "#5a3a00", rx=2)
    return doc


def icon_claimed():
    """A collected day: a green seal with a check, on a starry rosette."""
    doc = Doc(100, 100)
    pts = [on_wheel(50, 50, 46 if k % 2 == 0 else 40, k * 15) for k in range(24)]
    doc.poly(translate(pts, 0, 3), SHADOW, opacity=0.22)
    doc.poly(pts, doc.radial([(0, "#e2fbd2"), (60, "#6fd36a"), (100, "#1f7f2a")], 40, 35, 80), stroke="#0f4d18",
             stroke_width=2.5, stroke_linejoin="round")
    doc.circle(50, 50, 32, "none", stroke=WHITE, stroke_width=2.5, stroke_opacity=0.8)
    check = [(27, 52), (36, 43), (46, 54), (68, 30), (77, 39), (46, 71)]
    doc.poly(translate(check, 0, 2), "#0f4d18", opacity=0.4)
    doc.poly(check, WHITE, stroke="#0f4d18", stroke_width=2, stroke_linejoin="round")
    return doc


def icon_close():
    doc = Doc(60, 60)
    doc.path("M14 14L46 46M46 14L14 46", "none", stroke="#6b0f24", stroke_width=12, stroke_linecap="round",
             transform="translate(0 2)", stroke_opacity=0.5)
    doc.path("M14 14L46 46M46 14L14 46", "none", stroke=WHITE, stroke_width=9, stroke_linecap="round")
    return doc


def icon_video(top, bottom, line):
    """A screen with a play button: a rewarded video."""
    doc = Doc(100, 100)
    doc.rect(8, 20, 84, 64, SHADOW, rx=12, opacity=0.22)
    doc.rect(8, 16, 84, 64, doc.linear([(0, top), (100, bottom)]), rx=12, stroke=line, stroke_width=3)
    doc.rect(16, 24, 68, 48, "#2a1840", rx=7)
    doc.rect(16, 24, 68, 16, WHITE, rx=7, opacity=0.12)
    doc.circle(50, 48, 16, WHITE, opacity=0.95)
    doc.poly([(45, 39), (60, 48), (45, 57)], bottom, stroke=line, stroke_width=1.5, stroke_linejoin="round")
    doc.rect(36, 82, 28, 8, line, rx=4)
    return doc


def icon_advert():
    """A full-screen advert: a billboard card with a star."""
    doc = Doc(100, 100)
    doc.rect(18, 10, 64, 80, SHADOW, rx=10, opacity=0.22)
    doc.rect(18, 6, 64, 82, doc.linear([(0, "#fff6b0"), (100, "#ffc928")]), rx=10, stroke="#8a5200",
             stroke_width=3)
    doc.rect(25, 13, 50, 46, doc.linear([(0, "#a6d4ff"), (100, "#2f86f6")]), rx=6)
    star = place(SHAPE_PTS["star"], 50, 36, 17)
    doc.poly(star, WHITE, stroke="#1a4fb5", stroke_width=1.5, stroke_linejoin="round")
    for y in (66, 75):
        doc.rect(27, y, 46, 5, "#d98a00", rx=2.5, opacity=0.7)
    return doc


def draw_rays():
    doc = Doc(400, 400)
    c = 200
    doc.circle(c, c, 200, doc.radial([(0, "#fff6b0", 0.95), (35, "#ffd23c", 0.45), (100, "#ffd23c", 0)]))
    for k in range(16):
        doc.poly(wedge(c, c, 30, 196, k * 22.5 - 5, k * 22.5 + 5, 3), "#fff3a0", opacity=0.35)
    return doc


def build_rewards(root):
    write(root, "Rewards/Wheel_0", draw_wheel(0))
    write(root, "Rewards/Wheel_1", draw_wheel(1))
    write(root, "Rewards/WheelShadow", draw_wheel_shadow())
    write(root, "Rewards/WheelHub", draw_wheel_hub())
    write(root, "Rewards/WheelPointer", draw_wheel_pointer())
    write(root, "Rewards/Rays", draw_rays())
    write(root, "Rewards/Icons/Coins", icon_coins())
    write(root, "Rewards/Icons/CoinPile", icon_coin_pile())
    write(root, "Rewards/Icons/Hammer", icon_hammer())
    write(root, "Rewards/Icons/Row", icon_from(draw_line_breaker(0, "row")))
    write(root, "Rewards/Icons/Column", icon_from(draw_line_breaker(1, "column")))
    write(root, "Rewards/Icons/Rainbow", icon_from(draw_rainbow()))
    write(root, "Rewards/Icons/Oven", icon_oven())
    write(root, "Rewards/Icons/FiveMoves", icon_five_moves())
    write(root, "Rewards/Icons/BeginRainbow", icon_from(draw_rainbow(), True))
    write(root, "Rewards/Icons/BeginBomb", icon_from(draw_bomb_breaker(4), True))
    write(root, "Rewards/Icons/Gift", icon_gift())
    write(root, "Rewards/Icons/Lock", icon_lock())
    write(root, "Rewards/Icons/Claimed", icon_claimed())
    write(root, "Rewards/Icons/Close", icon_close())
    write(root, "Rewards/Icons/Video", icon_video("#a6d4ff", "#2f86f6", "#0f2f6e"))
    write(root, "Rewards/Icons/Video2", icon_video("#e6bdff", "#a552e6", "#3b1166"))
    write(root, "Rewards/Icons/Advert", icon_advert())


# --- the whole set ---------------------------------------------------------------------------


# --- the tutorial ----------------------------------------------------------------------------


def draw_help_shadow():
    """The dark veil over the board; the lit cells are cut out of it by sprite masks."""
    doc = Doc(CELL, CELL)
    doc.rect(0, 0, CELL, CELL, "#12061c", opacity=0.72)
    return doc


def draw_help_tile_line():
    """The glowing outline of a lit cell."""
    doc = Doc(CELL, CELL)
    doc.rect(4, 4, 88, 88, "none", rx=14, stroke="#fff2a8", stroke_width=5, stroke_opacity=0.95)
    doc.rect(9, 9, 78, 78, "none", rx=10, stroke=WHITE, stroke_width=1.5, stroke_opacity=0.6)
    return doc


def draw_help_hand():
    """A pointing hand, fingertip at the top left of the picture's centre."""
    doc = Doc(CELL, CELL)
    skin = doc.linear([(0, "#fff1e0"), (100, "#f2c49b")])
    line = "#8a4b2a"
    doc.rect(38, 10, 16, 46, skin, rx=8, stroke=line, stroke_width=2.5)  # the finger
    doc.rect(30, 44, 44, 40, skin, rx=14, stroke=line, stroke_width=2.5)  # the fist
    for x in (54, 62):
        doc.path(f"M{x} 46 L{x} 60", stroke=line, stroke_width=2, stroke_linecap="round")
    doc.rect(36, 82, 32, 10, "#5bb6ff", rx=4, stroke="#2b6ca8", stroke_width=2)  # the cuff
    return doc


def draw_help_arrow():
    """The bobbing arrow of a help panel, pointing up (turned by the panel)."""
    doc = Doc(CELL, CELL)
    pts = [(48, 6), (88, 50), (64, 50), (64, 90), (32, 90), (32, 50), (8, 50)]
    doc.poly(pts, doc.linear([(0, "#fff6b0"), (100, "#ffb020")]), stroke="#a45a00", stroke_width=3,
             stroke_linejoin="round")
    return doc


# --- app screens: home, world maps, map buttons, switches -------------------------------------

WORLD_THEMES = [  # sky top, sky bottom, road, road edge, accent colours of the scenery
    ("#bff2a8", "#7fd36b", "#fff3d6", "#e6a85c", ["#ff6fb5", "#ffd23f", "#58c2ff", "#ffffff"]),
    ("#ffd3ec", "#ff9dcc", "#fff6fb", "#d9569a", ["#ffffff", "#9b6bff", "#ffd23f", "#58d68d"]),
    ("#cdeeff", "#8fd0f7", "#f4fbff", "#6aa8d8", ["#ffffff", "#b0e0ff", "#ff8fc8", "#c7b3ff"]),
    ("#f2d2b3", "#c98f5e", "#fff0dc", "#8c4b1d", ["#6e3d20", "#ffd23f", "#ff6fb5", "#ffffff"]),
    ("#e3d0ff", "#b48cf0", "#fbf6ff", "#7d4fc9", ["#ffd23f", "#ff6fb5", "#7fe3c0", "#ffffff"]),
    ("#fff2b0", "#ffd25e", "#fffbea", "#d98a00", ["#ff6fb5", "#58c2ff", "#ffffff", "#ff8a3d"]),
]

MAP_W, MAP_STEP, MAP_LEVELS, MAP_SWING = 720, 170, 10, 190
MAP_H = MAP_STEP * MAP_LEVELS


def road_x(u):
    """The road's centre at level offset u (0 = first button of the picture), as the map lays it."""
    return MAP_W / 2 + MAP_SWING * math.sin(u * 2 * math.pi / MAP_LEVELS)


def road_y(u):
    return MAP_H - (u + 0.5) * MAP_STEP


def lollipop(doc, x, y, s, col):
    doc.rect(x - s * 0.06, y, s * 0.12, s * 0.9, "#fff6fb", rx=s * 0.05, stroke="#c9a0b4", stroke_width=1.5)
    doc.circle(x, y, s * 0.42, col, stroke="#ffffff", stroke_width=s * 0.06)
    doc.circle(x, y, s * 0.24, "none", stroke="#ffffff", stroke_width=s * 0.05, stroke_opacity=0.8)
    doc.ellipse(x - s * 0.14, y - s * 0.16, s * 0.1, s * 0.06, WHITE, opacity=0.7)


def candy_tree(doc, x, y, s, col):
    doc.rect(x - s * 0.08, y, s * 0.16, s * 0.55, "#a0643a", rx=s * 0.04)
    for k, f in enumerate((1.0, 0.78, 0.55)):
        doc.circle(x, y - k * s * 0.22, s * 0.42 * f, col, stroke="#ffffff", stroke_width=2, stroke_opacity=0.6)
    doc.ellipse(x - s * 0.12, y - s * 0.5, s * 0.1, s * 0.06, WHITE, opacity=0.6)


def gumdrop(doc, x, y, s, col):
    pts = [(x - s * 0.4, y + s * 0.25)] + arc_pts(x, y, s * 0.4, math.pi, 2 * math.pi, 14) + [(x + s * 0.4, y + s * 0.25)]
    doc.poly(pts, col, stroke="#ffffff", stroke_width=2, stroke_opacity=0.7)
    doc.ellipse(x - s * 0.14, y - s * 0.12, s * 0.1, s * 0.07, WHITE, opacity=0.6)


def road_d(step=0.5):
    """The road's centre line as smooth cubic curves (Catmull-Rom through points every half level)."""
    us = [k * step for k in range(int(-0.5 / step) - 1, int(9.5 / step) + 2)]
    pts = [(road_x(u), road_y(u)) for u in us]
    d = f"M{num(pts[1][0])} {num(pts[1][1])}"
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f"C{num(c1[0])} {num(c1[1])} {num(c2[0])} {num(c2[1])} {num(p2[0])} {num(p2[1])}"
    return d


def draw_world_segment(w):
    """One picture of ten levels of world `w`: ground, a winding candy road and scenery. The road
    leaves the top where it enters the bottom, so the pictures stack without a seam."""
    top, bottom, road, edge, accents = WORLD_THEMES[w - 1]
    doc = Doc(MAP_W, MAP_H)
    doc.rect(0, 0, MAP_W, MAP_H, doc.linear([(0, top), (50, bottom), (100, top)]))
    rng = random.Random(1000 + w)
    for _ in range(8):  # soft patches of lighter ground
        doc.ellipse(round(rng.uniform(0, MAP_W)), round(rng.uniform(80, MAP_H - 80)), round(rng.uniform(50, 110)),
                    round(rng.uniform(20, 50)), WHITE, opacity=0.12)
    d = road_d()
    doc.path(d, "none", stroke=edge, stroke_width=86, stroke_linecap="round")
    doc.path(d, "none", stroke=road, stroke_width=70, stroke_linecap="round")
    doc.path(d, "none", stroke=edge, stroke_width=6, stroke_dasharray="18 22", stroke_opacity=0.55)
    placed = 0
    tries = 0
    while placed < 9 and tries < 400:
        tries += 1
        y = round(rng.uniform(70, MAP_H - 70))
        x = round(rng.uniform(50, MAP_W - 50))
        u = (MAP_H - y) / MAP_STEP - 0.5
        if abs(x - road_x(u)) < 140:
            continue
        sz = round(rng.uniform(44, 70))
        kind = rng.randrange(3)
        col = accents[rng.randrange(len(accents))]
        (lollipop, candy_tree, gumdrop)[kind](doc, x, y, sz, col)
        placed += 1
    return doc


def level_face(light, base, dark, line):
    doc = Doc(120, 120)
    doc.circle(60, 66, 52, SHADOW, opacity=0.25)
    doc.circle(60, 60, 52, doc.radial([(0, light), (60, base), (100, dark)], 40, 30, 75), stroke=line, stroke_width=4)
    doc.circle(60, 60, 41, "none", stroke=WHITE, stroke_width=3, stroke_opacity=0.45)
    doc.ellipse(44, 34, 20, 10, WHITE, opacity=0.6)
    return doc


def draw_current_glow():
    doc = Doc(120, 120)
    doc.circle(60, 60, 58, doc.radial([(0, GOLD[0], 0.95), (55, GOLD[1], 0.6), (100, GOLD[1], 0)]))
    return doc


def draw_avatar():
    """The player on the map: a pink gumdrop with a face, standing on a pin."""
    doc = Doc(110, 130)
    doc.ellipse(55, 122, 26, 7, SHADOW, opacity=0.25)
    doc.poly([(40, 96), (70, 96), (55, 122)], "#c23c84")
    pts = [(14, 96)] + arc_pts(55, 56, 41, math.pi, 2 * math.pi, 20) + [(96, 96)]
    doc.poly(rounded(pts, 10), doc.radial([(0, "#ffd6ec"), (60, "#ff6fb5"), (100, "#c23c84")], 40, 30, 80),
             stroke="#6e1747", stroke_width=3)
    for ex in (42, 68):
        doc.ellipse(ex, 60, 7, 9, WHITE)
        doc.circle(ex + 1, 62, 4.5, "#3a1f0a")
        doc.circle(ex + 2.5, 60, 1.6, WHITE)
    doc.path("M44 78 Q55 88 66 78", "none", stroke="#3a1f0a", stroke_width=3, stroke_linecap="round")
    doc.ellipse(36, 36, 10, 6, WHITE, opacity=0.6)
    return doc


def icon_disc():
    doc = Doc(96, 96)
    doc.circle(48, 52, 44, SHADOW, opacity=0.25)
    doc.circle(48, 48, 44, doc.radial([(0, "#ffe6f4"), (70, "#ff8cc4"), (100, "#d2488c")], 40, 30, 75),
               stroke="#7a1e50", stroke_width=3)
    doc.circle(48, 48, 34, doc.radial([(0, WHITE), (100, "#fde3f0")], 40, 35, 70))
    doc.ellipse(36, 22, 14, 6, WHITE, opacity=0.7)
    return doc


def plus_badge():
    doc = Doc(64, 64)
    doc.circle(32, 34, 28, SHADOW, opacity=0.25)
    doc.circle(32, 32, 28, doc.radial([(0, "#c8f7a8"), (60, "#45c445"), (100, "#1f7f2a")], 40, 30, 78),
               stroke="#0f4d18", stroke_width=3)
    doc.poly(rect_pts(27, 16, 37, 48), WHITE)
    doc.poly(rect_pts(16, 27, 48, 37), WHITE)
    return doc


INK = "#6e1747"


def icon_doc():
    return Doc(96, 96)


def draw_icon_settings():
    doc = icon_doc()
    pts = []
    for k in range(48):
        a = k / 48 * 2 * math.pi
        r = 40 if (k // 3) % 2 == 0 else 31
        pts.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    doc.poly(pts, doc.radial([(0, "#e8edf7"), (100, "#8d98b5")]), stroke="#3d4766", stroke_width=3,
             stroke_linejoin="round")
    doc.circle(48, 48, 13, "#fde3f0", stroke="#3d4766", stroke_width=3)
    return doc


def draw_icon_gift():
    doc = icon_doc()
    doc.rect(14, 40, 68, 46, doc.linear([(0, "#ff8cc4"), (100, "#d2488c")]), rx=6, stroke=INK, stroke_width=3)
    doc.rect(10, 28, 76, 16, "#ff6fb5", rx=5, stroke=INK, stroke_width=3)
    doc.rect(42, 28, 12, 58, GOLD[1], stroke=GOLD[3], stroke_width=2)
    doc.path("M48 28 C30 6 16 22 40 28 M48 28 C66 6 80 22 56 28", GOLD[1], stroke=GOLD[3], stroke_width=3)
    return doc


def draw_icon_spin():
    doc = icon_doc()
    cols = ["#ff6fb5", "#ffd23f", "#58c2ff", "#7fe37a", "#b48cf0", "#ff8a3d"]
    for k in range(6):
        a0, a1 = k * math.pi / 3, (k + 1) * math.pi / 3
        doc.poly([(48, 50)] + arc_pts(48, 50, 38, a0, a1, 6), cols[k], stroke=WHITE, stroke_width=2)
    doc.circle(48, 50, 38, "none", stroke=INK, stroke_width=3)
    doc.circle(48, 50, 8, GOLD[1], stroke=GOLD[3], stroke_width=2)
    doc.poly([(40, 4), (56, 4), (48, 20)], "#ff3b6b", stroke=INK, stroke_width=2)
    return doc


def draw_icon_video():
    doc = icon_doc()
    doc.rect(10, 22, 76, 54, doc.linear([(0, "#7fc8ff"), (100, "#2f7fd8")]), rx=10, stroke="#123e73", stroke_width=3)
    doc.poly([(40, 34), (40, 64), (64, 49)], WHITE, stroke="#123e73", stroke_width=2, stroke_linejoin="round")
    return doc


def draw_icon_package():
    doc = icon_doc()
    doc.poly([(12, 32), (48, 16), (84, 32), (84, 72), (48, 88), (12, 72)], doc.linear([(0, "#ffd98a"), (100, "#d98a00")]),
             stroke=GOLD[3], stroke_width=3, stroke_linejoin="round")
    doc.path("M12 32 L48 48 L84 32 M48 48 V88", "none", stroke=GOLD[3], stroke_width=3)
    doc.path("M30 24 L66 40", "none", stroke="#ff6fb5", stroke_width=7)
    return doc


def head(doc, cx, cy, s, col):
    doc.circle(cx, cy - s * 0.35, s * 0.3, col, stroke=INK, stroke_width=2.5)
    pts = [(cx - s * 0.55, cy + s * 0.55)] + arc_pts(cx, cy + s * 0.5, s * 0.55, math.pi, 2 * math.pi, 12) + \
        [(cx + s * 0.55, cy + s * 0.55)]
    doc.poly(pts, col, stroke=INK, stroke_width=2.5)


def draw_icon_profile():
    doc = icon_doc()
    head(doc, 48, 44, 52, "#ff8cc4")
    return doc


def draw_icon_friends():
    doc = icon_doc()
    head(doc, 34, 46, 40, "#58c2ff")
    head(doc, 62, 44, 44, "#ff8cc4")
    return doc


def draw_icon_rank():
    doc = icon_doc()
    doc.rect(8, 56, 26, 30, "#c0c6d8", stroke=INK, stroke_width=2.5)
    doc.rect(35, 40, 26, 46, GOLD[1], stroke=INK, stroke_width=2.5)
    doc.rect(62, 64, 26, 22, "#e0a070", stroke=INK, stroke_width=2.5)
    star = place(SHAPE_PTS["star"], 48, 22, 14)
    doc.poly(star, GOLD[1], stroke=GOLD[3], stroke_width=2)
    return doc


def draw_icon_rate():
    doc = icon_doc()
    pts = place(SHAPE_PTS["heart"], 48, 50, 36)
    doc.poly(pts, doc.radial([(0, "#ffb0cf"), (70, "#ff3b6b"), (100, "#b3123e")], 40, 30, 78), stroke="#6e0a25",
             stroke_width=3)
    doc.ellipse(36, 36, 9, 5, WHITE, opacity=0.7)
    return doc


def draw_icon_five_moves():
    doc = icon_doc()
    doc.circle(48, 50, 40, doc.radial([(0, "#c8f7a8"), (60, "#45c445"), (100, "#1f7f2a")], 40, 30, 78),
               stroke="#0f4d18", stroke_width=3)
    doc.poly(rect_pts(20, 46, 42, 54), WHITE)
    doc.poly(rect_pts(27, 39, 35, 61), WHITE)
    doc.path(DIGITS["5"], "none", stroke=WHITE, stroke_width=1.9, stroke_linecap="round", stroke_linejoin="round",
             transform="translate(48 29) scale(4.2)")
    return doc


def draw_icon_hammer():
    doc = icon_doc()
    doc.group("rotate(-35 48 48)", lambda: (
        doc.rect(43, 34, 10, 56, "#c97b3d", rx=4, stroke="#4f260b", stroke_width=2.5),
        doc.rect(22, 16, 52, 24, doc.linear([(0, "#f2f5ff"), (100, "#7b88ad")]), rx=6, stroke="#343d5c",
                 stroke_width=3)))
    return doc


def draw_icon_oven():
    doc = icon_doc()
    doc.rect(12, 16, 72, 70, doc.linear([(0, "#f2f5ff"), (100, "#a9b5d6")]), rx=10, stroke="#343d5c", stroke_width=3)
    doc.rect(22, 34, 52, 40, doc.radial([(0, "#ffd23f"), (100, "#ff6a00")]), rx=6, stroke="#343d5c", stroke_width=2.5)
    for x in (26, 42, 58):
        doc.circle(x + 4, 25, 4, "#343d5c")
    return doc


def draw_lock():
    doc = Doc(64, 64)
    doc.path("M20 30 V22 C20 8 44 8 44 22 V30", "none", stroke="#5d6a90", stroke_width=7)
    doc.rect(12, 28, 40, 30, doc.linear([(0, GOLD[0]), (100, GOLD[2])]), rx=6, stroke=GOLD[3], stroke_width=3)
    doc.circle(32, 42, 5, GOLD[3])
    return doc


def switch_face(on, draw_symbol):
    doc = Doc(140, 140)
    base = ("#c8f7a8", "#45c445", "#1f7f2a", "#0f4d18") if on else ("#e8e8ee", "#a6a6b4", "#6d6d80", "#3d3d4c")
    doc.circle(70, 76, 62, SHADOW, opacity=0.25)
    doc.circle(70, 70, 62, doc.radial([(0, base[0]), (60, base[1]), (100, base[2])], 40, 30, 78), stroke=base[3],
               stroke_width=4)
    draw_symbol(doc)
    if not on:
        doc.path("M30 110 L110 30", "none", stroke="#ff3b6b", stroke_width=11, stroke_linecap="round")
    doc.ellipse(50, 34, 22, 9, WHITE, opacity=0.5)
    return doc


def note_symbol(doc):
    doc.path("M58 96 V40 L98 30 V84", "none", stroke=WHITE, stroke_width=8, stroke_linejoin="round")
    doc.ellipse(48, 96, 13, 10, WHITE)
    doc.ellipse(88, 86, 13, 10, WHITE)


def speaker_symbol(doc):
    doc.poly([(32, 56), (52, 56), (74, 36), (74, 104), (52, 84), (32, 84)], WHITE, stroke_linejoin="round")
    doc.path("M86 52 Q98 70 86 88 M96 42 Q116 70 96 98", "none", stroke=WHITE, stroke_width=6, stroke_linecap="round")


def gum_ball(doc, x, y, r, colour):
    """A round candy of a piece's colour with its highlight."""
    _, light, base, dark, line = colour
    doc.circle(x, y, r, doc.radial([(0, light), (60, base), (100, dark)], 38, 32, 75), stroke=line,
               stroke_width=max(1.5, r * 0.08))
    doc.ellipse(x - r * 0.35, y - r * 0.4, r * 0.3, r * 0.16, WHITE, opacity=0.7)


def draw_splash():
    """The home and splash backdrop: a sky of candy colours over rolling hills, pieces falling."""
    doc = Doc(720, 1280)
    doc.rect(0, 0, 720, 1280, doc.linear([(0, "#ffb6da"), (45, "#c9a8ff"), (100, "#7fc8ff")]))
    rng = random.Random(7)
    for _ in range(10):
        doc.circle(round(rng.uniform(0, 720)), round(rng.uniform(0, 900)), round(rng.uniform(30, 90)), WHITE, opacity=0.1)
    doc.path("M0 1000 Q180 900 360 990 T720 960 V1280 H0 Z", "#9be38a")
    doc.path("M0 1080 Q200 1000 400 1090 T720 1060 V1280 H0 Z", "#6cc95a")
    for k in range(9):
        x = round(60 + k * 75 + rng.uniform(-20, 20))
        y = round(rng.uniform(640, 960) if k % 2 else rng.uniform(30, 200))
        gum_ball(doc, x, y, 30, COLOURS[k % 6])
    for x, col in ((110, "#ff6fb5"), (600, "#ffd23f"), (470, "#58c2ff")):
        lollipop(doc, x, 1040 + (x % 50), 90, col)
    return doc


def draw_logo():
    """The title's ribbon with candies around it (the title itself is set in the game's font)."""
    doc = Doc(600, 330)
    doc.poly([(20, 150), (90, 130), (90, 250), (20, 270), (50, 210)], "#c23c84")
    doc.poly([(580, 150), (510, 130), (510, 250), (580, 270), (550, 210)], "#c23c84")
    doc.rect(60, 110, 480, 150, doc.linear([(0, "#ffd6ec"), (50, "#ff6fb5"), (100, "#c23c84")]), rx=40,
             stroke="#6e1747", stroke_width=5)
    doc.rect(80, 122, 440, 36, WHITE, rx=18, opacity=0.35)
    for k, (x, y, r) in enumerate(((90, 70, 40), (510, 70, 40), (300, 40, 34), (200, 300, 26), (410, 300, 26))):
        gum_ball(doc, x, y, r, COLOURS[(k * 2) % 6])
    return doc


def build_app_art(root):
    for w in range(1, 7):
        write(root, f"Map/World{w}", draw_world_segment(w))
    write(root, "Map/LevelOpened", level_face("#ffd6ec", "#ff6fb5", "#c23c84", "#6e1747"))
    write(root, "Map/LevelCurrent", level_face(GOLD[0], GOLD[1], GOLD[2], GOLD[3]))
    write(root, "Map/LevelLocked", level_face("#eeeaf4", "#b9b0c8", "#857a98", "#4d4460"))
    write(root, "Map/CurrentGlow", draw_current_glow())
    write(root, "Map/Avatar", draw_avatar())
    write(root, "Map/IconDisc", icon_disc())
    write(root, "Map/Plus", plus_badge())
    write(root, "Map/IconSettings", draw_icon_settings())
    write(root, "Map/IconGift", draw_icon_gift())
    write(root, "Map/IconSpin", draw_icon_spin())
    write(root, "Map/IconVideo", draw_icon_video())
    write(root, "Map/IconPackage", draw_icon_package())
    write(root, "Map/IconProfile", draw_icon_profile())
    write(root, "Map/IconFriends", draw_icon_friends())
    write(root, "Map/IconRank", draw_icon_rank())
    write(root, "Map/IconRate", draw_icon_rate())
    write(root, "Map/IconFiveMoves", draw_icon_five_moves())
    write(root, "Map/IconHammer", draw_icon_hammer())
    write(root, "Map/IconOven", draw_icon_oven())
    write(root, "Map/Lock", draw_lock())
    write(root, "Map/MusicOn", switch_face(True, note_symbol))
    write(root, "Map/MusicOff", switch_face(False, note_symbol))
    write(root, "Map/SoundOn", switch_face(True, speaker_symbol))
    write(root, "Map/SoundOff", switch_face(False, speaker_symbol))
    write(root, "Home/Splash", draw_splash())
    write(root, "Home/Logo", draw_logo())


# --- player rows: country flags and the avatar set --------------------------------------------------

FLAG_W, FLAG_H = 90, 60
F_RED, F_WHITE, F_BLUE, F_NAVY = "#d52b1e", "#ffffff", "#0052b4", "#1f2d6b"
F_GREEN, F_YELLOW, F_BLACK, F_GOLD, F_ORANGE = "#169b3c", "#ffd21f", "#1a1a1a", "#f7b500", "#ff8a1f"
F_SKY = "#74acdf"


def star5(cx, cy, r, rot=0.0, inner=0.382):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * inner
        a = math.radians(rot) - math.pi / 2 + math.pi * k / 5
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def hstripes(doc, colours, weights=None):
    weights = weights or [1] * len(colours)
    total, y = sum(weights), 0.0
    for col, w in zip(colours, weights):
        h = FLAG_H * w / total
        doc.rect(0, y, FLAG_W, h + 0.3, col)
        y += h


def vstripes(doc, colours, weights=None):
    weights = weights or [1] * len(colours)
    total, x = sum(weights), 0.0
    for col, w in zip(colours, weights):
        wd = FLAG_W * w / total
        doc.rect(x, 0, wd + 0.3, FLAG_H, col)
        x += wd


def nordic(doc, bg, cross, inner=None, width=12.0):
    doc.rect(0, 0, FLAG_W, FLAG_H, bg)
    x0 = 24
    doc.rect(x0, 0, width, FLAG_H, cross)
    doc.rect(0, FLAG_H / 2 - width / 2, FLAG_W, width, cross)
    if inner:
        w2 = width / 2
        doc.rect(x0 + w2 / 2, 0, w2, FLAG_H, inner)
        doc.rect(0, FLAG_H / 2 - w2 / 2, FLAG_W, w2, inner)


def crescent(doc, cx, cy, r, fg, bg, shift=0.28):
    doc.circle(cx, cy, r, fg)
    doc.circle(cx + r * shift, cy, r * 0.8, bg)


def union_jack(doc, w, h):
    """The British flag in the box (0, 0)-(w, h)."""
    doc.rect(0, 0, w, h, "#012169")
    t = h / 5
    for a, b in (((0, 0), (w, h)), ((w, 0), (0, h))):
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        for width, col in ((t, F_WHITE), (t * 0.4, "#c8102e")):
            pts = [(a[0] + nx * width / 2, a[1] + ny * width / 2), (b[0] + nx * width / 2, b[1] + ny * width / 2),
                   (b[0] - nx * width / 2, b[1] - ny * width / 2), (a[0] - nx * width / 2, a[1] - ny * width / 2)]
            doc.poly(clip(pts, rect_pts(0, 0, w, h)), col)
    doc.rect(w / 2 - t * 0.85, 0, t * 1.7, h, F_WHITE)
    doc.rect(0, h / 2 - t * 0.85, w, t * 1.7, F_WHITE)
    doc.rect(w / 2 - t / 2, 0, t, h, "#c8102e")
    doc.rect(0, h / 2 - t / 2, w, t, "#c8102e")


def flag_us(d):
    hstripes(d, ["#b22234", F_WHITE] * 6 + ["#b22234"])
    d.rect(0, 0, 38, 60 * 7 / 13, "#3c3b6e")
    for row in range(5):
        for col in range(6 if row % 2 == 0 else 5):
            d.poly(star5(4 + col * 6 + (3 if row % 2 else 0), 4 + row * 6.4, 2.2), F_WHITE)


def flag_gb(d):
    union_jack(d, FLAG_W, FLAG_H)


def flag_ca(d):
    vstripes(d, [F_RED, F_WHITE, F_RED], [1, 2, 1])
    leaf = [(45, 14), (49, 22), (54, 19), (52, 31), (60, 25), (62, 29), (68, 28), (64, 37), (67, 39), (56, 46),
            (57, 50), (46, 48), (46, 56), (44, 56), (44, 48), (33, 50), (34, 46), (23, 39), (26, 37), (22, 28),
            (28, 29), (30, 25), (38, 31), (36, 19), (41, 22)]
    d.poly(leaf, F_RED)


def flag_au(d, nz=False):
    d.rect(0, 0, FLAG_W, FLAG_H, "#012169")
    union_jack(d, 45, 30)
    if nz:
        for x, y, r in ((68, 14, 4), (60, 28, 4), (76, 26, 3.5), (68, 46, 4.5)):
            d.poly(star5(x, y, r + 1), F_WHITE)
            d.poly(star5(x, y, r), "#c8102e")
    else:
        d.poly(star5(22, 46, 7, inner=0.45), F_WHITE)
        for x, y, r in ((68, 12, 3.5), (58, 28, 3.5), (78, 24, 3.5), (68, 48, 4), (72, 34, 2)):
            d.poly(star5(x, y, r, inner=0.45), F_WHITE)


def flag_ch(d):
    d.rect(0, 0, FLAG_W, FLAG_H, F_RED)
    d.rect(39, 14, 12, 32, F_WHITE)
    d.rect(29, 24, 32, 12, F_WHITE)


def flag_jp(d):
    d.rect(0, 0, FLAG_W, FLAG_H, F_WHITE)
    d.circle(45, 30, 18, "#bc002d")


def flag_bd(d):
    d.rect(0, 0, FLAG_W, FLAG_H, "#006a4e")
    d.circle(40, 30, 18, "#f42a41")


def flag_kr(d):
    d.rect(0, 0, FLAG_W, FLAG_H, F_WHITE)
    d.circle(45, 30, 15, "#003478")
    d.path("M30 30 A15 15 0 0 1 60 30 A7.5 7.5 0 0 1 45 30 A7.5 7.5 0 0 0 30 30 Z", "#cd2e3a")
    for cx, cy, rot in ((17, 13, -33.7), (73, 47, -33.7), (73, 13, 33.7), (17, 47, 33.7)):
        def bars(cx=cx, cy=cy):
            for k in range(3):
                d.rect(cx - 8, cy - 6 + k * 4.5, 16, 3, F_BLACK)
        d.group(f"rotate({num(rot)} {cx} {cy})", bars)


def flag_cn(d, vn=False):
    d.rect(0, 0, FLAG_W, FLAG_H, "#de2910" if not vn else "#da251d")
    if vn:
        d.poly(star5(45, 31, 17), "#ffff00")
        return
    d.poly(star5(15, 15, 9), "#ffde00")
    for x, y in ((30, 6), (36, 12), (36, 21), (30, 27)):
        d.poly(star5(x, y, 3), "#ffde00")


def flag_in(d):
    hstripes(d, ["#ff9933", F_WHITE, "#138808"])
    d.circle(45, 30, 8, "none", stroke="#000080", stroke_width=1.6)
    for k in range(12):
        a = k * math.pi / 12
        d.path(f"M{num(45 - 8 * math.cos(a))} {num(30 - 8 * math.sin(a))}L{num(45 + 8 * math.cos(a))} "
               f"{num(30 + 8 * math.sin(a))}", "none", stroke="#000080", stroke_width=0.8)


def flag_br(d):
    d.rect(0, 0, FLAG_W, FLAG_H, "#009c3b")
    d.poly([(45, 6), (83, 30), (45, 54), (7, 30)], "#ffdf00")
    d.circle(45, 30, 13, "#002776")
    d.path("M32.5 27 Q45 24 57.5 33", "none", stroke=F_WHITE, stroke_width=2.2)


def flag_ar(d):
    hstripes(d, [F_SKY, F_WHITE, F_SKY])
    d.circle(45, 30, 6, F_GOLD, stroke="#85340a", stroke_width=0.8)


def flag_mx(d):
    vstripes(d, ["#006847", F_WHITE, "#ce1126"])
    d.ellipse(45, 30, 7, 8, "#8c4b1d")
    d.path("M38 36 Q45 42 52 36", "none", stroke="#006847", stroke_width=2)


def flag_tr(d):
    d.rect(0, 0, FLAG_W, FLAG_H, "#e30a17")
    crescent(d, 34, 30, 15, F_WHITE, "#e30a17", 0.25)
    d.poly(star5(53, 30, 6.5, rot=-18), F_WHITE)


def flag_pk(d):
    vstripes(d, [F_WHITE, "#01411c"], [1, 3])
    crescent(d, 54, 30, 14, F_WHITE, "#01411c", 0.3)
    d.poly(star5(64, 23, 5, rot=20), F_WHITE)


def flag_sa(d):
    d.rect(0, 0, FLAG_W, FLAG_H, "#006c35")
    for k in range(5):  # the script, as a band of strokes
        d.rect(22 + k * 10, 16, 6, 14, F_WHITE, rx=2)
    d.rect(22, 38, 46, 3, F_WHITE)
    d.poly([(68, 36), (74, 39.5), (68, 43)], F_WHITE)


def flag_ae(d):
    hstripes(d, ["#00732f", F_WHITE, F_BLACK])
    d.rect(0, 0, 24, FLAG_H, "#ff0000")


def flag_eg(d):
    hstripes(d, ["#ce1126", F_WHITE, F_BLACK])
    d.poly([(45, 23), (50, 27), (48, 36), (42, 36), (40, 27)], "#c09300")


def flag_za(d):
    d.rect(0, 0, FLAG_W, FLAG_H / 2, "#e03c31")
    d.rect(0, FLAG_H / 2, FLAG_W, FLAG_H / 2, "#001489")
    d.poly([(0, 0), (18, 0), (44, 22), (90, 22), (90, 38), (44, 38), (18, 60), (0, 60)], F_WHITE)
    d.poly([(0, 4), (12, 4), (40, 26), (90, 26), (90, 34), (40, 34), (12, 56), (0, 56)], "#007749")
    d.poly([(0, 10), (30, 30), (0, 50)], "#ffb81c")
    d.poly([(0, 14), (24, 30), (0, 46)], F_BLACK)


def flag_gr(d):
    hstripes(d, ["#0d5eaf", F_WHITE] * 4 + ["#0d5eaf"])
    d.rect(0, 0, 33.3, 33.3, "#0d5eaf")
    d.rect(13.3, 0, 6.7, 33.3, F_WHITE)
    d.rect(0, 13.3, 33.3, 6.7, F_WHITE)


def flag_pt(d):
    vstripes(d, ["#006600", "#ff0000"], [2, 3])
    d.circle(36, 30, 11, F_YELLOW)
    d.path("M30 24 H42 V32 Q36 39 30 32 Z", "#ff0000", stroke=F_WHITE, stroke_width=1.5)


def flag_es(d):
    hstripes(d, ["#aa151b", "#f1bf00", "#aa151b"], [1, 2, 1])
    d.rect(22, 22, 10, 14, "#aa151b", rx=2, stroke="#c8a000", stroke_width=1)


def flag_il(d):
    d.rect(0, 0, FLAG_W, FLAG_H, F_WHITE)
    d.rect(0, 6, FLAG_W, 8, "#0038b8")
    d.rect(0, 46, FLAG_W, 8, "#0038b8")
    for rot in (0, 180):
        pts = [(45 + 11 * math.cos(math.radians(rot - 90 + 120 * k)), 30 + 11 * math.sin(math.radians(rot - 90 + 120 * k)))
               for k in range(3)]
        d.poly(pts, "none", stroke="#0038b8", stroke_width=2.2, stroke_linejoin="round")


def flag_cz(d):
    hstripes(d, [F_WHITE, "#d7141a"])
    d.poly([(0, 0), (45, 30), (0, 60)], "#11457e")


def flag_ph(d):
    hstripes(d, ["#0038a8", "#ce1126"])
    d.poly([(0, 0), (52, 30), (0, 60)], F_WHITE)
    d.circle(17, 30, 6, "#fcd116")


def flag_cl(d):
    hstripes(d, [F_WHITE, "#d52b1e"])
    d.rect(0, 0, 30, 30, "#0039a6")
    d.poly(star5(15, 15, 7), F_WHITE)


def flag_my(d):
    hstripes(d, ["#cc0001", F_WHITE] * 7)
    d.rect(0, 0, 45, 34.3, "#010066")
    crescent(d, 17, 17, 11, "#fc0", "#010066", 0.3)
    d.poly(star5(32, 17, 7, inner=0.5), "#fc0")


def flag_sg(d):
    hstripes(d, ["#ef3340", F_WHITE])
    crescent(d, 17, 15, 9, F_WHITE, "#ef3340", 0.35)
    for k in range(5):
        a = -math.pi / 2 + k * 2 * math.pi / 5
        d.poly(star5(25 + 5 * math.cos(a), 15 + 5 * math.sin(a), 2), F_WHITE)


def flag_th(d):
    hstripes(d, ["#a51931", F_WHITE, "#2d2a4a", "#2d2a4a", F_WHITE, "#a51931"])


def flag_lv(d):
    hstripes(d, ["#9e3039", F_WHITE, "#9e3039"], [2, 1, 2])


def flag_ng(d):
    vstripes(d, ["#008751", F_WHITE, "#008751"])


def flag_co(d):
    hstripes(d, ["#fcd116", "#003893", "#ce1126"], [2, 1, 1])


def flag_vn(d):
    flag_cn(d, vn=True)


def flag_nz(d):
    flag_au(d, nz=True)


def flag_ie(d):
    vstripes(d, ["#169b62", F_WHITE, "#ff883e"])


def flag_unknown(d):
    """No country: a white flag with the game's candy swirl."""
    d.rect(0, 0, FLAG_W, FLAG_H, "#fff5fa")
    d.circle(45, 30, 17, "#ff6fb5", stroke="#c23c84", stroke_width=2)
    d.path("M45 30 m-2 0 a2 2 0 1 1 4 0 a5 5 0 1 1 -10 0 a9 9 0 1 1 18 0 a13 13 0 1 1 -26 0", "none",
           stroke=F_WHITE, stroke_width=2.2, stroke_linecap="round")


# Codes the country menu offers, in menu order; "zz" (no country) stays last: a player whose
# country was never found ("rd") shows it.
FLAGS = [
    ("ae", flag_ae), ("ar", flag_ar), ("at", lambda d: hstripes(d, ["#ed2939", F_WHITE, "#ed2939"])),
    ("au", flag_au), ("bd", flag_bd), ("be", lambda d: vstripes(d, [F_BLACK, "#fdda24", "#ef3340"])),
    ("bg", lambda d: hstripes(d, [F_WHITE, "#00966e", "#d62612"])), ("br", flag_br), ("ca", flag_ca),
    ("ch", flag_ch), ("cl", flag_cl), ("cn", flag_cn), ("co", flag_co), ("cz", flag_cz),
    ("de", lambda d: hstripes(d, [F_BLACK, "#dd0000", "#ffce00"])),
    ("dk", lambda d: nordic(d, "#c8102e", F_WHITE, width=8)),
    ("ee", lambda d: hstripes(d, ["#0072ce", F_BLACK, F_WHITE])), ("eg", flag_eg), ("es", flag_es),
    ("fi", lambda d: nordic(d, F_WHITE, "#002f6c", width=14)),
    ("fr", lambda d: vstripes(d, ["#002395", F_WHITE, "#ed2939"])), ("gb", flag_gb), ("gr", flag_gr),
    ("hu", lambda d: hstripes(d, ["#ce2939", F_WHITE, "#477050"])),
    ("id", lambda d: hstripes(d, ["#ce1126", F_WHITE])), ("ie", flag_ie), ("il", flag_il), ("in", flag_in),
    ("is", lambda d: nordic(d, "#02529c", F_WHITE, "#dc1e35", width=12)),
    ("it", lambda d: vstripes(d, ["#009246", F_WHITE, "#ce2b37"])), ("jp", flag_jp), ("kr", flag_kr),
    ("lt", lambda d: hstripes(d, ["#fdb913", "#006a44", "#c1272d"])), ("lv", flag_lv), ("mx", flag_mx),
    ("my", flag_my), ("ng", flag_ng), ("nl", lambda d: hstripes(d, ["#ae1c28", F_WHITE, "#21468b"])),
    ("no", lambda d: nordic(d, "#ba0c2f", F_WHITE, "#00205b", width=12)), ("nz", flag_nz),
    ("pe", lambda d: vstripes(d, ["#d91023", F_WHITE, "#d91023"])), ("ph", flag_ph), ("pk", flag_pk),
    ("pl", lambda d: hstripes(d, [F_WHITE, "#dc143c"])), ("pt", flag_pt),
    ("ro", lambda d: vstripes(d, ["#002b7f", "#fcd116", "#ce1126"])),
    ("ru", lambda d: hstripes(d, [F_WHITE, "#0039a6", "#d52b1e"])), ("sa", flag_sa),
    ("se", lambda d: nordic(d, "#006aa7", "#fecc00", width=10)), ("sg", flag_sg), ("th", flag_th),
    ("tr", flag_tr), ("ua", lambda d: hstripes(d, ["#0057b7", "#ffd700"])), ("us", flag_us), ("vn", flag_vn),
    ("za", flag_za), ("zz", flag_unknown),
]


def draw_flag(draw):
    doc = Doc(FLAG_W, FLAG_H)
    draw(doc)
    doc.rect(0.5, 0.5, FLAG_W - 1, FLAG_H - 1, "none", stroke="#2a0f3a", stroke_width=1, stroke_opacity=0.35)
    return doc


# The avatar set: twenty candy faces on coloured badges. Avatar N is file N; number 1 is the
# default a new player wears.
AVATAR_BACKS = ["#ffd6ec", "#cdeeff", "#e3d0ff", "#d6f5c8", "#fff2b0", "#ffd9c2", "#c9f2ec", "#f5d0d0",
                "#dfe4ff", "#fbe3ff"]


def face(doc, cx, cy, s, mood=0):
    for ex in (-0.28, 0.28):
        doc.ellipse(cx + ex * s, cy - 0.05 * s, 0.11 * s, 0.14 * s, WHITE)
        doc.circle(cx + ex * s + 0.02 * s, cy - 0.02 * s, 0.07 * s, "#3a1f0a")
        doc.circle(cx + ex * s + 0.045 * s, cy - 0.06 * s, 0.025 * s, WHITE)
    if mood == 1:  # open smile
        doc.path(f"M{num(cx - 0.2 * s)} {num(cy + 0.2 * s)} Q{num(cx)} {num(cy + 0.5 * s)} {num(cx + 0.2 * s)} "
                 f"{num(cy + 0.2 * s)} Z", "#7a1e3a")
    else:
        doc.path(f"M{num(cx - 0.18 * s)} {num(cy + 0.22 * s)} Q{num(cx)} {num(cy + 0.38 * s)} {num(cx + 0.18 * s)} "
                 f"{num(cy + 0.22 * s)}", "none", stroke="#3a1f0a", stroke_width=max(2.0, 0.05 * s),
                 stroke_linecap="round")
    for ex in (-0.42, 0.42):
        doc.ellipse(cx + ex * s, cy + 0.18 * s, 0.09 * s, 0.05 * s, "#ff6f9a", opacity=0.5)


def avatar_body(doc, kind, cx, cy):
    if kind < 6:  # the six pieces
        pal = COLOURS[kind][1:]
        pts = place(SHAPE_PTS[SHAPES[kind]], cx, cy, 40)
        body(doc, pts, pal, line_w=3.5)
        face(doc, cx, cy + (8 if SHAPES[kind] in ("drop",) else 2), 40, kind % 2)
    elif kind == 6:  # gingerbread
        pts = circle_pts(cx, cy, 38)
        body(doc, pts, GINGER, line_w=3.5)
        doc.path(f"M{cx - 30} {cy + 20} Q{cx} {cy + 34} {cx + 30} {cy + 20}", "none", stroke=WHITE, stroke_width=3,
                 stroke_dasharray="5 4")
        face(doc, cx, cy - 2, 38)
    elif kind == 7:  # marshmallow
        doc.rect(cx - 34, cy - 36, 68, 72, doc.radial([(0, MALLOW[0]), (60, MALLOW[1]), (100, MALLOW[2])]), rx=22,
                 stroke=MALLOW[3], stroke_width=3)
        face(doc, cx, cy, 36, 1)
    elif kind == 8:  # donut
        doc.circle(cx, cy, 38, "#e0a060", stroke="#8c4b1d", stroke_width=3)
        doc.circle(cx, cy - 2, 33, "#ff8cc4")
        for k in range(8):
            a = k * math.pi / 4 + 0.3
            doc.rect(cx + 24 * math.cos(a) - 3, cy + 24 * math.sin(a) - 1.5, 6, 3, COLOURS[k % 6][2])
        face(doc, cx, cy - 2, 30, 1)
    else:  # cupcake
        doc.poly([(cx - 30, cy + 4), (cx + 30, cy + 4), (cx + 22, cy + 40), (cx - 22, cy + 40)],
                 doc.linear([(0, "#9fd8ff"), (100, "#3f8fd8")]), stroke="#123e73", stroke_width=3)
        doc.ellipse(cx, cy - 6, 38, 26, doc.radial([(0, "#fff6fb"), (100, "#ffb6da")]), stroke="#c23c84",
                    stroke_width=3)
        doc.circle(cx, cy - 34, 7, "#ee2f4a", stroke="#630515", stroke_width=2)
        face(doc, cx, cy - 6, 30)


def avatar_extra(doc, kind, cx, cy):
    if kind == 0:  # a bow
        doc.poly([(cx, cy), (cx - 16, cy - 10), (cx - 16, cy + 10)], "#ff3b6b", stroke="#6e0a25", stroke_width=2)
        doc.poly([(cx, cy), (cx + 16, cy - 10), (cx + 16, cy + 10)], "#ff3b6b", stroke="#6e0a25", stroke_width=2)
        doc.circle(cx, cy, 4, "#ff3b6b", stroke="#6e0a25", stroke_width=2)
    else:  # a party hat
        doc.poly([(cx - 13, cy + 8), (cx + 13, cy + 8), (cx, cy - 22)], doc.linear([(0, GOLD[0]), (100, GOLD[2])]),
                 stroke=GOLD[3], stroke_width=2, stroke_linejoin="round")
        doc.circle(cx, cy - 22, 4, "#58c2ff", stroke="#123e73", stroke_width=1.5)


def draw_avatar_icon(n):
    """Avatar number n (1..20)."""
    k = n - 1
    kind, variant = k % 10, k // 10
    doc = Doc(128, 128)
    back = AVATAR_BACKS[(k * 3) % len(AVATAR_BACKS)]
    doc.circle(64, 64, 62, doc.radial([(0, WHITE), (100, back)], 40, 30, 80), stroke="#c4487f", stroke_width=3)
    avatar_body(doc, kind, 64, 70)
    if variant:
        avatar_extra(doc, (k // 10 + kind) % 2, 64 + (18 if kind % 2 else -18), 30)
    return doc


def draw_medal(pal):
    doc = Doc(80, 96)
    doc.poly([(24, 0), (40, 0), (40, 46), (30, 40), (20, 46)], "#58c2ff", stroke="#123e73", stroke_width=2)
    doc.poly([(40, 0), (56, 0), (60, 46), (50, 40), (40, 46)], "#ff6fb5", stroke="#6e1747", stroke_width=2)
    doc.circle(40, 60, 30, doc.radial([(0, pal[0]), (60, pal[1]), (100, pal[2])], 40, 30, 78), stroke=pal[3],
               stroke_width=3)
    doc.poly(star5(40, 61, 15, inner=0.45), pal[0], stroke=pal[3], stroke_width=1.5, stroke_linejoin="round")
    return doc


def build_social_art(root):
    for code, draw in FLAGS:
        write(root, f"FlagsCountry/{code}", draw_flag(draw))
    for n in range(1, 21):
        write(root, f"Avatars/Avatar{n}", draw_avatar_icon(n))
    write(root, "Avatars/Medal1", draw_medal(GOLD))
    write(root, "Avatars/Medal2", draw_medal(STEEL))
    write(root, "Avatars/Medal3", draw_medal(("#ffd9b0", "#d98a4a", "#a0541a", "#5a2a08")))



def build(root):
    for i, (name, *_rest) in enumerate(COLOURS):
        write(root, f"Cookies/{name}", draw_cookie(i))
        write(root, f"Cookies/{name}_column_breaker", draw_line_breaker(i, "column"))
        write(root, f"Cookies/{name}_row_breaker", draw_line_breaker(i, "row"))
        write(root, f"Cookies/{name}_x_breaker", draw_line_breaker(i, "x"))
        write(root, f"Cookies/{name}_bomb_breaker", draw_bomb_breaker(i))
        write(root, f"Items/gingerbread_{i + 1}", draw_gingerbread(i))
        write(root, f"Items/rock_candy_{i + 1}", draw_rock_candy(i))
    write(root, "Cookies/rainbow", draw_rainbow())
    write(root, "Items/marshmallow", draw_marshmallow())
    write(root, "Items/gingerbread_generic", draw_gingerbread(None))
    write(root, "Items/rock_candy_generic", draw_rock_candy(None))
    for k in range(1, 7):
        write(root, f"Items/chocolate_{k}", draw_chocolate(k))
    for k in range(1, 21):
        write(root, f"Items/collectible_{k}", draw_collectible(k))
    write(root, "Items/collectible_box", draw_collectible_box())
    for k in range(1, 4):
        write(root, f"Items/waffle_{k}", draw_waffle(k))
    write(root, "Items/cage_1", draw_cage())
    write(root, "Items/column_row_breaker", draw_generic_line())
    write(root, "Items/generic_bomb_breaker", draw_bomb_breaker(2, NEUTRAL, 2))
    write(root, "Items/generic_x_breaker", draw_generic_x())

    write(root, "PlayScene/TileLayer/LightTile", draw_tile(TILE_LIGHT))
    write(root, "PlayScene/TileLayer/DarkTile", draw_tile(TILE_DARK))
    for folder, side, seconds, thirds in BORDER_SIDES:
        for a in seconds:
            for b in thirds:
                write(root, f"PlayScene/TileLayer/{folder}/{side}_{a}{b}", draw_border(side, a, b))
    write(root, "PlayScene/UI/StarGold", draw_star_gold())
    write(root, "PlayScene/UI/StarSlot", draw_star_slot())
    write(root, "PlayScene/UI/Coin", draw_coin())
    write(root, "PlayScene/UI/Tick", draw_tick())
    write(root, "PlayScene/UI/MovesBadge", draw_moves_badge())
    write(root, "PlayScene/UI/Panel", draw_ui_panel())
    write(root, "PlayScene/UI/Button", draw_ui_button())
    write(root, "PlayScene/Help/Shadow", draw_help_shadow())
    write(root, "PlayScene/Help/HelpTileLine", draw_help_tile_line())
    write(root, "PlayScene/Help/Hand", draw_help_hand())
    write(root, "PlayScene/Help/Arrow", draw_help_arrow())

    for i, (name, light, base, dark, line) in enumerate(COLOURS):
        t = TITLES[i]
        write(root, f"Effects/Cookie Explosion ({t})", glow_disc(120, base))
        write(root, f"Effects/Explosion ({t})", ring(300, base, light))
        write(root, f"Effects/Striped ({t})", burst_star(160, base))
        write(root, f"Effects/Parts/crumb_{name}", crumb(i))
        write(root, f"Effects/Parts/head_{name}", beam_head(base, light))
        write(root, f"StripeAnim/StripeAnim{i + 1}", beam(72, 1920, base, light))
        write(root, f"StripeAnim/BigStripeAnim{i + 1}", big_beam(288, 1920, base, light))
    write(root, "StripeAnim/XStripeAnim1", beam(72, 2720, "#ff5fa2", "#ffc2dd"))
    write(root, "StripeAnim/XStripeAnim2", beam(72, 2720, GOLD[1], GOLD[0]))
    write(root, "StripeAnim/RowStripeAnim", beam(1920, 72, GOLD[1], GOLD[0]))
    write(root, "Effects/Parts/head_white", beam_head("#ff9ac8", "#ffe0ef"))
    write(root, "Effects/Moves Ring", ring(180, GOLD[1], GOLD[0], 0.2))
    write(root, "Effects/Marshmallow Explosion", glow_disc(140, "#ffc8de"))
    write(root, "Effects/Parts/puff", puff(50, "#ffe6f0", "#f3b6cf"))
    write(root, "Effects/Chocolate Explosion", glow_disc(140, CHOCOLATE[1], "#e8c0a0"))
    write(root, "Effects/Parts/chunk", chunk(30))
    write(root, "Effects/Rainbow", swirl(140))
    write(root, "Effects/Parts/spark", burst_star(40, GOLD[0]))
    write(root, "Effects/Booster Active", booster_ring(130))
    write(root, "PlayScene/UI/IconHammer", draw_icon_hammer())
    write(root, "PlayScene/UI/IconRow", draw_icon_line(False))
    write(root, "PlayScene/UI/IconColumn", draw_icon_line(True))
    write(root, "PlayScene/UI/IconSwap", draw_icon_swap())
    write(root, "PlayScene/UI/IconHint", draw_icon_hint())
    write(root, "Effects/Selection", cell_frame(120, GOLD[1], WHITE))
    write(root, "Effects/Cursor", cell_frame(120, "#3fd0ff", WHITE, dashed=True))
    write(root, "Effects/StarExplode", burst_star(140, GOLD[1]))
    write(root, "Effects/Parts/star", mini_star(36, GOLD))
    write(root, "Effects/EffectCoinExplosion", glow_disc(140, GOLD[1]))
    write(root, "Effects/Parts/coin", mini_coin(36))
    write(root, "Effects/BonusFly", burst_star(140, GOLD[0], 5))
    write(root, "Effects/JewelCreatEndGame", glow_disc(140, GOLD[0]))
    build_rewards(root)
    build_app_art(root)
    build_social_art(root)

    write(root, "Adverts/Backdrop", draw_advert_backdrop())
    write(root, "Adverts/Sunburst", draw_sunburst())
    write(root, "Adverts/IconOrchard", draw_icon_orchard())
    write(root, "Adverts/IconComets", draw_icon_comets())
    write(root, "Adverts/IconGummies", draw_icon_gummies())
    write(root, "Adverts/IconGeneric", draw_icon_generic())
    write(root, "Adverts/Ring", draw_ring())
    write(root, "Adverts/RingBack", draw_ring_back())
    write(root, "Adverts/Close", draw_close())
    # The game's own row in the more-games list wears its menu icon.
    write(root, "Adverts/IconSweetfall", draw_game_icon())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content")
    build(root)
    # The menu icon is not content: it is installed beside the desktop entry. Its PNG sizes
    # come from tools/art/make_icons.sh.
    icon = os.path.join(here, "..", "..", "packaging", "icons", "sweetfall.svg")
    os.makedirs(os.path.dirname(icon), exist_ok=True)
    with open(icon, "w", encoding="utf-8", newline="\n") as f:
        f.write(draw_game_icon().text())
    total = sum(n for _, n in WRITTEN)
    biggest = max(WRITTEN, key=lambda w: w[1])
    print(f"{len(WRITTEN)} pictures, {total // 1024} KB, largest {biggest[0]} ({biggest[1] // 1024} KB)")


if __name__ == "__main__":
    main()
