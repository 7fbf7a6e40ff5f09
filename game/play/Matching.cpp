// Runs of three or more matchable pieces of one colour along a row or a column. Shapes (L, T,
// cross) are not searched for: they show up as overlapping runs, one entry per matched cell.

#include <algorithm>
#include <cstring>
#include <limits>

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
    thread_local MatchRun run;  // its room is kept: a swap asks this of both of its cells
    FindMatchesInto(direction, matches, run);
    std::vector<Item*> out;
    out.reserve(run.size());
    for (auto& e : run.entries) out.push_back(e.item);
    return out;
}

namespace {
// A cell's key for the run scans: the piece's colour when it can join a run, else a value no
// other cell has, so an equal neighbour always means a run goes on.
constexpr int kLoneKey = std::numeric_limits<int>::min();
}  // namespace

// A linear scan for any run of `matches` or more along rows and/or columns. Most searches
// find nothing, so this answers them without building a run per cell.
bool Board::AnyRun(FIND_DIRECTION direction, int matches) const {
    const int rows = m_row, cols = m_column;
    std::vector<int>& key = m_matchScratch.keys;
    key.resize(size_t(rows) * size_t(cols));
    const size_t cells = key.size(), listed = std::min(cells, nodes.size());
    for (size_t at = 0; at < cells; ++at) {
        const Node* n = at < listed ? nodes[at] : nullptr;
        const Item* it = n ? n->item : nullptr;
        key[at] = it && !it->destroying && it->Matchable() ? it->color : kLoneKey + int(at);
    }
    if (direction != FIND_DIRECTION::COLUMN)
        for (int r = 0; r < rows; ++r) {
            int length = 1;
            for (int c = 1; c < cols; ++c) {
                length = key[size_t(r * cols + c)] == key[size_t(r * cols + c - 1)] ? length + 1 : 1;
                if (length >= matches) return true;
            }
        }
    if (direction != FIND_DIRECTION::ROW)
        for (int c = 0; c < cols; ++c) {
            int length = 1;
            for (int r = 1; r < rows; ++r) {
                length = key[size_t(r * cols + c)] == key[size_t((r - 1) * cols + c)] ? length + 1 : 1;
                if (length >= matches) return true;
            }
        }
    return matches <= 1 && rows > 0 && cols > 0;
}

MatchList Board::GetMatches(FIND_DIRECTION direction, int matches) const {
    MatchList result;
    // Each cell takes its row run if long enough, else its column run, listed as a walk from the
    // cell gives them (the cell, then outward left or up, then outward right or down).
    const int rows = m_row, cols = m_column;
    const size_t cells = size_t(rows) * size_t(cols);
    MatchScratch& s = m_matchScratch;
    s.items.resize(cells);
    s.keys.resize(cells);
    // No run through any cell yet: every end -1, all bits set.
    s.rowRun.resize(cells);
    s.colRun.resize(cells);
    static_assert(sizeof(Span) == 2 * sizeof(int16_t));
    std::memset(static_cast<void*>(s.rowRun.data()), 0xFF, cells * sizeof(Span));
    std::memset(static_cast<void*>(s.colRun.data()), 0xFF, cells * sizeof(Span));
    // Cells in order, straight from the node list (GetNode(r, c) is nodes[r * cols + c]).
    const size_t listed = std::min(cells, nodes.size());
    for (size_t at = 0; at < cells; ++at) {
        const Node* n = at < listed ? nodes[at] : nullptr;
        Item* it = n ? n->item : nullptr;
        const bool joins = it && !it->destroying && it->node && it->Matchable();  // Joins, own colour
        s.items[at] = joins ? it : nullptr;
        s.keys[at] = joins ? it->color : kLoneKey + int(at);
    }
    const int* key = s.keys.data();
    Item* const* items = s.items.data();
    // One pass per line marks the runs long enough with their ends (positions along the line);
    // most cells are in none and are passed over below.
    int firstMarked = int(cells), lastMarked = -1, marked = 0;
    auto markRuns = [&](Span* span, int first, int len, int stride) {
        if (len <= 0) return;
        const int* k = key + first;
        int begin = 0, run = k[0];
        auto close = [&](int end) {
            if (end - begin < matches || !items[first + begin * stride]) return;
            for (int m = begin; m < end; ++m) span[first + m * stride] = {int16_t(begin), int16_t(end - 1)};
            firstMarked = std::min(firstMarked, first + begin * stride);
            lastMarked = std::max(lastMarked, first + (end - 1) * stride);
            marked += end - begin;
        };
        for (int m = 1; m < len; ++m) {
            const int here = k[m * stride];
            if (here == run) continue;
            close(m);
            begin = m;
            run = here;
        }
        close(len);
    };
    if (direction != FIND_DIRECTION::COLUMN)
        for (int r = 0; r < rows; ++r) markRuns(s.rowRun.data(), r * cols, cols, 1);
    if (direction != FIND_DIRECTION::ROW)
        for (int c = 0; c < cols; ++c) markRuns(s.colRun.data(), c, rows, cols);
    if (lastMarked < 0) return result;
    result.reserve(size_t(marked));
    // The run through cell `at` (at `pos` along its line, `stride` apart): the cell, then
    // outward down the line, then up it.
    auto addRun = [&](int at, int pos, Span span, int stride) {
        auto& list = result.emplace_back();
        list.reserve(size_t(span.hi - span.lo + 1));
        list.push_back(items[at]);
        for (int k = pos - 1; k >= span.lo; --k) list.push_back(items[at - (pos - k) * stride]);
        for (int k = pos + 1; k <= span.hi; ++k) list.push_back(items[at + (k - pos) * stride]);
    };
    for (int at = firstMarked; at <= lastMarked; ++at) {
        const Span row = s.rowRun[size_t(at)], column = s.colRun[size_t(at)];
        if (row.lo >= 0)
            addRun(at, at % cols, row, 1);
        else if (column.lo >= 0)
            addRun(at, at / cols, column, cols);
    }
    return result;
}

bool Board::HasMatches() const {
    return AnyRun(FIND_DIRECTION::NONE, 3);
}
