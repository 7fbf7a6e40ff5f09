/*
 * Connects the advert and analytics classes to the engine: templates, the two services, and the
 * manager the advert service forwards to.
 */
#include "game/ads/AdsModule.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsService.h"
#include "game/ads/AnalyticsConsent.h"
#include "game/ads/HouseAdverts.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/play/Configure.h"

namespace AdsModule {

void Register() {
    HouseAdverts::RegisterTemplates();
    AnalyticsConsentPopup::RegisterTemplate();
}

void InstallServices() {
    engine::Adverts::Install(std::make_unique<AdsService>());
    JsonlAnalytics::Options options;
    // The address is copied once here, so the settings object has to exist by now for it to be
    // used.
    if (Configure::instance) options.uploadUrl = Configure::instance->strAnalyticsURL;
    engine::Analytics::Install(std::make_unique<JsonlAnalytics>(options));
}

void EnsureControllers() {
    // The manager enters itself in Instance when it wakes, so a later call makes no second one.
    if (!AdmobManager::Instance) engine::GameObject::Create("AdmobManager")->AddComponent<AdmobManager>();
}

}  // namespace AdsModule
