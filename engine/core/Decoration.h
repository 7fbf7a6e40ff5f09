#pragma once
// Marks an object whose looks loop on their own (an idle bob, a breathing glow, a pointing
// hand): while only such objects change on screen, the window may show them at a lower rate.
// Its children count as part of it. The mark changes nothing in the simulation.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

class Decoration final : public Component {
public:
    Decoration() { ++s_live; }
    ~Decoration() override { --s_live; }
    Decoration(const Decoration&) = delete;
    Decoration& operator=(const Decoration&) = delete;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Decoration>(); }

    // Whether `obj` or one of its parents carries the mark.
    static bool Marks(const GameObject* obj) {
        if (s_live == 0) return false;  // most scenes have none: no walk up per draw
        for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
            if (t->gameObject()->GetComponent<Decoration>()) return true;
        return false;
    }
    // Marks `obj` (once).
    static void Mark(GameObject* obj) {
        if (obj && !obj->GetComponent<Decoration>()) obj->AddComponent<Decoration>();
    }

private:
    static inline int s_live = 0;
};

}  // namespace engine
