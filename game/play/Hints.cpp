// Hints and dead boards: the hint button, the highlight of a possible move, and the
// reshuffle of a board without moves.

#include "engine/core/Debug.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/PlayServices.h"

using namespace engine;

// TODO(hints): highlight and shake of the hinted pieces.
void Board::HideHint() { hintItems.clear(); }

// TODO(hints): the hint search and the highlight.
Routine Board::ShowHint() { co_return; }

// TODO(hints): the dead-board check and reshuffle.
Routine Board::CheckNoMatch() { co_return; }
