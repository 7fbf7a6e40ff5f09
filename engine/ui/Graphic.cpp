#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {
std::vector<UiGraphic*>& Graphics() {
    static std::vector<UiGraphic*> v;
    return v;
}
}  // namespace

UiGraphic::UiGraphic() {
    m_allSlot = Graphics().size();
    Graphics().push_back(this);
}

UiGraphic::~UiGraphic() {
    // Swapped out: popups bring and take dozens at a time.
    auto& all = Graphics();
    UiGraphic* last = all.back();
    all[m_allSlot] = last;
    last->m_allSlot = m_allSlot;
    all.pop_back();
}

const std::vector<UiGraphic*>& UiGraphic::All() {
    return Graphics();
}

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
