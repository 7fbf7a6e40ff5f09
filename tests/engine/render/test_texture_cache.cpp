// Pictures of one colour all over are drawn as fills, whatever size they are first asked at:
// told from their first rasterisation when it is small, from a small one of their own when the
// first asked for is big (a shade over the window).

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/TextureCache.h"

using namespace engine;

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
