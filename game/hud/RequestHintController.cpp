/*
 * Runs the hint offer as a dialog with two states: a question with Yes and No, then an answer with
 * only Close. Yes asks an advert network for a rewarded video, whose callbacks lead through Answer
 * to the second state, and enabling the object again returns it to the first.
 */
#include "game/hud/RequestHintController.h"

#include "engine/services/Adverts.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"

using namespace engine;

void RequestHintController::Start() {
    if (!board) {
        if (GameObject* obj = GameObject::Find("Board")) board = obj->GetComponent<Board>();
    }
}

// Needed at every showing, because the last answer left Yes and No hidden and its own text in
// place.
void RequestHintController::OnEnable() {
    if (auto* t = txtNotif.get()) t->text = strNotif1;
    if (auto* b = btnYes.get()) b->SetActive(true);
    if (auto* b = btnNo.get()) b->SetActive(true);
    if (auto* b = btnClose.get()) b->SetActive(false);
}

void RequestHintController::OnClickBtn_ShowVidraVideoAds() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
    // The video may answer after the dialog has gone.
    Handle<RequestHintController> self = this;
    auto finished = [self] {
        if (auto* c = self.get()) c->OnVidraAdsFinished();
    };
    auto skipped = [self] {
        if (auto* c = self.get()) c->OnVidraAdsSkiped();
    };
    // A network answers only when it has a video ready, so a failed show never happens here.
    engine::Adverts& ads = engine::Adverts::Current();
    // Admob comes first and Vidra is asked only when Admob has nothing ready, so one press shows
    // at most one video.
    if (ads.RewardedAvailable(engine::AdNetwork::Admob)) {
        ads.ShowRewarded(engine::AdNetwork::Admob, finished, skipped);
    } else if (ads.RewardedAvailable(engine::AdNetwork::Vidra)) {
        ads.ShowRewarded(engine::AdNetwork::Vidra, finished, skipped);
    }
}

void RequestHintController::OnVidraAdsFinished() {
    // The board may be gone by the time the video ends; the dialog still answers.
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

void RequestHintController::Answer(const char* text) {
    if (auto* t = txtNotif.get()) t->text = text;
    if (auto* b = btnYes.get()) b->SetActive(false);
    if (auto* b = btnNo.get()) b->SetActive(false);
    if (auto* b = btnClose.get()) b->SetActive(true);
}

void RequestHintController::OnClickBtn_Close() {
    gameObject()->SetActive(false);
}
