#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();

    GameObject* go = gameObject();
    Scene* sceneBefore = go->scene();
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    } else if (sceneBefore) {
        std::erase(sceneBefore->roots, go);
    }
    m_parent = newParent;
    if (newParent) {
        go->m_scene = nullptr;
        newParent->m_children.push_back(this);
    } else {
        Scene* s = sceneBefore ? sceneBefore : &Engine::Current().activeScene();
        go->m_scene = s;
        s->roots.push_back(go);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3::one();
        localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                      ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                      ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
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
    SetSiblingIndex(m_parent ? int(m_parent->m_children.size()) : 1 << 30);
}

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

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = Rotate(Vector3::Scale(local, localScale), localRotation) + localPosition;
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return FromParentSpace(m_parent ? m_parent->InverseTransformPoint(world) : world);
}

Vector3 Transform::FromParentSpace(Vector3 inParent) const {
    Vector3 p = Rotate(inParent - localPosition, -localRotation);
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
            localScale.z != 0 ? p.z / localScale.z : 0};
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    return localRotation + (m_parent ? m_parent->rotation() : 0.f);
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (m_parent ? m_parent->rotation() : 0.f);
}

Vector3 Transform::lossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), localScale) : localScale;
}

}  // namespace engine
