#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "engine/render/TextCache.h"

using engine::TextCache;
using engine::TextLayout;
using engine::TextLayoutParams;

namespace {

// The line's pixels, row by row, as the software renderer holds them.
std::vector<uint32_t> Pixels(const TextCache::Line* line) {
    std::vector<uint32_t> out;
    if (!line || !line->pixels) return out;
    const SDL_Surface* s = line->pixels;
    out.resize(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y) * size_t(s->w)], static_cast<const char*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    return out;
}

std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) out.push_back(line.text + " @" + std::to_string(line.width));
    return out;
}

}  // namespace

// One cache measures a growing label and a best fit with a font turned from size to size, and a
// line drawn in between opens its own fonts: every layout must be what a cache that never
// measured anything else gives.
TEST(TextCacheLayout, MeasuringAtManySizesGivesWhatAFreshCacheGives) {
    if (TextCache::DefaultFontPath(false).empty()) GTEST_SKIP() << "no font installed";
    const std::string text = "Four in a row make a striped sweet. Drag it into a row of its colour.";
    TextLayoutParams fit{.width = 420, .height = 90, .bestFit = true, .minSize = 10, .maxSize = 40};
    TextCache shared(nullptr, "");
    const TextCache::FontChoice fonts[] = {{"", false}, {"", true}};
    for (const auto& font : fonts) {
        for (int size : {9, 32, 53, 19, 91, 32, 20, 65, 28}) {
            TextLayoutParams p{.width = 300, .height = 200, .pixelSize = size};
            if (size == 20) shared.RenderLine(font, 20, "19", {255, 255, 255, 255}, 0, {});
            const TextLayout& got = shared.Layout(font, text, p);
            TextCache fresh(nullptr, "");
            const TextLayout& want = fresh.Layout(font, text, p);
            EXPECT_EQ(got.pixelSize, want.pixelSize) << size;
            EXPECT_EQ(Lines(got), Lines(want)) << size;
        }
        fit.width -= 60;  // a new best fit after the sizes above
        TextCache fresh(nullptr, "");
        const TextLayout& got = shared.Layout(font, text, fit);
        const TextLayout& want = fresh.Layout(font, text, fit);
        EXPECT_EQ(got.pixelSize, want.pixelSize);
        EXPECT_EQ(Lines(got), Lines(want));
    }
}

// Outlined lines of several widths and sizes, plain ones between them, all from one cache: each
// must come out as a cache that drew nothing else draws it.
TEST(TextCacheLines, OutlinesOfManyWidthsGiveWhatAFreshCacheGives) {
    if (TextCache::DefaultFontPath(true).empty()) GTEST_SKIP() << "no font installed";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_TRUE(renderer) << SDL_GetError();
    const TextCache::FontChoice bold{"", true};
    const SDL_Color fill{255, 240, 200, 255}, edge{90, 30, 60, 255};
    struct Case {
        int size, outline;
        const char* text;
    };
    const Case cases[] = {{27, 2, "30"},    {16, 1, "30"},    {18, 1, "Excellent!"}, {32, 2, "Excellent!"},
                          {20, 0, "Moves"}, {32, 3, "Sweet"}, {16, 1, "1"},          {27, 2, "31"}};
    TextCache shared(renderer, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size) + " outline " +
                     std::to_string(c.outline));
        const TextCache::Line* got = shared.RenderLine(bold, c.size, c.text, fill, c.outline, edge);
        TextCache fresh(renderer, "");
        const TextCache::Line* want = fresh.RenderLine(bold, c.size, c.text, fill, c.outline, edge);
        ASSERT_TRUE(got && want);
        EXPECT_EQ(got->w, want->w);
        EXPECT_EQ(got->h, want->h);
        ASSERT_FALSE(Pixels(want).empty());
        EXPECT_TRUE(Pixels(got) == Pixels(want));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Faces opened and measured ahead of any label (in frames with time to spare) must leave every
// line and layout as a cache that opened them for the label itself: plain and outlined, bold
// and not, at the warming size and at others.
TEST(TextCacheWarm, WarmedFacesDrawAndMeasureAsFreshOnes) {
    if (TextCache::DefaultFontPath(true).empty()) GTEST_SKIP() << "no font installed";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_TRUE(renderer) << SDL_GetError();
    TextCache warmed(renderer, "");
    int steps = 0;
    while (warmed.WarmFonts()) ASSERT_LT(++steps, 16) << "warming never ends";
    EXPECT_GT(steps, 0);
    struct Case {
        bool bold;
        int size, outline;
        const char* text;
    };
    const Case cases[] = {{true, 20, 0, "0"},     {true, 20, 2, "20"},    {false, 20, 0, "Collect"},
                          {false, 13, 2, "Hint"}, {true, 54, 3, "Moves"}, {false, 27, 0, "0002"}};
    const SDL_Color fill{255, 240, 200, 255}, edge{90, 30, 60, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size) + " outline " +
                     std::to_string(c.outline) + (c.bold ? " bold" : ""));
        const TextCache::FontChoice font{"", c.bold};
        TextCache fresh(renderer, "");
        const TextCache::Line* got = warmed.RenderLine(font, c.size, c.text, fill, c.outline, edge);
        const TextCache::Line* want = fresh.RenderLine(font, c.size, c.text, fill, c.outline, edge);
        ASSERT_TRUE(got && want);
        EXPECT_EQ(got->w, want->w);
        EXPECT_EQ(got->h, want->h);
        EXPECT_TRUE(Pixels(got) == Pixels(want));
        const TextLayoutParams fit{
            .width = 180, .height = 60, .bestFit = true, .minSize = 8, .maxSize = c.size};
        EXPECT_EQ(Lines(warmed.Layout(font, c.text, fit)), Lines(fresh.Layout(font, c.text, fit)));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
