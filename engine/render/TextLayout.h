#pragma once
// Breaking a label into lines and choosing its size, free of any font library: the caller
// measures. Sizes are font pixel sizes; a line is `pixelSize * lineSpacing` pixels high.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The font size to render a label at while its on-screen size may be changing. A label that
// keeps its size is rendered at exactly that size. One that grows or shrinks (a punched
// counter) would need a new font size, layout and line every frame; it is drawn scaled from
// the size it last kept, or from a coarse step (a factor of sqrt 2 apart) at or above the
// need, so an animation renders a few sizes once instead of one per frame.
class LabelSizes {
public:
    static constexpr int kSettleFrames = 3;  // frames at one size before it is rendered exactly

    // `wanted`: the size the label is asked at this frame. Returns the size to render at
    // (drawn scaled by wanted / returned).
    int Choose(const void* label, int wanted, int64_t frame);
    void Forget(int64_t beforeFrame);  // drop labels not drawn since then

    // Font sizes a factor of sqrt 2 apart: 8, 12, 16, 23, 32, 46, 64, 91, ...
    static int Step(int wanted);

private:
    struct State {
        int settled = 0;  // the size last kept for kSettleFrames
        int last = 0;     // last frame's wanted size
        int steady = 0;   // frames in a row at `last`
        int64_t lastFrame = 0;
    };
    std::unordered_map<const void*, State> m_labels;
};

}  // namespace engine
