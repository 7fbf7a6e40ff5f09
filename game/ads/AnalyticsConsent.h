#pragma once
// The one question about analytics, asked at the first start in plain words
// ("AnalyticsConsent(Clone)"). The answer is kept; a settings screen changes it with
// JsonlAnalytics::SetConsent.

#include "engine/core/Component.h"

class AnalyticsConsentPopup : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/AnalyticsConsent";
    static constexpr const char* kObjectName = "AnalyticsConsent(Clone)";

    // Opens the question when the player has never answered it; answers whether it opened.
    static bool AskAtFirstStart();
    static void RegisterTemplate();

    void OnClickBtn_Allow();
    void OnClickBtn_NoThanks();
};
