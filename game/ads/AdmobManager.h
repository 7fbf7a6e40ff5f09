#pragma once
// The one place that talks to the advert network and the remote settings: the banner during
// play, full-screen adverts at a few places with a frequency per place, rewarded videos on
// behalf of the reward screens, the level results and the current screen for analytics, and
// the store review. Lives for the whole run.
//
// The network behind it is an AdvertProvider; the shipped one shows the game's own promoted
// apps (HouseAdverts). With the setting `adverts` off nothing is shown and nothing is
// available, so every offer that needs a video hides itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "game/ads/AdvertProvider.h"
#include "game/ads/ShowAdsMenu.h"

namespace engine {
class HttpClient;
}
struct RemoteValues;

class AdmobManager : public engine::Behaviour {
public:
    // The first manager made wins; a later one removes its object.
    static inline AdmobManager* Instance = nullptr;

    bool m_bIsUseBannerAds = true, m_bIsUseInterstitialAds = true, m_bIsUseAdmobRewardVideoAds = true;
    bool m_bIsShowBannerOnLoad = false;
    bool bIsOpenFirstInThisSession = true;
    int32_t m_nMaxCountMenuHome = 1, m_nMaxCountMenuMap = 1, m_nMaxCountMenuGameplay = 1,
            m_nMaxCountMenuWin = 1, m_nMaxCountMenuLose = 1, m_nMaxCountMenuUpLevel = 1, m_nMaxCountPause = 1;
    int32_t m_nCountMenuHome = 1, m_nCountMenuMap = 1, m_nCountMenuGameplay = 1, m_nCountMenuWin = 1,
            m_nCountMenuLose = 1, m_nCountMenuUpLevel = 1, m_nCountMenuPause = 1;
    ShowAdsMenu m_CurMenuShow = ShowAdsMenu::MainMenu;
    BannerSize m_eBannerSize = BannerSize::SmartBanner;
    // The map's star prompt was shown in this run.
    bool m_bIsShowRateThisSession = false;

    // What to do when the current rewarded video was watched to the end / left early; each
    // request replaces both.
    static inline std::function<void()> OnAction_AfterAdsFinish = [] {};
    static inline std::function<void()> OnAction_AfterAdsSkip = [] {};

    // The network; set before the manager wakes to use another than the house adverts.
    std::unique_ptr<AdvertProvider> provider;

    void ShowBanner(bool bShow);
    void ShowInterstitialAds(ShowAdsMenu eAdsMenu);
    void ShowRewardVideoAds(std::function<void()> ActOK, std::function<void()> ActSkip);
    void ShowVidraAds(std::function<void()> ActOK, std::function<void()> ActSkip);
    bool CheckAdmob_RewardAvailable() const;
    bool CheckVidra_RewardAvailable() const;
    bool CheckAdmobFull_Available() const;
    // The player's opened level has reached the first level of full-screen adverts.
    bool CanShowAd() const;

    void firebase_AnalyticLogEvent_WIN(int iLevel);
    void firebase_AnalyticLogEvent_LOSE(int iLevel);
    // Also called by the manager itself whenever another scene becomes active.
    void firebase_AnalyticHitScreen();
    // Opens the game's store page for a review (the desktop's review flow).
    void ShowRateInApp();

    // Remote settings: applies a document's values (false, logged, when it is refused) and
    // keeps it for the next start when `cache`.
    bool ApplyRemoteConfig(const std::string& text, bool cache);
    // Starts the fetch of the remote settings from the configured address, if any.
    void FetchRemoteConfig();
    bool RemoteConfigPending() const;

    engine::HttpClient& http();

    // Whether adverts are switched on by the settings.
    static bool AdvertsEnabled();

    AdmobManager();
    ~AdmobManager() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetupAdverts();
    engine::Routine IEShowRateInApp();
    void ShowInterstitialNow();
    std::unique_ptr<engine::HttpClient> m_http;
    std::string m_lastScene;
    bool m_fetchPending = false;
    bool m_started = false;
};

// The frequency rule of one place: max 0 never shows and leaves the counter; a counter that has
// reached max shows and starts again at 1; otherwise the counter counts the request.
bool FrequencyAllows(int32_t max, int32_t& count);
