/*
 * Copies a label field by field onto a new Text, with CopyGraphicTo called for the graphic part; a
 * field added to Text must be added here too, or clones keep its default.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

std::unique_ptr<Component> Text::Clone() const {
    auto c = std::make_unique<Text>();
    CopyGraphicTo(*c);
    c->text = text;
    c->font = font;
    c->fontSize = fontSize;
    c->lineSpacing = lineSpacing;
    c->alignment = alignment;
    c->bold = bold;
    c->horizontalOverflow = horizontalOverflow;
    c->verticalOverflow = verticalOverflow;
    c->resizeTextForBestFit = resizeTextForBestFit;
    c->resizeTextMinSize = resizeTextMinSize;
    c->resizeTextMaxSize = resizeTextMaxSize;
    c->outlineColor = outlineColor;
    c->outlineWidth = outlineWidth;
    return c;
}

}  // namespace engine::ui
