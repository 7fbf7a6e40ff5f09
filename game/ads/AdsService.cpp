/*
 * Forwards the engine's advert calls to AdmobManager, looking the manager up on each call so that
 * it may appear later or go away. Without one, availability is false and requests to show do
 * nothing.
 */
#include "game/ads/AdsService.h"

#include <string>

#include "engine/core/Debug.h"
#include "game/ads/AdmobManager.h"

using namespace engine;

bool AdsService::RewardedAvailable(AdNetwork network) const {
    AdmobManager* m = AdmobManager::Instance;
    if (!m) return false;
    // Each network other than Admob takes the second path, which has no videos.
    return network == AdNetwork::Admob ? m->CheckAdmob_RewardAvailable() : m->CheckVidra_RewardAvailable();
}

void AdsService::ShowRewarded(AdNetwork network, Callback onReward, Callback onSkip) {
    AdmobManager* m = AdmobManager::Instance;
    if (!m) {
        Debug::Log("Adverts: no advert manager; no video");
        // Neither callback runs, so a caller must not wait for one.
        return;
    }
    if (network == AdNetwork::Admob)
        m->ShowRewardVideoAds(std::move(onReward), std::move(onSkip));
    else
        m->ShowVidraAds(std::move(onReward), std::move(onSkip));
}

bool AdsService::InterstitialAvailable() const {
    return AdmobManager::Instance && AdmobManager::Instance->CheckAdmobFull_Available();
}

void AdsService::ShowInterstitial(std::string_view place) {
    // The name is resolved before the manager is looked up, so a misspelt place is logged even
    // without a manager.
    auto where = ShowAdsMenuFromName(place);
    if (!where) {
        Debug::LogWarning("Adverts: no advert place named " + std::string(place));
        return;
    }
    if (AdmobManager* m = AdmobManager::Instance) m->ShowInterstitialAds(*where);
}

void AdsService::ShowBanner(bool show) {
    if (AdmobManager* m = AdmobManager::Instance) m->ShowBanner(show);
}
