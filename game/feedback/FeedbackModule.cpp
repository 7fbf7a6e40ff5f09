/*
 * Registers the popup templates, installs the rating service and sets up LanguageHelp, each as a
 * separate step for the caller to run.
 */
#include "game/feedback/FeedbackModule.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "game/feedback/LanguageHelp.h"
#include "game/feedback/PromotedAppPopups.h"
#include "game/feedback/RatePopup.h"
#include "game/feedback/RatingRules.h"

namespace FeedbackModule {

void Register() {
    RatePopups::RegisterTemplates();
    PromotedAppPopups::RegisterTemplates();
}

void InstallServices() {
    engine::Rating::Install(std::make_unique<FeedbackRating>());
}

void EnsureControllers() {
    if (!LanguageHelp::instance) engine::GameObject::Create("LanguageHelp")->AddComponent<LanguageHelp>();
    // Tested again because the pointer is set in LanguageHelp::Awake, not by the line above.
    if (LanguageHelp::instance) LanguageHelp::instance->ReadRatingTexts();
}

}  // namespace FeedbackModule
