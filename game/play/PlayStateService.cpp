/*
 * Reports the bonus phase, answering false while no board exists.
 */
#include "game/play/PlayStateService.h"

#include "game/play/Board.h"

bool BoardPlayState::PreWinAutoPlaying() const {
    return Board::Instance && Board::Instance->state == GAME_STATE::PRE_WIN_AUTO_PLAYING;
}
