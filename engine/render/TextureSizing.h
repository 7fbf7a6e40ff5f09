#pragma once
// How big to rasterise a vector picture. A sprite that keeps its on-screen size gets a texture
// of exactly that size, so it is drawn unscaled: crisp, and the fast path of the software
// renderer. While a sprite grows or shrinks (tweens, punches) its size changes every frame; it
// is then drawn from the nearest texture already made, and a new one (at a coarse step, a
// factor of sqrt 2 apart) is made only when the nearest would be blurry.

#include <cstdint>
#include <vector>

namespace engine {

// The coarse step at or above `pixels` (8, 12, 16, 23, 32, 46, 64, ... up to kMaxRasterSize).
int SizeBucket(float pixels);
inline constexpr int kMaxRasterSize = 4096;

// The sizes (longer side, pixels) one picture was asked at, frame by frame, to tell a steady
// size from an animated one.
class SizeDemand {
public:
    // Notes that `size` was wanted this frame; returns for how many consecutive frames.
    int Note(int size, int64_t frame);
    void Forget(int64_t beforeFrame);  // drop entries not seen since then

private:
    struct Entry {
        int size;
        int64_t lastFrame;
        int frames;
    };
    std::vector<Entry> m_entries;
};

struct SizeChoice {
    int draw = 0;  // an existing size to draw with (0: none)
    int make = 0;  // a size to rasterise now and draw with (0: none)
};

// `have`: sizes already made for this picture. `steadyFrames`: from SizeDemand. `mayMake`:
// whether this frame's rasterisation budget allows a new texture that is not strictly needed
// (a picture with no texture at all is always made).
SizeChoice ChooseRasterSize(const std::vector<int>& have, float needPixels, int steadyFrames, bool mayMake);

// Rounded pixel size as used for matching and demand, clamped to [1, kMaxRasterSize].
int WantedSize(float pixels);

}  // namespace engine
