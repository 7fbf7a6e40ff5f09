// The level popup and the purchase of start boosters: unlock levels, ticks, buying with coins,
// the free-coins path when short, and the way into the play scene.

#include "engine/assets/Resources.h"
#include "tests/game/app/AppFlowFixture.h"

#include "engine/audio/Audio.h"
#include "engine/services/Adverts.h"
#include "engine/services/Services.h"
#include "game/app/AppUI.h"
#include "game/app/LevelPopup.h"
#include "game/app/SettingsPopups.h"
#include "game/audio/SoundSettings.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/UIBoosterPopup.h"
#include "game/hud/UIKit.h"
#include "game/play/Board.h"

using namespace engine;

namespace {
// Drives the level popup on a live map scene, partly by calling its handlers and partly by real
// presses, and reads the outcome from GameData, Configure and the popup's own objects. OpenPopup
// does the shared set-up in order: opened level, map scene, chosen level, then the popup. It
// returns null when no popup came up, so callers assert on it first. Stock, coins and adverts are
// put in place before the popup opens. The tests at the end use AppFlow directly for the settings,
// pause and package screens.
UILevelPopup* LevelPopup() {
    GameObject* g = GameObject::Find("LevelPopup(Clone)");
    return g ? g->GetComponent<UILevelPopup>() : nullptr;
}
}  // namespace

class LevelPopupTest : public AppFlow {
protected:
    // The map of world 1 with the popup of `level` open (the level's document need not exist).
    UILevelPopup* OpenPopup(int level, int opened) {
        SetOpened(opened);
        Open(MapLayout::SceneName(1));
        Run(2);  // past the map's own start
        // The call below takes no level, so the choice has to be in LevelLoader first.
        LevelLoader::instance->level = level;
        MapScene::Instance->ShowLevelPopupFromLevelUI();
        h.StepFrames(2);
        Run(0.5);
        return LevelPopup();
    }
};

TEST_F(LevelPopupTest, StartBoostersUnlockAtTheirLevels) {
    // 9 and 10 lie on either side of the first unlock, 22 and 23 on either side of the third; the
    // second opens somewhere between 10 and 22.
    const struct {
        int level;
        bool five, rainbow, bomb;
    } cases[] = {
        {9, false, false, false}, {10, true, false, false}, {22, true, true, false}, {23, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        UILevelPopup* p = OpenPopup(c.level, c.level);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->avaialbe1, c.five);
        EXPECT_EQ(p->avaialbe2, c.rainbow);
        EXPECT_EQ(p->avaialbe3, c.bomb);
        EXPECT_EQ(p->locked2->activeSelf(), !c.rainbow);
        if (!c.rainbow) {
            EXPECT_EQ(p->lockedText2->text, "Require\nLevel 20");
            // This calls the handler itself, past any disabled button, so the handler has to check
            // the lock on its own.
            p->BeginBoosterClick(2);  // a locked booster ignores the press
            h.StepFrames(2);
            EXPECT_FALSE(Find(UIBoosterPopup::PopupName(BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER)));
        }
    }
}

TEST_F(LevelPopupTest, ABoosterInStockTicksAndUnticks) {
    // Saved before the popup opens, so that its label already shows the 2.
    GameData::instance->SaveBeginRainbow(2);
    UILevelPopup* p = OpenPopup(25, 25);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->number2->text, "2");
    EXPECT_FALSE(p->add2->activeSelf());
    p->BeginBoosterClick(2);
    // The choice lives in Configure, outside the popup; the tick only mirrors it.
    EXPECT_TRUE(Configure::instance->beginRainbow);
    EXPECT_TRUE(p->tick2->activeSelf());
    // The tick takes the place of the number.
    EXPECT_FALSE(p->number2->gameObject()->activeSelf());
    p->BeginBoosterClick(2);
    EXPECT_FALSE(Configure::instance->beginRainbow);
    EXPECT_FALSE(p->tick2->activeSelf());
}

TEST_F(LevelPopupTest, AnEmptyBoosterIsBoughtThenComesBackTicked) {
    GameData::instance->SavePlayerCoin(1000);
    UILevelPopup* p = OpenPopup(25, 25);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->add3->activeSelf());
    // With nothing in stock, the same press that would tick opens the shop instead, and the
    // booster stays off until something is bought.
    p->BeginBoosterClick(3);
    h.StepFrames(2);
    const std::string name = UIBoosterPopup::PopupName(BOOSTER_TYPE::BEGIN_BOMB_BREAKER);
    GameObject* shop = Find(name);
    ASSERT_TRUE(shop);
    EXPECT_FALSE(Configure::instance->beginBombBreaker);
    // The argument picks the package: 1 costs beginBombBreakerCost1 and adds package1Amount.
    shop->GetComponent<UIBoosterPopup>()->BuyButtonClick(1);
    EXPECT_EQ(GameData::instance->GetPlayerCoin(), 1000 - Configure::instance->beginBombBreakerCost1);
    EXPECT_EQ(Booster::Stock(BOOSTER_TYPE::BEGIN_BOMB_BREAKER), Configure::instance->package1Amount);
    // Buying ticks the booster by itself; no second press on the popup is made.
    EXPECT_TRUE(Configure::instance->beginBombBreaker);
    EXPECT_TRUE(p->tick3->activeSelf());
    // The map's coin label behind the popup must follow the purchase too.
    EXPECT_EQ(MapScene::Instance->coinText->text, UIKit::Grouped(GameData::instance->GetPlayerCoin()));
    Run(1);
    EXPECT_FALSE(Find(name));
}

TEST_F(LevelPopupTest, ShortOfCoinsThePurchaseOpensTheFreeCoinsPopupAndSpendsNothing) {
    int freeCoins = 0;
    // A bare card that counts how often it is built. The fixture's destructor clears the
    // templates, so the captured counter is not used by later tests.
    Templates::Register("Prefabs/Popups/FreeCoinByVideo", [&freeCoins](Transform* parent) {
        ++freeCoins;
        return AppUI::PopupCard(parent, "FreeCoinByVideo", {400, 400}, "Coins")->gameObject();
    });
    GameData::instance->SavePlayerCoin(10);
    UILevelPopup* p = OpenPopup(12, 12);
    ASSERT_TRUE(p);
    p->BeginBoosterClick(1);
    h.StepFrames(2);
    GameObject* shop = Find(UIBoosterPopup::PopupName(BOOSTER_TYPE::BEGIN_FIVE_MOVES));
    ASSERT_TRUE(shop);
    shop->GetComponent<UIBoosterPopup>()->BuyButtonClick(2);
    h.StepFrames(2);
    EXPECT_EQ(freeCoins, 1);
    EXPECT_TRUE(Find("FreeCoinByVideo(Clone)"));
    // Being short must leave all three untouched: the coins, the stock and the choice for the next
    // game.
    EXPECT_EQ(GameData::instance->GetPlayerCoin(), 10);
    EXPECT_EQ(Booster::Stock(BOOSTER_TYPE::BEGIN_FIVE_MOVES), 0);
    EXPECT_FALSE(Configure::instance->beginFiveMoves);
}

TEST_F(LevelPopupTest, TheGiftNeedsAVideoAndAWonGiftStays) {
    Adverts::Install(std::make_unique<RecordingAdverts>());  // no video ready on either network
    UILevelPopup* p = OpenPopup(3, 3);
    ASSERT_TRUE(p);
    auto* gift = p->objIconGift->GetComponent<ui::Selectable>();
    EXPECT_FALSE(gift->IsInteractable()) << "no video to watch";

    auto ads = std::make_unique<RecordingAdverts>();
    ads->admobReady = true;
    // Ownership moves into Adverts on the next line; this pointer stays good only until another
    // Install replaces the object.
    RecordingAdverts* rec = ads.get();
    Adverts::Install(std::move(ads));
    // The popup is closed and opened anew, so that it starts out with a video ready.
    Popups::Current().Close("LevelPopup(Clone)");
    Run(1);
    p = OpenPopup(3, 3);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->objIconGift->GetComponent<ui::Selectable>()->IsInteractable());
    p->BeginBoosterClick(4);
    ASSERT_TRUE(rec->VideoShowing());
    rec->EndVideo(true);
    const int won = Configure::instance->beginGiftVideo;
    // Which gift is won is not fixed, so the test accepts 1 to 3 and then checks that the picture
    // matches.
    EXPECT_GE(won, 1);
    EXPECT_LE(won, 3);
    EXPECT_TRUE(p->objTickGift->activeSelf());
    GameObject* pictures[3] = {p->objGift1.get(), p->objGift2.get(), p->objGift3.get()};
    // Pictures count from 0 and gifts from 1: for gift 2 only pictures[1] is active.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pictures[k]->activeSelf(), k + 1 == won);
    // Counted after the first video, so any further request would show as a difference.
    const size_t asked = rec->requests.size();
    p->BeginBoosterClick(4);
    EXPECT_EQ(rec->requests.size(), asked) << "a second press does nothing";
    // Adverts is global, so the recorder is taken out again for the tests that follow.
    Adverts::Install(nullptr);
}

TEST_F(LevelPopupTest, PlayFadesIntoTheLevelAndALevelNotYetMadeCannotStart) {
    // A content folder like the shipped one but for level 2999's document.
    namespace fs = std::filesystem;
    // A copy of the path, taken before the content root is changed, so that it can be put back.
    const fs::path shipped = engine::Resources::ContentRoot();
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path content = fs::temp_directory_path() / ("sweetfall-content-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::create_directories(content / "Levels");
    for (auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "Levels")
            fs::create_directory_symlink(e.path(), content / e.path().filename());
    // Levels is a real folder with one link per document; linking it whole would bring 2999.json
    // along.
    for (auto& e : fs::directory_iterator(shipped / "Levels"))
        if (e.path().filename() != "2999.json")
            fs::create_symlink(e.path(), content / "Levels" / e.path().filename());
    engine::Resources::SetContentRoot(content);
    // A destructor does the clean-up because a failed ASSERT returns from the middle of the test.
    struct Restore {
        fs::path shipped, content;
        ~Restore() {
            engine::Resources::SetContentRoot(shipped);
            std::error_code ec;
            // Removes the links and not the shipped files behind them. The error_code form keeps
            // the destructor from throwing.
            fs::remove_all(content, ec);
        }
    } restore{shipped, content};

    // Level 2999 is also the opened level, so only its missing document can hold it back.
    UILevelPopup* p = OpenPopup(2999, 2999);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->btnPlay->IsInteractable());
    // Goes past the disabled button, so the handler must refuse as well.
    p->PlayButtonClick();
    Run(1);
    EXPECT_FALSE(Transition::Running());

    Popups::Current().Close("LevelPopup(Clone)");
    Run(1);
    LevelLoader::instance->level = 1;
    LevelLoader::instance->LoadLevel(false);
    p = OpenPopup(1, 1);
    ASSERT_TRUE(p);
    // Unlike the calls above, this goes through the pointer path and fails if anything covers the
    // button.
    ASSERT_TRUE(Press("CanvasUIPopup/LevelPopup(Clone)/BtnPlay"));
    EXPECT_TRUE(Transition::Running());
    ASSERT_TRUE(Shown(PlayScene::kName));
    EXPECT_EQ(Board::Instance->LevelName, 1);
}

// --- settings and pause ----------------------------------------------------------------------------

TEST_F(AppFlow, MapSettingsSwitchMusicAndSoundAtOnceAndTheChoiceStays) {
    Open(MapLayout::SceneName(1));
    Run(2);
    EXPECT_NEAR(Audio::MusicVolume(), 1.f, 0.01f);
    ASSERT_TRUE(Press("CanvasMapUI/Top/BtnSetting"));
    Run(0.5);
    ASSERT_TRUE(Press("CanvasUIPopup/SettingMapPopup(Clone)/BtnMusic"));
    // The default of 1 means on, so this passes only if the press really wrote a 0.
    EXPECT_EQ(PlayerPrefs::GetInt("music_on", 1), 0);
    // The music gets over a second to reach silence, while the effects volume below must be
    // exactly 0 right after its press.
    Run(1.2);
    EXPECT_NEAR(Audio::MusicVolume(), 0.f, 0.01f);
    ASSERT_TRUE(Press("CanvasUIPopup/SettingMapPopup(Clone)/BtnSound"));
    EXPECT_FALSE(SoundSettings::SoundOn());
    EXPECT_EQ(Audio::EffectsVolume(), 0.f);
    // Another scene keeps the choice: its music stays silent.
    Open(MapLayout::SceneName(1));
    Run(1.5);
    EXPECT_NEAR(Audio::MusicVolume(), 0.f, 0.01f);
    // The track is still the current one: switching music off silences it without unloading the
    // choice of track.
    EXPECT_EQ(Audio::CurrentMusic(), "music_map");
}

TEST_F(AppFlow, PauseReplayReopensTheLevelOnTheMapAndToMapCountsTheLevelPlayed) {
    // Replay asks the map to open the level popup and counts no level; going to the map does the
    // opposite.
    const struct {
        const char* button;
        int autoPopup, played;
    } cases[] = {{"BtnReplay", 1, 0}, {"BtnToMap", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The count lives in Configure and would otherwise carry over from the round before.
        Configure::instance->m_iNumLevelPlayed = 0;
        LevelLoader::instance->level = 1;
        LevelLoader::instance->LoadLevel(false);
        Open(PlayScene::kName);
        // Only while the board waits for a swap.
        UISettings::Open();
        h.StepFrames(2);
        EXPECT_FALSE(Find(UISettings::kName));
        ASSERT_TRUE(Until(
            [] { return Board::Instance && Board::Instance->state == GAME_STATE::WAITING_USER_SWAP; }, 10));
        ASSERT_TRUE(Press("CanvasUITop/BtnSetting"));
        ASSERT_TRUE(Find(UISettings::kName));
        ASSERT_TRUE(Press(std::string("CanvasUIPopup/") + UISettings::kName + "/" + c.button));
        EXPECT_EQ(Configure::instance->autoPopup, c.autoPopup);
        EXPECT_EQ(Configure::instance->m_iNumLevelPlayed, c.played);
        ASSERT_TRUE(Shown(MapLayout::SceneName(1)));
        // Both cases get the same five seconds, enough for the popup to open by itself after a
        // replay, so its absence in the other case means something.
        Run(5);
        EXPECT_EQ(Find("LevelPopup(Clone)") != nullptr, c.autoPopup == 1);
    }
}

TEST_F(AppFlow, PackagesShowTheBoosterStock) {
    GameData::instance->SaveRowBreaker(4);
    Open(MapLayout::SceneName(1));
    Run(2);
    ASSERT_TRUE(Press("CanvasMapUI/BtnPackage"));
    auto* package = Find("PackagePopup(Clone)")->GetComponent<Package>();
    EXPECT_EQ(package->rowBreaker->text, "x4");
    // Nothing was saved for this booster, and the label still shows a count of zero instead of
    // staying blank.
    EXPECT_EQ(package->ovenBreaker->text, "x0");
}
