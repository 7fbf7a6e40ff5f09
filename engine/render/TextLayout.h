#pragma once
// Breaking a label into lines and choosing its size, free of any font library: the caller
// measures. Sizes are font pixel sizes; a line is `pixelSize * lineSpacing` pixels high.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLayoutParams {
    float width = 0, height = 0;  // the rect, pixels
    int pixelSize = 28;
    float lineSpacing = 1;
    bool wrap = true;      // break lines at spaces (and inside words too long for a line)
    bool truncate = true;  // drop lines that do not fit the height
    bool bestFit = false;  // the largest size in [minSize, maxSize] that fits; pixelSize ignored
    int minSize = 10, maxSize = 40;
};

struct TextLine {
    std::string text;
    int width = 0;
};

struct TextLayout {
    int pixelSize = 0;
    int lineHeight = 0;
    std::vector<TextLine> lines;
    int BlockHeight() const { return lineHeight * int(lines.size()); }
};

// Width in pixels of `text` at `pixelSize`.
using MeasureText = std::function<int(std::string_view text, int pixelSize)>;

TextLayout LayoutText(std::string_view text, const TextLayoutParams& params, const MeasureText& measure);

}  // namespace engine
