#pragma once
// Coins for watching adverts, and the popup that shows what a reward gave.
//
// The free-coins popup ("FreeCoinByVideo(Clone)") has three offers, one per advert kind: a
// rewarded video of each network and a full-screen advert; each pays a fixed number of coins
// (Configure::admobCoin, vidraAdsCoin, admobFullCoin) and ends in the reward popup
// ("RewardShowing(Clone)"), which lists the waiting rewards of GameData. An offer whose
// advert is not ready stays on the card, switched off and saying so.

#include <array>
#include <string>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"

class VideoFreeCoinController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/FreeCoinByVideo";
    static constexpr const char* kPopupName = "FreeCoinByVideo(Clone)";
    static constexpr const char* kSkipped = "Video was skipped.\n You lose your Reward!";
    static constexpr const char* kNoVideo = "No video is ready right now.\n Please try again later!";

    // Raised after coins were added by a reward (the booster purchase popup refreshes its
    // balance, the map its coin label).
    static inline engine::CallbackList OnAddCoin;
    // Raised by whoever shows full-screen adverts when one is dismissed: the full-screen offer
    // pays then.
    static inline engine::CallbackList OnAdsFullClosed;

    engine::Handle<engine::ui::Text> txNotif;
    engine::Handle<engine::GameObject> pObjPack_AdmobAds, pObjPack_VidraAds, pObjPack_AdmobAds_Full;

    void OnClickBtn_ShowAdmobVideoAds();
    void OnClickBtn_ShowVidraVideoAds();
    void OnClickBtn_ShowAdmobVideoAdsFull();
    void PlaySoundClick();
    void AdsFullShowComplete();

    // The video outcomes: the popup may be gone when they come, the coins are paid anyway.
    static void OnRewardAdsFinished();
    static void OnVidraAdsFinished();
    static void OnAdsSkiped();

    // Pays `amount` coins for the advert placement `placement` ("WATCHADSFREECOIN_AdmobVideo").
    static void PayOffer(int amount, const std::string& placement);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void RefreshOffers();
    void Notify(const std::string& text);
    int m_fullClosedListener = 0;
    bool m_bWaitingFull = false;
};

// The reward popup: a title, a coin effect and one row per reward kind ([0] coins, [1] single,
// [2] row, [3] column, [4] rainbow, [5] oven breakers), each with a "Text" label.
class RewardShowController : public engine::Behaviour {
public:
    static constexpr const char* strTextReward = "Congrats you got Reward!";

    engine::Handle<engine::ui::Text> txtCongrature;
    engine::Handle<engine::GameObject> objCoinsEffect, objGroupReward;
    std::array<engine::Handle<engine::GameObject>, 6> arrRewardItem;
    float rowSpacing = 150;  // the rows shown stand side by side, centred

    void OnClick_OK();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clear();
};

// OnAddCoin as the other subsystems reach it.
class RewardsServiceImpl final : public engine::RewardsService {
public:
    engine::CallbackList& OnAddCoin() override { return VideoFreeCoinController::OnAddCoin; }
};
