// The stages of a level that come after the turn: hints and dead boards, boosters,
// gingerbread, and the level end with its popups. The board calls them by these names.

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

// TODO(boosters): the three start boosters and the video gift.
void Board::BeginBooster() {}

// TODO(boosters): the five in-play boosters.
void Board::DestroyBoosterItems(Item* /*item*/) { booster = BOOSTER_TYPE::NONE; }

// TODO(gingerbread): climbing one cell per turn.
bool Board::MoveGingerbread() { return false; }

// TODO(gingerbread): new gingerbread on the bottom row.
bool Board::GenerateGingerbread() { return false; }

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
