#pragma once
// A scroll view: dragging moves `content` inside `viewport` (this object's rect when empty) on
// the enabled axes. Touches reach it through any graphic inside it (give the viewport an
// Image; a fully transparent one still catches touches); buttons in the content keep their
// presses until the finger moves past the drag threshold, then the scroll view takes over.
//
// movementType: Unrestricted; Elastic (the content may be pulled past its edges, with
// resistance, and springs back in `elasticity` seconds); Clamped (never past the edges).
// With inertia the content keeps the release velocity, slowing by decelerationRate per second.
// Content smaller than the viewport rests at the side its pivot names.

#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect final : public Behaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IInitializePotentialDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<Vector2> onValueChanged;  // the normalized position after each change

    Vector2 velocity;  // canvas units per second

    // 0 = left / bottom edge of the content in view, 1 = right / top edge.
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return m_dragging; }
    // Gliding or springing back: something changes every frame.
    bool IsMoving() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    static const std::vector<ScrollRect*>& All();
    ScrollRect();
    ~ScrollRect() override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* View() const;
    // View and content bounds in the content parent's space (where content moves).
    bool ComputeBounds(Bounds& view, Bounds& contentBounds) const;
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 p);
    Vector2 PointerInContentParent(Vector2 screen) const;
    void SetNormalized(float v, int axis);

    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
    bool m_hasPrev = false;
};

}  // namespace engine::ui
