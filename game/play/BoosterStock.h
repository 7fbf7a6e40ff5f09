#pragma once
// How many of each booster the player owns, kept in the progress store.

#include "game/play/Board.h"

// The stock of any of the eight kinds (0 without a progress store).
int BoosterStock(BOOSTER_TYPE kind);
void SaveBoosterStock(BOOSTER_TYPE kind, int number);
