#pragma once
// Which of a frame's draws can be served from a texture kept from earlier frames.
//
// A draw is "steady" when exactly the same draw (same picture, place, colour, clips) was made
// last frame. The kept texture holds the background and a set of steady draws; each frame it is
// copied in one go and only the other draws are made on top. That is only right if no draw
// made on top should have been underneath a kept one, so a steady draw is kept only when no
// earlier draw that is not kept overlaps it. Draws that do not touch (a HUD panel above a
// board where pieces fall) are independent, whatever their order.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/SpriteDrawList.h"

namespace engine {

struct KeptDraw {
    uint64_t signature = 0;
    PixelRect bounds;  // every pixel the draw may touch
    float area = 0;
};

class KeptLayerPlanner {
public:
    struct Plan {
        bool copyKept = false;         // start the frame from the kept texture
        bool rebuild = false;          // first redraw the kept texture: background, then `kept`
        std::vector<uint32_t> kept;    // draws in the kept texture, in order
        std::vector<uint32_t> direct;  // draws made this frame (after the copy), in order
    };

    // Keeping costs one full copy a frame; it pays when the kept draws cover a good deal more.
    static constexpr float kWorthKeeping = 0.5f;  // kept area as a share of the output
    static constexpr int kRebuildBackOff = 2;     // frames between rebuilds of a set that keeps changing
    static constexpr int kGrowAfter = 30;         // frames before a grown steady set is kept instead
    static constexpr size_t kGrowBy = 8;          // draws the steady set must have grown by,
    static constexpr float kGrowByArea = 0.03f;   // or area, as a share of the output

    // `base` names what lies under every draw (output size, camera rectangle and colour).
    Plan Next(uint64_t base, const std::vector<KeptDraw>& draws, float outputArea, bool enabled);
    // The kept texture is gone (lost by the renderer, or could not be made).
    void Invalidate();
    // A frame drawn without consulting the planner: remembered, so what repeats is still told
    // from what changes when it is asked next.
    void Observe(uint64_t base, const std::vector<KeptDraw>& draws);

private:
    bool StillValid(const std::vector<KeptDraw>& draws, std::vector<uint32_t>& kept) const;

    std::unordered_set<uint64_t> m_last;     // last frame's draws
    std::unordered_set<uint64_t> m_current;  // this frame's, swapped in at the end
    std::unordered_map<uint64_t, uint32_t> m_index;
    uint64_t m_lastBase = 0;
    std::vector<uint64_t> m_kept;  // what the kept texture holds, in order
    uint64_t m_keptBase = 0;
    bool m_haveKept = false;
    int m_framesSinceBuild = 1 << 20;
};

// Which parts of the last frame must be drawn again. The whole last frame is kept in a texture;
// a draw that is new, changed, gone, or now comes before a draw it used to follow marks its
// bounds (this frame's and last frame's) as changed, and only those regions are drawn again,
// clipped to them, with every draw that touches them. Everything else on screen is what every
// draw that touches it drew there last frame, in the same order, so it is left as it is.
class DirtyRegionPlanner {
public:
    struct Plan {
        bool full = true;              // draw the whole frame
        std::vector<PixelRect> dirty;  // else only these (none: the frame is unchanged)
    };

    static constexpr int kTile = 32;           // changed regions are whole tiles of this many pixels
    static constexpr float kFullShare = 0.6f;  // changed area from which a full draw is cheaper

    // `base` names what lies under every draw (output size, camera rectangle and colour).
    Plan Next(uint64_t base, const std::vector<KeptDraw>& draws, int width, int height);
    // The kept frame is gone (lost by the renderer, or not drawn).
    void Invalidate() { m_valid = false; }

    // Rectangles of whole tiles (cut to the output) that cover `rects`: runs of touched tiles
    // along each row of tiles, with runs of the same span in following rows joined.
    static std::vector<PixelRect> Cover(const std::vector<PixelRect>& rects, int width, int height);
    // Joins the regions each of `whole` touches into one rectangle (their hull, which also takes
    // in the regions inside it), so that draw is made once rather than once per region: a
    // turned copy is rotated again for every region it is drawn in. Regions may then overlap,
    // which costs a little but draws the same pixels (each region is drawn whole).
    static void JoinAcross(std::vector<PixelRect>& regions, const std::vector<PixelRect>& whole);

private:
    std::vector<KeptDraw> m_last;
    std::unordered_map<uint64_t, uint32_t> m_lastIndex;  // signature -> index; repeated ones left out
    uint64_t m_lastBase = 0;
    bool m_valid = false;
};

}  // namespace engine
