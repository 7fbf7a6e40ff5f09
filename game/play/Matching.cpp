// Runs of three or more matchable pieces of one colour along a row or a column. Shapes (L, T,
// cross) are not searched for: they show up as overlapping runs, one entry per matched cell.

#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Node.h"

namespace {
bool Joins(const Item* it, int color) {
    return it && !it->destroying && it->color == color && it->Matchable() && it->node;
}

// Extends the run from `start`: the start itself, then outward to the left (up), then
// outward to the right (down). This is the order a recursive walk from the start gives. The
// walks are straight lines away from the start, so only the start can already be in the run.
void Extend(const Node* start, int color, MatchRun& run, FIND_DIRECTION direction) {
    if (!start || !Joins(start->item, color) || run.Contains(start->item)) return;
    const Board* b = start->board;
    const int i = start->i, j = start->j;
    const int di = direction == FIND_DIRECTION::ROW ? 0 : 1;
    const int dj = direction == FIND_DIRECTION::ROW ? 1 : 0;
    run.entries.push_back({b->NodeOrder(i, j), start->item});
    for (int k = 1;; ++k) {
        const Node* n = b->GetNode(i - k * di, j - k * dj);
        if (!n || !Joins(n->item, color)) break;
        run.entries.push_back({b->NodeOrder(n->i, n->j), n->item});
    }
    for (int k = 1;; ++k) {
        const Node* n = b->GetNode(i + k * di, j + k * dj);
        if (!n || !Joins(n->item, color)) break;
        run.entries.push_back({b->NodeOrder(n->i, n->j), n->item});
    }
}
}  // namespace

size_t Node::FindMatchesInto(FIND_DIRECTION direction, int matches, MatchRun& out) const {
    out.clear();
    if (!item || !item->Matchable()) return 0;
    if (direction != FIND_DIRECTION::COLUMN) {
        Extend(this, item->color, out, FIND_DIRECTION::ROW);
        if (int(out.size()) < matches) out.clear();
    }
    if (direction != FIND_DIRECTION::ROW) {
        // Stops at once when the row run already holds this cell's piece.
        Extend(this, item->color, out, FIND_DIRECTION::COLUMN);
        if (int(out.size()) < matches) out.clear();
    }
    return out.size();
}

std::vector<Item*> Node::FindMatches(FIND_DIRECTION direction, int matches, bool* found) const {
    if (found) *found = item && item->Matchable();
    MatchRun run;
    FindMatchesInto(direction, matches, run);
    std::vector<Item*> out;
    out.reserve(run.size());
    for (auto& e : run.entries) out.push_back(e.item);
    return out;
}

// A linear scan for any run of `matches` or more along rows and/or columns. Most searches
// find nothing, so this answers them without building a run per cell.
bool Board::AnyRun(FIND_DIRECTION direction, int matches) const {
    auto key = [&](int r, int c) -> int {
        const Node* n = GetNode(r, c);
        const Item* it = n ? n->item : nullptr;
        return it && !it->destroying && it->Matchable() ? it->color : -1 - (r * m_column + c);
    };
    if (direction != FIND_DIRECTION::COLUMN)
        for (int r = 0; r < m_row; ++r) {
            int length = 1;
            for (int c = 1; c < m_column; ++c) {
                length = key(r, c) == key(r, c - 1) ? length + 1 : 1;
                if (length >= matches) return true;
            }
        }
    if (direction != FIND_DIRECTION::ROW)
        for (int c = 0; c < m_column; ++c) {
            int length = 1;
            for (int r = 1; r < m_row; ++r) {
                length = key(r, c) == key(r - 1, c) ? length + 1 : 1;
                if (length >= matches) return true;
            }
        }
    return matches <= 1 && m_row > 0 && m_column > 0;
}

MatchList Board::GetMatches(FIND_DIRECTION direction, int matches) const {
    MatchList result;
    if (!AnyRun(direction, matches)) return result;
    // One pass finds every cell's row and column run; each cell then takes its row run if long
    // enough, else its column run, listed as a walk from the cell gives them (the cell, then
    // outward up or left, then outward down or right).
    const int rows = m_row, cols = m_column;
    const size_t cells = size_t(rows) * size_t(cols);
    MatchScratch& s = m_matchScratch;
    s.items.assign(cells, nullptr);
    s.rowFirst.resize(cells);
    s.rowLast.resize(cells);
    s.colFirst.resize(cells);
    s.colLast.resize(cells);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Node* n = GetNode(r, c);
            Item* it = n ? n->item : nullptr;
            if (it && Joins(it, it->color)) s.items[size_t(r * cols + c)] = it;
        }
    auto joined = [&](size_t a, size_t b) {
        return s.items[a] && s.items[b] && s.items[a]->color == s.items[b]->color;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols;) {
            int e = c;
            while (e + 1 < cols && joined(size_t(r * cols + e), size_t(r * cols + e + 1))) ++e;
            for (int k = c; k <= e; ++k) {
                s.rowFirst[size_t(r * cols + k)] = c;
                s.rowLast[size_t(r * cols + k)] = e;
            }
            c = e + 1;
        }
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows;) {
            int e = r;
            while (e + 1 < rows && joined(size_t(e * cols + c), size_t((e + 1) * cols + c))) ++e;
            for (int k = r; k <= e; ++k) {
                s.colFirst[size_t(k * cols + c)] = r;
                s.colLast[size_t(k * cols + c)] = e;
            }
            r = e + 1;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const size_t at = size_t(r * cols + c);
            if (!s.items[at]) continue;
            if (direction != FIND_DIRECTION::COLUMN && s.rowLast[at] - s.rowFirst[at] + 1 >= matches) {
                auto& list = result.emplace_back();
                list.reserve(size_t(s.rowLast[at] - s.rowFirst[at] + 1));
                list.push_back(s.items[at]);
                for (int k = c - 1; k >= s.rowFirst[at]; --k) list.push_back(s.items[size_t(r * cols + k)]);
                for (int k = c + 1; k <= s.rowLast[at]; ++k) list.push_back(s.items[size_t(r * cols + k)]);
            } else if (direction != FIND_DIRECTION::ROW && s.colLast[at] - s.colFirst[at] + 1 >= matches) {
                auto& list = result.emplace_back();
                list.reserve(size_t(s.colLast[at] - s.colFirst[at] + 1));
                list.push_back(s.items[at]);
                for (int k = r - 1; k >= s.colFirst[at]; --k) list.push_back(s.items[size_t(k * cols + c)]);
                for (int k = r + 1; k <= s.colLast[at]; ++k) list.push_back(s.items[size_t(k * cols + c)]);
            }
        }
    return result;
}

bool Board::HasMatches() const {
    return AnyRun(FIND_DIRECTION::NONE, 3);
}
