// The board's vocabulary: kinds and their predicates and conversions, the grid geometry and
// neighbours, and what makes a piece movable.

#include <set>

#include "game/play/ItemType.h"
#include "game/play/Layers.h"
#include "tests/game/play/BoardFixture.h"

using namespace ItemKind;

// Pins values at the edges of the groups, so a kind inserted in the middle shifts the later ones
// and fails here. Values 3 to 26 leave room for 6 colours times 4 forms; the X breakers sit apart,
// from 48. The spelling COOKIE_RAMDOM is part of what is pinned.
TEST(ItemKinds, NamesAndValuesFollowTheEnumeration) {
    EXPECT_EQ(Value(ITEM_TYPE::COOKIE_1), 3);
    EXPECT_EQ(Value(ITEM_TYPE::COOKIE_6_BOMB_BREAKER), 26);
    EXPECT_EQ(Value(ITEM_TYPE::MARSHMALLOW), 27);
    EXPECT_EQ(Value(ITEM_TYPE::CHOCOLATE_6_LAYER), 40);
    EXPECT_EQ(Value(ITEM_TYPE::COOKIE_1_X_BREAKER), 48);
    EXPECT_EQ(Value(ITEM_TYPE::COLLECTIBLE_20), 73);
    EXPECT_EQ(Name(ITEM_TYPE::COOKIE_RAMDOM), "COOKIE_RAMDOM");
    EXPECT_EQ(Name(ITEM_TYPE::ROCK_CANDY_3), "ROCK_CANDY_3");
    EXPECT_EQ(Name(ITEM_TYPE::COLLECTIBLE_20), "COLLECTIBLE_20");
}

TEST(ItemKinds, ConversionsKeepTheColourOrGiveNone) {
    // One row holds a starting kind and what each of the five conversions must give. The rows
    // start from plain cookies and from breakers, since a breaker must convert as well as a cookie
    // does, and a kind without a cookie colour must give NONE.
    struct Case {
        ITEM_TYPE from;
        ITEM_TYPE cookie, column, row, bomb, x;
    } cases[] = {
        {ITEM_TYPE::COOKIE_4_X_BREAKER, ITEM_TYPE::COOKIE_4, ITEM_TYPE::COOKIE_4_COLUMN_BREAKER,
         ITEM_TYPE::COOKIE_4_ROW_BREAKER, ITEM_TYPE::COOKIE_4_BOMB_BREAKER, ITEM_TYPE::COOKIE_4_X_BREAKER},
        {ITEM_TYPE::COOKIE_1, ITEM_TYPE::COOKIE_1, ITEM_TYPE::COOKIE_1_COLUMN_BREAKER,
         ITEM_TYPE::COOKIE_1_ROW_BREAKER, ITEM_TYPE::COOKIE_1_BOMB_BREAKER, ITEM_TYPE::COOKIE_1_X_BREAKER},
        {ITEM_TYPE::COOKIE_6_ROW_BREAKER, ITEM_TYPE::COOKIE_6, ITEM_TYPE::COOKIE_6_COLUMN_BREAKER,
         ITEM_TYPE::COOKIE_6_ROW_BREAKER, ITEM_TYPE::COOKIE_6_BOMB_BREAKER, ITEM_TYPE::COOKIE_6_X_BREAKER},
        {ITEM_TYPE::MARSHMALLOW, ITEM_TYPE::NONE, ITEM_TYPE::NONE, ITEM_TYPE::NONE, ITEM_TYPE::NONE,
         ITEM_TYPE::NONE},
        {ITEM_TYPE::GINGERBREAD_2, ITEM_TYPE::NONE, ITEM_TYPE::NONE, ITEM_TYPE::NONE, ITEM_TYPE::NONE,
         ITEM_TYPE::NONE},
        {ITEM_TYPE::COOKIE_RAINBOW, ITEM_TYPE::NONE, ITEM_TYPE::NONE, ITEM_TYPE::NONE, ITEM_TYPE::NONE,
         ITEM_TYPE::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.from)));
        EXPECT_EQ(GetCookie(c.from), c.cookie);
        EXPECT_EQ(GetColumnBreaker(c.from), c.column);
        EXPECT_EQ(GetRowBreaker(c.from), c.row);
        EXPECT_EQ(GetBombBreaker(c.from), c.bomb);
        EXPECT_EQ(GetXBreaker(c.from), c.x);
    }
    // A tie between the axes gives the column breaker.
    EXPECT_EQ(Item::GetColRowBreaker(ITEM_TYPE::COOKIE_2, {0.5f, -0.5f, 0}),
              ITEM_TYPE::COOKIE_2_COLUMN_BREAKER);
    // Only the size of each axis counts. Here 0.6 beats 0.5, so the row breaker comes out; in the
    // tie above, a signed comparison would have put 0.5 ahead of -0.5 and given a row as well.
    EXPECT_EQ(Item::GetColRowBreaker(ITEM_TYPE::COOKIE_2, {0.6f, -0.5f, 0}), ITEM_TYPE::COOKIE_2_ROW_BREAKER);
}

TEST(ItemKinds, PredicatesOverEveryKind) {
    // The predicates are added up as 0 or 1 over the values 0 to 73, so a kind that changes sides
    // shows up as a wrong total.
    int breakers = 0, matchable = 0, destroyable = 0;
    for (int v = 0; v <= 73; ++v) {
        ITEM_TYPE t = FromValue(v);
        breakers += IsBreaker(t);
        matchable += Matchable(t);
        destroyable += Destroyable(t);
        // Ties the general predicate to the four special ones: a new sort of breaker has to be
        // added to both sides.
        EXPECT_EQ(IsBreaker(t), IsColumnBreaker(t) || IsRowBreaker(t) || IsBombBreaker(t) || IsXBreaker(t));
    }
    // Six colours times four sorts of breaker.
    EXPECT_EQ(breakers, 24);
    // Not matchable: the rainbow, the marshmallow, 6 chocolates, 6 rock candies, 20 collectibles.
    EXPECT_EQ(matchable, 74 - 34);
    EXPECT_EQ(destroyable, 74 - 20);
    // The random placeholders count as matchable; they never stand on a board.
    EXPECT_TRUE(Matchable(ITEM_TYPE::GINGERBREAD_RANDOM));
    EXPECT_TRUE(Matchable(ITEM_TYPE::ROCK_CANDY_RANDOM));
    EXPECT_FALSE(IsGingerbread(ITEM_TYPE::GINGERBREAD_RANDOM));
    EXPECT_FALSE(IsRockCandy(ITEM_TYPE::ROCK_CANDY_RANDOM));
    // The result is the number within the family, so for collectibles it goes beyond the six
    // cookie colours. Chocolate has no colour and gives 0, even though its name carries a number.
    EXPECT_EQ(ColorOf(ITEM_TYPE::COLLECTIBLE_17), 17);
    EXPECT_EQ(ColorOf(ITEM_TYPE::ROCK_CANDY_5), 5);
    EXPECT_EQ(ColorOf(ITEM_TYPE::CHOCOLATE_3_LAYER), 0);
}

TEST_F(BoardTest, OneCellBoardSitsAtTheCentreRaisedBy0_21) {
    Board* b = Play(
        [] {
            LevelDraft d;
            d.rows = {"B"};
            d.targets[0] = "1,100";
            return d;
        }(),
        1, false);
    h.StepFrames(1);  // the board builds itself before its first frame
    // With a single cell the centring offsets are both zero, so what is left is the fixed raise of
    // the board.
    engine::Vector3 p = b->NodeLocalPosition(0, 0);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0.21f);
    EXPECT_EQ(b->GetNode(0, 0)->TopNeighbor(), nullptr);
    EXPECT_EQ(b->GetNode(0, 0)->BottomRightNeighbor(), nullptr);
}

TEST_F(BoardTest, NineByNineGeometryAndNeighboursThatDoNotWrap) {
    LevelDraft d;
    d.rows.assign(9, "? ? ? ? ? ? ? ? ?");
    Board* b = Play(d, 1, false);
    h.StepFrames(1);
    // Nine columns put the first one (9 - 1) / 2 = 4 cells left of the centre: 4 * 0.96 = 3.84.
    // The top row is as far up plus the raise, 3.84 + 0.21 = 4.05.
    EXPECT_FLOAT_EQ(b->NodeLocalPosition(0, 0).x, -3.84f);
    EXPECT_FLOAT_EQ(b->NodeLocalPosition(0, 0).y, 4.05f);
    EXPECT_FLOAT_EQ(b->NodeLocalPosition(8, 8).x, 3.84f);
    EXPECT_FLOAT_EQ(b->NodeLocalPosition(8, 8).y, 4.05f - 8 * 0.96f);
    // The single index counts along the rows: 8 * 9 + 8 = 80, and 40 is 4 * 9 + 4, the centre
    // cell.
    EXPECT_EQ(b->NodeLocalPosition(80), b->NodeLocalPosition(8, 8));
    EXPECT_EQ(b->NodeRowColumn(40), (std::pair<int, int>{4, 4}));
    // The end of the top row has index 8, and index 9 is the start of the next row. A neighbour
    // found by adding one to the index would land there.
    Node* first = b->GetNode(0, 8);
    EXPECT_EQ(first->RightNeighbor(), nullptr) << "no wrap to the next row";
    EXPECT_EQ(first->TopRightNeighbor(), nullptr);
    EXPECT_EQ(first->LeftNeighbor(), b->GetNode(0, 7));
    EXPECT_EQ(b->GetNode(8, 0)->LeftNeighbor(), nullptr);
    EXPECT_EQ(b->GetNode(8, 0)->BottomNeighbor(), nullptr);
    // Coordinates off the board give null, so callers have to check the result before using it.
    EXPECT_EQ(b->GetNode(9, 0), nullptr);
    EXPECT_EQ(b->GetNode(0, -1), nullptr);
    EXPECT_EQ(b->nodes.size(), 81u);
    EXPECT_EQ(b->nodes[40]->OrderOnBoard(), 40);
    EXPECT_EQ(b->nodes[40]->gameObject()->name, "Node 40");
}

TEST_F(BoardTest, CagesMakeAPieceImmovableAndObstaclesAreImmovableByKind) {
    Board* b = Play(
        [] {
            LevelDraft d;
            d.rows = {"B# G C2", "K1 O B"};
            d.targets[0] = "1,100";
            return d;
        }(),
        1, false);
    h.StepFrames(1);  // the board builds itself before its first frame
    // The caged piece is an ordinary cookie, so only the cage can hold it. The pieces at (0, 2)
    // and (1, 0) have no cage, so there the kind alone must do it.
    EXPECT_FALSE(ItemAt(0, 0)->Movable());
    EXPECT_TRUE(ItemAt(0, 1)->Movable());
    EXPECT_FALSE(ItemAt(0, 2)->Movable());
    EXPECT_FALSE(ItemAt(1, 0)->Movable());
    b->GetNode(0, 1)->cage = nullptr;  // a cell whose cage field is empty never locks
    EXPECT_TRUE(ItemAt(0, 1)->Movable());
}

TEST_F(BoardTest, TilesDecideWhatACellHoldsAndLetsThrough) {
    Board* b = Play(
        [] {
            LevelDraft d;
            d.rows = {"x p B", "G O P"};
            d.targets[0] = "1,100";
            return d;
        }(),
        1, false);
    h.StepFrames(1);  // the board builds itself before its first frame
    // Holding a piece and letting one through are separate questions: "x" does neither, "p" only
    // lets pieces through, and the tile under a cookie does both.
    Node* none = b->GetNode(0, 0);
    Node* pass = b->GetNode(0, 1);
    Node* light = b->GetNode(0, 2);
    EXPECT_FALSE(none->CanStoreItem());
    EXPECT_FALSE(none->CanGoThrough());
    EXPECT_FALSE(pass->CanStoreItem());
    EXPECT_TRUE(pass->CanGoThrough());
    EXPECT_TRUE(light->CanStoreItem());
    EXPECT_TRUE(light->CanGoThrough());
    EXPECT_EQ(none->item, nullptr);
    EXPECT_EQ(none->objMask.get(), nullptr) << "cells that hold nothing get no mask";
    EXPECT_NE(light->objMask.get(), nullptr);
}

TEST_F(BoardTest, BordersAreNamedByTheirCorners) {
    // A lone tile, and two tiles side by side.
    Board* b = Play(
        [] {
            LevelDraft d;
            d.rows = {"B x G O", "x x x x"};
            d.targets[0] = "1,100";
            return d;
        }(),
        1, false);
    h.StepFrames(1);  // the board builds itself before its first frame
    // Gathers a cell's borders as a set, since the order in which the board makes them doesn't
    // matter. Borders are children of the tile, so the cell needs a tile object even where nothing
    // is drawn.
    auto borders = [&](int r, int c) {
        std::set<std::string> names;
        for (auto* t : b->GetNode(r, c)->tile->transform()->children()) names.insert(t->gameObject()->name);
        return names;
    };
    // With no tile beside it, a tile gets all four sides, each with a corner at both ends.
    EXPECT_EQ(borders(0, 0),
              (std::set<std::string>{"top_left_corner_right_corner", "bottom_left_corner_right_corner",
                                     "left_top_corner_bottom_corner", "right_top_corner_bottom_corner"}));
    // The pair shares one top edge: the left tile starts it with a corner and ends plain, and the
    // right one starts plain and ends with a corner.
    auto left = borders(0, 2), right = borders(0, 3);
    EXPECT_TRUE(left.count("top_left_corner_top"));
    EXPECT_FALSE(left.count("right_top_corner_bottom_corner")) << "no border between two tiles";
    EXPECT_TRUE(right.count("top_top_right_corner"));
    // This cell lies right under a tile, so it also shows that the border between them belongs to
    // the tile above.
    EXPECT_EQ(borders(1, 0).size(), 0u) << "a cell without a tile gets none";
}
