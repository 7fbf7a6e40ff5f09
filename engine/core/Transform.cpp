/*
 * Places objects in a tree of parents, each holding its position, turn and scale relative to its
 * parent. World values are not stored: they are worked out on each request by walking the
 * ancestors, so changing a parent moves its whole subtree at once. SetParent and SetSiblingIndex
 * keep the tree itself, where a transform sits either in its parent's child list or, through its
 * object, among a scene's roots.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    // Besides saving the sine and cosine, this returns v unchanged to the bit. Positive degrees
    // turn counterclockwise: (1, 0) by 90 becomes (0, 1).
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

namespace {
constexpr size_t kChainRoom = 16;
// `t` and its ancestors, nearest first; 0 when deeper than the room (the recursive forms then).
size_t Ancestry(const Transform* t, const Transform* (&out)[kChainRoom]) {
    size_t n = 0;
    for (; t; t = t->parent()) {
        // The room counts t itself, so a chain of exactly 16 fits and a 17th transform gives 0.
        if (n == kChainRoom) return 0;
        out[n++] = t;
    }
    return n;
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Setting the parent it already has changes nothing, not even its place among the siblings.
    if (newParent == m_parent || newParent == this) return;
    // Every falling piece changes cells: both chains are walked once each, and the world values
    // are worked out with the very operations position(), rotation(), lossyScale() and
    // SetPosition() use, in their order, so the results are the same to the bit.
    const Transform* up[kChainRoom];    // this, then its ancestors
    const Transform* down[kChainRoom];  // the new parent, then its ancestors
    const size_t nUp = Ancestry(this, up);
    const size_t nDown = newParent ? Ancestry(newParent, down) : 0;
    const bool walked = nUp != 0 && (!newParent || nDown != 0);
    if (newParent) {
        if (!walked) {
            if (newParent->IsChildOf(this)) return;  // would make a cycle
        } else {
            for (size_t k = 0; k < nDown; ++k)
                if (down[k] == this) return;
        }
    }
    Vector3 worldPos;
    float worldRot = 0;
    Vector3 worldScale;
    // Read before any relinking, since the world values depend on the old chain. Without
    // worldPositionStays the local values are kept and the object may jump in the world.
    if (worldPositionStays) {
        if (walked) {
            // localPosition is already in the parent's space, so the climb starts at up[1];
            // up[0]'s own scale and turn do not affect where it stands.
            worldPos = localPosition;
            for (size_t k = 1; k < nUp; ++k)
                worldPos = Rotate(Vector3::Scale(worldPos, up[k]->localScale), up[k]->localRotation) +
                           up[k]->localPosition;
            worldRot = 0.f;
            // Added from the root down, as rotation() does when its recursion unwinds; float sums
            // taken in another order can differ in the last bit.
            for (size_t k = nUp; k-- > 0;) worldRot = up[k]->localRotation + worldRot;
            worldScale = up[nUp - 1]->localScale;
            for (size_t k = nUp - 1; k-- > 0;) worldScale = Vector3::Scale(worldScale, up[k]->localScale);
        } else {
            worldPos = position();
            worldRot = rotation();
            worldScale = lossyScale();
        }
    }

    GameObject* go = gameObject();
    // Only a root's scene list, or a move to the root, needs the scene.
    Scene* sceneBefore = (!m_parent || !newParent) ? go->scene() : nullptr;
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    } else if (sceneBefore) {
        std::erase(sceneBefore->roots, go);
    }
    m_parent = newParent;
    if (newParent) {
        // Only a root carries the scene pointer here; it is set again when the object goes back to
        // the root.
        go->m_scene = nullptr;
        newParent->m_children.push_back(this);
    } else {
        // A new root joins the scene it was found in, or the active scene if it had none.
        Scene* s = sceneBefore ? sceneBefore : &Engine::Current().activeScene();
        go->m_scene = s;
        s->roots.push_back(go);
    }
    if (worldPositionStays) {
        Vector3 ps = Vector3::one();
        if (walked) {
            Vector3 p = worldPos;
            // From the root down to the new parent, each step entering one more local space, as
            // InverseTransformPoint does.
            for (size_t k = nDown; k-- > 0;) p = down[k]->FromParentSpace(p);
            localPosition = p;
            float parentRot = 0.f;
            for (size_t k = nDown; k-- > 0;) parentRot = down[k]->localRotation + parentRot;
            localRotation = worldRot - (m_parent ? parentRot : 0.f);
            if (nDown) {
                ps = down[nDown - 1]->localScale;
                for (size_t k = nDown - 1; k-- > 0;) ps = Vector3::Scale(ps, down[k]->localScale);
            }
        } else {
            SetPosition(worldPos);
            SetRotation(worldRot);
            if (m_parent) ps = m_parent->lossyScale();
        }
        // World scale 2 under a parent scale of 0.5 gives a local scale of 4. Where the parent's
        // scale is 0 no local scale can restore the world one, so the world value is stored rather
        // than dividing by zero.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                      ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                      ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    // Last, once the new links stand: the object's active state depends on its parent's, and a
    // root counts as having an active one.
    go->UpdateActiveInHierarchy(m_parent ? m_parent->gameObject()->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : std::vector<Transform*>{};
    if (!m_parent) {
        Scene* s = gameObject()->scene();
        if (!s) return 0;
        auto it = std::find(s->roots.begin(), s->roots.end(), gameObject());
        return int(it - s->roots.begin());
    }
    auto it = std::find(list.begin(), list.end(), this);
    return int(it - list.begin());
}

// The index counts places after the transform has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Values out of range are clamped to the ends.
void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& vec, auto* self) {
        std::erase(vec, self);
        index = std::clamp(index, 0, int(vec.size()));
        vec.insert(vec.begin() + index, self);
    };
    if (m_parent) {
        move(m_parent->m_children, this);
    } else if (Scene* s = gameObject()->scene()) {
        move(s->roots, gameObject());
    }
}

void Transform::SetAsLastSibling() {
    // For a root, 1 << 30 is simply a number past the end, which the clamp brings back to the last
    // place.
    SetSiblingIndex(m_parent ? int(m_parent->m_children.size()) : 1 << 30);
}

// Goes down one child per slash-separated name, taking the first match in sibling order and
// looking at direct children only. An empty path gives this transform; one missing name gives
// null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->m_children)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, which lets SetParent refuse a descendant as parent and
// so avoid a cycle.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

// Scale, then turn, then shift, at each level up to the root: (1, 0) with scale 2, turn 90 and
// position (5, 0) becomes (5, 2) in the parent. FromParentSpace undoes these in the opposite
// order.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = Rotate(Vector3::Scale(local, localScale), localRotation) + localPosition;
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return FromParentSpace(m_parent ? m_parent->InverseTransformPoint(world) : world);
}

Vector3 Transform::FromParentSpace(Vector3 inParent) const {
    // Cells and the board are neither turned nor scaled: no turn and a division by one would
    // give these very bits, and every falling piece passes through here twice.
    if (localRotation == 0 && localScale == Vector3::one()) return inParent - localPosition;
    Vector3 p = Rotate(inParent - localPosition, -localRotation);
    // An axis scaled to 0 has no inverse; it yields 0 rather than infinity or NaN.
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
            localScale.z != 0 ? p.z / localScale.z : 0};
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

// A plain sum, not wrapped: 270 under a parent at 180 gives 450.
float Transform::rotation() const {
    return localRotation + (m_parent ? m_parent->rotation() : 0.f);
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (m_parent ? m_parent->rotation() : 0.f);
}

// Multiplies axis by axis and ignores turns: a child turned by 90 under a parent scaled (2, 1)
// still reports (2, 1), though it looks stretched along its own y.
Vector3 Transform::lossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), localScale) : localScale;
}

}  // namespace engine
