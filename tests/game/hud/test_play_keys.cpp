// The play screen's keys: H for a hint, 1 to 5 for the booster buttons shown, the back key's
// first duty; and the prompt an armed booster shows.

#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/PlayKeys.h"
#include "tests/game/play/BoardFixture.h"

namespace {
LevelDraft Plain() {
    return GridDraft(PatternGrid(7, 7));
}

bool PromptShown() {
    engine::GameObject* p = engine::GameObject::Find("CanvasUITop/BoosterPrompt");
    return p && p->activeInHierarchy();
}
}  // namespace

TEST_F(BoardTest, KeyOneArmsTheFirstBoosterShownWithItsPromptAndPressedAgainPutsItBack) {
    // Level 7 shows the hammer, the first booster of the bar.
    Board* b = Play(Plain(), 7);
    GameData::instance->SaveSingleBreaker(2);
    h.PressKey(engine::KeyCode::Alpha1);
    h.StepFrames(1);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::SINGLE_BREAKER);
    EXPECT_TRUE(PromptShown());
    h.PressKey(engine::KeyCode::Alpha1);
    h.StepFrames(1);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    EXPECT_FALSE(PromptShown());
}

TEST_F(BoardTest, AKeyOfABoosterNotShownAtThisLevelDoesNothing) {
    Board* b = Play(Plain(), 7);  // the oven (key 5) shows from level 25
    GameData::instance->SaveOvenBreaker(2);
    h.PressKey(engine::KeyCode::Alpha5);
    h.StepFrames(1);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
}

TEST_F(BoardTest, TheBackKeyFirstDisarmsABoosterThenPutsAPieceDownThenLetsThePauseOpen) {
    Board* b = Play(Plain(), 7);
    GameData::instance->SaveSingleBreaker(2);
    h.PressKey(engine::KeyCode::Alpha1);
    h.StepFrames(1);
    ASSERT_EQ(b->booster, BOOSTER_TYPE::SINGLE_BREAKER);
    EXPECT_TRUE(PlayKeys::Back());
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    EXPECT_FALSE(PromptShown());
    driver.Tap(3, 3);
    ASSERT_NE(b->selectedItem.get(), nullptr);
    EXPECT_TRUE(PlayKeys::Back());
    EXPECT_EQ(b->selectedItem.get(), nullptr);
    EXPECT_FALSE(PlayKeys::Back()) << "nothing left to put back: the pause popup's turn";
}

TEST_F(BoardTest, TheHintKeyShowsAHintOnlyWhileTheBoardTakesInput) {
    Grid g = PatternGrid(7, 7);
    g[3][0] = "B";
    g[3][1] = "B";
    g[4][2] = "B";  // (4, 2) up makes three blues in row 3
    LevelDraft d = GridDraft(g);
    Board* b = Play(d);
    const int hints = b->m_iHintCount;
    b->lockSwap = true;  // a turn running
    h.PressKey(engine::KeyCode::H);
    h.StepFrames(2);
    EXPECT_EQ(b->m_iHintCount, hints);
    b->lockSwap = false;
    h.PressKey(engine::KeyCode::H);
    h.StepSeconds(0.5);
    EXPECT_EQ(b->m_iHintCount, hints - 1);
}
