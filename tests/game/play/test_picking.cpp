// Play by clicks and by keys: a click picks a piece up and a click on a neighbour swaps them; the
// arrows move a cursor, Space or Return picks up and an arrow swaps. Both go through the drag's
// swap and the same input gate.

#include "tests/game/play/BoardFixture.h"

namespace {

void Put(Grid& g, int r, int c, const std::string& code) {
    g[size_t(r)][size_t(c)] = code;
}

// A 7 x 7 board with no match; the rainbow at (3, 3) swaps with any plain neighbour.
LevelDraft RainbowBoard() {
    Grid g = PatternGrid(7, 7);
    Put(g, 3, 3, "*");
    Put(g, 2, 0, g[2][0] + "#");  // a caged piece
    return GridDraft(g);
}

Item* At(Board* b, int r, int c) {
    return b->GetNode(r, c)->item;
}

}  // namespace

TEST_F(BoardTest, AClickPicksUpAndAClickOnANeighbourSwapsThem) {
    Board* b = Play(RainbowBoard());
    const int moves = b->moveLeft;
    driver.Tap(3, 3);
    EXPECT_EQ(b->selectedItem.get(), At(b, 3, 3));
    driver.Tap(3, 4);
    EXPECT_EQ(b->selectedItem.get(), nullptr);
    ASSERT_TRUE(driver.RunUntilSettled(120));
    EXPECT_EQ(b->moveLeft, moves - 1) << "the rainbow swapped with its right neighbour";
}

TEST_F(BoardTest, AClickOnThePickedPieceOrAwayFromItPutsItDown) {
    Board* b = Play(RainbowBoard());
    const int moves = b->moveLeft;
    struct Case {
        const char* what;
        int r, c;
    };
    for (Case k : {Case{"again", 3, 3}, Case{"a piece not next to it", 6, 6}, Case{"a caged piece", 2, 0}}) {
        driver.Tap(3, 3);
        ASSERT_EQ(b->selectedItem.get(), At(b, 3, 3)) << k.what;
        driver.Tap(k.r, k.c);
        EXPECT_EQ(b->selectedItem.get(), nullptr) << k.what;
    }
    h.StepSeconds(1);
    EXPECT_EQ(b->moveLeft, moves);
}

TEST_F(BoardTest, TheArrowsMoveACursorThatPicksUpAndSwaps) {
    Board* b = Play(RainbowBoard());
    const int moves = b->moveLeft;
    h.PressKey(engine::KeyCode::Down);  // the first key shows the cursor in the middle
    h.StepFrames(1);
    EXPECT_EQ(std::make_pair(b->cursorRow, b->cursorColumn), std::make_pair(3, 3));
    h.PressKey(engine::KeyCode::Space);
    h.StepFrames(1);
    EXPECT_EQ(b->selectedItem.get(), At(b, 3, 3));
    h.PressKey(engine::KeyCode::Left);
    h.StepFrames(1);
    ASSERT_TRUE(driver.RunUntilSettled(120));
    EXPECT_EQ(b->moveLeft, moves - 1);
    EXPECT_EQ(std::make_pair(b->cursorRow, b->cursorColumn), std::make_pair(3, 2))
        << "the cursor follows the piece";
    EXPECT_EQ(b->selectedItem.get(), nullptr);
}

TEST_F(BoardTest, KeysAndClicksWaitForTheBoardLikeADrag) {
    Board* b = Play(RainbowBoard());
    ASSERT_TRUE(driver.Swap(3, 3, SWAP_DIRECTION::RIGHT));
    ASSERT_FALSE(b->AcceptsInput());
    driver.Tap(5, 5);
    h.PressKey(engine::KeyCode::Right);
    h.StepFrames(1);
    EXPECT_EQ(b->selectedItem.get(), nullptr);
    EXPECT_EQ(b->cursorRow, -1);
}

TEST_F(BoardTest, APressOnACagedPieceShakesIt) {
    Board* b = Play(RainbowBoard());
    Item* caged = At(b, 2, 0);
    ASSERT_FALSE(caged->Movable());
    const engine::Vector3 cell = b->transform()->TransformPoint(b->NodeLocalPosition(2, 0));
    h.PressWorld(cell);
    h.StepFrames(6);
    EXPECT_NE(caged->transform()->localRotation, 0.f);
    h.ReleaseWorld(cell);
    h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(caged->transform()->localRotation, 0.f) << "it ends straight";
}
