#pragma once
// Timelines of the play screen: a PlayableDirector plays one clip (a function that starts the
// tweens of the sequence); ControllTimeLine opens the play screen with it.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class PlayableDirector : public engine::Behaviour {
public:
    std::function<void(engine::GameObject&)> clip;
    int playCount = 0;
    void Play();
};

class ControllTimeLine : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> objBackGround, objTop, objBottom, objSettingBtn, objSearchBtn;
    engine::Handle<PlayableDirector> playableDirector;

    // The background's drawing layer: 0 during play (behind the board), 5 the interface layer
    // (in front of the board, behind the popups).
    static void SetDrawingLayer(engine::GameObject* background, int layer);

protected:
    void Start() override;

private:
    engine::Routine Opening();
};
