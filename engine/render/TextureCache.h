#pragma once
// Pictures from content/ as SDL textures. SVGs are rasterised at the size they are drawn (see
// TextureSizing.h), PNGs loaded once. A picture that cannot be read is logged once and drawn as
// a magenta placeholder; drawing never fails because of content.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextureSizing.h"

namespace engine {

// Adds the performance-counter ticks of its own lifetime to `total`.
struct ScopedTicks {
    uint64_t& total;
    Uint64 start = SDL_GetPerformanceCounter();
    ~ScopedTicks() { total += SDL_GetPerformanceCounter() - start; }
};

class TextureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;  // every pixel fully opaque: may be drawn without blending
        uint64_t id = 0;      // unique per texture ever made, so a reused address never looks the same
        // On the software renderer: the texture's own pixels (ARGB8888), to blend it itself.
        SDL_Surface* pixels = nullptr;
        // A picture of one colour all over (a shade, a panel): no texture, drawn as a filled
        // rectangle of `flatColor` (RGBA, tint applied), at any size and for free.
        bool flat = false;
        uint32_t flatColor = 0;
        // The largest rectangles grown from the centre that are of one colour (RGBA,
        // `insideColor`) and fully opaque: a sliced panel's middle inside the first is drawn as
        // a filled rectangle, inside the second stretched without blending.
        SDL_Rect flatInside{0, 0, 0, 0};
        SDL_Rect opaqueInside{0, 0, 0, 0};
        uint32_t insideColor = 0;
    };

    TextureCache(SDL_Renderer* renderer, std::string contentDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture to draw `path` (relative to the content directory) at w x h pixels, with
    // `tint` multiplied in. Tints are baked into the pixels: the software renderer's colour
    // modulation is several times slower than a plain blend, and a sprite's tint rarely changes.
    const Texture& Get(const std::string& path, float w, float h, const Color& tint = Color::White());
    bool IsMissing(const std::string& path) const;

    // A picture a screen about to show will ask for at w x h: made ahead, one rasterisation
    // per WarmStep, at the sizes a first showing makes (its coarse step, then its exact size).
    // Get takes one over when it would make that very picture, so what is drawn is what it
    // would have been; one never asked for is let go after a while.
    void Warm(const std::string& path, float w, float h, const Color& tint = Color::White());
    // Makes one warmed picture; false when none is waiting.
    bool WarmStep();
    size_t WarmWaiting() const { return m_warmQueue.size() - m_warmNext; }

    // Once per frame: renews the rasterisation budget and lets go of long-unused textures.
    void BeginFrame();
    void Clear();

    size_t Bytes() const { return m_bytes; }
    int64_t Rasterisations() const { return m_rasterisations; }
    // Performance-counter ticks spent rasterising and reading pictures, ever.
    uint64_t RasterTicks() const { return m_rasterTicks; }
    size_t TextureCount() const;

    // New rasterisations a frame may make beyond the ones it cannot do without.
    static constexpr int kRasterBudgetPerFrame = 4;
    static constexpr size_t kByteLimit = size_t(192) << 20;
    // Frames a picture bigger than the window must keep its size to be made at that size.
    static constexpr int kSteadyWholeFrames = 10;
    // Frames a warmed picture waits to be asked for before it goes.
    static constexpr int64_t kWarmKeptFrames = 900;

private:
    struct Made {
        int requested = 0;           // the longer side asked for (0 for bitmaps at their own size)
        uint32_t tint = 0xffffffff;  // RGBA, 8 bits each
        Texture tex;
        int64_t lastUsed = 0;
        int askedW = 0, askedH = 0;  // warmed: the size asked of the rasteriser
        // Warmed as the very picture a request for (longer, tint) at w × h would make.
        bool MadeAs(int longer, uint32_t t, int w, int h) const {
            return requested == longer && tint == t && askedW == w && askedH == h;
        }
    };
    struct Picture {
        bool missing = false;
        bool vector = false;
        std::string data;  // SVG text, kept so new sizes need no file access
        std::string file;  // full path of a bitmap, read again for each new tint
        std::vector<Made> made;
        SizeDemand demand;
        int flat = -1;  // one colour all over: 1, not: 0, not looked at yet: -1
        uint32_t flatColor = 0;
        std::vector<std::pair<uint32_t, Texture>> flatTints;  // per tint
        std::vector<Made> warmed;  // made ahead, not yet asked for (lastUsed: when made)
    };
    struct WarmRequest {
        std::string path;
        int longer = 0;
        float w = 0, h = 0;
        uint32_t tint = 0xffffffff;
    };

    Picture& Load(const std::string& path);
    // Whether the picture's first rasterisation `s` (or, with none, one at 16 x 16) is of one
    // colour all over; noted in `pic`.
    bool LookFlat(Picture& pic, SDL_Surface* s);
    // The longest side up to which a first rasterisation is also looked at for one colour.
    static constexpr int kLookFlatAt = 96;
    Made* Rasterise(Picture& pic, const std::string& path, int longer, float w, float h, uint32_t tint);
    // The pixel size of a picture asked at w x h and made with `longer` as its longer side.
    static void SizeAt(float w, float h, int longer, int& tw, int& th);
    // The vector picture rasterised at tw x th; none when it cannot be.
    static SDL_Surface* RasteriseSvg(const Picture& pic, int tw, int th);
    Texture MakeTexture(SDL_Surface* surface, uint32_t tint);
    const Texture& Placeholder();
    void Free(Made& m);
    void Evict(bool overLimit);

    SDL_Renderer* m_renderer;
    std::string m_contentDir;
    std::unordered_map<std::string, Picture> m_pictures;
    Texture m_placeholder;
    int64_t m_frame = 0;
    int m_budget = kRasterBudgetPerFrame;
    size_t m_bytes = 0;
    int64_t m_rasterisations = 0;
    uint64_t m_rasterTicks = 0;
    uint64_t m_nextId = 2;  // 1 is the placeholder
    std::vector<WarmRequest> m_warmQueue;
    size_t m_warmNext = 0;
};

// Builds a texture from a surface with the blending every picture uses (straight alpha),
// multiplying every pixel by `tint` (RGBA, 8 bits each) on the way. With `held`, on the
// software renderer, also a surface over the texture's own pixels (freed by the caller,
// before the texture goes); none elsewhere.
SDL_Texture* CreateBlendTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool* opaque = nullptr,
                                uint32_t tint = 0xffffffff, TextureCache::Texture* inside = nullptr,
                                SDL_Surface** held = nullptr);
// Fills `flatInside`, `opaqueInside` and `insideColor` of `t` from a 32-bit surface (empty
// rectangles for other surfaces).
void LookInside(SDL_Surface* surface, TextureCache::Texture& t);
// A colour channel (clamped to 0–1) as a byte, rounded half up as std::lround rounds it, but
// inline: the library call was a few percent of a drawn frame. The remainder is exact (the
// whole part is at least half the value), so the bytes are the same.
inline uint8_t ChannelByte(float v) {
    const float x = std::clamp(v, 0.f, 1.f) * 255.f;
    int whole = int(x);
    if (x - float(whole) >= 0.5f) ++whole;
    return uint8_t(whole);
}
uint32_t PackColor(const Color& c);

}  // namespace engine
