// Gingerbread men: placed on the bottom row, climbing one cell per turn.

#include "engine/core/Debug.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/PlayServices.h"

using namespace engine;

// TODO(gingerbread): climbing one cell per turn.
bool Board::MoveGingerbread() { return false; }

// TODO(gingerbread): new gingerbread on the bottom row.
bool Board::GenerateGingerbread() { return false; }
