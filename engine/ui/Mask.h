#pragma once
// Clipping for scroll views. Both clip the drawing and the touches of everything below them
// (not themselves) to their own rect, as an axis-aligned screen rectangle.
//  - RectMask2D: clips only.
//  - Mask: clips, and its own graphic is drawn only when showMaskGraphic (the shape of a
//    masked viewport; the renderer clips to the rect, not to the picture's outline).

#include <memory>

#include "engine/core/Component.h"

namespace engine::ui {

class RectMask2D final : public Behaviour {
public:
    std::unique_ptr<Component> Clone() const override;
};

class Mask final : public Behaviour {
public:
    bool showMaskGraphic = true;
    std::unique_ptr<Component> Clone() const override;
};

}  // namespace engine::ui
