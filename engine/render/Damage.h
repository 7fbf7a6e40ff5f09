#pragma once
// Where a frame differs from the one on screen, so that only those pixels are drawn again and
// sent to the window (the software renderer keeps the window's pixels between frames).
//
// Draws that appear in both frames in the same order, unchanged, leave the pixels outside the
// damage as they were; every other draw of either frame lies inside it. Inside, the whole frame
// is drawn again, clipped. Clipping gives exactly the pixels of a full draw only for plain
// copies and fills; a draw that is scaled, turned or made of triangles is therefore either
// wholly inside the damage or outside it.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/SpriteDrawList.h"

namespace engine {

struct DamageDraw {
    uint64_t signature = 0;
    PixelRect bounds;    // every pixel the draw may touch
    bool exact = false;  // clipped, it draws exactly the pixels of the unclipped draw there
};

class DamagePlanner {
public:
    static constexpr size_t kMaxRects = 4;   // more are merged into their bounding box
    static constexpr float kWorthIt = 0.5f;  // above this share of the output, draw it all

    // The rectangles to draw again to turn `shown` into `next` on an output of w x h; none
    // when nothing differs. `whole` is set when all of it should be drawn instead.
    std::vector<PixelRect> Between(const std::vector<DamageDraw>& shown, const std::vector<DamageDraw>& next,
                                   int w, int h, bool& whole);

private:
    std::unordered_map<uint64_t, int64_t> m_index;  // signature -> index in `shown`; -1 if repeated
    std::unordered_map<uint64_t, int> m_nextCount;
    std::vector<uint8_t> m_matched;
};

}  // namespace engine
