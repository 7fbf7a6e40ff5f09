#pragma once
// The play screen as the board's view: passes what the board tells it on to the top bar, the
// target icons, the booster bar, the encouragement and the timelines.

#include "engine/core/GameObject.h"
#include "game/play/PlayView.h"

class UITop;
class UITarget;
class ComboActionController;

class HudView final : public PlayView {
public:
    engine::Handle<UITop> top;
    engine::Handle<UITarget> targets;
    engine::Handle<ComboActionController> scriptComboAction;
    engine::Handle<engine::GameObject> objTimeLineEnd;  // carries the closing timeline
    engine::Handle<engine::GameObject> objBackGround;

    void MovesDecreased(bool effect) override;
    void MovesIncreased(bool effect) override;
    void MovesContinued() override;
    void ScoreChanged(int score) override;
    engine::Vector3 TargetIconWorldPosition(int order) const override;
    void TargetArrived(int order) override;
    bool BoosterUsed() override;
    engine::Vector3 MovesCounterWorldPosition() const override;
    engine::Handle<engine::GameObject> MovesCounter() const override;
    engine::Vector3 UiToWorld(engine::Vector3 uiPosition) const override;
    engine::Vector3 WorldToUi(engine::Vector3 world) const override;
    void ShowCombo(ComboType type) override;
    void ShowBonusJewel(engine::GameObject& effect, int colour) override;
    void PlayEndTimeline() override;
    void BackgroundToFront() override;
};
