/*
 * Flattens the UI tree into a list of draw items in painting order. Walk goes down each canvas
 * carrying the alpha and clip gathered from the ancestors, and Emit turns each graphic into screen
 * pixels with them. Items hold plain pointers to canvas and graphic, so the list must not outlive
 * those. Both entry points append to `out` without clearing it.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not overlap give zero size instead of a negative one, so everything below such
    // a clip is empty.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

struct Walker {
    const Canvas& canvas;
    std::vector<DrawItem>& out;

    void Emit(const UiGraphic& g, const RectTransform& rt, float alpha, bool clipped, Rect clip) {
        Transform* t = rt.transform();
        Rect r = rt.rect();
        Vector2 origin = canvas.WorldToScreen(t->TransformPoint({0, 0, 0}));
        // The screen length of one local unit along each axis includes every scale on the way.
        // Lengths lose the sign, which is why the flips come from lossyScale.
        Vector2 ax = canvas.WorldToScreen(t->TransformPoint({1, 0, 0})) - origin;
        Vector2 ay = canvas.WorldToScreen(t->TransformPoint({0, 1, 0})) - origin;
        Vector3 lossy = t->lossyScale();
        DrawItem item;
        item.canvas = &canvas;
        item.graphic = &g;
        item.scale = {ax.Magnitude(), ay.Magnitude()};
        item.flipX = lossy.x < 0;
        item.flipY = lossy.y < 0;
        item.pivot = origin;
        item.rotation = t->rotation() - canvas.transform()->rotation();
        float w = r.width * item.scale.x, h = r.height * item.scale.y;
        // Mirrored, the rect extends to the other side of the pivot.
        float left = item.flipX ? -(r.x + r.width) : r.x;
        // For example, y -20 and height 100 span -20 to 80 around the pivot; flipped, they span
        // -80 to 20, so the bottom is -80.
        float bottom = item.flipY ? -(r.y + r.height) : r.y;
        item.rect = {origin.x + left * item.scale.x, origin.y + bottom * item.scale.y, w, h};
        Color c = Multiply(g.color, g.stateTint);
        c.a *= alpha;
        item.color = c;
        item.clipped = clipped;
        item.clip = clip;
        out.push_back(item);
    }

    // Alpha and clip are passed by value, so what an object changes reaches its own subtree but
    // not its siblings. An inactive object ends the walk for its whole subtree.
    void Walk(Transform* t, float alpha, bool clipped, Rect clip) {
        GameObject* g = t->gameObject();
        if (!g->activeInHierarchy() || g->IsBeingDestroyed()) return;
        if (auto* group = g->GetComponent<CanvasGroup>()) alpha *= group->alpha;
        auto* rt = g->GetComponent<RectTransform>();
        auto* mask = g->GetComponent<Mask>();
        bool masking = mask && mask->isActiveAndEnabled();
        if (rt) {
            for (auto& c : g->components()) {
                auto* graphic = ComponentCast<UiGraphic>(c.get());
                if (!graphic || !graphic->isActiveAndEnabled()) continue;
                // A hidden mask graphic is not drawn, yet the mask still clips the children below.
                if (masking && !mask->showMaskGraphic) continue;
                Emit(*graphic, *rt, alpha, clipped, clip);
            }
            auto* rectMask = g->GetComponent<RectMask2D>();
            if (masking || (rectMask && rectMask->isActiveAndEnabled())) {
                // Narrowed only after the object's own graphics were emitted, so a mask clips its
                // children and not itself. Nested masks leave just the overlap.
                Rect own = rt->GetScreenRect();
                clip = clipped ? Intersect(clip, own) : own;
                clipped = true;
            }
        }
        for (auto* child : t->children()) Walk(child, alpha, clipped, clip);
    }
};

}  // namespace

void AppendDrawList(const Canvas& canvas, std::vector<DrawItem>& out) {
    // Held in a named variable so that it lasts through the whole walk.
    RectTransform::SyncedScope synced;
    Walker w{canvas, out};
    w.Walk(canvas.transform(), 1, false, {});
}

void BuildDrawList(std::vector<DrawItem>& out) {
    RectTransform::SyncedScope synced(true);  // only what is drawn
    for (Canvas* c : Canvas::InDrawOrder()) AppendDrawList(*c, out);
}

}  // namespace engine::ui
