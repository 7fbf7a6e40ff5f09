// Gingerbread men: placed on the bottom row, climbing one cell per turn.

#include <string>

#include "engine/core/Debug.h"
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
bool IsGap(const Node* n) {
    return !n->tile || n->tile->NoTile();
}
}  // namespace

bool Board::IsGingerbreadTarget() const {
    const LevelLoader* l = LevelLoader::instance;
    for (TARGET_TYPE t : {l->target1Type, l->target2Type, l->target3Type, l->target4Type})
        if (t == TARGET_TYPE::GINGERBREAD) return true;
    return false;
}

std::vector<Item*> Board::GingerbreadOnBoard() const {
    std::vector<Item*> out;
    for (Node* n : nodes)
        if (n->item && n->item->IsGingerbread()) out.push_back(n->item);
    return out;
}

// Finds the piece a gingerbread man would trade places with. Gaps are stepped over: from row 5
// with a gap at row 4, the piece at row 3 is returned. Null means the top was reached. If the cell
// directly above has no movable piece, the node's own item comes back, which MoveGingerbread reads
// as blocked.
Item* Board::GetUpperItem(Node* node) const {
    Node* current = node;
    while (current) {
        Node* above = current->TopNeighbor();
        if (!above) return nullptr;
        if (IsGap(above)) {
            current = above;  // climbs over cells that hold nothing
            continue;
        }
        if (above->item && above->item->Movable()) return above->item;
        return current->item;
    }
    return nullptr;
}

// Returns true when the board held gingerbread, even if none of it could climb.
bool Board::MoveGingerbread() {
    if (!IsGingerbreadTarget() || movingGingerbread) return false;
    movingGingerbread = true;
    // The list is taken before anything moves, so a man who climbs into another cell is not met a
    // second time in the same turn.
    std::vector<Item*> gingerbread = GingerbreadOnBoard();
    const float t = Configure::instance->swapTime;
    for (Item* g : gingerbread) {
        if (!g->node) continue;
        Item* upper = GetUpperItem(g->node);
        // A man with another gingerbread above, or caged beneath a piece, matches neither branch
        // and stays where he is.
        if (upper && upper->node && !upper->IsGingerbread() && !g->node->cage) {
            // Both cells are saved before SwapItem, so the two tweens below do not depend on what
            // the swap does to the node links.
            Node* from = g->node;
            Node* to = upper->node;
            g->neighborNode = to;
            g->swapItem = upper;
            touchedItem = g;
            swappedItem = upper;
            g->SwapItem();
            g->Reset();
            // Drawn above the piece it passes until its own tween ends.
            g->SetSortingOrder(1);
            // The piece may be gone when the tween completes; the handle then yields null, where a
            // raw pointer would dangle.
            Handle<Item> keep = g;
            Tween::MoveTo(g->gameObject(), NodeLocalPosition(to->i, to->j), t, Ease::Linear)
                .OnComplete([keep] {
                    if (Item* it = keep.get()) it->SetSortingOrder(0);
                });
            Tween::MoveTo(upper->gameObject(), NodeLocalPosition(from->i, from->j), t, Ease::Linear);
        } else if (!upper || !upper->node) {
            // At the top: it turns back into a cookie and is lost for the target.
            if (AudioManager::instance)
                AudioManager::instance->PlaySingleSound(AudioManager::instance->gingerbreadExplode);
            int c = LevelLoader::instance->RandomColor();
            // Without a usable colour the piece keeps its gingerbread type, yet generation is
            // still skipped below.
            if (c >= 1) {
                g->color = c;
                g->ChangeSpriteAndType(c);
            }
            skipGenerateGingerbread = true;
        }
    }
    return !gingerbread.empty();
}

bool Board::GenerateGingerbread() {
    if (!IsGingerbreadTarget() || skipGenerateGingerbread) return false;
    const LevelLoader* l = LevelLoader::instance;
    int left = 0;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    // Slots count from 0 here but from 1 in TargetLeft. Two gingerbread slots with 2 and 1 left
    // give 3.
    for (int k = 0; k < 4; ++k)
        if (types[k] == TARGET_TYPE::GINGERBREAD) left += TargetLeft(k + 1);
    if (left < 1) return false;
    if (int(GingerbreadOnBoard().size()) >= l->maxGingerbread || generatingGingerbread) return false;
    // A coin toss may put off a new man at most twice running: with the count at 2 the third
    // attempt goes ahead whatever is drawn. The draw comes first in the condition, so it is made
    // even then; swapping the operands would change the random sequence.
    if (Random::Range(0, 2) == 0 && skipGingerbreadCount < 2) {
        skipGingerbreadCount += 1;
        return false;
    }
    skipGingerbreadCount = 0;
    // Raised before the checks below, so the warning is not repeated while the flag stays set.
    generatingGingerbread = true;
    if (l->gingerbreadMarkers.empty()) {
        Debug::LogWarning("Level " + std::to_string(LevelName) +
                          " has a gingerbread target but no column to place one");
        return false;
    }
    int column = l->gingerbreadMarkers[size_t(Random::Range(0, int(l->gingerbreadMarkers.size())))];
    // Rows count downwards from 0, so a board of 9 rows places him in row 8.
    Node* node = GetNode(l->row - 1, column);
    if (!node || !node->item) return false;
    node->item->ChangeToGingerbread(l->RandomGingerbread());
    return true;
}

void Item::ChangeToGingerbread(ITEM_TYPE gingerbreadType) {
    if (IsGingerbread() || !node) return;
    // Refuses a cell right under another gingerbread, where the new man could not climb.
    if (Item* upper = board->GetUpperItem(node); upper && upper->IsGingerbread()) return;
    if (AudioManager::instance) AudioManager::instance->GingerbreadAudio();
    if (IsCookie()) {
        // Must precede the colour change below, since the explosion uses the cookie's old colour.
        board->PlaceEffect(Configure::CookieExplosion(color), transform()->position());
    }
    if (!ItemKind::IsGingerbread(gingerbreadType)) return;
    color = ItemKind::ColorOf(gingerbreadType);
    type = gingerbreadType;
    // Drops any breaker effect the former piece carried.
    effect = BREAKER_EFFECT::NORMAL;
    SetSprite(type);
}
