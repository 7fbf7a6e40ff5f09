// Falls and refill. Every logical move (which piece belongs to which cell) happens at once in
// Drop; only the animations take time, counted in droppingItems.

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
void MoveItem(Item* p, Node* from, Node* to) {
    to->item = p;
    p->node = to;
    from->item = nullptr;
    p->transform()->SetParent(to->transform());
}
}  // namespace

void Board::Drop() {
    // Falls and refill only fill cells of columns that had an empty one, and a slide is
    // followed by both: the columns found here and after each slide hold all that have room.
    const uint64_t room = ColumnsWithRoom();
    SetDropTargets(room);
    GenerateNewItems(true, Vector3::zero(), room);
    Move(room);
    DropItems();
}

// The columns with a cell that could take a piece, one bit each: without one nothing in a
// column falls and no piece is made there, so the passes below leave it alone.
uint64_t Board::ColumnsWithRoom() const {
    if (m_column > 64) return ~uint64_t(0);  // too wide to tell apart: every column is looked at
    uint64_t room = 0;
    const size_t cells = std::min(nodes.size(), size_t(m_row) * size_t(m_column));
    const Node* const* cell = nodes.data();
    for (size_t at = 0, j = 0; at < cells; ++at) {
        const Node* n = cell[at];
        if (n && !n->item && n->CanStoreItem()) room |= uint64_t(1) << j;
        if (++j == size_t(m_column)) j = 0;
    }
    return room;
}

void Board::SetDropTargets() {
    SetDropTargets(ColumnsWithRoom());
}

void Board::SetDropTargets(uint64_t room) {
    for (int j = 0; j < m_column; ++j) {
        if (!(room >> (j & 63) & 1)) continue;
        for (int r = m_row - 1; r >= 0; --r) {
            Node* n = GetNode(r, j);
            if (!n || !n->item) continue;
            // Most pieces stand on a filled cell: nothing below them to fall into.
            Node* t = GetNode(r + 1, j);
            if (!t || t->item || !t->CanGoThrough() || !n->item->Movable()) continue;
            Item* p = n->item;
            for (int k = r + 2; k < m_row; ++k) {
                Node* c = GetNode(k, j);
                if (!c) continue;
                if (!c->item && c->CanStoreItem()) t = c;
                if (!c->CanGoThrough() || (c->item && !c->item->Movable())) break;
            }
            if (!t->item && t->CanStoreItem()) MoveItem(p, n, t);
        }
    }
}

bool Node::CanGenerateNewItem() const {
    if (!CanStoreItem()) return false;
    for (int r = i - 1; r >= 0; --r) {
        Node* above = board->GetNode(r, j);
        if (!above) continue;
        if (!above->CanGoThrough()) return false;
        if (above->item && !above->item->Movable()) return false;
    }
    return true;
}

void Board::GenerateNewItems(bool IsDrop, Vector3 pos) {
    GenerateNewItems(IsDrop, pos, ColumnsWithRoom());
}

void Board::GenerateNewItems(bool IsDrop, Vector3 pos, uint64_t room) {
    LevelLoader* level = LevelLoader::instance;
    bool marshmallowMade = false;
    for (int j = 0; j < m_column; ++j) {
        if (!(room >> (j & 63) & 1)) continue;
        int a = -1;
        for (int r = m_row - 1; r >= 0; --r) {
            Node* n = GetNode(r, j);
            if (!n || n->item || !n->CanGenerateNewItem()) continue;

            std::vector<ITEM_TYPE> collectibles;
            bool collectibleAllowed = false;
            if (r == 0) {
                collectibles = CheckGenerateCollectible();
                const auto& markers = level->collectibleGenerateMarkers;
                collectibleAllowed =
                    !collectibles.empty() &&
                    (markers.empty() || std::find(markers.begin(), markers.end(), j) != markers.end());
            }
            bool marshmallowAllowed = CheckGenerateMarshmallow();

            Vector3 s;
            if (!(pos == Vector3::zero())) {
                s = pos + Vector3{0, NodeSize(), 0};
            } else {
                a = std::max(a, r);
                int k = 0;
                for (int top = 0; top < m_row; ++top) {
                    Node* t = GetNode(top, j);
                    if (!t || !t->tile || t->tile->type != TILE_TYPE::PASS_THROUGH) break;
                    ++k;
                }
                s = NodeLocalPosition(r, j) + Vector3{0, float(a + 1 - k) * NodeSize(), 0};
            }

            ITEM_TYPE kind = ITEM_TYPE::COOKIE_RAMDOM;
            if (collectibleAllowed && Random::Range(0, 2) == 1) {
                kind = collectibles[size_t(Random::Range(0, int(collectibles.size())))];
            } else if (marshmallowAllowed && Random::Range(0, 2) == 1 && !marshmallowMade) {
                kind = ITEM_TYPE::MARSHMALLOW;
                marshmallowMade = true;
            }
            n->GenerateItem(kind);
            if (n->item) n->item->transform()->localPosition = IsDrop ? s : NodeLocalPosition(r, j);
        }
    }
}

std::vector<ITEM_TYPE> Board::CheckGenerateCollectible() const {
    LevelLoader* l = LevelLoader::instance;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    const int colors[4] = {l->target1Color, l->target2Color, l->target3Color, l->target4Color};
    const int left[4] = {target1Left, target2Left, target3Left, target4Left};
    if (std::none_of(types, types + 4, [](TARGET_TYPE t) { return t == TARGET_TYPE::COLLECTIBLE; }))
        return {};
    if (CollectibleOnBoard(0) >= l->collectibleMaxOnBoard) return {};
    std::vector<ITEM_TYPE> list;
    for (int t = 0; t < 4; ++t) {
        if (types[t] != TARGET_TYPE::COLLECTIBLE) continue;
        int d = CollectibleOnBoard(colors[t]);
        int n = left[t];
        if (d <= n && n - d > 0) list.insert(list.end(), size_t(n - d), ColorToCollectible(colors[t]));
    }
    return list;
}

bool Board::CheckGenerateMarshmallow() const {
    LevelLoader* l = LevelLoader::instance;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    const int left[4] = {target1Left, target2Left, target3Left, target4Left};
    bool any = false;
    int m = 0;
    for (int t = 0; t < 4; ++t)
        if (types[t] == TARGET_TYPE::MARSHMALLOW) {
            any = true;
            m += left[t];
        }
    return any && MarshmallowOnBoard() < m + l->marshmallowMoreThanTarget;
}

int Board::CollectibleOnBoard(int color) const {
    int count = 0;
    for (Node* n : nodes)
        if (n->item && n->item->IsCollectible() && (color == 0 || n->item->color == color)) ++count;
    return count;
}

ITEM_TYPE Board::ColorToCollectible(int color) {
    return ItemKind::Collectible(color);
}

int Board::MarshmallowOnBoard() const {
    int count = 0;
    for (Node* n : nodes)
        if (n->item && n->item->IsMarshmallow()) ++count;
    return count;
}

namespace {
// The first column at or after `from` whose bit is set in `room` (a large number when none).
int NextColumn(uint64_t room, int from, bool wide) {
    if (wide) return from;
    if (from >= 64) return 1 << 30;
    const uint64_t left = room & (~uint64_t(0) << from);
    return left ? std::countr_zero(left) : 1 << 30;
}
}  // namespace

void Board::Move() {
    Move(ColumnsWithRoom());
}

void Board::Move(uint64_t room) {
    // Only an empty cell takes a piece sliding in; the columns holding one are found again
    // after each slide, which is the only thing here that changes the board.
    const bool wide = m_column > 64;  // every column is looked at then
    for (int r = m_row - 1; r >= 0 && room; --r) {
        // Straight to the next column with room; a slide changes which columns have it, and
        // the walk goes on from the next column with the new set.
        for (int j = NextColumn(room, 0, wide); j < m_column; j = NextColumn(room, j + 1, wide)) {
            Node* n = GetNode(r, j);
            if (!n || n->item || !n->CanStoreItem()) continue;
            Node* s = n->GetSourceNode();
            if (!s) continue;
            Vector3 f = ColumnFirstItemPosition(0, s->j);
            std::vector<Vector3> path = n->GetMovePath();
            Vector3 sourcePos = NodeLocalPosition(s->i, s->j);
            if (!(s->transform()->localPosition == sourcePos)) path.push_back(sourcePos);
            Item* p = s->item;
            MoveItem(p, s, n);
            if (path.size() >= 2) {
                std::reverse(path.begin(), path.end());
                p->dropPath = std::move(path);
            }
            room = ColumnsWithRoom();
            SetDropTargets(room);
            GenerateNewItems(true, f, room);
        }
    }
}

Node* Node::GetSourceNode() const {
    Node* up = TopNeighbor();
    if (up && !up->item && up->CanGoThrough())
        if (Node* s = up->GetSourceNode()) return s;
    for (Node* diag : {TopLeftNeighbor(), TopRightNeighbor()}) {
        if (!diag) continue;
        if (!diag->item && diag->CanGoThrough()) {
            if (Node* s = diag->GetSourceNode()) return s;
        } else if (diag->item && diag->item->Movable()) {
            return diag;
        }
    }
    return nullptr;
}

std::vector<Vector3> Node::GetMovePath() const {
    std::vector<Vector3> path{board->NodeLocalPosition(i, j)};
    auto append = [&](const Node* from) {
        auto rest = from->GetMovePath();
        path.insert(path.end(), rest.begin(), rest.end());
    };
    Node* up = TopNeighbor();
    if (up && !up->item && up->CanGoThrough() && up->GetSourceNode()) {
        append(up);
        return path;
    }
    for (Node* diag : {TopLeftNeighbor(), TopRightNeighbor()}) {
        if (!diag) continue;
        if (!diag->item && diag->CanGoThrough() && diag->GetSourceNode()) {
            append(diag);
            return path;
        }
        if (diag->item && diag->item->Movable()) return path;
    }
    return path;
}

void Board::DropItems() {
    // Column by column, bottom up (the order the falls start in); cells straight from the list.
    const size_t cols = size_t(std::max(m_column, 0)), listed = nodes.size();
    for (size_t j = 0; j < cols; ++j)
        for (int r = m_row - 1; r >= 0; --r)
            if (const size_t at = size_t(r) * cols + j; at < listed)
                if (Node* n = nodes[at]; n && n->item) n->item->Drop();
}

void Item::Drop() {
    if (dropping) return;
    // Every piece of the board is asked after each fall; most stand in their cell already.
    Vector3 here = transform()->localPosition;
    const float perCell = Configure::instance->dropTime;
    if (dropPath.size() < 2) {
        const Vector3 target = board->NodeLocalPosition(node->i, node->j);
        if (std::fabs(here.x - target.x) <= 0.1f && std::fabs(here.y - target.y) <= 0.1f) return;
        dropping = true;
        board->droppingItems += 1;
        float seconds = (here.y - target.y) / Board::NodeSize() * perCell;
        Tween::MoveTo(gameObject(), target, seconds, Ease::Linear)
            .OnStart([this] { OnStartDrop(); })
            .OnComplete([this] { OnCompleteDrop(); });
        return;
    }
    dropping = true;
    board->droppingItems += 1;
    while (here.y - dropPath.front().y > 0.1f)
        dropPath.insert(dropPath.begin(), dropPath.front() + Vector3{0, Board::NodeSize(), 0});
    float seconds = (here.y - dropPath.back().y) / Board::NodeSize() * perCell;
    Tween::MovePath(gameObject(), dropPath, seconds, Ease::Linear, true, /*moveToStart=*/true)
        .OnStart([this] { OnStartDrop(); })
        .OnComplete([this] { OnCompleteDrop(); });
}

void Item::OnCompleteDrop() {
    if (!dropping) return;
    if (AudioManager::instance) AudioManager::instance->DropAudio();
    dropPath.clear();
    board->droppingItems -= 1;
    dropping = false;
}
