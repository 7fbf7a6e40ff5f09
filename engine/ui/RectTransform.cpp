#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {
std::vector<RectTransform*>& Rects() {
    static std::vector<RectTransform*> v;
    return v;
}
// Moves whenever a rect is made or goes, so a remembered parent rect is known to be current.
uint64_t g_rectEpoch = 1;
Canvas* RootCanvasOf(const Transform* t) {
    while (t->parent()) t = t->parent();
    return t->gameObject()->GetComponent<Canvas>();
}
// Parents first, then this one, and the canvas placed for the current screen before all.
void SyncUp(Transform* t) {
    if (Transform* p = t->parent()) {
        SyncUp(p);
    } else if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
        c->Refresh();
    }
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) rt->Sync();
}
}  // namespace

RectTransform::RectTransform() {
    ++g_rectEpoch;
    Rects().push_back(this);
}
RectTransform::~RectTransform() {
    ++g_rectEpoch;
    std::erase(Rects(), this);
}

const RectTransform* RectTransform::ParentRect() const {
    return ParentRectOf(transform()->parent());
}

const RectTransform* RectTransform::ParentRectOf(const Transform* p) const {
    // Every element looks its parent's rect up at each sync, and a hit test syncs them all.
    if (!p) return nullptr;
    if (m_parentEpoch == g_rectEpoch && m_parentKey == p->id() &&
        !(m_parentRect && m_parentRect->IsBeingDestroyed()))
        return m_parentRect;
    m_parentRect = p->gameObject()->GetComponent<RectTransform>();
    m_parentKey = p->id();
    m_parentEpoch = g_rectEpoch;
    return m_parentRect;
}
const std::vector<RectTransform*>& RectTransform::All() {
    return Rects();
}

RectTransform* RectTransform::Of(GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* rt = obj->GetComponent<RectTransform>()) return rt;
    return obj->AddComponent<RectTransform>();
}

std::unique_ptr<Component> RectTransform::Clone() const {
    auto c = std::make_unique<RectTransform>();
    c->anchorMin = anchorMin;
    c->anchorMax = anchorMax;
    c->pivot = pivot;
    c->sizeDelta = sizeDelta;
    // The copy starts from the original's layout, so a copy placed under another parent keeps
    // its anchored position, as a copy made in place of the original would.
    c->m_synced = m_synced;
    c->m_syncedParent = m_syncedParent;
    c->m_syncedReference = m_syncedReference;
    c->m_syncedLocal = m_syncedLocal;
    return c;
}

Vector2 RectTransform::ParentSize() const {
    if (const RectTransform* pr = ParentRect()) return pr->size();
    return {0, 0};
}

namespace {
uint64_t g_passStamp = 0;  // nonzero only while SyncAll runs
uint64_t g_passCounter = 0;
}  // namespace

Vector2 RectTransform::size() const {
    if (g_passStamp != 0 && m_passStamp == g_passStamp) return m_passSize;
    const Transform* t = transform();
    // A root canvas's size too is kept for the pass: every element right under it asks.
    const Canvas* c = t->parent() ? nullptr : t->gameObject()->GetComponent<Canvas>();
    Vector2 result;
    if (c) {
        result = c->size();
    } else {
        Vector2 ps = ParentSize();
        result = {sizeDelta.x + (anchorMax.x - anchorMin.x) * ps.x,
                  sizeDelta.y + (anchorMax.y - anchorMin.y) * ps.y};
    }
    if (g_passStamp != 0) {
        m_passSize = result;
        m_passStamp = g_passStamp;
    }
    return result;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    return AnchorReferenceUnder(ParentRect());
}

Vector2 RectTransform::AnchorReferenceUnder(const RectTransform* pr) const {
    // The parent's rect looked up once for its size and its pivot (every element syncs before
    // each hit test).
    Vector2 ps = pr ? pr->size() : Vector2{0, 0};
    Vector2 pp = pr ? pr->pivot : Vector2{0.5f, 0.5f};
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {(ax - pp.x) * ps.x, (ay - pp.y) * ps.y};
}

void RectTransform::Sync() {
    Transform* t = transform();
    if (!t) return;
    Transform* p = t->parent();
    ObjectId parentId = p ? p->id() : ObjectId{};
    Vector2 reference = AnchorReferenceUnder(ParentRectOf(p));
    if (m_synced) {
        Vector2 shift = reference - m_syncedReference;
        // Under a new parent, an untouched localPosition means the local values were kept
        // (SetParent without keeping world position, Instantiate under a parent): carry the
        // anchored position over. A changed one means the world position was kept instead.
        bool carry = parentId == m_syncedParent || t->localPosition.xy() == m_syncedLocal;
        if (carry && (shift.x != 0 || shift.y != 0)) {
            t->localPosition.x += shift.x;
            t->localPosition.y += shift.y;
        }
    }
    m_synced = true;
    m_syncedParent = parentId;
    m_syncedReference = reference;
    m_syncedLocal = t->localPosition.xy();
}

namespace {
int g_syncedScopes = 0;
uint64_t g_scopePass = 0;  // the pass of the outermost synced scope
}  // namespace

RectTransform::SyncedScope::SyncedScope(bool activeOnly) {
    if (g_syncedScopes++ == 0) SyncPass(activeOnly);
}
RectTransform::SyncedScope::~SyncedScope() {
    --g_syncedScopes;
}

void RectTransform::SyncChain() {
    if (g_syncedScopes == 0 || m_scopePass != g_scopePass) SyncUp(transform());
}

void RectTransform::SyncAll() {
    SyncPass(false);
}

void RectTransform::SyncPass(bool activeOnly) {
    for (Canvas* c : Canvas::All())
        if (!c->transform()->parent()) c->Refresh();
    // Sync moves positions only; sizes hold still for the pass, so they are found once each.
    g_passStamp = ++g_passCounter;
    g_scopePass = g_passStamp;
    // Index loop: nothing here adds rects, but stay safe if a future hook does.
    auto& all = Rects();
    for (size_t i = 0; i < all.size(); ++i) {
        RectTransform* rt = all[i];
        if (activeOnly && !(rt->gameObject() && rt->gameObject()->activeInHierarchy())) continue;
        rt->Sync();
        rt->m_scopePass = g_scopePass;
    }
    g_passStamp = 0;
}

Vector2 RectTransform::anchoredPosition() const {
    const_cast<RectTransform*>(this)->Sync();
    return transform()->localPosition.xy() - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Sync();
    Vector2 reference = AnchorReference();
    Transform* t = transform();
    t->localPosition.x = reference.x + p.x;
    t->localPosition.y = reference.y + p.y;
    m_syncedLocal = t->localPosition.xy();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta.x * (1 - pivot.x), a.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 current = offsetMin();
    Vector2 d = v - current;
    Vector2 a = anchoredPosition();
    sizeDelta = sizeDelta - d;
    SetAnchoredPosition({a.x + d.x * (1 - pivot.x), a.y + d.y * (1 - pivot.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 current = offsetMax();
    Vector2 d = v - current;
    Vector2 a = anchoredPosition();
    sizeDelta = sizeDelta + d;
    SetAnchoredPosition({a.x + d.x * pivot.x, a.y + d.y * pivot.y});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    Vector2 ps = ParentSize();
    if (axis == Axis::Horizontal)
        sizeDelta.x = s - ps.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = s - ps.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::Stretch() {
    Sync();
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

void RectTransform::Place(Vector2 anchor, Vector2 pivotAt, Vector2 s, Vector2 position) {
    Sync();
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    sizeDelta = s;
    SetAnchoredPosition(position);
}

Canvas* RectTransform::canvas() const {
    return RootCanvasOf(transform());
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const_cast<RectTransform*>(this)->SyncChain();
    Rect r = rect();
    Transform* t = transform();
    corners[0] = t->TransformPoint({r.x, r.y, 0});
    corners[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::GetScreenRect() const {
    Vector3 corners[4];
    GetWorldCorners(corners);
    Canvas* c = canvas();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (auto& w : corners) {
        Vector2 s = c ? c->WorldToScreen(w) : w.xy();
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vector2 RectTransform::PixelScale() const {
    const_cast<RectTransform*>(this)->SyncChain();
    Canvas* c = canvas();
    Transform* t = transform();
    auto screen = [&](Vector3 local) {
        Vector3 w = t->TransformPoint(local);
        return c ? c->WorldToScreen(w) : w.xy();
    };
    Vector2 o = screen({0, 0, 0});
    return {(screen({1, 0, 0}) - o).Magnitude(), (screen({0, 1, 0}) - o).Magnitude()};
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screen) const {
    const_cast<RectTransform*>(this)->SyncChain();
    Canvas* c = canvas();
    Vector3 w = c ? c->ScreenToWorld(screen) : Vector3(screen);
    return transform()->InverseTransformPoint(w).xy();
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    // An element scaled to nothing (a popup at the start of its opening animation) has no area.
    Vector2 ps = PixelScale();
    if (ps.x < 1e-6f || ps.y < 1e-6f) return false;
    return rect().Contains(ScreenToLocalPoint(screen));
}

}  // namespace engine::ui
