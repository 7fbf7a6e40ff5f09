#pragma once
// UI built but hidden until its screen opens (the play screen's top bar, its booster bar): its
// pictures and labels are made ahead, in frames with time to spare, so the frame it first shows
// in does not rasterise and render them all at once. What it asks the caches for is what the
// drawer will ask when it shows, so nothing drawn changes; what is asked for differently then
// (it moved or changed size meanwhile) is simply made then, as it would have been.

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Transform;
namespace ui {
class Canvas;
}

class FirstShowing {
public:
    // One piece of work ahead, for a frame with time to spare: a default face opened, a
    // picture made, or (now and then) a look for hidden graphics and a few of their labels.
    void UseSpareTime(TextureCache& textures, TextCache& texts, int64_t frame);

    // Looks through the active canvases for hidden graphics, and asks for the pictures of those
    // not looked at yet (warmed later, one per TextureCache::WarmStep) and for their labels
    // (laid out and rendered now where not made yet, while less than `milliseconds` went on
    // text). True when labels were left for another look.
    bool Look(TextureCache& textures, TextCache& texts, double milliseconds);

    // Objects under a canvas looked at in one Look at most, so a big scene costs little.
    static constexpr size_t kWalkLimit = 4000;
    static constexpr int64_t kLookEvery = 15;          // frames
    static constexpr double kLabelMilliseconds = 0.4;  // a look's text, give or take one line

private:
    void Walk(const ui::Canvas& canvas, Transform* t, bool hidden, TextureCache& textures, TextCache& texts);
    std::unordered_set<const void*> m_seen;  // pictures already asked for
    size_t m_walked = 0;
    int64_t m_lastLook = -1000;
    bool m_more = false;
    uint64_t m_textStart = 0, m_textBudget = 0;  // performance-counter ticks
};

}  // namespace engine
