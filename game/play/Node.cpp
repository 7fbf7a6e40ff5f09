// Cell queries: neighbours, order, what a cell can hold and let through.

#include "game/play/Node.h"

#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"

// `i` is the row and `j` the column, so left is `j - 1` and top is `i - 1`; past the board's edge
// the result is null, which callers must check.
Node* Node::LeftNeighbor() const {
    return board->GetNode(i, j - 1);
}
Node* Node::RightNeighbor() const {
    return board->GetNode(i, j + 1);
}
Node* Node::TopNeighbor() const {
    return board->GetNode(i - 1, j);
}
Node* Node::BottomNeighbor() const {
    return board->GetNode(i + 1, j);
}
Node* Node::TopLeftNeighbor() const {
    return board->GetNode(i - 1, j - 1);
}
Node* Node::TopRightNeighbor() const {
    return board->GetNode(i - 1, j + 1);
}
Node* Node::BottomLeftNeighbor() const {
    return board->GetNode(i + 1, j - 1);
}
Node* Node::BottomRightNeighbor() const {
    return board->GetNode(i + 1, j + 1);
}
int Node::OrderOnBoard() const {
    return board->NodeOrder(i, j);
}

bool Node::CanStoreItem() const {
    return tile && (tile->type == TILE_TYPE::LIGHT_TILE || tile->type == TILE_TYPE::DARD_TILE);
}

// Wider than CanStoreItem: a tile of another type than NONE, light or dark lets pieces through but
// holds none.
bool Node::CanGoThrough() const {
    return tile && tile->type != TILE_TYPE::NONE;
}

// The same test as CanStoreItem, but a null node is accepted and gives false; change both
// together.
bool Tile::TileNode(const Node* n) {
    return n && n->tile && (n->tile->type == TILE_TYPE::LIGHT_TILE || n->tile->type == TILE_TYPE::DARD_TILE);
}

// Clears the cell's pointer only while it still names this waffle, so one already put in its place
// stays linked.
void Waffle::OnDestroy() {
    if (node && node->waffle == this) node->waffle = nullptr;
}

void Cage::OnDestroy() {
    if (node && node->cage == this) node->cage = nullptr;
}
