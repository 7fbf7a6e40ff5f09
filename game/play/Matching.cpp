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
    MatchRun& run = m_scratchRun;
    for (int r = 0; r < m_row; ++r) {
        for (int c = 0; c < m_column; ++c) {
            Node* n = GetNode(r, c);
            if (!n || n->FindMatchesInto(direction, matches, run) < size_t(matches) || run.size() == 0)
                continue;
            auto& list = result.emplace_back();
            list.reserve(run.size());
            for (auto& e : run.entries) list.push_back(e.item);
        }
    }
    return result;
}

bool Board::HasMatches() const {
    return AnyRun(FIND_DIRECTION::NONE, 3);
}
