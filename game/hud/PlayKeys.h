#pragma once
// The play screen's keys besides the board's own (the arrows and Space/Return, Board::KeyCheck):
// H asks for a hint, 1 to 5 press the booster buttons shown, in the bar's order. Like a press
// of those buttons, they are taken only while the board takes input.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Board;

class PlayKeys : public engine::Behaviour {
public:
    engine::Handle<Board> board;

    // The back key's first duty on the play screen: disarms an armed booster, or puts down a
    // picked-up piece and hides the cursor. Answers whether it did one of these; when not,
    // the back key goes on to its usual work (the pause popup).
    static bool Back();

protected:
    void Update() override;
};
