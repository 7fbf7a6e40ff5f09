#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/TextLayout.h"
#include "engine/render/UiShapes.h"

using namespace engine;

namespace {
void ExpectRect(const Rect& got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}
}  // namespace

TEST(UiShapes, FillsCropThePictureFromTheirOrigin) {
    const Rect dst{10, 20, 100, 50};  // y down
    struct Case {
        const char* what;
        bool vertical;
        int origin;
        bool flipH, flipV;
        Rect src, to;
    } cases[] = {
        {"left", false, 0, false, false, {0, 0, 50, 40}, {10, 20, 50, 50}},
        {"right", false, 1, false, false, {50, 0, 50, 40}, {60, 20, 50, 50}},
        {"left, mirrored", false, 0, true, false, {50, 0, 50, 40}, {10, 20, 50, 50}},
        {"bottom", true, 0, false, false, {0, 20, 200, 20}, {10, 45, 100, 25}},
        {"top", true, 1, false, false, {0, 0, 200, 20}, {10, 20, 100, 25}},
    };
    for (const auto& c : cases) {
        float texW = c.vertical ? 200 : 100, texH = 40;
        PiecePlacement p = FillCrop(dst, texW, texH, c.vertical, c.origin, 0.5f, c.flipH, c.flipV);
        ExpectRect(p.src, c.src, c.what);
        ExpectRect(p.dst, c.to, c.what);
    }
    PiecePlacement over = FillCrop(dst, 100, 40, false, 0, 3, false, false);  // clamped
    ExpectRect(over.dst, dst, "over 1");
}

// Float noise from the transforms and whole turns draw upright (the plain, fast copy); any
// turn that shows is kept as it is.
TEST(UiShapes, TurnsThatDoNotShowAreDrawnUpright) {
    const struct {
        float degrees, drawn;
    } cases[] = {
        {0.f, 0.f},       {-0.f, 0.f},    {-1e-6f, 0.f},  {2e-4f, 0.f},   {360.f, 0.f},     {-360.f, 0.f},
        {720.0002f, 0.f}, {0.01f, 0.01f}, {-90.f, -90.f}, {180.f, 180.f}, {359.5f, 359.5f},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawnAngle(c.degrees), c.drawn) << c.degrees;
}

TEST(UiShapes, NineSliceKeepsCornersAndShrinksEdgesThatDoNotFit) {
    // A 100 x 100 picture cut 20% in from each side, drawn 300 x 100 with 30-pixel edges.
    auto pieces = NineSlice({0, 0, 300, 100}, 100, 100, {0.2f, 0.2f, 0.2f, 0.2f}, {30, 30, 30, 30});
    ASSERT_EQ(pieces.size(), 9u);
    ExpectRect(pieces[0].src, {0, 0, 20, 20}, "top-left source");
    ExpectRect(pieces[0].dst, {0, 0, 30, 30}, "top-left");
    ExpectRect(pieces[4].src, {20, 20, 60, 60}, "middle source");
    ExpectRect(pieces[4].dst, {30, 30, 240, 40}, "middle");
    ExpectRect(pieces[8].dst, {270, 70, 30, 30}, "bottom-right");
    // Too small for its edges: they shrink in proportion and the middle row vanishes.
    auto tight = NineSlice({0, 0, 300, 40}, 100, 100, {0.2f, 0.2f, 0.2f, 0.2f}, {30, 30, 30, 30});
    ASSERT_EQ(tight.size(), 6u);
    ExpectRect(tight[0].dst, {0, 0, 30, 20}, "shrunk top-left");
    // No border at all: one piece, the whole picture.
    auto plain = NineSlice({5, 5, 50, 50}, 100, 100, {}, {});
    ASSERT_EQ(plain.size(), 1u);
    ExpectRect(plain[0].src, {0, 0, 100, 100}, "whole source");
}

TEST(UiShapes, RadialFanSweepsFromItsOriginInEitherDirection) {
    const Rect dst{0, 0, 100, 100};  // centre (50, 50), y down
    auto last = [](const std::vector<FanPoint>& fan) { return fan.back().pos; };
    struct Case {
        const char* what;
        float amount;
        int origin;
        bool clockwise;
        size_t points;  // centre + start + corners passed + end
        Vector2 start, end;
    } cases[] = {
        {"quarter from the top, clockwise", 0.25f, 2, true, 4, {50, 0}, {100, 50}},
        {"quarter from the top, counter-clockwise", 0.25f, 2, false, 4, {50, 0}, {0, 50}},
        {"eighth from the bottom reaches a corner", 0.125f, 0, true, 3, {50, 100}, {0, 100}},
        {"half from the right", 0.5f, 1, true, 5, {100, 50}, {0, 50}},
        {"full circle from the left", 1, 3, true, 7, {0, 50}, {0, 50}},
    };
    for (const auto& c : cases) {
        auto fan = RadialFan(dst, c.amount, c.origin, c.clockwise);
        ASSERT_EQ(fan.size(), c.points) << c.what;
        EXPECT_NEAR(fan[0].pos.x, 50, 1e-3) << c.what;
        EXPECT_NEAR(fan[1].pos.x, c.start.x, 1e-3) << c.what;
        EXPECT_NEAR(fan[1].pos.y, c.start.y, 1e-3) << c.what;
        EXPECT_NEAR(last(fan).x, c.end.x, 1e-3) << c.what;
        EXPECT_NEAR(last(fan).y, c.end.y, 1e-3) << c.what;
        for (const auto& p : fan) {  // texture coordinates follow the positions
            EXPECT_NEAR(p.uv.x * 100, p.pos.x, 1e-3);
            EXPECT_NEAR(p.uv.y * 100, p.pos.y, 1e-3);
        }
    }
    EXPECT_TRUE(RadialFan(dst, 0, 0, true).empty());
}

namespace {
// Every character (byte) is half the size wide.
int FakeWidth(std::string_view s, int size) {
    return int(s.size()) * size / 2;
}
std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines) out.push_back(line.text);
    return out;
}
}  // namespace

TEST(TextLayoutRules, WrapsAtSpacesSplitsLongWordsAndTruncates) {
    TextLayoutParams p;
    p.width = 100;  // 10 characters at size 20
    p.height = 45;  // two lines of 20
    p.pixelSize = 20;
    TextLayout l = LayoutText("Match three pieces\nof one colour", p, FakeWidth);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Match", "three"}));
    EXPECT_EQ(l.lineHeight, 20);

    p.truncate = false;
    l = LayoutText("Match three pieces\nof one colour", p, FakeWidth);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Match", "three", "pieces", "of one", "colour"}));

    l = LayoutText("Supercalifragilistic", p, FakeWidth);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Supercalif", "ragilistic"}));

    p.wrap = false;
    l = LayoutText("Match three pieces", p, FakeWidth);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Match three pieces"}));

    // A multi-byte character is never cut in half.
    p.wrap = true;
    p.width = 30;                                              // 3 bytes
    l = LayoutText("\xc3\xa9\xc3\xa9\xc3\xa9", p, FakeWidth);  // "ééé", two bytes each
    for (auto& line : l.lines) EXPECT_EQ(line.text.size() % 2, 0u) << line.text;
}

TEST(TextLayoutRules, BestFitPicksTheLargestSizeThatFits) {
    TextLayoutParams p;
    p.width = 200;
    p.height = 40;
    p.bestFit = true;
    p.minSize = 10;
    p.maxSize = 60;
    // "Score 12 340" is 12 characters: one line fits while 12 * size / 2 <= 200 and size <= 40.
    TextLayout l = LayoutText("Score 12 340", p, FakeWidth);
    EXPECT_EQ(l.pixelSize, 33);
    EXPECT_EQ(l.lines.size(), 1u);
    // Nothing fits: the smallest size, truncated to what the height holds.
    p.height = 5;
    l = LayoutText("Score 12 340", p, FakeWidth);
    EXPECT_EQ(l.pixelSize, 10);
    EXPECT_TRUE(l.lines.empty());
}

// Best fit starts from a guess; wherever the guess lands, the size is the largest that fits,
// as trying every size from the largest down finds it.
TEST(TextLayoutRules, BestFitFindsWhatTryingEverySizeFinds) {
    // Growing faster than the size, so a guess made in proportion comes out too large.
    auto uneven = [](std::string_view s, int size) { return int(s.size()) * (size / 2 + size * size / 90); };
    // Growing slower (a fixed margin), so a guess made in proportion comes out too small.
    auto padded = [](std::string_view s, int size) { return s.empty() ? 0 : int(s.size()) * size / 2 + 30; };
    const MeasureText measures[] = {FakeWidth, uneven, padded};
    struct Case {
        const char* text;
        float width, height;
        bool wrap;
    } cases[] = {
        {"Score 12 340", 200, 40, false},
        {"Four in a row make a striped sweet. Drag the lit sweet up.", 360, 120, true},
        {"Four in a row make a striped sweet. Drag the lit sweet up.", 150, 300, true},
        {"Striped sweets clear a lot at once.\nMake more of them!", 450, 90, true},
        {"Got it", 150, 50, true},
        {"Supercalifragilistic expialidocious", 80, 400, true},
    };
    for (const MeasureText& measure : measures)
        for (const Case& c : cases) {
            TextLayoutParams p;
            p.width = c.width, p.height = c.height, p.wrap = c.wrap, p.truncate = false;
            p.minSize = 8, p.maxSize = 64;
            int expected = p.minSize;
            for (int size = p.maxSize; size >= p.minSize; --size) {
                p.pixelSize = size;
                const TextLayout l = LayoutText(c.text, p, measure);
                bool fits = float(l.BlockHeight()) <= p.height + 0.5f;
                for (const TextLine& line : l.lines) fits = fits && float(line.width) <= p.width + 0.5f;
                if (fits) {
                    expected = size;
                    break;
                }
            }
            p.bestFit = true;
            EXPECT_EQ(LayoutText(c.text, p, measure).pixelSize, expected)
                << c.text << " in " << c.width << " x " << c.height;
        }
}
