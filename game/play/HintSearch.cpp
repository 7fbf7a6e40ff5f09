#include "game/play/HintSearch.h"

#include <array>
#include <initializer_list>

#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Node.h"

namespace HintSearch {

namespace {
// Left, right, top, bottom: the order every neighbour walk of the hint uses.
std::array<Node*, 4> Around(const Node* n) {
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
    // Two cells of margin round the board, so a pattern's cells are read without bounds checks.
    static constexpr int kMargin = 2;
    static constexpr unsigned char kJoins = 1, kJoinsAndMoves = 2;

    explicit Cells(const Board& board)
        : m_rows(board.row()), m_cols(board.column()), m_stride(board.column() + 2 * kMargin) {
        thread_local std::vector<Cell> cells;
        thread_local std::vector<unsigned char> flags;
        cells.assign(size_t(m_rows) * size_t(m_cols), Cell{});
        flags.assign(size_t(m_rows + 2 * kMargin) * size_t(m_stride), 0);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (const Node* n = board.GetNode(r, c); n && n->item)
                    cells[size_t(r * m_cols + c)] = {n->item, n->item->color, n->item->Matchable(),
                                                     n->item->Movable()};
        m_cells = &cells;
        m_flags = &flags;
    }
    const Cell* At(int r, int c) const {
        if (r < 0 || c < 0 || r >= m_rows || c >= m_cols) return nullptr;
        return &(*m_cells)[size_t(r * m_cols + c)];
    }
    // Marks the pieces of `color` that can join a line, and those of them that can move.
    void Colour(int color) {
        auto& flags = *m_flags;
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c) {
                const Cell& x = (*m_cells)[size_t(r * m_cols + c)];
                const bool joins = x.item && x.color == color && x.matchable;
                flags[size_t(Index(r, c))] =
                    joins ? (unsigned char)(kJoins | (x.movable ? kJoinsAndMoves : 0)) : (unsigned char)0;
            }
    }
    int Index(int r, int c) const { return (r + kMargin) * m_stride + c + kMargin; }
    int Offset(int dr, int dc) const { return dr * m_stride + dc; }
    unsigned char Flags(int index) const { return (*m_flags)[size_t(index)]; }

private:
    int m_rows, m_cols, m_stride;
    const std::vector<Cell>* m_cells;
    std::vector<unsigned char>* m_flags;
};

// The middle pattern at X = (r, c): the pieces of the colour around X, and which of them moves
// in. Asked of every cell for every colour, so the pieces are gathered without allocating.
std::optional<Move> Middle(const Cells& cells, Node* x, int r, int c) {
    const int around[4][2] = {{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}};  // left, right, top, bottom
    const Cell* found[4];
    size_t count = 0;
    int h = 0, v = 0;
    for (size_t k = 0; k < 4; ++k) {
        if (!(cells.Flags(cells.Index(around[k][0], around[k][1])) & Cells::kJoins)) continue;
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
    Cells cells(board);
    int offsets[12][3];
    for (size_t k = 0; k < 12; ++k) {
        const Pattern& p = kPatterns[k];
        offsets[k][0] = cells.Offset(p.mover.dr, p.mover.dc);
        offsets[k][1] = cells.Offset(p.a.dr, p.a.dc);
        offsets[k][2] = cells.Offset(p.b.dr, p.b.dc);
    }
    const int rowStep = cells.Offset(1, 0);
    bool failed = false;
    for (int color : colors) {
        cells.Colour(color);
        for (int c = 0; c < board.column(); ++c) {
            for (int r = 0; r < board.row(); ++r) {
                const Cell* x = cells.At(r, c);
                if (!x->item || !x->movable) continue;
                const int at = cells.Index(r, c);
                // Every pattern, the middle one too, moves a piece of the colour in from a
                // neighbour: without one that can move, nothing here makes a line.
                if (!((cells.Flags(at - 1) | cells.Flags(at + 1) | cells.Flags(at - rowStep) |
                       cells.Flags(at + rowStep)) &
                      Cells::kJoinsAndMoves)) {
                    failed = true;
                    continue;
                }
                // Each of the twelve lines up the mover with one of the four two-cell arms
                // from X, and the middle one needs three of X's neighbours: without either,
                // every try below fails, so the cell is passed over as they would leave it.
                auto joins = [&](int offset) { return (cells.Flags(at + offset) & Cells::kJoins) != 0; };
                const bool arm = (joins(-1) && joins(-2)) || (joins(1) && joins(2)) ||
                                 (joins(-rowStep) && joins(-2 * rowStep)) ||
                                 (joins(rowStep) && joins(2 * rowStep));
                if (!arm && int(joins(-1)) + int(joins(1)) + int(joins(-rowStep)) + int(joins(rowStep)) < 3) {
                    failed = true;
                    continue;
                }
                for (size_t k = 0; k < 12; ++k) {
                    if ((cells.Flags(at + offsets[k][0]) & Cells::kJoinsAndMoves) &&
                        (cells.Flags(at + offsets[k][1]) & Cells::kJoins) &&
                        (cells.Flags(at + offsets[k][2]) & Cells::kJoins)) {
                        const Pattern& p = kPatterns[k];
                        Item* mover = cells.At(r + p.mover.dr, c + p.mover.dc)->item;
                        if (discarded) *discarded = failed;
                        return Move{{mover, cells.At(r + p.a.dr, c + p.a.dc)->item,
                                     cells.At(r + p.b.dr, c + p.b.dc)->item},
                                    mover,
                                    board.GetNode(r, c)};
                    }
                    failed = true;
                }
                if (auto m = Middle(cells, board.GetNode(r, c), r, c)) {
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
