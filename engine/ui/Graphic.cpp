#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* UiGraphic::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

void UiGraphic::Awake() {
    RectTransform::Of(gameObject());
}

void UiGraphic::CopyGraphicTo(UiGraphic& to) const {
    to.color = color;
    to.raycastTarget = raycastTarget;
    to.material = material;
    to.SetEnabled(enabled());
}

}  // namespace engine::ui
