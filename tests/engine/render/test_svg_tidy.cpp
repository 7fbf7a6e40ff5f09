/*
 * Checks that dropping repeated points from SVG path data shortens the text without changing the
 * picture. TidyPathData is tried on bare path strings and TidySvg on whole documents, where only
 * the values of d attributes may change. The last test then runs TidySvg over the game's own SVG
 * files and rasterises each changed one before and after through SDL_image, comparing the results
 * row by row.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/SvgTidy.h"

using namespace engine;

TEST(SvgTidy, RepeatedPointsLeaveOutlines) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;
    } cases[] = {
        {"repeats after the second point go", "M1 1 5 1 5 1 5 1 5 5Z", "M 1 1 5 1 5 5 Z"},
        {"numbers compare by value", "M1 1 5 1 5.0 1.00 5 5Z", "M 1 1 5 1 5 5 Z"},
        {"a point seen before but not just before stays", "M1 1 5 1 1 1 5 1Z", "M 1 1 5 1 1 1 5 1 Z"},
        {"a dot keeps its one segment", "M3 3 3 3", "M 3 3 3 3"},
        {"each outline counts on its own", "M1 1 2 2Z M2 2 2 2", "M 1 1 2 2 Z M 2 2 2 2"},
        {"an explicit line made only of repeats goes with them", "M1 1 L2 2 L2 2 L3 3", "M 1 1 L 2 2 L 3 3"},
        {"commas, signs and exponents", "M-1,.5 2e1,-3 2e1,-3 4-5z", "M -1 .5 2e1 -3 4 -5 z"},
        {"two numbers run together", "M1.5.5 2 2 2 2 3 3", "M 1.5 .5 2 2 3 3"},
        {"curves are left as they are", "M1 1 C2 2 2 2 3 3 3 3 3 3", "M1 1 C2 2 2 2 3 3 3 3 3 3"},
        {"relative commands too", "m1 1 l0 0 0 0", "m1 1 l0 0 0 0"},
        {"an odd count of numbers is left alone", "M1 1 2", "M1 1 2"},
    };
    // Rewritten data comes out with single spaces between its parts, while data left alone must
    // come back exactly as written, as with the curve and the odd count. Of equal points the first
    // spelling stays: 5 1 is kept and 5.0 1.00 goes.
    for (const auto& c : cases) EXPECT_EQ(TidyPathData(c.in), c.out) << c.what;
}

TEST(SvgTidy, OnlyPathDataAttributesChange) {
    const char* svg =
        R"(<svg id="d=x" width="4"><path d="M0 0 1 0 1 0 1 1Z" fill="red"/><path fill='blue' d='M0 0 2 0 2 0 2 2'/></svg>)";
    // The id holds the text d=x inside its quotes, so a bare search for d= would be misled by it.
    EXPECT_EQ(
        TidySvg(svg),
        R"(<svg id="d=x" width="4"><path d="M 0 0 1 0 1 1 Z" fill="red"/><path fill='blue' d='M 0 0 2 0 2 2'/></svg>)");
    EXPECT_EQ(TidySvg(R"(<path d="M0 0 1 1)"), R"(<path d="M0 0 1 1)");  // unterminated: untouched
}

// Every picture the game ships rasterises to the same pixels with and without the repeats.
TEST(SvgTidy, ContentPicturesLookTheSame) {
    namespace fs = std::filesystem;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SWEETFALL_CONTENT_DIR) / "Art")) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string original = text.str(), tidied = TidySvg(original);
        // Unchanged files would only be compared with themselves, so they are skipped and not
        // counted; the check after the loop fails if nothing was tidied at all.
        if (tidied == original) continue;
        for (int size : {24, 96}) {
            auto raster = [&](const std::string& doc) {
                // The stream reads straight from doc without copying, and the SVG loader leaves it
                // open, so it is closed here.
                SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), int(doc.size()));
                SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
                SDL_RWclose(rw);
                // One fixed format of four bytes a pixel lets the rows be compared as bytes; a
                // failed load passes on as null and stops the test below.
                SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
                if (s) SDL_FreeSurface(s);
                return rgba;
            };
            SDL_Surface* a = raster(original);
            SDL_Surface* b = raster(tidied);
            ASSERT_TRUE(a && b) << entry.path();
            ASSERT_EQ(a->w, b->w);
            ASSERT_EQ(a->h, b->h);
            int differing = 0;
            // Only w * 4 bytes of each row count, since pitch may add padding whose content means
            // nothing.
            for (int y = 0; y < a->h; ++y)
                differing +=
                    std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                                static_cast<uint8_t*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0;
            EXPECT_EQ(differing, 0) << entry.path() << " at " << size << " px: rows that differ";
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no picture with repeated points: the content changed, or the tidying broke";
}
