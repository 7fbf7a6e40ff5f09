// Full-screen adverts by place and frequency, rewarded videos and their two outcomes, the
// adverts switch, and the reports to analytics.

#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdsService.h"
#include "game/data/StoreKeys.h"
#include "game/online/OnlineModule.h"
#include "game/online/OnlineTransport.h"
#include "game/play/LevelLoader.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;

namespace {
// Gives a pointer to the member that holds the place's frequency, so that the table-driven test
// can set it with one line. Places without such a member, among them WorldSelect and FreeCoin,
// give null.
int32_t AdmobManager::*MaxOf(ShowAdsMenu place) {
    switch (place) {
        case ShowAdsMenu::MainMenu:
            return &AdmobManager::m_nMaxCountMenuHome;
        case ShowAdsMenu::Map:
            return &AdmobManager::m_nMaxCountMenuMap;
        case ShowAdsMenu::Gameplay:
            return &AdmobManager::m_nMaxCountMenuGameplay;
        case ShowAdsMenu::Win:
            return &AdmobManager::m_nMaxCountMenuWin;
        case ShowAdsMenu::Lose:
            return &AdmobManager::m_nMaxCountMenuLose;
        case ShowAdsMenu::UpLevel:
            return &AdmobManager::m_nMaxCountMenuUpLevel;
        case ShowAdsMenu::Pause:
            return &AdmobManager::m_nMaxCountPause;
        default:
            return nullptr;
    }
}
}  // namespace

TEST_F(AdsTest, EachPlaceShowsAtItsOwnFrequency) {
    struct Case {
        ShowAdsMenu place;
        int32_t max;
        int openedLevel;
        std::vector<int> shownAt;  // 1-based requests that show, of ten
    };
    // With counters starting at 1, a maximum of n shows every nth request, the main menu apart: 3
    // gives 3, 6 and 9, and 4 gives 4 and 8. Pause does not reach 999 in ten requests. WorldSelect
    // and FreeCoin have no frequency member, so their max of 1 is not applied to anything.
    const Case cases[] = {
        {ShowAdsMenu::Map, 3, 1, {3, 6, 9}},
        {ShowAdsMenu::Gameplay, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {ShowAdsMenu::Lose, 2, 5, {2, 4, 6, 8, 10}},
        {ShowAdsMenu::Win, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {ShowAdsMenu::Win, 0, 5, {}},
        {ShowAdsMenu::Win, 1, 4, {}},  // below the first level of full-screen adverts
        {ShowAdsMenu::Lose, 1, 4, {}},
        {ShowAdsMenu::Pause, 999, 1, {}},
        {ShowAdsMenu::UpLevel, 4, 1, {4, 8}},
        {ShowAdsMenu::MainMenu, 2, 1, {2}},  // once per run, however often it comes round
        {ShowAdsMenu::WorldSelect, 1, 1, {}},
        {ShowAdsMenu::FreeCoin, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    StartManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ShowAdsMenuName(c.place)) + " max " + std::to_string(c.max) + " level " +
                     std::to_string(c.openedLevel));
        // All cases share one manager, so the counters and the first-open flag are set afresh;
        // otherwise a case would begin partway through the count left by the one before.
        ads->m_nCountMenuHome = ads->m_nCountMenuMap = ads->m_nCountMenuGameplay = ads->m_nCountMenuWin =
            ads->m_nCountMenuLose = ads->m_nCountMenuUpLevel = ads->m_nCountMenuPause = 1;
        ads->bIsOpenFirstInThisSession = true;
        if (auto m = MaxOf(c.place)) ads->*m = c.max;
        data->SaveOpendedLevel(c.openedLevel);
        std::vector<int> shown;
        // The provider's total runs on over the cases, so each request is judged by whether it
        // raised it.
        for (int request = 1; request <= 10; ++request) {
            const int before = counting->interstitialsShown;
            ads->ShowInterstitialAds(c.place);
            EXPECT_EQ(ads->m_CurMenuShow, c.place);
            if (counting->interstitialsShown > before) shown.push_back(request);
        }
        EXPECT_EQ(shown, c.shownAt);
    }
}

TEST_F(AdsTest, PlacesBelowTheAdvertLevelLeaveTheirCountersAlone) {
    StartManager();
    data->SaveOpendedLevel(4);
    ads->m_nMaxCountMenuWin = ads->m_nMaxCountMenuLose = 3;
    // Five requests are not a whole number of rounds of three, so a counter that had been running
    // could not happen to stand at 1 again.
    for (int i = 0; i < 5; ++i) {
        ads->ShowInterstitialAds(ShowAdsMenu::Win);
        ads->ShowInterstitialAds(ShowAdsMenu::Lose);
    }
    EXPECT_EQ(ads->m_nCountMenuWin, 1);
    EXPECT_EQ(ads->m_nCountMenuLose, 1);
    ads->m_nMaxCountMenuWin = 0;
    // Level 9 is past the advert level, so only the frequency of 0 can be what holds the counter.
    data->SaveOpendedLevel(9);
    ads->ShowInterstitialAds(ShowAdsMenu::Win);
    EXPECT_EQ(ads->m_nCountMenuWin, 1);  // a frequency of 0 counts nothing either
}

TEST_F(AdsTest, TheBannerShowsOnlyFromTheAdvertLevelOn) {
    StartManager();
    data->SaveOpendedLevel(4);
    ads->ShowBanner(true);
    EXPECT_FALSE(counting->bannerVisible);
    data->SaveOpendedLevel(5);
    ads->ShowBanner(true);
    EXPECT_TRUE(counting->bannerVisible);
    ads->ShowBanner(false);
    EXPECT_FALSE(counting->bannerVisible);
}

TEST_F(AdsTest, ARewardedVideoEndsInTheCallbacksOfTheLatestRequest) {
    StartManager();
    int ok1 = 0, ok2 = 0, skip2 = 0;
    ads->ShowRewardVideoAds([&] { ++ok1; }, [] {});
    ads->ShowRewardVideoAds([&] { ++ok2; }, [&] { ++skip2; });  // replaces the first pair
    ASSERT_EQ(counting->videosShown, 2);
    counting->finished();
    EXPECT_EQ(ok1, 0);
    EXPECT_EQ(ok2, 1);
    // Plays the other outcome of the same request too, just to show that the second pair was
    // handed over whole.
    counting->skipped();
    EXPECT_EQ(skip2, 1);
}

// Follows the house video by time: 15 s in all, with skipping allowed from 5 s. The first video
// runs to its end and pays once; the second is skipped soon after 6 s, inside that window, and
// must not pay however long the test waits.
TEST_F(AdsTest, TheHouseVideoCountsDownAndCanBeSkippedOnlyAfterFiveSeconds) {
    StartManager(true);
    Adverts::Install(std::make_unique<AdsService>());
    ASSERT_TRUE(Adverts::Current().RewardedAvailable(AdNetwork::Admob));
    EXPECT_FALSE(Adverts::Current().RewardedAvailable(AdNetwork::Vidra));
    int finished = 0, skipped = 0;
    Adverts::Current().ShowRewarded(
        AdNetwork::Admob, [&] { ++finished; }, [&] { ++skipped; });
    h.StepFrames(1);
    GameObject* card = GameObject::Find("HouseAdvert(Clone)");
    ASSERT_NE(card, nullptr);
    auto* view = card->GetComponent<HouseAdvertCard>();
    EXPECT_FALSE(Adverts::Current().RewardedAvailable(AdNetwork::Admob));  // one at a time
    EXPECT_FALSE(GameObject::Find("BtnSkip"));
    h.StepSeconds(3);
    // There is no skip button to press yet, so the handler is called directly to show that it
    // checks the time itself.
    view->OnClickBtn_Skip();  // too early: nothing happens
    EXPECT_EQ(skipped, 0);
    EXPECT_NE(view->txtCountdown.get()->text, "15");
    // 3 + 2.1 = 5.1 s, just past the skip limit; the 10 s below make 15.1 s, just past the end.
    h.StepSeconds(2.1);
    ASSERT_NE(GameObject::Find("BtnSkip"), nullptr);
    h.StepSeconds(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(skipped, 0);
    h.StepFrames(2);
    EXPECT_EQ(GameObject::Find("HouseAdvert(Clone)"), nullptr);

    Adverts::Current().ShowRewarded(
        AdNetwork::Admob, [&] { ++finished; }, [&] { ++skipped; });
    h.StepSeconds(6);
    GameObject* skip = GameObject::Find("BtnSkip");
    ASSERT_NE(skip, nullptr);
    skip->GetComponent<ui::AnimatedButton>()->Press();
    h.StepSeconds(0.5);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(finished, 1);
    h.StepSeconds(20);
    EXPECT_EQ(finished, 1);  // a skipped video never pays later
    // The installed service is not part of the fixture, so it has to be taken out by hand before
    // the next test.
    Adverts::Install(nullptr);
}

TEST_F(AdsTest, AdvertsOffHidesEveryOfferAndGrantsNothing) {
    // Set before the manager starts, so that nothing is set up with adverts on.
    config->adverts = false;
    StartManager(true);
    Adverts::Install(std::make_unique<AdsService>());
    EXPECT_FALSE(Adverts::Current().RewardedAvailable(AdNetwork::Admob));
    EXPECT_FALSE(Adverts::Current().RewardedAvailable(AdNetwork::Vidra));
    EXPECT_FALSE(Adverts::Current().InterstitialAvailable());
    // One flag for both outcomes: with adverts off a request calls neither, so callers get no
    // answer at all.
    bool any = false;
    Adverts::Current().ShowRewarded(
        AdNetwork::Admob, [&] { any = true; }, [&] { any = true; });
    Adverts::Current().ShowInterstitial("FreeCoin");
    Adverts::Current().ShowBanner(true);
    h.StepSeconds(20);
    EXPECT_FALSE(any);
    EXPECT_EQ(GameObject::Find("HouseAdvert(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("HouseBanner(Clone)"), nullptr);
    Adverts::Install(nullptr);
}

TEST_F(AdsTest, AHouseInterstitialClosesByItsButton) {
    StartManager(true);
    ads->ShowInterstitialAds(ShowAdsMenu::FreeCoin);
    h.StepFrames(1);
    GameObject* card = GameObject::Find("HouseAdvert(Clone)");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(GameObject::Find("Countdown"), nullptr);
    ads->ShowInterstitialAds(ShowAdsMenu::FreeCoin);  // a second one waits for the first to go
    GameObject::Find("BtnClose")->GetComponent<ui::AnimatedButton>()->Press();
    h.StepSeconds(0.5);
    // With two requests made, one close leaves no card, so the second did not put another on top
    // of the first.
    EXPECT_EQ(GameObject::Find("HouseAdvert(Clone)"), nullptr);
}

TEST_F(AdsTest, ResultsAndScreensAreReportedWithTheirFields) {
    auto recording = std::make_unique<RecordingAnalytics>();
    // Analytics takes ownership, so the test keeps this plain pointer to read the lines; it is
    // used only while the recorder is installed.
    RecordingAnalytics* a = recording.get();
    Analytics::Install(std::move(recording));
    StartManager();
    // Drops whatever was reported during the start, so that the lines below count from the first
    // result.
    a->Clear();
    config->strAppVersion_AND = "2.1.0";
    ads->firebase_AnalyticLogEvent_WIN(12);
    ads->firebase_AnalyticLogEvent_LOSE(13);
    GameObject::Create("LevelLoader")->AddComponent<LevelLoader>()->level = 7;
    // The loader must outlive the scene change, as the play screen's report takes its level, 7,
    // from it. The map's report has no level though the loader is kept.
    DontDestroyOnLoad(GameObject::Find("LevelLoader"));
    h.engine().RegisterScene("3.PlayScene", [] {});
    h.engine().RegisterScene("2.MapScene_World1", [] {});
    h.LoadScene("3.PlayScene");
    h.StepFrames(3);  // the manager reports the new screen by itself, once
    h.LoadScene("2.MapScene_World1");
    h.StepFrames(3);
    // Two results and two screens; three frames in each scene still give one report each.
    ASSERT_EQ(a->lines().size(), 4u);
    EXPECT_EQ(
        a->lines()[0],
        R"({"type":"event","name":"AND_LevelComplete_WIN","parameters":{"Version":"2.1.0","Complete_Level":"Win_level_12","Devices_Model":"unknown"}})");
    EXPECT_EQ(
        a->lines()[1],
        R"({"type":"event","name":"AND_LevelComplete_LOSE","parameters":{"Version":"2.1.0","Complete_Level":"Lose_level_13","Devices_Model":"unknown"}})");
    EXPECT_EQ(
        a->lines()[2],
        R"({"type":"event","name":"user_property","parameters":{"Player_Current_Screen":"AND_3.PlayScene_Level_7"}})");
    EXPECT_EQ(
        a->lines()[3],
        R"({"type":"event","name":"user_property","parameters":{"Player_Current_Screen":"AND_2.MapScene_World1"}})");
    Analytics::Install(nullptr);
}

TEST(HouseAdvertList, ServerListsSkipNullAndTheGameItselfAndKeepTheirOrder) {
    // The first entry is the game itself and the second has the text null as its package, so Bee
    // and Comets are left.
    const char* text = R"({"data":[
        {"index":1,"package":"org.sweetfall.game","name":"Sweetfall","description":"us"},
        {"index":2,"package":"null","name":"gone"},
        {"index":3,"package":"com.example.b","name":"Bee","description":"buzz","ads_power":1},
        {"index":4,"package":"org.sweetfall.comets","name":"Comets","description":"zoom"}]})";
    auto apps = HouseAdverts::ParseAppList(text, "org.sweetfall.game");
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].package, "com.example.b");
    EXPECT_EQ(apps[0].icon, "");  // no art of ours: the lettered disc
    EXPECT_EQ(apps[1].name, "Comets");
    EXPECT_FALSE(apps[1].icon.empty());
    // Empty text, broken JSON, a list at the top and an object where the list should be all give
    // an empty result rather than an error.
    for (const char* bad : {"", "not json", "[]", R"({"data":{}})"})
        EXPECT_TRUE(HouseAdverts::ParseAppList(bad, "x").empty()) << bad;
    EXPECT_FALSE(HouseAdverts::BuiltInApps().empty());
}

TEST_F(AdsTest, WithoutAStoredListTheGameServersListFillsTheCards) {
    testing_support::LoopbackServer server;
    server.Answer("/GetVersion.php", {200, R"({"version":{"ver":3.0}})"});
    server.Answer(
        "/GetListApp.php",
        {200, R"({"data":[{"package":"com.example.bee","name":"Bee Line","description":"buzz"}]})"});
    config->strGameServerURL = server.Url("");
    // The version check owns the list: it fetches and stores it, the cards follow.
    OnlineModule::EnsureControllers();
    StartManager(true);
    auto* house = static_cast<HouseAdverts*>(ads->provider.get());
    // The answer comes over HTTP from the local server, so the test polls: let the transport work,
    // then step a frame for the result to be taken in. 400 rounds are the ceiling, after which the
    // checks below fail instead of the test hanging. Reading front() relies on the list having
    // entries from the start.
    for (int i = 0; i < 400 && house->apps().front().package != "com.example.bee"; ++i) {
        OnlineTransport::instance->http().Wait(10);
        h.StepFrames(1);
    }
    ASSERT_EQ(house->apps().size(), 1u);
    EXPECT_EQ(house->apps().front().name, "Bee Line");
    ads->ShowInterstitialAds(ShowAdsMenu::FreeCoin);
    h.StepFrames(1);
    GameObject* card = GameObject::Find("HouseAdvert(Clone)");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetComponent<HouseAdvertCard>()->txtName.get()->text, "Bee Line");
    EXPECT_EQ(card->GetComponent<HouseAdvertCard>()->txtIconLetter.get()->text, "B");
}

TEST_F(AdsTest, AStoredListIsUsedWithoutAskingTheServer) {
    testing_support::LoopbackServer server;
    config->strGameServerURL = server.Url("");
    // Stored before the manager starts, since the list is expected right after the start, with no
    // waiting.
    StoreKeys::DATA_LIST_APP.Set(
        R"({"data":[{"package":"com.example.ant","name":"Ant Hill","description":"dig"}]})");
    StartManager(true);
    auto* house = static_cast<HouseAdverts*>(ads->provider.get());
    ASSERT_EQ(house->apps().size(), 1u);
    EXPECT_EQ(house->apps().front().package, "com.example.ant");
    h.StepFrames(5);
    EXPECT_TRUE(server.Requests().empty());
}
