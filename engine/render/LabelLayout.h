#pragma once
// How the drawer lays out a label: shared by the UI pass and the work made ahead of a first
// showing, whose lines are only taken over when they were laid out alike.

#include <algorithm>
#include <cmath>

#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"

namespace engine {

// `t` laid out in a w × h box at `scale` pixels a unit.
inline TextLayoutParams LabelLayoutParams(const ui::Text& t, float w, float h, float scale) {
    TextLayoutParams p;
    p.width = w;
    p.height = h;
    p.pixelSize = std::max(1, int(std::lround(float(t.fontSize) * scale)));
    p.lineSpacing = t.lineSpacing;
    p.wrap = t.horizontalOverflow == ui::HorizontalWrapMode::Wrap;
    p.truncate = t.verticalOverflow == ui::VerticalWrapMode::Truncate;
    p.bestFit = t.resizeTextForBestFit;
    p.minSize = std::max(1, int(std::lround(float(t.resizeTextMinSize) * scale)));
    p.maxSize = std::max(1, int(std::lround(float(t.resizeTextMaxSize) * scale)));
    return p;
}

// The outline's width in pixels at `scale`, 0 for none.
inline int LabelOutlineWidth(const ui::Text& t, float scale) {
    return t.outlineWidth > 0 ? std::max(1, int(std::lround(t.outlineWidth * scale))) : 0;
}

}  // namespace engine
