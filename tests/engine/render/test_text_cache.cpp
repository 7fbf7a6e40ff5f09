#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextCache.h"

using engine::TextCache;
using engine::TextLayout;
using engine::TextLayoutParams;

namespace {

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
