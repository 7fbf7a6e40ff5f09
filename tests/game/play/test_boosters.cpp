// Boosters: the bar by level and stock, arming and disarming, each in-play booster's effect on
// a real board, the purchase popup, and the start boosters applied while the board is built.

#include <set>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/UIBoosterPopup.h"
#include "tests/game/play/BoardFixture.h"
#include "tests/support/Services.h"

namespace {

// Returns the cells as a grid rather than joined rows, so a test can overwrite a cell by index
// before Draft turns the rows into text.
Grid Pattern(int rows, int cols) {
    return PatternGrid(rows, cols);
}

// The pattern under a row of yellow rock candy that keeps refills out.
Grid Sealed(int rows, int cols) {
    Grid g = Pattern(rows, cols);
    // Only row 0 is replaced. The rows below keep the pattern's cells at the same indices, so a
    // test can compare them with a fresh Pattern of the same size.
    for (auto& cell : g[0]) cell = "K6";
    return g;
}

// Joins each row's codes with single spaces, the form a level's rows take. The 20 moves set here
// are the number several tests compare with after using a booster.
LevelDraft Draft(const Grid& g, const std::string& target = "1,100000") {
    LevelDraft d;
    for (auto& row : g) {
        std::string line;
        for (size_t k = 0; k < row.size(); ++k) line += (k ? " " : "") + row[k];
        d.rows.push_back(line);
    }
    d.moves = 20;
    d.targets[0] = target;
    return d;
}

}  // namespace

// Fixture for boards that need stock and coins. Controllers must run before Play; Open does both
// in that order. Tests that set start flags call the two themselves, so that the flags can be set
// in between.
class BoosterTest : public BoardTest {
protected:
    // Null until Controllers has run; it then points at the shared store, which the fixture does
    // not delete.
    GameData* data = nullptr;

    void SetUp() override {
        BoardTest::SetUp();
        deadBoardCheck = false;  // the boards have no move of their own
    }
    // The controllers a level opened from the map finds: settings from the level's content
    // folder, and the progress store with the given stock of every booster.
    void Controllers(int stock, int coins = 0) {
        // The root is set before the controllers are made, so that anything they load while being
        // created comes from this test's folder.
        engine::Resources::SetContentRoot(dir.string());
        PlayScene::EnsureControllers();
        // A store left by an earlier call is reused, which lets one test call Controllers many
        // times.
        if (!GameData::instance) engine::GameObject::Create("GameData")->AddComponent<GameData>();
        data = GameData::instance;
        // The stock is overwritten, not added to, so each call starts again from the same number
        // whatever was spent before.
        for (int k = 1; k <= 8; ++k) Booster::SaveStock(static_cast<BOOSTER_TYPE>(k), stock);
        // Coins are overwritten too, and Open passes none. A test that needs coins must therefore
        // save them after Open, or they are reset to 0.
        data->SavePlayerCoin(coins);
    }
    // Level 30 is past the last unlock in the bar table (25), so by default all five boosters are
    // on the bar. The stock of 3 is what the tests count down from: one use leaves 2.
    Board* Open(const Grid& g, int level = 30, int stock = 3, const std::string& target = "1,100000") {
        Controllers(stock);
        return Play(Draft(g, target), level);
    }
    // Dereferences the instance unchecked, so call it only after a board has been opened.
    Booster& Bar() const { return *Booster::instance; }
    // The result is null if no such object is found. The bar test also looks up slots that are not
    // shown and expects to get them, since it reads their active flag.
    engine::GameObject* Slot(const char* name) const {
        return engine::GameObject::Find(std::string("CanvasUITop/Booster/") + name);
    }
    // Plain cookies of one colour letter on the board.
    int Count(char letter) const {
        int n = 0;
        for (auto& row : Rows()) {
            std::istringstream in(row);
            // The size test leaves out codes with a suffix: in "B Bc B# B" only the two bare B
            // cells count, giving 2 for 'B'.
            for (std::string cell; in >> cell;) n += cell.size() == 1 && cell[0] == letter;
        }
        return n;
    }
};

// --- the bar -----------------------------------------------------------------------------------

struct BarCase {
    int level;
    int shown;  // how many of single, row, column, rainbow, oven are on the bar
    int stock;
};

class BarByLevel : public BoosterTest, public ::testing::WithParamInterface<BarCase> {};

// Slots are compared by position, so the names must stay in unlock order. With shown = 2 the first
// two must be active and the other three hidden; amounts and plus marks are checked on the shown
// ones only.
TEST_P(BarByLevel, ShowsEachBoosterFromItsLevelWithItsStock) {
    const BarCase& c = GetParam();
    const char* names[5] = {"Single Booster", "Row Booster", "Column Booster", "Rainbow Booster",
                            "Oven Booster"};
    Open(Sealed(4, 4), c.level, c.stock);
    for (int k = 0; k < 5; ++k) {
        engine::GameObject* slot = Slot(names[k]);
        ASSERT_NE(slot, nullptr) << names[k];
        EXPECT_EQ(slot->activeSelf(), k < c.shown) << names[k];
        if (k >= c.shown) continue;
        auto* amount = slot->transform()->Find("Amount")->gameObject()->GetComponent<engine::ui::Text>();
        EXPECT_EQ(amount->text, std::to_string(c.stock));
        EXPECT_EQ(slot->transform()->Find("Plus")->gameObject()->activeSelf(), c.stock < 1)
            << "the plus mark offers more when none is left";
    }
}

// Levels 6 and 7, and 24 and 25, stand on either side of an unlock, so a threshold that moves by
// one level fails here. The two cases with stock 0 cover the visible plus mark.
INSTANTIATE_TEST_SUITE_P(Levels, BarByLevel,
                         ::testing::Values(BarCase{6, 0, 2}, BarCase{7, 1, 2}, BarCase{12, 2, 0},
                                           BarCase{15, 3, 1}, BarCase{18, 4, 2}, BarCase{24, 4, 0},
                                           BarCase{25, 5, 3}),
                         [](const auto& p) { return "level" + std::to_string(p.param.level); });

TEST_F(BoosterTest, ArmingLocksTheOtherButtonsAndPressingAgainDisarmsWithoutSpending) {
    Board* b = Open(Sealed(5, 5));
    Bar().RowBoosterClick();
    EXPECT_EQ(b->booster, BOOSTER_TYPE::ROW_BREAKER);
    EXPECT_TRUE(Slot("Row Booster")->transform()->Find("Active")->gameObject()->activeSelf());
    EXPECT_FALSE(Slot("Single Booster")->GetComponent<engine::ui::AnimatedButton>()->interactable);
    EXPECT_TRUE(Slot("Row Booster")->GetComponent<engine::ui::AnimatedButton>()->interactable);
    EXPECT_EQ(b->dropTime, 1);
    Bar().RowBoosterClick();
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    EXPECT_FALSE(Slot("Row Booster")->transform()->Find("Active")->gameObject()->activeSelf());
    EXPECT_TRUE(Slot("Single Booster")->GetComponent<engine::ui::AnimatedButton>()->interactable);
    // Still the 3 that Open stored: arming takes nothing from the stock, and neither does
    // disarming.
    EXPECT_EQ(data->GetRowBreaker(), 3);

    // Nothing while the board is busy.
    b->lockSwap = true;
    // The booster was disarmed above, so a press that got through would show as ROW_BREAKER. The
    // lock is set by hand and released afterwards, because nothing else would release it.
    Bar().RowBoosterClick();
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    b->lockSwap = false;
}

// --- the effects -------------------------------------------------------------------------------

TEST_F(BoosterTest, TheColumnBreakerHitsEveryPieceOfTheColumnOnce) {
    Grid g = Pattern(6, 5);
    // Column 2 keeps its cookie in row 0, so the breaker has a plain piece to clear at the very
    // top. From top to bottom the column is cookie, caged green, two-layer chocolate, collectible,
    // cookie, cookie.
    for (int c : {0, 1, 3, 4}) g[0][size_t(c)] = "K6";
    g[1][2] = "G#", g[2][2] = "C2", g[3][2] = "L1";
    Board* b = Open(g);
    int moves = b->moveLeft;
    Bar().ColumnBoosterClick();
    driver.Tap(4, 2);
    EXPECT_TRUE(b->lockSwap);
    // Stops at the first destruction, while cleared cells still read "."; once settled, falls and
    // refills could have filled them again.
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(0, 2), ".");
    EXPECT_EQ(CellAt(1, 2), "G") << "a caged piece loses only its cage";
    EXPECT_EQ(CellAt(2, 2), "C1") << "a chocolate loses one layer";
    EXPECT_EQ(CellAt(3, 2), "L1") << "a collectible stays";
    EXPECT_EQ(CellAt(4, 2), ".");
    EXPECT_EQ(CellAt(5, 2), ".");
    EXPECT_EQ(CellAt(4, 1), Pattern(6, 5)[4][1]) << "nothing beside the column";
    EXPECT_TRUE(Played("columnBooster"));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(b->moveLeft, moves) << "boosters spend no move";
    EXPECT_EQ(data->GetColumnBreaker(), 2);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    EXPECT_FALSE(b->lockSwap);
}

TEST_F(BoosterTest, TheRowBreakerClearsTheRowAndTheHammerOnePiece) {
    Board* b = Open(Sealed(5, 5));
    Bar().RowBoosterClick();
    driver.Tap(2, 1);
    ASSERT_TRUE(RunUntilDestroyed());
    for (int c = 0; c < 5; ++c) EXPECT_EQ(CellAt(2, c), ".") << c;
    EXPECT_TRUE(Played("rowBooster"));
    ASSERT_TRUE(driver.RunUntilSettled());

    Bar().SingleBoosterClick();
    driver.Tap(4, 4);
    ASSERT_TRUE(RunUntilDestroyed());
    EXPECT_EQ(CellAt(4, 4), ".");
    // Clearing row 2 only lets pieces above it drop, so row 4 still holds the pattern's cells and
    // the piece next to the hammered one can be compared with a fresh Pattern.
    EXPECT_EQ(CellAt(4, 3), Pattern(5, 5)[4][3]);
    EXPECT_TRUE(Played("singleBooster"));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(data->GetRowBreaker(), 2);
    EXPECT_EQ(data->GetSingleBreaker(), 2);
    EXPECT_EQ(b->moveLeft, 20);
}

TEST_F(BoosterTest, TheHammerOnARainbowTakesARandomColourWithIt) {
    Grid g = Sealed(6, 5);
    g[3][2] = "*";
    Board* b = Open(g);
    std::set<char> before;
    // Only colours present at the start are kept. One that was missing from the board would also
    // count 0 afterwards and be mistaken for the colour the rainbow took.
    for (char c : std::string("BGOPR"))
        if (Count(c) > 0) before.insert(c);
    Bar().SingleBoosterClick();
    driver.Tap(3, 2);
    ASSERT_TRUE(driver.RunUntilSettled());
    int gone = 0;
    // Adds 1 for each colour with no plain cookie left. The rock candy row keeps new pieces out,
    // so a colour that was cleared cannot come back before this count.
    for (char c : before) gone += Count(c) == 0;
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(b->moveLeft, 20);
}

TEST_F(BoosterTest, TheRainbowBreakerTakesOnlyAPlainCookiesColour) {
    Grid g = Sealed(6, 5);
    g[2][1] = "Gr";
    Board* b = Open(g);
    Bar().RainbowBoosterClick();
    driver.Tap(2, 1);  // a breaker: nothing, the booster stays armed
    // A fixed wait, since the tap should start nothing that could be waited for. An effect that
    // began late would still show in the checks below.
    h.FastForward(1.5);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::RAINBOW_BREAKER);
    EXPECT_FALSE(b->lockSwap);
    EXPECT_EQ(data->GetRainbowBreaker(), 3);
    EXPECT_EQ(CellAt(2, 1), "Gr");

    // With a single blue on the board, the count of 0 below would prove only that the tapped piece
    // went.
    ASSERT_GT(Count('B'), 1);
    driver.Tap(1, 3);  // blue
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(Count('B'), 0) << "every blue piece, the tapped one too";
    EXPECT_TRUE(Played("rainbowBooster"));
    EXPECT_EQ(data->GetRainbowBreaker(), 2);
}

TEST_F(BoosterTest, TheOvenSwapsOppositeCornersWithoutSpendingAMoveAndResolvesTheMatch) {
    Grid g = Pattern(5, 5);
    // Row 0 now starts B R R and the far corner holds R. Swapping (0,0) with (4,4) makes R R R in
    // columns 0 to 2 and leaves the B at (4,4). The grid is not sealed, because row 0 must hold
    // cookies for this.
    g[0][1] = "R", g[0][2] = "R", g[4][4] = "R";  // the corner piece lines up at the other corner
    Board* b = Open(g);
    int moves = b->moveLeft;
    int score = b->score;
    Bar().OvenBoosterClick();
    driver.Tap(0, 0);
    EXPECT_NE(b->GetNode(0, 0)->ovenActive.get(), nullptr) << "the first cell is highlighted";
    EXPECT_FALSE(b->lockSwap);
    // The first tap only marked a cell and left the board unlocked; the second, on a different
    // cell, carries out the swap and locks it.
    driver.Tap(4, 4);
    EXPECT_TRUE(b->lockSwap);
    EXPECT_TRUE(Played("ovenBooster"));
    ASSERT_TRUE(driver.RunUntilSettled());
    EXPECT_EQ(CellAt(4, 4), "B") << "the blue corner piece went to the other corner";
    EXPECT_GT(b->score, score) << "the red line it made was resolved";
    EXPECT_EQ(b->moveLeft, moves);
    EXPECT_EQ(data->GetOvenBreaker(), 2);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);
    EXPECT_EQ(b->GetNode(0, 0)->ovenActive.get(), nullptr);
    EXPECT_EQ(b->GetNode(4, 4)->ovenActive.get(), nullptr);
}

TEST_F(BoosterTest, TappingTheSamePieceTwiceWithTheOvenDeselectsItAndKeepsTheOvenArmed) {
    Board* b = Open(Sealed(5, 5));
    auto before = Rows();
    Bar().OvenBoosterClick();
    driver.Tap(2, 2);
    ASSERT_NE(b->GetNode(2, 2)->ovenActive.get(), nullptr);
    driver.Tap(2, 2);
    h.StepFrames(1);
    EXPECT_EQ(b->GetNode(2, 2)->ovenActive.get(), nullptr);
    EXPECT_FALSE(b->ovenTouchItem);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::OVEN_BREAKER);
    EXPECT_EQ(data->GetOvenBreaker(), 3);
    EXPECT_EQ(Rows(), before);
}

TEST_F(BoosterTest, ABoosterCanCompleteTheLevel) {
    Board* b = Open(Sealed(5, 5), 30, 3, "2,1,1");  // one blue cookie
    Bar().SingleBoosterClick();
    driver.Tap(1, 3);  // blue
    // Waits for the state to change instead of for the board to settle, because the level end
    // holds off while collected targets are still flying.
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state != GAME_STATE::WAITING_USER_SWAP; }, 10));
    EXPECT_TRUE(b->IsLevelCompleted());
    EXPECT_EQ(b->moveLeft, 20);
}

// --- buying ------------------------------------------------------------------------------------

TEST_F(BoosterTest, AnEmptyStockOpensThePurchasePopupAndABuyArmsTheBooster) {
    auto* analytics = testing_support::Install<engine::Analytics, engine::RecordingAnalytics>();
    Board* b = Open(Sealed(5, 5), 30, 0);
    // Saved after Open, which sets the coins to 0.
    data->SavePlayerCoin(500);
    Bar().SingleBoosterClick();
    EXPECT_EQ(b->state, GAME_STATE::OPENING_POPUP);
    engine::GameObject* popupObj = engine::GameObject::Find("SingleBoosterPopup(Clone)");
    ASSERT_NE(popupObj, nullptr);
    auto* popup = popupObj->GetComponent<UIBoosterPopup>();
    ASSERT_NE(popup, nullptr);
    h.StepFrames(1);
    EXPECT_EQ(popup->cost1->text, std::to_string(config().singleBreakerCost1));
    EXPECT_EQ(popup->cost2->text, std::to_string(config().singleBreakerCost2));

    popup->BuyButtonClick(2);
    popup->BuyButtonClick(2);  // within the second: ignored
    // One payment only: had the second press counted, the price would be taken twice, the stock
    // would be two packages and a second event would be recorded below.
    EXPECT_EQ(data->GetPlayerCoin(), 500 - config().singleBreakerCost2);
    EXPECT_EQ(data->GetSingleBreaker(), config().package2Amount);
    EXPECT_TRUE(Played("coinPay"));
    const std::vector<std::string> events = analytics->DesignEvents();
    ASSERT_EQ(events.size(), 1u);
    // The coin figure in the event is the balance before paying, 500, not what is left.
    EXPECT_EQ(events[0], "BUY_ITEM:SingleBreaker:CUR_LEVEL_30:CUR_COIN_500:AMOUNT_" +
                             std::to_string(config().package2Amount) + "_SUB_" +
                             std::to_string(config().singleBreakerCost2) + "_COIN");
    EXPECT_EQ(b->booster, BOOSTER_TYPE::SINGLE_BREAKER) << "bought and armed";
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    EXPECT_EQ(Bar().singleAmount->text, std::to_string(config().package2Amount));
    EXPECT_FALSE(Bar().single_PlusBtn->activeSelf());
    h.StepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("SingleBoosterPopup(Clone)"), nullptr) << "the popup closed";
}

TEST_F(BoosterTest, TooFewCoinsOpenTheFreeCoinsPopupAndChangeNothing) {
    auto* popups = testing_support::Install<engine::Popups, testing_support::RecordingPopups>();
    const std::vector<std::string>& opened = popups->opened;
    Board* b = Open(Sealed(5, 5), 30, 0);
    // One coin below the price of the first package, the largest balance that must still be
    // refused.
    data->SavePlayerCoin(config().rowBreakerCost1 - 1);
    Bar().RowBoosterClick();
    auto* popup = engine::GameObject::Find("RowBoosterPopup(Clone)")->GetComponent<UIBoosterPopup>();
    popup->BuyButtonClick(1);
    EXPECT_EQ(opened.back(), "Prefabs/Popups/FreeCoinByVideo");
    // Whatever the free-coins popup does, the press is answered where it was made.
    engine::Transform* toast = popup->transform()->Find("Toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->gameObject()->GetComponent<engine::ui::Text>()->text, "Not enough coins");
    EXPECT_EQ(data->GetPlayerCoin(), config().rowBreakerCost1 - 1);
    EXPECT_EQ(data->GetRowBreaker(), 0);
    EXPECT_EQ(b->booster, BOOSTER_TYPE::NONE);

    // Closing the popup gives the board back.
    popup->CloseButtonClick();
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    EXPECT_TRUE(Played("buttonClose"));
}

// --- start boosters ----------------------------------------------------------------------------

struct StartCase {
    const char* name;
    bool fiveMoves, rainbow, bomb;
    // 0 is no gift; in the table 1 gives five moves, 2 a rainbow and 3 a bomb.
    int gift;
    int extraMoves, rainbows, bombs;
    int giftAfter;
};

class StartBoosters : public BoosterTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartBoosters, AreAppliedOnceWhileTheBoardIsBuilt) {
    const StartCase& c = GetParam();
    Controllers(2);
    // The flags are set after Controllers and before Play, since building the board uses them up.
    // Open would leave no room for this.
    config().beginFiveMoves = c.fiveMoves;
    config().beginRainbow = c.rainbow;
    config().beginBombBreaker = c.bomb;
    config().beginGiftVideo = c.gift;
    Board* b = Play(Draft(Sealed(6, 6)), 30);
    EXPECT_EQ(b->moveLeft, 20 + c.extraMoves);
    int rainbows = 0, bombs = 0;
    for (Node* n : b->nodes) {
        if (!n->item) continue;
        rainbows += n->item->type == ITEM_TYPE::COOKIE_RAINBOW;
        bombs += Item::IsBombBreaker(n->item->type);
    }
    EXPECT_EQ(rainbows, c.rainbows);
    EXPECT_EQ(bombs, c.bombs);
    // The flags must be down once the board is built, or the next board would get the same
    // boosters again.
    EXPECT_FALSE(config().beginRainbow);
    EXPECT_FALSE(config().beginBombBreaker);
    EXPECT_EQ(config().beginGiftVideo, c.giftAfter);
    // A bought booster takes one from the stock of 2. A gift takes none, so the gift rows, whose
    // three flags are false, expect 2 everywhere.
    EXPECT_EQ(data->GetBeginFiveMoves(), c.fiveMoves ? 1 : 2);
    EXPECT_EQ(data->GetBeginRainbow(), c.rainbow ? 1 : 2);
    EXPECT_EQ(data->GetBeginBombBreaker(), c.bomb ? 1 : 2);
    if (c.gift == 1) {
        EXPECT_TRUE(h.LogContains("Add Configure.instance.plusMoves:  this.moveLeft = 25"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StartBoosters,
                         ::testing::Values(StartCase{"none", false, false, false, 0, 0, 0, 0, 0},
                                           StartCase{"fiveMoves", true, false, false, 0, 5, 0, 0, 0},
                                           StartCase{"rainbow", false, true, false, 0, 0, 1, 0, 0},
                                           StartCase{"bomb", false, false, true, 0, 0, 0, 1, 0},
                                           StartCase{"allThree", true, true, true, 0, 5, 1, 1, 0},
                                           // The start sequence clears the five-moves gift after showing it.
                                           StartCase{"giftMoves", false, false, false, 1, 5, 0, 0, 0},
                                           StartCase{"giftRainbow", false, false, false, 2, 0, 1, 0, 0},
                                           StartCase{"giftBomb", false, false, false, 3, 0, 0, 1, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// On a board of random pieces the bomb often lands in a ready-made line; the line is broken
// by recolouring its other pieces, never the bomb that was paid for.
TEST_F(BoosterTest, APaidStartBombSurvivesTheRemovalOfReadyMadeLines) {
    Grid g(9, std::vector<std::string>(9, "?"));
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        for (int gift : {0, 3}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (gift ? " (video gift)" : " (bought)"));
            // Seeded before the board is built, so a failing round can be repeated from the seed
            // shown in the trace.
            engine::Random::InitState(seed);
            // Refills the stock to 2 each round; the 40 bought bombs would otherwise use it up
            // after two.
            Controllers(2);
            // Exactly one source is active per round, bought for gift 0 and video for gift 3, so
            // the expected count is 1 in both.
            config().beginBombBreaker = gift == 0;
            config().beginGiftVideo = gift;
            Board* b = Play(Draft(g), 30);
            ASSERT_TRUE(b);
            int bombs = 0;
            for (Node* n : b->nodes) bombs += n->item && Item::IsBombBreaker(n->item->type);
            EXPECT_EQ(bombs, 1);
            // Checked together with the bomb count: keeping the bomb is not enough if its line is
            // left standing, nor is breaking the line if the bomb is lost.
            EXPECT_FALSE(b->HasMatches());
        }
    }
}
