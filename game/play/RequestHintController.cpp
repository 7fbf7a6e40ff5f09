/*
 * Runs the dialog that offers a hint for watching a video. Each activation restores the question
 * with Yes and No; Yes starts a video through the service hooks, and their callbacks lead to a
 * result text with only Close left. The board grants the reward only on the finished path.
 */
#include "game/play/RequestHintController.h"

#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/PlayServices.h"

using namespace engine;

void RequestHintController::Start() {
    if (!board) {
        if (GameObject* obj = GameObject::Find("Board")) board = obj->GetComponent<Board>();
    }
}

void RequestHintController::OnEnable() {
    if (auto* t = txtNotif.get()) t->text = strNotif1;
    if (auto* b = btnYes.get()) b->SetActive(true);
    if (auto* b = btnNo.get()) b->SetActive(true);
    if (auto* b = btnClose.get()) b->SetActive(false);
}

void RequestHintController::OnClickBtn_ShowVidraVideoAds() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    auto& hooks = PlayServices::hooks();
    // The video may answer after the dialog has gone.
    Handle<RequestHintController> self = this;
    auto finished = [self] {
        if (auto* c = self.get()) c->OnVidraAdsFinished();
    };
    auto skipped = [self] {
        if (auto* c = self.get()) c->OnVidraAdsSkiped();
    };
    auto failed = [self] {
        if (auto* c = self.get()) c->OnVidraAdsFailed();
    };
    // A hook may be unset, so each is tested before it is called; the second provider is tried
    // only when the first cannot show a video.
    if (hooks.admobRewardAvailable && hooks.admobRewardAvailable() && hooks.showAdmobReward) {
        hooks.showAdmobReward(finished, skipped, failed);
    } else if (hooks.vidraRewardAvailable && hooks.vidraRewardAvailable() && hooks.showVidraReward) {
        hooks.showVidraReward(finished, skipped, failed);
    }
}

void RequestHintController::OnVidraAdsFinished() {
    if (Board* b = board.get()) b->SetRewardHintTime();
    Answer(strNotif4);
}

void RequestHintController::OnVidraAdsSkiped() {
    Answer(strNotif3);
}
void RequestHintController::OnVidraAdsFailed() {
    Answer(strNotif2);
}
void RequestHintController::OnVidraAdsNotReady() {
    Answer(strNotif2);
}

// The swapped buttons stay until the next OnEnable.
void RequestHintController::Answer(const char* text) {
    if (auto* t = txtNotif.get()) t->text = text;
    if (auto* b = btnYes.get()) b->SetActive(false);
    if (auto* b = btnNo.get()) b->SetActive(false);
    if (auto* b = btnClose.get()) b->SetActive(true);
}

void RequestHintController::OnClickBtn_Close() {
    // Deactivates instead of destroying, so the same dialog can be shown again.
    gameObject()->SetActive(false);
}
