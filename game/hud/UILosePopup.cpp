/*
 * Runs the popup shown when a level is lost. OnEnable arranges the buttons by whether a reward
 * video is ready, and Start fills in the prices and reports the loss. The player can then continue
 * on the same board, by coins or by video, through ContinueAfterLose, or leave for the map by
 * skipping, replaying or exiting. m_bActionTaken is set once a button's action goes ahead, so
 * later presses are ignored, while a refusal for lack of coins leaves the popup usable.
 * Configure's autoPopup carries a level number over to the map.
 */
#include "game/hud/UILosePopup.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/hud/UIKit.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"

using namespace engine;

namespace {
constexpr const char* kPopupName = "LosePopup(Clone)";

AudioManager* Audio() {
    return AudioManager::instance;
}
int Balance() {
    return GameData::instance ? GameData::instance->GetPlayerCoin() : 0;
}
// The board's own level comes first; the loader's is used only without a board, and 0 when neither
// exists.
int Level() {
    if (Board* b = Board::Instance) return b->LevelName;
    return LevelLoader::instance ? LevelLoader::instance->level : 0;
}
std::string Str(int v) {
    return std::to_string(v);
}

// One ready network is enough, the same two that ShowRewardAds tries, so the video button is
// offered only when at least one of them reported a video.
bool VideoReady() {
    const Adverts& ads = Adverts::Current();
    return ads.RewardedAvailable(AdNetwork::Admob) || ads.RewardedAvailable(AdNetwork::Vidra);
}

// The revive counter of the level, raised by one and stored; answers the value before.
int CountRevive(int level) {
    int c = StoreKeys::REVIVE_LEVEL_.Get(level);
    StoreKeys::REVIVE_LEVEL_.Set(level, c + 1);
    PlayerPrefs::Save();
    return c;
}

// With a board, the path is handed over and the board opens the popup itself; otherwise the popup
// service opens it directly.
void OpenFreeCoins(const std::string& path) {
    if (Board* b = Board::Instance) {
        b->freeVideoCoinsPopup = path;
        b->ShowFreeVideoCoinsPopup();
    } else {
        engine::Popups::Current().Open(path);
    }
}

// First levels after a multiple of 500. SkipButtonClick uses this to avoid leading the player
// straight into a new world.
bool FirstOfAWorld(int level) {
    return level == 501 || level == 1001 || level == 1501 || level == 2001 || level == 2501;
}
}  // namespace

void UILosePopup::OnEnable() {
    // Paired with the decrement in OnDisable, so s_shown counts the lose popups enabled at the
    // moment.
    ++s_shown;
    const bool video = VideoReady();
    if (GameObject* o = objTextVideoReward.get()) o->SetActive(video);
    if (GameObject* o = objBtnVideoReward.get()) o->SetActive(video);
    // The two Replay buttons are alternatives and exactly one is switched on: position 2 with the
    // video offer, position 1 without it.
    if (GameObject* o = btnReplayPos1.get()) o->SetActive(!video);
    if (GameObject* o = btnReplayPos2.get()) o->SetActive(video);
    // Without the video offer, Skip moves up into its place so no hole is left; Exit stands
    // beside whichever Replay is shown.
    auto placeY = [this](const char* child, float y) {
        if (Transform* t = transform()->Find(child)) {
            // Only y is changed; x is read back from the element, so the horizontal layout stays
            // as it was built.
            ui::RectTransform* rt = ui::RectTransform::Of(t->gameObject());
            rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
        }
    };
    placeY("BtnSkip", video ? -110.f : -20.f);
    if (GameObject* replay = (video ? btnReplayPos2 : btnReplayPos1).get())
        placeY("BtnExit", ui::RectTransform::Of(replay)->anchoredPosition().y);
    if (engine::GameServer::Current().InternetReachable()) Adverts::Current().ShowBanner(false);
    if (CallbackList* coins = &engine::Rewards::Current().OnAddCoin()) {
        // The callback goes through a handle, so a popup that is gone by the time coins arrive is
        // skipped.
        Handle<UILosePopup> self = this;
        m_coinListener = coins->Add([self] {
            if (UILosePopup* p = self.get()) p->UpdateCoinText();
        });
    }
}

void UILosePopup::OnDisable() {
    --s_shown;
    if (CallbackList* coins = &engine::Rewards::Current().OnAddCoin(); m_coinListener)
        coins->Remove(m_coinListener);
    m_coinListener = 0;
}

void UILosePopup::UpdateCoinText() {
    if (ui::Text* t = coinText.get()) t->text = Str(Balance());
}

// Start runs once per popup object while OnEnable can run again, so the loss is counted and
// reported here and not there.
void UILosePopup::Start() {
    Configure* config = Configure::instance;
    const int level = Level();
    UpdateCoinText();
    if (ui::Text* t = keepCost.get()) t->text = Str(config ? config->keepPlayingCost : 0);
    if (ui::Text* t = skipCost.get()) t->text = Str(config ? config->skipLevelCost : 0);
    if (ui::Text* t = LevelName.get()) t->text = Str(level);

    if (config) config->m_iNumLevelPlayed += 1;
    Analytics::Current().LogEvent("AND_LevelComplete_LOSE",
                                  {{"Version", config ? config->strAppVersion_AND : std::string()},
                                   {"Complete_Level", "Lose_level_" + Str(level)},
                                   {"Devices_Model", engine::Platform::Current().DeviceModel()}});
    int count = StoreKeys::OPEN_GAME_COUNT.Get();
    // The flag lives in Configure, so the count rises only at the first loss while the flag is
    // unset. A stored 6 becomes 7, and later losses with the flag set report 7 again without
    // raising it.
    if (config && !config->bIsCheckOpenGameCount) {
        config->bIsCheckOpenGameCount = true;
        count += 1;
        StoreKeys::OPEN_GAME_COUNT.Set(count);
        PlayerPrefs::Save();
    }
    // Without a board a text of the same form is sent, so the event still has all its fields.
    const std::string targets =
        Board::Instance ? Board::Instance->GetString_TargetLeft() : "TargetLeft_0_0_0_0";
    Analytics::Current().ProgressionEvent(Analytics::Progression::Fail, "LOSE_LEVEL_" + Str(level), targets,
                                          "OPEN_GAME_COUNT_" + Str(count), std::nullopt);
}

void UILosePopup::KeepButtonClick() {
    if (m_bActionTaken) return;
    if (Audio()) Audio()->ButtonClickAudio();
    Configure* config = Configure::instance;
    GameData* data = GameData::instance;
    if (!config || !data) {
        Debug::LogWarning("LosePopup: no settings or progress store; the level cannot go on");
        return;
    }
    const int coins = data->GetPlayerCoin();
    // Checked before m_bActionTaken is set, so the player can collect coins and press again. A
    // balance equal to the cost is enough.
    if (coins < config->keepPlayingCost) {
        UIKit::Toast(transform(), "Not enough coins", -400);
        OpenFreeCoins(videoFreeCoinPopup);
        return;
    }
    m_bActionTaken = true;
    if (Audio()) Audio()->CoinPayAudio();
    const int level = Level();
    // Read before CountRevive raises it, so the event reports how often this level was revived
    // earlier: 0 at the first time.
    const int c = StoreKeys::REVIVE_LEVEL_.Get(level);
    // The 25 is fixed text in the event name; the amount charged is keepPlayingCost.
    Analytics::Current().DesignEvent("REVIVE_BY25COIN:Level_" + Str(level) + ":CurCoin_" + Str(coins) +
                                     ":CountTime_" + Str(c));
    // The batch lasts to the end of the method, so ContinueAfterLose also runs while it is open.
    PlayerPrefs::Batch batch;  // the coins and the revive count together
    CountRevive(level);
    data->SavePlayerCoin(coins - config->keepPlayingCost);
    if (Board* b = Board::Instance) b->ContinueAfterLose();
}

void UILosePopup::ShowRewardAds() {
    if (m_bActionTaken) return;
    Adverts& ads = Adverts::Current();
    // Availability is asked again at the press, since it may have changed since OnEnable chose the
    // layout. The first network is preferred and the second is a fallback.
    if (ads.RewardedAvailable(AdNetwork::Admob))
        ads.ShowRewarded(AdNetwork::Admob, &UILosePopup::ActionRevive_AfterClickAdsOK,
                         &UILosePopup::ActionRevive_AfterClickAdsSkip);
    else if (ads.RewardedAvailable(AdNetwork::Vidra))
        ads.ShowRewarded(AdNetwork::Vidra, &UILosePopup::ActionRevive_AfterClickAdsOK,
                         &UILosePopup::ActionRevive_AfterClickAdsSkip);
    else
        UIKit::Toast(transform(), "No video is ready yet", -400);
}

// Uses the global board and the popup's name, not members of a popup object, so the ad service can
// call it without holding on to the popup.
void UILosePopup::ActionRevive_AfterClickAdsOK() {
    Debug::Log("HandleRewardBasedVideoRewarded ---------- PlayScene");
    if (Board* b = Board::Instance) {
        const int level = b->LevelName;
        const int c = StoreKeys::REVIVE_LEVEL_.Get(level);
        Analytics::Current().DesignEvent("REVIVE_BYWATCHVIDEO:Level_" + Str(level) + ":CurCoin_" +
                                         Str(Balance()) + ":CountTime_" + Str(c));
        CountRevive(level);
        // c is the count before this revive, so the level is reported as difficult from the fifth
        // revive on: c = 4 gives 5, c = 3 gives 4 and no event.
        if (c + 1 > 4)
            Analytics::Current().DesignEvent("LEVEL_DIFFICULT:CountTime_" + Str(c + 1) + ":Level_" +
                                             Str(level));
        b->ContinueAfterLose();  // closes the popup too
        return;
    }
    // Without a board there is nothing to continue, so the popup is only closed if it is still
    // there.
    if (GameObject::Find(kPopupName)) engine::Popups::Current().Close(kPopupName);
}

// A skipped video earns nothing: the popup stays open and the revive count is unchanged.
void UILosePopup::ActionRevive_AfterClickAdsSkip() {
    Debug::Log("ActionRevive_AfterClickAdsSkip ---------- PlayScene Lose");
}

void UILosePopup::SkipButtonClick() {
    if (m_bActionTaken) return;
    if (Audio()) Audio()->ButtonClickAudio();
    Configure* config = Configure::instance;
    GameData* data = GameData::instance;
    if (!config || !data) {
        Debug::LogWarning("LosePopup: no settings or progress store; the level cannot be skipped");
        return;
    }
    const int level = Level();
    const int coins = data->GetPlayerCoin();
    // As in KeepButtonClick, a refusal comes before m_bActionTaken is set and offers free coins
    // instead.
    if (coins < config->skipLevelCost) {
        Analytics::Current().DesignEvent("REVIVE_BYSKIP1000_ButNotEnough:Level_" + Str(level) + ":CurCoin_" +
                                         Str(coins));
        UIKit::Toast(transform(), "Not enough coins", -400);
        OpenFreeCoins(videoFreeCoinPopup);
        return;
    }
    m_bActionTaken = true;
    if (Audio()) Audio()->CoinPayAudio();
    Analytics::Current().DesignEvent("REVIVE_BYSKIP1000:Level_" + Str(level) + ":CurCoin_" + Str(coins));
    {
        // Paying and the skipped level's result are one action: never the coins without the level.
        PlayerPrefs::Batch batch;
        data->SavePlayerCoin(coins - config->skipLevelCost);
        // Saved as a win, while the board still exists and before ToMap leaves the scene.
        if (Board* b = Board::Instance) b->SaveLevelInfo(true);
        // Skipping level 37 puts 38 in autoPopup and stores it as the last clicked level. Skipping
        // 500 gives 501, the first of a world, so autoPopup is reset to 0 and the last clicked
        // level stays as it was.
        if (level < Configure::MAX_LEVEL) config->autoPopup = level + 1;
        if (FirstOfAWorld(config->autoPopup)) {
            config->autoPopup = 0;
        } else if (config->autoPopup > 0) {
            StoreKeys::LAST_CLICK_LEVEL.Set(config->autoPopup);
            PlayerPrefs::Save();
        }
    }
    // Called after the block above has closed its batch, so payment and result are written before
    // the scene changes.
    engine::Navigation::Current().ToMap();
}

void UILosePopup::ReplayButtonClick() {
    if (m_bActionTaken) return;
    m_bActionTaken = true;
    if (Audio()) Audio()->ButtonClickAudio();
    // Leaves the same level number for the map, where skipping leaves the next one. Replaying
    // costs no coins here.
    if (Configure* config = Configure::instance) config->autoPopup = Level();
    engine::Navigation::Current().ToMap();
}

void UILosePopup::ExitButtonClick() {
    if (m_bActionTaken) return;
    m_bActionTaken = true;
    // The interstitial is requested only when the network is reachable; the way to the map does
    // not depend on it. Exit leaves autoPopup untouched.
    if (engine::GameServer::Current().InternetReachable()) Adverts::Current().ShowInterstitial("Lose");
    if (Audio()) Audio()->ButtonCloseAudio();
    engine::Navigation::Current().ToMap();
}
