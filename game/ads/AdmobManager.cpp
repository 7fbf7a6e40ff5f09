/*
 * Decides when the banner, full-screen and rewarded adverts appear, and leaves loading and showing
 * them to the provider. Awake settles which manager survives and gives it a provider; Start then
 * requests the adverts, applies the stored remote settings and asks for fresh ones. Update reports
 * a changed scene to analytics, polls the web requests and ticks the provider and the analytics
 * log. A full-screen request passes the rule of its place before ShowInterstitialNow turns to the
 * provider. The outcomes of a rewarded video wait in two static callbacks until the provider
 * reports one.
 */
#include "game/ads/AdmobManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/ads/HouseAdverts.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/ads/RemoteConfig.h"
#include "game/data/Clock.h"
#include "game/data/GameData.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"

using namespace engine;

// With max 3 and a counter at 1, the first two requests raise it to 2 and 3 and show nothing; the
// third shows and sets it back to 1. With max 1 each request shows.
bool FrequencyAllows(int32_t max, int32_t& count) {
    if (max == 0) return false;
    if (count >= max) {
        count = 1;
        return true;
    }
    count += 1;
    return false;
}

// Constructor and destructor are defined here because the header only forward-declares HttpClient,
// and unique_ptr needs the complete type to delete it.
AdmobManager::AdmobManager() = default;
AdmobManager::~AdmobManager() = default;

// A missing settings object counts as adverts switched on.
bool AdmobManager::AdvertsEnabled() {
    return !Configure::instance || Configure::instance->adverts;
}

// The client is made on first use and belongs to the manager, so the reference must not outlive
// it.
HttpClient& AdmobManager::http() {
    if (!m_http) m_http = std::make_unique<HttpClient>();
    return *m_http;
}

void AdmobManager::Awake() {
    if (Instance && Instance != this) {
        // The duplicate leaves before it is marked to survive scene changes or given a provider.
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
    // A provider plugged in beforehand is kept; the house adverts only fill the gap.
    if (!provider) provider = std::make_unique<HouseAdverts>();
}

void AdmobManager::OnDestroy() {
    // A duplicate is destroyed too, and must not clear the pointer to the manager that stays.
    if (Instance == this) Instance = nullptr;
}

void AdmobManager::Start() {
    // A manager that lost in Awake must neither request adverts nor fetch settings.
    if (Instance != this) return;
    m_started = true;
    SetupAdverts();
    // The last good remote answer serves until this run's fetch comes back.
    const std::string cached = PlayerPrefs::GetString(RemoteConfig::kCacheKey);
    if (!cached.empty()) {
        // The text came from the store, so it is applied without being written back.
        if (ApplyRemoteConfig(cached, false)) Debug::Log("RemoteConfig: the last good answer is in use");
    }
    FetchRemoteConfig();
    m_nCountMenuHome = m_nCountMenuMap = m_nCountMenuGameplay = m_nCountMenuWin = m_nCountMenuLose =
        m_nCountMenuUpLevel = m_nCountMenuPause = 1;
}

void AdmobManager::Update() {
    // The screen is reported as each scene comes up (home, map, play), so no screen has to.
    if (const std::string& scene = SceneManager::GetActiveSceneName(); scene != m_lastScene) {
        // Remembered before reporting, so each change of scene is reported once; an empty name is
        // remembered but not reported.
        m_lastScene = scene;
        if (!scene.empty()) firebase_AnalyticHitScreen();
    }
    if (m_http) m_http->Poll();
    if (provider) provider->Update();
    if (JsonlAnalytics* a = JsonlAnalytics::Active()) a->Tick(Time::timeAsDouble);
}

void AdmobManager::SetupAdverts() {
    if (!AdvertsEnabled()) {
        Debug::Log("Adverts: switched off by the settings");
        return;
    }
    if (!provider) return;
    if (m_bIsUseBannerAds) {
        Debug::Log("Admob: REQUEST BANNER!");
        provider->RequestBanner();
        // Carries over the last wish given to ShowBanner, or the default of hidden.
        provider->SetBannerVisible(m_bIsShowBannerOnLoad);
    }
    if (m_bIsUseInterstitialAds) {
        Debug::Log("Admob: REQUEST INTERSTITIAL!");
        provider->RequestInterstitial();
    }
    if (m_bIsUseAdmobRewardVideoAds) provider->RequestRewarded();
}

// --- remote settings ------------------------------------------------------------------------------

bool AdmobManager::ApplyRemoteConfig(const std::string& text, bool cache) {
    // Parsing finishes before anything is applied, so a refused document leaves both the settings
    // and the stored copy as they were. Without a settings object an accepted document is not
    // applied, yet it is still stored when asked and the result is true.
    std::string why;
    auto values = RemoteValues::Parse(text, why);
    if (!values) {
        Debug::LogWarning("RemoteConfig: answer refused, nothing changed: " + why);
        return false;
    }
    if (Configure::instance) values->ApplyTo(*Configure::instance, *this);
    if (cache) {
        PlayerPrefs::SetString(RemoteConfig::kCacheKey, text);
        PlayerPrefs::Save();
    }
    return true;
}

void AdmobManager::FetchRemoteConfig() {
    Configure* config = Configure::instance;
    if (!config || config->strRemoteConfigURL.empty()) {
        Debug::Log("RemoteConfig: no address configured; the built-in values are in use");
        return;
    }
    Debug::Log("RemoteConfig configured and ready!");
    Debug::Log("Fetching data...");
    m_fetchPending = true;
    // The answer can arrive after the manager is gone; the handle then yields null and the
    // callback stops.
    Handle<AdmobManager> self = this;
    http().Get(config->strRemoteConfigURL, [self](const HttpResponse& r) {
        AdmobManager* m = self.get();
        if (!m) return;
        // Cleared before the result is looked at, so a failed fetch does not stay pending. On
        // failure the values already in use remain.
        m->m_fetchPending = false;
        if (!r.ok()) {
            Debug::Log("Fetch encountered an error.");
            // An answer without error text is described by its status, for example "status 404".
            Debug::Log("Fetch failed for unknown reason (" +
                       (r.error.empty() ? "status " + std::to_string(r.status) : r.error) + ")");
            return;
        }
        Debug::Log("Fetch completed successfully!");
        if (m->ApplyRemoteConfig(r.body, true))
            Debug::Log("Remote data loaded and ready (last fetch time " + ToRoundTripText(Clock::Now()) +
                       ").");
    });
}

bool AdmobManager::RemoteConfigPending() const {
    return m_fetchPending;
}

// --- banner and full-screen adverts ----------------------------------------------------------------

bool AdmobManager::CanShowAd() const {
    // Without game data the player counts as being at level 1, and without settings the threshold
    // is 5, so with neither present the answer is false.
    const int opened = GameData::instance ? GameData::instance->GetOpendedLevel() : 1;
    const int min = Configure::instance ? Configure::instance->iMinLevel_ShowAdsFull : 5;
    return opened >= min;
}

void AdmobManager::ShowBanner(bool bShow) {
    if (!m_bIsUseBannerAds || !provider) return;
    // Turning the wish into false, rather than returning, also hides a banner that was already up
    // when adverts were switched off.
    if (!AdvertsEnabled()) bShow = false;
    // Stores the wish before the level check: below the threshold the banner stays hidden although
    // the flag is true.
    m_bIsShowBannerOnLoad = bShow;
    if (!provider->HasBanner() && AdvertsEnabled()) provider->RequestBanner();
    if (bShow && CanShowAd()) {
        Debug::Log("Admob: Show Banner!");
        provider->SetBannerVisible(true);
        Analytics::Current().AdEvent("show", "banner", "house", "");
    } else {
        Debug::Log("Admob: Hide Banner!");
        provider->SetBannerVisible(false);
    }
}

void AdmobManager::ShowInterstitialAds(ShowAdsMenu eAdsMenu) {
    // Kept for ShowInterstitialNow, which names the place in its analytics event.
    m_CurMenuShow = eAdsMenu;
    if (!m_bIsUseInterstitialAds) return;
    bool show = false;
    switch (eAdsMenu) {
        case ShowAdsMenu::MainMenu:
            // The counter is tested first, so it moves even after the session's one home advert
            // has been used up. With max 1 the first request shows and later ones in the same run
            // do not.
            show = FrequencyAllows(m_nMaxCountMenuHome, m_nCountMenuHome) && bIsOpenFirstInThisSession;
            if (show) bIsOpenFirstInThisSession = false;
            break;
        case ShowAdsMenu::Map:
            show = FrequencyAllows(m_nMaxCountMenuMap, m_nCountMenuMap);
            break;
        case ShowAdsMenu::WorldSelect:
            show = false;
            break;
        case ShowAdsMenu::Gameplay:
            show = FrequencyAllows(m_nMaxCountMenuGameplay, m_nCountMenuGameplay);
            break;
        case ShowAdsMenu::Win:
            // The level test comes first and short-circuits: with level 3 opened and a threshold
            // of 5, the counter does not move. The same holds for Lose.
            show = CanShowAd() && FrequencyAllows(m_nMaxCountMenuWin, m_nCountMenuWin);
            break;
        case ShowAdsMenu::Lose:
            show = CanShowAd() && FrequencyAllows(m_nMaxCountMenuLose, m_nCountMenuLose);
            break;
        case ShowAdsMenu::UpLevel:
            show = FrequencyAllows(m_nMaxCountMenuUpLevel, m_nCountMenuUpLevel);
            break;
        case ShowAdsMenu::Pause:
            show = FrequencyAllows(m_nMaxCountPause, m_nCountMenuPause);
            break;
        case ShowAdsMenu::FreeCoin:
            // Has no counter and no level test; only the general switches and a loaded advert
            // decide.
            show = true;
            break;
    }
    if (show) ShowInterstitialNow();
}

void AdmobManager::ShowInterstitialNow() {
    if (!AdvertsEnabled() || !provider) return;
    if (provider->InterstitialLoaded()) {
        Analytics::Current().AdEvent("request", "interstitial", ShowAdsMenuName(m_CurMenuShow), "");
        provider->ShowInterstitial();
        // Asks for the next advert straight away, so that one can be ready by the next showing.
        provider->RequestInterstitial();
    } else {
        // This occasion passes without an advert; the request can only serve a later call.
        provider->RequestInterstitial();
        Debug::Log("=> Interstitial is not load!");
    }
}

bool AdmobManager::CheckAdmobFull_Available() const {
    // The provider is tested before it is called, since it is null until Awake has run unless one
    // was plugged in.
    return AdvertsEnabled() && m_bIsUseInterstitialAds && provider && provider->InterstitialLoaded();
}

// --- rewarded videos ------------------------------------------------------------------------------

bool AdmobManager::CheckAdmob_RewardAvailable() const {
    return AdvertsEnabled() && m_bIsUseAdmobRewardVideoAds && provider && provider->RewardedLoaded();
}

// The desktop has no second video network.
bool AdmobManager::CheckVidra_RewardAvailable() const {
    return false;
}

void AdmobManager::ShowRewardVideoAds(std::function<void()> ActOK, std::function<void()> ActSkip) {
    // Empty callbacks become functions that do nothing, because calling an empty std::function
    // throws.
    OnAction_AfterAdsFinish = ActOK ? std::move(ActOK) : [] {};
    OnAction_AfterAdsSkip = ActSkip ? std::move(ActSkip) : [] {};
    if (CheckAdmob_RewardAvailable()) {
        // The lambdas capture nothing and read the static callbacks when the video ends, so they
        // do not depend on this manager still existing. When no video is available neither
        // callback runs, and the caller gets only the log line.
        provider->ShowRewarded([] { OnAction_AfterAdsFinish(); }, [] { OnAction_AfterAdsSkip(); });
    } else {
        Debug::Log("Video Ads is not available!!!__________________________________");
    }
    // Requests a video in both cases: the next one after a showing, or the missing one for a later
    // try.
    if (AdvertsEnabled() && provider) provider->RequestRewarded();
}

// Replaces the stored callbacks like the other video request, but runs neither, as there is no
// video to end.
void AdmobManager::ShowVidraAds(std::function<void()> ActOK, std::function<void()> ActSkip) {
    OnAction_AfterAdsFinish = ActOK ? std::move(ActOK) : [] {};
    OnAction_AfterAdsSkip = ActSkip ? std::move(ActSkip) : [] {};
    Debug::Log("Video Ads not available.\n Please try again!");
}

// --- analytics and the review ----------------------------------------------------------------------

namespace {
std::string DeviceModel() {
    return Platform::Current().DeviceModel();
}
// Empty when there is no settings object; the event is still sent.
std::string Version() {
    return Configure::instance ? Configure::instance->strAppVersion_AND : std::string();
}
}  // namespace

void AdmobManager::firebase_AnalyticLogEvent_WIN(int iLevel) {
    Analytics::Current().LogEvent("AND_LevelComplete_WIN",
                                  {{"Version", Version()},
                                   {"Complete_Level", "Win_level_" + std::to_string(iLevel)},
                                   {"Devices_Model", DeviceModel()}});
}

void AdmobManager::firebase_AnalyticLogEvent_LOSE(int iLevel) {
    Analytics::Current().LogEvent("AND_LevelComplete_LOSE",
                                  {{"Version", Version()},
                                   {"Complete_Level", "Lose_level_" + std::to_string(iLevel)},
                                   {"Devices_Model", DeviceModel()}});
}

void AdmobManager::firebase_AnalyticHitScreen() {
    const std::string& scene = SceneManager::GetActiveSceneName();
    // In a scene named "3.PlayScene" at level 12 the value is "AND_3.PlayScene_Level_12"; without
    // a level loader the number is 0.
    std::string value = "AND_" + scene;
    if (scene.find("3.PlayScene") != std::string::npos)
        value += "_Level_" + std::to_string(LevelLoader::instance ? LevelLoader::instance->level : 0);
    Analytics::Current().SetUserProperty("Player_Current_Screen", value);
}

void AdmobManager::ShowRateInApp() {
    StartCoroutine(IEShowRateInApp());
}

Routine AdmobManager::IEShowRateInApp() {
    // The caller gets control back before the store page opens.
    co_await WaitForSeconds(0.1f);
    const std::string url =
        StorePageUrl(Configure::instance ? Configure::instance->strPackageId : std::string());
    if (url.empty()) co_return;  // logged: nothing to review against
    Platform::Current().OpenURL(url);
}
