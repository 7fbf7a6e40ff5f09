// Hints and dead boards: the three move searches and their order, the hint button with its
// guard and stock, the offer dialog, and the reshuffle of a board without moves.

#include <algorithm>

#include "engine/core/Templates.h"
#include "engine/services/Adverts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/RequestHintController.h"
#include "game/play/HintSearch.h"
#include "tests/game/play/BoardFixture.h"
#include "tests/support/Services.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Cells of the given letters in a pattern where no two neighbours in a line are equal and no
// move exists: colour (2i + j) mod n.
Grid Pattern(int rows, int cols, const std::string& letters) {
    Grid g(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(cols)));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            g[size_t(i)][size_t(j)] = std::string(1, letters[size_t((2 * i + j) % int(letters.size()))]);
    return g;
}

LevelDraft Draft(const Grid& g, int moves = 20) {
    return GridDraft(g, moves);
}

using Cell = std::pair<int, int>;

Cell CellOf(const Item* it) {
    return {it->node->i, it->node->j};
}

std::vector<Cell> Cells(const std::vector<Item*>& items) {
    std::vector<Cell> out;
    for (Item* it : items) out.push_back(CellOf(it));
    return out;
}

std::vector<Cell> HintCells(const Board* b) {
    std::vector<Cell> out;
    for (auto& h : b->hintItems)
        if (Item* it = h.get()) out.push_back(CellOf(it));
    return out;
}

}  // namespace

class HintTest : public BoardTest {
protected:
    engine::ui::AnimatedButton* HintButton() const {
        engine::GameObject* btn = engine::GameObject::Find("CanvasUITop/BtnSearch");
        return btn ? btn->GetComponent<engine::ui::AnimatedButton>() : nullptr;
    }
    // A press of the hint button, through the button and its delayed click.
    void PressHint() {
        ASSERT_NE(HintButton(), nullptr);
        HintButton()->Press();
        h.FastForward(0.15);
    }
    std::string HintLabel() const { return board()->txHintTime ? board()->txHintTime->text : "?"; }
};

// --- the colour patterns ---------------------------------------------------------------------

struct PatternCase {
    const char* name;
    std::vector<Cell> blue;  // blue pieces around X = (2, 2); the first is caged if `caged`
    std::vector<Cell> hint;  // expected hint, in order; empty = no move
    bool cageFirst = false;
    size_t mover = 0;  // which of the hinted pieces is dragged into X
};

class ColorPatterns : public HintTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(ColorPatterns, FindTheMoveIntoXAndReportItsPiecesInOrder) {
    const PatternCase& c = GetParam();
    Grid g = Pattern(5, 5, "GOPR");
    for (size_t k = 0; k < c.blue.size(); ++k)
        g[size_t(c.blue[k].first)][size_t(c.blue[k].second)] = k == 0 && c.cageFirst ? "B#" : "B";
    deadBoardCheck = false;
    Board* b = Play(Draft(g));
    auto found = HintSearch::Color(*b, {1});
    if (c.hint.empty()) {
        EXPECT_FALSE(found.has_value());
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Cells(found->items), c.hint);
    ASSERT_NE(found->mover, nullptr);
    EXPECT_EQ(CellOf(found->mover), c.hint[c.mover]);
    ASSERT_NE(found->target, nullptr);
    EXPECT_EQ(Cell(found->target->i, found->target->j), Cell(2, 2)) << "X";
}

// The twelve patterns put the mover first, then the two pieces it lines up with; the middle
// pattern reports the pieces around X left, right, top, bottom and keeps three that make a move.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorPatterns,
    ::testing::Values(
        PatternCase{"p1", {{3, 2}, {2, 1}, {2, 0}}, {{3, 2}, {2, 1}, {2, 0}}},
        PatternCase{"p2", {{1, 2}, {2, 1}, {2, 0}}, {{1, 2}, {2, 1}, {2, 0}}},
        PatternCase{"p3", {{3, 2}, {2, 3}, {2, 4}}, {{3, 2}, {2, 3}, {2, 4}}},
        PatternCase{"p4", {{1, 2}, {2, 3}, {2, 4}}, {{1, 2}, {2, 3}, {2, 4}}},
        PatternCase{"p5", {{2, 3}, {1, 2}, {0, 2}}, {{2, 3}, {1, 2}, {0, 2}}},
        PatternCase{"p6", {{2, 3}, {3, 2}, {4, 2}}, {{2, 3}, {3, 2}, {4, 2}}},
        PatternCase{"p7", {{2, 1}, {1, 2}, {0, 2}}, {{2, 1}, {1, 2}, {0, 2}}},
        PatternCase{"p8", {{2, 1}, {3, 2}, {4, 2}}, {{2, 1}, {3, 2}, {4, 2}}},
        PatternCase{"p9", {{2, 1}, {2, 3}, {2, 4}}, {{2, 1}, {2, 3}, {2, 4}}},
        PatternCase{"p10", {{2, 3}, {2, 1}, {2, 0}}, {{2, 3}, {2, 1}, {2, 0}}},
        PatternCase{"p11", {{1, 2}, {3, 2}, {4, 2}}, {{1, 2}, {3, 2}, {4, 2}}},
        PatternCase{"p12", {{3, 2}, {1, 2}, {0, 2}}, {{3, 2}, {1, 2}, {0, 2}}},
        // The pieces it lines up with need not move; the one that moves in must.
        PatternCase{"lineMayBeCaged", {{2, 1}, {3, 2}, {2, 0}}, {{3, 2}, {2, 1}, {2, 0}}, true},
        PatternCase{"moverMustMove", {{3, 2}, {2, 1}, {2, 0}}, {}, true},
        PatternCase{"middleSideMovesIn", {{2, 1}, {1, 2}, {3, 2}}, {{2, 1}, {1, 2}, {3, 2}}},
        PatternCase{"middleSideCaged", {{2, 1}, {1, 2}, {3, 2}}, {}, true},
        PatternCase{"middleBottomMovesIn", {{2, 1}, {2, 3}, {3, 2}}, {{2, 1}, {2, 3}, {3, 2}}, false, 2},
        PatternCase{"middleFourDropsRight", {{2, 1}, {2, 3}, {1, 2}, {3, 2}}, {{2, 1}, {1, 2}, {3, 2}}},
        PatternCase{"middleFourLeftCagedDropsLeft",
                    {{2, 1}, {2, 3}, {1, 2}, {3, 2}},
                    {{2, 3}, {1, 2}, {3, 2}},
                    true}),
    [](const auto& p) { return std::string(p.param.name); });

// --- search order ------------------------------------------------------------------------------

TEST_F(HintTest, ARainbowBesideAnyMovablePieceIsTheHintBeforeColourMoves) {
    // A blue move at the left, a rainbow whose only movable neighbour is a marshmallow.
    Grid g = Pattern(5, 5, "GOPR");
    g[2][0] = "B", g[2][1] = "B", g[3][2] = "B";
    g[0][3] = "C2", g[0][4] = "*", g[1][3] = "K6", g[1][4] = "M";
    Board* b = Play(Draft(g));
    EXPECT_EQ(HintCells(b), (std::vector<Cell>{{0, 4}})) << "the check after the start finds the rainbow";

    auto found = HintSearch::Rainbow(*b);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Cell(found->target->i, found->target->j), Cell(1, 4)) << "swapped with the marshmallow";
}

TEST_F(HintTest, ARainbowWalledInByImmovablePiecesIsNoMove) {
    Grid g = Pattern(5, 5, "GOPR");
    g[2][0] = "B", g[2][1] = "B", g[3][2] = "B";
    g[0][3] = "C2", g[0][4] = "*", g[1][4] = "K6";
    Board* b = Play(Draft(g));
    EXPECT_FALSE(HintSearch::Rainbow(*b).has_value());
    EXPECT_EQ(b->hintItems.size(), 3u);
}

TEST_F(HintTest, TwoAdjacentBreakersAreAMoveWithoutAnyColourMove) {
    Grid g = Pattern(5, 5, "BGOPR");  // no colour move anywhere
    g[1][1] = "Pc", g[1][2] = "Rr";   // breakers of the cells' own colours
    Board* b = Play(Draft(g));
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    EXPECT_FALSE(Played("UIPopupNoMatches")) << "not a dead board";
    // The neighbour first, then the breaker the row-by-row scan met.
    EXPECT_EQ(HintCells(b), (std::vector<Cell>{{1, 2}, {1, 1}}));
    EXPECT_EQ(CellAt(1, 1), "Pc");
}

// --- the hint button -----------------------------------------------------------------------------

TEST_F(HintTest, TwoPressesWithinTwoSecondsSpendOneHintAndHighlightTheMove) {
    Grid g = Pattern(5, 5, "GOPR");
    g[2][0] = "B", g[2][1] = "B", g[3][2] = "B";
    Board* b = Play(Draft(g));
    ASSERT_EQ(b->m_iHintCount, 2);
    EXPECT_EQ(HintLabel(), "2");
    PressHint();
    EXPECT_EQ(b->m_iHintCount, 1);
    EXPECT_EQ(HintLabel(), "1");
    EXPECT_TRUE(Played("buttonClick"));
    // Each hinted piece carries one highlight and shakes under the hint's name.
    ASSERT_EQ(b->EffHintList.size(), b->hintItems.size());
    for (auto& hint : b->hintItems) {
        Item* it = hint.get();
        ASSERT_NE(it, nullptr);
        EXPECT_NE(it->transform()->Find("Hint(Clone)"), nullptr);
        EXPECT_TRUE(engine::Tween::IsTweening(it->gameObject()));
    }
    h.FastForward(1.0);
    PressHint();
    EXPECT_EQ(b->m_iHintCount, 1) << "a second press within 2 s spends nothing";
    h.FastForward(1.0);
    PressHint();
    EXPECT_EQ(b->m_iHintCount, 0) << "after 2 s a press spends again";
}

TEST_F(HintTest, APressDuringACascadeSpendsNothingAndOneOnAStillBoardShowsTheHint) {
    Grid g = Pattern(5, 5, "GOPR");
    g[2][0] = "B", g[2][1] = "B", g[3][2] = "B";
    g[0][4] = "B", g[1][4] = "B", g[3][4] = "B";  // a second move, left after the first
    Board* b = Play(Draft(g));
    ASSERT_TRUE(driver.Swap(3, 2, SWAP_DIRECTION::TOP));
    ASSERT_TRUE(b->lockSwap);
    b->OnClick_ShowHint();
    h.StepFrames(2);
    EXPECT_EQ(b->m_iHintCount, 2);
    EXPECT_TRUE(b->EffHintList.empty());
    ASSERT_TRUE(driver.RunUntilSettled());
    b->OnClick_ShowHint();
    h.StepFrames(2);
    EXPECT_EQ(b->m_iHintCount, 1);
    EXPECT_FALSE(b->EffHintList.empty());
}

TEST_F(HintTest, ASwapHidesTheHint) {
    Grid g = Pattern(5, 5, "GOPR");
    g[2][0] = "B", g[2][1] = "B", g[3][2] = "B";
    Board* b = Play(Draft(g));
    b->OnClick_ShowHint();
    h.StepFrames(2);
    ASSERT_FALSE(b->EffHintList.empty());
    std::vector<engine::Handle<engine::GameObject>> effects = b->EffHintList;
    ASSERT_TRUE(driver.Swap(3, 2, SWAP_DIRECTION::TOP));
    EXPECT_TRUE(b->hintItems.empty());
    EXPECT_TRUE(b->EffHintList.empty());
    h.StepFrames(1);
    for (auto& e : effects) EXPECT_FALSE(e) << "highlights are removed";
}

TEST_F(HintTest, WithoutHintsLeftThePressOpensTheVideoOffer) {
    auto* ads = testing_support::Install<engine::Adverts, engine::RecordingAdverts>();
    Grid g = Pattern(5, 5, "GOPR");
    g[2][0] = "B", g[2][1] = "B", g[3][2] = "B";
    Board* b = Play(Draft(g));
    b->m_iHintCount = 0;
    engine::GameObject* group = b->objHintGroup.get();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->activeSelf());
    PressHint();
    ASSERT_TRUE(group->activeSelf());
    auto* dialog = group->GetComponent<RequestHintController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtNotif->text, "Would you like to get 10 hint time by watch a short video?");
    EXPECT_TRUE(dialog->btnYes->activeSelf());
    EXPECT_TRUE(dialog->btnNo->activeSelf());
    EXPECT_FALSE(dialog->btnClose->activeSelf());
    EXPECT_TRUE(b->EffHintList.empty()) << "nothing is shown";

    // No video ready anywhere: Yes does nothing and the dialog stays.
    dialog->OnClickBtn_ShowVidraVideoAds();
    EXPECT_TRUE(dialog->btnYes->activeSelf());
    EXPECT_EQ(b->m_iHintCount, 0);

    // Only the second network has one, and it is watched to the end.
    ads->vidraReady = true;
    dialog->OnClickBtn_ShowVidraVideoAds();
    EXPECT_EQ(ads->requests, (std::vector<std::string>{"rewarded vidra"}));
    ASSERT_TRUE(ads->EndVideo(true));
    EXPECT_EQ(b->m_iHintCount, 10);
    EXPECT_EQ(HintLabel(), "10");
    EXPECT_EQ(dialog->txtNotif->text, "You got 10 Hint time!");
    EXPECT_FALSE(dialog->btnYes->activeSelf());
    EXPECT_FALSE(dialog->btnNo->activeSelf());
    EXPECT_TRUE(dialog->btnClose->activeSelf());
    dialog->OnClickBtn_Close();
    EXPECT_FALSE(group->activeSelf());

    // Shown again it asks again; a skipped video pays nothing.
    b->m_iHintCount = 0;
    h.FastForward(2.1);
    PressHint();
    ASSERT_TRUE(group->activeSelf());
    EXPECT_TRUE(dialog->btnYes->activeSelf());
    dialog->OnClickBtn_ShowVidraVideoAds();
    ASSERT_TRUE(ads->EndVideo(false));
    EXPECT_EQ(b->m_iHintCount, 0);
    EXPECT_EQ(dialog->txtNotif->text, "Sorry! The video was skipped, you lose reward!");
}

// --- dead boards ---------------------------------------------------------------------------------

namespace {
// A board with no move at all, with obstacles, a breaker, a caged cookie and a marshmallow.
Grid DeadBoard() {
    Grid g = Pattern(6, 5, "BGOPR");
    g[0][0] = "K6";
    g[2][2] = "C2";
    g[3][1] = "Ob";  // the colour of its cell in the pattern
    g[4][3] = "G#";
    g[5][0] = "M";
    return g;
}
const std::vector<Cell> kFixed = {{0, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 0}};
}  // namespace

TEST_F(HintTest, ADeadBoardSlidesOutIsRecolouredUntilAColourMoveExistsAndComesBack) {
    Board* b = Play(Draft(DeadBoard()), 1, false);
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::NO_MATCHES_REGENERATING; }, 10));
    EXPECT_TRUE(b->lockSwap);
    EXPECT_TRUE(Played("UIPopupNoMatches"));
    EXPECT_NE(engine::GameObject::Find("NoMatchesdPopup(Clone)"), nullptr);
    int moves = b->moveLeft;
    std::vector<std::string> fixedBefore;
    for (auto [r, c] : kFixed) fixedBefore.push_back(CellAt(r, c));

    // One screen width to the left: the camera is 16 units high on a 720 x 1280 screen.
    float left = 0;
    ASSERT_TRUE(h.FastForwardUntil(
        [&] {
            left = std::min(left, b->transform()->localPosition.x);
            return left < -8.9f;
        },
        5));
    EXPECT_EQ(engine::GameObject::Find("NoMatchesdPopup(Clone)"), nullptr) << "the popup has closed";

    // Back and playable: the recolouring made a colour move; the rest stayed where it was.
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::WAITING_USER_SWAP; }, 10));
    EXPECT_FLOAT_EQ(b->transform()->localPosition.x, 0);
    EXPECT_TRUE(HintSearch::Color(*b, LevelLoader::instance->usingColors).has_value());
    for (size_t k = 0; k < kFixed.size(); ++k)
        EXPECT_EQ(CellAt(kFixed[k].first, kFixed[k].second), fixedBefore[k])
            << "cell " << kFixed[k].first << "," << kFixed[k].second;
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(b->moveLeft, moves) << "a reshuffle costs no move";
    EXPECT_TRUE(driver.AcceptsSwap());
}

TEST_F(HintTest, ALevelThatCanNeverGetAMoveIsLoggedAndLeftPlayable) {
    // Every movable piece is of one kind that never lines up in a colour: marshmallows.
    LevelDraft d = Draft({{"M", "M", "M"}, {"M", "M", "M"}, {"K1", "K2", "K3"}});
    Board* b = Play(d, 1, false);
    ASSERT_TRUE(h.FastForwardUntil([&] { return h.LogContains("no move after"); }, 30));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    EXPECT_FALSE(b->lockSwap);
}

TEST_F(HintTest, WithHintsSwitchedOffNoHintIsShownAndADeadBoardIsLeftAlone) {
    deadBoardCheck = false;
    Board* b = Play(Draft(DeadBoard()));
    auto before = Rows();
    h.FastForward(5);
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(Played("UIPopupNoMatches"));
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    b->OnClick_ShowHint();
    h.FastForward(1);
    EXPECT_TRUE(b->EffHintList.empty());
    EXPECT_TRUE(b->hintItems.empty());
}
