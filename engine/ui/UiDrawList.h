#pragma once
// What the renderer draws of the UI, in order: BuildDrawList walks the active root canvases
// back to front (Canvas::InDrawOrder) and each canvas depth first (an object's graphics, then
// its children in sibling order), skipping inactive objects and disabled graphics. Hit testing
// walks the same tree the other way round, so what is drawn in front is what gets touched.

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct DrawItem {
    const Canvas* canvas = nullptr;
    const UiGraphic* graphic = nullptr;  // an Image or a Text: ComponentCast to pick the drawing
    Rect rect;                           // screen pixels (origin bottom-left, y up) before rotation
    Vector2 pivot;                       // screen point the rect turns about
    float rotation = 0;                  // degrees, counter-clockwise
    Vector2 scale{1, 1};                // pixels per canvas unit on each axis (font sizes, borders, outlines)
    bool flipX = false, flipY = false;  // mirrored by a negative scale
    Color color;           // final colour: color x stateTint x the alpha of enclosing CanvasGroups
    bool clipped = false;  // when set, draw only inside `clip` (screen pixels), from masks above
    Rect clip;
};

// Every canvas, back to front. Brings all layouts up to date first.
void BuildDrawList(std::vector<DrawItem>& out);
// One canvas only.
void AppendDrawList(const Canvas& canvas, std::vector<DrawItem>& out);

}  // namespace engine::ui
