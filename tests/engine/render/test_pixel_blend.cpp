// Blending a held picture straight into the software renderer's output must give exactly the
// pixels the renderer's own copy gives, whichever of its blitters that copy goes through.

#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <vector>

#include "engine/render/PixelBlend.h"
#include "engine/render/PixelLanes.h"

using namespace engine;

namespace {

// Several cases below run past these edges, such as a picture at x 80.5 that is 71.7 wide. The
// clip test indexes pixels as y * kW + x, which holds because a 32-bit surface SDL allocates has
// no padding: 120 pixels make a pitch of 480 bytes.
constexpr int kW = 120, kH = 90;

// A picture with clear, opaque and half-seen pixels, in runs as a panel has them and alone.
void FillPicture(SDL_Surface* s, std::mt19937& random) {
    // The pixels are walked as one run without looking at the pitch, so `s` must be a 32-bit
    // surface with unpadded rows.
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < s->w * s->h; ++i) {
        uint32_t v = random();
        // The kinds repeat every 28 pixels: 0 to 6 are opaque, 7 to 13 are clear, 14 to 27 keep a
        // random alpha. Clear pixels keep their random colour, so a copy that lets such colour
        // through wrongly changes the result. As 28 does not divide a width of 50, the runs shift
        // from row to row.
        const int kind = (i / 7) % 4;
        if (kind == 0) v |= 0xff000000u;
        if (kind == 1) v &= 0x00ffffffu;
        p[i] = v;
    }
}

// A 50 x 40 picture and a window-sized background, both of random pixels.
struct Surfaces {
    // Both surfaces belong to this struct and are freed with it, so pass it by reference: a copy
    // would free them a second time.
    SDL_Surface* picture = nullptr;
    SDL_Surface* background = nullptr;
    bool Make(std::mt19937& random) {
        picture = SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        // This format has no alpha, so the top byte FillPicture writes here means nothing and
        // comparisons have to mask it off.
        background = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        // If only one surface could be made, the destructor still frees it, since SDL_FreeSurface
        // accepts null.
        if (!picture || !background) return false;
        FillPicture(picture, random);
        FillPicture(background, random);
        return true;
    }
    ~Surfaces() {
        SDL_FreeSurface(picture);
        SDL_FreeSurface(background);
    }
};

// Converting a surface to the format it already has yields a new surface with the same colours,
// which the caller must free.
SDL_Surface* Copy(SDL_Surface* s) {
    return SDL_ConvertSurfaceFormat(s, s->format->format, 0);
}

// Counts the pixels whose colours differ. Both surfaces must be 32-bit, and `b` at least as large
// as `a`, whose size sets the loops; each keeps its own pitch.
size_t ColoursApart(SDL_Surface* a, SDL_Surface* b) {
    size_t n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const uint32_t p = static_cast<uint32_t*>(a->pixels)[y * a->pitch / 4 + x];
            const uint32_t q = static_cast<uint32_t*>(b->pixels)[y * b->pitch / 4 + x];
            // The top byte is dropped, so 0xff102030 and 0x00102030 count as equal.
            n += ((p ^ q) & 0xffffff) != 0;
        }
    return n;
}

// What the renderer's copy draws over `background`.
SDL_Surface* RendererCopy(Surfaces& s, const SDL_Rect* part, const SDL_FRect& dst, SDL_ScaleMode mode,
                          uint32_t modulate, bool blend) {
    // Drawing goes to a copy because the caller starts its own blend from the same untouched
    // background.
    SDL_Surface* out = Copy(s.background);
    // The renderer draws straight into `out` but does not own it, so `out` outlives the renderer
    // and goes to the caller to free.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s.picture);
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, mode);
    // `modulate` holds red, green, blue and alpha from the top byte down: 0xfaeddbff gives red
    // 250, green 237, blue 219 and alpha 255.
    SDL_SetTextureColorMod(t, Uint8(modulate >> 24), Uint8(modulate >> 16), Uint8(modulate >> 8));
    SDL_SetTextureAlphaMod(t, Uint8(modulate));
    SDL_RenderCopyF(r, t, part, &dst);
    // SDL may queue render commands, so the flush makes sure the copy has reached `out` before its
    // pixels are compared.
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    return out;
}

}  // namespace

TEST(PixelBlend, BlendsAsTheRenderersOwnCopyWhicheverBlitterItTakes) {
    constexpr uint32_t kPlain = 0xffffffffu, kTinted = 0xfaeddbffu, kFaded = 0xffffff80u;
    // kPart lies wholly within the 50 x 40 picture. kBeyond spans 30 to 70 across and 20 to 50
    // down, so only its first 20 x 20 pixels exist.
    static constexpr SDL_Rect kPart{7, 5, 20, 15}, kBeyond{30, 20, 40, 30};
    const struct Case {
        const char* what;
        SDL_FRect dst;
        SDL_ScaleMode mode;
        uint32_t modulate;
        // Null stands for the whole picture.
        const SDL_Rect* part = nullptr;
        bool blend = true;
    } cases[] = {
        {"at its own size", {10.6f, 7.2f, 50, 40}, SDL_ScaleModeNearest, kPlain},
        {"at its own size, tinted", {10.6f, 7.2f, 50, 40}, SDL_ScaleModeNearest, kTinted},
        {"at its own size, faded", {10, 7, 50, 40}, SDL_ScaleModeLinear, kFaded},
        {"at its own size, over the left edge", {-12.5f, 30, 50, 40}, SDL_ScaleModeNearest, kPlain},
        {"at its own size, tinted, over the bottom", {40, 70, 50, 40}, SDL_ScaleModeNearest, kTinted},
        {"grown, nearest", {5.3f, 4.8f, 71.7f, 55.2f}, SDL_ScaleModeNearest, kPlain},
        {"shrunk, nearest", {30, 20, 33.4f, 21.9f}, SDL_ScaleModeNearest, kPlain},
        {"grown, nearest, tinted", {5.3f, 4.8f, 71.7f, 55.2f}, SDL_ScaleModeNearest, kTinted},
        {"grown, nearest, over the right edge", {80.5f, 10, 71.7f, 55.2f}, SDL_ScaleModeNearest, kPlain},
        {"grown, nearest, over the top, faded", {20, -15.5f, 71.7f, 55.2f}, SDL_ScaleModeNearest, kFaded},
        {"a fraction left of the edge (cut to its pixel)", {-0.4f, 3, 61, 44}, SDL_ScaleModeNearest, kPlain},
        {"grown, smooth", {5.3f, 4.8f, 71.7f, 55.2f}, SDL_ScaleModeLinear, kPlain},
        {"shrunk, smooth, tinted", {30, 20, 33.4f, 21.9f}, SDL_ScaleModeLinear, kTinted},
        {"grown, smooth, over the left edge", {-20, 10, 90, 70}, SDL_ScaleModeLinear, kPlain},
        {"bigger than the output, smooth", {-30, -20, 180, 130}, SDL_ScaleModeLinear, kPlain},
        // A panel's piece, a bar's filled part.
        {"a part at its own size, tinted", {12.3f, 9, 20, 15}, SDL_ScaleModeLinear, kTinted, &kPart},
        {"a part stretched, smooth, tinted", {12.3f, 9, 61.5f, 17.2f}, SDL_ScaleModeLinear, kTinted, &kPart},
        {"a part stretched, nearest", {12.3f, 9, 61.5f, 37.2f}, SDL_ScaleModeNearest, kPlain, &kPart},
        {"a part stretched over the edge", {90, 60, 61.5f, 37.2f}, SDL_ScaleModeLinear, kPlain, &kPart},
        {"a part reaching past the picture", {3, 3, 40, 30}, SDL_ScaleModeLinear, kFaded, &kBeyond},
        // An opaque panel's middle, tinted, copied without blending.
        {"unblended, at its own size", {10, 7, 50, 40}, SDL_ScaleModeLinear, kTinted, nullptr, false},
        {"unblended part, stretched smooth",
         {12.3f, 9, 61.5f, 57.2f},
         SDL_ScaleModeLinear,
         kTinted,
         &kPart,
         false},
        {"unblended, stretched nearest",
         {5.3f, 4.8f, 71.7f, 55.2f},
         SDL_ScaleModeNearest,
         kTinted,
         nullptr,
         false},
        {"unblended, stretched over the edge",
         {80.5f, -10, 71.7f, 55.2f},
         SDL_ScaleModeLinear,
         kTinted,
         nullptr,
         false},
    };
    // The fixed seed makes a failure repeat. The generator runs on through the cases, so one
    // inserted in the middle changes the pixels of those after it.
    std::mt19937 random(11);
    for (const Case& c : cases) {
        Surfaces s;
        ASSERT_TRUE(s.Make(random));
        SDL_Surface* theirs = RendererCopy(s, c.part, c.dst, c.mode, c.modulate, c.blend);
        SDL_Surface* ours = Copy(s.background);
        std::vector<uint32_t> scratch;
        // A false return ends the test here, while a mismatch in colours below is only recorded
        // and the remaining cases still run.
        ASSERT_TRUE(BlendCopy(s.picture, c.part, c.dst, c.mode, c.modulate, c.blend, ours, nullptr, scratch))
            << c.what;
        EXPECT_EQ(ColoursApart(ours, theirs), 0u) << c.what;
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
    }
}

TEST(PixelBlend, AClippedCopyIsTheWholeCopyInsideTheClipAndNothingOutside) {
    // Drawn region by region, a stretched copy must come out as drawn whole.
    std::mt19937 random(5);
    Surfaces s;
    ASSERT_TRUE(s.Make(random));
    // This reaches to about 90.8 across and 64.9 down, inside the 120 x 90 output, so only the
    // clip cuts it.
    const SDL_FRect dst{7.5f, 3.2f, 83.3f, 61.7f};
    std::vector<uint32_t> scratch;
    SDL_Surface* whole = Copy(s.background);
    ASSERT_TRUE(
        BlendCopy(s.picture, nullptr, dst, SDL_ScaleModeNearest, 0xffffffffu, true, whole, nullptr, scratch));
    // The first clip straddles the picture's top left corner, the second lies wholly inside it,
    // and the third is a narrow strip that runs on below its bottom edge.
    for (const PixelRect clip :
         {PixelRect{0, 0, 32, 32}, PixelRect{32, 32, 32, 32}, PixelRect{41, 5, 13, 70}}) {
        // Each clip starts from a fresh background, or pixels drawn for an earlier clip would
        // count as drawn outside this one.
        SDL_Surface* part = Copy(s.background);
        ASSERT_TRUE(BlendCopy(s.picture, nullptr, dst, SDL_ScaleModeNearest, 0xffffffffu, true, part, &clip,
                              scratch));
        size_t wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // The right and bottom ends are exclusive: a clip at 32 that is 32 wide covers 32
                // to 63.
                const bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                const uint32_t want = static_cast<uint32_t*>((in ? whole : s.background)->pixels)[y * kW + x];
                wrong += ((static_cast<uint32_t*>(part->pixels)[y * kW + x] ^ want) & 0xffffff) != 0;
            }
        EXPECT_EQ(wrong, 0u) << clip.x << "," << clip.y;
        SDL_FreeSurface(part);
    }
    SDL_FreeSurface(whole);
}

TEST(PixelBlend, ASmoothStretchCutByAClipIsSdlsWholeStretchThere) {
    // Only the rows and columns a clip lets through are stretched: each must come out as in
    // SDL's stretch of the whole picture, at every size, grown or shrunk, and for a part.
    std::mt19937 random(17);
    // `sw` x `sh` is the source size when a part is used. Without one the whole picture is
    // stretched, 6 wider and 4 taller, so 40 x 30 becomes 46 x 34.
    struct Size {
        int sw, sh;
        float dw, dh;
    };
    std::vector<Size> sizes = {
        {466, 420, 484.4f, 436.9f},  // a popup's picture overshooting as it opens
        {58, 58, 29.1f, 29.1f},
        {46, 46, 47.4f, 47.4f},
        {64, 64, 79.6f, 79.6f},
        {2, 2, 37, 41},
        {2, 90, 3, 200},
        {120, 2, 7, 3},
        {9, 5, 1, 1},
        {40, 30, 40, 55.5f},  // stretched down only
        {40, 30, 71.2f, 30},  // and across only
    };
    // Sources run from 2 to 91 pixels and targets from 1.0 to 160.9, so a target cut to whole
    // pixels is never empty. The braces fix the order of the random calls, keeping the sizes the
    // same for a given seed.
    for (int k = 0; k < 120; ++k)
        sizes.push_back({2 + int(random() % 90), 2 + int(random() % 90), 1.f + float(random() % 1600) / 10.f,
                         1.f + float(random() % 1600) / 10.f});
    // The last clip is larger than the 140 x 110 background, so there only the surface's own edges
    // cut.
    const PixelRect clips[] = {{0, 0, 32, 32}, {32, 32, 32, 32}, {41, 5, 13, 70}, {0, 0, 540, 960}};
    for (const Size& size : sizes)
        for (const bool withPart : {false, true}) {
            SDL_Surface* picture =
                SDL_CreateRGBSurfaceWithFormat(0, size.sw + 6, size.sh + 4, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* background = SDL_CreateRGBSurfaceWithFormat(0, 140, 110, 32, SDL_PIXELFORMAT_RGB888);
            ASSERT_TRUE(picture && background);
            FillPicture(picture, random);
            FillPicture(background, random);
            // The part leaves a border of 3 columns and 2 rows of random pixels around it, so a
            // stretch that blends in neighbours from outside the part gives other colours.
            const SDL_Rect part =
                withPart ? SDL_Rect{3, 2, size.sw, size.sh} : SDL_Rect{0, 0, size.sw + 6, size.sh + 4};
            const SDL_FRect dst{float(int(random() % 60)) - 20.3f, float(int(random() % 60)) - 20.7f, size.dw,
                                size.dh};
            // The cast cuts toward zero: -20.3 becomes -20, and a width of 484.4 becomes 484. The
            // comparison relies on BlendCopy placing the picture on these same whole pixels.
            const PixelRect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
            // SDL's stretch of the whole part, blended as the renderer's plain blitter does.
            std::vector<uint32_t> stretched(size_t(at.w) * size_t(at.h));
            // This surface only wraps the vector's memory, so freeing it below leaves the
            // stretched pixels in place for the blends.
            SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(stretched.data(), at.w, at.h, 32, at.w * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
            const SDL_Rect all{0, 0, at.w, at.h};
            ASSERT_EQ(SDL_SoftStretchLinear(picture, &part, to, &all), 0);
            SDL_FreeSurface(to);
            std::vector<uint32_t> scratch;
            for (const PixelRect& clip : clips) {
                SDL_Surface* want = Copy(background);
                // A picture starting at x 38 shares nothing with the first clip, which ends before
                // 32; the background must then come through unchanged.
                const PixelRect visible = at.Intersect({0, 0, want->w, want->h}).Intersect(clip);
                BlendOnto(stretched.data(), at.w, at.x, at.y, static_cast<uint32_t*>(want->pixels),
                          want->pitch / 4, visible, BlendRounding::Shift8);
                SDL_Surface* ours = Copy(background);
                // `scratch` is carried from clip to clip, so whatever an earlier call left in it
                // must not affect this one.
                ASSERT_TRUE(BlendCopy(picture, &part, dst, SDL_ScaleModeLinear, 0xffffffffu, true, ours,
                                      &clip, scratch));
                EXPECT_EQ(ColoursApart(ours, want), 0u)
                    << size.sw << "x" << size.sh << " to " << size.dw << "x" << size.dh
                    << (withPart ? ", a part" : "") << ", clip " << clip.x << "," << clip.y;
                SDL_FreeSurface(want);
                SDL_FreeSurface(ours);
            }
            SDL_FreeSurface(picture);
            SDL_FreeSurface(background);
        }
}

#if defined(__SSE2__)
TEST(PixelLanes, EveryProductOfTwoChannelsIsDividedBy255AndCutDown) {
    // Every blend and shade rounds through this; one value off is a level of colour off.
    size_t wrong = 0;
    // Stepping `b` by 8 and adding the lane number covers all 65536 pairs, eight at a time.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; b += 8) {
            // The aligned load and store below need a 16-byte boundary.
            alignas(16) uint16_t lanes[8];
            // The largest product, 255 * 255 = 65025, still fits 16 unsigned bits.
            for (uint32_t k = 0; k < 8; ++k) lanes[k] = uint16_t(a * (b + k));
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                            Div255Lanes(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes))));
            // Integer division gives the exact value wanted: 100 * 200 = 20000 gives 78, and 65025
            // gives 255, where a plain shift by 8 would give 254.
            for (uint32_t k = 0; k < 8; ++k) wrong += lanes[k] != a * (b + k) / 255;
        }
    EXPECT_EQ(wrong, 0u);
}
#endif
