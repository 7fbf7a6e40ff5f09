#pragma once
// What the board tells the play screen, and the little it asks of it. The board owns the real
// values (moves, score, targets, the armed booster); the screen keeps display copies and
// animates them. The HUD implements this; a board without one (headless rule tests) plays on.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

// The encouragement shown after a long cascade (and when no move is left).
enum class ComboType : int32_t {
    COMBO_1 = 0,
    COMBO_2 = 1,
    COMBO_3 = 2,
    COMBO_4 = 3,
    COMBO_5 = 4,
    NO_MOVES = 5
};

class PlayView : public engine::Behaviour {
public:
    // Moves: one spent (`effect`: the bonus phase's ring), the +5 start booster counted in,
    // and the five moves of a continue (shown at once).
    virtual void MovesDecreased(bool effect) = 0;
    virtual void MovesIncreased(bool effect) = 0;
    virtual void MovesContinued() = 0;
    // The score after a scored piece (bar, stars and the counting label).
    virtual void ScoreChanged(int score) = 0;

    // Where a piece collected for target `order` (1..4) flies to, in world units; and its arrival.
    virtual engine::Vector3 TargetIconWorldPosition(int order) const = 0;
    virtual void TargetArrived(int order) = 0;

    // The armed booster was used: the bar disarms it and takes one from the stock. False when
    // no bar is shown (the board then disarms it itself).
    virtual bool BoosterUsed() = 0;

    // The moves counter: where bonus stars start from (world units), and its label object (the
    // +5 label flies to it).
    virtual engine::Vector3 MovesCounterWorldPosition() const = 0;
    virtual engine::Handle<engine::GameObject> MovesCounter() const = 0;
    // Interface positions (overlay canvases, pixels) to world units and back.
    virtual engine::Vector3 UiToWorld(engine::Vector3 uiPosition) const = 0;
    virtual engine::Vector3 WorldToUi(engine::Vector3 world) const = 0;

    virtual void ShowCombo(ComboType type) = 0;
    // The bonus line breaker's effect of a plain cookie of `colour` (0: other kinds).
    virtual void ShowBonusJewel(engine::GameObject& effect, int colour) = 0;
    // The win: the closing timeline starts; later the background comes in front of the board.
    virtual void PlayEndTimeline() = 0;
    virtual void BackgroundToFront() = 0;
};
