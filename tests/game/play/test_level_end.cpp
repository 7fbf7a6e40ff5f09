// The end of a level on real boards: the result in the progress store, the star bonus, the
// bonus phase and its skip, the lose popup's continues and skip, and the map's auto-open
// request.

#include <cmath>
#include <limits>

#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"
#include "game/hud/PlayHud.h"
#include "game/hud/UIAnimControllers.h"
#include "game/playdev/HeadlessRun.h"
#include "tests/game/play/LevelEndFixture.h"
#include "tests/support/Services.h"

namespace K = StoreKeys;
using engine::GameObject;

// --- stars and the best result ------------------------------------------------------------------

TEST_F(LevelEndTest, StarsChangeExactlyAtEachThreshold) {
    // Moves are plentiful and the score is written by hand, so the loop checks just the star
    // calculation. Scores on both sides of each threshold show that reaching it is enough: 99
    // gives no star, 100 gives one.
    Board* b = Play(OneSwapWin(10, 100, 200, 300));
    const struct {
        int score, stars;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {299, 2}, {300, 3}, {100000, 3}};
    for (const auto& c : cases) {
        b->score = c.score;
        // The stars are worked out anew from the current score at each save, so one board can
        // serve all the cases without a swap.
        b->SaveLevelInfo(false);
        EXPECT_EQ(b->star, c.stars) << "score " << c.score;
    }
}

TEST_F(LevelEndTest, WinningWithTheLastMoveRecordsAndOpensTheWinPopupWithoutBonusPhase) {
    GameData& data = Data();
    data.SavePlayerCoin(100);
    Board* b = Play(OneSwapWin(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::OPENING_POPUP; }, 10));
    // The clock is read once the state has changed, so the difference below covers the closing
    // sequence alone and not the swap or its cascade.
    const double ended = engine::Time::timeAsDouble;
    ASSERT_TRUE(RunUntilWinPopup(5));
    // The closing timeline, 0.6 s, the background, 0.3 s, then the popup.
    EXPECT_NEAR(engine::Time::timeAsDouble - ended, 0.9, 0.05);
    EXPECT_EQ(Popup("CompletedPopup(Clone)"), nullptr);
    EXPECT_FALSE(Played("UIPopupCompleted"));
    EXPECT_TRUE(Played("UIPopupWin"));
    EXPECT_EQ(b->score, 60);
    // The score of 60 only just reaches the second threshold, which is 60, and stays far below the
    // third at 1000.
    EXPECT_EQ(b->star, 2);
    EXPECT_EQ(data.GetLevelScore(1), 60);
    EXPECT_EQ(data.GetLevelStar(1), 2);
    EXPECT_EQ(data.GetOpendedLevel(), 2);
    // The bonus comes on top of the 100 coins saved before the level, so a payment that replaced
    // the balance would fail here.
    EXPECT_EQ(data.GetPlayerCoin(), 100 + config().bonus2Star);
    EXPECT_EQ(b->m_iBonusStatus, 0);
    EXPECT_EQ(K::BONUS_LEVEL_.Get(1), 1);
    ASSERT_NE(b->objCoinBar.get(), nullptr);
    EXPECT_TRUE(b->objCoinBar->activeSelf());
}

TEST_F(LevelEndTest, TheStarBonusIsPaidOnceByTheFirstWinWhateverItsStars) {
    struct Case {
        const char* what;
        int score1, score2;  // thresholds of the first win, which scores 60
        int firstCoins;      // paid by the first win
        int firstStatus;
    };
    const Case cases[] = {{"two stars", 50, 60, 20, 0}, {"no star", 61, 62, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs empty preferences and no GameData left over from the case before.
        // Otherwise the second case would find level 1 already settled with 1060 points and three
        // stars, and its first win would report status 1 instead of -1.
        engine::PlayerPrefs::UseMemory();
        if (GameData::instance) engine::GameObject::DestroyImmediate(GameData::instance->gameObject());
        GameData& data = Data();
        data.SavePlayerCoin(500);

        Board* b = Play(OneSwapWin(1, c.score1, c.score2, 1000));
        ASSERT_TRUE(SwapTheBlueRow());
        ASSERT_TRUE(RunUntilWinPopup());
        EXPECT_EQ(data.GetPlayerCoin(), 500 + c.firstCoins);
        EXPECT_EQ(b->m_iBonusStatus, c.firstStatus);
        EXPECT_EQ(K::BONUS_LEVEL_.Get(1), 1) << "settled even when nothing was paid";

        // Again, better: three stars and a new best score, but no more coins.
        LevelDraft again = OneSwapWin(1, 10, 20, 30);
        b = Play(again);
        // The score is raised before the swap, which adds its 60 points, so the win ends at 1060
        // and passes all three of the lower thresholds.
        b->score = 1000;
        ASSERT_TRUE(SwapTheBlueRow());
        ASSERT_TRUE(RunUntilWinPopup());
        EXPECT_EQ(data.GetPlayerCoin(), 500 + c.firstCoins);
        // The three outcomes of the bonus status seen here are 0 for a bonus just paid, -1 for a
        // first win without stars and 1 for a level that was settled before.
        EXPECT_EQ(b->m_iBonusStatus, 1);
        EXPECT_EQ(data.GetLevelScore(1), 1060);
        EXPECT_EQ(data.GetLevelStar(1), 3);
    }
}

// A balance near the top takes the bonus without wrapping negative.
TEST_F(LevelEndTest, TheStarBonusStopsAtTheLargestBalance) {
    GameData& data = Data();
    // The balance starts at 2147483642, so a two-star bonus of 20 would pass the 32-bit limit of
    // 2147483647. Only 5 coins fit.
    data.SavePlayerCoin(std::numeric_limits<int32_t>::max() - 5);
    Board* b = Play(OneSwapWin(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilWinPopup());
    EXPECT_EQ(data.GetPlayerCoin(), std::numeric_limits<int32_t>::max());
    // A bonus cut short by the limit still has the status of a paid one.
    EXPECT_EQ(b->m_iBonusStatus, 0);
}

TEST_F(LevelEndTest, ALowerScoreStoresNothingWhileTheStoreMergesBestScoreAndStarsApart) {
    GameData& data = Data();
    // Level 9 is already open while level 5 is played, so a save that simply stored the played
    // level plus one would lower the progress to 6.
    data.SaveOpendedLevel(9);
    Board* b = Play(OneSwapWin(10), 5);
    b->score = 900;
    b->SaveLevelInfo(false);  // 900 against 50/60/1000: 2 stars
    ASSERT_EQ(data.GetLevelScore(5), 900);
    ASSERT_EQ(data.GetLevelStar(5), 2);
    // 800 earns two stars as well, so this step proves only that the score is kept. The stars are
    // checked separately by the direct calls to the store below.
    b->score = 800;
    b->SaveLevelInfo(false);
    EXPECT_EQ(data.GetLevelScore(5), 900);
    EXPECT_EQ(data.GetLevelStar(5), 2);
    EXPECT_EQ(data.GetOpendedLevel(), 9) << "replaying an older level opens nothing";

    // The store itself keeps the better of each: 900 with 1 star, then 800 with 2.
    data.SaveLevelStatistics(6, 900, 1);
    // The second result is worse in score and better in stars. The record therefore ends as a mix,
    // 900 with 2 stars, that no single play reached.
    data.SaveLevelStatistics(6, 800, 2);
    EXPECT_EQ(data.GetLevelScore(6), 900);
    EXPECT_EQ(data.GetLevelStar(6), 2);
}

TEST_F(LevelEndTest, WinningTheLastLevelOpensNothingAndItsButtonReadsClose) {
    GameData& data = Data();
    // The last level is made the opened one, so a win that advanced without a limit would store
    // MAX_LEVEL + 1.
    data.SaveOpendedLevel(Configure::MAX_LEVEL);
    Board* b = Play(OneSwapWin(1), Configure::MAX_LEVEL);
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilWinPopup());
    EXPECT_EQ(data.GetOpendedLevel(), Configure::MAX_LEVEL);
    EXPECT_EQ(data.GetLevelScore(Configure::MAX_LEVEL), b->score);
    h.StepFrames(2);
    EXPECT_EQ(TextAt("CanvasUIPopup/WinPopup(Clone)/BtnNext/Text"), "Close");
    // With no next level to offer, the request to the map stays at 0, which means that nothing
    // opens by itself.
    WinPopup()->MapAutoPopup();
    EXPECT_EQ(config().autoPopup, 0);
}

TEST_F(LevelEndTest, TheRecordRoundTripsTheResultExactly) {
    GameData& data = Data();
    // Coins and score lie close to the 32-bit limit on purpose. Neighbouring floats are 128 apart
    // at this size, so a number such as 2147483060 would come back changed if it passed through a
    // float on its way to or from the text.
    data.SavePlayerCoin(2147483000);
    Board* b = Play(OneSwapWin(1));
    b->score = 2147483000;
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilWinPopup());
    // The text is copied before the GameData is destroyed, so it can be compared with what the
    // next instance produces from it.
    const std::string stored = K::GAME_DATA_SAVE.Get();

    // A new run reads the stored text.
    engine::GameObject::DestroyImmediate(GameData::instance->gameObject());
    GameData* next = GameObject::Create("GameData")->AddComponent<GameData>();
    EXPECT_EQ(next->GetPlayerCoin(), 2147483000 + config().bonus3Star);
    EXPECT_EQ(next->GetLevelScore(1), 2147483060);
    EXPECT_EQ(next->GetLevelStar(1), 3);
    EXPECT_EQ(next->GetOpendedLevel(), 2);
    // Writing the loaded data again must give the same text, which also covers fields that the
    // getters above do not read.
    EXPECT_EQ(next->PrepareGameData(), stored);
}

TEST_F(LevelEndTest, ACorruptRecordIsKeptAsideAndTheLevelStillEndsAndRecords) {
    // The text breaks off inside the level list, after the coins and the opened level, so those
    // two values can still be read although the record as a whole does not parse.
    const std::string corrupt =
        "{\"player_coin\":77,\"opened_level\":1,\"level_statistics\":[{\"level_number\":";
    // The broken text goes straight into the preferences before Play, so that it is already there
    // when the game data is loaded.
    engine::PlayerPrefs::SetString("GAME_DATA_SAVE", corrupt);
    engine::PlayerPrefs::Save();
    Board* b = Play(OneSwapWin(1));
    ASSERT_NE(b, nullptr) << "the game starts";
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), corrupt);
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilWinPopup());
    GameData& data = *GameData::instance;
    EXPECT_EQ(data.GetLevelScore(1), 60);
    // The 77 coins in front of the break survive and the bonus is added to them. Starting over
    // from an empty record would lose them.
    EXPECT_EQ(data.GetPlayerCoin(), 77 + config().bonus2Star);
    EXPECT_EQ(data.GetOpendedLevel(), 2);
    // The win has by now stored a new, valid record. The backup must still hold the broken text
    // and not a copy of that record.
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), corrupt) << "the kept text is not replaced";
}

TEST_F(LevelEndTest, ResultsReachTheGameServerOnlyWhenTheyBeatTheBest) {
    auto* server = testing_support::Install<engine::GameServer, testing_support::RecordingGameServer>();
    Board* b = Play(OneSwapWin(10), 4);
    b->score = 500;
    b->SaveLevelInfo(false);
    // Saving the same score again sends nothing, since an equal result does not beat the best.
    // Together with the 400 below, this leaves one entry for three saves.
    b->SaveLevelInfo(false);
    b->score = 400;
    b->SaveLevelInfo(false);
    EXPECT_EQ(server->levelScores, (std::vector<std::pair<int, int>>{{4, 500}}));
}

// --- the bonus phase --------------------------------------------------------------------------

TEST_F(LevelEndTest, MovesLeftFlyAsStarsThatSpeedUpToAFloorThenEverySpecialFires) {
    Board* b = Play(RefilledWin(40));
    ASSERT_TRUE(BotCompletes());
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state == GAME_STATE::PRE_WIN_AUTO_PLAYING; }, 10));
    EXPECT_TRUE(Played("UIPopupCompleted"));
    const int moves = b->moveLeft;
    // The flight time shrinks by 0.01 s a star and reaches its floor of 0.05 s at the 20th.
    // Measuring 22 flights takes in the whole slope and three stars at the floor, so at least that
    // many moves must be left.
    ASSERT_GE(moves, 22);
    EXPECT_EQ(b->dropTime, 1);

    // Each star's flight, from its making to its removal, in small frames.
    std::vector<double> flights;
    // A handle turns false once its object is destroyed, which is how the landing is noticed. A
    // raw pointer would be left dangling.
    engine::Handle<GameObject> star;
    bool flying = false;
    double madeAt = 0;
    // The frame limit equals 20 s of game time. The 22 flights take about 3 s together, so it only
    // ends the loop if the stars stop coming.
    for (int frame = 0; frame < 20000 && int(flights.size()) < 22; ++frame) {
        // Steps of 1 ms keep the measuring error well below the 10 ms between one star and the
        // next. The tolerance of 0.0025 s is two and a half such frames.
        h.StepFrames(1, 0.001f);
        // The landing is handled before the search for a new star, so a star made in the same
        // frame in which the last one vanished is still timed from its start.
        if (flying && !star) {
            flights.push_back(engine::Time::timeAsDouble - madeAt);
            flying = false;
        }
        if (!flying)
            if (GameObject* s = GameObject::Find("StarGold(Clone)")) {
                star = s;
                flying = true;
                madeAt = engine::Time::timeAsDouble - 0.001;  // made in the frame just run
            }
    }
    ASSERT_EQ(flights.size(), 22u);
    for (size_t k = 0; k < flights.size(); ++k) {
        // k counts from 0: the first star takes 0.24 s, the eleventh 0.14 s, and from k = 19 on
        // the floor of 0.05 s applies.
        double expected = std::max(0.24 - 0.01 * double(k), 0.05);
        EXPECT_NEAR(flights[k], expected, 0.0025) << "star " << k + 1;
    }

    // The time limit is generous because the remaining stars and the cascades of the fired
    // specials all have to finish before the popup.
    ASSERT_TRUE(RunUntilWinPopup(120));
    EXPECT_EQ(b->moveLeft, 0);
    EXPECT_TRUE(b->GetAllSpecialItems().empty()) << "every breaker was fired";
    EXPECT_EQ(b->state, GAME_STATE::OPENING_POPUP);
    EXPECT_FALSE(b->objTapToSkip->activeSelf());
    EXPECT_EQ(GameData::instance->GetLevelScore(1), b->score);
}

TEST_F(LevelEndTest, BonusPiecesArePlainCookiesDrawnWithoutRepeats) {
    Board* b = Play(OneSwapWin(10));
    // Far more pieces are asked for than the board has, which forces the draw to run out. It must
    // then return fewer pieces instead of looping or repeating one.
    std::vector<Item*> all = b->GetRandomItems(100);
    int cookies = 0;
    for (Node* n : b->nodes)
        if (n->item && n->item->IsCookie()) ++cookies;
    EXPECT_EQ(int(all.size()), cookies) << "more moves than cookies: every cookie, once";
    // A set drops duplicates, so equal sizes mean that no piece was drawn twice.
    std::set<Item*> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    for (Item* it : all) EXPECT_TRUE(it->IsCookie());
    EXPECT_EQ(b->GetRandomItems(3).size(), 3u);
    EXPECT_TRUE(b->GetRandomItems(0).empty());
}

TEST_F(LevelEndTest, SkippingTheBonusPhaseGivesTheScoreAtItsStartPlus200AMove) {
    Board* b = Play(OneSwapWin(8, 100, 1000, 2000));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->objTapToSkip->activeSelf(); }, 10));
    // The swap uses one of the 8 moves and scores 60, so 7 moves are left and the skip score is 60
    // + 1400 = 1460. It is already fixed when the skip prompt appears.
    EXPECT_EQ(b->m_iLevelScoreIfSkip, 60 + 7 * 200);
    // Waiting for a star in flight puts the skip in the middle of the phase, where a late landing
    // could still change the score.
    ASSERT_TRUE(h.FastForwardUntil([&] { return GameObject::Find("StarGold(Clone)") != nullptr; }, 5));
    h.ClearLog();
    b->objTapToSkip->GetComponent<TapToSkip>()->TapProgress();
    EXPECT_TRUE(h.LogContains("=============================> Call function: TapToSkip"));
    ASSERT_TRUE(RunUntilWinPopup(10));
    // The score is set to the value prepared at the start and not added to what the stars have
    // earned so far. Moves already flown are therefore not paid twice.
    EXPECT_EQ(b->score, 1460);
    EXPECT_EQ(GameData::instance->GetLevelScore(1), 1460);
    EXPECT_EQ(b->star, 2);
    EXPECT_FALSE(b->objTapToSkip->activeSelf());
    EXPECT_GT(b->moveLeft, 0) << "the moves not yet flown are not used";
    // The end of the phase cannot open a second popup.
    h.FastForward(5);
    // The children are counted one by one because Find returns a single object and would not
    // reveal a second popup.
    int popups = 0;
    for (auto* child : GameObject::Find("CanvasUIPopup")->transform()->children())
        if (child->gameObject()->name == "WinPopup(Clone)") ++popups;
    EXPECT_EQ(popups, 1);
}

// --- losing, continuing and skipping --------------------------------------------------------------

TEST_F(LevelEndTest, ContinuingForCoinsSetsExactlyFiveMovesAndCountsTheRevive) {
    GameData& data = Data();
    data.SavePlayerCoin(100);
    Board* b = Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    EXPECT_TRUE(Played("UIPopupLose"));
    h.StepFrames(2);
    EXPECT_EQ(TextAt("CanvasUIPopup/LosePopup(Clone)/BtnKeep/keepCost"), "25");
    EXPECT_EQ(TextAt("CanvasUIPopup/LosePopup(Clone)/BtnSkip/skipCost"), "1000");
    EXPECT_EQ(TextAt("CanvasUIPopup/LosePopup(Clone)/Coins/coinText"), "100");
    EXPECT_EQ(b->moveLeft, 0);

    LosePopup()->KeepButtonClick();
    EXPECT_EQ(b->moveLeft, 5);
    EXPECT_EQ(UITop::instance->moves, 5);
    EXPECT_EQ(b->state, GAME_STATE::WAITING_USER_SWAP);
    EXPECT_EQ(data.GetPlayerCoin(), 75);
    // The stored number is that of the next continue, so it reads 2 after the first one. The event
    // below carries the values from before the payment: 100 coins and count 1.
    EXPECT_EQ(K::REVIVE_LEVEL_.Get(1), 2);
    EXPECT_EQ(analytics->DesignEvents(),
              (std::vector<std::string>{"REVIVE_BY25COIN:Level_1:CurCoin_100:CountTime_1"}));
    h.StepFrames(2);
    EXPECT_EQ(LosePopup(), nullptr);
    ASSERT_TRUE(driver.WaitUntilPlayable(5));
    EXPECT_TRUE(driver.AcceptsSwap());
}

TEST_F(LevelEndTest, WithoutEnoughCoinsNothingIsSpentAndTheLevelStaysLost) {
    GameData& data = Data();
    // One coin less than the 25 a continue costs, and far less than the 1000 for a skip.
    data.SavePlayerCoin(24);
    Board* b = Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    LosePopup()->KeepButtonClick();
    LosePopup()->SkipButtonClick();
    EXPECT_EQ(b->moveLeft, 0);
    EXPECT_EQ(data.GetPlayerCoin(), 24);
    EXPECT_EQ(data.GetOpendedLevel(), 1);
    // Only the refused skip leaves an event. The refused continue reports nothing.
    EXPECT_EQ(analytics->DesignEvents(),
              (std::vector<std::string>{"REVIVE_BYSKIP1000_ButNotEnough:Level_1:CurCoin_24"}));
}

TEST_F(LevelEndTest, VideoContinuesCountOverEveryPlayAndTheFourthCallsTheLevelDifficult) {
    adverts->admobReady = true;
    K::REVIVE_LEVEL_.Set(1, 4);  // three continues in earlier plays
    Board* b = Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    h.StepFrames(2);
    // The replay button has two places: the second is used beside a video offer, the first when
    // there is none.
    EXPECT_TRUE(GameObject::Find("CanvasUIPopup/LosePopup(Clone)/objBtnVideoReward")->activeSelf());
    EXPECT_TRUE(GameObject::Find("CanvasUIPopup/LosePopup(Clone)/btnReplayPos2")->activeSelf());
    EXPECT_FALSE(GameObject::Find("CanvasUIPopup/LosePopup(Clone)/btnReplayPos1")->activeSelf());

    // A skipped video only says so.
    LosePopup()->ShowRewardAds();
    h.ClearLog();
    ASSERT_TRUE(adverts->EndVideo(false));
    EXPECT_TRUE(h.LogContains("ActionRevive_AfterClickAdsSkip ---------- PlayScene Lose"));
    EXPECT_EQ(b->moveLeft, 0);
    EXPECT_NE(LosePopup(), nullptr);

    // A skipped video does not use up the offer, so a second request can follow from the same
    // popup.
    LosePopup()->ShowRewardAds();
    ASSERT_TRUE(adverts->EndVideo(true));
    EXPECT_TRUE(h.LogContains("HandleRewardBasedVideoRewarded ---------- PlayScene"));
    EXPECT_EQ(b->moveLeft, 5);
    EXPECT_EQ(K::REVIVE_LEVEL_.Get(1), 5);
    // The first event carries the number of this continue, 4, and the second the number already
    // raised for the next one, 5.
    EXPECT_EQ(analytics->DesignEvents(),
              (std::vector<std::string>{"REVIVE_BYWATCHVIDEO:Level_1:CurCoin_0:CountTime_4",
                                        "LEVEL_DIFFICULT:CountTime_5:Level_1"}));
    EXPECT_EQ(adverts->requests, (std::vector<std::string>{"rewarded admob", "rewarded admob"}));
}

TEST_F(LevelEndTest, WithoutAVideoTheOfferIsHiddenAndTheFirstVideoContinueIsNotDifficult) {
    Board* b = Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    h.StepFrames(2);
    EXPECT_FALSE(GameObject::Find("CanvasUIPopup/LosePopup(Clone)/objBtnVideoReward")->activeSelf());
    EXPECT_FALSE(GameObject::Find("CanvasUIPopup/LosePopup(Clone)/objTextVideoReward")->activeSelf());
    EXPECT_TRUE(GameObject::Find("CanvasUIPopup/LosePopup(Clone)/btnReplayPos1")->activeSelf());
    LosePopup()->ShowRewardAds();
    EXPECT_TRUE(adverts->requests.empty()) << "no video is asked for when none is ready";

    // The video becomes ready only after the popup has opened without an offer. The call still
    // finds it, so readiness is looked up at the press and not remembered from the opening.
    adverts->vidraReady = true;  // the second network's video
    LosePopup()->ShowRewardAds();
    ASSERT_TRUE(adverts->EndVideo(true));
    EXPECT_EQ(b->moveLeft, 5);
    EXPECT_EQ(analytics->DesignEvents(),
              (std::vector<std::string>{"REVIVE_BYWATCHVIDEO:Level_1:CurCoin_0:CountTime_1"}));
}

TEST_F(LevelEndTest, LosingReportsTheTargetsLeftAndCountsTheRunOnce) {
    Board* b = Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    h.StepFrames(2);
    // The text lists what is left of each of the four targets. The first still lacks 27 and the
    // other three are at 0.
    EXPECT_EQ(b->GetString_TargetLeft(), "TargetLeft_27_0_0_0");
    EXPECT_EQ(K::OPEN_GAME_COUNT.Get(), 1);
    EXPECT_EQ(config().m_iNumLevelPlayed, 1);
    ASSERT_FALSE(analytics->lines().empty());
    EXPECT_NE(analytics->lines().back().find(
                  "\"progression\":[\"LOSE_LEVEL_1\",\"TargetLeft_27_0_0_0\",\"OPEN_GAME_COUNT_1\"]"),
              std::string::npos)
        << analytics->lines().back();

    // A second result in the same run does not count the run again.
    LosePopup()->ReplayButtonClick();
    // Replaying asks the map to open level 1 again, the level just lost, and not the one after it.
    EXPECT_EQ(config().autoPopup, 1);
    Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    h.StepFrames(2);
    // The two counters differ in scope: this one rises once in a run of the game, while the number
    // of levels played rises with each result.
    EXPECT_EQ(K::OPEN_GAME_COUNT.Get(), 1);
    EXPECT_EQ(config().m_iNumLevelPlayed, 2);
}

// --- where the map goes next --------------------------------------------------------------------

struct AutoPopupCase {
    const char* name;
    int level;
    bool skipLost;  // skip a lost level for coins; otherwise win it and leave the win popup
    int autoPopup;
    // A skip stores the next level here only if the map is going to open it. A win popup that
    // leaves for the map stores nothing.
    int lastClickLevel;  // -1: not stored
};

class AutoPopupTest : public LevelEndTest, public ::testing::WithParamInterface<AutoPopupCase> {};

// Level 501 starts a world, so leaving 500 gives 0 whether it was won or skipped, while leaving
// 499 or 501 asks for 500 or 502.
TEST_P(AutoPopupTest, TheMapOpensTheNextLevelUnlessItStartsAWorld) {
    const AutoPopupCase& c = GetParam();
    GameData& data = Data();
    data.SavePlayerCoin(5000);
    // The level played must also be the opened one, since finishing an older level would not move
    // the progress on.
    data.SaveOpendedLevel(c.level);
    Board* b = Play(c.skipLost ? OneSwapLoss(1) : OneSwapWin(1), c.level);
    ASSERT_TRUE(SwapTheBlueRow());
    if (c.skipLost) {
        ASSERT_TRUE(RunUntilLosePopup());
        LosePopup()->SkipButtonClick();
        // The exact balance is checked only for a skip, which costs 1000 of the 5000 coins. A win
        // would add its star bonus.
        EXPECT_EQ(data.GetPlayerCoin(), 4000);
        EXPECT_EQ(b->m_iBonusStatus, 1);
        EXPECT_FALSE(K::BONUS_LEVEL_.Has(c.level)) << "a skipped level keeps its bonus for a real win";
    } else {
        ASSERT_TRUE(RunUntilWinPopup());
        WinPopup()->MapAutoPopup();
    }
    EXPECT_EQ(config().autoPopup, c.autoPopup);
    // Skipping opens the next level just as winning does, and the minimum keeps the expected value
    // within the last level.
    EXPECT_EQ(data.GetOpendedLevel(), std::min(c.level + 1, Configure::MAX_LEVEL));
    EXPECT_EQ(K::LAST_CLICK_LEVEL.Has() ? K::LAST_CLICK_LEVEL.Get() : -1, c.lastClickLevel);
}

INSTANTIATE_TEST_SUITE_P(LevelEnd, AutoPopupTest,
                         ::testing::Values(AutoPopupCase{"WinOf499", 499, false, 500, -1},
                                           AutoPopupCase{"WinOf500", 500, false, 0, -1},
                                           AutoPopupCase{"WinOf501", 501, false, 502, -1},
                                           AutoPopupCase{"SkipOf500", 500, true, 0, -1},
                                           AutoPopupCase{"SkipOf501", 501, true, 502, 502},
                                           AutoPopupCase{"SkipOf3000", 3000, true, 0, -1}),
                         [](const ::testing::TestParamInfo<AutoPopupCase>& p) {
                             // GoogleTest builds the test name from this text and accepts only
                             // letters, digits and underscores, so the case names have no spaces
                             // or signs.
                             return std::string(p.param.name);
                         });

// --- the headless run ------------------------------------------------------------------------

TEST_F(LevelEndTest, AnAutoplayRunPlaysToTheEndAndReportsIt) {
    WriteLevel(dir, RefilledWin(30), 3);
    engine::Resources::SetContentRoot(dir.string());
    auto result = HeadlessRun::Autoplay(h.engine(), 3, 5, -1);
    EXPECT_NE(result.line.find(" end=win stars="), std::string::npos) << result.line;
    const int coins = GameData::instance->GetPlayerCoin();
    // The coins in the report are compared with the store, so the line must be built after the
    // bonus has been paid.
    EXPECT_NE(result.line.find(" coins=" + std::to_string(coins)), std::string::npos) << result.line;
    EXPECT_GT(coins, 0) << "the first win paid its stars";
    EXPECT_EQ(GameData::instance->GetOpendedLevel(), 1) << "level 3 was not the opened level";
    EXPECT_GT(GameData::instance->GetLevelScore(3), 0);
}

// A paying action pressed twice (a double click, or a press during the closing animation) is
// paid once.
struct DoublePressCase {
    const char* name;
    const char* button;
    int coinsAfter;
    int designEvents;
};

class LosePopupDoublePress : public LevelEndTest, public ::testing::WithParamInterface<DoublePressCase> {};

TEST_P(LosePopupDoublePress, PaysOnce) {
    const DoublePressCase& c = GetParam();
    GameData& data = Data();
    data.SavePlayerCoin(2000);
    Board* b = Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    h.StepFrames(2);
    const std::string path = std::string("CanvasUIPopup/LosePopup(Clone)/") + c.button;
    auto* button = engine::GameObject::Find(path)->GetComponent<engine::ui::AnimatedButton>();
    ASSERT_TRUE(button) << path;
    // Both presses fall in the same frame, before any delayed click can run, so the popup has had
    // no chance to close or disable its button.
    button->Press();
    button->Press();
    h.StepSeconds(0.3);
    // The path is looked up again because the popup may be gone by now, and the old button pointer
    // with it. If it is still there, a third press lands during the closing.
    if (engine::GameObject::Find(path)) {  // still closing, or leaving for the map
        button->Press();
        h.StepSeconds(0.3);
    }
    // One payment out of 2000 leaves 1975 after a continue and 1000 after a skip. A second one
    // would leave 1950 or 0.
    EXPECT_EQ(data.GetPlayerCoin(), c.coinsAfter);
    EXPECT_EQ(int(analytics->DesignEvents().size()), c.designEvents);
    if (std::string(c.button) == "BtnKeep") {
        EXPECT_EQ(b->moveLeft, 5);
        // The counter stands at 2 after one continue, so a 3 here would show that a repeated press
        // was counted even if it was not paid.
        EXPECT_EQ(K::REVIVE_LEVEL_.Get(1), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LosePopupDoublePress,
                         ::testing::Values(DoublePressCase{"keep", "BtnKeep", 1975, 1},
                                           DoublePressCase{"skip", "BtnSkip", 1000, 1}),
                         [](const auto& p) { return std::string(p.param.name); });
