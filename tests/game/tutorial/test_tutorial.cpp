// The tutorial as the player meets it: the shipped tutorial levels played through the play
// scene with the tutorial installed, swaps and taps through pointer events.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/playdev/PlayDriver.h"
#include "game/tutorial/HelpPopup.h"
#include "game/tutorial/NewHelpController.h"
#include "game/tutorial/TutorialModule.h"
#include "tests/support/Harness.h"

using engine::GameObject;
using engine::Handle;
using D = SWAP_DIRECTION;

namespace {

// Plays the shipped tutorial levels in the real play scene and checks the steps, lit cells, hands
// and cards of their lessons. Open builds a fresh harness, installs the tutorial before the scene
// loads and waits until the board can be played. Tests then act through PlayDriver's swaps and
// taps, the booster methods or ReadPanel, and let time run on so that the next step and its hand
// can appear. The outcome is read from the tutorial service, from NewHelpController's objects and
// from the panels found by name, which have to agree. Tables of cases cover the forced swaps,
// obstacles and boosters; single tests cover the edge cases.
engine::TutorialService& Tutorial() {
    return engine::Tutorial::Current();
}

// The helpers fetch the board and the controller anew on each call, because Open replaces the
// whole engine. A node or object pointer taken before an Open or a Replay must not be used after
// it.
class TutorialTest : public ::testing::Test {
protected:
    // Declared before the driver, so the driver, which is built on this harness's engine, is
    // destroyed first.
    std::unique_ptr<testing_support::Harness> h;
    std::unique_ptr<PlayDriver> driver;

    void Open(int level, uint64_t seed = 1) {
        // The old driver belongs to the old harness's engine, so it has to go before that harness
        // is replaced.
        driver.reset();
        h = std::make_unique<testing_support::Harness>(testing_support::Harness::Options{.seed = seed});
        // Keeps saved values in memory, so booster counts and opened levels written by a test do
        // not reach a stored file.
        engine::PlayerPrefs::UseMemory();
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        // The order matters from here: the services and controllers must stand and the level must
        // be loaded before the scene starts, since the lesson opens together with the board.
        TutorialModule::InstallServices();
        PlayScene::Register();
        PlayScene::EnsureControllers();
        LevelLoader::instance->level = level;
        LevelLoader::instance->LoadLevel(false);
        h->LoadScene(PlayScene::kName);
        driver = std::make_unique<PlayDriver>(h->engine());
        // A failed assert leaves only this function, not the test that called it. Tests that go on
        // to assert the step stop there.
        ASSERT_TRUE(driver->WaitUntilPlayable());
        h->FastForward(1);  // the hand comes 0.5 s after the step
    }
    // The same level once more, in the same run (the player plays it again).
    void Replay() {
        // Keeps the harness, the saved values and the loaded level, and loads only the scene
        // again. Anything a lesson left behind in a controller would show up here.
        h->LoadScene(PlayScene::kName);
        ASSERT_TRUE(driver->WaitUntilPlayable());
        h->FastForward(1);
    }
    void TearDown() override { engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR); }

    Board& board() { return *Board::Instance; }
    NewHelpController& help() { return *NewHelpController::instance; }
    Node* NodeAt(int order) { return board().nodes[size_t(order)]; }
    // A missing object and an inactive one both count as not shown, as does one under an inactive
    // parent.
    bool Shown(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        return g && g->activeInHierarchy();
    }
    // The lit cells now on the board, as node orders (unshifted ones only).
    std::vector<int> LitCells() {
        // Works back from positions: a light belongs to the cell whose local position it shares
        // within 0.01 in x and y. Lights already destroyed are skipped.
        std::vector<int> out;
        for (auto& t : help().listHelpTile) {
            GameObject* g = t.get();
            if (!g) continue;
            for (Node* n : board().nodes) {
                engine::Vector3 p = board().NodeLocalPosition(n->OrderOnBoard());
                engine::Vector3 q = g->transform()->localPosition;
                if (std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f)
                    out.push_back(n->OrderOnBoard());
            }
        }
        // Callers compare this with sorted lists and search it with binary_search, so the order is
        // part of the result.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A node order is row * columns + column, with rows counted downwards. On level 1, with 9
    // columns, order 14 is row 1, column 5, and a swap to the TOP leads to order 5. On level 3,
    // with 8 columns, the same order is column 6.
    bool Swap(int order, D dir) {
        int c = board().column();
        return driver->Swap(order / c, order % c, dir);
    }
    void Tap(int order) {
        int c = board().column();
        driver->Tap(order / c, order % c);
        // Time passes between taps, so a booster that needs two cells gets two separate taps.
        h->FastForward(0.2);
    }
    // Every swap of the board except those between cells a and b; each must be refused.
    std::vector<std::string> AcceptedOtherSwaps(int a, int b) {
        std::vector<std::string> accepted;
        const int c = board().column();
        for (Node* n : board().nodes) {
            // A drag that starts on an empty or immovable cell could not be a swap at all, so it
            // would say nothing about the lesson's refusal.
            if (!n->item || !n->item->Movable()) continue;
            const int o = n->OrderOnBoard();
            for (auto [dir, other] : {std::pair{D::TOP, o - c}, std::pair{D::BOTTOM, o + c},
                                      std::pair{D::LEFT, o - 1}, std::pair{D::RIGHT, o + 1}}) {
                // The forced pair is left out from both sides, since dragging b onto a is the same
                // swap. At the edge of the board `other` may name a cell that is no neighbour, but
                // the drag itself uses only the direction.
                if ((o == a && other == b) || (o == b && other == a)) continue;
                if (Swap(o, dir)) {
                    accepted.push_back(std::to_string(o) + "->" + std::to_string(other));
                    // An accepted swap sets the board moving; it has to come to rest before the
                    // next one is tried, or later refusals would only mean a busy board.
                    driver->RunUntilSettled();
                }
            }
        }
        return accepted;
    }
    void Settle() {
        ASSERT_TRUE(driver->RunUntilSettled());
        // The next step's hand comes 0.5 s after the step, so one second is enough to find it in
        // place.
        h->FastForward(1);
    }
    // A swap between neighbours that makes no line of three, found on the board as it stands.
    std::optional<std::pair<int, D>> UnmatchedSwap() {
        // Gives -1 for a cell off the board, an empty one, or a piece that cannot match. Real
        // colours are above 0, so such a cell ends a run.
        auto colourAt = [&](int r, int cc) -> int {
            Node* n = board().GetNode(r, cc);
            return n && n->item && n->item->Matchable() && n->item->color > 0 ? n->item->color : -1;
        };
        // Counts outwards from the cell in four directions, with the cell itself as 1. With the
        // same colour just left and just right of it, h1 becomes 3 and the line is found.
        auto lineThrough = [&](int r, int cc, int colour) {
            auto same = [&](int rr, int c2) { return colourAt(rr, c2) == colour; };
            int h1 = 1, v1 = 1;
            for (int k = 1; same(r, cc - k); ++k) ++h1;
            for (int k = 1; same(r, cc + k); ++k) ++h1;
            for (int k = 1; same(r - k, cc); ++k) ++v1;
            for (int k = 1; same(r + k, cc); ++k) ++v1;
            return h1 >= 3 || v1 >= 3;
        };
        for (Node* n : board().nodes) {
            Node* m = n->RightNeighbor();
            if (!n->item || !m || !m->item || !n->item->Movable() || !m->item->Movable()) continue;
            // Two pieces of one colour are passed over, as are special pieces: only plain cookies
            // of different colours give a swap whose outcome the line test can tell.
            if (!n->item->IsCookie() || !m->item->IsCookie() || n->item->color == m->item->color) continue;
            // A trial exchange of the two nodes' items alone. It is taken back before anything is
            // returned, so the board is left as it was and no frame sees it.
            std::swap(n->item, m->item);
            // Both ends are tested, because either piece may complete a line at its new place.
            bool line = lineThrough(n->i, n->j, n->item->color) || lineThrough(m->i, m->j, m->item->color);
            std::swap(n->item, m->item);
            if (!line) return std::pair{n->OrderOnBoard(), D::RIGHT};
        }
        // No such pair on the board. Callers assert on the result, so this fails the test instead
        // of swapping blindly.
        return std::nullopt;
    }
};

// --- the forced swaps ----------------------------------------------------------------------

struct ForcedStep {
    // Steps count from 1, and the same number appears in the panel's name, such as "Level 3 Step
    // 2".
    int step;           // the step that shows the swap
    int from, to;       // the swap the hand shows (from `from` towards `to`)
    D dir;              // the direction of that drag
    bool next = false;  // the step is reached through the panel's Next
};
struct LessonCase {
    int level;
    std::vector<ForcedStep> steps;
    int lastStep;  // the step shown once the swaps are done
};

// The two orders and the direction have to agree with the level's width: on level 1, 14 to 5 is
// one row up in 9 columns; on level 3, 14 to 22 is one row down in 8. Only level 1 begins with a
// panel to read, so its swap is step 2.
const LessonCase kLessons[] = {
    {1, {{2, 14, 5, D::TOP, true}}, 3},
    {2, {{1, 31, 22, D::TOP}, {2, 42, 33, D::TOP}}, 3},
    {3, {{1, 14, 22, D::BOTTOM}, {2, 38, 46, D::BOTTOM}, {3, 26, 18, D::TOP}, {4, 26, 34, D::BOTTOM}}, 5},
    {4, {{1, 36, 37, D::RIGHT}, {2, 53, 52, D::LEFT}}, 3},
    {5, {{1, 43, 42, D::LEFT}}, 2},
};

class Lesson : public TutorialTest, public ::testing::WithParamInterface<std::tuple<LessonCase, uint64_t>> {};

// For each forced step this checks what is shown, tries the other swaps while the board is at
// rest, and only then makes the real one. The order matters, because the forced swap changes the
// board and moves the lesson on.
TEST_P(Lesson, EveryForcedSwapMakesItsMatchAndEveryOtherSwapIsRefused) {
    const auto& [lesson, seed] = GetParam();
    Open(lesson.level, seed);
    for (const ForcedStep& s : lesson.steps) {
        SCOPED_TRACE("level " + std::to_string(lesson.level) + " step " + std::to_string(s.step) +
                     ", board:\n" + driver->BoardText());
        if (s.next) {
            // The lesson is still on the reading panel, one step earlier, and goes on only when
            // its button is pressed.
            EXPECT_EQ(Tutorial().Step(), s.step - 1);
            ASSERT_TRUE(TutorialModule::ReadPanel()) << "the panel before the swap has Next";
            h->FastForward(1);
        }
        ASSERT_TRUE(Tutorial().IsHelp());
        ASSERT_EQ(Tutorial().Step(), s.step);
        EXPECT_TRUE(Shown("Level " + std::to_string(lesson.level) + " Step " + std::to_string(s.step)));
        // The expected cells come from the game's own lesson data, so this checks that the data
        // reaches the screen, not which cells it names.
        const structDataHelp& data = NewHelpController::CellData(lesson.level, s.step);
        std::vector<int> lit(data.arrCellLight.begin(), data.arrCellLight.end());
        std::sort(lit.begin(), lit.end());
        EXPECT_EQ(LitCells(), lit);
        ASSERT_NE(help().objHandGuide.get(), nullptr);
        EXPECT_TRUE(help().objHandGuide->activeSelf()) << "the swap hand shows the move";

        // Noted before the refused swaps and used twice: it must be unchanged after them and
        // exactly one lower after the forced swap.
        const int moves = board().moveLeft;
        EXPECT_EQ(AcceptedOtherSwaps(s.from, s.to), std::vector<std::string>{});
        EXPECT_EQ(board().moveLeft, moves) << "a refused swap costs nothing";

        // The pieces the lit cells show go; of the two swapped, the one that leaves the line
        // may stay.
        std::vector<Handle<Item>> pieces;
        // Taken before the swap, since afterwards other pieces stand in these cells. A handle
        // reads as null once its piece is destroyed, where a plain pointer would dangle.
        for (int c : lit)
            if (c != s.from && c != s.to) pieces.push_back(NodeAt(c)->item);
        Handle<Item> a = NodeAt(s.from)->item, b = NodeAt(s.to)->item;
        ASSERT_TRUE(Swap(s.from, s.dir)) << "the forced swap is taken";
        ASSERT_TRUE(driver->RunUntilSettled());
        for (size_t k = 0; k < pieces.size(); ++k)
            EXPECT_EQ(pieces[k].get(), nullptr) << "lit piece " << k << " stayed";
        // Only one of the two has to go: the other is merely pushed out to the neighbouring cell
        // and may belong to no match.
        EXPECT_TRUE(!a.get() || !b.get()) << "the swap made no match with its pieces";
        // The whole chain of falls and matches that follows costs just the one move.
        EXPECT_EQ(board().moveLeft, moves - 1);
        h->FastForward(1);
    }
    EXPECT_TRUE(Tutorial().IsHelp());
    EXPECT_EQ(Tutorial().Step(), lesson.lastStep);
    EXPECT_TRUE(Shown("Level " + std::to_string(lesson.level) + " Step " + std::to_string(lesson.lastStep)));
    EXPECT_FALSE(help().objShadow_BG->activeSelf()) << "the last panel lights nothing";
    // Its button ends the lesson; the board looks for dead boards again.
    ASSERT_TRUE(TutorialModule::ReadPanel());
    // ReadPanel presses the last panel's button, so the lesson must be over at once, without any
    // more time passing.
    EXPECT_FALSE(Tutorial().IsHelp());
    EXPECT_FALSE(Shown("Help"));
}

// A player quick enough to make the forced swap before its hand shows: the swap hides nothing,
// and the next step's card must not open over the old one (whose arrow still pointed at the
// cells just cleared).
TEST_F(TutorialTest, AStepSwappedBeforeItsHandShowedLeavesOnlyTheNextCardUp) {
    Open(2);
    ASSERT_EQ(Tutorial().Step(), 1);
    help().objHandGuide->SetActive(false);  // as in the half second before it shows
    ASSERT_TRUE(Swap(31, D::TOP));
    // The controller moves to the next step through the swap, so the old card must go even though
    // there was no visible hand to take away.
    ASSERT_TRUE(driver->RunUntilSettled());
    h->FastForward(1);
    ASSERT_EQ(Tutorial().Step(), 2);
    EXPECT_TRUE(Shown("Level 2 Step 2"));
    EXPECT_FALSE(Shown("Level 2 Step 1"));
}

// Combines the five lessons with seeds 1 to 12, as the end of Range is not included: 60 tests.
// Different seeds vary the board, so a forced swap has to work on more than one deal.
INSTANTIATE_TEST_SUITE_P(Tutorial, Lesson,
                         ::testing::Combine(::testing::ValuesIn(kLessons),
                                            ::testing::Range(uint64_t(1), uint64_t(13))),
                         [](const auto& p) {
                             // Gives names such as "Level3Seed7", which stay unique because level
                             // and seed together name one case.
                             return "Level" + std::to_string(std::get<0>(p.param).level) + "Seed" +
                                    std::to_string(std::get<1>(p.param));
                         });

// --- lessons that light an obstacle ----------------------------------------------------------

struct ObstacleCase {
    int level;
    // The exact number of cells lit, which may be greater than the number of obstacles: the test
    // asks only that no obstacle lies outside them.
    size_t lit;
    // Gets a node that may hold no piece, so a predicate that looks at the piece has to check for
    // it first.
    bool (*obstacle)(Node*);
};

// The waffle belongs to the node and not to the piece on it, so this one also holds for an empty
// cell.
bool HasWaffle(Node* n) {
    return n->waffle != nullptr;
}
bool HasMarshmallow(Node* n) {
    return n->item && n->item->IsMarshmallow();
}
bool HasChocolate(Node* n) {
    return n->item && n->item->IsChocolate();
}
bool HasRockCandy(Node* n) {
    return n->item && n->item->IsRockCandy();
}
bool HasGingerbread(Node* n) {
    return n->item && n->item->IsGingerbread();
}

class ObstacleLesson : public TutorialTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleLesson, TheLitCellsCoverTheObstacleAndTheFirstSwapEndsTheLesson) {
    const ObstacleCase& c = GetParam();
    Open(c.level);
    ASSERT_EQ(Tutorial().Step(), 1);
    std::vector<int> lit = LitCells();
    EXPECT_EQ(lit.size(), c.lit);
    int covered = 0;
    // Goes from the obstacles to the lights, so a lit cell without an obstacle is allowed but an
    // obstacle left dark is reported with its order.
    for (Node* n : board().nodes) {
        if (!c.obstacle(n)) continue;
        ++covered;
        EXPECT_TRUE(std::binary_search(lit.begin(), lit.end(), n->OrderOnBoard()))
            << "node " << n->OrderOnBoard() << " holds the obstacle outside the lit cells";
    }
    // Without this, a level that lost its obstacles would pass, since the loop would have nothing
    // to check.
    EXPECT_GT(covered, 0);
    EXPECT_TRUE(help().objShadow_BG->activeSelf());
    // A swap without a match is the harder case: the lesson has to end through the swap itself and
    // cannot wait for pieces to be cleared.
    auto swap = UnmatchedSwap();  // any swap the player makes, matching or not
    ASSERT_TRUE(swap);
    ASSERT_TRUE(Swap(swap->first, swap->second));
    // Asked before Settle, so the end of the lesson cannot be owed to the board coming to rest.
    EXPECT_FALSE(Tutorial().IsHelp()) << "the lesson ends as the swap starts";
    Settle();
    EXPECT_FALSE(Shown("Help"));
}

// The second value is the number of lit cells on that level, such as 25 on level 9.
INSTANTIATE_TEST_SUITE_P(Tutorial, ObstacleLesson,
                         ::testing::Values(ObstacleCase{9, 25, HasWaffle},
                                           ObstacleCase{16, 32, HasMarshmallow},
                                           ObstacleCase{31, 35, HasChocolate},
                                           ObstacleCase{61, 10, HasRockCandy},
                                           ObstacleCase{76, 10, HasGingerbread}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(TutorialTest, TheIngredientLessonLightsTheIngredientsAndTheBoxesBelowTheBoard) {
    Open(13);
    ASSERT_EQ(Tutorial().Step(), 1);
    // The first step is a panel to read and lights no cell at all; the lights come with step 2.
    EXPECT_TRUE(help().listHelpTile.empty());
    ASSERT_TRUE(TutorialModule::ReadPanel());  // Next
    EXPECT_EQ(Tutorial().Step(), 2);
    EXPECT_FALSE(Shown("Level 13 Step 1"));
    EXPECT_TRUE(Shown("Level 13 Step 2"));
    EXPECT_EQ(LitCells(), (std::vector<int>{1, 2, 6, 7}));
    // Ties the lit cells to their content, so a level whose ingredients moved would fail here even
    // if the lights stayed.
    for (int c : {1, 2, 6, 7}) EXPECT_TRUE(NodeAt(c)->item && NodeAt(c)->item->IsCollectible()) << c;
    // Nine lights shifted one unit down stand over the nine boxes, without outlines.
    int overBoxes = 0;
    // Looks for a node with a box whose world position, moved one unit down, is that of the light.
    // Nodes without a tile or a box do not count.
    for (auto& t : help().listHelpTile) {
        engine::Vector3 p = t->transform()->position();
        for (Node* n : board().nodes) {
            if (!n->tile) continue;
            engine::Transform* box = n->tile->transform()->Find("Box");
            if (!box) continue;
            // The node's position is local to the board while the light's is a world position, so
            // it is converted before the two are compared.
            engine::Vector3 cell = board().transform()->TransformPoint(board().NodeLocalPosition(n->i, n->j));
            // The light must stand within 0.05 of the shifted cell, but the box's own centre only
            // within 0.6 of it in height, as the two need not be centred alike.
            if (std::fabs(cell.x - p.x) < 0.05f && std::fabs(cell.y - 1.f - p.y) < 0.05f &&
                std::fabs(box->position().y - p.y) < 0.6f)
                ++overBoxes;
        }
    }
    EXPECT_EQ(overBoxes, 9);
    // One outline for each of the four ingredient cells, and so none for the nine lights over the
    // boxes.
    EXPECT_EQ(help().listHelpTileLine.size(), 4u);
}

// --- the booster lessons ---------------------------------------------------------------------

struct BoosterCase {
    int level;
    // The object's name under "CanvasUITop/Booster/", blanks included.
    const char* button;
    // A pointer to the button's handler, called on Booster::instance, so the booster is chosen
    // without a pointer press on the button.
    void (Booster::*press)();
    // Node orders, tapped in this order. One entry is a booster used on a single cell, two a
    // booster that needs a pair.
    std::vector<int> taps;  // where the booster is used
};

class BoosterLesson : public TutorialTest, public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(BoosterLesson, TheHandPointsAtTheBoosterAndUsingItEndsTheLesson) {
    const BoosterCase& c = GetParam();
    engine::PlayerPrefs::UseMemory();
    Open(c.level);
    GameData* data = GameData::instance;
    // Saved after Open, because Open switches to fresh values in memory. With three of each, no
    // press can fail for want of a booster.
    data->SaveSingleBreaker(3);
    data->SaveRowBreaker(3);
    data->SaveColumnBreaker(3);
    data->SaveRainbowBreaker(3);
    data->SaveOvenBreaker(3);
    ASSERT_EQ(Tutorial().Step(), 1);
    GameObject* button = GameObject::Find(std::string("CanvasUITop/Booster/") + c.button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(help().objUIHandGuide->activeSelf());
    // The hand hangs under the button itself, so it follows wherever the bar places that button.
    EXPECT_EQ(help().objUIHandGuide->transform()->parent(), button->transform());
    EXPECT_EQ(help().UIHelpGroup->transform()->parent(), button->transform()->parent())
        << "the panels live inside the booster bar";

    (Booster::instance->*c.press)();
    h->FastForward(1);
    ASSERT_EQ(Tutorial().Step(), 2);
    EXPECT_TRUE(Shown("Level " + std::to_string(c.level) + " Step 2"));
    // The hand over the bar has done its work; from here the lit cells, and on some levels a tap
    // hand, show where to use the booster.
    EXPECT_FALSE(help().objUIHandGuide->activeSelf());
    const structDataHelp& cells = NewHelpController::CellData(c.level, 2);
    EXPECT_EQ(LitCells().size(), cells.arrCellLight.size());
    // The tap hand is checked only where the data names exactly one place for it; for other counts
    // nothing is asserted.
    if (cells.arrPosHand.size() == 1) {
        GameObject* tap = help().objHandScreen.get();
        ASSERT_NE(tap, nullptr) << "the tap hand";
        EXPECT_EQ(tap->transform()->parent(), NodeAt(cells.arrPosHand[0])->transform());
    }
    // Handles again, taken before the taps, so that afterwards they tell whether the very same
    // pieces are gone.
    std::vector<Handle<Item>> used;
    for (int t : c.taps) used.push_back(NodeAt(t)->item);
    // Must be read before the tap, which may remove the cage and with it the reason for expecting
    // the piece to stay.
    const bool caged = NodeAt(c.taps[0])->cage != nullptr;
    for (int t : c.taps) Tap(t);
    EXPECT_FALSE(Tutorial().IsHelp()) << "using the booster ends the lesson";
    Settle();
    // Each piece is either destroyed or still sits on a node; none may be left alive without a
    // place on the board.
    for (auto& u : used) EXPECT_TRUE(!u.get() || u->node != nullptr);
    // With two taps it is not certain that either piece goes, so that case ends with the check
    // above.
    if (c.taps.size() == 1) {
        // The booster acted on the lit piece: it went, or its cage did.
        if (caged)
            EXPECT_EQ(NodeAt(c.taps[0])->cage, nullptr);
        else
            EXPECT_EQ(used[0].get(), nullptr);
    }
}

// The last value lists the cells to tap. The oven case alone has two, orders 3 and 66.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, BoosterLesson,
    ::testing::Values(BoosterCase{7, "Single Booster", &Booster::SingleBoosterClick, {30}},
                      BoosterCase{12, "Row Booster", &Booster::RowBoosterClick, {58}},
                      BoosterCase{15, "Column Booster", &Booster::ColumnBoosterClick, {29}},
                      BoosterCase{18, "Rainbow Booster", &Booster::RainbowBoosterClick, {40}},
                      BoosterCase{25, "Oven Booster", &Booster::OvenBoosterClick, {3, 66}}),
    [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// --- the rules' edge cases ------------------------------------------------------------------

TEST_F(TutorialTest, AnUndoneSwapEndsTheLessonOnLevel2ButNotOnLevel4) {
    // Both levels have two forced swaps followed by a closing panel as step 3, so the same moves
    // lead to the one point where they differ.
    for (int level : {2, 4}) {
        SCOPED_TRACE(level);
        Open(level);
        // The same swaps as in kLessons for these levels, here on the default seed alone.
        for (auto [from, dir] : level == 2 ? std::vector<std::pair<int, D>>{{31, D::TOP}, {42, D::TOP}}
                                           : std::vector<std::pair<int, D>>{{36, D::RIGHT}, {53, D::LEFT}}) {
            ASSERT_TRUE(Swap(from, dir));
            Settle();
        }
        ASSERT_EQ(Tutorial().Step(), 3);
        // Making no line is what gets the swap undone, and the unchanged move count below confirms
        // that it was.
        auto swap = UnmatchedSwap();
        ASSERT_TRUE(swap);
        const int moves = board().moveLeft;
        ASSERT_TRUE(Swap(swap->first, swap->second));
        Settle();
        EXPECT_EQ(board().moveLeft, moves) << "the swap was undone";
        // The expected value depends on the level: true on 4, where the panel stays up, and false
        // on 2, where the lesson is over.
        EXPECT_EQ(Tutorial().IsHelp(), level == 4);
    }
}

TEST_F(TutorialTest, OnLevel7ASwapHidesTheHandAndTheHammerThenShowsItsStep) {
    Open(7);
    // Two to start with, so the single hammer used at the end must leave exactly one.
    GameData::instance->SaveSingleBreaker(2);
    ASSERT_TRUE(help().objUIHandGuide->activeSelf());
    auto swap = UnmatchedSwap();
    ASSERT_TRUE(swap);
    // Any swap: the lesson goes on with the hand hidden.
    ASSERT_TRUE(Swap(swap->first, swap->second));
    EXPECT_FALSE(help().objUIHandGuide->activeSelf()) << "the pointing hand hides on a swap";
    Settle();
    EXPECT_TRUE(Tutorial().IsHelp());
    EXPECT_EQ(Tutorial().Step(), 1);
    // Asked again after the board has settled, since the hand could come back once the step is
    // still open and time has run.
    EXPECT_FALSE(help().objUIHandGuide->activeSelf());

    Booster::instance->SingleBoosterClick();
    h->FastForward(1);
    EXPECT_EQ(Tutorial().Step(), 2);
    EXPECT_TRUE(Shown("Level 7 Step 2"));
    EXPECT_EQ(LitCells(), std::vector<int>{30});
    Tap(30);
    EXPECT_FALSE(Tutorial().IsHelp());
    Settle();
    // The ordinary swap before must not have cost a hammer: 2 less the one used on cell 30 is 1.
    EXPECT_EQ(GameData::instance->GetSingleBreaker(), 1);
}

TEST_F(TutorialTest, ReplayingLevel3ShowsItsLessonAgain) {
    Open(3);
    // Moves the lesson on to step 2 first; a replay from step 1 would not show whether the step is
    // set back.
    ASSERT_TRUE(Swap(14, D::BOTTOM));
    Settle();
    ASSERT_EQ(Tutorial().Step(), 2);
    Replay();
    EXPECT_TRUE(Tutorial().IsHelp());
    EXPECT_EQ(Tutorial().Step(), 1);
    EXPECT_TRUE(Shown("Level 3 Step 1"));
    // This is step 2's swap, which would be accepted if the old step had survived the reload.
    EXPECT_FALSE(Swap(38, D::BOTTOM)) << "the first step's swap is the only one again";
    EXPECT_TRUE(Swap(14, D::BOTTOM));
}

TEST_F(TutorialTest, OnLevel6TheHintButtonEndsTheLesson) {
    Open(6);
    ASSERT_EQ(Tutorial().Step(), 1);
    GameObject* hint = GameObject::Find("CanvasUITop/BtnSearch");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(help().objUIHandGuide->transform()->parent(), hint->transform());
    // Calls the button's handler on the board directly; that the hand points at the button was
    // checked just before.
    board().OnClick_ShowHint();
    h->FastForward(1);
    EXPECT_FALSE(Tutorial().IsHelp());
}

TEST_F(TutorialTest, HoldingAPanelButtonKeepsTheTouchFromTheBoard) {
    Open(2);
    GameObject* panel = GameObject::Find("Level 2 Step 1");
    ASSERT_NE(panel, nullptr);
    auto* popup = panel->GetComponent<HelpPopup>();
    // Press the Skip button through the pointer, as a finger would.
    auto* rt = engine::ui::RectTransform::Of(panel->transform()->Find("Card/BtnSkip")->gameObject());
    engine::Rect r = rt->GetScreenRect();
    engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    h->PressScreen(at);
    h->StepFrames(1);
    // While the finger is down the board must ignore the touch, and the lesson goes on, because
    // the button acts on release.
    EXPECT_TRUE(Configure::instance->touchIsSwallowed);
    EXPECT_TRUE(Tutorial().IsHelp());
    h->ReleaseScreen(at);
    h->StepFrames(1);
    EXPECT_FALSE(Configure::instance->touchIsSwallowed);
    EXPECT_FALSE(Tutorial().IsHelp()) << "Skip ends the lesson";
    (void)popup;
}

TEST_F(TutorialTest, TheSwapHandMovesAndBlinksOnItsLoop) {
    Open(1);
    // Leads from the opening panel to step 2, whose hand moves from cell 14 to cell 5.
    ASSERT_TRUE(TutorialModule::ReadPanel());
    h->FastForward(0.5);  // the hand starts 0.5 s after the panel
    GameObject* hand = help().objHandGuide.get();
    ASSERT_TRUE(hand && hand->activeSelf());
    // The two cells lie in one column, so the height alone tells how far the hand has come.
    const engine::Vector3 from = board().NodeLocalPosition(14), to = board().NodeLocalPosition(5);
    auto* sr = hand->GetComponent<engine::SpriteRenderer>();
    struct Sample {
        double at;
        float toward;  // 0 at the start cell, 1 at the target
        bool shown;
    };
    // Loop of 2.5 s: still until 0.1 s, at the target at 0.5 s, hidden from 0.81 s to 2.5 s.
    const Sample samples[] = {
        {0.05, 0, true}, {0.3, 0.5f, true}, {0.7, 1, true}, {1.5, 1, false}, {2.55, 0, true}};
    double now = 0;
    // The times count from the start of the loop, so each pass steps only the difference. 0.3 s is
    // halfway through the move from 0.1 to 0.5 s, and 2.55 s is 0.05 s into the second round.
    for (const Sample& s : samples) {
        // The frames are short because the hand covers the whole way in about 0.4 s: at 0.01 s a
        // frame it moves roughly 0.025 of it, well within the tolerance of 0.06.
        h->StepSeconds(s.at - now, 1.f / 100.f);
        now = s.at;
        float along = (hand->transform()->localPosition.y - from.y) / (to.y - from.y);
        EXPECT_NEAR(along, s.toward, 0.06f) << "at " << s.at;
        // Hidden means nearly transparent here, not inactive, so the position above can be checked
        // in that phase too.
        EXPECT_EQ(sr->color.a > 0.5f, s.shown) << "at " << s.at;
    }
}

// The arrow bobs towards what it points at: down from a card above the board, up from a card
// below it (moving down there, it ran into its own card's text).
TEST_F(TutorialTest, ThePanelArrowBobsTowardsTheBoard) {
    Open(1);
    for (auto [where, up] : {std::pair{HelpPanels::Where::Top, false}, {HelpPanels::Where::Bottom, true}}) {
        SCOPED_TRACE(up ? "card below" : "card above");
        GameObject* panel = engine::Templates::Instantiate(Configure::HelpPrefab("Level5Step2"),
                                                           help().UIHelpGroup->transform());
        ASSERT_NE(panel, nullptr);
        auto* popup = panel->GetComponent<HelpPopup>();
        // The card is made directly from its prefab, so the level that it belongs to has to be
        // filled in by hand.
        popup->level = 5;
        HelpPanels::PlaceCard(panel, where);
        h->StepFrames(1);
        // Starts the bobbing afresh after the card was placed, so the position read next is the
        // resting point to measure from.
        popup->RestartArrow();
        const float home = popup->arrow->transform()->localPosition.y;
        h->StepSeconds(0.75);
        const float moved = popup->arrow->transform()->localPosition.y - home;
        // For a card above the board the arrow moves down and `moved` is negative, so the sign is
        // turned: a move of -5 counts as 5 in the right direction.
        EXPECT_GT(up ? moved : -moved, 1.f);
        engine::Destroy(panel);
        // Lets the destruction take effect before the next card is made.
        h->StepFrames(1);
    }
}

TEST_F(TutorialTest, TheArrowStandsOverTheLessonsCellsWithinItsCard) {
    Open(1);
    GameObject* panel =
        engine::Templates::Instantiate(Configure::HelpPrefab("Level5Step2"), help().UIHelpGroup->transform());
    ASSERT_NE(panel, nullptr);
    h->StepFrames(1);
    auto* card = engine::ui::RectTransform::Of(panel->transform()->Find("Card")->gameObject());
    auto* arrow = panel->GetComponent<HelpPopup>()->arrow.get();
    auto centreX = [](engine::ui::RectTransform* r) {
        const engine::Rect s = r->GetScreenRect();
        return s.x + s.width * 0.5f;
    };
    for (auto where : {HelpPanels::Where::Top, HelpPanels::Where::Bottom}) {
        // Placed once without a target, just to learn where the card lies on the screen; the cases
        // below are computed from that rectangle.
        HelpPanels::PlaceCard(panel, where, 0, 0);
        const engine::Rect c = card->GetScreenRect();
        // Screen positions: two lie inside the card and must be met exactly. The third is far to
        // its left, so the arrow has to stop 40/660 of the card's width from the edge, which is 20
        // on a card 330 wide.
        struct Case {
            float asked, expected;
        } cases[] = {{c.x + c.width * 0.3f, c.x + c.width * 0.3f},
                     {c.x + c.width * 0.7f, c.x + c.width * 0.7f},
                     {c.x - 500, c.x + 40 * c.width / 660}};  // kept inside its card
        for (const Case& k : cases) {
            HelpPanels::PlaceCard(panel, where, 0, 0, k.asked);
            EXPECT_NEAR(centreX(engine::ui::RectTransform::Of(arrow)), k.expected, 1.f) << k.asked;
        }
    }
    engine::Destroy(panel);
    h->StepFrames(1);
}

// --- the level popup's step -------------------------------------------------------------------

TEST_F(TutorialTest, TheStartBoosterStepShowsOnlyOnTheOpenedLevel) {
    // No play scene is opened here: the step belongs to the level popup, so the services and
    // controllers are enough.
    h = std::make_unique<testing_support::Harness>();
    engine::PlayerPrefs::UseMemory();
    TutorialModule::InstallServices();
    PlayScene::EnsureControllers();
    auto* popup = GameObject::Create("LevelPopup(Clone)",
                                     engine::ui::Canvas::CreateRoot("CanvasUIPopup", 2)->transform());
    // The popup's level and the highest opened level are both 10, which is the condition for the
    // lesson to show.
    GameData::instance->SaveOpendedLevel(10);
    GameObject* step = TutorialModule::AttachLevelPopupStep(popup, 10);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(Shown("Level 10 Begin Step 1"));
    EXPECT_EQ(NewHelpController::instance->step, 1);
    EXPECT_EQ(Tutorial().Step(), 1) << "the level popup asks the service";
    Tutorial().SelfDisactive();  // the popup's start booster, ticked
    EXPECT_FALSE(NewHelpController::instance->bIsHelp) << "ticking the start booster ends it";
    EXPECT_FALSE(Shown("Help"));

    // Once level 10 is behind the player, its popup shows no lesson.
    GameData::instance->SaveOpendedLevel(11);
    h->StepFrames(1);
    // A null result means that no step was attached, so the same popup for a level already passed
    // stays plain.
    EXPECT_EQ(TutorialModule::AttachLevelPopupStep(popup, 10), nullptr);
    EXPECT_FALSE(Shown("Level 10 Begin Step 1"));
    // Level 20's lesson, on level 20, for a player who has reached it.
    GameData::instance->SaveOpendedLevel(20);
    EXPECT_NE(TutorialModule::AttachLevelPopupStep(popup, 20), nullptr);
    EXPECT_TRUE(Shown("Level 20 Begin Step 1"));
}

// --- every panel --------------------------------------------------------------------------------

TEST_F(TutorialTest, EveryPanelHasItsTextAndOneButton) {
    // Needed only for the group that the panels are hung under; the lesson on the board plays no
    // part.
    Open(1);
    for (const char* name :
         {"Level1Step1",       "Level1Step2",       "Level1Step3",  "Level2Step1",  "Level2Step2",
          "Level2Step3",       "Level3Step1",       "Level3Step2",  "Level3Step3",  "Level3Step4",
          "Level3Step5",       "Level4Step1",       "Level4Step2",  "Level4Step3",  "Level5Step1",
          "Level5Step2",       "Level6Step1",       "Level7Step1",  "Level7Step2",  "Level9Step1",
          "Level10BeginStep1", "Level12Step1",      "Level12Step2", "Level13Step1", "Level13Step2",
          "Level15Step1",      "Level15Step2",      "Level16Step1", "Level18Step1", "Level18Step2",
          "Level20BeginStep1", "Level23BeginStep1", "Level25Step1", "Level25Step2", "Level31Step1",
          "Level61Step1",      "Level76Step1"}) {
        SCOPED_TRACE(name);
        GameObject* panel =
            engine::Templates::Instantiate(Configure::HelpPrefab(name), help().UIHelpGroup->transform());
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(HelpPanels::TextOf(name).empty());
        const bool next = panel->transform()->Find("Card/BtnNext") != nullptr;
        const bool skip = panel->transform()->Find("Card/BtnSkip") != nullptr;
        // Two booleans that differ: exactly one of the buttons is there, never both and never
        // neither.
        EXPECT_NE(next, skip);
        // Only the two panels that are followed by another step of reading or swapping without a
        // move in between have Next.
        EXPECT_EQ(next, std::string(name) == "Level1Step1" || std::string(name) == "Level13Step1");
        engine::Destroy(panel);
    }
}

// Where frames are drawn the level's cards are built ahead, hidden, for the renderer to make
// their pictures early: they must stay hidden and asleep while the lesson plays (the cards shown
// are others), and a headless run builds none.
TEST_F(TutorialTest, CardsBuiltAheadStayHiddenAndAsleepAndHeadlessRunsBuildNone) {
    Open(2);
    GameObject* ahead = help().lessonsAhead.get();
    ASSERT_NE(ahead, nullptr);
    // Asserted, because the loops below take each of these children and expect an arrow inside it.
    ASSERT_EQ(ahead->transform()->children().size(), 3u);  // Level2Step1 to Level2Step3
    // The resting places are noted before time runs. An awake card would bob its arrow, so exact
    // equality afterwards shows that it slept.
    std::vector<engine::Vector3> arrows;
    for (engine::Transform* card : ahead->transform()->children())
        arrows.push_back(card->Find("Card/Arrow")->localPosition);
    ASSERT_TRUE(Swap(31, D::TOP));
    Settle();
    ASSERT_TRUE(Shown("Level 2 Step 2"));
    EXPECT_FALSE(ahead->activeSelf());
    for (size_t i = 0; i < arrows.size(); ++i) {
        engine::Transform* card = ahead->transform()->children()[i];
        // The card on show must be another object than the one built ahead for the same step.
        EXPECT_NE(card->gameObject(), help().current.get());
        EXPECT_EQ(card->Find("Card/Arrow")->localPosition, arrows[i]) << "a card built ahead woke and bobbed";
    }

    // Switches drawing off for this scope and back on in the destructor, so a failed assert that
    // leaves the test early cannot leave the global switch off for later tests.
    struct Headless {
        Headless() { engine::Screen::drawn = false; }
        ~Headless() { engine::Screen::drawn = true; }
    } headless;
    // Opened again after the switch, because the cards are built ahead, or not, while the level
    // opens.
    Open(2);
    EXPECT_EQ(help().lessonsAhead.get(), nullptr);
    // Going without the cards built ahead must not cost the lesson its own card.
    EXPECT_TRUE(Shown("Level 2 Step 1"));
}

}  // namespace
