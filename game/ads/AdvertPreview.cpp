/*
 * Waits out a delay on an object of its own, asks the advert manager for one advert of the chosen
 * kind, then removes itself whether or not anything was shown.
 */
#include "game/ads/AdvertPreview.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/ads/AdmobManager.h"

using namespace engine;

void AdvertPreview::Begin(const std::string& kind) {
    GameObject* go = GameObject::Create("AdvertPreview");
    // Keeps the waiting object alive if the scene changes during the delay.
    DontDestroyOnLoad(go);
    go->AddComponent<AdvertPreview>()->kind = kind;
}

void AdvertPreview::Update() {
    m_waited += Time::deltaTime;
    if (m_waited < delay) return;
    AdmobManager* ads = AdmobManager::Instance;
    if (!ads) {
        Debug::LogWarning("AdvertPreview: no advert manager");
    } else if (kind == "banner") {
        ads->ShowBanner(true);
    } else if (kind == "video") {
        ads->ShowRewardVideoAds([] { Debug::Log("AdvertPreview: video finished"); },
                                [] { Debug::Log("AdvertPreview: video skipped"); });
    } else {
        // This place skips the frequency counters and the level threshold; other kinds of text end
        // up here too.
        ads->ShowInterstitialAds(ShowAdsMenu::FreeCoin);
    }
    engine::Destroy(gameObject());
}
