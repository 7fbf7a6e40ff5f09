/*
 * Turns key presses into calls on the board and the booster bar, with the board's armed booster
 * deciding what a key may do. Update polls through its own board handle, while the static Back
 * goes through Board::Instance.
 */
#include "game/hud/PlayKeys.h"

#include "engine/core/Input.h"
#include "game/hud/BoosterBar.h"
#include "game/play/Board.h"

using namespace engine;

void PlayKeys::Update() {
    Board* b = board.get();
    if (!b || !b->AcceptsInput()) return;
    if (Input::GetKeyDown(KeyCode::H)) b->OnClick_ShowHint();
    static constexpr KeyCode kBoosterKeys[5] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                                KeyCode::Alpha4, KeyCode::Alpha5};
    Booster* bar = Booster::instance;
    if (!bar) return;
    for (int n = 1; n <= 5; ++n) {
        if (!Input::GetKeyDown(kBoosterKeys[n - 1])) continue;
        const BOOSTER_TYPE kind = bar->ShownAt(n);
        // A key of another booster than the armed one does nothing, as its greyed button does.
        if (kind != BOOSTER_TYPE::NONE && (b->booster == BOOSTER_TYPE::NONE || b->booster == kind))
            bar->PressKind(kind);
        // One booster key counts per frame: with 2 and 4 pressed together only 2 is looked at,
        // even if it is refused.
        break;
    }
}

bool PlayKeys::Back() {
    Board* b = Board::Instance;
    if (!b) return false;
    if (b->booster != BOOSTER_TYPE::NONE) {
        // Without a bar the board's field is cleared directly, so the back key still disarms.
        if (Booster* bar = Booster::instance)
            bar->CancelBooster(b->booster);
        else
            b->booster = BOOSTER_TYPE::NONE;
        return true;
    }
    return b->PutDown();
}
