#include "game/play/HintSearch.h"

#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Node.h"

namespace HintSearch {

namespace {
bool Qualifies(const Node* n, int color, bool needMove) {
    return n && n->item && n->item->color == color && (!needMove || n->item->Movable()) &&
           n->item->Matchable();
}

// Left, right, top, bottom: the order every neighbour walk of the hint uses.
std::vector<Node*> Around(const Node* n) {
    return {n->LeftNeighbor(), n->RightNeighbor(), n->TopNeighbor(), n->BottomNeighbor()};
}

struct Offset {
    int dr, dc;
};
struct Pattern {
    Offset mover, a, b;  // the piece moving into X, and the two it lines up with
};
// Relative to X = (r, c), in the order they are tried.
constexpr Pattern kPatterns[12] = {
    {{1, 0}, {0, -1}, {0, -2}},  {{-1, 0}, {0, -1}, {0, -2}}, {{1, 0}, {0, 1}, {0, 2}},
    {{-1, 0}, {0, 1}, {0, 2}},   {{0, 1}, {-1, 0}, {-2, 0}},  {{0, 1}, {1, 0}, {2, 0}},
    {{0, -1}, {-1, 0}, {-2, 0}}, {{0, -1}, {1, 0}, {2, 0}},   {{0, -1}, {0, 1}, {0, 2}},
    {{0, 1}, {0, -1}, {0, -2}},  {{-1, 0}, {1, 0}, {2, 0}},   {{1, 0}, {-1, 0}, {-2, 0}},
};

// The middle pattern at X: the pieces of the colour around X, and which of them moves in.
// Asked of every cell for every colour, so the pieces are gathered without allocating.
std::optional<Move> Middle(Node* x, int color) {
    Node* const around[4] = {x->LeftNeighbor(), x->RightNeighbor(), x->TopNeighbor(), x->BottomNeighbor()};
    Item* found[4];
    size_t count = 0;
    int h = 0, v = 0;
    for (size_t k = 0; k < 4; ++k) {
        if (!Qualifies(around[k], color, false)) continue;
        found[count++] = around[k]->item;
        ++(k < 2 ? h : v);
    }
    Move m;
    m.target = x;
    if (count == 3 && v > h) {
        if (!found[0]->Movable()) return std::nullopt;
        m.mover = found[0];
        m.items.assign(found, found + 3);
    } else if (count == 3 && h > v) {
        if (!found[2]->Movable()) return std::nullopt;
        m.mover = found[2];
        m.items.assign(found, found + 3);
    } else if (count == 4) {
        // found = left, right, top, bottom: keep a piece that can move in and the pair across.
        if (found[0]->Movable()) {
            m.items = {found[0], found[2], found[3]};
            m.mover = found[0];
        } else if (found[1]->Movable()) {
            m.items = {found[1], found[2], found[3]};
            m.mover = found[1];
        } else if (found[2]->Movable()) {
            m.items = {found[0], found[1], found[2]};
            m.mover = found[2];
        } else if (found[3]->Movable()) {
            m.items = {found[0], found[1], found[3]};
            m.mover = found[3];
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return m;
}
}  // namespace

std::optional<Move> Rainbow(const Board& board) {
    for (int r = 0; r < board.row(); ++r) {
        for (int c = 0; c < board.column(); ++c) {
            Node* n = board.GetNode(r, c);
            if (!n || !n->item || n->item->type != ITEM_TYPE::COOKIE_RAINBOW || !n->item->Movable()) continue;
            for (Node* x : Around(n))
                if (x && x->item && x->item->Movable()) return Move{{n->item}, n->item, x};
        }
    }
    return std::nullopt;
}

std::optional<Move> Breaker(const Board& board) {
    for (int r = 0; r < board.row(); ++r) {
        for (int c = 0; c < board.column(); ++c) {
            Node* n = board.GetNode(r, c);
            if (!n || !n->item || !Item::IsBreaker(n->item->type) || !n->item->Movable()) continue;
            for (Node* x : Around(n))
                if (x && x->item && Item::IsBreaker(x->item->type) && x->item->Movable())
                    return Move{{x->item, n->item}, n->item, x};
        }
    }
    return std::nullopt;
}

std::optional<Move> Color(const Board& board, const std::vector<int>& colors, bool* discarded) {
    bool failed = false;
    for (int color : colors) {
        for (int c = 0; c < board.column(); ++c) {
            for (int r = 0; r < board.row(); ++r) {
                Node* x = board.GetNode(r, c);
                if (!x || !x->item || !x->item->Movable()) continue;
                for (const Pattern& p : kPatterns) {
                    Node* mover = board.GetNode(r + p.mover.dr, c + p.mover.dc);
                    Node* a = board.GetNode(r + p.a.dr, c + p.a.dc);
                    Node* b = board.GetNode(r + p.b.dr, c + p.b.dc);
                    if (Qualifies(mover, color, true) && Qualifies(a, color, false) &&
                        Qualifies(b, color, false)) {
                        if (discarded) *discarded = failed;
                        return Move{{mover->item, a->item, b->item}, mover->item, x};
                    }
                    failed = true;
                }
                if (auto m = Middle(x, color)) {
                    if (discarded) *discarded = failed;
                    return m;
                }
                failed = true;
            }
        }
    }
    if (discarded) *discarded = failed;
    return std::nullopt;
}

}  // namespace HintSearch
