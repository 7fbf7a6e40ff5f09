#pragma once
// The top bar of the play screen as the board sees it: the board owns the real values and
// tells the bar what changed; the bar keeps display copies and animates them.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class UITop : public engine::Behaviour {
public:
    static inline UITop* instance = nullptr;
    int moves = 0;       // shown moves
    int score = 0;       // shown score
    int progressScore = 0;

    void DecreaseMoves(bool effect);
    void InsCrease(bool effect);
    void UpdateProgressBar(int newScore);
    void UpdateScoreAmount(int newScore);
    // Where a piece collected for target `order` (1..4) flies to, in world units.
    engine::Vector3 TargetIconWorldPosition(int order) const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class UITarget : public engine::Behaviour {
public:
    std::array<int, 4> amounts{};  // shown amounts of the four targets

    void UpdateTargetAmount(int order);
};
