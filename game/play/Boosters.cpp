// Boosters: the three start boosters applied when the board is built, and the five in-play
// boosters armed from the booster bar.

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/BoosterStock.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
// Spends the start boosters on a newly built board and carries out the booster the player has
// armed. DestroyBoosterItems takes the touched piece and starts the coroutine for the armed kind;
// that routine plays its animation, waits, hits its pieces and leads to FindMatches. The oven
// differs: it needs two touches, and ovenTouchItem keeps the first one between calls. Pieces may
// disappear during a wait, so the routines hold them as handles and read them again afterwards.
AudioManager* Audio() {
    return AudioManager::instance;
}

// An animation template shown on a piece for a while.
void Attach(const std::string& path, Item* piece, float lifetime) {
    // Callers pass whatever a handle yields, so a null piece is expected here and simply shows
    // nothing.
    if (!piece || !Templates::Has(path)) return;
    if (GameObject* obj = Templates::Instantiate(path, piece->transform())) {
        obj->transform()->localPosition = {};
        engine::Destroy(obj, lifetime);
    }
}

// A piece hit by a booster; a rainbow first takes a random level colour with it.
void Hit(Item* it) {
    if (!it) return;
    // The destroying test keeps a rainbow that is already going from starting a second colour
    // sweep. The sweep runs in its own coroutine, so the rainbow itself is destroyed without
    // waiting for it.
    if (it->type == ITEM_TYPE::COOKIE_RAINBOW && !it->destroying)
        it->DestroyItemsSameColor(LevelLoader::instance->RandomColor());
    it->Destroy(false);
}

// Raw pointers must not be kept across a wait; as handles, pieces that have gone in the meantime
// read as null and Hit passes over them.
std::vector<Handle<Item>> Handles(const std::vector<Item*>& items) {
    return {items.begin(), items.end()};
}

// A line animation shown at a position for a second.
void LineAnimation(Board* b, const std::string& path, Vector3 at, float rotation, float depth) {
    if (!Templates::Has(path)) return;
    if (GameObject* obj = Templates::Instantiate(path, b->transform())) {
        obj->transform()->SetPosition({at.x, at.y, depth});
        obj->transform()->localRotation = rotation;
        engine::Destroy(obj, 1.f);
    }
}

bool BoosterTutorialLevel(int level) {
    return level == 7 || level == 12 || level == 15 || level == 18;
}

// One movable plain cookie, with equal odds among all of them in cell order.
Item* RandomMovableCookie(const Board& b) {
    std::vector<Item*> candidates;
    for (Node* n : b.nodes)
        if (n->item && n->item->IsCookie() && n->item->Movable()) candidates.push_back(n->item);
    if (candidates.empty()) return nullptr;
    // The upper bound of the range is exclusive: five candidates give an index from 0 to 4. The
    // empty case has to be ruled out first.
    return candidates[size_t(Random::Range(0, int(candidates.size())))];
}
}  // namespace

// --- start boosters --------------------------------------------------------------------------

void Board::BeginBooster() {
    Configure* config = Configure::instance;
    // This flag is not cleared here, unlike the rainbow and bomb flags below, so code that runs
    // later can still see it.
    if (config->beginFiveMoves) {
        SaveBoosterStock(BOOSTER_TYPE::BEGIN_FIVE_MOVES, BoosterStock(BOOSTER_TYPE::BEGIN_FIVE_MOVES) - 1);
        moveLeft += config->plusMoves;
    }
    if (config->beginRainbow) {
        config->beginRainbow = false;
        SaveBoosterStock(BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER,
                         BoosterStock(BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER) - 1);
        if (Item* it = RandomMovableCookie(*this)) it->ChangeToRainbow();
    }
    if (config->beginBombBreaker) {
        config->beginBombBreaker = false;
        SaveBoosterStock(BOOSTER_TYPE::BEGIN_BOMB_BREAKER,
                         BoosterStock(BOOSTER_TYPE::BEGIN_BOMB_BREAKER) - 1);
        if (Item* it = RandomMovableCookie(*this)) it->ChangeToBombBreaker();
    }
    // A gift gives the same kinds of help without touching the stock, and it adds to the boosters
    // above: with plusMoves at 5, beginFiveMoves together with gift 1 gives 10 extra moves.
    switch (config->beginGiftVideo) {
        case 1:
            // The start sequence shows the extra moves and clears the gift.
            moveLeft += config->plusMoves;
            Debug::Log("Add Configure.instance.plusMoves:  this.moveLeft = " + std::to_string(moveLeft));
            break;
        case 2:
            if (Item* it = RandomMovableCookie(*this)) it->ChangeToRainbow();
            config->beginGiftVideo = 0;
            break;
        case 3:
            if (Item* it = RandomMovableCookie(*this)) it->ChangeToBombBreaker();
            config->beginGiftVideo = 0;
            break;
        default:
            break;
    }
}

// --- applying an armed booster -----------------------------------------------------------------

void Board::DestroyBoosterItems(Item* boosterItem) {
    if (!boosterItem) return;
    // The oven moves pieces and the other boosters destroy them, so the oven asks for Movable
    // further down and the others ask for Destroyable here.
    if (boosterItem->Destroyable() && booster != BOOSTER_TYPE::OVEN_BREAKER) {
        // The rainbow booster only takes a plain cookie's colour; elsewhere it stays armed.
        if (booster == BOOSTER_TYPE::RAINBOW_BREAKER && !boosterItem->IsCookie()) return;
        switch (booster) {
            case BOOSTER_TYPE::SINGLE_BREAKER:
                StartCoroutine(DestroySingleBooster(boosterItem));
                break;
            case BOOSTER_TYPE::COLUMN_BREAKER:
                StartCoroutine(DestroyColumnBooster(boosterItem));
                break;
            case BOOSTER_TYPE::ROW_BREAKER:
                StartCoroutine(DestroyRowBooster(boosterItem));
                break;
            case BOOSTER_TYPE::RAINBOW_BREAKER:
                StartCoroutine(DestroyRainbowBooster(boosterItem));
                break;
            default:
                break;
        }
        // The view decides whether the booster stays armed: it is disarmed when there is no view
        // or when BoosterUsed returns false.
        if (PlayView* v = view.get(); !v || !v->BoosterUsed()) booster = BOOSTER_TYPE::NONE;
        if (BoosterTutorialLevel(LevelName) && engine::Tutorial::Current().Step() == 2)
            engine::Tutorial::Current().Hide();
    }
    if (boosterItem->Movable() && booster == BOOSTER_TYPE::OVEN_BREAKER)
        StartCoroutine(DestroyOvenBooster(boosterItem));
}

Routine Board::DestroySingleBooster(Handle<Item> boosterItem) {
    TurnWork work(this);
    HideHint();
    if (Audio()) Audio()->SingleBoosterAudio();
    Attach(objHamerAnim, boosterItem.get(), 0.6f);
    co_await WaitForSeconds(0.6f);
    // The piece may have gone during the animation, so the handle is read again. FindMatches runs
    // in either case, so the turn still gets resolved.
    if (Item* it = boosterItem.get()) Hit(it);
    FindMatches();
}

Routine Board::DestroyColumnBooster(Handle<Item> boosterItem) {
    TurnWork work(this);
    HideHint();
    if (Audio()) Audio()->PlaySingleSound(Audio()->columnBooster);
    Item* piece = boosterItem.get();
    if (!piece || !piece->node) {
        FindMatches();
        co_return;
    }
    // The column is recorded before the waits. Pieces that drop into it later are spared, while a
    // recorded piece is hit even if it has moved elsewhere by then.
    std::vector<Handle<Item>> taken = Handles(ColumnItems(piece->node->j));
    co_await WaitForSeconds(0.05f);
    Attach(objCollum, boosterItem.get(), 0.5f);
    co_await WaitForSeconds(0.35f);
    // The touched piece only supplies the position for the visuals; if it has gone they are
    // skipped, but the recorded column is still hit.
    if (Item* it = boosterItem.get()) {
        Vector3 at = it->transform()->position();
        LineAnimation(this, Configure::ColumnBreakerAnimation6(), at, 0, 0);
        PlaceEffect(Configure::ColRowBreaker1(), at);
    }
    for (const Handle<Item>& h : taken) Hit(h.get());
    FindMatches();
}

Routine Board::DestroyRowBooster(Handle<Item> boosterItem) {
    TurnWork work(this);
    HideHint();
    if (Audio()) Audio()->RowBoosterAudio();
    Item* piece = boosterItem.get();
    if (!piece || !piece->node) {
        FindMatches();
        co_return;
    }
    std::vector<Handle<Item>> taken = Handles(RowItems(piece->node->i));
    co_await WaitForSeconds(0.05f);
    Attach(objRow, boosterItem.get(), 0.5f);
    co_await WaitForSeconds(0.4f);
    if (Item* it = boosterItem.get()) {
        Vector3 at = it->transform()->position();
        // The column animation serves for the row as well, turned by 90 degrees.
        LineAnimation(this, Configure::ColumnBreakerAnimation6(), at, 90.f, -12);
        PlaceEffect(Configure::ColRowBreaker1(), at);
    }
    for (const Handle<Item>& h : taken) Hit(h.get());
    FindMatches();
}

Routine Board::DestroyRainbowBooster(Handle<Item> boosterItem) {
    TurnWork work(this);
    HideHint();
    if (Audio()) Audio()->RainbowBoosterAudio();
    Attach(objRainBow, boosterItem.get(), 0.9f);
    co_await WaitForSeconds(0.9f);
    if (Item* it = boosterItem.get()) {
        // The touched piece has this colour too, so it goes with the rest. The list routine
        // started here calls FindMatches at its own end, which is why only the other branch calls
        // it directly.
        it->DestroyItemsSameColor(it->color);
    } else {
        FindMatches();  // the piece went meanwhile; still end with a resolution loop
    }
    co_await WaitForFixedUpdate();
}

Routine Board::DestroyOvenBooster(Handle<Item> boosterItem) {
    HideHint();
    Item* second = boosterItem.get();
    if (!second || !second->node) co_return;
    Item* first = ovenTouchItem.get();
    // With no usable first piece, either because this is the first touch or because the earlier
    // piece has gone or lost its cell, this touch becomes the first one and the routine waits for
    // another call.
    if (!first || !first->node) {
        ovenTouchItem = second;
        second->node->AddOvenBoosterActive();
        if (Audio()) Audio()->ButtonClickAudio();
        co_return;
    }
    // Touching the same cell again cancels the choice. The booster stays armed, because only a
    // completed second touch reaches the code that disarms it.
    if (first->node->OrderOnBoard() == second->node->OrderOnBoard()) {
        first->node->RemoveOvenBoosterActive();
        ovenTouchItem.reset();
        if (Audio()) Audio()->ButtonClickAudio();
        co_return;
    }

    // Taken only once two different cells are chosen, so no TurnWork is held while the player is
    // still deciding on the second.
    TurnWork work(this);
    if (LevelName == 25 && engine::Tutorial::Current().Step() == 2) engine::Tutorial::Current().Hide();
    second->node->AddOvenBoosterActive();
    if (Audio()) {
        Audio()->OvenBoosterAudio();
        Audio()->ButtonClickAudio();
    }
    float t = Configure::instance->swapTime;
    Handle<Item> a = first, b = second;
    Tween::MoveTo(first->gameObject(), second->transform()->localPosition, t, Ease::Linear);
    Tween::MoveTo(second->gameObject(), first->transform()->localPosition, t, Ease::Linear);
    co_await WaitForSeconds(t);

    first = a.get();
    second = b.get();
    if (first && second && first->node && second->node) {
        // Both cells are saved before any link is rewritten. Cell to piece and piece to cell must
        // change together: after the swap na holds second and second points back to na, and
        // likewise for nb and first.
        Node* na = first->node;
        Node* nb = second->node;
        na->RemoveOvenBoosterActive();
        nb->RemoveOvenBoosterActive();
        na->item = second;
        nb->item = first;
        first->node = nb;
        second->node = na;
        first->transform()->SetParent(nb->transform());
        second->transform()->SetParent(na->transform());
        // Set after SetParent, so that the final position is exactly that of the new cell,
        // whatever the tween or the change of parent left behind.
        first->transform()->localPosition = NodeLocalPosition(nb->i, nb->j);
        second->transform()->localPosition = NodeLocalPosition(na->i, na->j);
    }
    co_await WaitForEndOfFrame();

    ovenTouchItem.reset();
    if (PlayView* v = view.get(); !v || !v->BoosterUsed()) booster = BOOSTER_TYPE::NONE;
    co_await WaitForSeconds(0.1f);
    FindMatches();
}

// --- the oven's cell highlight ---------------------------------------------------------------

void Node::AddOvenBoosterActive() {
    // Clearing first keeps a cell to one highlight, since ovenActive can remember only one object
    // to remove later.
    RemoveOvenBoosterActive();
    const std::string path = Configure::BoosterActive();
    if (!Templates::Has(path)) return;
    if (GameObject* obj = Templates::Instantiate(path, transform())) {
        obj->transform()->localPosition = board->NodeLocalPosition(i, j);
        ovenActive = obj;
    }
}

void Node::RemoveOvenBoosterActive() {
    if (GameObject* obj = ovenActive.get()) engine::Destroy(obj);
    ovenActive.reset();
}
