#pragma once
// The move searches behind the hint, without side effects: the board's hint keeps what they
// find, the autoplay bot plays it. Both ask the same rules, so the bot plays the moves a
// player would be shown.

#include <optional>
#include <vector>

class Board;
class Item;
class Node;

namespace HintSearch {

struct Move {
    std::vector<Item*> items;  // the hinted pieces, in hint order
    Item* mover = nullptr;     // the piece to drag
    Node* target = nullptr;    // the cell it is dragged into
};

// The first movable rainbow (row by row) with a movable piece beside it; the target is the
// first such neighbour, tried left, right, top, bottom.
std::optional<Move> Rainbow(const Board& board);
// The first movable breaker (row by row) with a movable breaker beside it (left, right, top,
// bottom): items are that neighbour, then the breaker.
std::optional<Move> Breaker(const Board& board);
// The twelve patterns and the middle pattern, colour by colour in the given order, column by
// column from the left, row by row from the top. `discarded` is set when some pattern was
// tried and failed before the answer (the board's hint list is emptied then).
std::optional<Move> Color(const Board& board, const std::vector<int>& colors, bool* discarded = nullptr);

}  // namespace HintSearch
