/*
 * Moves a content rect under a pointer drag and keeps it going afterwards as a glide or a spring.
 * The drag handlers place the content relative to where the drag began, while Update samples the
 * velocity during the drag and spends it after release. Edge handling goes through ComputeBounds
 * and CalculateOffset, which work in the space of the content's parent, the same as its
 * localPosition, so offsets add to positions directly. Drag and glide write through
 * SetContentPosition, which raises onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {
// Built on first use, so the list exists before the first constructor registers in it. The
// pointers are non-owning, and creating or destroying a scroll view while iterating All()
// invalidates the iteration.
std::vector<ScrollRect*>& Scrolls() {
    static std::vector<ScrollRect*> v;
    return v;
}

float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Resistance when pulling past an edge: the further, the harder, never beyond the view size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // For example, 100 past the edge of a 400 view: 1 - 1 / 1.1375 = 0.121, times 400 shows about
    // 48.
    float r = (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize;
    return overStretching < 0 ? -r : r;
}

// A critically damped spring towards `target` (the usual game-maths smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for positive x, so a long frame cannot make
    // the spring diverge.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0) == (output > target)) {  // overshot
        output = target;
        velocity = 0;
    }
    return output;
}
}  // namespace

ScrollRect::ScrollRect() {
    Scrolls().push_back(this);
}
ScrollRect::~ScrollRect() {
    std::erase(Scrolls(), this);
}
const std::vector<ScrollRect*>& ScrollRect::All() {
    return Scrolls();
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

bool ScrollRect::ComputeBounds(Bounds& view, Bounds& cb) const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return false;
    Transform* parent = c->transform()->parent();
    // Takes the extremes of all four corners, so a rotated or mirrored rect still yields an
    // upright box with min below max.
    auto bounds = [&](RectTransform* r) {
        Vector3 corners[4];
        r->GetWorldCorners(corners);
        Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
        for (auto& w : corners) {
            Vector2 p = parent ? parent->InverseTransformPoint(w).xy() : w.xy();
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    };
    view = bounds(v);
    cb = bounds(c);
    // Content smaller than the view behaves as if it were as large, resting at its pivot's side.
    Vector2 size = cb.size(), centre = (cb.min + cb.max) * 0.5f, viewSize = view.size();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(viewSize, axis) - At(size, axis);
        if (excess > 0) {
            // For example, view 400, content 300, pivot 0: the centre moves by +50 and the size
            // becomes 400, so the left edge stays put and the spare 100 goes to the right.
            At(centre, axis) -= excess * (At(c->pivot, axis) - 0.5f);
            At(size, axis) = At(viewSize, axis);
        }
    }
    cb = {centre - size * 0.5f, centre + size * 0.5f};
    return true;
}

// Returns the correction that brings the content back to the view's edges once it has moved by
// `delta`; zero on disabled axes. Because ComputeBounds makes the content at least view-sized, a
// gap can open on one side of an axis only.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return offset;
    if (horizontal) {
        float minX = cb.min.x + delta.x, maxX = cb.max.x + delta.x;
        float maxOffset = view.max.x - maxX, minOffset = view.min.x - minX;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float minY = cb.min.y + delta.y, maxY = cb.max.y + delta.y;
        float maxOffset = view.max.y - maxY, minOffset = view.min.y - minY;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

Vector2 ScrollRect::ContentPosition() const {
    RectTransform* c = content.get();
    return c ? c->transform()->localPosition.xy() : Vector2{};
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector3& local = c->transform()->localPosition;
    Vector2 before = local.xy();
    if (horizontal) local.x = p.x;
    if (vertical) local.y = p.y;
    // The position is already written, so the normalized values and any listener see the new
    // place. Unchanged positions raise nothing.
    if (local.xy() != before)
        onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// Pointer movement has to be measured in the units of localPosition, or the content would drift
// from the finger under a scaled canvas.
Vector2 ScrollRect::PointerInContentParent(Vector2 screen) const {
    RectTransform* c = content.get();
    if (!c) return screen;
    Canvas* canvas = c->canvas();
    Vector3 w = canvas ? canvas->ScreenToWorld(screen) : Vector3(screen);
    Transform* parent = c->transform()->parent();
    return parent ? parent->InverseTransformPoint(w).xy() : w.xy();
}

// A press stops a glide before any drag begins, whichever button it is. An Elastic spring-back can
// still run, since m_dragging is not set yet.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !content) return;
    m_pointerStart = PointerInContentParent(e.position);
    m_contentStart = ContentPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != InputButton::Left) return;
    // Computed from the start of the drag rather than added up per event, so resistance does not
    // compound and a returning pointer brings the content back.
    Vector2 position = m_contentStart + (PointerInContentParent(e.position) - m_pointerStart);
    Vector2 offset = CalculateOffset(position - ContentPosition());
    position = position + offset;
    // The position now lies on the edge. The offset points inwards, so subtracting its rubber
    // value pushes the content out again: offset -100 in a 400 view leaves it about 48 past.
    if (movementType == MovementType::Elastic) {
        Bounds view, cb;
        if (ComputeBounds(view, cb)) {
            Vector2 viewSize = view.size();
            for (int axis = 0; axis < 2; ++axis)
                if (At(offset, axis) != 0)
                    At(position, axis) -= RubberDelta(At(offset, axis), At(viewSize, axis));
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    m_dragging = false;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    velocity = {0, 0};
}

bool ScrollRect::IsMoving() const {
    if (m_dragging || !content || !isActiveAndEnabled()) return false;
    if (velocity.x != 0 || velocity.y != 0) return true;
    // Zero velocity is not enough: content released at rest beyond an edge still has to spring
    // back.
    Vector2 offset = CalculateOffset({0, 0});
    return offset.x != 0 || offset.y != 0;
}

void ScrollRect::Update() {
    if (!content) return;
    float dt = Time::deltaTime;
    Vector2 offset = CalculateOffset({0, 0});
    if (!m_dragging && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
        Vector2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float& p = At(position, axis);
                p = SmoothDamp(p, p + At(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
                if (v == 0) {  // slow enough: land on the edge rather than creep towards it for seconds
                    // Bounds still reflect the old position until SetContentPosition runs, so the
                    // remaining gap is asked for with the pending move as delta.
                    float rest = At(CalculateOffset(position - ContentPosition()), axis);
                    if (std::fabs(rest) < 0.5f) p += rest;
                }
            } else if (inertia) {
                // Raising to dt makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second, however many frames that took. The cutoff below 1
                // ends a decay that would otherwise never reach zero.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                At(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - ContentPosition());
        SetContentPosition(position);
    }
    if (m_dragging && inertia && dt > 0) {
        Vector2 now = ContentPosition();
        Vector2 newVelocity = m_hasPrev ? (now - m_prevPosition) * (1 / dt) : Vector2{};
        // Blends towards the newest sample, about 17% per frame at 60 fps, so one jerky frame does
        // not set the release speed and holding still bleeds it off. The cap at 1 stops long
        // frames from overshooting.
        float t = std::min(1.f, dt * 10);
        velocity = velocity + (newVelocity - velocity) * t;
    }
    // Stored on idle frames too, so the first frame of a drag compares with the frame just before
    // it.
    m_prevPosition = ContentPosition();
    m_hasPrev = true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return 0;
    float hidden = cb.size().x - view.size().x;
    // Nothing to scroll: avoids dividing by almost zero and reports just which side the content is
    // off to.
    if (hidden <= 0.001f) return view.min.x > cb.min.x ? 1.f : 0.f;
    return (view.min.x - cb.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return 0;
    float hidden = cb.size().y - view.size().y;
    if (hidden <= 0.001f) return view.min.y > cb.min.y ? 1.f : 0.f;
    return (view.min.y - cb.min.y) / hidden;
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* c = content.get();
    Bounds view, cb;
    if (!c || !ComputeBounds(view, cb)) return;
    float hidden = At(cb.size(), axis) - At(view.size(), axis);
    // For example, view min 0, hidden 600, value 0.25: the content's min goes to -150, which reads
    // back as 150 / 600 = 0.25.
    float wantedMin = At(view.min, axis) - Mathf::Clamp01(value) * hidden;
    Vector2 p = ContentPosition();
    At(p, axis) += wantedMin - At(cb.min, axis);
    // Written directly, so onValueChanged is not raised and an axis closed to dragging can still
    // be set.
    Vector3& local = c->transform()->localPosition;
    if (axis == 0)
        local.x = p.x;
    else
        local.y = p.y;
    At(velocity, axis) = 0;
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalized(v, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalized(v, 1);
}

}  // namespace engine::ui
