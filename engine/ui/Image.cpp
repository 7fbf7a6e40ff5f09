/*
 * Sizes an image to its sprite, fits a picture's ratio inside a rect, and clones an image's
 * settings.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform::Of(gameObject())->sizeDelta = sprite->size * kPixelsPerUnit;
}

Rect Image::FitAspect(Rect rect, float aspect, Vector2 pivot) {
    // Also keeps the divisions below from having a zero divisor.
    if (aspect <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float w = rect.width, h = rect.height;
    // A 200 by 100 rect with aspect 1 is too wide: w becomes 100, and pivot.x 0.5 moves it right
    // by 50.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {rect.x + (rect.width - w) * pivot.x, rect.y + (rect.height - h) * pivot.y, w, h};
}

std::unique_ptr<Component> Image::Clone() const {
    auto c = std::make_unique<Image>();
    CopyGraphicTo(*c);
    c->sprite = sprite;
    c->type = type;
    c->fillMethod = fillMethod;
    c->fillAmount = fillAmount;
    c->fillOrigin = fillOrigin;
    c->fillClockwise = fillClockwise;
    c->preserveAspect = preserveAspect;
    c->sliceBorder = sliceBorder;
    c->sliceSize = sliceSize;
    return c;
}

}  // namespace engine::ui
