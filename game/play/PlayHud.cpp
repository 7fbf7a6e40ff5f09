#include "game/play/PlayHud.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "game/play/Configure.h"

using namespace engine;

void UITop::Awake() {
    if (!instance) instance = this;
}

void UITop::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// TODO(hud): the punch of the moves label and the ring effect come with the top bar's art.
void UITop::DecreaseMoves(bool /*effect*/) {
    if (moves > 0) moves -= 1;
}

// TODO(hud): counting up with the ring effect comes with the top bar's art.
void UITop::InsCrease(bool /*effect*/) { moves += Configure::instance ? Configure::instance->plusMoves : 5; }

// TODO(hud): the three-star progress bar and its greetings come with the top bar's art.
void UITop::UpdateProgressBar(int newScore) { progressScore = newScore; }

// TODO(hud): the score count-up comes with the top bar's art.
void UITop::UpdateScoreAmount(int newScore) { score = newScore; }

Vector3 UITop::TargetIconWorldPosition(int order) const {
    // The icons sit in a row across the top of the screen; until the bar lays them out, aim
    // at their slots there.
    Camera* cam = Camera::main();
    float top = cam ? cam->transform()->position().y + cam->orthographicSize * 0.85f : 6.f;
    return {-1.5f + float(order - 1), top, 0};
}

// TODO(hud): the icon's number and its tick come with the top bar's art.
void UITarget::UpdateTargetAmount(int order) {
    if (order >= 1 && order <= 4 && amounts[size_t(order - 1)] > 0) amounts[size_t(order - 1)] -= 1;
}
