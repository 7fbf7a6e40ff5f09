// Coins for adverts: the free-coins popup's three offers, what a watched, skipped or missing
// advert does, and the reward popup's rows.

#include <algorithm>

#include "game/rewards/RewardPayments.h"
#include "tests/game/rewards/RewardsFixture.h"

using namespace engine;

namespace {

// Adds a count of coin announcements to the fixture, so a test can tell one payment from two or
// none, apart from the balance.
class VideoRewards : public RewardsTest {
protected:
    GameObject* OpenFreeCoins() {
        GameObject* p = Open(VideoFreeCoinController::kTemplate);
        EXPECT_NE(p, nullptr);
        return p;
    }
    int coinAnnouncements = 0;
    // Initialised after the base constructor has installed the services, which Rewards::Current()
    // relies on. The callback holds this, so the destructor must remove it before the counter goes
    // away.
    CallbackList::Id listener = Rewards::Current().OnAddCoin().Add([this] { ++coinAnnouncements; });
    ~VideoRewards() override { VideoFreeCoinController::OnAddCoin.Remove(listener); }
};

TEST_F(VideoRewards, WithoutAnAdvertEveryOfferSaysItIsNotReady) {
    GameObject* popup = OpenFreeCoins();
    for (const char* pack : {"PackAdmob", "PackVidra", "PackAdmobFull"}) {
        SCOPED_TRACE(pack);
        EXPECT_TRUE(At(popup, pack)->activeSelf());
        EXPECT_FALSE(Interactable(popup, std::string(pack) + "/BtnWatch"));
        EXPECT_EQ(TextAt(popup, std::string(pack) + "/Status"), "Not ready yet");
    }
    EXPECT_EQ(TextAt(popup, "Notif"), VideoFreeCoinController::kNoVideo);

    // A video that finishes loading while the popup is open switches its offer on.
    adverts->vidraReady = true;
    // One frame is enough for the open popup to notice the advert. The second offer must stay off,
    // which shows that readiness is tracked per source.
    h.StepFrames(1);
    EXPECT_TRUE(Interactable(popup, "PackVidra/BtnWatch"));
    EXPECT_FALSE(Interactable(popup, "PackAdmob/BtnWatch"));
    // A single ready offer is enough to clear the notice, though the others are still waiting.
    EXPECT_EQ(TextAt(popup, "Notif"), "");
}

TEST_F(VideoRewards, AWatchedVideoPaysItsCoinsAndShowsThem) {
    struct Case {
        const char* pack;
        bool admob;
        int coins;
        const char* placement;
        const char* request;
    };
    const Case cases[] = {
        {"PackAdmob", true, 20, "WATCHADSFREECOIN_AdmobVideo", "rewarded admob"},
        {"PackVidra", false, 20, "WATCHADSFREECOIN_VidraVideo", "rewarded vidra"},
    };
    // Differs from the 20 in the table, so the second case proves that the amount is read from the
    // settings and not fixed in the popup.
    Configure::instance->vidraAdsCoin = 15;
    // Taken by value because the table is const and the Vidra amount is overwritten below.
    for (Case c : cases) {
        SCOPED_TRACE(c.pack);
        if (!c.admob) c.coins = 15;
        // Starting from 7 tells adding from overwriting: the Admob case must end at 27 and the
        // Vidra case at 22.
        data().SavePlayerCoin(7);
        coinAnnouncements = 0;
        analytics->Clear();
        adverts->admobReady = adverts->vidraReady = true;
        GameObject* popup = OpenFreeCoins();
        Press(popup, std::string(c.pack) + "/BtnWatch");
        ASSERT_TRUE(adverts->VideoShowing());
        EXPECT_EQ(adverts->requests.back(), c.request);
        EXPECT_EQ(data().GetPlayerCoin(), 7) << "nothing before the end";
        // True means watched to the end. The payment is checked straight afterwards with no frame
        // stepped, so it has to happen inside this call.
        ASSERT_TRUE(adverts->EndVideo(true));
        EXPECT_EQ(data().GetPlayerCoin(), 7 + c.coins);
        EXPECT_EQ(coinAnnouncements, 1);
        GameObject* shown = GameObject::Find(RewardPayments::kRewardShowName);
        ASSERT_NE(shown, nullptr);
        h.StepFrames(1);
        EXPECT_EQ(TextAt(shown, "Rewards/Reward0/Text"), std::to_string(c.coins) + " Coins");
        ASSERT_EQ(analytics->lines().size(), 1u);
        // CurCoin is the balance after the payment: the Admob case expects
        // "WATCHADSFREECOIN_AdmobVideo:CurLevel_1:CurCoin_27:AddAmount_20".
        const std::string text = std::string(c.placement) + ":CurLevel_1:CurCoin_" +
                                 std::to_string(7 + c.coins) + ":AddAmount_" + std::to_string(c.coins);
        EXPECT_NE(analytics->lines()[0].find(text), std::string::npos) << analytics->lines()[0];
        Press(shown, "BtnOK");
        h.StepFrames(1);
        EXPECT_EQ(GameObject::Find(RewardPayments::kRewardShowName), nullptr);
        // The popup is removed at once so that the next case opens a fresh one and its lookups
        // cannot meet this one.
        GameObject::DestroyImmediate(popup);
    }
}

TEST_F(VideoRewards, ASkippedVideoPaysNothingAndSaysSo) {
    data().SavePlayerCoin(7);
    adverts->admobReady = true;
    GameObject* popup = OpenFreeCoins();
    Press(popup, "PackAdmob/BtnWatch");
    // False stands for a skipped video: the balance, the announcements and the reward popup must
    // stay untouched, and the notice is the one thing that changes.
    ASSERT_TRUE(adverts->EndVideo(false));
    EXPECT_EQ(data().GetPlayerCoin(), 7);
    EXPECT_EQ(coinAnnouncements, 0);
    EXPECT_EQ(TextAt(popup, "Notif"), "Video was skipped.\n You lose your Reward!");
    EXPECT_EQ(GameObject::Find(RewardPayments::kRewardShowName), nullptr);
}

// The full-screen offer pays when its advert is dismissed, once, and only the advert it asked for.
TEST_F(VideoRewards, TheFullScreenOfferPaysWhenItsAdvertCloses) {
    data().SavePlayerCoin(0);
    VideoFreeCoinController::OnAdsFullClosed.Raise();  // someone else's advert
    adverts->interstitialReady = true;
    GameObject* popup = OpenFreeCoins();
    // The popup is open now but has not asked for an advert, so this closing must not pay either.
    VideoFreeCoinController::OnAdsFullClosed.Raise();
    EXPECT_EQ(data().GetPlayerCoin(), 0);
    Press(popup, "PackAdmobFull/BtnWatch");
    EXPECT_EQ(adverts->requests.back(), "interstitial FreeCoin");
    // Asking for the advert pays nothing by itself; the coins wait for the closing event.
    EXPECT_EQ(data().GetPlayerCoin(), 0);
    VideoFreeCoinController::OnAdsFullClosed.Raise();
    // The second closing finds no request outstanding. Paying on both would give 20 instead of 10.
    VideoFreeCoinController::OnAdsFullClosed.Raise();
    EXPECT_EQ(data().GetPlayerCoin(), 10);
}

// Each waiting reward shows its own row, in the popup's order; kinds not waiting stay hidden.
TEST_F(VideoRewards, TheRewardPopupShowsOneRowPerWaitingReward) {
    struct Case {
        RewardType t1, t2, t3;
        std::vector<int> rows;
        std::vector<std::string> texts;
    };
    // Rows and texts run in parallel, in the order of the three reward slots. In the second case
    // SWITCH sits in slot two and uses row 5, while SINGLE in slot three uses row 1.
    const Case cases[] = {
        {RewardType::COINS, RewardType::ROW, RewardType::NONE, {0, 2}, {"25 Coins", "x2"}},
        {RewardType::COINS, RewardType::SWITCH, RewardType::SINGLE, {0, 5, 1}, {"25 Coins", "x2", "x1"}},
        {RewardType::NONE, RewardType::NONE, RewardType::NONE, {}, {}},
    };
    for (const Case& c : cases) {
        GameData& d = data();
        // The amounts are set even where the kind is NONE, so a row has to be hidden because of
        // its kind and not because its number is zero.
        d.eReward_1 = c.t1;
        d.iRewardNum_1 = 25;
        d.eReward_2 = c.t2;
        d.iRewardNum_2 = 2;
        d.eReward_3 = c.t3;
        d.iRewardNum_3 = 1;
        RewardPayments::ShowRewardShowPopup();
        GameObject* shown = GameObject::Find(RewardPayments::kRewardShowName);
        ASSERT_NE(shown, nullptr);
        h.StepFrames(1);
        for (int row = 0; row < 6; ++row) {
            const std::string path = "Rewards/Reward" + std::to_string(row);
            // The position in the list picks the matching text: in the second case row 1 is found
            // at index 2, which gives "x1". A row that is not listed must be inactive, and its
            // text is not read.
            auto it = std::find(c.rows.begin(), c.rows.end(), row);
            EXPECT_EQ(At(shown, path)->activeSelf(), it != c.rows.end()) << row;
            if (it != c.rows.end()) {
                EXPECT_EQ(TextAt(shown, path + "/Text"), c.texts[size_t(it - c.rows.begin())]);
            }
        }
        EXPECT_EQ(TextAt(shown, "Title"), c.rows.empty() ? "" : "Congrats you got Reward!");
        // Destroyed at once, so that the next case's Find by name returns its own popup and not
        // this one.
        GameObject::DestroyImmediate(shown);
    }
}

}  // namespace
