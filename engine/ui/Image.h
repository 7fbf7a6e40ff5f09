#pragma once
// A picture in a rect. Draw-relevant fields (the renderer reads them as they are):
//  - sprite: the picture; none draws a plain rectangle of `color`. A sprite whose path is
//    empty is a single white pixel coloured by its tint (generated textures, e.g. a popup's
//    dimming background). The colour drawn is sprite tint x color x stateTint.
//  - type Simple: the picture stretched over the rect (or fitted, see preserveAspect).
//  - type Sliced: nine-slice; the picture is cut at sliceBorder (fractions of its width and
//    height) and the edges are drawn sliceSize canvas units thick, the middle stretched.
//  - type Filled: only part is drawn, fillAmount in [0, 1]:
//      Horizontal: from the left (fillOrigin 0) or the right (1);
//      Vertical: from the bottom (0) or the top (1);
//      Radial360: a pie starting at the bottom (0), right (1), top (2) or left (3), growing
//      clockwise when fillClockwise, else counter-clockwise.
//    The picture is cropped, not squeezed: the drawn part shows the same part of the picture.
//  - preserveAspect (Simple and Filled): the picture keeps its width/height ratio, fitted
//    inside the rect and placed by the rect's pivot (FitAspect gives that rect).

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine::ui {

struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Image final : public UiGraphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    Border sliceBorder;
    Border sliceSize;

    // Canvas units per sprite unit for SetNativeSize (sprites are measured in world units).
    static constexpr float kPixelsPerUnit = 100;
    // Sizes the rect to the sprite's own size.
    void SetNativeSize();

    // The part of `rect` a picture of `aspect` (width / height) fills when fitted inside it,
    // placed by `pivot` (0.5, 0.5 centres it).
    static Rect FitAspect(Rect rect, float aspect, Vector2 pivot);

    std::unique_ptr<Component> Clone() const override;
};

}  // namespace engine::ui
