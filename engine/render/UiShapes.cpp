/*
 * Turns a rect and fill or edge settings into drawing geometry, keeping no state between calls.
 * The straight fill and the slicing pair source rectangles with output ones, while the radial fill
 * gives points that carry their texture coordinate. Fill amounts are clamped to [0, 1]; slicing or
 * fanning a rect without area gives an empty list.
 */
#include "engine/render/UiShapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

PiecePlacement FillCrop(Rect dst, float texW, float texH, bool vertical, int origin, float amount, bool flipH,
                        bool flipV) {
    float a = std::clamp(amount, 0.f, 1.f);
    PiecePlacement p{{0, 0, texW, texH}, dst};
    if (!vertical) {
        bool fromRight = origin == 1;
        p.dst.width = dst.width * a;
        p.src.width = texW * a;
        if (fromRight) p.dst.x = dst.x + dst.width - p.dst.width;
        // Which end of the texture is shown: the left end, unless filling from the right, and
        // the other way round when mirrored.
        if (fromRight != flipH) p.src.x = texW - p.src.width;
    } else {
        bool fromTop = origin == 1;
        p.dst.height = dst.height * a;
        p.src.height = texH * a;
        if (!fromTop) p.dst.y = dst.y + dst.height - p.dst.height;  // y grows downwards
        // Source y grows downwards too, so a fill from the bottom shows the high-y end: texH 80 at
        // amount 0.25 gives src.y 60 and height 20, or src.y 0 with flipV.
        if (!fromTop != flipV) p.src.y = texH - p.src.height;
    }
    return p;
}

std::vector<PiecePlacement> NineSlice(Rect dst, float texW, float texH, SliceEdges border, SliceEdges edge) {
    auto clamp01 = [](float v) { return std::clamp(v, 0.f, 1.f); };
    float sl = clamp01(border.left) * texW, sr = clamp01(border.right) * texW;
    float st = clamp01(border.top) * texH, sb = clamp01(border.bottom) * texH;
    // Overlapping borders meet in the middle; the centre column then has no source width and is
    // dropped below.
    if (sl + sr > texW) sl = sr = texW / 2;
    if (st + sb > texH) st = sb = texH / 2;
    float dl = std::max(0.f, edge.left), dr = std::max(0.f, edge.right);
    float dt = std::max(0.f, edge.top), db = std::max(0.f, edge.bottom);
    // The second test avoids dividing by zero when the width is negative and both edges are 0.
    // Edges keep their ratio: 30 and 10 in a width of 20 become 15 and 5.
    if (dl + dr > dst.width && dl + dr > 0) {
        float k = dst.width / (dl + dr);
        dl *= k, dr *= k;
    }
    if (dt + db > dst.height && dt + db > 0) {
        float k = dst.height / (dt + db);
        dt *= k, db *= k;
    }
    const float sx[4] = {0, sl, texW - sr, texW}, sy[4] = {0, st, texH - sb, texH};
    const float dx[4] = {dst.x, dst.x + dl, dst.x + dst.width - dr, dst.x + dst.width};
    const float dy[4] = {dst.y, dst.y + dt, dst.y + dst.height - db, dst.y + dst.height};
    std::vector<PiecePlacement> out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) continue;
            out.push_back({s, d});
        }
    return out;
}

std::vector<FanPoint> RadialFan(Rect dst, float amount, int origin, bool clockwise) {
    std::vector<FanPoint> out;
    float a = std::clamp(amount, 0.f, 1.f);
    if (a <= 0 || dst.width <= 0 || dst.height <= 0) return out;
    // Work in the unit square [-1, 1]^2 with y up; angles in degrees, counter-clockwise.
    static const float kStart[4] = {-90, 0, 90, 180};
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float sweep = a * 360.f * (clockwise ? -1.f : 1.f);
    // Stretches the direction until its larger component is 1, so 30 degrees goes from (0.866,
    // 0.5) to (1, 0.577).
    auto onSquare = [](float deg) {
        float r = deg * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        float t = 1.f / std::max(std::fabs(c), std::fabs(s));
        return Vector2{c * t, s * t};
    };
    auto place = [&](Vector2 n) {
        Vector2 uv{(n.x + 1) * 0.5f, (1 - n.y) * 0.5f};
        return FanPoint{{dst.x + uv.x * dst.width, dst.y + uv.y * dst.height}, uv};
    };
    out.push_back(place({0, 0}));
    out.push_back(place(onSquare(start)));
    // Corners lie at 45 + 90k degrees; add those the sweep passes, in sweep order.
    const float dir = sweep < 0 ? -1.f : 1.f;
    const float total = std::fabs(sweep);
    // The first corner strictly past the start: from 0 it is 45 counter-clockwise and -45
    // clockwise.
    float first =
        dir > 0 ? std::floor((start - 45) / 90 + 1) * 90 + 45 : std::ceil((start - 45) / 90 - 1) * 90 + 45;
    // The margin skips a corner on which the sweep ends, as the closing point lands there: an
    // eighth from 0 adds none, a full turn adds four.
    for (float corner = first; std::fabs(corner - start) < total - 1e-3f; corner += 90 * dir) {
        float r = corner * Mathf::Deg2Rad;
        out.push_back(place({std::cos(r) > 0 ? 1.f : -1.f, std::sin(r) > 0 ? 1.f : -1.f}));
    }
    out.push_back(place(onSquare(start + sweep)));
    return out;
}

float DrawnAngle(float degrees) {
    float turn = std::fmod(degrees, 360.f);
    // fmod keeps the sign and stays below a full turn, so 359.9995 needs the second test. Other
    // angles return unreduced: 450 stays 450.
    if (std::fabs(turn) < 1e-3f || std::fabs(std::fabs(turn) - 360.f) < 1e-3f) return 0;
    return degrees;
}

}  // namespace engine
