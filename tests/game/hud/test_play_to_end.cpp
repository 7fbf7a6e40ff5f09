// A shipped level played to its end by clicks alone, and by keys alone, through the whole play
// screen: the bot only chooses the swaps; they are made as a player without a drag makes them.

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/HeadlessRun.h"
#include "game/playdev/PlayDriver.h"
#include "tests/support/Harness.h"

namespace {

// Rows grow downward, so a negative dr is Up. dc is read only when dr is 0: (0, -1) gives Left,
// (1, 0) gives Down.
engine::KeyCode Arrow(int dr, int dc) {
    if (dr < 0) return engine::KeyCode::Up;
    if (dr > 0) return engine::KeyCode::Down;
    return dc < 0 ? engine::KeyCode::Left : engine::KeyCode::Right;
}

enum class Hands { Clicks, Keys };

class PlayToTheEnd : public ::testing::TestWithParam<Hands> {
protected:
    testing_support::Harness h;
    PlayDriver driver{h.engine()};

    // The frame after the press lets the game act on the key before the caller reads the cursor
    // again.
    void Key(engine::KeyCode k) {
        h.PressKey(k);
        h.StepFrames(1);
    }

    // Walks rows first, then columns, reading the cursor again after each key. From (2, 5) to (4,
    // 3) that is Down twice, then Left twice. The target must be a cell the cursor can reach,
    // since the loops have no other way out.
    void MoveCursorTo(Board& b, int r, int c) {
        if (b.cursorRow < 0) Key(engine::KeyCode::Down);  // the first key only shows the cursor
        while (b.cursorRow != r) Key(b.cursorRow < r ? engine::KeyCode::Down : engine::KeyCode::Up);
        while (b.cursorColumn != c) Key(b.cursorColumn < c ? engine::KeyCode::Right : engine::KeyCode::Left);
    }
};

}  // namespace

TEST_P(PlayToTheEnd, ALevelIsPlayedToItsEndWithoutADrag) {
    engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
    PlayScene::Register();
    PlayScene::EnsureControllers();
    LevelLoader::instance->level = 2;
    LevelLoader::instance->LoadLevel(false);
    h.LoadScene(PlayScene::kName);
    ASSERT_TRUE(driver.WaitUntilPlayable());
    Board* b = Board::Instance;
    ASSERT_NE(b, nullptr);
    AutoPlay::Chooser bot(7);
    int swaps = 0;
    for (int turn = 0; turn < 300 && HeadlessRun::LevelEnd() == "none"; ++turn) {
        // Waits for the board to take a swap or for the level to end. Running out of time leaves
        // the loop, and the check of the end result below then decides.
        if (!h.FastForwardUntil([&] { return driver.AcceptsSwap() || HeadlessRun::LevelEnd() != "none"; },
                                120))
            break;
        if (HeadlessRun::LevelEnd() != "none") break;
        std::optional<AutoPlay::Move> move = bot.ChooseMove(*b);
        ASSERT_TRUE(move.has_value());
        const auto [dr, dc] = PlayDriver::Step(move->dir);
        // Taken before the input, so that a changed moveLeft afterwards shows the swap was spent.
        const int moves = b->moveLeft;
        if (GetParam() == Hands::Clicks) {
            driver.Tap(move->r, move->c);
            driver.Tap(move->r + dr, move->c + dc);
        } else {
            MoveCursorTo(*b, move->r, move->c);
            Key(engine::KeyCode::Space);
            Key(Arrow(dr, dc));
        }
        // A swap that costs no move is not counted, and the next turn chooses again.
        h.FastForwardUntil([&] { return b->moveLeft != moves || driver.AcceptsSwap(); }, 5);
        swaps += b->moveLeft != moves ? 1 : 0;
    }
    h.FastForward(30);
    const std::string end = HeadlessRun::LevelEnd();
    // Losing passes too; an end still at "none" after the turn limit or a timeout fails.
    EXPECT_TRUE(end == "win" || end == "lose") << end << " after " << swaps << " swaps";
    EXPECT_GT(swaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Hands, PlayToTheEnd, ::testing::Values(Hands::Clicks, Hands::Keys),
                         [](const auto& p) { return p.param == Hands::Clicks ? "Clicks" : "Keys"; });
