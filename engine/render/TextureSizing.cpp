#include "engine/render/TextureSizing.h"

#include <algorithm>
#include <cmath>

namespace engine {

int WantedSize(float pixels) {
    if (!(pixels > 1)) return 1;  // also NaN
    return std::min(kMaxRasterSize, int(std::lround(pixels)));
}

int SizeBucket(float pixels) {
    if (!(pixels > 8)) return 8;
    if (pixels >= kMaxRasterSize) return kMaxRasterSize;
    // Steps of sqrt 2 from 8: the largest downscale from a bucket is 1.41, which still looks sharp.
    auto step = [](int k) { return int(std::ceil(8 * std::pow(2.f, float(k) / 2) - 1e-3f)); };
    int k = int(std::ceil(2 * std::log2(pixels / 8.f)));
    // Steps are rounded up to whole pixels, so the step below may already be big enough.
    if (k > 0 && float(step(k - 1)) >= pixels) --k;
    int size = step(k);
    if (float(size) < pixels) size = int(std::ceil(pixels));
    return std::min(size, kMaxRasterSize);
}

int SizeDemand::Note(int size, int64_t frame) {
    for (auto& e : m_entries) {
        if (e.size != size) continue;
        if (e.lastFrame == frame) return e.frames;
        e.frames = e.lastFrame == frame - 1 ? e.frames + 1 : 1;
        e.lastFrame = frame;
        return e.frames;
    }
    m_entries.push_back({size, frame, 1});
    return 1;
}

void SizeDemand::Forget(int64_t beforeFrame) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.lastFrame < beforeFrame; });
}

SizeChoice ChooseRasterSize(const std::vector<int>& have, float needPixels, int steadyFrames, bool mayMake) {
    const int want = WantedSize(needPixels);
    // Within a pixel is "exact": the draw snaps to the texture's own size.
    for (int s : have)
        if (std::abs(s - want) <= 1) return {s, 0};
    if (steadyFrames >= 2 && mayMake) return {0, want};
    int best = 0;  // the smallest at or above the need, else the largest below it
    for (int s : have) {
        if (s >= want) {
            if (best < want || s < best) best = s;
        } else if (best < want && s > best) {
            best = s;
        }
    }
    if (best == 0) return {0, SizeBucket(needPixels)};
    if (best < want * 0.75f && mayMake) return {0, SizeBucket(needPixels)};
    return {best, 0};
}

}  // namespace engine
