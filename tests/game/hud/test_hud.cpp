// The play screen's top bar, target icons, target popup, win popup and the small animation
// controllers, on real boards.

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/hud/HudView.h"
#include "game/hud/UIAnimControllers.h"
#include "game/hud/UIKit.h"
#include "game/hud/UITimeLine.h"
#include "tests/game/play/LevelEndFixture.h"

using engine::GameObject;
namespace K = StoreKeys;

// Builds on the level-end fixture, which plays real boards, and adds short ways to the bar, the
// targets and the view. These go through the current board, so they may be used only once a level
// has been loaded.
class HudTest : public LevelEndTest {
protected:
    UITop& Top() const { return *Hud().top.get(); }
    UITarget& Targets() const { return *Hud().targets.get(); }
    // The cast is unchecked: it relies on the board's view being a HudView, as the play scene
    // makes it.
    HudView& Hud() const { return *static_cast<HudView*>(board()->view.get()); }
    // Asks whether the object is really shown, so an inactive parent counts as hidden, and so does
    // a path that finds nothing.
    bool Active(const std::string& path) const {
        GameObject* o = GameObject::Find(path);
        return o && o->activeInHierarchy();
    }
    // Level 1 written from `d` and its play scene loaded, with nothing stepped yet.
    void OpenLevelOne(const LevelDraft& d) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the level is loaded from it.
        std::ofstream(dir / "Levels" / "1.json") << TiledWriter::Write(d);
        engine::Resources::SetContentRoot(dir.string());
        PlayScene::Register();
        PlayScene::EnsureControllers();
        // The level has to be chosen and loaded before the scene, which starts from it.
        LevelLoader::instance->level = 1;
        LevelLoader::instance->LoadLevel(false);
        h.LoadScene(PlayScene::kName);
    }
};

TEST(TopBar, LevelNumbersArePaddedToFourDigits) {
    // Padding only adds zeros: a five-digit level is written in full, not cut to four.
    const std::pair<int, const char*> cases[] = {{7, "0007"}, {12, "0012"}, {1234, "1234"}, {12345, "12345"}};
    for (auto& [level, text] : cases) EXPECT_EQ(UITop::LevelLabel(level), text);
}

TEST_F(HudTest, TheBarStartsFromTheLevelAndCountsTheScore) {
    Play(OneSwapWin(12), 7);
    EXPECT_EQ(TextAt("CanvasUITop/Top/levelText"), "0007");
    EXPECT_EQ(TextAt("CanvasUITop/Top/Moves/movesText"), "12");
    EXPECT_EQ(TextAt("CanvasUITop/Top/scoreText"), "0");
    EXPECT_TRUE(Active("CanvasUITop/Top")) << "the opening timeline has shown the bar";

    Top().UpdateScoreAmount(100);
    // The count lasts about half a second, so after a quarter the label should be near 50. The
    // wide band leaves room for frame steps and easing.
    h.StepSeconds(0.25);
    int halfway = std::stoi(TextAt("CanvasUITop/Top/scoreText"));
    EXPECT_GT(halfway, 30);
    EXPECT_LT(halfway, 70);
    h.StepSeconds(0.3);
    EXPECT_EQ(TextAt("CanvasUITop/Top/scoreText"), "100");
    // The start value moves to the new score only when the count has ended, which makes it a sign
    // that counting is over.
    EXPECT_EQ(Top().start, 100);
}

TEST_F(HudTest, AScoreWhileCountingTurnsTheCounterWithoutGoingBack) {
    Play(OneSwapWin(12), 7);
    Top().UpdateScoreAmount(100);
    h.StepSeconds(0.25);
    // Kept as the floor for the loop below: the second score arrives mid-count and has to carry on
    // from here.
    int shown = std::stoi(TextAt("CanvasUITop/Top/scoreText"));
    Top().UpdateScoreAmount(300);
    // Forty frames are about 0.67 s, longer than one count, and checking each of them catches a
    // label that jumps back for a single frame.
    for (int i = 0; i < 40; ++i) {
        h.StepSeconds(1.0 / 60);
        int now = std::stoi(TextAt("CanvasUITop/Top/scoreText"));
        ASSERT_GE(now, shown) << "the label counts up from what it showed";
        ASSERT_LE(now, 300);
        shown = now;
    }
    EXPECT_EQ(TextAt("CanvasUITop/Top/scoreText"), "300");
    EXPECT_EQ(Top().start, 300);
    // Covers the interrupted first count too, which must not be left running beside the second.
    EXPECT_EQ(Top().RunningCoroutines(), 0u) << "the counter stops once it shows the score";
}

// A headless run skips the numbers on the way, never the end: the label and the bar reach the
// score when a drawn one does, and a score arriving mid-count still turns the counter.
TEST_F(HudTest, UnseenCountersEndWhereDrawnOnesDo) {
    Play(OneSwapWin(12, 100, 200, 300));
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        engine::Screen::drawn = drawn;
        // The second pass goes on from the first: it begins at 150 and ends at 300, so no total
        // may be assumed here.
        const int base = Top().start;
        Top().UpdateScoreAmount(base + 100);
        Top().UpdateProgressBar(base + 100);
        h.StepSeconds(0.25);
        EXPECT_EQ(Top().start, base) << "still counting";
        Top().UpdateScoreAmount(base + 150);
        Top().UpdateProgressBar(base + 150);
        // By now 0.70 s have passed since the first score but only 0.45 s since the second. A
        // counter that kept the first score's timing would have finished.
        h.StepSeconds(0.45);
        EXPECT_EQ(Top().start, base) << "the second score counts for its own length";
        h.StepSeconds(0.1);
        EXPECT_EQ(Top().start, base + 150);
        EXPECT_EQ(TextAt("CanvasUITop/Top/scoreText"), std::to_string(base + 150));
        // The bar is full at the third star's 300 points, so the two passes end at 150 / 300 = 0.5
        // and 300 / 300 = 1.
        EXPECT_FLOAT_EQ(Top().progess->fillAmount, float(base + 150) / 300.f);
    }
    // The flag is global and would otherwise stay headless for the tests that follow.
    engine::Screen::drawn = true;
}

TEST_F(HudTest, OnlyTheHighestStarPassedIsGreetedAndItsMarkTurnsGold) {
    Play(OneSwapWin(12, 100, 200, 300));
    auto* mark2 = Top().progressStar2.get();
    auto* fill = Top().progess.get();
    ASSERT_TRUE(mark2 && fill);
    // With stars at 100, 200 and 300, a score of 250 passes the first two in one step, and only
    // the second is greeted.
    Top().UpdateProgressBar(250);
    EXPECT_FALSE(Top().greeting1);
    EXPECT_TRUE(Top().greeting2);
    EXPECT_FALSE(Top().greeting3);
    EXPECT_EQ(Top().GetStar2->playCount, 1);
    ASSERT_NE(mark2->sprite, nullptr);
    // The mark turns gold some time after the greeting starts, not in the same call.
    EXPECT_NE(mark2->sprite->path, "Art/PlayScene/UI/StarGold.svg");
    h.StepSeconds(0.6);
    ASSERT_NE(mark2->sprite, nullptr);
    EXPECT_EQ(mark2->sprite->path, "Art/PlayScene/UI/StarGold.svg");
    EXPECT_NEAR(fill->fillAmount, 250.f / 300.f, 1e-4);

    Top().UpdateProgressBar(260);  // the same band is greeted once
    EXPECT_EQ(Top().GetStar2->playCount, 1);
    // 450 / 300 is 1.5, which the bar has to limit to 1. The third star is greeted, and the
    // skipped first one still isn't.
    Top().UpdateProgressBar(450);
    EXPECT_TRUE(Top().greeting3);
    h.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.f) << "a fill above 1 shows as full";
    EXPECT_FALSE(Top().greeting1);
}

TEST_F(HudTest, MovesGoDownWithAPunchAndUpByCounting) {
    Board* b = Play(OneSwapLoss(6));
    GameObject* label = GameObject::Find("CanvasUITop/Top/Moves/movesText");
    ASSERT_TRUE(SwapTheBlueRow());
    // Stops at the moment the board counts the move, while the label's punch is still running;
    // stepping on for a fixed time could miss it.
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->moveLeft == 5; }, 2));
    EXPECT_EQ(TextAt("CanvasUITop/Top/Moves/movesText"), "5");
    EXPECT_TRUE(engine::Tween::IsTweening(label)) << "the label punches";
    // Lets the swap play out so that the moves added next are the only change to the label.
    ASSERT_TRUE(driver.RunUntilSettled());

    Top().InsCrease(true);
    h.StepSeconds(0.25);
    // Five moves are added to 5 by counting, so a quarter of a second in, the label is strictly
    // between 5 and 10.
    int counting = std::stoi(TextAt("CanvasUITop/Top/Moves/movesText"));
    EXPECT_GT(counting, 5);
    EXPECT_LT(counting, 10);
    h.StepSeconds(0.3);
    EXPECT_EQ(TextAt("CanvasUITop/Top/Moves/movesText"), "10");
    // Needs no time stepped: the label goes from 10 to 15 within the call.
    Top().Add5Moves();
    EXPECT_EQ(TextAt("CanvasUITop/Top/Moves/movesText"), "15");

    // Set directly to reach the lower limit without playing out the level.
    Top().moves = 0;
    Top().DecreaseMoves(true);
    EXPECT_EQ(Top().moves, 0) << "never below zero";
    (void)b;
}

TEST_F(HudTest, TargetSlotsShowTheirKindsIconsAndHideTheRest) {
    LevelDraft d = OneSwapWin(12);
    // The last number of each entry is the amount to collect, so this slot shows 3 and the waffle
    // slot shows 2.
    d.targets[0] = "2,3,3";  // orange cookies
    d.targets[1] = "4,2";    // waffles
    d.targets[2] = "0";
    d.targets[3] = "1,500";  // score: not shown
    Board* b = Play(d);
    EXPECT_TRUE(Active("CanvasUITop/Top/Target/Item1"));
    EXPECT_TRUE(Active("CanvasUITop/Top/Target/Item2"));
    EXPECT_FALSE(Active("CanvasUITop/Top/Target/Item3"));
    EXPECT_FALSE(Active("CanvasUITop/Top/Target/Item4"));
    auto* icon1 = Targets().target1.get();
    auto* icon2 = Targets().target2.get();
    EXPECT_EQ(icon1->sprite->path, "Art/Cookies/orange.svg");
    EXPECT_EQ(icon2->sprite->path, "Art/Items/waffle_1.svg");
    EXPECT_FLOAT_EQ(icon1->transform()->localScale.x, 1.f);
    // Icon size depends on the kind: waffles are drawn at 0.85 while cookies keep their full size.
    EXPECT_FLOAT_EQ(icon2->transform()->localScale.x, 0.85f);
    EXPECT_TRUE(icon1->gameObject()->activeSelf()) << "shown 4 s after the start";
    EXPECT_EQ(TextAt("CanvasUITop/Top/Target/Item1/target1Amount"), "3");
    EXPECT_EQ(TextAt("CanvasUITop/Top/Target/Item2/target2Amount"), "2");

    // The icon counts on its own; at zero it shows the tick instead of the number.
    Targets().UpdateTargetAmount(2);
    // The slot started at 2, so the first count leaves 1 and the second reaches zero and swaps the
    // number for the tick.
    EXPECT_EQ(TextAt("CanvasUITop/Top/Target/Item2/target2Amount"), "1");
    Targets().UpdateTargetAmount(2);
    EXPECT_FALSE(Active("CanvasUITop/Top/Target/Item2/target2Amount"));
    EXPECT_TRUE(Active("CanvasUITop/Top/Target/Item2/target2Tick"));
    // There are four slots, so 5 must be ignored without touching any of them.
    Targets().UpdateTargetAmount(5);  // no such slot
    EXPECT_EQ(Targets().GetItem2->playCount, 3) << "once when the icon appeared, once per count";
    (void)b;
}

TEST_F(HudTest, CollectedPiecesFlyOntoTheirIconAndCountIt) {
    Board* b = Play(OneSwapWin(12));
    auto* icon = Targets().target1.get();
    engine::Rect r = icon->rectTransform()->GetScreenRect();
    engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // The icon lives on the canvas while the pieces fly in the world, so the aim is a world point.
    // Projected back through the camera it has to land within a pixel of the icon's centre.
    engine::Vector3 aim = Top().TargetIconWorldPosition(1);
    engine::Vector2 onScreen = h.WorldToScreen(aim);
    EXPECT_NEAR(onScreen.x, centre.x, 1.f);
    EXPECT_NEAR(onScreen.y, centre.y, 1.f);

    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(h.FastForwardUntil([&] { return b->state != GAME_STATE::WAITING_USER_SWAP; }, 10));
    // The tick replaces the number only at zero, so seeing it means that each piece the target
    // needed was counted.
    EXPECT_FALSE(Active("CanvasUITop/Top/Target/Item1/target1Amount"));
    EXPECT_TRUE(Active("CanvasUITop/Top/Target/Item1/target1Tick"));
}

TEST_F(HudTest, TheTargetPopupsIconsFlyToTheTopBar) {
    OpenLevelOne(OneSwapWin(12));
    ASSERT_TRUE(h.FastForwardUntil([] { return GameObject::Find("TargetPopup(Clone)") != nullptr; }, 10));
    // Filled in as it is made: the first frame it is drawn in (and its opening picture) shows
    // the targets already.
    GameObject* firstIcon = GameObject::Find("CanvasUIPopup/TargetPopup(Clone)/Target/Item1/target1");
    // Nothing has been stepped since the popup was found, so these checks see it just as it was
    // made.
    ASSERT_NE(firstIcon, nullptr);
    EXPECT_TRUE(firstIcon->activeSelf());
    EXPECT_FALSE(GameObject::Find("CanvasUIPopup/TargetPopup(Clone)/Target/Item2")->activeSelf());
    // The same checks after a frame, because the popup's own start-up must not undo what was
    // filled in.
    h.StepFrames(1);
    GameObject* popupIcon = GameObject::Find("CanvasUIPopup/TargetPopup(Clone)/Target/Item1/target1");
    ASSERT_NE(popupIcon, nullptr);
    EXPECT_TRUE(popupIcon->activeSelf());
    EXPECT_FALSE(GameObject::Find("CanvasUIPopup/TargetPopup(Clone)/Target/Item2")->activeSelf());
    // Late enough for the icons to have arrived and early enough for the popup to be open still,
    // which the next line confirms.
    h.StepSeconds(1.2);
    ASSERT_NE(GameObject::Find("TargetPopup(Clone)"), nullptr) << "still open";
    engine::Vector3 at = popupIcon->transform()->position();
    engine::Vector3 slot = GameObject::Find("CanvasUITop/Top/Target/Item1")->transform()->position();
    EXPECT_NEAR(at.x, slot.x, 1.f);
    EXPECT_NEAR(at.y, slot.y, 1.f);
}

// Where frames are drawn the targets card is also built ahead, hidden, for the renderer to make
// its pictures early: it must stay hidden and asleep while the real card opens, flies its
// targets off and closes, and a headless run builds none.
TEST_F(HudTest, TheTargetsCardBuiltAheadStaysHiddenAndAsleepAndHeadlessRunsBuildNone) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "frames drawn" : "headless");
        // Restores the flag in its destructor, so a failed ASSERT that leaves the test early, or
        // the continue below, can't leave later tests headless.
        struct Drawn {
            explicit Drawn(bool on) { engine::Screen::drawn = on; }
            ~Drawn() { engine::Screen::drawn = true; }
        } screen{drawn};
        // The flag is set before the scene loads, because the hidden card is built, or left out,
        // while the scene is being made.
        OpenLevelOne(OneSwapWin(12));
        GameObject* ahead =
            GameObject::Find("CanvasUIPopup")->transform()->Find("PopupsAhead")
                ? GameObject::Find("CanvasUIPopup")->transform()->Find("PopupsAhead")->gameObject()
                : nullptr;
        if (!drawn) {
            EXPECT_EQ(ahead, nullptr);
            continue;
        }
        ASSERT_NE(ahead, nullptr);
        ASSERT_EQ(ahead->transform()->children().size(), 1u);
        engine::Transform* icon = ahead->transform()->children()[0]->Find("Target/Item1/target1");
        ASSERT_NE(icon, nullptr);
        // Remembered before the real card opens; it is compared exactly at the end, since an icon
        // that never woke can't have moved at all.
        const engine::Vector3 at = icon->localPosition;
        ASSERT_TRUE(h.FastForwardUntil([] { return GameObject::Find("TargetPopup(Clone)") != nullptr; }, 10));
        // The two cards are alike, so the parent tells them apart: the one that opens must be a
        // new one, not the hidden one brought out.
        EXPECT_NE(GameObject::Find("TargetPopup(Clone)")->transform()->parent(), ahead->transform());
        // Enough for the real card to open, send its icons off and close.
        h.StepSeconds(3);
        EXPECT_EQ(GameObject::Find("TargetPopup(Clone)"), nullptr) << "closed";
        EXPECT_FALSE(ahead->activeSelf());
        EXPECT_EQ(icon->localPosition, at) << "the card built ahead woke and flew its targets";
    }
}

TEST_F(HudTest, AFirstWinShowsTheBonusFlyingIntoTheCoinBar) {
    GameData& data = Data();
    data.SavePlayerCoin(40);
    Play(OneSwapWin(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilWinPopup());
    h.StepFrames(2);
    const std::string popup = "CanvasUIPopup/WinPopup(Clone)/";
    EXPECT_EQ(TextAt(popup + "levelText"), "Level 1");
    EXPECT_EQ(TextAt(popup + "levelText1"), "Level 1");
    EXPECT_EQ(TextAt(popup + "Bonus/bonusText"), "+20");
    EXPECT_EQ(TextAt("CanvasUIPopup/CoinBar/Bg/Coin Amount"), "40") << "the balance before the bonus";
    // The bonus is saved at once, 40 + 20 = 60, while the label still shows 40: the flying coins
    // are for show, and leaving early loses nothing.
    EXPECT_EQ(data.GetPlayerCoin(), 60);
    // A new record: only the current score, then the banner.
    EXPECT_FALSE(Active(popup + "objGroupBestScore"));
    EXPECT_TRUE(Active(popup + "objGroupCurScore"));
    EXPECT_FALSE(Active(popup + "objKylucmoi"));
    // The banner comes late: it was still hidden two frames after the popup appeared.
    h.StepSeconds(2.2);
    EXPECT_TRUE(Active(popup + "objKylucmoi"));
    EXPECT_EQ(TextAt(popup + "objGroupCurScore/txCurScore1"), "60");

    // Coins fly one by one; the bonus counts down as the coin label counts up.
    h.StepSeconds(1.2);
    int bonus = std::stoi(TextAt(popup + "Bonus/bonusText"));
    int shown = std::stoi(TextAt("CanvasUIPopup/CoinBar/Bg/Coin Amount"));
    // Both labels are caught in mid-flight here, so the bonus must be strictly between 0 and 20
    // and the balance already above 40.
    EXPECT_GT(bonus, 0);
    EXPECT_LT(bonus, 20);
    EXPECT_GT(shown, 40);
    h.FastForward(5);
    EXPECT_EQ(TextAt(popup + "Bonus/bonusText"), "0");
    EXPECT_EQ(TextAt(popup + "Bonus/earnedText"), "+20 coins") << "the coin line keeps what was earned";
    EXPECT_EQ(TextAt("CanvasUIPopup/CoinBar/Bg/Coin Amount"), "60");
    EXPECT_FALSE(Active(popup + "objGroupCurScore/objImgNewRecord")) << "one new-record marker: the banner";
    EXPECT_TRUE(Played("coinBonus"));
    EXPECT_TRUE(Played("star1"));
    EXPECT_TRUE(Played("star2"));
    // A score of 60 earns two stars in this level, so the third sound must stay silent.
    EXPECT_FALSE(Played("star3"));
    auto* stars = GameObject::Find(popup + "Stars")->GetComponent<SkeletonAnimation>();
    // The order matters as well: the two-star animation first and its glass version after it.
    EXPECT_EQ(stars->played, (std::vector<std::string>{"star2", "star2_glass"}));

    // The run is counted and the win reported.
    EXPECT_EQ(K::OPEN_GAME_COUNT.Get(), 1);
    const std::vector<std::string>& lines = analytics->lines();
    // Must stop the test on failure, as both lines are read by index below.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Complete_Level\":\"Win_level_1\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"progression\":[\"WIN_LEVEL_1\",\"OPEN_GAME_COUNT_1\"],\"score\":60"),
              std::string::npos)
        << lines[1];
}

TEST_F(HudTest, WinningAgainBelowTheBestShowsBothScoresAndNoBonus) {
    GameData& data = Data();
    data.SavePlayerCoin(40);
    data.SaveLevelStatistics(1, 500, 1);
    // Marks level 1 as already paid, which is why the bonus below is 0 and the balance stays at
    // 40.
    K::BONUS_LEVEL_.Set(1, 1);
    Play(OneSwapWin(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilWinPopup());
    // Well past the 2.2 s after which a first win shows its banner, so the missing banner isn't
    // merely late.
    h.FastForward(4);
    const std::string popup = "CanvasUIPopup/WinPopup(Clone)/";
    EXPECT_EQ(TextAt(popup + "Bonus/bonusText"), "0");
    EXPECT_EQ(TextAt("CanvasUIPopup/CoinBar/Bg/Coin Amount"), "40");
    EXPECT_TRUE(Active(popup + "objGroupBestScore"));
    EXPECT_TRUE(Active(popup + "objGroupCurScore"));
    EXPECT_FALSE(Active(popup + "objGroupCurScore/objImgNewRecord"));
    EXPECT_FALSE(Active(popup + "objKylucmoi"));
    // The earlier 500 stays the best score and the 60 just played is shown beside it.
    EXPECT_EQ(TextAt(popup + "objGroupBestScore/txBestScore"), "500");
    EXPECT_EQ(TextAt(popup + "objGroupBestScore/txCurScore2"), "60");
    EXPECT_EQ(TextAt(popup + "BtnNext/Text"), "Next");
}

TEST_F(HudTest, EveryButtonOfTheLosePopupIsThereWithItsText) {
    // With one move and a swap that doesn't win, the level is lost as soon as the board settles.
    Play(OneSwapLoss(1));
    ASSERT_TRUE(SwapTheBlueRow());
    ASSERT_TRUE(RunUntilLosePopup());
    h.StepFrames(2);
    const std::string popup = "CanvasUIPopup/LosePopup(Clone)/";
    const std::pair<const char*, const char*> texts[] = {
        {"Title", "Out of moves!"},       {"LevelName", "1"},
        {"BtnKeep/Text", "+5 Moves"},     {"objBtnVideoReward/Text", "Watch a video"},
        {"BtnSkip/Text", "Skip level"},   {"btnReplayPos1/Text", "Replay"},
        {"btnReplayPos2/Text", "Replay"}, {"BtnExit/Text", "Exit"}};
    for (auto& [path, text] : texts) EXPECT_EQ(TextAt(popup + path), text) << path;
}

TEST_F(HudTest, TheOpeningTimelineShowsTheBarAfterOneAndAHalfSeconds) {
    OpenLevelOne(OneSwapWin(12));
    // The two steps come to 1.4 s and 1.6 s, either side of the moment when the timeline shows the
    // bar.
    h.StepSeconds(1.4);
    EXPECT_FALSE(Active("CanvasUITop/Top"));
    h.StepSeconds(0.2);
    EXPECT_TRUE(Active("CanvasUITop/Top"));
    // One play only: the timeline must not start again once the bar is shown.
    EXPECT_EQ(GameObject::Find("TimeLine")->GetComponent<PlayableDirector>()->playCount, 1);
}

TEST_F(HudTest, TheFiveMovesBoosterShowsItsLabelFlyingToTheMoves) {
    GameData& data = Data();
    data.SaveBeginFiveMoves(1);
    // Both parts are needed: a booster in stock, saved above, and the player's choice to use it on
    // this level.
    config().beginFiveMoves = true;
    Play(OneSwapWin(12));
    ASSERT_TRUE(h.FastForwardUntil([] { return GameObject::Find("Plus5Moves(Clone)") != nullptr; }, 3));
    // The choice is used up by the time the label flies, so it doesn't carry over to another
    // level.
    EXPECT_FALSE(config().beginFiveMoves);
    h.FastForward(2);
    // The level's 12 moves plus 5, counted once the label has reached the bar.
    EXPECT_EQ(TextAt("CanvasUITop/Top/Moves/movesText"), "17");
    h.FastForward(3);
    EXPECT_EQ(GameObject::Find("Plus5Moves(Clone)"), nullptr) << "removed 2 s after it arrived";
}

TEST_F(HudTest, ALongCascadeEncouragesWithOneOfFiveCheers) {
    Board* b = Play(OneSwapWin(12));
    auto* combo = static_cast<HudView*>(b->view.get())->scriptComboAction.get();
    ASSERT_NE(combo, nullptr);
    auto* skeleton = combo->gameObject()->GetComponent<SkeletonAnimation>();
    const std::vector<std::string> cheers{"cool", "good", "great", "excellent", "perfect"};
    // Paired with the cheers by position, so the two lists have to keep the same order. The fourth
    // clip's spelling is that of the sound's name.
    const std::vector<std::string> clips{"combo_cool", "combo_good", "combo_great", "combo_exellent",
                                         "combo_perfect"};
    // The cheer may differ from call to call, so several rounds are played and each is checked
    // against its own pair.
    for (int k = 0; k < 10; ++k) {
        // Forgets the sounds of the round before, which could otherwise satisfy the check with an
        // earlier clip.
        engine::Audio::Reset();
        b->ShowInspiringPopup();
        auto it = std::find(cheers.begin(), cheers.end(), skeleton->Current());
        ASSERT_NE(it, cheers.end()) << skeleton->Current();
        EXPECT_TRUE(Played(clips[size_t(it - cheers.begin())])) << "the clip paired with " << *it;
    }
    EXPECT_FALSE(TextAt("CanvasUITop/ComboAction/Text").empty());
}
