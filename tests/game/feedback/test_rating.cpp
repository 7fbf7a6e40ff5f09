// When the game asks for a rating, what each prompt does with the answer, and the feedback
// mail.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdmobManager.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/feedback/RatePopup.h"
#include "game/feedback/RatingRules.h"
#include "game/feedback/TheButtonManager.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Local to this file through the unnamed namespace, so it doesn't clash with the support library's
// class of the same name. The fixed device and system strings are what the feedback mail test
// looks for in the body.
class RecordingPlatform final : public PlatformService {
public:
    // Borrowed from the fixture: the vector must outlive the installed service.
    std::vector<std::string>* urls;
    // Left changeable so that a test can switch language after the service is installed.
    std::string language = "English";
    explicit RecordingPlatform(std::vector<std::string>* u) : urls(u) {}
    bool OpenURL(const std::string& url) override {
        urls->push_back(url);
        return true;
    }
    void Quit() override {}
    std::string DeviceModel() const override { return "Test Box"; }
    std::string SystemLanguage() const override { return language; }
    std::string SystemVersion() const override { return "TestOS 1"; }
};

// Opens templates straight onto the test's popup canvas.
class OpeningPopups final : public PopupService {
public:
    explicit OpeningPopups(ui::Canvas* c) : canvas(c) {}
    ui::Canvas* canvas;
    // Instantiates at once, without a queue, so a popup exists as soon as Open returns.
    GameObject* Open(const std::string& path) override {
        return Templates::Instantiate(path, canvas->transform());
    }
    // A name that finds no object is ignored.
    void Close(const std::string& name) override {
        if (GameObject* o = GameObject::Find(name)) engine::Destroy(o);
    }
    void Make(GameObject*) override {}
};

// Has no behaviour of its own; it is only the component that ShowStarPromptOnMapStart takes as its
// host.
class Host final : public Behaviour {};

}  // namespace

TEST(RatingRules, TheMapPromptFollowsItsThresholds) {
    testing_support::Harness h;
    // A plain local is enough because the map rules get their configuration as an argument.
    Configure config;
    config.iMapScene_ShowRate_TimeNumber = 3;
    config.iMinLevel_ShowRate = 15;
    config.iMapScene_Show_Model = 1;
    config.iMax_RateCount = 5;
    struct Case {
        const char* what;
        bool shownThisRun;
        int played, lastLevel, rateCount;
        bool opens;
    };
    // Each refused row breaks one condition of the first, accepted one. With time number 3 and
    // lowest level 15, three levels played and level 16 pass: 3 is a multiple of 3 and 16 is not
    // below 15. The lowest level itself is accepted, while five accepted prompts already reach the
    // limit of 5 and four do not.
    const Case cases[] = {
        {"third level of the run, level 16", false, 3, 16, 0, true},
        {"sixth level after it was shown once", true, 6, 19, 0, false},
        {"not a multiple of the time number", false, 4, 16, 0, false},
        {"no level played yet", false, 0, 16, 0, false},
        {"below the lowest level", false, 3, 14, 0, false},
        {"exactly the lowest level", false, 3, 15, 0, true},
        {"the player accepted the most prompts", false, 3, 16, 5, false},
        {"one accepted prompt short of the most", false, 3, 16, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatingRules::MapOpensStarPrompt(config, c.shownThisRun, c.played, c.lastLevel, c.rateCount),
                  c.opens)
            << c.what;
    config.iMapScene_Show_Model = 2;  // no once-per-run limit
    // These are the arguments of the refused second case, so the model alone makes the difference:
    // 6 is still a multiple of 3 and level 19 is high enough.
    EXPECT_TRUE(RatingRules::MapOpensStarPrompt(config, true, 6, 19, 0));
    // Zero switches the prompt off for every count tried here. The rule has to catch it before
    // taking a remainder, because a remainder by zero is undefined in C++.
    config.iMapScene_ShowRate_TimeNumber = 0;
    for (int played : {0, 1, 3, 12})
        EXPECT_FALSE(RatingRules::MapWantsStarPrompt(config, false, played, 100));
    // Put back so that the next refusal can come only from bMapScene_Show_MenuRate; three played
    // and level 16 were accepted in the table.
    config.iMapScene_ShowRate_TimeNumber = 3;
    config.bMapScene_Show_MenuRate = false;
    EXPECT_FALSE(RatingRules::MapWantsStarPrompt(config, false, 3, 16));

    // The map's own button: past level 5 and while fewer than twice the most prompts were accepted.
    EXPECT_FALSE(RatingRules::MapShowsRateButton(config, 5, 0));
    // Twice the limit of 5 is 10, so nine accepted prompts still show the button and ten hide it.
    // The prompt's own switch is still off at this point, so the button doesn't depend on it.
    EXPECT_TRUE(RatingRules::MapShowsRateButton(config, 6, 9));
    EXPECT_FALSE(RatingRules::MapShowsRateButton(config, 6, 10));
}

TEST(RatingRules, TheBoardAsksAfterEveryFiftiethWonLevel) {
    testing_support::Harness h;
    // FeedbackRating takes no configuration argument, so the limit has to come from a Configure
    // component that exists in the scene.
    GameObject::Create("Configure")->AddComponent<Configure>()->iMax_RateCount = 5;
    FeedbackRating rating;
    for (int level : {50, 100, 150, 3000}) EXPECT_TRUE(rating.ShouldAskAtLevel(level)) << level;
    // 75 and 125 are multiples of 25 but not of 50, and 49 and 51 sit on either side of the first
    // accepted level.
    for (int level : {1, 30, 49, 51, 75, 125}) EXPECT_FALSE(rating.ShouldAskAtLevel(level)) << level;
    // Level 100 was accepted above, so this refusal comes from the count reaching the limit of 5.
    StoreKeys::RATE_COUNT.Set(5);
    EXPECT_FALSE(rating.ShouldAskAtLevel(100));
}

class PromptTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    Configure* config = nullptr;
    GameData* data = nullptr;
    // Both service pointers are borrowed; the services own the objects, and TearDown releases
    // them.
    RecordingAnalytics* analytics = nullptr;
    RecordingPlatform* platform = nullptr;
    std::vector<std::string> urls;
    ui::Canvas* canvas = nullptr;

    void SetUp() override {
        config = GameObject::Create("Configure")->AddComponent<Configure>();
        config->strStorePageURL = "https://store.example/app";
        config->strPackageId = "org.sweetfall.game";
        config->rateBonusCoin = 100;
        data = GameObject::Create("GameData")->AddComponent<GameData>();
        // The level that turns up as LEVEL_21 in the events below.
        GameObject::Create("LevelLoader")->AddComponent<LevelLoader>()->level = 21;
        // Keeps the shown-this-run flag that the map prompt test reads.
        GameObject::Create("AdmobManager")->AddComponent<AdmobManager>();
        auto a = std::make_unique<RecordingAnalytics>();
        analytics = a.get();
        Analytics::Install(std::move(a));
        // The platform keeps the address of the fixture's vector, which is why TearDown has to
        // remove it again.
        auto p = std::make_unique<RecordingPlatform>(&urls);
        platform = p.get();
        Platform::Install(std::move(p));
        RatePopups::RegisterTemplates();
        canvas = ui::Canvas::CreateRoot("CanvasUIPopup", 2);
        h.StepFrames(1);
    }
    // Services are global and would outlast the test. The platform in particular would keep
    // pointing at a vector destroyed together with the fixture.
    void TearDown() override {
        Analytics::Install(nullptr);
        Platform::Install(nullptr);
    }
    GameObject* Open(const char* path) {
        GameObject* popup = Templates::Instantiate(path, canvas->transform());
        h.StepFrames(1);
        return popup;
    }
    // The path is relative to the popup and must lead to an object with an AnimatedButton. No time
    // is stepped here, so callers step before checking what the press did.
    static void Press(GameObject* popup, const char* path) {
        popup->transform()->Find(path)->gameObject()->GetComponent<ui::AnimatedButton>()->Press();
    }
};

TEST_F(PromptTest, TheFirstRatingPaysItsBonusOnceAndLaterOnesOpenTheStorePage) {
    const int coins = data->GetPlayerCoin();
    int levelPopups = 0;
    // The event is static and the handler captures a local by reference, so it has to be removed
    // before the test ends.
    auto id = RatePopupController::OnOpenLevelPopup.Add([&] { ++levelPopups; });

    GameObject* popup = Open(RatePopupController::kTemplate);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->transform()->Find("objBonusRate")->gameObject()->activeSelf());
    auto* stars = popup->GetComponent<StarChanging>();
    EXPECT_FALSE(stars->OKBtn.get()->interactable);  // nothing chosen yet
    Press(popup, "Star4");
    h.StepSeconds(0.2);
    EXPECT_EQ(stars->Grade, 4);
    // Grade 4 lights the stars at index 0 to 3 and leaves index 4 dark.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(stars->Stars[size_t(k)].get()->activeSelf(), k < 4) << k;
    ASSERT_TRUE(stars->OKBtn.get()->interactable);
    Press(popup, "OKBtn");
    h.StepSeconds(0.5);
    EXPECT_EQ(StoreKeys::RATE_COUNT.Get(), 1);
    EXPECT_EQ(data->GetPlayerCoin(), coins + 100);
    // Besides the balance, the payment leaves its kind and amount in the first reward fields.
    EXPECT_EQ(data->eReward_1, RewardType::COINS);
    EXPECT_EQ(data->iRewardNum_1, 100);
    EXPECT_EQ(urls,
              (std::vector<std::string>{"https://store.example/app?id=org.sweetfall.game"}));  // the review
    // A first rating is reported as BYInApp although it also opens the store page; the next one,
    // further down, is reported as BYURL.
    EXPECT_EQ(analytics->DesignEvents(),
              (std::vector<std::string>{"CLICK_RATE_BYInApp:ASK_MENU_MAPSCENE:LEVEL_21"}));
    // Rating also leads on to the level popup, raised exactly once for each prompt.
    EXPECT_EQ(levelPopups, 1);
    // The prompt is checked only after another second, to leave its closing time to finish.
    h.StepSeconds(1);
    EXPECT_EQ(GameObject::Find(RatePopupController::kObjectName), nullptr);

    // The saved count is now 1, so the prompt must hide the bonus.
    popup = Open(RatePopupController::kTemplate);
    EXPECT_FALSE(popup->transform()->Find("objBonusRate")->gameObject()->activeSelf());
    // Drives the components directly this time, which must have the same effect as pressing the
    // star and the OK button.
    popup->GetComponent<StarChanging>()->ChangeStar(5);
    popup->GetComponent<RatePopupController>()->OnClickBtn_Rate();
    h.StepSeconds(0.5);
    EXPECT_EQ(StoreKeys::RATE_COUNT.Get(), 2);
    EXPECT_EQ(data->GetPlayerCoin(), coins + 100);  // no second bonus
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_EQ(analytics->DesignEvents().back(), "CLICK_RATE_BYURL:ASK_MENU_MAPSCENE:LEVEL_21");
    EXPECT_EQ(levelPopups, 2);
    RatePopupController::OnOpenLevelPopup.Remove(id);
}

TEST_F(PromptTest, RefusingTheStarPromptChangesNothingButGoesOnToTheLevelPopup) {
    int levelPopups = 0;
    auto id = RatePopupController::OnOpenLevelPopup.Add([&] { ++levelPopups; });
    GameObject* popup = Open(RatePopupController::kTemplate);
    // A grade of 7 is outside the five stars, so it is logged as an error; the prompt must still
    // close normally through the refusal below.
    popup->GetComponent<StarChanging>()->ChangeStar(7);
    EXPECT_TRUE(h.LogContains("Grade Error:7"));
    Press(popup, "btnDislike");
    h.StepSeconds(0.5);
    EXPECT_EQ(levelPopups, 1);
    EXPECT_EQ(StoreKeys::RATE_COUNT.Get(), 0);
    EXPECT_TRUE(urls.empty());
    RatePopupController::OnOpenLevelPopup.Remove(id);
}

TEST_F(PromptTest, TheSimplePromptCountsYesAndRemembersNever) {
    GameObject* menu = Open(MenuRate::kTemplate);
    Press(menu, "BtnYes");
    h.StepSeconds(0.5);
    EXPECT_EQ(StoreKeys::RATE_COUNT.Get(), 1);
    // Same split as in the star prompt: the first yes is reported as BYInApp and the second as
    // BYURL, here with the play scene as the place.
    EXPECT_EQ(analytics->DesignEvents().back(), "CLICK_RATE_BYInApp:ASK_MENU_PLAYSCENE:LEVEL_21");
    EXPECT_EQ(GameObject::Find(MenuRate::kObjectName), nullptr);
    menu = Open(MenuRate::kTemplate);
    Press(menu, "BtnYes");
    h.StepSeconds(0.5);
    EXPECT_EQ(analytics->DesignEvents().back(), "CLICK_RATE_BYURL:ASK_MENU_PLAYSCENE:LEVEL_21");
    menu = Open(MenuRate::kTemplate);
    // The spelling is that of the button in the template; the lookup goes by this exact name.
    Press(menu, "BtnNerver");
    h.StepSeconds(0.5);
    EXPECT_EQ(StoreKeys::SET_NERVER_RATE.Get(), 1);
    // Still the two earlier answers: choosing never sets its own key and adds nothing to the
    // count.
    EXPECT_EQ(StoreKeys::RATE_COUNT.Get(), 2);
}

TEST_F(PromptTest, MenuRateButtonsNameTheirMenuLevelAndLanguage) {
    // Changed after the service was installed, so the language must be read at the time of the
    // press.
    platform->language = "French";
    TheButtonManager::OnClickBtn_Rate_HomeScene();
    TheButtonManager::OnClickBtn_Rate_MenuPause();
    FeedbackRating().RateFromWinMenu();  // the win popup's button
    // The home scene has no current level, so its event carries the language alone, while the two
    // menus put the level before it.
    EXPECT_EQ(analytics->DesignEvents(), (std::vector<std::string>{"CLICK_RATE:HOME_SCENE:French",
                                                                   "CLICK_RATE:MENU_PAUSE:LEVEL_21:French",
                                                                   "CLICK_RATE:MENU_WIN:LEVEL_21:French"}));
    EXPECT_EQ(urls.size(), 3u);
    config->strStorePageURL.clear();  // not configured: nothing opens
    TheButtonManager::OnClickBtn_Rate_HomeScene();
    EXPECT_EQ(urls.size(), 3u);
}

TEST_F(PromptTest, TheFeedbackMailIsOneEscapedMailtoLink) {
    // Escaping keeps the text in one piece: a bare & or = would be read as the start of another
    // mail field, a bare + may be turned into a space, and a line break has to become %0A. Spaces
    // become %20 in both subject and body.
    EXPECT_EQ(TheEmailController::MailtoUrl("help@sweetfall.example", "[PLV Feedback] Sweetfall - FeedBack",
                                            "a+b & c=d\nnext"),
              "mailto:help@sweetfall.example?subject=%5BPLV%20Feedback%5D%20Sweetfall%20-%20FeedBack"
              "&body=a%2Bb%20%26%20c%3Dd%0Anext");
    config->strAppName = "Sweetfall";
    config->strAppVersion_AND = "1.2.3";
    // The opened level, not the loader's level 21, is what the mail reports.
    data->SaveOpendedLevel(42);
    const std::string body = TheEmailController::FeedbackBody();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the body begins with ten line breaks.
    EXPECT_EQ(body.rfind(std::string(10, '\n'), 0), 0u);
    for (const char* line :
         {"Current Level: 42\n", "Game Name: Sweetfall\n", "Game package: org.sweetfall.game\n",
          "Version: 1.2.3\n", "Model: Test Box\n", "System Version: TestOS 1\n"})
        EXPECT_NE(body.find(line), std::string::npos) << line;

    config->strSupportEmail = "help@sweetfall.example";
    TheEmailController::OnClickBtn_SendFeedback();
    ASSERT_EQ(urls.size(), 1u);
    // Only the start is compared, as the body was checked line by line above.
    EXPECT_EQ(urls[0].rfind("mailto:help@sweetfall.example?subject=%5BPLV%20Feedback%5D", 0), 0u);
    EXPECT_EQ(urls[0].find('\n'), std::string::npos);
    // The four are refused for different reasons: empty, no @ sign, a question mark that would
    // begin extra mail fields, and line breaks that would begin another header.
    for (const char* bad : {"", "nobody", "a@b.c?cc=evil@x.y", "a@b.c\r\nBcc: x"})
        EXPECT_FALSE(TheEmailController::SendEmail(bad, "s", "b")) << bad;
    // Still the one link from the feedback button: a refused address opens nothing.
    EXPECT_EQ(urls.size(), 1u);
}

TEST_F(PromptTest, TheMapOpensTheStarPromptOnceARunASecondAfterItStarts) {
    auto popups = std::make_unique<OpeningPopups>(canvas);
    Popups::Install(std::move(popups));
    config->iMapScene_ShowRate_TimeNumber = 3;
    config->iMinLevel_ShowRate = 15;
    config->iMapScene_Show_Model = 1;
    GameObject* map = GameObject::Create("MapScene");
    auto* host = map->AddComponent<Host>();
    // Two levels played is not a multiple of 3, so nothing is scheduled and the once-per-run flag
    // stays free for the next call.
    config->m_iNumLevelPlayed = 2;
    EXPECT_FALSE(RatePopups::ShowStarPromptOnMapStart(*host));
    config->m_iNumLevelPlayed = 3;
    ASSERT_TRUE(RatePopups::ShowStarPromptOnMapStart(*host));
    // Set as soon as the prompt is scheduled, a second before the popup exists, so a second map
    // start in between can't schedule another.
    EXPECT_TRUE(AdmobManager::Instance->m_bIsShowRateThisSession);
    // Nothing may show after 0.9 s; the further 0.2 s passes the one-second mark.
    h.StepSeconds(0.9);
    EXPECT_EQ(GameObject::Find(RatePopupController::kObjectName), nullptr);
    h.StepSeconds(0.2);
    EXPECT_NE(GameObject::Find(RatePopupController::kObjectName), nullptr);
    // Six is a multiple of 3 again, so the count would allow a prompt and only the flag refuses
    // it.
    config->m_iNumLevelPlayed = 6;
    EXPECT_FALSE(RatePopups::ShowStarPromptOnMapStart(*host));  // once per run
    // TearDown doesn't reset this service, and the installed one holds this test's canvas.
    Popups::Install(nullptr);
}
