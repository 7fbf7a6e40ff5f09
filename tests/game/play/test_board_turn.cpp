// The turn on real boards: swaps, swap backs, matches, special pieces, firing areas,
// combinations, cascade scores, obstacles, falls and the level end.

#include <set>

#include "tests/game/play/BoardFixture.h"

namespace {
// A 7 x 7 board without any two equal neighbours, as rows of cell codes.
std::vector<std::string> Pattern(int rows = 7, int cols = 7) {
    std::vector<std::string> out;
    for (const auto& cells : PatternGrid(rows, cols)) {
        std::string row;
        for (const auto& cell : cells) row += (row.empty() ? "" : " ") + cell;
        out.push_back(row);
    }
    return out;
}

void Put(std::vector<std::string>& rows, int r, int c, const std::string& code) {
    std::istringstream in(rows[size_t(r)]);
    std::vector<std::string> cells;
    for (std::string x; in >> x;) cells.push_back(x);
    cells[size_t(c)] = code;
    std::string joined;
    for (size_t k = 0; k < cells.size(); ++k) joined += (k ? " " : "") + cells[k];
    rows[size_t(r)] = joined;
}

LevelDraft Draft(std::vector<std::string> rows, int moves = 20) {
    LevelDraft d;
    d.rows = std::move(rows);
    d.moves = moves;
    d.targets[0] = "1,100000";
    return d;
}

using Cells = std::set<std::pair<int, int>>;
}  // namespace

class TurnTest : public BoardTest {
protected:
    Cells Empty() const {
        Cells out;
        for (int r = 0; r < board()->row(); ++r)
            for (int c = 0; c < board()->column(); ++c)
                if (CellAt(r, c) == ".") out.insert({r, c});
        return out;
    }
};

TEST_F(TurnTest, SwapWithoutMatchGoesBackFreeAndPlaysItsSound) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B G O P", "G B P O", "O P B G"}));
    auto before = Rows();
    int moves = b->moveLeft;
    ASSERT_TRUE(driver.Swap(1, 0, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(b->moveLeft, moves);
    EXPECT_TRUE(Played("swapBack"));
}

TEST_F(TurnTest, SwapWithoutMatchStandsWhenSwapsAreNotChecked) {
    deadBoardCheck = false;
    Board* b = Play(Draft({"K6 K6 K6 K6", "B G O P", "G B P O", "O P B G"}));
    config().checkSwap = false;
    int moves = b->moveLeft;
    ASSERT_TRUE(driver.Swap(1, 0, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(CellAt(1, 0), "G");
    EXPECT_EQ(CellAt(1, 1), "B");
    EXPECT_EQ(b->moveLeft, moves - 1);
    config().checkSwap = true;
}

TEST_F(TurnTest, DragsInsideTheDeadZoneOrExactlyDiagonalDoNothing) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B G O P", "G B P O", "O P B G"}));
    auto drag = [&](engine::Vector3 offset) {
        engine::Vector3 at = b->NodeLocalPosition(1, 1);
        h.PressWorld(at);
        h.StepFrames(1);
        h.MoveWorld(at + offset);
        h.StepFrames(2);
        h.ReleaseWorld(at + offset);
        h.StepFrames(1);
        return b->lockSwap;
    };
    EXPECT_FALSE(drag({0.09f, 0, 0}));
    // An exact diagonal cannot be told apart from a drag through screen pixels; ask directly.
    Item* it = ItemAt(1, 1);
    it->drag = true;
    it->SwapDirection({0.3f, -0.3f, 0});
    EXPECT_FALSE(it->drag) << "the drag ends";
    EXPECT_FALSE(b->lockSwap);
    EXPECT_TRUE(drag({0.11f, 0, 0}));
}

TEST_F(TurnTest, NoPressIsTakenWithoutMoves) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B G B B", "G B P O", "O P B G"}));
    b->moveLeft = 0;
    EXPECT_FALSE(driver.Swap(1, 1, SWAP_DIRECTION::BOTTOM));
}

TEST_F(TurnTest, RainbowWithAPlainCookieNeedsNoLine) {
    deadBoardCheck = false;
    Board* b = Play(Draft({"K6 K6 K6 K6", "B * G O", "G O B P", "O P G B"}));
    int moves = b->moveLeft;
    ASSERT_TRUE(driver.Swap(1, 1, SWAP_DIRECTION::LEFT));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(b->moveLeft, moves - 1);
    for (auto& row : Rows()) {
        EXPECT_EQ(row.find('B'), std::string::npos) << row;
        EXPECT_EQ(row.find('*'), std::string::npos) << row;
    }
}

// --- match reports ------------------------------------------------------------------------

struct ReportCase {
    const char* name;
    std::vector<std::string> rows;
    size_t entries;
    std::vector<size_t> sizes;  // per entry, in report order
};
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchReport : public BoardTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(MatchReport, EntriesAndSizes) {
    const ReportCase& c = GetParam();
    deadBoardCheck = false;
    Board* b = Play(Draft(c.rows));
    MatchList m = b->GetMatches(FIND_DIRECTION::NONE, 3);
    ASSERT_EQ(m.size(), c.entries);
    for (size_t k = 0; k < m.size(); ++k) EXPECT_EQ(m[k].size(), c.sizes[k]) << "entry " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MatchReport,
    ::testing::Values(ReportCase{"line3", {"B B B O", "G O P G", "O P G O"}, 3, {3, 3, 3}},
                      ReportCase{"line4", {"B B B B", "G O P G", "O P G O"}, 4, {4, 4, 4, 4}},
                      ReportCase{"line5", {"B B B B B", "G O P G O", "O P G O P"}, 5, {5, 5, 5, 5, 5}},
                      ReportCase{"L", {"B B B O", "B O P G", "B P G O"}, 5, {3, 3, 3, 3, 3}},
                      ReportCase{"T", {"B B B O", "G B P G", "O B G O"}, 5, {3, 3, 3, 3, 3}},
                      ReportCase{"fourAndThree", {"B B B B", "B O P G", "B P G O"}, 6, {4, 4, 4, 4, 3, 3}},
                      ReportCase{"twoLines", {"B B B O", "G O P G", "P P P O"}, 6, {3, 3, 3, 3, 3, 3}}),
    [](const auto& p) { return std::string(p.param.name); });

// The board-wide search answers in one pass; what it lists must be, cell by cell in cell
// order, the run a walk from that cell finds (its row run, else its column run).
TEST_F(BoardTest, BoardWideSearchListsEachCellsOwnRunInCellOrder) {
    const std::vector<std::vector<std::string>> boards = {
        {"B B B B B", "B G B G O", "B O B P G", "G B B B O", "O P B G P"},
        {"B B g1 B Bc", "Br O P G B", "B M * B B", "K1 B C2 B O", "B# B B~1 . B"},
        {"G G G O P", "G O G O P", "G G G O P", "P O P O R", "R R R R R"},
    };
    deadBoardCheck = false;
    for (size_t k = 0; k < boards.size(); ++k) {
        Board* b = Play(Draft(boards[k]));
        for (bool oneGoing : {false, true}) {
            // A piece already being destroyed splits the runs through it.
            if (Item* it = b->GetNode(2, 2)->item) it->destroying = oneGoing;
            for (auto way : {FIND_DIRECTION::NONE, FIND_DIRECTION::ROW, FIND_DIRECTION::COLUMN})
                for (int need : {1, 3, 4, 5}) {
                    SCOPED_TRACE("board " + std::to_string(k) + (oneGoing ? " one going" : "") +
                                 " direction " + std::to_string(int(way)) + " length " +
                                 std::to_string(need));
                    MatchList walked;
                    for (int r = 0; r < b->row(); ++r)
                        for (int c = 0; c < b->column(); ++c)
                            if (Node* n = b->GetNode(r, c)) {
                                auto run = n->FindMatches(way, need);
                                if (!run.empty() && int(run.size()) >= need) walked.push_back(run);
                            }
                    EXPECT_EQ(b->GetMatches(way, need), walked);
                }
        }
        if (Item* it = b->GetNode(2, 2)->item) it->destroying = false;
    }
}

TEST_F(BoardTest, RunsStartAtTheirCellAndGoOutwardLeftThenRight) {
    Board* b = Play(Draft({"B B B B", "G O P G", "O P G O"}));
    std::vector<Item*> fromSecond = b->GetNode(0, 1)->FindMatches(FIND_DIRECTION::NONE, 3);
    ASSERT_EQ(fromSecond.size(), 4u);
    EXPECT_EQ(fromSecond[0], ItemAt(0, 1));
    EXPECT_EQ(fromSecond[1], ItemAt(0, 0));
    EXPECT_EQ(fromSecond[2], ItemAt(0, 2));
    EXPECT_EQ(fromSecond[3], ItemAt(0, 3));
}

TEST_F(BoardTest, TheLReportsRowRunFromTheCornerAndColumnRunBelow) {
    Board* b = Play(Draft({"B B B O", "B O P G", "B P G O"}));
    auto row = b->GetNode(0, 0)->FindMatches(FIND_DIRECTION::NONE, 3);
    EXPECT_EQ(row, (std::vector<Item*>{ItemAt(0, 0), ItemAt(0, 1), ItemAt(0, 2)}));
    auto column = b->GetNode(0, 0)->FindMatches(FIND_DIRECTION::COLUMN, 3);
    EXPECT_EQ(column, (std::vector<Item*>{ItemAt(0, 0), ItemAt(1, 0), ItemAt(2, 0)}));
    MatchList m = b->GetMatches(FIND_DIRECTION::NONE, 3);
    EXPECT_EQ(m[3][0], ItemAt(1, 0));
    EXPECT_EQ(m[3].size(), 3u);
}

TEST_F(BoardTest, WhatJoinsARun) {
    // Breakers and gingerbread join by colour; rainbow, marshmallow, chocolate, rock candy and
    // collectibles never do, whatever their colour number.
    Board* b = Play(Draft({"B Bc g1 O", "K1 B B G", "B M B P", "L1 B B O"}));
    EXPECT_EQ(b->GetNode(0, 0)->FindMatches(FIND_DIRECTION::NONE, 3).size(), 3u);
    EXPECT_TRUE(b->GetNode(1, 1)->FindMatches(FIND_DIRECTION::ROW, 3).empty());
    EXPECT_TRUE(b->GetNode(2, 0)->FindMatches(FIND_DIRECTION::ROW, 3).empty());
    bool found = true;
    EXPECT_TRUE(b->GetNode(2, 1)->FindMatches(FIND_DIRECTION::NONE, 3, &found).empty());
    EXPECT_FALSE(found) << "a marshmallow has no run at all";
}

// A rainbow caught in a firing area takes a colour with it, once: one already going (its own
// swap's list runs) takes no second colour.
TEST_F(BoardTest, ARainbowInAnAreaTakesAColourUnlessItIsAlreadyGoing) {
    for (bool going : {false, true}) {
        SCOPED_TRACE(going ? "already going" : "still standing");
        Board* b = Play(Draft({"K6 K6 K6 K6", "* B O G", "G O P G", "O P G O"}));
        Item* rainbow = b->GetNode(1, 0)->item;
        rainbow->destroying = going;
        b->GetNode(2, 0)->item->DestroyArea({rainbow});
        EXPECT_EQ(b->sameColorList.empty(), going);
        ASSERT_TRUE(driver.RunUntilSettled(30));
    }
}

TEST_F(BoardTest, APieceBeingDestroyedJoinsNoRun) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B B O G", "G O P G", "O P G O"}));
    Item* third = b->GetNode(1, 2)->item;
    third->color = 1;
    third->ChangeSpriteAndType(1);  // a line of three blues, as a fall would leave it
    ASSERT_TRUE(b->HasMatches());
    b->GetNode(1, 1)->item->destroying = true;
    EXPECT_FALSE(b->HasMatches());
    EXPECT_TRUE(b->GetMatches().empty());
    EXPECT_TRUE(b->GetNode(1, 0)->FindMatches(FIND_DIRECTION::ROW, 3).empty());
    b->GetNode(1, 1)->item->destroying = false;  // the board can settle and close
}

// --- where special pieces are made -------------------------------------------------------

TEST_F(TurnTest, FourInARowMadeByMovingItsSecondPieceBreaksThere) {
    Play(Draft({"K6 K6 K6 K6 K6", "B G B B O", "O B P G P", "G O G P O"}));
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(1, 1), "Bc");
    EXPECT_EQ(CellAt(1, 0), ".");
    EXPECT_EQ(CellAt(1, 2), ".");
    EXPECT_EQ(CellAt(1, 3), ".");
}

TEST_F(TurnTest, FourInARowMadeByMovingItsRightEndBreaksOnItsLeftEnd) {
    Play(Draft({"K6 K6 K6 K6 K6", "B B B G O", "O P G B P", "G O P G O"}));
    ASSERT_TRUE(driver.Swap(2, 3, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(1, 0), "Bc");
    EXPECT_EQ(CellAt(1, 3), ".");
}

TEST_F(TurnTest, FallMadeColumnOfFourGivesARowBreakerOnTopAndScoresTheSecondWaveDouble) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B G O P", "B O P G", "G G O P", "B P G O", "B O B P"}));
    ASSERT_TRUE(driver.Swap(4, 2, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(b->score, 3 * config().scoreItem);
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(2, 0), "Br");
    EXPECT_EQ(b->score, 3 * config().scoreItem + 4 * 2 * config().scoreItem);
}

TEST_F(TurnTest, FiveMadeBySwapPutsTheRainbowOnTheMovedPiece) {
    Play(Draft({"K6 K6 K6 K6 K6", "B B G B B", "O P B G P", "G O P O G"}));
    ASSERT_TRUE(driver.Swap(2, 2, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(1, 2), "*");
}

TEST_F(TurnTest, FiveInARowMadeByAFallPutsTheRainbowInTheMiddle) {
    // The swap clears column 2 from row 2 to 4; the blue above falls into the gap between
    // two blues on either side.
    Board* b =
        Play(Draft({"K6 K6 K6 K6 K6", "O P B R O", "P R G O P", "R O G P R", "B B O B B", "O P G R O"}));
    ASSERT_TRUE(driver.Swap(5, 2, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(4, 2), "*");
    EXPECT_EQ(b->score, 3 * config().scoreItem + 5 * 2 * config().scoreItem);
}

TEST_F(TurnTest, LShapeGivesABombAtTheCorner) {
    Play(Draft({"K6 K6 K6 K6", "B B G O", "B O B P", "B P O G"}));
    // Moving the blue into (1,2) completes the row (1,0..2) over the column (1..3,0).
    ASSERT_TRUE(driver.Swap(2, 2, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(1, 0), "Bb");
}

TEST_F(TurnTest, TShapeGivesAnXAtTheCrossing) {
    Play(Draft({"K6 K6 K6 K6", "G B O P", "B G B O", "O B P G", "P B O P"}));
    ASSERT_TRUE(driver.Swap(1, 1, SWAP_DIRECTION::BOTTOM));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(2, 1), "Bx");
}

TEST_F(TurnTest, UpsideDownTShapeGivesAnXAtTheCrossing) {
    // The column rises two above the crossing and the row runs through it.
    Play(Draft({"K6 K6 K6 K6", "P B O P", "O B P G", "B G B O", "G B O P"}));
    ASSERT_TRUE(driver.Swap(4, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(3, 1), "Bx");
}

TEST_F(TurnTest, PlusShapeGivesAnXAtTheCrossing) {
    // One above and one below the crossing, the row through it. No swap makes a plus, so the
    // level places it and the test starts the resolution.
    Board* b = Play(Draft({"K6 K6 K6 K6 K6", "P O B G P", "O B B B O", "G P B O G", "P G O P R"}));
    b->FindMatches();
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(2, 2), "Bx");
}

TEST_F(TurnTest, TShapeCrossingOnTheTopRowGivesABomb) {
    // No swap can make this shape (every neighbour of the crossing is part of it), so the
    // level places it and the test starts the resolution itself.
    Board* b = Play(Draft({"B B B O", "P B O P", "O B P G", "G O G O"}));
    b->FindMatches();
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(0, 1), "Bb");
}

// --- firing and combinations --------------------------------------------------------------

TEST_F(TurnTest, BombInTheCornerDestroysTheBlockThatExists) {
    auto rows = Pattern(5, 5);
    Put(rows, 4, 0, "Bb");
    Put(rows, 4, 1, "B");
    Put(rows, 4, 2, "G");
    Put(rows, 3, 2, "B");
    Put(rows, 3, 1, "O");
    Put(rows, 3, 0, "P");
    Put(rows, 2, 2, "R");
    Board* b = Play(Draft(rows));
    ASSERT_TRUE(driver.Swap(3, 2, SWAP_DIRECTION::BOTTOM));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(Empty(), (Cells{{4, 0}, {4, 1}, {4, 2}, {3, 0}, {3, 1}}));
    EXPECT_EQ(b->score, 5 * config().scoreItem);
}

struct ComboCase {
    const char* name;
    const char* moved;  // at (3, 3), swapped right with `other` at (3, 4)
    const char* other;
    std::function<bool(int, int)> destroyed;  // the cells the first wave empties
};
void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << c.name;
}

class Combination : public TurnTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Combination, FirstWaveEmptiesExactlyItsArea) {
    const ComboCase& c = GetParam();
    auto rows = Pattern();
    Put(rows, 3, 3, c.moved);
    Put(rows, 3, 4, c.other);
    Play(Draft(rows));
    ASSERT_TRUE(driver.Swap(3, 3, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(RunUntilDestroyed());
    Cells expected;
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 7; ++col)
            if (c.destroyed(r, col)) expected.insert({r, col});
    EXPECT_EQ(Empty(), expected);
}

namespace {
bool Diag(int r, int c, int r0, int c0) {
    return r - r0 == c - c0 || r - r0 == c0 - c;
}
bool Block(int r, int c, int r0, int c0) {
    return std::abs(r - r0) <= 1 && std::abs(c - c0) <= 1;
}
}  // namespace

// After the swap the moved piece stands at (3, 4) and the other at (3, 3).
INSTANTIATE_TEST_SUITE_P(
    Pairs, Combination,
    ::testing::Values(
        ComboCase{"lineLine", "Br", "Gc", [](int r, int c) { return r == 3 || c == 4; }},
        ComboCase{"bombBomb", "Bb", "Gb",
                  [](int r, int c) { return Block(r, c, 3, 4) || Block(r, c, 3, 3); }},
        ComboCase{"xX", "Bx", "Gx", [](int r, int c) { return Diag(r, c, 3, 4) || Diag(r, c, 3, 3); }},
        ComboCase{"rowBomb", "Br", "Gb", [](int r, int) { return r >= 2 && r <= 4; }},
        ComboCase{"bombRow", "Gb", "Br", [](int r, int) { return r >= 2 && r <= 4; }},
        ComboCase{"columnBomb", "Bc", "Gb", [](int, int c) { return c >= 3 && c <= 5; }},
        ComboCase{"lineX", "Bc", "Gx", [](int r, int c) { return r == 3 || c == 4 || Diag(r, c, 3, 4); }},
        ComboCase{"bombX", "Bb", "Gx", [](int r, int c) { return Block(r, c, 3, 4) || Diag(r, c, 3, 4); }},
        // The moved piece is the X: the combined area still comes from the moved piece's cell.
        ComboCase{"xLine", "Bx", "Gc", [](int r, int c) { return r == 3 || c == 4 || Diag(r, c, 3, 4); }},
        ComboCase{"xBomb", "Bx", "Gb", [](int r, int c) { return Block(r, c, 3, 4) || Diag(r, c, 3, 4); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TurnTest, RainbowWithABreakerTurnsThatColourIntoBreakersAndFiresThem) {
    auto rows = Pattern();
    Put(rows, 3, 3, "*");
    Put(rows, 3, 4, "Rb");
    Board* b = Play(Draft(rows));
    int reds = 0;
    for (auto& row : Rows())
        for (size_t k = 0; k < row.size(); ++k)
            if (row[k] == 'R' && (k + 1 == row.size() || row[k + 1] == ' ')) ++reds;
    std::vector<engine::Handle<Item>> redPieces;
    for (Node* n : b->nodes)
        if (n->item && n->item->type == ITEM_TYPE::COOKIE_5) redPieces.push_back(n->item);
    ASSERT_TRUE(driver.Swap(3, 3, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::DESTROYING_ITEMS; }, 2));
    EXPECT_EQ(int(b->changingList.size()), reds);
    for (auto& h2 : b->changingList)
        if (Item* it = h2.get()) {
            EXPECT_TRUE(Item::IsBreaker(it->type)) << "every red turned into a breaker";
        }
    ASSERT_TRUE(driver.RunUntilSettled(120));
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    for (auto& red : redPieces) EXPECT_FALSE(red.get()) << "every red breaker fired";
}

TEST_F(TurnTest, TwoRainbowsClearTheBoardColumnByColumn) {
    auto rows = Pattern();
    Put(rows, 3, 3, "*");
    Put(rows, 3, 4, "*");
    Board* b = Play(Draft(rows));
    ASSERT_TRUE(driver.Swap(3, 3, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(h.FastForwardUntil([&] { return ItemAt(0, 0) && ItemAt(0, 0)->destroying; }, 5));
    // Column 0 goes first, the next column 0.2 s later, column 6 last.
    EXPECT_FALSE(ItemAt(0, 1)->destroying);
    EXPECT_FALSE(ItemAt(0, 6)->destroying);
    h.StepSeconds(0.21);
    ASSERT_TRUE(ItemAt(0, 1) && ItemAt(0, 6));
    EXPECT_TRUE(ItemAt(0, 1)->destroying);
    EXPECT_FALSE(ItemAt(0, 6)->destroying);
    ASSERT_TRUE(driver.RunUntilSettled(120));
    EXPECT_GE(b->score, 49 * config().scoreItem);
}

TEST_F(TurnTest, ColumnBreakerFiringThroughARainbowTakesAColourWithIt) {
    auto rows = Pattern(5, 5);
    // Blue column breaker at (4,1) fired by the bottom-row match; a rainbow stands above it.
    Put(rows, 1, 1, "*");
    Put(rows, 4, 0, "B");
    Put(rows, 4, 1, "Bc");
    Put(rows, 4, 2, "G");
    Put(rows, 3, 2, "B");
    Put(rows, 3, 1, "R");
    Put(rows, 2, 2, "O");
    Board* b = Play(Draft(rows));
    engine::Handle<Item> rainbow = ItemAt(1, 1);
    ASSERT_TRUE(driver.Swap(3, 2, SWAP_DIRECTION::BOTTOM));
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::DESTROYING_ITEMS; }, 3));
    EXPECT_FALSE(b->sameColorList.empty()) << "the rainbow took a colour's pieces with it";
    ASSERT_TRUE(driver.RunUntilSettled(60));
    EXPECT_FALSE(rainbow.get()) << "the sweep destroyed the rainbow";
}

// --- obstacles ----------------------------------------------------------------------------

TEST_F(TurnTest, CagedPieceInAMatchLosesTheCageAndStaysUnscored) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B# G B O", "G B P G", "O P G O"}));
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(CellAt(1, 0), "B");
    EXPECT_EQ(b->score, 2 * config().scoreItem);
}

TEST_F(TurnTest, ACagedPieceChosenForABreakerLosesItsCageAndTheBreakerWithIt) {
    // As a four's breaker chosen for its caged first piece: the cage takes the hit, and no
    // breaker is left waiting on the piece to appear when it goes later.
    Board* b = Play(Draft({"K6 K6 K6 K6", "B# G B O", "G B P G", "O P G O"}));
    ItemAt(1, 0)->next = ITEM_TYPE::COOKIE_1_COLUMN_BREAKER;
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(CellAt(1, 0), "B");
    ASSERT_TRUE(ItemAt(1, 0));
    EXPECT_EQ(ItemAt(1, 0)->next, ITEM_TYPE::NONE);
    (void)b;
}

TEST_F(TurnTest, CagedPieceCannotBeDragged) {
    Board* b = Play(Draft({"K6 K6 K6 K6", "B# G B O", "G B P G", "O P G O"}));
    EXPECT_FALSE(ItemAt(1, 0)->Movable());
    EXPECT_FALSE(driver.Swap(1, 0, SWAP_DIRECTION::RIGHT));
    EXPECT_FALSE(b->lockSwap);
}

TEST_F(TurnTest, LayersNextToADestruction) {
    // Blue match on row 2; above it a marshmallow standing on a waffle, a 3-layer chocolate,
    // a blue rock candy and a green one.
    Board* b = Play(Draft({"K6 K6 K6 K6 K6", "M~2 C3 K1 K2 O", "B B G B G", "G O B O P"}));
    ASSERT_TRUE(driver.Swap(3, 2, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(1, 0), ".~2") << "the waffle under a marshmallow keeps its layer";
    EXPECT_EQ(CellAt(1, 1), "C2");
    EXPECT_EQ(CellAt(1, 2), ".");
    EXPECT_EQ(CellAt(1, 3), "K2");
    (void)b;
}

TEST_F(TurnTest, WaffleUnderAMatchedCookieLosesOneLayer) {
    Play(Draft({"K6 K6 K6 K6", "B~3 G B O", "G B P G", "O P G O"}));
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(1, 0), ".~2");
}

// --- falls --------------------------------------------------------------------------------

TEST_F(TurnTest, CellsUnderAChocolateAreFilledBySlidesFromTheUpperLeftThenUpperRight) {
    // The column under the chocolate empties; nothing falls through the chocolate and nothing
    // new can appear below it, so the lowest cell takes the piece above-left, the next one the
    // piece above-right, and the top one stays empty.
    Play(Draft({"K6 K6 K6 K6", "P C2 O G", "G B P O", "O B G P", "G O B R"}));
    ASSERT_TRUE(driver.Swap(4, 2, SWAP_DIRECTION::LEFT));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(CellAt(1, 1), "C1") << "the match next to it took a layer";
    EXPECT_EQ(CellAt(4, 1), "P");
    EXPECT_EQ(CellAt(3, 1), "O");
    EXPECT_EQ(CellAt(2, 1), ".");
    EXPECT_EQ(CellAt(1, 0), ".");
    EXPECT_EQ(CellAt(1, 2), ".");
}

TEST_F(TurnTest, NewPiecesAppearOnlyInStoringCellsBelowPassThroughTops) {
    Board* b = Play(Draft({"p p p", "p p p", "B G O", "G B P", "B B O"}));
    ASSERT_TRUE(driver.Swap(3, 1, SWAP_DIRECTION::LEFT));  // three blues down column 0
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_GT(b->score, 0) << "the swap made its match";
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(CellAt(r, c), ".") << r << "," << c;
    for (int r = 2; r < 5; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NE(CellAt(r, c), ".") << "refilled " << r << "," << c;
}

TEST_F(TurnTest, CollectiblesInMarkedColumnsLeaveOnePerFall) {
    LevelDraft d = Draft({"K6 K6 K6 K6", "B G B O", "G B P G", "L1 L1 G O"});
    d.targets[0] = "5,2,1";  // two of collectible 1
    d.extra["collectible_collect_marker"] = "0,1";
    d.extra["collectible_max_on_board"] = "2";
    Board* b = Play(d);
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->target1Left < 2; }, 10));
    EXPECT_EQ(b->target1Left, 1);
    int left = 0;
    for (auto& row : Rows()) left += row.find("L1") != std::string::npos;
    EXPECT_EQ(left, 1) << "one leaves per fall";
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->target1Left == 0; }, 10));
}

// --- the level end waits for the flights ----------------------------------------------------

TEST_F(TurnTest, LevelEndWaitsForTheLastFlight) {
    LevelDraft d = Draft({"K6 K6 K6 K6", "B G B O", "G B P G", "O P G O"});
    d.targets[0] = "2,3,1";  // three blue cookies
    Board* b = Play(d);
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->target1Left == 0 && b->flyingItems > 0; }, 5));
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP) << "the level end waits while targets fly";
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state != GAME_STATE::WAITING_USER_SWAP; }, 10));
    EXPECT_EQ(b->flyingItems, 0);
}

// --- replays ------------------------------------------------------------------------------

TEST_F(BoardTest, RecordedSwapsOnASeededBoardReplayExactly) {
    // Seed 1 (the harness default), a random 8 x 8 board and the swaps the bot chose under that
    // seed: any change to what the rules draw at random, or in which order, shows up here.
    LevelDraft d;
    d.rows.assign(8, "? ? ? ? ? ? ? ?");
    d.moves = 12;
    d.targets[0] = "1,100000";
    Board* b = Play(d);
    const AutoPlay::Move swaps[] = {
        {0, 3, SWAP_DIRECTION::LEFT},   {4, 7, SWAP_DIRECTION::LEFT},   {3, 3, SWAP_DIRECTION::TOP},
        {3, 1, SWAP_DIRECTION::TOP},    {0, 0, SWAP_DIRECTION::BOTTOM}, {4, 0, SWAP_DIRECTION::RIGHT},
        {0, 2, SWAP_DIRECTION::BOTTOM}, {5, 2, SWAP_DIRECTION::TOP},
    };
    for (const auto& m : swaps) {
        ASSERT_TRUE(driver.Swap(m.r, m.c, m.dir)) << m.r << "," << m.c;
        ASSERT_TRUE(driver.RunUntilSettled());
    }
    EXPECT_EQ(driver.BoardHash(), 0x70136ff0a25d569aULL) << driver.BoardText();
    EXPECT_EQ(b->score, 1400);
    EXPECT_EQ(b->moveLeft, 4);
}

// --- what a destruction counts for ------------------------------------------------------------

struct CountCase {
    const char* name;
    std::vector<std::string> rows;
    std::string target;
    int left;  // the target's count after the swap (2, 1) up has settled
};

class TargetCounting : public BoardTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TargetCounting, CountsWhatTheSwapDestroyed) {
    const CountCase& c = GetParam();
    LevelDraft d = Draft(c.rows);
    d.targets[0] = c.target;
    Board* b = Play(d);
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(b->target1Left, c.left);
}

// Every case lines up row 1's blues with the swap of (2, 1) up; the rock candy on top keeps
// refills from adding to the count.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TargetCounting,
    ::testing::Values(
        CountCase{"lineBreaker", {"K6 K6 K6 K6", "Bc G B O", "G B P G", "O P G O"}, "6,2", 1},
        CountCase{"bombBreaker", {"K6 K6 K6 K6", "Bb G B O", "G B P G", "O P G O"}, "7,1", 0},
        CountCase{"cage", {"K6 K6 K6 K6", "B# G B O", "G B P G", "O P G O"}, "9,2", 1},
        CountCase{"waffleLayer", {"K6 K6 K6 K6", "B~3 G B O", "G B P G", "O P G O"}, "4,3", 2},
        CountCase{"chocolateLayer", {"K6 K6 K6 K6", "B G B O", "C3 B P G", "O P G O"}, "12,3", 2},
        CountCase{"cookiesOfAColour", {"K6 K6 K6 K6", "B G B O", "G B P G", "O P G O"}, "2,5,1", 2},
        CountCase{"cookiesOfAnotherColour", {"K6 K6 K6 K6", "B G B O", "G B P G", "O P G O"}, "2,5,2", 5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TurnTest, BonusPiecesScoreTheBonusRate) {
    // Won with moves to spare: every piece the bonus phase destroys scores the bonus rate.
    LevelDraft d = Draft({"K6 K6 K6 K6", "B G B O", "G B P G", "O P G O", "R G O P"});
    d.targets[0] = "2,3,1";
    d.moves = 3;
    Board* b = Play(d);
    ASSERT_TRUE(driver.Swap(2, 1, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::PRE_WIN_AUTO_PLAYING; }, 10));
    const int before = b->score;
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->m_bIsShowedWinUI; }, 60));
    EXPECT_GT(b->score - before, 0);
    EXPECT_EQ((b->score - before) % config().finishedScoreItem, 0) << b->score - before;
}
