// A turn is one piece of work from the swap to the open board: no swap, tap or booster is
// taken while any part of it runs, and every shipped level played out by the bot ends in its
// win or lose popup with the cells and their pieces in agreement.

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Input.h"
#include "game/playdev/HeadlessRun.h"
#include "tests/game/play/BoardFixture.h"

namespace {

void Put(Grid& g, int r, int c, const std::string& code) {
    g[size_t(r)][size_t(c)] = code;
}

int SwapSounds() {
    auto clips = engine::Audio::PlayedClips();
    return int(std::count_if(clips.begin(), clips.end(), [](const auto& c) { return c.name == "swap"; }));
}

// Every cell's piece points back at that cell, and no piece sits in two cells.
std::string CellsAgree(const Board& b) {
    std::vector<const Item*> seen;
    for (Node* n : b.nodes) {
        if (!n->item) continue;
        if (n->item->node != n)
            return "cell " + std::to_string(n->OrderOnBoard()) + " holds a piece of another cell";
        if (std::find(seen.begin(), seen.end(), n->item) != seen.end())
            return "a piece stands in two cells, one of them " + std::to_string(n->OrderOnBoard());
        seen.push_back(n->item);
    }
    return "";
}

struct MidTurnCase {
    const char* name;
    std::function<void(Grid&)> layout;
    int r, c;
    SWAP_DIRECTION dir;
    std::function<void(LevelDraft&)> level = nullptr;
};
void PrintTo(const MidTurnCase& k, std::ostream* out) {
    *out << k.name;
}

}  // namespace

class MidTurnSwap : public BoardTest, public ::testing::WithParamInterface<MidTurnCase> {};

// The first swap starts a long turn; from then on a swap is tried back to back (press, drag,
// release) until the board is still, with the tries shifted by 0, 1 and 2 frames so that every
// frame of the turn sees a press and a drag. None is taken; on the still board one is.
TEST_P(MidTurnSwap, IsRefusedUntilTheBoardIsStill) {
    const MidTurnCase& k = GetParam();
    for (int shift = 0; shift < 3; ++shift) {
        SCOPED_TRACE("shifted by " + std::to_string(shift) + " frames");
        Grid g = PatternGrid(7, 7);
        k.layout(g);
        LevelDraft d = GridDraft(g);
        if (k.level) k.level(d);
        Board* b = Play(d);
        ASSERT_TRUE(b);
        engine::Audio::Reset();
        const int moves = b->moveLeft - 1;  // the first swap's move, charged when it lands
        ASSERT_TRUE(driver.Swap(k.r, k.c, k.dir));
        const int swaps = SwapSounds();
        for (int f = 0; f < shift; ++f) h.StepFrames(1);
        int tries = 0;
        while (!b->IsStable() && tries < 2000) {
            // A swap of the bottom-left piece: refused or not, it must not start mid-turn.
            driver.Swap(6, 0, SWAP_DIRECTION::RIGHT);
            ++tries;
            ASSERT_EQ(SwapSounds(), swaps) << "a swap started during the turn, try " << tries;
            ASSERT_GE(b->moveLeft, moves);
            ASSERT_EQ(CellsAgree(*b), "");
        }
        ASSERT_GT(tries, 10) << "the turn was expected to take a while";
        ASSERT_TRUE(driver.RunUntilSettled(120));
        EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
        EXPECT_EQ(b->turnWork, 0);
        EXPECT_EQ(CellsAgree(*b), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, MidTurnSwap,
    ::testing::Values(
        // The rainbow turns every red into a line breaker; one of them fires through a second
        // rainbow, whose colour list runs beside the changing list.
        MidTurnCase{"rainbowLineWithSecondRainbow",
                    [](Grid& g) {
                        Put(g, 3, 3, "*");
                        Put(g, 3, 4, "Rc");
                        Put(g, 0, 4, "*");
                    },
                    3, 3, SWAP_DIRECTION::RIGHT},
        MidTurnCase{"rainbowX",
                    [](Grid& g) {
                        Put(g, 3, 3, "*");
                        Put(g, 3, 4, "Bx");
                    },
                    3, 3, SWAP_DIRECTION::RIGHT},
        MidTurnCase{"rowBomb",
                    [](Grid& g) {
                        Put(g, 3, 3, "Br");
                        Put(g, 3, 4, "Gb");
                    },
                    3, 3, SWAP_DIRECTION::RIGHT},
        // A plain match, then the gingerbread man climbs and the loop after the climb runs.
        MidTurnCase{"gingerbreadClimb",
                    [](Grid& g) {
                        Put(g, 5, 2, "g1");
                        Put(g, 2, 0, "B");
                        Put(g, 2, 1, "B");
                        Put(g, 3, 2, "B");
                    },
                    3, 2, SWAP_DIRECTION::TOP,
                    [](LevelDraft& d) {
                        d.targets[0] = "11,5";
                        d.extra["gingerbread"] = "1,1,1,1,1,0";
                        d.extra["gingerbread_weight"] = "10,10,10,10,10,10";
                        d.extra["gingerbread_max_on_board"] = "2";
                        d.extra["gingerbread_generate_marker"] = "3";
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BoardTest, ASwapOnTheStillBoardAfterALongTurnIsTaken) {
    Grid g = PatternGrid(7, 7);
    Put(g, 3, 3, "*");
    Put(g, 3, 4, "Bx");
    Board* b = Play(GridDraft(g));
    ASSERT_TRUE(driver.Swap(3, 3, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(driver.RunUntilSettled(120));
    ASSERT_TRUE(driver.AcceptsSwap());
    engine::Audio::Reset();
    driver.Swap(6, 0, SWAP_DIRECTION::RIGHT);
    EXPECT_EQ(SwapSounds(), 1) << "the same try that was refused mid-turn is taken now";
    (void)b;
}

// --- every shipped level, played out ------------------------------------------------------

namespace {
// The hand-made levels and, once there are thousands, a fixed spread of the rest.
std::vector<int> ShippedLevels() {
    std::vector<int> all;
    for (auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(SWEETFALL_CONTENT_DIR) / "Levels")) {
        if (e.path().extension() != ".json") continue;
        try {
            int n = std::stoi(e.path().stem().string());
            if (n >= 1 && n <= 3000) all.push_back(n);
        } catch (...) {
        }
    }
    std::sort(all.begin(), all.end());
    std::vector<int> out;
    for (int n : all)
        if (n <= 100 || n % 97 == 0) out.push_back(n);
    return out;
}
}  // namespace

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, TwentySeedsPlayOutToTheirEnd) {
    const int level = GetParam();
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        testing_support::Harness h(testing_support::Harness::Options{.seed = seed, .quietLog = true});
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        HeadlessRun::AutoplayResult r = HeadlessRun::Autoplay(h.engine(), level, seed, -1);
        const std::string end = HeadlessRun::LevelEnd();
        EXPECT_TRUE(end == "win" || end == "lose") << r.line;
        if (Board* b = Board::Instance) {
            EXPECT_EQ(CellsAgree(*b), "") << r.line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

// Games found stalled by a sweep of every level: the last move's rainbow lists overlapped and
// the one that ended last put back the destroying state it had found, so the turn was never
// judged (moves 0, no popup).
TEST(ShippedStall, OverlappingRainbowListsStillEndTheLastTurn) {
    struct Case {
        int level;
        uint64_t seed;
    };
    for (Case c : {Case{1092, 13}}) {
        testing_support::Harness h(testing_support::Harness::Options{.seed = c.seed, .quietLog = true});
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        HeadlessRun::AutoplayResult r = HeadlessRun::Autoplay(h.engine(), c.level, c.seed, -1);
        EXPECT_EQ(HeadlessRun::LevelEnd(), "lose") << r.line;
    }
}

// A headless run leaves the effects unposed (nobody sees them): every game still ends exactly
// as one that is drawn.
TEST(UnseenEffects, LeaveEveryGameAsItIsWhenDrawn) {
    struct Case {
        int level;
        uint64_t seed;
    };
    // Later levels too: other targets and obstacles, and 1092's overlapping rainbow lists.
    for (Case c : {Case{2, 1}, Case{2, 3}, Case{12, 2}, Case{66, 1}, Case{17, 4}, Case{333, 2},
                   Case{1092, 13}, Case{2500, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
        std::string lines[2];
        for (bool drawn : {true, false}) {
            engine::Screen::drawn = drawn;
            testing_support::Harness h(testing_support::Harness::Options{.seed = c.seed, .quietLog = true});
            engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
            lines[drawn] = HeadlessRun::Autoplay(h.engine(), c.level, c.seed, -1).line;
        }
        engine::Screen::drawn = true;
        EXPECT_EQ(lines[0], lines[1]);
    }
}
// --- the rules without a play screen (headless rule runs, tools): the board plays on -----------

TEST_F(BoardTest, WithoutAViewASwapScoresAndSpendsItsMove) {
    Grid g = PatternGrid(7, 7);
    Put(g, 3, 3, "*");
    Put(g, 3, 4, "B");
    Board* b = Play(GridDraft(g));
    ASSERT_NE(b, nullptr);
    b->view.reset();
    const int moves = b->moveLeft;
    ASSERT_TRUE(driver.Swap(3, 3, SWAP_DIRECTION::RIGHT));
    ASSERT_TRUE(driver.RunUntilSettled(120));
    EXPECT_EQ(b->moveLeft, moves - 1);
    EXPECT_GT(b->score, 0);
    EXPECT_TRUE(driver.AcceptsSwap());
}

TEST_F(BoardTest, WithoutAViewAUsedBoosterIsDisarmedByTheBoard) {
    Board* b = Play(GridDraft(PatternGrid(7, 7)));
    ASSERT_NE(b, nullptr);
    b->view.reset();
    b->booster = BOOSTER_TYPE::SINGLE_BREAKER;
    b->DestroyBoosterItems(b->GetNode(3, 3)->item);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    EXPECT_TRUE(driver.RunUntilSettled(120));
}
