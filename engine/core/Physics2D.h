#pragma once
// Touch areas and point queries: which world object lies under the pointer.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D : public Behaviour {
public:
    Vector2 offset;
    virtual bool ContainsLocal(Vector2 local) const = 0;
    bool OverlapPoint(Vector2 world) const;

    Collider2D();
    ~Collider2D() override;

private:
    friend struct ColliderList;
    size_t m_slot = 0;  // its place in the list of colliders (creation order)
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size{1, 1};
    bool ContainsLocal(Vector2 p) const override;
    std::unique_ptr<Component> Clone() const override;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    bool ContainsLocal(Vector2 p) const override;
    std::unique_ptr<Component> Clone() const override;
};

struct Physics2D {
    // The active collider containing the point; the latest created wins where several do.
    static Collider2D* OverlapPoint(Vector2 world);
    static const std::vector<Collider2D*>& All();
};

}  // namespace engine
