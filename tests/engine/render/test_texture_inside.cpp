#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// A 20 x 12 picture: a transparent rim `rim` pixels wide, then an opaque grey frame 2 pixels
// wide, then a middle of one opaque colour, with an optional odd pixel in it.
SDL_Surface* Panel(int rim, SDL_Point odd = {-1, -1}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 12, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect frame{rim, rim, 20 - 2 * rim, 12 - 2 * rim};
    SDL_FillRect(s, &frame, SDL_MapRGBA(s->format, 90, 90, 90, 255));
    SDL_Rect middle{rim + 2, rim + 2, 20 - 2 * rim - 4, 12 - 2 * rim - 4};
    SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    if (odd.x >= 0) {
        SDL_Rect px{odd.x, odd.y, 1, 1};
        SDL_FillRect(s, &px, SDL_MapRGBA(s->format, 1, 2, 3, 255));
    }
    return s;
}

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

TEST(TextureInside, TheMiddleOfOneColourAndTheOpaquePartAreFound) {
    struct Case {
        const char* what;
        int rim;
        SDL_Point odd;
        SDL_Rect flat, opaque;
    } cases[] = {
        {"a plain panel", 1, {-1, -1}, {3, 3, 14, 6}, {1, 1, 18, 10}},
        {"no rim", 0, {-1, -1}, {2, 2, 16, 8}, {0, 0, 20, 12}},
        // Growth stops on the side that meets the odd pixel; the rest still grows.
        {"an odd pixel in the middle", 1, {4, 5}, {5, 3, 12, 6}, {1, 1, 18, 10}},
    };
    for (const auto& c : cases) {
        SDL_Surface* s = Panel(c.rim, c.odd);
        TextureCache::Texture t;
        LookInside(s, t);
        EXPECT_TRUE(Same(t.flatInside, c.flat))
            << c.what << ": flat " << t.flatInside.x << "," << t.flatInside.y << " " << t.flatInside.w << "x"
            << t.flatInside.h;
        EXPECT_TRUE(Same(t.opaqueInside, c.opaque))
            << c.what << ": opaque " << t.opaqueInside.x << "," << t.opaqueInside.y << " " << t.opaqueInside.w
            << "x" << t.opaqueInside.h;
        EXPECT_EQ(t.insideColor, 0xc86432ffu) << c.what;
        SDL_FreeSurface(s);
    }
    // A transparent middle: nothing opaque to stretch without blending.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 10, 10, 0));
    TextureCache::Texture t;
    LookInside(s, t);
    EXPECT_EQ(t.opaqueInside.w, 0);
    EXPECT_EQ(t.flatInside.w, 8);
    SDL_FreeSurface(s);
}
