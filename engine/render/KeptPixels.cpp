/*
 * Keeps a copy of the renderer's output and puts it back later, with a colour blended over all or
 * part of it. Capture fills the pixel buffer and sets the size that makes it valid; Show needs
 * that size and returns false without it. For a shade with some alpha, Show first gets a table
 * from FillTable, reused while the shade stays the same. ShowRow then makes each row from the
 * buffer and the table, either straight into a matching output surface or into a strip texture
 * copied to the renderer.
 */
#include "engine/render/KeptPixels.h"

#include <algorithm>
#include <cstring>

#include "engine/render/PixelLanes.h"

namespace engine {
namespace {

// Shades the first pixels of a row four at a time; returns how many it did (the rest are
// looked up).
int ShadeRow(const uint32_t* from, uint32_t* to, int count, const KeptPixels::Table& t) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(short(t.keep));
    const __m128i add = _mm_set1_epi32(int(t.add)), rgb = _mm_set1_epi32(0x00ffffff),
                  rest = _mm_set1_epi32(int(t.rest));
    auto shade = [&](__m128i half) { return Times255ths(half, keep); };
    int x = 0;
    // Stops before a group that would run past the row: a span of 10 gives 8 here and leaves 2 to
    // the caller's table lookup.
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        __m128i q = _mm_packus_epi16(shade(_mm_unpacklo_epi8(p, zero)), shade(_mm_unpackhi_epi8(p, zero)));
        // The sum cannot carry into the next channel: this path runs only when FillTable found
        // kept part plus share equal to a table byte for every value. The mask clears the fourth
        // byte so that `rest` alone decides it.
        q = _mm_or_si128(_mm_add_epi32(_mm_and_si128(q, rgb), add), rest);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), q);
    }
    return x;
#else
    (void)from, (void)to, (void)count, (void)t;
    return 0;
#endif
}

}  // namespace

KeptPixels::~KeptPixels() {
    // The strip belongs to the renderer that made it, so this object must go while that renderer
    // still exists.
    if (m_strip) SDL_DestroyTexture(m_strip);
}

void KeptPixels::Invalidate() {
    m_w = m_h = 0;  // the buffer stays: filling a new one with zeros first cost as much as the read
}

bool KeptPixels::Capture(SDL_Renderer* renderer, int width, int height) {
    // Dropped first, so a capture that fails leaves nothing to show rather than an older picture.
    Invalidate();
    if (width <= 0 || height <= 0) return false;
    SDL_RenderFlush(renderer);
    if (m_pixels.size() != size_t(width) * size_t(height)) m_pixels.assign(size_t(width) * size_t(height), 0);
    // The null rectangle leaves the extent to SDL, so width and height must cover the whole output
    // for the buffer to hold it.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, m_pixels.data(), width * 4) != 0) {
        Invalidate();
        return false;
    }
    m_w = width, m_h = height;
    return true;
}

bool KeptPixels::FillTable(const Shade& shade, Table& out) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_RGB888);
    if (!s) return false;
    auto* px = static_cast<uint32_t*>(s->pixels);
    // Pixel i carries i in all three channels, so a single fill yields the three tables at once.
    for (uint32_t i = 0; i < 256; ++i) px[i] = i << 16 | i << 8 | i;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    bool ok = r != nullptr;
    if (ok) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, shade.r, shade.g, shade.b, shade.a);
        ok = SDL_RenderFillRect(r, nullptr) == 0;
        SDL_RenderFlush(r);
        SDL_DestroyRenderer(r);
    }
    if (ok) {
        for (int i = 0; i < 256; ++i) {
            out.channel[0][size_t(i)] = Uint8(px[i] >> 16);
            out.channel[1][size_t(i)] = Uint8(px[i] >> 8);
            out.channel[2][size_t(i)] = Uint8(px[i]);
        }
        out.rest = px[0] & 0xff000000u;
        out.keep = 255u - shade.a;
        // Black keeps nothing of itself under the blend, so entry 0 of each channel is the shade's
        // own share.
        out.add = uint32_t(out.channel[0][0]) << 16 | uint32_t(out.channel[1][0]) << 8 | out.channel[2][0];
        out.arithmetic = true;
        for (uint32_t c = 0; c < 256 && out.arithmetic; ++c) {
            // With alpha 128 keep is 127; c = 200 gives v = 25400, and (25400 + 1 + 99) >> 8 = 99,
            // as 25400 / 255 cut down. The largest v is 255 * 255 = 65025, within the formula's
            // range. One entry that differs turns the arithmetic off, and rows use the lookup.
            const uint32_t v = c * out.keep, kept = (v + 1 + (v >> 8)) >> 8;  // v / 255 for v < 65535
            for (int k = 0; k < 3; ++k)
                out.arithmetic =
                    out.arithmetic && out.channel[size_t(k)][c] == kept + out.channel[size_t(k)][0];
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

void KeptPixels::ShowRow(int row, uint32_t* to, bool shaded, const std::vector<PixelRect>* only) const {
    const uint32_t* from = &m_pixels[size_t(row) * size_t(m_w)];
    if (!shaded) {
        std::memcpy(to, from, size_t(m_w) * 4);
        return;
    }
    const auto& red = m_table.channel[0];
    const auto& green = m_table.channel[1];
    const auto& blue = m_table.channel[2];
    const uint32_t rest = m_table.rest;
    auto shadeSpan = [&](int x0, int x1) {
        int x = x0;
        // Lookup carries on from where the four-at-a-time part stopped, or from x0 when that part
        // did nothing.
        if (m_table.arithmetic) x = x0 + ShadeRow(from + x0, to + x0, x1 - x0, m_table);
        for (; x < x1; ++x) {
            const uint32_t p = from[x];
            to[x] = rest | uint32_t(red[(p >> 16) & 0xff]) << 16 | uint32_t(green[(p >> 8) & 0xff]) << 8 |
                    blue[p & 0xff];
        }
    };
    if (!only) {
        shadeSpan(0, m_w);
        return;
    }
    // Plain where no rectangle covers the row, shaded where one does.
    std::memcpy(to, from, size_t(m_w) * 4);
    for (const PixelRect& r : *only) {
        if (row < r.y || row >= r.y + r.h) continue;
        // Rectangles may reach past the picture: x = -10 with width 30 shades columns 0 to 19.
        const int x0 = std::clamp(r.x, 0, m_w), x1 = std::clamp(r.x + r.w, 0, m_w);
        if (x0 < x1) shadeSpan(x0, x1);
    }
}

bool KeptPixels::Show(SDL_Renderer* renderer, const Shade& shade, const std::vector<PixelRect>* only,
                      SDL_Surface* out) {
    if (!Valid()) return false;
    const bool shaded = shade.a != 0;
    // An empty list means shade nowhere, while a null one means shade everywhere, so this becomes
    // a plain copy.
    if (only && only->empty()) return Show(renderer, {}, nullptr, out);
    // An output of another size or format is ignored and the rows go through the strip instead.
    if (out && (out->w != m_w || out->h != m_h || out->format->format != SDL_PIXELFORMAT_RGB888))
        out = nullptr;
    if (shaded && (!m_haveTable || !(m_tableShade == shade))) {
        m_haveTable = FillTable(shade, m_table);
        // Stored even after a failed fill; m_haveTable is then false, so the next call tries
        // again.
        m_tableShade = shade;
        if (!m_haveTable) return false;
    }
    // Draws still queued in the renderer are flushed first, or they could land on top of these
    // rows later.
    if (out) {
        // Straight into the output: no strip to fill and copy again.
        SDL_RenderFlush(renderer);
        if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
        for (int y = 0; y < m_h; ++y)
            ShowRow(y,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                                size_t(y) * size_t(out->pitch)),
                    shaded, only);
        if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
        return true;
    }
    if (m_strip && m_stripOwner != renderer) {
        SDL_DestroyTexture(m_strip);
        m_strip = nullptr;
    }
    int stripW = 0, stripH = 0;
    if (m_strip) SDL_QueryTexture(m_strip, nullptr, nullptr, &stripW, &stripH);
    if (!m_strip || stripW != m_w) {
        if (m_strip) SDL_DestroyTexture(m_strip);
        m_strip = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, m_w,
                                    std::min(m_h, kStripRows));
        m_stripOwner = renderer;
        if (!m_strip) return false;
        // The strip replaces what is on the output, since its rows are already shaded.
        SDL_SetTextureBlendMode(m_strip, SDL_BLENDMODE_NONE);
    }
    for (int y0 = 0; y0 < m_h; y0 += kStripRows) {
        // The last strip may be shorter: a height of 1000 makes 15 strips of 64 rows and one of
        // 40.
        const int rows = std::min(kStripRows, m_h - y0);
        const SDL_Rect area{0, 0, m_w, rows};
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_strip, &area, &locked, &pitch) != 0) return false;
        for (int y = 0; y < rows; ++y)
            ShowRow(y0 + y,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + size_t(y) * size_t(pitch)),
                    shaded, only);
        SDL_UnlockTexture(m_strip);
        const SDL_Rect at{0, y0, m_w, rows};
        SDL_RenderCopy(renderer, m_strip, &area, &at);
        SDL_RenderFlush(renderer);  // the strip is filled again for the next rows
    }
    return true;
}

}  // namespace engine
