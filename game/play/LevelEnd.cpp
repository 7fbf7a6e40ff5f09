// The end of a level: the bonus phase, stars and the best result, the win and lose popups,
// continuing after a loss.

#include "engine/core/Debug.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/PlayServices.h"

using namespace engine;

// TODO(level-end): the bonus phase that turns the remaining moves into breakers.
Routine Board::PreWinAutoPlay() {
    state = GAME_STATE::OPENING_POPUP;
    SaveLevelInfo(false);
    co_return;
}

// TODO(level-end): the win popup with stars, score count-up and coins.
Routine Board::ShowWinPopup(float delay) { co_await WaitForSeconds(delay); }

// TODO(level-end): stars, best score and the next level in the progress store.
void Board::SaveLevelInfo(bool /*bIsLose*/) {}

// TODO(level-end): the encouraging popup after a long cascade.
void Board::ShowInspiringPopup() {}

void Board::OpenLosePopup() { PlayServices::OpenPopup(losePopup); }

// TODO(level-end): the +5 moves popup and its flight to the top bar.
Routine Board::Plus5MovesPopup(float delay) { co_await WaitForSeconds(delay); }
