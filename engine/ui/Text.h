#pragma once
// A label. Draw-relevant fields:
//  - text: UTF-8; "\n" breaks lines. fontSize is the line height in canvas units, lineSpacing
//    multiplies it. font: a font file under content/ ("" = the game's default font). bold.
//  - alignment: where the text block sits in the rect (one of 9 anchors); lines are aligned
//    left, centre or right by the same anchor.
//  - horizontalOverflow Wrap breaks lines at word boundaries to fit the rect's width
//    (Overflow lets them run past it); verticalOverflow Truncate drops the lines that do not
//    fit the rect's height (Overflow draws them).
//  - resizeTextForBestFit: the renderer picks the largest size in
//    [resizeTextMinSize, resizeTextMaxSize] at which the text fits the rect; fontSize is then
//    ignored.
//  - outlineWidth > 0 draws an outline of outlineColor that many canvas units wide.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// clang-format off
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public UiGraphic {
public:
    std::string text;
    std::string font;
    int fontSize = 28;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color outlineColor = Color::Black();
    float outlineWidth = 0;

    Text() { color = Color::Black(); }
    std::unique_ptr<Component> Clone() const override;
};

}  // namespace engine::ui
