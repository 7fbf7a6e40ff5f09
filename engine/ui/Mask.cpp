/*
 * Clones the two clipping components; both carry their enabled state over, and Mask also keeps
 * showMaskGraphic.
 */
#include "engine/ui/Mask.h"

namespace engine::ui {

std::unique_ptr<Component> RectMask2D::Clone() const {
    auto c = std::make_unique<RectMask2D>();
    c->SetEnabled(enabled());
    return c;
}

std::unique_ptr<Component> Mask::Clone() const {
    auto c = std::make_unique<Mask>();
    c->showMaskGraphic = showMaskGraphic;
    c->SetEnabled(enabled());
    return c;
}

}  // namespace engine::ui
