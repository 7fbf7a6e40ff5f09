// The daily reward calendar: one claim per 24 hours along the ladder, missed days only delay
// it, the last day's boosters, the ladder starting over, the popup's day faces, the map's
// automatic opening, and stored times that cannot be trusted.

#include <set>

#include "engine/core/Random.h"
#include "game/rewards/RewardPayments.h"
#include "tests/game/rewards/RewardsFixture.h"

using namespace engine;

namespace {

class DailyRewardsTest : public RewardsTest {
public:
    using RewardsTest::Pass;

protected:
    DailyRewards& calendar() { return *DailyRewards::Instance(); }

    // The popup, opened as the map opens it.
    GameObject* OpenCalendar() {
        GameObject* p = Open(DailyRewards::kTemplate);
        EXPECT_NE(p, nullptr);
        if (p) {
            EXPECT_EQ(p->name, DailyRewards::kPopupName);
        }
        return p;
    }
    static DailyRewardStatus Status(GameObject* popup, int day) {
        return At(popup, "Day" + std::to_string(day))->GetComponent<DailyRewardUI>()->m_pStatus;
    }
    std::vector<DailyRewardStatus> Statuses(GameObject* popup) {
        std::vector<DailyRewardStatus> out;
        for (int d = 1; d <= 7; ++d) out.push_back(Status(popup, d));
        return out;
    }
    // Claims the day that is available, with the popup's collect button.
    void Collect(GameObject* popup, int day) { Press(popup, "Day" + std::to_string(day) + "/BtnCollect"); }
    void ClosePopups() {
        for (const char* name : {DailyRewards::kPopupName, RewardPayments::kRewardShowName})
            if (GameObject* g = GameObject::Find(name)) GameObject::DestroyImmediate(g);
    }
};

using S = DailyRewardStatus;
constexpr S C = S::COLLECTED, A = S::AVAILABLE, N = S::NOT_AVAILABLE;

TEST_F(DailyRewardsTest, ANewPlayerMayClaimDayOneAtOnce) {
    GameObject* badge = GameObject::Create("Notif");
    badge->SetActive(false);
    calendar().pObjNotifDaily = badge;
    calendar().CheckRewards();
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_TRUE(badge->activeSelf());
    GameObject* popup = OpenCalendar();
    EXPECT_EQ(Statuses(popup), (std::vector<S>{A, N, N, N, N, N, N}));
    EXPECT_FALSE(At(popup, "TimeDue")->activeSelf()) << "no countdown while a day is available";
    EXPECT_TRUE(Interactable(popup, "Day1/BtnCollect"));
    EXPECT_FALSE(Interactable(popup, "Day2/BtnCollect"));
    EXPECT_EQ(TextAt(popup, "Day3/Reward"), "40 Coins");
}

// A claim at 10:00 makes the next day claimable at 10:00 the next day, not a second earlier;
// three days later it is still only the next day.
TEST_F(DailyRewardsTest, ClaimsAreADayApartAndMissedDaysOnlyDelay) {
    GameObject* popup = OpenCalendar();
    Collect(popup, 1);
    EXPECT_EQ(data().GetPlayerCoin(), 20);
    EXPECT_EQ(StoreKeys::LAST_REWARD.Get(), 1);
    ASSERT_TRUE(ParseRoundTripText(StoreKeys::LAST_REWARD_TIME.Get()));
    const LocalTime claimed = *ParseRoundTripText(StoreKeys::LAST_REWARD_TIME.Get());
    EXPECT_EQ(Statuses(popup), (std::vector<S>{C, N, N, N, N, N, N}));
    ASSERT_TRUE(At(popup, "TimeDue")->activeSelf());
    h.StepFrames(1);
    EXPECT_EQ(TextAt(popup, "TimeDue"), "Return in 23:59:59 to claim your reward");

    ClosePopups();
    Pass(24 * 3600 - 1 - Since(claimed));
    calendar().CheckRewards();
    EXPECT_EQ(calendar().availableReward, 0);
    Pass(1);
    calendar().CheckRewards();
    EXPECT_EQ(calendar().availableReward, 2);

    Pass(3 * 86400);
    popup = OpenCalendar();
    EXPECT_EQ(Statuses(popup), (std::vector<S>{C, A, N, N, N, N, N}));
    Collect(popup, 2);
    EXPECT_EQ(data().GetPlayerCoin(), 20 + 30);
    EXPECT_EQ(Statuses(popup), (std::vector<S>{C, C, N, N, N, N, N}));
}

// After the last day is collected the next claim is day 1 again, and the earlier days show as
// not collected.
TEST_F(DailyRewardsTest, TheLadderStartsOverAfterTheLastDay) {
    StoreKeys::LAST_REWARD.Set(6);
    StoreKeys::LAST_REWARD_TIME.Set(ToRoundTripText(Clock::Now().AddDays(-1)));
    GameObject* popup = OpenCalendar();
    EXPECT_EQ(Statuses(popup), (std::vector<S>{C, C, C, C, C, C, A}));
    Collect(popup, 7);
    EXPECT_EQ(Statuses(popup), (std::vector<S>{C, C, C, C, C, C, C}));
    EXPECT_TRUE(At(popup, "TimeDue")->activeSelf());
    ClosePopups();
    Pass(86400);
    popup = OpenCalendar();
    EXPECT_EQ(Statuses(popup), (std::vector<S>{A, N, N, N, N, N, N}));
    Collect(popup, 1);
    EXPECT_EQ(StoreKeys::LAST_REWARD.Get(), 1);
}

TEST_F(DailyRewardsTest, TheLastDayPaysItsCoinsAndTwoDifferentBoosters) {
    std::set<RewardType> kinds;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        data().SavePlayerCoin(5);
        data().SaveRowBreaker(1);
        DailyRewards::PayDay(7);
        GameData& d = data();
        EXPECT_EQ(d.GetPlayerCoin(), 105);
        EXPECT_EQ(d.eReward_1, RewardType::COINS);
        EXPECT_EQ(d.iRewardNum_1, 100);
        EXPECT_NE(d.eReward_2, d.eReward_3);
        int32_t rowsAdded = 0;
        for (auto [type, num] :
             {std::pair{d.eReward_2, d.iRewardNum_2}, std::pair{d.eReward_3, d.iRewardNum_3}}) {
            EXPECT_GE(int(type), 1);
            EXPECT_LE(int(type), 5);
            EXPECT_GE(num, 1);
            EXPECT_LE(num, 2);
            kinds.insert(type);
            if (type == RewardType::ROW) rowsAdded += num;
        }
        EXPECT_EQ(d.GetRowBreaker(), 1 + rowsAdded) << "added to the stock held";
        EXPECT_NE(GameObject::Find(RewardPayments::kRewardShowName), nullptr);
        ClosePopups();
        h.StepFrames(1);
    }
    EXPECT_EQ(kinds.size(), 5u);
    // An earlier day pays coins only.
    DailyRewards::PayDay(3);
    EXPECT_EQ(data().eReward_2, RewardType::NONE);
    EXPECT_EQ(data().eReward_1, RewardType::COINS);
    EXPECT_EQ(data().iRewardNum_1, 40);
}

// The clock set back, or a stored time that cannot be read: no claim now, no crash; the wait
// starts again from the present, and the claim a day later stores a good time again.
TEST_F(DailyRewardsTest, AnUntrustworthyStoredTimeGivesNoClaimUntilADayLater) {
    struct Case {
        const char* name;
        std::function<void(DailyRewardsTest&)> spoil;
    };
    const Case cases[] = {
        {"clock set back past the last claim", [](DailyRewardsTest& t) { t.Pass(-4 * 86400.0); }},
        {"garbage", [](DailyRewardsTest&) { StoreKeys::LAST_REWARD_TIME.Set("last Tuesday"); }},
        {"a month 13",
         [](DailyRewardsTest&) { StoreKeys::LAST_REWARD_TIME.Set("2024-13-05T10:00:00.0000000+01:00"); }},
        {"ticks where text belongs",
         [](DailyRewardsTest&) { StoreKeys::LAST_REWARD_TIME.Set("638452836000000000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreKeys::LAST_REWARD.Set(2);
        StoreKeys::LAST_REWARD_TIME.Set(ToRoundTripText(Clock::Now().AddDays(-3)));  // day 3 is due
        c.spoil(*this);
        GameObject* popup = OpenCalendar();
        EXPECT_EQ(Statuses(popup), (std::vector<S>{C, C, N, N, N, N, N}));
        ASSERT_TRUE(ParseRoundTripText(StoreKeys::LAST_REWARD_TIME.Get()));
        EXPECT_NEAR(Since(*ParseRoundTripText(StoreKeys::LAST_REWARD_TIME.Get())), 0, 0.1)
            << "repaired to now";
        calendar().ClaimPrize(3);
        EXPECT_EQ(StoreKeys::LAST_REWARD.Get(), 2) << "nothing claimed";
        ClosePopups();
        Pass(86400);
        popup = OpenCalendar();
        EXPECT_EQ(Status(popup, 3), A);
        Collect(popup, 3);
        EXPECT_EQ(StoreKeys::LAST_REWARD.Get(), 3);
        ClosePopups();
        now = Start();
    }
}

// The map asks when it starts: the very first occasion only remembers it came; later ones
// open the calendar after 1 s, once per run, and only when a day can be claimed.
TEST_F(DailyRewardsTest, TheMapOpensTheCalendarByItselfFromTheSecondOccasion) {
    calendar().CheckOpenAtMapStart();
    h.StepSeconds(1.5);
    EXPECT_EQ(GameObject::Find(DailyRewards::kPopupName), nullptr);
    EXPECT_EQ(StoreKeys::DAILY_REWARD_START.Get(), 1);

    calendar().CheckOpenAtMapStart();
    h.StepSeconds(0.9);
    EXPECT_EQ(GameObject::Find(DailyRewards::kPopupName), nullptr) << "not before 1 s";
    EXPECT_NE(GameObject::Find("DailyRewardBlocker"), nullptr) << "touches are held meanwhile";
    h.StepSeconds(0.2);
    EXPECT_NE(GameObject::Find(DailyRewards::kPopupName), nullptr);
    h.StepFrames(1);
    EXPECT_EQ(GameObject::Find("DailyRewardBlocker"), nullptr);
    ClosePopups();

    calendar().CheckOpenAtMapStart();
    h.StepSeconds(1.5);
    EXPECT_EQ(GameObject::Find(DailyRewards::kPopupName), nullptr) << "once per run";

    // The next run, with today's reward already claimed.
    DailyRewards::isCheckReward = false;
    StoreKeys::LAST_REWARD.Set(1);
    StoreKeys::LAST_REWARD_TIME.Set(ToRoundTripText(Clock::Now().AddSeconds(-3600)));
    calendar().CheckOpenAtMapStart();
    h.StepSeconds(1.5);
    EXPECT_EQ(GameObject::Find(DailyRewards::kPopupName), nullptr);
}

TEST_F(DailyRewardsTest, AClaimShowsItsCoinsInTheRewardPopup) {
    GameObject* popup = OpenCalendar();
    Collect(popup, 1);
    GameObject* shown = GameObject::Find(RewardPayments::kRewardShowName);
    ASSERT_NE(shown, nullptr);
    h.StepFrames(1);
    EXPECT_EQ(TextAt(shown, "Title"), "Congrats you got Reward!");
    EXPECT_TRUE(At(shown, "Rewards/Reward0")->activeSelf());
    EXPECT_EQ(TextAt(shown, "Rewards/Reward0/Text"), "20 Coins");
    EXPECT_FALSE(Interactable(popup, "Day1/BtnCollect"));
}

}  // namespace
