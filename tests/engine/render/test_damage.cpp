// Which rectangles of a frame are drawn again: where draws moved, went, came or changed order,
// and the whole of any turned or scaled draw such a rectangle cuts.

#include <gtest/gtest.h>

#include "engine/render/Damage.h"

using namespace engine;

namespace {
// Passing false for `exact` marks a turned or scaled draw, which has to be redrawn whole once
// damage touches it. `sig` stands for the draw's content, so a moved draw gets a new number in the
// tables below.
DamageDraw D(uint64_t sig, PixelRect b, bool exact = true) {
    return {sig, b, exact};
}
}  // namespace

namespace engine {
// Lets failed comparisons print readable rectangles. It must live in the namespace of PixelRect,
// where argument-dependent lookup finds it from inside gtest.
std::ostream& operator<<(std::ostream& o, const PixelRect& r) {
    return o << "{" << r.x << "," << r.y << "," << r.w << "," << r.h << "}";
}
}  // namespace engine

TEST(DamagePlanner, RedrawsWhereDrawsDifferAndWholeDrawsThatClippingWouldChange) {
    // The old and new places of the hand overlap and merge into one rectangle: x runs from 10 to
    // 24 and y from 10 to 22, giving {10, 10, 14, 12}. With a turned draw at {12, 0, 20, 40} that
    // grows to {10, 0, 22, 40}.
    const PixelRect board{0, 0, 100, 100}, hand{10, 10, 10, 10}, handMoved{14, 12, 10, 10};
    struct Case {
        const char* what;
        std::vector<DamageDraw> shown, next;
        std::vector<PixelRect> damage;
        // When set, the whole frame is drawn and the list of rectangles stays empty.
        bool whole = false;
    } cases[] = {
        {"nothing changed", {D(1, board), D(2, hand)}, {D(1, board), D(2, hand)}, {}},
        {"a small draw moved", {D(1, board), D(2, hand)}, {D(1, board), D(3, handMoved)}, {{10, 10, 14, 12}}},
        {"a draw went", {D(1, board), D(2, hand)}, {D(1, board)}, {hand}},
        {"a draw came", {D(1, board)}, {D(1, board), D(2, hand)}, {hand}},
        {"two apart",
         {D(1, board), D(2, hand), D(4, {80, 80, 5, 5})},
         {D(1, board), D(3, handMoved), D(5, {82, 80, 5, 5})},
         {{10, 10, 14, 12}, {80, 80, 7, 5}}},
        {"two unchanged draws swapped order",
         {D(1, board), D(6, {30, 30, 10, 10}), D(7, {35, 30, 10, 10})},
         {D(1, board), D(7, {35, 30, 10, 10}), D(6, {30, 30, 10, 10})},
         {{30, 30, 10, 10}}},  // the one now on top is redrawn where it lies
        {"a turned draw the damage cuts is taken whole",
         {D(1, board), D(8, {12, 0, 20, 40}, false), D(2, hand)},
         {D(1, board), D(8, {12, 0, 20, 40}, false), D(3, handMoved)},
         {{10, 0, 22, 40}}},
        {"a turned draw the damage does not touch stays out",
         {D(1, board), D(8, {60, 60, 20, 20}, false), D(2, hand)},
         {D(1, board), D(8, {60, 60, 20, 20}, false), D(3, handMoved)},
         {{10, 10, 14, 12}}},
        {"a big change draws everything", {D(1, board), D(2, {0, 0, 90, 90})}, {D(1, board)}, {}, true},
        {"off-screen parts do not count",
         {D(1, board), D(2, {-20, -20, 25, 25})},
         {D(1, board)},
         {{0, 0, 5, 5}}},
    };
    // One planner serves all the cases, so anything it kept from one call that leaked into the
    // next would show here.
    DamagePlanner planner;
    for (const auto& c : cases) {
        bool whole = false;
        auto damage = planner.Between(c.shown, c.next, 100, 100, whole);
        EXPECT_EQ(whole, c.whole) << c.what;
        // The sizes must match before the loop indexes both lists; the order of the rectangles is
        // checked too.
        ASSERT_EQ(damage.size(), c.damage.size()) << c.what;
        for (size_t i = 0; i < damage.size(); ++i) EXPECT_EQ(damage[i], c.damage[i]) << c.what;
    }
}
