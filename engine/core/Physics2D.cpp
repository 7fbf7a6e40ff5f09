#include "engine/core/Physics2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::vector<Collider2D*>& Colliders() {
    static std::vector<Collider2D*> v;
    return v;
}
}  // namespace

Collider2D::Collider2D() {
    Colliders().push_back(this);
}
Collider2D::~Collider2D() {
    std::erase(Colliders(), this);
}

bool Collider2D::OverlapPoint(Vector2 world) const {
    Vector3 local = transform()->InverseTransformPoint(Vector3(world));
    return ContainsLocal(Vector2{local.x, local.y} - offset);
}

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
    return std::abs(p.x) <= size.x * 0.5f && std::abs(p.y) <= size.y * 0.5f;
}

std::unique_ptr<Component> BoxCollider2D::Clone() const {
    auto c = std::make_unique<BoxCollider2D>();
    c->offset = offset;
    c->size = size;
    return c;
}

bool CircleCollider2D::ContainsLocal(Vector2 p) const {
    return p.x * p.x + p.y * p.y <= radius * radius;
}

std::unique_ptr<Component> CircleCollider2D::Clone() const {
    auto c = std::make_unique<CircleCollider2D>();
    c->offset = offset;
    c->radius = radius;
    return c;
}

Collider2D* Physics2D::OverlapPoint(Vector2 world) {
    auto& all = Colliders();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isActiveAndEnabled() && (*it)->OverlapPoint(world)) return *it;
    return nullptr;
}

const std::vector<Collider2D*>& Physics2D::All() {
    return Colliders();
}

}  // namespace engine
