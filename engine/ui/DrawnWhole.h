#pragma once
// Marks a UI object (a popup) whose children keep still while its own scale animates, as it
// opens and closes: while it grows or shrinks, the renderer may draw it from one picture of it
// at rest, scaled, instead of laying out and drawing every label and panel at a new size each
// frame. At rest it is drawn as usual. The mark changes nothing in the simulation.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::ui {

class DrawnWhole final : public Component {
public:
    DrawnWhole() { ++s_live; }
    ~DrawnWhole() override { --s_live; }
    DrawnWhole(const DrawnWhole&) = delete;
    DrawnWhole& operator=(const DrawnWhole&) = delete;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<DrawnWhole>(); }

    // The nearest object from `obj` up that carries the mark (none when none does).
    static const GameObject* RootOf(const GameObject* obj) {
        if (s_live == 0) return nullptr;  // most screens have none: no walk up per draw
        for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
            if (t->gameObject()->GetComponent<DrawnWhole>()) return t->gameObject();
        return nullptr;
    }
    static void Mark(GameObject* obj) {
        if (obj && !obj->GetComponent<DrawnWhole>()) obj->AddComponent<DrawnWhole>();
    }

private:
    static inline int s_live = 0;
};

}  // namespace engine::ui
