#pragma once
// A marker component that counts for the object's whole subtree: asked of any object, the
// nearest marked one from it up answers. `Self` is the marker type (CRTP).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

template <class Self>
class InheritedMark : public Component {
public:
    InheritedMark() { ++s_live; }
    ~InheritedMark() override { --s_live; }
    InheritedMark(const InheritedMark&) = delete;
    InheritedMark& operator=(const InheritedMark&) = delete;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Self>(); }

    // The nearest object from `obj` up that carries the mark (none when none does).
    static const GameObject* RootOf(const GameObject* obj) {
        if (s_live == 0) return nullptr;  // most screens have none: no walk up per draw
        for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
            if (t->gameObject()->GetComponent<Self>()) return t->gameObject();
        return nullptr;
    }
    // Marks `obj` (once).
    static void Mark(GameObject* obj) {
        if (obj && !obj->GetComponent<Self>()) obj->AddComponent<Self>();
    }

private:
    static inline int s_live = 0;
};

}  // namespace engine
