// Grid geometry: cell order, cell positions and lookups.

#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Node.h"

using namespace engine;

// Turns grid coordinates into local positions and maps small numbers to state names and target
// slots. The first cell is offset by half the grid from the centre, so with 9 columns its x is
// minus four cell sizes; y is then raised by 0.21.
Vector3 Board::CalculateFirstNodePosition() const {
    return {(float(m_column) - 1) * NodeSize() * -0.5f, (float(m_row) - 1) * NodeSize() * 0.5f + 0.21f, 0};
}

Vector3 Board::NodeLocalPosition(int order) {
    // Keeps the division and remainder below from running with zero columns. Order counts along
    // rows: with 9 columns, order 20 is row 2, column 2.
    if (m_column <= 0) return {};
    return NodeLocalPosition(order / m_column, order % m_column);
}

Vector3 Board::ColumnFirstItemPosition(int i, int j) {
    for (int r = i; r < m_row; ++r) {
        Node* n = GetNode(r, j);
        if (!n) break;
        if (n->item) return n->item->transform()->localPosition;
    }
    return {};
}

const char* GameStateName(GAME_STATE s) {
    switch (s) {
        case GAME_STATE::PREPARING_LEVEL:
            return "PREPARING_LEVEL";
        case GAME_STATE::WAITING_USER_SWAP:
            return "WAITING_USER_SWAP";
        case GAME_STATE::PRE_WIN_AUTO_PLAYING:
            return "PRE_WIN_AUTO_PLAYING";
        case GAME_STATE::OPENING_POPUP:
            return "OPENING_POPUP";
        case GAME_STATE::NO_MATCHES_REGENERATING:
            return "NO_MATCHES_REGENERATING";
        case GAME_STATE::DESTROYING_ITEMS:
            return "DESTROYING_ITEMS";
    }
    return "?";
}

// Hands back a reference, so callers can change the count in place. An order outside 1 to 3 lands
// on the fourth slot.
int& Board::TargetLeft(int order) {
    switch (order) {
        case 1:
            return target1Left;
        case 2:
            return target2Left;
        case 3:
            return target3Left;
        default:
            return target4Left;
    }
}

Handle<GameObject> Board::TargetIcon(int order) const {
    switch (order) {
        case 1:
            return target1;
        case 2:
            return target2;
        case 3:
            return target3;
        default:
            return target4;
    }
}
