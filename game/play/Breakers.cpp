// Special pieces: which match creates which breaker and where, what each breaker destroys,
// the swap combinations, and the rainbow routines that work through a list piece by piece.

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace {
// Decides where a match leaves a special piece, what each breaker destroys, and how swapped pairs
// and rainbows play out. The Combine methods only mark a piece's next type. When a piece fires,
// its effect is looked at before its type, and the area helpers end in DestroyArea, where further
// breakers can be hit in turn. Rainbows put pieces on sameColorList or changingList, shared by the
// whole board, and start a coroutine that works through the list. A counter of running lists lets
// the last one restore the game state.
bool InList(const std::vector<Item*>& list, const Node* n) {
    return n && n->item && std::find(list.begin(), list.end(), n->item) != list.end();
}
bool InList(const MatchRun& run, const Node* n) {
    return n && n->item && run.Contains(n->item);
}
bool IsLine(ITEM_TYPE t) {
    return ItemKind::IsColumnBreaker(t) || ItemKind::IsRowBreaker(t);
}

// Lets the line and rainbow methods leave a run alone once one of its pieces has a next type, so
// repeated calls for the same run do not add a second special piece.
bool AnyHasNext(const std::vector<Item*>& run) {
    return std::any_of(run.begin(), run.end(), [](Item* it) { return it && it->next != ITEM_TYPE::NONE; });
}

// Order grows to the right and then downwards, so this is the left end of a row run or the top of
// a column run. Pieces without a cell are ignored, and null means that none had one.
Item* LowestOrder(const std::vector<Item*>& run) {
    Item* picked = nullptr;
    for (Item* it : run)
        if (it && it->node && (!picked || it->node->OrderOnBoard() < picked->node->OrderOnBoard()))
            picked = it;
    return picked;
}

// Whether the run goes on from `picked` to the right (a row) or downwards (a column); none
// when the picked piece is the run's right or bottom end.
enum class Way { None, Right, Down };
Way RunWay(const std::vector<Item*>& run, const Item* picked) {
    const Node* right = picked->node->RightNeighbor();
    const Node* below = picked->node->BottomNeighbor();
    for (Item* it : run) {
        // Needed for more than the null access: at the board's edge right or below can be null,
        // and a piece without a cell would then compare equal to it.
        if (!it || !it->node) continue;
        if (it->node == right) return Way::Right;
        if (it->node == below) return Way::Down;
    }
    return Way::None;
}
}  // namespace

// --- where matches put special pieces ------------------------------------------------------

void Board::SetColRowBreakerCombine(const std::vector<Item*>& combine) {
    if (AnyHasNext(combine)) return;
    Item* picked = nullptr;
    for (Item* it : combine) {
        if (!it || !it->node) continue;
        int order = it->node->OrderOnBoard();
        // A mark is a cell order and is used up by setting it to -1, which no cell has. Take a row
        // run at orders 20 to 23 with the mark on 23: that piece has no run to its right, so
        // nothing is placed and the mark is gone. The next call falls back to order 20 and places
        // the breaker there.
        if (order == m_iMark1PosColRowBreak) {
            picked = it;
            m_iMark1PosColRowBreak = -1;
            break;
        }
        if (order == m_iMark2PosColRowBreak) {
            picked = it;
            m_iMark2PosColRowBreak = -1;
            break;
        }
    }
    if (!picked) picked = LowestOrder(combine);
    if (!picked) return;
    switch (RunWay(combine, picked)) {
        case Way::Right:
            // The breaker works across the run that made it: a row run gives a column breaker, and
            // a column run gives a row breaker.
            picked->next = Item::GetColumnBreaker(picked->type);
            break;
        case Way::Down:
            picked->next = Item::GetRowBreaker(picked->type);
            break;
        case Way::None:
            break;  // a later call for this run places it on its first piece
    }
}

void Board::SetRainbowCombine(const std::vector<Item*>& combine) {
    if (AnyHasNext(combine)) return;
    Item* picked = LowestOrder(combine);
    if (!picked) return;
    switch (RunWay(combine, picked)) {
        case Way::Right:
            // In a row the rainbow goes to the third entry of the run, the middle of five, while
            // in a column it goes to the topmost piece. The size test guards the index.
            if (combine.size() > 2 && combine[2]) combine[2]->next = ITEM_TYPE::COOKIE_RAINBOW;
            break;
        case Way::Down:
            picked->next = ITEM_TYPE::COOKIE_RAINBOW;
            break;
        case Way::None:
            break;
    }
}

void Board::SetBombBreakerOrXBreakerCombine(const MatchList& lists) {
    MatchRun column;  // asked of every piece of every row run: its room is kept
    for (const auto& list : lists) {
        for (Item* it : list) {
            if (!it || !it->node || it->next != ITEM_TYPE::NONE) continue;
            // A piece of a row run counts as a crossing only if at least three pieces also match
            // through it in its column.
            if (it->node->FindMatchesInto(FIND_DIRECTION::COLUMN, 3, column) < 3) continue;
            Node* n = it->node;
            Node* up = n->TopNeighbor();
            Node* down = n->BottomNeighbor();
            if (up && down) {
                Node* up2 = up->TopNeighbor();
                Node* down2 = down->BottomNeighbor();
                bool rowInside = InList(list, n->LeftNeighbor()) && InList(list, n->RightNeighbor());
                // An X needs the crossing to lie inside the shape: matching pieces directly above
                // and below, or two on one side with row pieces both left and right. An L, with
                // two above but a row piece only on the right, falls through to the bomb, as does
                // a crossing on the top or bottom edge of the board.
                if ((InList(column, up) && InList(column, down)) ||
                    (InList(column, up) && InList(column, up2) && rowInside) ||
                    (InList(column, down) && InList(column, down2) && rowInside)) {
                    it->next = Item::GetXBreaker(it->type);
                    // An X ends the search through all the lists, whereas after a bomb the loops
                    // go on and may mark more pieces.
                    return;
                }
            }
            it->next = Item::GetBombBreaker(it->type);
        }
    }
}

// --- areas ----------------------------------------------------------------------------------

std::vector<Item*> Board::ItemAround(Node* node) const {
    std::vector<Item*> out;
    // Covers the three by three block including the centre, so a bomb's own piece is in its list.
    // Missing cells and empty ones are left out, which makes the block smaller at the edges.
    for (int r = node->i - 1; r <= node->i + 1; ++r)
        for (int c = node->j - 1; c <= node->j + 1; ++c)
            if (Node* n = GetNode(r, c); n && n->item) out.push_back(n->item);
    return out;
}

std::vector<Item*> Board::XCrossItems(Node* node) const {
    std::vector<Item*> out;
    for (int r = 0; r < m_row; ++r) {
        int d = r - node->i;
        // Both diagonals meet in this row, so the centre is added once here instead of twice
        // below.
        if (d == 0) {
            if (node->item) out.push_back(node->item);
            continue;
        }
        // Each row takes the two cells as far sideways as the row is from the centre. For a centre
        // at row 4, column 4, row 2 has a distance of 2 and takes columns 2 and 6.
        int k = d < 0 ? -d : d;
        if (Node* n = GetNode(r, node->j - k); n && n->item) out.push_back(n->item);
        if (Node* n = GetNode(r, node->j + k); n && n->item) out.push_back(n->item);
    }
    return out;
}

std::vector<Item*> Board::ColumnItems(int col) const {
    std::vector<Item*> out;
    for (int r = 0; r < m_row; ++r)
        if (Node* n = GetNode(r, col); n && n->item) out.push_back(n->item);
    return out;
}

std::vector<Item*> Board::RowItems(int r) const {
    std::vector<Item*> out;
    for (int c = 0; c < m_column; ++c)
        if (Node* n = GetNode(r, c); n && n->item) out.push_back(n->item);
    return out;
}

// The list was built before the first Destroy, so a chain set off by one piece does not change
// which pieces this area goes on to hit.
void Item::DestroyArea(const std::vector<Item*>& items) {
    for (Item* it : items) {
        if (!it) continue;
        // A rainbow hit by an area first takes a random level colour with it.
        if (it->type == ITEM_TYPE::COOKIE_RAINBOW && !it->destroying)
            it->DestroyItemsSameColor(LevelLoader::instance->RandomColor());
        it->Destroy(false);
    }
}

void Item::BombBreakerDestroy() {
    if (node) DestroyArea(board->ItemAround(node));
}

void Item::XBreakerDestroy() {
    if (node) DestroyArea(board->XCrossItems(node));
}

void Item::ColumnDestroy(int col) {
    // Here -1 stands for the piece's own column. A piece without a cell keeps -1 and is turned
    // away by the range check, as is column 9 on a board of 9 columns.
    if (col == -1) col = node ? node->j : -1;
    if (col < 0 || col >= board->column()) return;
    DestroyArea(board->ColumnItems(col));
}

void Item::RowDestroy(int r) {
    if (r == -1) r = node ? node->i : -1;
    if (r < 0 || r >= board->row()) return;
    DestroyArea(board->RowItems(r));
}

// --- firing -------------------------------------------------------------------------------

namespace {
AudioManager* Audio() {
    return AudioManager::instance;
}

}  // namespace

// What a destroyed piece does as it goes: a breaker fires its area (or the combined area its
// combination gave it), anything else shows its explosion.
void Item::Fire() {
    Vector3 at = transform()->position();
    auto* audio = Audio();
    // A combination's effect takes precedence over the type. These cases return, so a line breaker
    // with a combined effect does not fire its ordinary line as well.
    switch (effect) {
        case BREAKER_EFFECT::BIG_ROW_BREAKER:
            if (audio) audio->ColRowBreakerExplodeAudio();
            ColRowBreakerVisual(true, true);
            RowDestroy(node ? node->i - 1 : -1);
            RowDestroy(-1);
            RowDestroy(node ? node->i + 1 : -1);
            return;
        case BREAKER_EFFECT::BIG_COLUMN_BREAKER:
            if (audio) audio->ColRowBreakerExplodeAudio();
            ColRowBreakerVisual(false, true);
            ColumnDestroy(node ? node->j - 1 : -1);
            ColumnDestroy(-1);
            ColumnDestroy(node ? node->j + 1 : -1);
            return;
        case BREAKER_EFFECT::CROSS:
            if (audio) audio->ColRowBreakerExplodeAudio();
            ColRowBreakerVisual(false, false);
            ColRowBreakerVisual(true, false);
            ColumnDestroy(-1);
            RowDestroy(-1);
            return;
        case BREAKER_EFFECT::CROSS_X_BREAKER:
            if (audio) audio->ColRowBreakerExplodeAudio();
            ColRowBreakerVisual(false, false);
            ColRowBreakerVisual(true, false);
            ColumnDestroy(-1);
            RowDestroy(-1);
            if (audio) audio->ColRowBreakerExplodeAudio();
            XBreakerVisual();
            XBreakerDestroy();
            return;
        case BREAKER_EFFECT::BOMB_X_BREAKER:
            if (audio) audio->BombExplodeAudio();
            BombVisual();
            BombBreakerDestroy();
            if (audio) audio->ColRowBreakerExplodeAudio();
            XBreakerVisual();
            XBreakerDestroy();
            return;
        // The silent half of a combination: its partner fires for both, so this piece shows
        // nothing and destroys nothing more.
        case BREAKER_EFFECT::NONE:
            return;
        case BREAKER_EFFECT::NORMAL:
            break;
    }
    if (IsCookie()) {
        if (audio) audio->CookieCrushAudio();
        board->PlaceEffect(Configure::CookieExplosion(color), at);
    } else if (IsGingerbread()) {
        if (audio) audio->GingerbreadExplodeAudio();
        board->PlaceEffect(Configure::CookieExplosion(color), at);
    } else if (IsMarshmallow()) {
        if (audio) audio->MarshmallowExplodeAudio();
        board->PlaceEffect(Configure::MarshmallowExplosion(), at);
    } else if (IsChocolate()) {
        if (audio) audio->ChocolateExplodeAudio();
        board->PlaceEffect(Configure::ChocolateExplosion(), at);
    } else if (IsRockCandy()) {
        if (audio) audio->RockCandyExplodeAudio();
        board->PlaceEffect(Configure::CookieExplosion(color), at);
    } else if (IsCollectible()) {
        if (audio) audio->CollectibleExplodeAudio();
    } else if (IsColumnBreaker(type)) {
        if (audio) audio->ColRowBreakerExplodeAudio();
        ColRowBreakerVisual(false, false);
        ColumnDestroy(-1);
    } else if (IsRowBreaker(type)) {
        if (audio) audio->ColRowBreakerExplodeAudio();
        ColRowBreakerVisual(true, false);
        RowDestroy(-1);
    } else if (IsBombBreaker(type)) {
        if (audio) audio->BombExplodeAudio();
        BombVisual();
        BombBreakerDestroy();
    } else if (IsXBreaker(type)) {
        if (audio) audio->ColRowBreakerExplodeAudio();
        XBreakerVisual();
        XBreakerDestroy();
    } else if (type == ITEM_TYPE::COOKIE_RAINBOW) {
        // Only sound and picture. What a rainbow takes with it is started by the code that
        // destroys it, such as Hit, DestroyArea or RainbowDestroy, before it calls Destroy.
        if (audio) audio->RainbowExplodeAudio();
        board->PlaceEffect(Configure::RainbowExplosion(), at);
    }
}

// --- visuals of firing ---------------------------------------------------------------------

namespace {
// A beam shown for a second. Only ever seen: a headless run makes none.
void Transient(Board* b, const std::string& path, Vector3 at, float rotation, float depth) {
    if (!Screen::drawn) return;
    GameObject* obj = Templates::Instantiate(path, b->transform());
    if (!obj) return;
    obj->transform()->SetPosition({at.x, at.y, depth});
    obj->transform()->localRotation = rotation;
    engine::Destroy(obj, 1.0f);
}
int ColorIndex(int c) {
    // Effect templates are picked by colours 1 to 6, so a piece with colour 0 borrows the look of
    // colour 1.
    return std::clamp(c, 1, 6);
}
}  // namespace

void Item::ColRowBreakerVisual(bool rotated, bool big) {
    Vector3 at = transform()->position();
    int c = ColorIndex(color);
    board->PlaceEffect(Configure::EffectByColor("Striped", c), at);
    Transient(board, big ? Configure::StripeAnim("BigStripeAnim", c) : Configure::StripeAnim("StripeAnim", c),
              at, rotated ? 90.f : 0.f, -12);
}

void Item::XBreakerVisual() {
    Vector3 at = transform()->position();
    Transient(board, Configure::XBreakerAnimation1(), at, -45.f, -12);
    Transient(board, Configure::XBreakerAnimation2(), at, 45.f, -12);
}

void Item::BombVisual() {
    board->PlaceEffect(Configure::EffectByColor("Explosion", ColorIndex(color)), transform()->position(), 0);
}

// --- swap combinations ---------------------------------------------------------------------

void Item::RainbowDestroy(Item* a, Item* b) {
    if (!a || !b) return;
    bool ra = a->type == ITEM_TYPE::COOKIE_RAINBOW, rb = b->type == ITEM_TYPE::COOKIE_RAINBOW;
    if (ra && rb) {
        a->board->DoubleRainbowDestroy();
        a->Destroy(false);
        b->Destroy(false);
        return;
    }
    // Exactly one of the two can be a rainbow from here on. If the other piece is neither a cookie
    // nor a breaker, nothing is destroyed. There is no FindMatches call in this method, because
    // the list coroutines it starts finish with one.
    Item* rainbow = ra ? a : rb ? b : nullptr;
    Item* other = ra ? b : a;
    if (!rainbow) return;
    if (other->IsCookie()) {
        rainbow->DestroyItemsSameColor(other->color);
        rainbow->Destroy(false);
    } else if (IsBreaker(other->type)) {
        rainbow->ChangeItemsType(other->color, other->type);
        rainbow->Destroy(false);
    }
}

void Item::TwoColRowBreakerDestroy(Item* a, Item* b) {
    if (!a || !b || !IsLine(a->type) || !IsLine(b->type)) return;
    // One cross is fired for the pair, centred on the first piece. The second is silenced, or its
    // own line would be added to the cross.
    a->effect = BREAKER_EFFECT::CROSS;
    b->effect = BREAKER_EFFECT::NONE;
    a->Destroy(false);
    b->Destroy(false);
    a->board->FindMatches();
}

void Item::TwoBombBreakerDestroy(Item* a, Item* b) {
    if (!a || !b || !IsBombBreaker(a->type) || !IsBombBreaker(b->type)) return;
    // There is no combined effect: each bomb clears its own block. Bombs side by side at columns 4
    // and 5 of row 4 together reach columns 3 to 6 of rows 3 to 5, which is 12 cells.
    a->Destroy(false);
    b->Destroy(false);
    a->board->FindMatches();
}

void Item::TwoXBreakerDestory(Item* a, Item* b) {
    if (!a || !b || !IsXBreaker(a->type) || !IsXBreaker(b->type)) return;
    a->Destroy(false);
    b->Destroy(false);
    a->board->FindMatches();
}

void Item::ColRowBreakerAndBombBreakerDestroy(Item* a, Item* b) {
    if (!a || !b) return;
    Item* line = IsLine(a->type) && IsBombBreaker(b->type)   ? a
                 : IsLine(b->type) && IsBombBreaker(a->type) ? b
                                                             : nullptr;
    if (!line) return;
    Item* bomb = line == a ? b : a;
    line->effect =
        IsRowBreaker(line->type) ? BREAKER_EFFECT::BIG_ROW_BREAKER : BREAKER_EFFECT::BIG_COLUMN_BREAKER;
    bomb->type = GetCookie(bomb->type);  // the type only: its picture stays until it goes
    // Nothing is destroyed yet. The line piece grows first, and its three rows or columns are
    // cleared when the tween completes; a neighbouring bomb lies within them and goes then, as a
    // cookie.
    line->ChangeToBig();
}

void Item::ColRowBreakerAndXBreakerDestroy(Item* a, Item* b) {
    if (!a || !b) return;
    bool pair = (IsLine(a->type) && IsXBreaker(b->type)) || (IsXBreaker(a->type) && IsLine(b->type));
    if (!pair) return;
    // The effect goes to whichever piece was passed first, line or X, so the order of the
    // arguments sets the centre of the blast. The second becomes a plain cookie so that it does
    // not fire an area of its own.
    a->effect = BREAKER_EFFECT::CROSS_X_BREAKER;
    b->type = GetCookie(b->type);
    a->Destroy(false);
    b->Destroy(false);
    a->board->FindMatches();
}

void Item::BombBreakerAndXBreakerDestroy(Item* a, Item* b) {
    if (!a || !b) return;
    bool pair =
        (IsBombBreaker(a->type) && IsXBreaker(b->type)) || (IsXBreaker(a->type) && IsBombBreaker(b->type));
    if (!pair) return;
    a->effect = BREAKER_EFFECT::BOMB_X_BREAKER;
    b->type = GetCookie(b->type);
    a->Destroy(false);
    b->Destroy(false);
    a->board->FindMatches();
}

// --- rainbow routines ----------------------------------------------------------------------

void Item::DestroyItemsSameColor(int itemColor) {
    // Matches on colour alone, so breakers and other coloured pieces are taken along with plain
    // cookies. The pieces are added to whatever the shared list already holds.
    for (Node* n : board->nodes)
        if (n->item && n->item->color == itemColor) board->sameColorList.push_back(n->item);
    board->StartCoroutine(board->StartDestroySameColorList());
}

void Board::BeginDestroyingList() {
    // Only the first list saves the state. With two overlapping lists the count goes 1, 2, 1, 0
    // and the saved state returns at 0; if the second list saved as well, it would record
    // DESTROYING_ITEMS and the board would be left in that state.
    if (destroyingLists++ == 0) stateBeforeLists = state;
    SetState(GAME_STATE::DESTROYING_ITEMS);
}

void Board::EndDestroyingList() {
    if (destroyingLists > 0 && --destroyingLists == 0) SetState(stateBeforeLists);
}

Routine Board::StartDestroySameColorList() {
    TurnWork work(this);
    BeginDestroyingList();
    co_await WaitForSeconds(0.1f);
    // Other routines may append while this one works; walk by index.
    for (size_t k = 0; k < sameColorList.size(); ++k) {
        Item* it = sameColorList[k].get();
        // Pieces already gone or going are passed over without the pause below, so the delay is
        // spent only on pieces destroyed here.
        if (!it || it->destroying) continue;
        PlaceEffect(Configure::RainbowExplosion(), it->transform()->position());
        it->Destroy(false);
        co_await WaitForSeconds(0.1f);
    }
    // Overlapping routines share this list. When the first to finish empties it, the others find
    // their index past the end, leave their loops and finish too.
    sameColorList.clear();
    EndDestroyingList();
    FindMatches();
}

void Item::ChangeItemsType(int itemColor, ITEM_TYPE changeToType) {
    for (Node* n : board->nodes) {
        Item* it = n->item;
        if (!it || !it->IsCookie() || it->color != itemColor) continue;
        board->PlaceEffect(Configure::RainbowExplosion(), it->transform()->position());
        // Only the X and bomb kinds are carried over exactly. For a line breaker each cookie draws
        // its own direction, so a row breaker swapped with a rainbow can produce column breakers
        // as well.
        if (IsXBreaker(changeToType))
            it->ChangeToXBreaker();
        else if (IsBombBreaker(changeToType))
            it->ChangeToBombBreaker();
        else
            it->ChangeToColRowBreaker();
        board->changingList.push_back(it);
    }
    board->StartCoroutine(board->StartDestroyChangingList());
}

Routine Board::StartDestroyChangingList() {
    TurnWork work(this);
    BeginDestroyingList();
    co_await WaitForSeconds(0.5f);
    for (size_t k = 0; k < changingList.size(); ++k) {
        if (Item* it = changingList[k].get()) it->Destroy(false);
        // The board settles between breakers: destruction must finish, then pieces drop and come
        // to rest before the next entry goes. An entry that an earlier breaker already removed
        // reads as null, but the waits still run for it.
        co_await WaitForZero(&destroyingItems);
        Drop();
        co_await WaitForZero(&droppingItems);
    }
    changingList.clear();
    EndDestroyingList();
    FindMatches();
}

void Board::DoubleRainbowDestroy() {
    StartCoroutine(DestroyWholeBoard());
}

Routine Board::DestroyWholeBoard() {
    TurnWork work(this);
    for (int c = 0; c < m_column; ++c) {
        // Each column is read after the previous wait, so it holds the pieces there at that
        // moment. Columns go 0.2 seconds apart, which is 1.8 seconds for 9 of them.
        for (Item* it : ColumnItems(c)) {
            if (!it->Destroyable()) continue;
            PlaceEffect(Configure::RainbowExplosion(), it->transform()->position());
            it->Destroy(false);
        }
        co_await WaitForSeconds(0.2f);
    }
    FindMatches();
}

// --- turning pieces into special pieces ----------------------------------------------------

void Item::AttachDecoration(const std::vector<std::string>& templates) {
    // Colours count from 1 and the list from 0: colour 3 uses entry 2. Colour 0 and colours beyond
    // the list get no decoration.
    if (color < 1 || color > int(templates.size())) return;
    const std::string& path = templates[size_t(color - 1)];
    if (path.empty() || !Templates::Has(path)) return;
    if (GameObject* deco = Templates::Instantiate(path, transform())) deco->transform()->localPosition = {};
}

void Item::ChangeToBombBreaker() {
    // Once changed, the piece is no longer a plain cookie, so a second call does nothing and adds
    // no second decoration.
    if (!IsCookie()) return;
    type = GetBombBreaker(type);
    SetSprite(type);
    AttachDecoration(board->pArrObj_BoomEffects);
}

void Item::ChangeToXBreaker() {
    if (!IsCookie()) return;
    type = GetXBreaker(type);
    SetSprite(type);
    AttachDecoration(board->pArrObj_XEffects);
}

void Item::ChangeToColRowBreaker() {
    if (!IsCookie()) return;
    bool rowBreaker = Random::Range(0, 2) == 1;
    type = rowBreaker ? GetRowBreaker(type) : GetColumnBreaker(type);
    SetSprite(type);
    AttachDecoration(rowBreaker ? board->pArrObj_RowEffects : board->pArrObj_CollumEffects);
}

void Item::ChangeToRainbow() {
    // Without a level colour, the rainbow is not picked up by sweeps for colours 1 to 6.
    color = 0;
    type = ITEM_TYPE::COOKIE_RAINBOW;
    SetSprite(type);
    if (!board->pObj_RainBowEffect.empty() && Templates::Has(board->pObj_RainBowEffect))
        Templates::Instantiate(board->pObj_RainBowEffect, transform());
}

void Item::ChangeSpriteAndType(int itemColor) {
    if (itemColor < 1 || itemColor > 6) return;
    type = ItemKind::Cookie(itemColor);
    SetSprite(type);
}

void Item::SetRandomNextType() {
    // Drawn before the cookie test, so a call on another kind of piece also uses up a random
    // number; moving this line would shift later draws.
    int r = Random::Range(0, 2);
    if (!IsCookie()) return;
    next = r == 0 ? GetColumnBreaker(type) : GetRowBreaker(type);
}

void Item::ChangeToBig() {
    // Stops a second call from starting another tween, whose completion would destroy the piece
    // and look for matches again.
    if (changing) return;
    changing = true;
    // Kept in a member because the work outlasts this call; CompleteChangeToBig releases it when
    // the tween ends.
    bigWork = TurnWork(board);
    if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->SetSortingLayer("Effect");
    // The callback holds a plain pointer to this piece, so the piece has to exist until the tween
    // completes.
    Tween::ScaleTo(gameObject(), {2.5f, 2.5f, 1}, Configure::instance->changingTime, Ease::Linear)
        .OnComplete([this] { CompleteChangeToBig(); });
}

void Item::CompleteChangeToBig() {
    // Destroy comes first so that the big effect set by the combination clears its cells before
    // matches are looked for. The work is released last, which keeps it held while both calls run.
    Destroy(false);
    board->FindMatches();
    bigWork.Release();
}
