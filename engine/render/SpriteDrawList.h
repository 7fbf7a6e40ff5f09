#pragma once
// What the world pass draws, worked out without SDL: the sprites in drawing order with their
// world poses, the active masks, where each lands in output pixels and which clip rectangles a
// masked sprite is drawn through. Kept free of SDL so it can be checked headless.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

namespace engine {

class Camera;
class Engine;

// Integer pixel rectangle in output coordinates (origin top-left, y down), as SDL clips.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
    PixelRect Intersect(const PixelRect& o) const;
    // The smallest rectangle holding both.
    PixelRect Hull(const PixelRect& o) const;
};

// World placement accumulated down the tree, like Transform's position/rotation/lossyScale.
struct WorldPose {
    Vector2 position;
    float rotation = 0;  // degrees, counter-clockwise
    Vector2 scale{1, 1};
};

// Camera to output pixels. The camera's rectangle (bottom-left origin in engine screen space)
// becomes a top-left viewport here.
struct ViewTransform {
    Vector2 center;           // world point at the middle of the viewport
    float pixelsPerUnit = 1;  // viewport height / (2 * orthographic size)
    Rect viewport;            // output pixels, origin top-left, y down
    int outputHeight = 0;

    static ViewTransform For(const Camera& camera, int outputWidth, int outputHeight);
    Vector2 WorldToPixel(Vector2 world) const;
    Vector2 PixelToWorld(Vector2 pixel) const;
    PixelRect ViewportPixels() const;
};

// Where a sprite lands: an unrotated destination rectangle, the pivot it turns about and the
// screen angle, in the terms SDL_RenderCopyEx takes.
struct SpriteQuad {
    float x = 0, y = 0, w = 0, h = 0;  // destination before rotation, top-left, pixels
    float pivotX = 0, pivotY = 0;      // rotation centre relative to (x, y)
    float angle = 0;                   // degrees clockwise on screen
    bool flipH = false, flipV = false;
    Rect bounds;  // axis-aligned bounds after rotation (top-left, y down)
    float LongerSide() const { return w > h ? w : h; }
};

SpriteQuad ComputeQuad(const Sprite& sprite, const WorldPose& pose, bool flipX, const ViewTransform& view);

struct SpriteDraw {
    SpriteRenderer* renderer = nullptr;
    WorldPose pose;
    uint32_t treeOrder = 0;
};

struct MaskArea {
    SpriteMask* mask = nullptr;
    Vector2 center;  // world
    Vector2 size;    // world, after scale
};

struct WorldDrawList {
    std::vector<SpriteDraw> sprites;  // in drawing order: layer, then order, then tree order
    std::vector<MaskArea> masks;      // active masks, tree order
};

// Walks the active scene then the persistent one, depth first, collecting enabled sprite
// renderers with a picture and enabled masks on active objects.
void CollectWorld(Engine& engine, WorldDrawList& out);

// A mask rectangle in output pixels. Edges are rounded one by one, so neighbouring cells share
// their edge pixel exactly: no gap and no double-drawn seam between masks.
PixelRect MaskPixels(const MaskArea& mask, const ViewTransform& view);
// The pixel bounds a quad may touch (float bounds widened to whole pixels).
PixelRect QuadPixels(const SpriteQuad& quad);

// Clip rectangles through which a masked sprite is drawn, each clipped to `viewport`. Inside:
// one per mask the sprite overlaps (masks do not overlap each other, so this is exactly their
// union). Outside: the sprite's bounds minus every mask, as disjoint rectangles.
void InsideMaskClips(const PixelRect& spriteBounds, const std::vector<PixelRect>& masks,
                     const PixelRect& viewport, std::vector<PixelRect>& out);
void OutsideMaskClips(const PixelRect& spriteBounds, const std::vector<PixelRect>& masks,
                      const PixelRect& viewport, std::vector<PixelRect>& out);

}  // namespace engine
