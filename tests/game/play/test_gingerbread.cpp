// Gingerbread men: the climb at the end of a turn (over gaps, blocked by immovable pieces and
// cages, into a cookie at the top), and the placement on the bottom row with its skip rule.

#include "tests/game/play/BoardFixture.h"

namespace {

Grid Pattern(int rows, int cols) {
    return PatternGrid(rows, cols);
}

LevelDraft Draft(const Grid& g, int maxOnBoard, const std::string& markers,
                 const std::string& target = "11,5") {
    LevelDraft d;
    for (auto& row : g) {
        std::string line;
        for (size_t k = 0; k < row.size(); ++k) line += (k ? " " : "") + row[k];
        d.rows.push_back(line);
    }
    d.moves = 30;
    d.targets[0] = target;
    d.extra["gingerbread"] = "1,1,1,1,1,0";
    d.extra["gingerbread_weight"] = "10,10,10,10,10,10";
    d.extra["gingerbread_max_on_board"] = std::to_string(maxOnBoard);
    d.extra["gingerbread_generate_marker"] = markers;
    return d;
}

}  // namespace

class GingerbreadTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        deadBoardCheck = false;  // the boards have no move of their own
    }
    // One player turn that changes nothing: a sideways swap that stands without a match.
    void Turn(int r, int c) {
        config().checkSwap = false;
        ASSERT_TRUE(driver.Swap(r, c, SWAP_DIRECTION::RIGHT));
        ASSERT_TRUE(driver.RunUntilSettled());
    }
};

TEST_F(GingerbreadTest, ClimbsOverGapsToThePieceAbove) {
    Grid g = Pattern(6, 5);
    g[2][1] = "x";   // no cell
    g[3][1] = "p";   // a cell pieces only pass through
    g[4][1] = "g5";  // a red gingerbread in a red cell
    Board* b = Play(Draft(g, 1, "1"));
    int moves = b->moveLeft;
    Turn(5, 3);
    EXPECT_EQ(CellAt(1, 1), "g5");
    EXPECT_EQ(CellAt(4, 1), "P") << "the piece it climbed past takes its place";
    EXPECT_EQ(b->moveLeft, moves - 1) << "only the player's swap costs a move";
}

TEST_F(GingerbreadTest, StaysUnderAnImmovablePieceAndInACageAndStackedOnesBothClimb) {
    Grid g = Pattern(6, 5);
    g[3][0] = "C2", g[4][0] = "g4";  // under a chocolate
    g[4][2] = "g1#";                 // caged, a movable piece above
    g[3][4] = "g1", g[4][4] = "g3";  // one above the other
    Board* b = Play(Draft(g, 4, "0,1,2,3,4"));
    Turn(5, 0);
    EXPECT_EQ(CellAt(3, 0), "C2");
    EXPECT_EQ(CellAt(4, 0), "g4");
    EXPECT_EQ(CellAt(3, 2), "P");
    EXPECT_EQ(CellAt(4, 2), "g1#");
    // The upper one moves first and leaves an ordinary piece above the lower one.
    EXPECT_EQ(CellAt(2, 4), "g1");
    EXPECT_EQ(CellAt(3, 4), "g3");
    EXPECT_EQ(CellAt(4, 4), "P");
    EXPECT_EQ(b->GingerbreadOnBoard().size(), 4u) << "nothing placed: the board holds the most it may";
}

TEST_F(GingerbreadTest, AtTheTopItTurnsIntoACookieUncountedAndNothingIsPlacedThatTurn) {
    Grid g = Pattern(5, 5);
    g[0][2] = "g5";
    Board* b = Play(Draft(g, 5, "0,1,2,3,4"));
    ASSERT_EQ(b->target1Left, 5);
    Turn(4, 0);
    EXPECT_TRUE(Played("gingerbreadExplode"));
    EXPECT_TRUE(b->GingerbreadOnBoard().empty()) << "no placement in the turn a gingerbread left at the top";
    EXPECT_EQ(b->target1Left, 5) << "it does not count";
    EXPECT_EQ(b->skipGingerbreadCount, 0);
}

TEST_F(GingerbreadTest, IsPlacedOnTheBottomRowOfAMarkedColumnWithinThreeTurns) {
    Grid g = Pattern(5, 5);
    // Rock candy of a colour no gingerbread has walls the bottom cell of column 2 in, so the
    // new gingerbread can neither match nor climb.
    g[3][2] = "K6", g[4][1] = "K6", g[4][3] = "K6";
    Board* b = Play(Draft(g, 1, "2"));
    int turns = 0;
    while (b->GingerbreadOnBoard().empty() && turns < 3) {
        Turn(0, 0);
        ++turns;
    }
    ASSERT_EQ(b->GingerbreadOnBoard().size(), 1u) << "never three turns in a row without a placement";
    EXPECT_EQ(CellAt(4, 2)[0], 'g');
    EXPECT_TRUE(Played("gingerbread"));
    Turn(0, 0);
    EXPECT_EQ(b->GingerbreadOnBoard().size(), 1u) << "the board holds the most it may";
}

TEST_F(GingerbreadTest, PlacementIsSkippedByChanceAtMostTwiceInARow) {
    Grid g = Pattern(5, 5);
    Board* b = Play(Draft(g, 100, "0,1,2,3,4", "11,100"));
    int inARow = 0, skips = 0;
    for (int k = 0; k < 40; ++k) {
        b->generatingGingerbread = false;  // a new turn
        if (b->GenerateGingerbread()) {
            inARow = 0;
        } else {
            ++skips;
            ++inARow;
            ASSERT_LE(inARow, 2) << "attempt " << k;
        }
    }
    EXPECT_GT(skips, 0);
    ASSERT_FALSE(b->GingerbreadOnBoard().empty());
    for (Item* it : b->GingerbreadOnBoard()) EXPECT_EQ(it->node->i, 4) << "placed on the bottom row";
}

TEST_F(GingerbreadTest, IsNeverPlacedUnderAnotherGingerbread) {
    Grid g = Pattern(5, 5);
    g[3][2] = "g4";  // purple in a purple cell
    Board* b = Play(Draft(g, 5, "2"));
    std::string below = CellAt(4, 2);
    for (int k = 0; k < 3; ++k) {
        b->generatingGingerbread = false;
        b->GenerateGingerbread();
    }
    EXPECT_EQ(CellAt(4, 2), below);
    EXPECT_EQ(b->GingerbreadOnBoard().size(), 1u);
}

TEST_F(GingerbreadTest, WithoutAGingerbreadTargetNothingMovesOrIsPlaced) {
    Grid g = Pattern(6, 5);
    g[4][1] = "g4";
    Board* b = Play(Draft(g, 5, "0,1,2,3,4", "1,100000"));
    auto before = Rows();
    Turn(5, 3);
    auto after = Rows();
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(b->GingerbreadOnBoard().size(), 1u);
}
