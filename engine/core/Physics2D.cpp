#include "engine/core/Physics2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {
// Colliders in creation order. A destroyed one leaves a hole (every cleared piece takes its
// collider with it, and closing the gap each time walked the whole list); the holes are
// squeezed out once they are as many as the colliders.
struct ColliderList {
    std::vector<Collider2D*> items;
    size_t holes = 0;
    void Add(Collider2D* c) {
        c->m_slot = items.size();
        items.push_back(c);
    }
    void Remove(Collider2D* c) {
        items[c->m_slot] = nullptr;
        if (++holes * 2 >= items.size()) Compact();
    }
    void Compact() {
        size_t w = 0;
        for (Collider2D* c : items)
            if (c) {
                c->m_slot = w;
                items[w++] = c;
            }
        items.resize(w);
        holes = 0;
    }
};

namespace {
ColliderList& Colliders() {
    static ColliderList list;
    return list;
}
}  // namespace

Collider2D::Collider2D() {
    Colliders().Add(this);
}
Collider2D::~Collider2D() {
    Colliders().Remove(this);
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
    // The pieces sit each under its own cell, all under one board: the point in the space of
    // the shared grandparent is found once rather than walked up to the root for every piece.
    const Vector3 point(world);
    const Transform* shared = nullptr;
    Vector3 inShared;
    auto& all = Colliders().items;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Collider2D* c = *it;
        if (!c || !c->isActiveAndEnabled()) continue;
        const Transform* t = c->transform();
        const Transform* p = t->parent();
        const Transform* g = p ? p->parent() : nullptr;
        Vector3 local;
        if (g) {
            if (g != shared) {
                shared = g;
                inShared = g->InverseTransformPoint(point);
            }
            local = t->FromParentSpace(p->FromParentSpace(inShared));
        } else {
            local = t->InverseTransformPoint(point);
        }
        if (c->ContainsLocal(Vector2{local.x, local.y} - c->offset)) return c;
    }
    return nullptr;
}

const std::vector<Collider2D*>& Physics2D::All() {
    Colliders().Compact();
    return Colliders().items;
}

}  // namespace engine
