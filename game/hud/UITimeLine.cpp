/*
 * Opens the play screen: after 1.5 seconds the background returns to layer 0, the bars and buttons
 * are switched on and the director's clip is played.
 */
#include "game/hud/UITimeLine.h"

#include "engine/core/Sprite.h"

using namespace engine;

void PlayableDirector::Play() {
    ++playCount;
    if (clip) clip(*gameObject());
}

void ControllTimeLine::SetDrawingLayer(GameObject* background, int layer) {
    if (!background) return;
    if (auto* sr = background->GetComponent<SpriteRenderer>()) {
        // Any layer other than 5 is handled like 0.
        sr->SetSortingLayer(layer == 5 ? "UI" : "Background");
        sr->sortingOrder = layer == 5 ? 1000 : 0;
    }
}

void ControllTimeLine::Start() {
    StartCoroutine(Opening());
}

Routine ControllTimeLine::Opening() {
    co_await WaitForSeconds(1.5f);
    SetDrawingLayer(objBackGround.get(), 0);
    for (auto* h : {&objTop, &objBottom, &objSettingBtn, &objSearchBtn})
        if (GameObject* o = h->get()) o->SetActive(true);
    if (PlayableDirector* d = playableDirector.get()) d->Play();
}
