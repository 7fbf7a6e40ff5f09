#pragma once
// The layout rectangle of a UI element, a component beside the element's Transform.
//
// Units are canvas units (a canvas is 720 units wide; see Canvas.h). Positions:
//  - Transform::localPosition (x, y) is the element's pivot relative to its parent's pivot, in
//    canvas units, so tweens that move, scale or rotate UI objects simply work.
//  - anchoredPosition is the same point measured from the anchor reference point (the point
//    between the parent's anchorMin and anchorMax corners, weighted by this pivot). It is a view
//    of localPosition that stays put when the parent's size changes (a window resize, a new
//    parent): the layout moves localPosition along, see Sync().
//  - size = sizeDelta + (anchorMax - anchorMin) * parent size; anchors 0..1 stretch with the
//    parent. An element under a parent without a RectTransform sees a parent of size 0.
//
// Screen pixels have their origin at the bottom-left, y up (as Input and the harness use).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

enum class Axis { Horizontal, Vertical };

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // The object's rect, added when it has none (one per object).
    static RectTransform* Of(GameObject* obj);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Edges relative to the anchor corners (for stretched elements: the margins).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fills the parent exactly: anchors 0..1, no margins, centred pivot.
    void Stretch();
    // Common set-up in one call: anchors at one point, given pivot, size and position.
    void Place(Vector2 anchor, Vector2 pivotAt, Vector2 size, Vector2 position);

    Vector2 size() const;
    Rect rect() const;  // in its own local space: the pivot is (0, 0)

    // World corners in order bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Axis-aligned bounds on the screen, in pixels.
    Rect GetScreenRect() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in this element's local space (canvas units, pivot at 0).
    Vector2 ScreenToLocalPoint(Vector2 screen) const;
    // Canvas units to screen pixels for this element (per axis, including every scale above).
    Vector2 PixelScale() const;

    // The root canvas this element is drawn on (on this object or above), or none.
    Canvas* canvas() const;

    // Brings localPosition in line with the parent's current rect, so anchoredPosition stays
    // what it was. Geometry queries do this for their chain; the UI system does it for every
    // element each frame, so code reading Transform::position() sees current values.
    void Sync();
    void SyncChain();
    static void SyncAll();
    // Syncs everything once and skips the per-query syncing while it lives: for walks over
    // the whole tree (hit tests, drawing) that change no layout. `activeOnly` (drawing) leaves
    // the elements of inactive objects, most of a map's thousands, to sync when next asked or
    // next active; a query on one inside the scope still syncs its chain.
    struct SyncedScope {
        explicit SyncedScope(bool activeOnly = false);
        ~SyncedScope();
        SyncedScope(const SyncedScope&) = delete;
        SyncedScope& operator=(const SyncedScope&) = delete;
    };
    static const std::vector<RectTransform*>& All();

    std::unique_ptr<Component> Clone() const override;

    RectTransform();
    ~RectTransform() override;

private:
    static void SyncPass(bool activeOnly);
    Vector2 AnchorReference() const;
    Vector2 AnchorReferenceUnder(const RectTransform* parentRect) const;
    Vector2 ParentSize() const;
    const RectTransform* ParentRect() const;
    const RectTransform* ParentRectOf(const Transform* parent) const;

    bool m_synced = false;
    // Sizes found during one SyncAll pass (nothing changes a size within it), so each rect's
    // chain of parent sizes is walked once per pass instead of once per descendant.
    mutable Vector2 m_passSize;
    mutable uint64_t m_passStamp = 0;
    ObjectId m_syncedParent;
    Vector2 m_syncedReference;
    Vector2 m_syncedLocal;
    uint64_t m_scopePass = 0;  // the synced scope's pass that last synced it
    // The parent's rect as last looked up, good while the parent and the set of rects stay.
    mutable ObjectId m_parentKey;
    mutable const RectTransform* m_parentRect = nullptr;
    mutable uint64_t m_parentEpoch = 0;
};

}  // namespace engine::ui
