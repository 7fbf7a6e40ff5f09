#pragma once
// The kept draws of a frame that changes nearly all over (a popup's backdrop fading in over the
// board), held as plain pixels on the software renderer, and put back on the output in strips,
// darkened or tinted by a backdrop on the way.
//
// Copying a texture with colour modulation, or blending a fill over the whole output, costs the
// software renderer over a millisecond at 540 x 960; looking each channel up in a table made
// from the renderer's own blended fill costs a fraction of that and rounds exactly as it does.
// The strips go through one small streaming texture, so no second output-sized texture is kept.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/SpriteDrawList.h"

namespace engine {

class KeptPixels {
public:
    // A colour blended over the whole output (SDL_BLENDMODE_BLEND), RGB and alpha.
    struct Shade {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Shade&) const = default;
    };

    KeptPixels() = default;
    ~KeptPixels();
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    // Reads what the renderer's output shows now (width x height). False when it cannot.
    bool Capture(SDL_Renderer* renderer, int width, int height);
    bool Valid() const { return m_w > 0 && m_h > 0; }
    void Invalidate();
    // Draws the kept pixels over the whole output, with `shade` blended over them; unclipped,
    // or, with `only`, inside those rectangles alone (which must not overlap: a shade around a
    // lit hole).
    // With `out`, the renderer's own output surface, the rows are written straight into it.
    bool Show(SDL_Renderer* renderer, const Shade& shade, const std::vector<PixelRect>* only = nullptr,
              SDL_Surface* out = nullptr);

    // What the software renderer's blended fill of `shade` makes of each value of a channel:
    // one table per channel (red, green, blue), read from a fill of its own, and the bits it
    // leaves outside the three (the unused byte of an RGB888 pixel).
    struct Table {
        std::array<std::array<Uint8, 256>, 3> channel{};
        uint32_t rest = 0;
        // When every entry is value * (255 - alpha) / 255 plus the shade's own share (the
        // renderer's rounding), it is worked out sixteen bytes at a time instead of looked up.
        bool arithmetic = false;
        uint32_t keep = 0;  // 255 - alpha
        uint32_t add = 0;   // the shade's share, RGB888
    };
    static bool FillTable(const Shade& shade, Table& out);

private:
    // Row `row` of the kept pixels, shaded as asked, into `to`.
    void ShowRow(int row, uint32_t* to, bool shaded, const std::vector<PixelRect>* only) const;
    static constexpr int kStripRows = 64;
    std::vector<uint32_t> m_pixels;  // SDL_PIXELFORMAT_RGB888; kept between captures of one size
    int m_w = 0, m_h = 0;
    SDL_Texture* m_strip = nullptr;
    SDL_Renderer* m_stripOwner = nullptr;
    bool m_haveTable = false;
    Shade m_tableShade;
    Table m_table;
};

}  // namespace engine
