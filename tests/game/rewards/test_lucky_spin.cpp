// The lucky spin: the prize of every sector, the wheel stopping on the sector it pays, the free
// turn once per 24 hours, paid turns, and stored times that cannot be trusted.

#include <cmath>
#include <map>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/data/StoreKeys.h"
#include "game/rewards/FortuneWheel.h"
#include "tests/game/rewards/RewardsFixture.h"

using namespace engine;

namespace {

class LuckySpin : public RewardsTest {
public:
    using RewardsTest::Pass;

protected:
    GameObject* popup = nullptr;
    FortuneWheelManager* wheel = nullptr;

    void OpenWheel() {
        popup = Open(FortuneWheelManager::kTemplate);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->name, FortuneWheelManager::kPopupName);
        wheel = popup->GetComponent<FortuneWheelManager>();
        ASSERT_NE(wheel, nullptr);
    }
    // A turn to stop angle 30 x (index + 1), run to its end.
    void Spin(bool free, int index) {
        wheel->TurnWheel(free, index);
        ASSERT_TRUE(wheel->_isStarted);
        h.StepSeconds(FortuneWheelManager::kSpinSeconds + 0.1);
        ASSERT_FALSE(wheel->_isStarted);
    }
    std::string Countdown() { return TextAt(popup, "NextTurnTimer/Time"); }
    int32_t Stock(LUCKY_SPIN_REWARDS award) {
        GameData& d = data();
        switch (award) {
            case LUCKY_SPIN_REWARDS::SINGLE_BREAKER_REWARD:
                return d.GetSingleBreaker();
            case LUCKY_SPIN_REWARDS::ROW_BREAKER_REWARD:
                return d.GetRowBreaker();
            case LUCKY_SPIN_REWARDS::COL_BREAKER_REWARD:
                return d.GetColumnBreaker();
            case LUCKY_SPIN_REWARDS::RAINBOW_BREAKER_REWARD:
                return d.GetRainbowBreaker();
            case LUCKY_SPIN_REWARDS::OVEN_BREAKER_REWARD:
                return d.GetOvenBreaker();
            case LUCKY_SPIN_REWARDS::BEGIN_FIVE_MOVE_REWARD:
                return d.GetBeginFiveMoves();
            case LUCKY_SPIN_REWARDS::BEGIN_RAINBOW_REWARD:
                return d.GetBeginRainbow();
            case LUCKY_SPIN_REWARDS::BEGIN_BOMB_BREAKER_REWARD:
                return d.GetBeginBombBreaker();
            default:
                return d.GetPlayerCoin();
        }
    }
};

TEST_F(LuckySpin, FirstOpeningHasTheFreeTurnReady) {
    EXPECT_FALSE(StoreKeys::LAST_FREE_TURN_TIME_TICKS.Has());
    OpenWheel();
    EXPECT_EQ(Countdown(), "  Ready!");
    EXPECT_TRUE(wheel->_isFreeTurnAvailable);
    EXPECT_TRUE(At(popup, "BtnFreeTurn")->activeSelf());
    EXPECT_FALSE(At(popup, "BtnPaidTurn")->activeSelf());
    EXPECT_TRUE(FortuneWheelManager::IsFreeTurnReady());
}

// Stop angle a = 30 k lands on Sector(13 - k) for k = 1..11 and a = 360 on Sector1: the table
// of default prizes, each paid once into the store (boosters add to the stock already held).
TEST_F(LuckySpin, EveryStopAnglePaysItsSectorsPrize) {
    struct Case {
        int index;  // stop angle 30 x (index + 1)
        int sector;
        LUCKY_SPIN_REWARDS prize;
        int32_t gain;
    };
    const Case cases[] = {
        {11, 1, LUCKY_SPIN_REWARDS::THIRTY_COINS_REWARD, 30},
        {10, 2, LUCKY_SPIN_REWARDS::SINGLE_BREAKER_REWARD, 2},
        {9, 3, LUCKY_SPIN_REWARDS::ROW_BREAKER_REWARD, 2},
        {8, 4, LUCKY_SPIN_REWARDS::TEN_COINS_REWARD, 10},
        {7, 5, LUCKY_SPIN_REWARDS::COL_BREAKER_REWARD, 2},
        {6, 6, LUCKY_SPIN_REWARDS::RAINBOW_BREAKER_REWARD, 2},
        {5, 7, LUCKY_SPIN_REWARDS::TWENTY_COINS_REWARD, 20},
        {4, 8, LUCKY_SPIN_REWARDS::OVEN_BREAKER_REWARD, 2},
        {3, 9, LUCKY_SPIN_REWARDS::BEGIN_FIVE_MOVE_REWARD, 2},
        {2, 10, LUCKY_SPIN_REWARDS::FIVE_COINS_REWARD, 5},
        {1, 11, LUCKY_SPIN_REWARDS::BEGIN_RAINBOW_REWARD, 2},
        {0, 12, LUCKY_SPIN_REWARDS::BEGIN_BOMB_BREAKER_REWARD, 2},
    };
    OpenWheel();
    data().SavePlayerCoin(1000);
    data().SaveSingleBreaker(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("sector " + std::to_string(c.sector));
        EXPECT_EQ(wheel->SectorPrize(c.sector), c.prize);
        const int32_t coinsBefore = data().GetPlayerCoin();
        const int32_t before = Stock(c.prize);
        Spin(false, c.index);
        EXPECT_EQ(FortuneWheelManager::SectorAtRestAngle(int(wheel->_startAngle)), c.sector);
        const bool coins = LuckySpinCoins(c.prize) > 0;
        EXPECT_EQ(Stock(c.prize), before + c.gain - (coins ? wheel->_turnCost : 0));
        if (!coins) {
            EXPECT_EQ(data().GetPlayerCoin(), coinsBefore - wheel->_turnCost);
        }
        EXPECT_EQ(TextAt(popup, "Reward/Amount"), "+" + std::to_string(c.gain));
        EXPECT_TRUE(At(popup, "Reward")->activeSelf());
        h.StepSeconds(2.1);
        EXPECT_FALSE(At(popup, "Reward")->activeSelf());
    }
}

// What the player sees: when the wheel stops, the icon of the sector that was paid stands
// straight under the pointer, upright, and the wheel slowed down before stopping.
TEST_F(LuckySpin, TheWheelStopsWithThePaidSectorUnderThePointer) {
    OpenWheel();
    data().SavePlayerCoin(1000);
    GameObject* circle = At(popup, "Circle");
    for (int index : {0, 4, 11, 6}) {
        SCOPED_TRACE("index " + std::to_string(index));
        TakePlayed();
        float last = circle->transform()->localRotation;
        wheel->TurnWheel(false, index);
        float fastest = 0, lastStep = 0;
        for (int f = 0; f < 250 && wheel->_isStarted; ++f) {
            h.StepFrames(1);
            float a = circle->transform()->localRotation;
            if (wheel->_isStarted) {
                fastest = std::max(fastest, std::fabs(a - last));
                lastStep = std::fabs(a - last);
            }
            last = a;
        }
        ASSERT_FALSE(wheel->_isStarted);
        EXPECT_LT(lastStep, fastest / 20) << "no slowing down";
        const int sector = FortuneWheelManager::SectorAtRestAngle(int(wheel->_startAngle));
        ASSERT_GE(sector, 1);
        const Vector3 centre = circle->transform()->position();
        const Vector3 icon = At(circle, "Sector" + std::to_string(sector) + "/Icon")->transform()->position();
        EXPECT_NEAR(icon.x, centre.x, 0.5f);
        EXPECT_GT(icon.y, centre.y);
        EXPECT_NEAR(
            std::remainder(At(circle, "Sector" + std::to_string(sector))->transform()->rotation(), 360.f), 0,
            0.01f);
        // Five full turns and the sectors on top: a tick for every peg that passed the pointer.
        int ticks = 0;
        for (const std::string& clip : TakePlayed()) ticks += clip == wheel->tickClip;
        EXPECT_GE(ticks, 60);
        EXPECT_LE(ticks, 72);
    }
}

// The close button is off while the wheel turns; a wheel taken away mid-spin (a scene change)
// still pays what the turn drew.
TEST_F(LuckySpin, ATurnAlwaysPaysItsPrize) {
    OpenWheel();
    data().SavePlayerCoin(0);
    wheel->TurnWheel(true, 11);  // Sector1: 30 coins
    h.StepFrames(2);
    EXPECT_FALSE(Interactable(popup, "BtnClose"));
    h.StepSeconds(1);
    GameObject::Destroy(popup);
    h.StepFrames(1);
    EXPECT_EQ(data().GetPlayerCoin(), 30);
}

TEST_F(LuckySpin, TheDrawIsUniformOverTheTwelveSectors) {
    Random::InitState(7);
    OpenWheel();
    std::map<int, int> seen;
    for (int k = 0; k < 2400; ++k) {
        wheel->_isStarted = false;
        wheel->_isFreeTurnAvailable = false;
        data().SavePlayerCoin(100);
        wheel->TurnWheel(false);
        seen[int(std::lround(-wheel->_finalAngle)) - 1800]++;
    }
    ASSERT_EQ(seen.size(), 12u);
    for (auto [angle, count] : seen) {
        EXPECT_EQ(angle % 30, 0);
        EXPECT_GT(count, 140) << angle;  // 200 expected
        EXPECT_LT(count, 260) << angle;
    }
}

// The free turn comes back exactly 24 hours after it was taken.
TEST_F(LuckySpin, TheFreeTurnReturnsAfterTwentyFourHours) {
    OpenWheel();
    data().SavePlayerCoin(0);
    wheel->TurnWheel(true, 3);
    const LocalTime taken = StoredTicks(StoreKeys::LAST_FREE_TURN_TIME_TICKS);
    EXPECT_NEAR(Since(taken), 0, 0.001);
    h.StepFrames(1);
    EXPECT_FALSE(wheel->_isFreeTurnAvailable);
    EXPECT_EQ(Countdown(), "  23:59:59");
    EXPECT_TRUE(At(popup, "BtnPaidTurn")->activeSelf());
    EXPECT_FALSE(Interactable(popup, "BtnPaidTurn")) << "no coins for a paid turn";
    h.StepSeconds(4.5);
    Pass(24 * 3600 - 1.5 - Since(taken));  // 1.5 s before the day is over
    h.StepFrames(1);
    EXPECT_FALSE(wheel->_isFreeTurnAvailable);
    EXPECT_EQ(Countdown(), "  00:00:01");
    EXPECT_FALSE(FortuneWheelManager::IsFreeTurnReady());
    Pass(2.0);
    h.StepFrames(1);
    EXPECT_TRUE(wheel->_isFreeTurnAvailable);
    EXPECT_EQ(Countdown(), "  Ready!");
    EXPECT_TRUE(FortuneWheelManager::IsFreeTurnReady());
}

TEST_F(LuckySpin, APaidTurnNeedsTheWholePrice) {
    OpenWheel();
    Spin(true, 0);  // the free one is used
    for (int32_t balance : {24, 25}) {
        SCOPED_TRACE(balance);
        data().SavePlayerCoin(balance);
        wheel->_currentCoinsAmount = balance;
        h.StepFrames(1);
        EXPECT_EQ(Interactable(popup, "BtnPaidTurn"), balance >= 25);
        wheel->TurnWheelButtonClick();
        EXPECT_EQ(wheel->_isStarted, balance >= 25);
        if (!wheel->_isStarted) continue;
        EXPECT_EQ(data().GetPlayerCoin(), 0);
        EXPECT_EQ(TextAt(popup, "Cost"), "-25");
        h.StepFrames(1);
        EXPECT_FALSE(Interactable(popup, "BtnPaidTurn")) << "switched off while the wheel turns";
        h.StepSeconds(4.2);
        const int sector = FortuneWheelManager::SectorAtRestAngle(int(wheel->_startAngle));
        EXPECT_EQ(data().GetPlayerCoin(), LuckySpinCoins(wheel->SectorPrize(sector)));
    }
}

// The clock set back, or a stored time that cannot be read: no free turn now, no crash, and
// the wait starts again from the present so the next free turn comes a day later.
TEST_F(LuckySpin, AnUntrustworthyStoredTimeGivesNoFreeTurnUntilADayLater) {
    struct Case {
        const char* name;
        std::function<void(LuckySpin&)> spoil;
    };
    const Case cases[] = {
        {"clock set back two days", [](LuckySpin& t) { t.Pass(-2 * 86400.0); }},
        {"garbage", [](LuckySpin&) { StoreKeys::LAST_FREE_TURN_TIME_TICKS.Set("yesterday"); }},
        {"negative ticks", [](LuckySpin&) { StoreKeys::LAST_FREE_TURN_TIME_TICKS.Set("-5"); }},
        {"overflowing ticks",
         [](LuckySpin&) { StoreKeys::LAST_FREE_TURN_TIME_TICKS.Set("99999999999999999999999"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreKeys::LAST_FREE_TURN_TIME_TICKS.Set(ToTicksText(Clock::Now().AddDays(-1)));  // due now
        c.spoil(*this);
        OpenWheel();
        EXPECT_FALSE(wheel->_isFreeTurnAvailable);
        EXPECT_EQ(Countdown(), "  24:00:00");
        EXPECT_NEAR(Since(StoredTicks(StoreKeys::LAST_FREE_TURN_TIME_TICKS)), 0, 0.1) << "repaired to now";
        Pass(24 * 3600.0 - 1);
        h.StepFrames(1);
        EXPECT_FALSE(wheel->_isFreeTurnAvailable);
        Pass(1);
        h.StepFrames(1);
        EXPECT_TRUE(wheel->_isFreeTurnAvailable);
        wheel->TurnWheel(true, 2);
        EXPECT_NEAR(Since(StoredTicks(StoreKeys::LAST_FREE_TURN_TIME_TICKS)), 0, 0.001)
            << "a valid time again";
        h.StepSeconds(4.2);
        GameObject::DestroyImmediate(popup);
        now = Start();
    }
}

TEST_F(LuckySpin, TheMapBadgeShowsTheFirstTimeThenFollowsTheFreeTurn) {
    auto makeButton = [] {
        GameObject* button = GameObject::Create("LuckySpin");
        GameObject* badge = GameObject::Create("Notif", button->transform());
        badge->SetActive(false);
        button->AddComponent<LuckySprinButton>()->pObjNotif = badge;
        return badge;
    };
    GameObject* badge = makeButton();
    h.StepFrames(1);
    EXPECT_TRUE(badge->activeSelf()) << "the very first map visit";
    EXPECT_EQ(StoreKeys::FIRST_CHECK_LUCKY.Get(), 1);
    GameObject::DestroyImmediate(GameObject::Find("LuckySpin"));

    StoreKeys::LAST_FREE_TURN_TIME_TICKS.Set(ToTicksText(Clock::Now().AddSeconds(-3600)));
    badge = makeButton();
    h.StepFrames(1);
    EXPECT_FALSE(badge->activeSelf());
    Pass(23 * 3600.0);
    h.StepSeconds(1.1);
    EXPECT_TRUE(badge->activeSelf()) << "checked 1 s after the map starts";

    // Taking the free turn makes the wheel ask the button again.
    OpenWheel();
    Spin(true, 5);
    h.StepSeconds(1.1);
    EXPECT_FALSE(badge->activeSelf());
}

}  // namespace

// A turn stores its prize with its price; a process that ends before the wheel stops pays it
// at the next start, once, and a turn that stops normally leaves nothing behind.
TEST_F(LuckySpin, APrizeCutShortByAnEndedProcessIsPaidOnceAtTheNextStart) {
    OpenWheel();
    data().SavePlayerCoin(100);
    wheel->TurnWheel(false, 11);  // 25 coins for Sector1: 30 coins
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Get(), int(LUCKY_SPIN_REWARDS::THIRTY_COINS_REWARD));
    // The process ends mid-spin: the wheel never stops and nothing runs its clean-up.
    wheel->_isStarted = false;
    GameObject::DestroyImmediate(popup);
    EXPECT_EQ(data().GetPlayerCoin(), 75);

    EXPECT_TRUE(FortuneWheelManager::PayPendingPrize());
    EXPECT_EQ(data().GetPlayerCoin(), 105);
    EXPECT_FALSE(StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Has());
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_FALSE(FortuneWheelManager::PayPendingPrize());
    EXPECT_EQ(data().GetPlayerCoin(), 105);

    OpenWheel();
    const int32_t moves = data().GetBeginFiveMoves();
    Spin(true, 3);  // Sector9: five extra moves
    EXPECT_FALSE(StoreKeys::LUCKY_SPIN_PENDING_PRIZE.Has());
    EXPECT_EQ(data().GetBeginFiveMoves(), moves + FortuneWheelManager::kBoosterRewardCount);
    EXPECT_FALSE(FortuneWheelManager::PayPendingPrize());
}
