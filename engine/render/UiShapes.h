#pragma once
// Geometry of the UI's picture types in output pixels (origin top-left, y down), free of SDL:
// the part of a picture a horizontal or vertical fill shows, the nine pieces of a sliced
// picture, and the fan of a radial fill.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A turn in degrees as drawn: within a thousandth of a degree of upright (float noise from
// the transforms, whole turns) it is none, so the copy takes the plain path; a rotated copy
// on the software renderer makes a turned picture of the whole texture every frame.
float DrawnAngle(float degrees);

// A source rectangle in texture pixels and where it lands.
struct PiecePlacement {
    Rect src;
    Rect dst;
};

// Horizontal: origin 0 fills from the left, 1 from the right. Vertical: 0 from the bottom,
// 1 from the top. The shown part of the picture is cropped, not squeezed. `flipH`/`flipV`:
// the picture is drawn mirrored, so the crop is taken from the mirrored side of the texture.
PiecePlacement FillCrop(Rect dst, float texW, float texH, bool vertical, int origin, float amount, bool flipH,
                        bool flipV);

// Nine-slice: `border` cuts the picture (fractions of its width and height: left, bottom,
// right, top), `edge` is how thick each edge is drawn in pixels. Edges that would not fit
// shrink together. Empty pieces are left out.
struct SliceEdges {
    float left = 0, bottom = 0, right = 0, top = 0;
};
std::vector<PiecePlacement> NineSlice(Rect dst, float texW, float texH, SliceEdges border, SliceEdges edge);

// A radial fill as a fan: the centre first, then points on the rect's outline from the start
// (origin 0 bottom, 1 right, 2 top, 3 left) round by amount * 360 degrees, clockwise or not
// as seen on screen. Angles are taken in the picture's own square space, as texture
// coordinates are, so an eighth always reaches a corner. Each point carries its texture
// coordinate (u, v in [0, 1], v down).
struct FanPoint {
    Vector2 pos;
    Vector2 uv;
};
std::vector<FanPoint> RadialFan(Rect dst, float amount, int origin, bool clockwise);

}  // namespace engine
