// Boosters: the three start boosters applied when the board is built, and the five in-play
// boosters armed from the booster bar.

#include "engine/core/Debug.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/PlayServices.h"

using namespace engine;

// TODO(boosters): the three start boosters and the video gift.
void Board::BeginBooster() {}

// TODO(boosters): the five in-play boosters.
void Board::DestroyBoosterItems(Item* /*item*/) { booster = BOOSTER_TYPE::NONE; }
