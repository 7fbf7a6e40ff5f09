#include "game/play/HintSearch.h"

#include <initializer_list>

#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Node.h"

namespace HintSearch {

namespace {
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

// One look at every cell before a search asks the same cells about each colour and pattern.
struct Cell {
    Item* item = nullptr;
    int color = 0;
    bool matchable = false, movable = false;
};
class Cells {
public:
    explicit Cells(const Board& board) : m_rows(board.row()), m_cols(board.column()) {
        thread_local std::vector<Cell> cells;
        cells.assign(size_t(m_rows) * size_t(m_cols), Cell{});
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (const Node* n = board.GetNode(r, c); n && n->item)
                    cells[size_t(r * m_cols + c)] = {n->item, n->item->color, n->item->Matchable(),
                                                     n->item->Movable()};
        m_cells = &cells;
    }
    const Cell* At(int r, int c) const {
        if (r < 0 || c < 0 || r >= m_rows || c >= m_cols) return nullptr;
        return &(*m_cells)[size_t(r * m_cols + c)];
    }
    // A piece of `color` that can join a line (and move, if asked).
    bool Joins(int r, int c, int color, bool needMove) const {
        const Cell* x = At(r, c);
        return x && x->item && x->color == color && (!needMove || x->movable) && x->matchable;
    }

private:
    int m_rows, m_cols;
    const std::vector<Cell>* m_cells;
};

// The middle pattern at X = (r, c): the pieces of the colour around X, and which of them moves
// in. Asked of every cell for every colour, so the pieces are gathered without allocating.
std::optional<Move> Middle(const Cells& cells, Node* x, int r, int c, int color) {
    const int around[4][2] = {{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}};  // left, right, top, bottom
    const Cell* found[4];
    size_t count = 0;
    int h = 0, v = 0;
    for (size_t k = 0; k < 4; ++k) {
        if (!cells.Joins(around[k][0], around[k][1], color, false)) continue;
        found[count++] = cells.At(around[k][0], around[k][1]);
        ++(k < 2 ? h : v);
    }
    Move m;
    m.target = x;
    auto take = [&](size_t mover, std::initializer_list<size_t> items) {
        m.mover = found[mover]->item;
        for (size_t k : items) m.items.push_back(found[k]->item);
    };
    if (count == 3 && v > h) {
        if (!found[0]->movable) return std::nullopt;
        take(0, {0, 1, 2});
    } else if (count == 3 && h > v) {
        if (!found[2]->movable) return std::nullopt;
        take(2, {0, 1, 2});
    } else if (count == 4) {
        // found = left, right, top, bottom: keep a piece that can move in and the pair across.
        if (found[0]->movable) {
            take(0, {0, 2, 3});
        } else if (found[1]->movable) {
            take(1, {1, 2, 3});
        } else if (found[2]->movable) {
            take(2, {0, 1, 2});
        } else if (found[3]->movable) {
            take(3, {0, 1, 3});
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
    const Cells cells(board);
    bool failed = false;
    for (int color : colors) {
        for (int c = 0; c < board.column(); ++c) {
            for (int r = 0; r < board.row(); ++r) {
                const Cell* x = cells.At(r, c);
                if (!x->item || !x->movable) continue;
                for (const Pattern& p : kPatterns) {
                    if (cells.Joins(r + p.mover.dr, c + p.mover.dc, color, true) &&
                        cells.Joins(r + p.a.dr, c + p.a.dc, color, false) &&
                        cells.Joins(r + p.b.dr, c + p.b.dc, color, false)) {
                        if (discarded) *discarded = failed;
                        return Move{
                            {cells.At(r + p.mover.dr, c + p.mover.dc)->item,
                             cells.At(r + p.a.dr, c + p.a.dc)->item, cells.At(r + p.b.dr, c + p.b.dc)->item},
                            cells.At(r + p.mover.dr, c + p.mover.dc)->item,
                            board.GetNode(r, c)};
                    }
                    failed = true;
                }
                if (auto m = Middle(cells, board.GetNode(r, c), r, c, color)) {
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
