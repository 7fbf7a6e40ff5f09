/*
 * Builds the analytics question and stores the player's answer. RegisterTemplate has to run before
 * AskAtFirstStart, which opens the popup by its template name. Either button saves the choice
 * through JsonlAnalytics and closes the popup.
 */
#include "game/ads/AnalyticsConsent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/ads/PopupKit.h"
#include "game/audio/AudioManager.h"
#include "game/hud/UIKit.h"

using namespace engine;
using namespace UIKit;

namespace {

GameObject* MakeConsentPopup(Transform* parent) {
    ui::Image* root = PopupKit::Root(parent, "AnalyticsConsent", {620, 720});
    auto* popup = root->gameObject()->AddComponent<AnalyticsConsentPopup>();
    // The buttons hold a handle instead of a pointer, so a click after the popup is gone does
    // nothing.
    Handle<AnalyticsConsentPopup> self = popup;
    Transform* t = root->transform();
    Label(t, "Title", "Help us improve Sweetfall?", 40, {0.5f, 0.5f}, {560, 60}, {0, 290}, kText);
    ui::Text* body = Label(t, "Body",
                           "May the game send us which levels you play, win or lose, and which screens and "
                           "adverts you see?\n\nNothing else is sent: no name, no contacts, no location.\n\n"
                           "You can change your answer at any time in the settings.",
                           28, {0.5f, 0.5f}, {530, 330}, {0, 70}, kText);
    body->bold = false;
    body->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    Button(t, "BtnAllow", "Yes, send it", {0.5f, 0.5f}, {440, 100}, {0, -170}, kButtonGreen, [self] {
        if (auto* p = self.get()) p->OnClickBtn_Allow();
    });
    Button(t, "BtnNoThanks", "No, thanks", {0.5f, 0.5f}, {440, 100}, {0, -285}, kGrey, [self] {
        if (auto* p = self.get()) p->OnClickBtn_NoThanks();
    });
    return root->gameObject();
}

}  // namespace

bool AnalyticsConsentPopup::AskAtFirstStart() {
    // The search by name also refuses a second popup while the first is still open and unanswered.
    if (JsonlAnalytics::ConsentAsked() || GameObject::Find(kObjectName)) return false;
    return PopupKit::OpenOnce(kTemplate) != nullptr;
}

void AnalyticsConsentPopup::RegisterTemplate() {
    // Only the building function is registered here; the popup is built when the template is
    // opened.
    Templates::Register(kTemplate, MakeConsentPopup);
}

void AnalyticsConsentPopup::OnClickBtn_Allow() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    // Consent is stored before the popup closes.
    JsonlAnalytics::SetConsent(true);
    PopupKit::Close(kObjectName);
}

void AnalyticsConsentPopup::OnClickBtn_NoThanks() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    // A refusal is stored as an answer too, unlike a popup that goes away without a click, which
    // records nothing here.
    JsonlAnalytics::SetConsent(false);
    PopupKit::Close(kObjectName);
}
