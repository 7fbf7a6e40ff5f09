#pragma once
// Marks an object whose looks loop on their own (an idle bob, a breathing glow, a pointing
// hand): while only such objects change on screen, the window may show them at a lower rate.
// Its children count as part of it. The mark changes nothing in the simulation.

#include "engine/core/InheritedMark.h"

namespace engine {

class Decoration final : public InheritedMark<Decoration> {
public:
    // Whether `obj` or one of its parents carries the mark.
    static bool Marks(const GameObject* obj) { return RootOf(obj) != nullptr; }
};

}  // namespace engine
