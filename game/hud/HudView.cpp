/*
 * Passes events of the play screen to the widgets that show them, and tells callers where those
 * widgets are. Widgets are reached through handles, the booster bar through its static instance.
 * When the top bar is gone, its events are dropped and position queries return a fallback.
 */
#include "game/hud/HudView.h"

#include "game/hud/BoosterBar.h"
#include "game/hud/PlayHud.h"
#include "game/hud/UIAnimControllers.h"
#include "game/hud/UIKit.h"
#include "game/hud/UITimeLine.h"

using namespace engine;

void HudView::MovesDecreased(bool effect) {
    if (UITop* t = top.get()) t->DecreaseMoves(effect);
}

void HudView::MovesIncreased(bool effect) {
    if (UITop* t = top.get()) t->InsCrease(effect);
}

void HudView::MovesContinued() {
    if (UITop* t = top.get()) t->Add5Moves();
}

void HudView::ScoreChanged(int score) {
    if (UITop* t = top.get()) {
        t->UpdateProgressBar(score);
        t->UpdateScoreAmount(score);
    }
}

Vector3 HudView::TargetIconWorldPosition(int order) const {
    const UITop* t = top.get();
    // Without the top bar the caller still gets a fixed point, six units up from the origin.
    return t ? t->TargetIconWorldPosition(order) : Vector3{0, 6, 0};
}

void HudView::TargetArrived(int order) {
    if (UITarget* t = targets.get()) t->UpdateTargetAmount(order);
}

bool HudView::BoosterUsed() {
    Booster* bar = Booster::instance;
    if (!bar) return false;
    bar->BoosterComplete();
    // True means that a bar was there, not that stock was spent: BoosterComplete returns early
    // when it has no board.
    return true;
}

Vector3 HudView::MovesCounterWorldPosition() const {
    const UITop* t = top.get();
    if (!t) return {};
    // The label's position is in UI space and needs converting. The fallback below, the icon of
    // target 1, is returned as it is because it is already a world position.
    if (ui::Text* label = t->movesText.get()) return UIKit::UiToWorld(label->transform()->position());
    return t->TargetIconWorldPosition(1);
}

Handle<GameObject> HudView::MovesCounter() const {
    const UITop* t = top.get();
    ui::Text* label = t ? t->movesText.get() : nullptr;
    // The result is empty when the top bar or its label is missing, so callers have to test it.
    return label ? label->gameObject() : nullptr;
}

Vector3 HudView::UiToWorld(Vector3 uiPosition) const {
    return UIKit::UiToWorld(uiPosition);
}
Vector3 HudView::WorldToUi(Vector3 world) const {
    return UIKit::WorldToUi(world);
}

void HudView::ShowCombo(ComboType type) {
    if (ComboActionController* combo = scriptComboAction.get()) combo->runComboAction(type);
}

void HudView::ShowBonusJewel(GameObject& effect, int colour) {
    if (auto* jewel = effect.GetComponent<JewelCreatEndGame>()) jewel->SetAnim(colour);
}

void HudView::PlayEndTimeline() {
    if (GameObject* timeline = objTimeLineEnd.get())
        if (auto* director = timeline->GetComponent<PlayableDirector>()) director->Play();
}

void HudView::BackgroundToFront() {
    ControllTimeLine::SetDrawingLayer(objBackGround.get(), 5);
}
