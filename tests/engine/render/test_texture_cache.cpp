// Pictures of one colour all over are drawn as fills, whatever size they are first asked at:
// told from their first rasterisation when it is small, from a small one of their own when the
// first asked for is big (a shade over the window).

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/TextureCache.h"

using namespace engine;

// Colours become bytes on every draw; the inline rounding must give the library's bytes, most
// of all next to each byte's halfway point and its ends.
TEST(TextureCache, ColourChannelsRoundAsTheLibraryDoes) {
    auto library = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (int k = 0; k <= 255; ++k) {
        for (float centre : {float(k) / 255.f, (float(k) + 0.5f) / 255.f}) {
            float v = centre;
            for (int step = 0; step < 300; ++step) v = std::nextafter(v, -1.f);
            for (int step = 0; step < 600; ++step, v = std::nextafter(v, 2.f))
                ASSERT_EQ(engine::ChannelByte(v), library(v)) << "at " << v;
        }
    }
    for (float v : {-1.f, -0.f, 1.5f, 1e30f, -1e30f, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(engine::ChannelByte(v), library(v)) << "at " << v;
}

TEST(TextureCache, PicturesOfOneColourAreFillsAtAnyFirstSize) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
    struct Case {
        const char* what;
        const char* picture;
        float size;  // first asked at, pixels
        Color tint;
        bool flat;
        uint32_t colour;  // RGBA, when flat
    } cases[] = {
        {"one colour, small", "Art/square.svg", 20, Color::White(), true, 0xffffffff},
        {"one colour, bigger than the window", "Art/square.svg", 900, Color::White(), true, 0xffffffff},
        {"one colour, tinted", "Art/square.svg", 30, {1, 0.5f, 0, 0.5f}, true, 0xff800080},
        {"two colours, small", "Art/halves.svg", 20, Color::White(), false, 0},
        {"two colours, big", "Art/halves.svg", 300, Color::White(), false, 0},
    };
    for (const Case& c : cases) {
        TextureCache cache(renderer, RENDER_FIXTURES);  // a first sight each time
        cache.BeginFrame();
        const TextureCache::Texture& t = cache.Get(c.picture, c.size, c.size, c.tint);
        EXPECT_EQ(t.flat, c.flat) << c.what;
        if (c.flat) {
            EXPECT_EQ(t.flatColor, c.colour) << c.what;
            EXPECT_EQ(t.texture, nullptr) << c.what;
        } else {
            EXPECT_NE(t.texture, nullptr) << c.what;
        }
        // Asked again at another size: the same judgement.
        cache.BeginFrame();
        EXPECT_EQ(cache.Get(c.picture, c.size * 0.5f, c.size * 0.5f, c.tint).flat, c.flat) << c.what;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(TextureCache, OnTheSoftwareRendererAPicturesPixelsAreWhatItsTextureShows) {
    // The drawer blends a picture from its held pixels: they must be the texture's own, tint
    // baked in, and stay so while the picture lives.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
    TextureCache cache(renderer, RENDER_FIXTURES);
    for (const Color tint : {Color::White(), Color{1, 0.5f, 0.25f, 1}}) {
        cache.BeginFrame();
        const TextureCache::Texture& t = cache.Get("Art/halves.svg", 40, 20, tint);
        ASSERT_NE(t.texture, nullptr);
        ASSERT_NE(t.pixels, nullptr);
        ASSERT_EQ(t.pixels->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(t.pixels->w, t.w);
        EXPECT_EQ(t.pixels->h, t.h);
        // Copied as it is onto the output, the texture shows the held colours.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect at{0, 0, t.w, t.h};
        SDL_RenderCopy(renderer, t.texture, nullptr, &at);
        SDL_RenderFlush(renderer);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        size_t apart = 0;
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x) {
                const uint32_t held =
                    static_cast<const uint32_t*>(t.pixels->pixels)[y * t.pixels->pitch / 4 + x];
                const uint32_t shown =
                    static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
                apart += ((held ^ shown) & 0xffffff) != 0;
            }
        EXPECT_EQ(apart, 0u);
        // And they are the picture (red, then blue), tinted.
        auto heldAt = [&](int x, int y) {
            return static_cast<const uint32_t*>(t.pixels->pixels)[y * t.pixels->pitch / 4 + x];
        };
        const uint32_t red = 0xff000000u | uint32_t(std::lround(255 * tint.r)) << 16;
        const uint32_t blue = 0xff000000u | uint32_t(std::lround(255 * tint.b));
        EXPECT_EQ(heldAt(t.w / 4, t.h / 2), red);
        EXPECT_EQ(heldAt(t.w * 3 / 4, t.h / 2), blue);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

namespace {

// A texture's pixels as the software renderer holds them.
std::vector<uint32_t> Held(const TextureCache::Texture& t) {
    std::vector<uint32_t> out;
    if (!t.pixels) return out;
    for (int y = 0; y < t.h; ++y) {
        const auto* row = static_cast<const uint32_t*>(t.pixels->pixels) + y * t.pixels->pitch / 4;
        out.insert(out.end(), row, row + t.w);
    }
    return out;
}

}  // namespace

// A picture made ahead is handed over only where Get would make that very picture: its first
// showing (the coarse step, then the exact size a frame later) costs no rasterisation and
// gives what a cache that never warmed gives; warmed at another size, shape or tint, Get makes
// its own as before.
TEST(TextureCache, WarmedPicturesAreTakenOnlyWhereTheyAreExactlyWhatGetWouldMake) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
    const Color orange{1, 0.5f, 0, 1};
    struct Case {
        const char* what;
        float warmW, warmH;
        Color warmTint;
        float w, h;  // then shown at
        Color tint;
        bool taken;
    } cases[] = {
        {"same size", 66, 66, Color::White(), 66, 66, Color::White(), true},
        {"same size, tinted", 40, 20, orange, 40, 20, orange, true},
        {"an exact step size", 64, 64, Color::White(), 64, 64, Color::White(), true},
        {"other tint", 66, 66, Color::White(), 66, 66, orange, false},
        {"other shape, same longer side", 66, 40, Color::White(), 66, 66, Color::White(), false},
        {"other size", 50, 50, Color::White(), 66, 66, Color::White(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureCache warmed(renderer, RENDER_FIXTURES), fresh(renderer, RENDER_FIXTURES);
        warmed.Warm("Art/halves.svg", c.warmW, c.warmH, c.warmTint);
        int steps = 0;
        while (warmed.WarmStep()) ASSERT_LT(++steps, 8);
        EXPECT_EQ(warmed.WarmWaiting(), 0u);
        const int64_t madeAhead = warmed.Rasterisations();
        EXPECT_GT(madeAhead, 0);
        for (int frame = 0; frame < 3; ++frame) {
            warmed.BeginFrame();
            fresh.BeginFrame();
            const TextureCache::Texture& got = warmed.Get("Art/halves.svg", c.w, c.h, c.tint);
            const TextureCache::Texture& want = fresh.Get("Art/halves.svg", c.w, c.h, c.tint);
            EXPECT_EQ(got.w, want.w) << "frame " << frame;
            EXPECT_EQ(got.h, want.h) << "frame " << frame;
            EXPECT_TRUE(Held(got) == Held(want)) << "frame " << frame;
        }
        if (c.taken)
            EXPECT_EQ(warmed.Rasterisations(), madeAhead);
        else
            EXPECT_EQ(warmed.Rasterisations() - madeAhead, fresh.Rasterisations());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
