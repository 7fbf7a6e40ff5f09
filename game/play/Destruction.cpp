// One piece's life: the hit, its layers (cage, waffle, chocolate), its replacement by the
// special piece chosen for it, and the neighbours a destruction reaches.

#include <algorithm>

#include "engine/core/Sprite.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/data/ProgressRecord.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace {
AudioManager* Audio() {
    return AudioManager::instance;
}
}  // namespace

// --- one piece ----------------------------------------------------------------------------

void Item::Destroy(bool forced) {
    // Collectibles shrug off ordinary hits; only a forced call removes them.
    if (IsCollectible() && !forced) return;
    // A piece already on its way out ignores further hits, so two blasts reaching it in one
    // cascade raise destroyingItems once and not twice.
    if (destroying) return;
    destroying = true;
    // This path returns before destroyingItems is raised and starts no tween. The flag set above
    // stays on until ResetDestroying clears it, so one blast cannot break the cage and then the
    // piece inside it.
    if (node && node->cage) {
        // The cage takes the hit; a special piece this match chose for the piece is not made.
        next = ITEM_TYPE::NONE;
        node->CageExplode();
        return;
    }
    board->destroyingItems += 1;
    Tween::ScaleTo(gameObject(), Vector3::zero(), Configure::instance->destroyTime, Ease::Linear)
        .OnStart([this] { OnStartDestroy(); })
        .OnComplete([this] { OnCompleteDestroy(); });
}

// Runs while the piece still sits in its cell: WaffleExplode looks at the cell's item to decide
// whether the waffle breaks, and DestroyNeighborItems needs the node to find the cells around it.
// OnCompleteDestroy takes both links away.
void Item::OnStartDestroy() {
    if (node) node->WaffleExplode();
    board->CollectItem(this);
    board->DestroyNeighborItems(this);
    Fire();
}

void Item::OnCompleteDestroy() {
    Configure* config = Configure::instance;
    int per =
        board->state == GAME_STATE::PRE_WIN_AUTO_PLAYING ? config->finishedScoreItem : config->scoreItem;
    // A long cascade with a big per-item setting must not wrap the score negative.
    board->score = SaturatingAdd(board->score, int64_t(board->dropTime) * per);
    if (PlayView* v = board->view.get()) v->ScoreChanged(board->score);
    if (node) {
        // A chosen special piece wins over peeling chocolate. With no special piece, chocolate of
        // three layers is replaced by chocolate of two, while a single layer falls through to the
        // last branch and leaves the cell empty.
        if (next != ITEM_TYPE::NONE) {
            if (nextSound && Audio()) {
                if (IsBombBreaker(next) || IsXBreaker(next))
                    Audio()->BombBreakerAudio();
                else if (IsColumnBreaker(next) || IsRowBreaker(next))
                    Audio()->ColRowBreakerAudio();
                else if (next == ITEM_TYPE::COOKIE_RAINBOW)
                    Audio()->RainbowAudio();
            }
            node->GenerateItem(next);
        } else if (IsChocolate() && ItemKind::ChocolateLayers(type) >= 2) {
            node->GenerateItem(ItemKind::Chocolate(ItemKind::ChocolateLayers(type) - 1));
            if (node->item && node->item != this)
                node->item->transform()->localPosition = board->NodeLocalPosition(node->i, node->j);
        } else if (node->item == this) {
            node->item = nullptr;
        }
        // If the cell still points at this piece after the replacement, the link is cut, because
        // the object is destroyed below.
        if (node->item == this) node->item = nullptr;
    }
    // Each counter drops only if this piece had raised it; a piece destroyed in mid-fall gives
    // back both.
    if (destroying) board->destroyingItems -= 1;
    if (dropping) board->droppingItems -= 1;
    destroying = dropping = false;
    // With the node cleared, OnDestroy leaves the cell and its new piece alone.
    node = nullptr;
    // The qualifier is needed: inside Item, a plain Destroy names the member function.
    engine::Destroy(gameObject());
}

void Item::OnDestroy() {
    // Keep the cell consistent even when the piece goes by other means (a scene change).
    if (node && node->item == this) node->item = nullptr;
}

// Ends the immunity of a piece whose cage was just broken. No counter changes here, since Destroy
// returned before counting it.
Routine Item::ResetDestroying() {
    co_await WaitForSeconds(Configure::instance->destroyTime);
    destroying = false;
}

// --- layers -------------------------------------------------------------------------------

void Node::CageExplode() {
    if (!cage) return;
    if (item && (item->IsCookie() || Item::IsBreaker(item->type)))
        board->PlaceEffect(Configure::CookieExplosion(item->color), item->transform()->position());
    board->CollectCage(cage);
    if (Audio()) Audio()->CageExplodeAudio();
    engine::Destroy(cage->gameObject());
    cage->node = nullptr;
    cage = nullptr;
    // The wait runs on the freed piece itself, which can be hit again once destroyTime has passed.
    if (item) item->StartCoroutine(item->ResetDestroying());
}

// Takes one layer per destroyed piece: WAFFLE_3 becomes WAFFLE_2, then WAFFLE_1, and the next hit
// removes the waffle. CollectWaffle is therefore called for every layer, before the type changes.
void Node::WaffleExplode() {
    if (!waffle || !item) return;
    if (!(item->IsCookie() || Item::IsBreaker(item->type) || item->type == ITEM_TYPE::COOKIE_RAINBOW)) return;
    if (Audio()) Audio()->WaffleExplodeAudio();
    board->CollectWaffle(waffle);
    if (waffle->type == WAFFLE_TYPE::WAFFLE_3 || waffle->type == WAFFLE_TYPE::WAFFLE_2) {
        // Remembered before the type is overwritten, as the sprite below depends on the old value.
        bool three = waffle->type == WAFFLE_TYPE::WAFFLE_3;
        waffle->type = three ? WAFFLE_TYPE::WAFFLE_2 : WAFFLE_TYPE::WAFFLE_1;
        if (auto* sr = waffle->gameObject()->GetComponent<SpriteRenderer>())
            sr->sprite = PlayTemplates::SpriteFor(three ? Configure::Waffle2() : Configure::Waffle1());
    } else {
        engine::Destroy(waffle->gameObject());
        waffle->node = nullptr;
        waffle = nullptr;
    }
}

// Spreads a hit to the four adjacent cells. The kinds refused first do not pass it on, so a
// marshmallow destroyed here does not set off the marshmallow beside it.
void Board::DestroyNeighborItems(Item* item) {
    if (item->IsMarshmallow() || item->IsCollectible() || item->IsGingerbread() || item->IsChocolate() ||
        item->IsRockCandy())
        return;
    if (state == GAME_STATE::PRE_WIN_AUTO_PLAYING || !item->node) return;
    Node* n = item->node;
    Node* around[4] = {n->TopNeighbor(), n->RightNeighbor(), n->BottomNeighbor(), n->LeftNeighbor()};
    for (Node* x : around)
        if (x && x->item && x->item->IsMarshmallow()) x->item->Destroy(false);
    for (Node* x : around)
        if (x && x->item && x->item->IsChocolate()) x->item->Destroy(false);
    // Unlike the two kinds above, rock candy breaks only beside a piece of its own colour.
    for (Node* x : around)
        if (x && x->item && x->item->IsRockCandy() && x->item->color == item->color) x->item->Destroy(false);
}
