/*
 * Turns the scene tree into an ordered list of sprites and masks, then into pixel rectangles.
 * CollectWorld walks both scenes and stores a world pose for each sprite it keeps. ComputeQuad and
 * MaskPixels take those poses and areas through a ViewTransform into output pixels, and QuadPixels
 * widens a quad to whole pixels for the two clip functions. World y grows upwards and pixel y
 * downwards; the sign change sits in ViewTransform, so the code after it works in top-left
 * coordinates.
 */
#include "engine/render/SpriteDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    // The defaults are the identity, so a root visited with Affine{} lands at its own local
    // placement.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Applies `local` first and this map second. With a parent scaled by 2 at x = 10 and a child
    // at x = 3, tx becomes 2 * 3 + 10 = 16.
    Affine Then(const Affine& local) const {  // this ∘ local
        return {a * local.a + c * local.b,        b * local.a + d * local.b,
                a * local.c + c * local.d,        b * local.c + d * local.d,
                a * local.tx + c * local.ty + tx, b * local.tx + d * local.ty + ty};
    }
};

// Scales, then rotates, then moves. (a, b) is where the local x axis ends up: a 90 degree turn
// with scale (2, 1) gives a = 0, b = 2, c = -1, d = 0.
Affine LocalAffine(const Transform& t) {
    float r = t.localRotation * Mathf::Deg2Rad;
    float cs = t.localRotation == 0 ? 1.f : std::cos(r), sn = t.localRotation == 0 ? 0.f : std::sin(r);
    return {cs * t.localScale.x, sn * t.localScale.x, -sn * t.localScale.y,
            cs * t.localScale.y, t.localPosition.x,   t.localPosition.y};
}

// One Walker must serve the whole walk: `order` runs on across roots and scenes, which keeps each
// sprite's treeOrder unique.
struct Walker {
    WorldDrawList& out;
    uint32_t order = 0;

    void Visit(GameObject* go, const Affine& parent, float parentRotation, Vector2 parentScale) {
        // Returning here also skips the children, so an inactive parent hides its whole subtree.
        if (!go->activeSelf() || go->IsBeingDestroyed()) return;
        const Transform& t = *go->transform();
        Affine world = parent.Then(LocalAffine(t));
        // Rotation is summed and scale multiplied apart from the matrix, which supplies the
        // position alone. Skew from a turned child under an unevenly scaled parent therefore moves
        // descendants but does not bend their pictures.
        float rotation = parentRotation + t.localRotation;
        Vector2 scale{parentScale.x * t.localScale.x, parentScale.y * t.localScale.y};
        WorldPose pose{{world.tx, world.ty}, rotation, scale};
        for (const auto& c : go->components()) {
            Component* comp = c.get();
            if (comp == go->transform() || comp->IsBeingDestroyed()) continue;
            if (auto* sr = ComponentCast<SpriteRenderer>(comp)) {
                if (sr->enabled() && sr->sprite && sr->color.a * sr->sprite->tint.a > 0)
                    out.sprites.push_back({sr, pose, order++});
            } else if (auto* mask = ComponentCast<SpriteMask>(comp)) {
                // The size is made positive so that a mirrored object still gives MaskPixels a
                // left edge before its right one. Rotation is not carried: a mask stays
                // axis-aligned.
                if (mask->enabled())
                    out.masks.push_back(
                        {mask,
                         pose.position,
                         {std::fabs(mask->size.x * scale.x), std::fabs(mask->size.y * scale.y)}});
            }
        }
        // Children come after their parent's own sprites, so on equal layer and order they are
        // drawn over it.
        for (Transform* child : t.children()) Visit(child->gameObject(), world, rotation, scale);
    }
};

// Halves go up for negative values too (-1.5 gives -1), so moving everything by whole pixels does
// not change how edges round.
int RoundPixel(float v) {
    return int(std::floor(v + 0.5f));
}

// Appends what is left of `a` once `b` is cut out, as up to four disjoint strips. Cutting {2, 3,
// 4, 5} from {0, 0, 10, 10} leaves {0, 0, 10, 3}, {0, 8, 10, 2}, {0, 3, 2, 5} and {6, 3, 4, 5}: 80
// pixels, which is 100 - 20.
void Subtract(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out) {
    PixelRect i = a.Intersect(b);
    if (i.Empty()) {
        out.push_back(a);
        return;
    }
    auto add = [&](PixelRect r) {
        if (!r.Empty()) out.push_back(r);
    };
    // The strips above and below take the full width, the side ones just the rows between, so no
    // corner is covered twice.
    add({a.x, a.y, a.w, i.y - a.y});                      // above
    add({a.x, i.y + i.h, a.w, a.y + a.h - (i.y + i.h)});  // below
    add({a.x, i.y, i.x - a.x, i.h});                      // left
    add({i.x + i.w, i.y, a.x + a.w - (i.x + i.w), i.h});  // right
}

}  // namespace

// Rectangles that merely touch give an empty result, and sizes come out as 0 rather than negative.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Empty inputs are not skipped: {0, 0, 0, 0} with {5, 5, 2, 2} gives {0, 0, 7, 7}.
PixelRect PixelRect::Hull(const PixelRect& o) const {
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

ViewTransform ViewTransform::For(const Camera& camera, int outputWidth, int outputHeight) {
    ViewTransform v;
    const Rect& r = camera.rect;
    float w = float(outputWidth), h = float(outputHeight);
    // camera.rect holds fractions of the output measured from the bottom. With y = 0 and height
    // 0.5 on 1000 rows, the viewport starts at row 500.
    v.viewport = {r.x * w, h - (r.y + r.height) * h, r.width * w, r.height * h};
    v.outputHeight = outputHeight;
    Vector3 c = camera.transform()->position();
    v.center = {c.x, c.y};
    // Half the viewport's height shows orthographicSize units: 1080 pixels at size 5 give 108 per
    // unit. The fallback avoids dividing by zero.
    v.pixelsPerUnit = camera.orthographicSize > 0 ? v.viewport.height / (2 * camera.orthographicSize) : 1.f;
    return v;
}

// With an 800 x 600 viewport at the origin, centre (0, 0) and 60 pixels per unit, world (1, 1)
// lands on (460, 240).
Vector2 ViewTransform::WorldToPixel(Vector2 w) const {
    return {viewport.x + viewport.width * 0.5f + (w.x - center.x) * pixelsPerUnit,
            viewport.y + viewport.height * 0.5f - (w.y - center.y) * pixelsPerUnit};
}

Vector2 ViewTransform::PixelToWorld(Vector2 p) const {
    return {center.x + (p.x - viewport.x - viewport.width * 0.5f) / pixelsPerUnit,
            center.y - (p.y - viewport.y - viewport.height * 0.5f) / pixelsPerUnit};
}

// Rounds both edges and subtracts, so adjoining viewports meet. From 10.5 with width 10.5 the
// edges are 11 and 21, giving 10; rounding the width itself would give 11 and overlap the
// neighbour.
PixelRect ViewTransform::ViewportPixels() const {
    int x0 = RoundPixel(viewport.x), y0 = RoundPixel(viewport.y);
    return {x0, y0, RoundPixel(viewport.x + viewport.width) - x0,
            RoundPixel(viewport.y + viewport.height) - y0};
}

SpriteQuad ComputeQuad(const Sprite& sprite, const WorldPose& pose, bool flipX, const ViewTransform& view) {
    SpriteQuad q;
    q.w = std::fabs(pose.scale.x) * sprite.size.x * view.pixelsPerUnit;
    q.h = std::fabs(pose.scale.y) * sprite.size.y * view.pixelsPerUnit;
    // A negative scale mirrors the picture about its pivot, as flipX does.
    q.flipH = flipX != (pose.scale.x < 0);
    q.flipV = pose.scale.y < 0;
    // The pivot is mirrored with the picture, so the pivot point stays on the pose's position:
    // 0.25 becomes 0.75.
    float px = q.flipH ? 1 - sprite.pivot.x : sprite.pivot.x;
    float py = q.flipV ? 1 - sprite.pivot.y : sprite.pivot.y;
    Vector2 p = view.WorldToPixel(pose.position);
    q.pivotX = px * q.w;
    q.pivotY = (1 - py) * q.h;  // pivot is measured from the bottom; pixels grow downwards
    q.x = p.x - q.pivotX;
    q.y = p.y - q.pivotY;
    q.angle = -pose.rotation;  // counter-clockwise in the world is clockwise-negative on screen
    if (q.angle == 0) {
        q.bounds = {q.x, q.y, q.w, q.h};
    } else {
        float r = q.angle * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        // Turns the four corners about the pivot and takes their extremes. A 4 x 2 quad turned 90
        // degrees about its centre gets bounds 2 wide and 4 high.
        for (float cx : {-q.pivotX, q.w - q.pivotX})
            for (float cy : {-q.pivotY, q.h - q.pivotY}) {
                float x = p.x + cx * cs - cy * sn, y = p.y + cx * sn + cy * cs;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        q.bounds = {minX, minY, maxX - minX, maxY - minY};
    }
    return q;
}

// Refills `out` from empty. The entries hold plain pointers, so the list must be used before any
// of those components is destroyed.
void CollectWorld(Engine& engine, WorldDrawList& out) {
    out.sprites.clear();
    out.masks.clear();
    Walker walker{out};
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (GameObject* root : scene->roots) walker.Visit(root, Affine{}, 0, {1, 1});
    std::sort(out.sprites.begin(), out.sprites.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.renderer->sortingLayer != b.renderer->sortingLayer)
            return a.renderer->sortingLayer < b.renderer->sortingLayer;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        // std::sort does not keep equal elements in place; the unique tree order settles ties, so
        // overlapping sprites do not swap between frames.
        return a.treeOrder < b.treeOrder;
    });
}

PixelRect MaskPixels(const MaskArea& m, const ViewTransform& view) {
    Vector2 topLeft = view.WorldToPixel({m.center.x - m.size.x * 0.5f, m.center.y + m.size.y * 0.5f});
    Vector2 bottomRight = view.WorldToPixel({m.center.x + m.size.x * 0.5f, m.center.y - m.size.y * 0.5f});
    int x0 = RoundPixel(topLeft.x), y0 = RoundPixel(topLeft.y);
    return {x0, y0, RoundPixel(bottomRight.x) - x0, RoundPixel(bottomRight.y) - y0};
}

// Bounds from 10.2 to 15.7 become pixels 10 to 16, so partly covered pixels are included.
PixelRect QuadPixels(const SpriteQuad& q) {
    int x0 = int(std::floor(q.bounds.x)), y0 = int(std::floor(q.bounds.y));
    int x1 = int(std::ceil(q.bounds.x + q.bounds.width)), y1 = int(std::ceil(q.bounds.y + q.bounds.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

void InsideMaskClips(const PixelRect& spriteBounds, const std::vector<PixelRect>& masks,
                     const PixelRect& viewport, std::vector<PixelRect>& out) {
    out.clear();
    PixelRect visible = spriteBounds.Intersect(viewport);
    if (visible.Empty()) return;
    for (const PixelRect& m : masks) {
        PixelRect clip = m.Intersect(visible);
        if (!clip.Empty()) out.push_back(clip);
    }
}

void OutsideMaskClips(const PixelRect& spriteBounds, const std::vector<PixelRect>& masks,
                      const PixelRect& viewport, std::vector<PixelRect>& out) {
    out.clear();
    PixelRect visible = spriteBounds.Intersect(viewport);
    if (visible.Empty()) return;
    out.push_back(visible);
    std::vector<PixelRect> next;
    for (const PixelRect& m : masks) {
        // A mask that misses the visible part cannot touch any piece of it, so the pieces need no
        // copying.
        if (m.Intersect(visible).Empty()) continue;
        next.clear();
        // Each mask is cut from what the earlier ones left. Pieces start as one rectangle and are
        // only split, so they stay disjoint and no pixel is drawn twice.
        for (const PixelRect& piece : out) Subtract(piece, m, next);
        out.swap(next);
        if (out.empty()) return;
    }
}

}  // namespace engine
