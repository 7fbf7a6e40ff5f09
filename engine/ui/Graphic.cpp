/*
 * Keeps one shared list of live UI graphics, joined in the constructor and left in the destructor,
 * and supplies the rect lookup and field copying that graphic types build on.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {
LiveList<UiGraphic>& Graphics() {
    static LiveList<UiGraphic> all;
    return all;
}
}  // namespace

UiGraphic::UiGraphic() {
    Graphics().Add(this, &UiGraphic::m_allSlot);
}

UiGraphic::~UiGraphic() {
    Graphics().Remove(this, &UiGraphic::m_allSlot);
}

const std::vector<UiGraphic*>& UiGraphic::All() {
    return Graphics().All();
}

RectTransform* UiGraphic::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

void UiGraphic::Awake() {
    RectTransform::Of(gameObject());
}

// stateTint is not copied, so cloning a pressed or disabled element does not carry its tint over.
void UiGraphic::CopyGraphicTo(UiGraphic& to) const {
    to.color = color;
    to.raycastTarget = raycastTarget;
    to.material = material;
    to.SetEnabled(enabled());
}

}  // namespace engine::ui
