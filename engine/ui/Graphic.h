#pragma once
// The base of everything the UI draws (Image, Text). Draw-relevant state:
//  - color (engine::Graphic): the element's colour; tweens fade its alpha;
//  - stateTint: a multiplier set by the Selectable that uses this graphic (pressed, disabled);
//  - material: none for plain drawing, or a named effect the renderer knows ("Blur");
//  - enabled: a disabled graphic is neither drawn nor hit.
// raycastTarget makes the graphic catch touches; touches then go to the nearest pointer
// handler on its object or above (a button, a scroll view), and a graphic without any handler
// simply swallows them (a popup's dimmed background).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"

namespace engine::ui {

class RectTransform;

struct Material {
    std::string shader;     // "" plain; otherwise an effect by name, e.g. "Blur"
    SpriteRef mainTexture;  // what the effect samples, when it needs a picture
    Color color = Color::White();
};

class UiGraphic : public engine::Graphic {
public:
    bool raycastTarget = true;
    std::shared_ptr<Material> material;
    Color stateTint = Color::White();

    RectTransform* rectTransform() const;
    void SetAlpha(float a) { color.a = a; }

    // Every UI graphic in no particular order, for the hit test to find the live targets.
    static const std::vector<UiGraphic*>& All();
    ~UiGraphic() override;

protected:
    UiGraphic();
    void Awake() override;
    void CopyGraphicTo(UiGraphic& to) const;

private:
    size_t m_allSlot = 0;
};

}  // namespace engine::ui
