// Targets: what a destroyed piece, waffle layer or cage counts for, the flights of counted
// pieces to their target icon, and collectibles leaving the board at their markers.

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/EffectPool.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace {
// Gives null when no audio manager is registered, so callers test the result before playing
// anything.
AudioManager* Audio() {
    return AudioManager::instance;
}

// A quadratic through the three keys (0, a), (0.2, b), (0.4, c): a smooth arc through the
// middle key, like a curve with automatic tangents.
float Arc(float a, float b, float c, float t) {
    // Rescales time so that the three keys fall at u = 0, 1 and 2, where each term below is worth
    // its own key and the other two vanish.
    float u = t / 0.2f;  // 0 .. 2
    // With a = 0, b = 1, c = 4 and t = 0.1, u is 0.5 and the terms are 0 + 0.75 - 0.5 = 0.25.
    return a * (u - 1) * (u - 2) / 2 - b * u * (u - 2) + c * u * (u - 1) / 2;
}
}  // namespace

// --- targets and flights ------------------------------------------------------------------

bool Board::IsLevelCompleted() const {
    // The counters fall when a piece is launched, not when it lands, so this can be true while
    // pieces are still flying. An unused target has to stand at 0.
    return target1Left == 0 && target2Left == 0 && target3Left == 0 && target4Left == 0;
}

namespace {
struct Collected {
    TARGET_TYPE type;
    bool colorMatters;
    const char* name;
};

// What a destroyed piece counts for. Asked of every piece destroyed; the picture of its flight
// only of those a target takes (SpriteOf).
Collected KindToTarget(const Item* item) {
    // The first test that holds decides, so the order matters for a piece that would pass several.
    // Only cookies ask for a matching colour here. Collectibles are counted by CollectCollectible
    // instead.
    if (item->IsCookie()) return {TARGET_TYPE::COOKIE, true, "Flying Cookie"};
    if (item->IsGingerbread()) return {TARGET_TYPE::GINGERBREAD, false, "Flying Gingerbread"};
    if (item->IsMarshmallow()) return {TARGET_TYPE::MARSHMALLOW, false, "Flying Marshmallow"};
    if (item->IsChocolate()) return {TARGET_TYPE::CHOCOLATE, false, "Flying Chocolate"};
    if (Item::IsColumnBreaker(item->type) || Item::IsRowBreaker(item->type))
        return {TARGET_TYPE::COLUMN_ROW_BREAKER, false, "Flying Column Row Breaker"};
    if (Item::IsBombBreaker(item->type)) return {TARGET_TYPE::BOMB_BREAKER, false, "Flying Bomb Breaker"};
    if (Item::IsXBreaker(item->type)) return {TARGET_TYPE::X_BREAKER, false, "Flying X Breaker"};
    if (item->type == ITEM_TYPE::COOKIE_RAINBOW) return {TARGET_TYPE::RAINBOW, false, "Flying Rainbow"};
    if (item->IsRockCandy()) return {TARGET_TYPE::ROCK_CANDY, false, "Flying Rock Candy"};
    return {TARGET_TYPE::NONE, false, ""};
}

// A cookie flies with the picture of its own item type; other kinds share one picture per target
// type.
std::string SpriteOf(const Item* item, TARGET_TYPE type) {
    return type == TARGET_TYPE::COOKIE ? PlayTemplates::ItemTemplatePath(item->type)
                                       : PlayTemplates::TargetTemplatePath(type);
}

// The first target (1..4) of the type, of the colour where it matters, that still needs some.
int TakingTarget(Board* b, TARGET_TYPE type, bool colorMatters, int color) {
    // Without this exit a piece that counts for nothing would match a target slot whose type is
    // NONE. 0 means that no target takes the piece.
    if (type == TARGET_TYPE::NONE) return 0;
    LevelLoader* l = LevelLoader::instance;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    const int colors[4] = {l->target1Color, l->target2Color, l->target3Color, l->target4Color};
    // Finished targets are passed over: if targets 1 and 3 both want the same cookie colour and
    // target 1 has 0 left, the answer is 3. TargetLeft counts from 1, hence t + 1.
    for (int t = 0; t < 4; ++t)
        if (types[t] == type && (!colorMatters || colors[t] == color) && b->TargetLeft(t + 1) > 0)
            return t + 1;
    return 0;
}

// Callers have already lowered the counter; this only starts the flight.
void Launch(Board* b, const char* name, const std::string& spriteTemplate, Vector3 at, int order, float scale,
            bool gingerbread) {
    // The piece flying to its icon is only ever seen: a headless run keeps the flight (its
    // draws, its length, its arrival) without a picture to move.
    Handle<GameObject> shown;
    if (Screen::drawn) {
        GameObject* obj = GameObject::Create(name, b->ItemsRoot());
        obj->transform()->SetPosition(at);
        obj->transform()->localScale = {scale, scale, 1};
        auto* sr = obj->AddComponent<SpriteRenderer>();
        sr->sprite = PlayTemplates::SpriteFor(spriteTemplate);
        sr->SetSortingLayer(gingerbread ? "ItemsFlyTargetI" : "ItemsFlyTarget");
        shown = obj;
    }
    // The flight gets a handle, not a pointer, because it outlives this call and the picture may
    // be gone before it ends. Headless, the handle is empty.
    b->StartCoroutine(b->CollectItemAnim(shown, order));
}
}  // namespace

void Board::CollectItem(Item* item) {
    Collected c = KindToTarget(item);
    int order = TakingTarget(this, c.type, c.colorMatters, item->color);
    if (order == 0) return;
    // Lowered before the flight starts, so with 1 left and two pieces destroyed together the first
    // is taken and the second finds no target.
    TargetLeft(order) -= 1;
    Launch(this, c.name, SpriteOf(item, c.type), item->transform()->position(), order, 1.f,
           c.type == TARGET_TYPE::GINGERBREAD);
}

void Board::CollectWaffle(Waffle* waffle) {
    int order = TakingTarget(this, TARGET_TYPE::WAFFLE, false, 0);
    if (order == 0) return;
    TargetLeft(order) -= 1;
    // The first waffle picture is used whatever layer was destroyed, at three quarters of full
    // size.
    Launch(this, "Flying Waffle", Configure::Waffle1(), waffle->transform()->position(), order, 0.75f, false);
}

void Board::CollectCage(Cage* cage) {
    int order = TakingTarget(this, TARGET_TYPE::CAGE, false, 0);
    if (order == 0) return;
    TargetLeft(order) -= 1;
    Launch(this, "Flying Cage", Configure::Cage1(), cage->transform()->position(), order, 0.75f, false);
}

// Takes at most one collectible per call and returns true if it did, so a caller wanting them all
// has to call again until it gets false.
bool Board::CollectCollectible() {
    LevelLoader* l = LevelLoader::instance;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    if (std::none_of(types, types + 4, [](TARGET_TYPE t) { return t == TARGET_TYPE::COLLECTIBLE; }))
        return false;
    const auto& cols = l->collectibleCollectColumnMarkers;
    const auto& cells = l->collectibleCollectNodeMarkers;
    for (Node* n : nodes) {
        Item* it = n->item;
        if (!it || !it->IsCollectible()) continue;
        // Column markers count only in the last row, while cell markers apply anywhere on the
        // board.
        bool atColumn = n->i == m_row - 1 && std::find(cols.begin(), cols.end(), n->j) != cols.end();
        // Cell markers are row-major indices: with 9 columns, row 2 and column 3 give 2 * 9 + 3 =
        // 21.
        bool atCell = std::find(cells.begin(), cells.end(), n->i * m_column + n->j) != cells.end();
        if (!atColumn && !atCell) continue;
        int order = TakingTarget(this, TARGET_TYPE::COLLECTIBLE, true, it->color);
        // A collectible that no target needs stays on the board, and the search goes on to the
        // next node.
        if (order == 0) continue;
        TargetLeft(order) -= 1;
        // Launched before Destroy, since the picture and the starting position are read from the
        // piece.
        Launch(this, "Flying Collectible", PlayTemplates::ItemTemplatePath(it->type),
               it->transform()->position(), order, 1.f, false);
        it->Destroy(true);
        return true;
    }
    return false;
}

Routine Board::CollectItemAnim(Handle<GameObject> obj, int order) {
    co_await WaitForFixedUpdate();
    // Raised for the whole flight and lowered once at the end; the two must stay paired, as later
    // flights take their length from this count.
    flyingItems += 1;
    GameObject* o = obj.get();
    Vector3 start = o ? o->transform()->position() : Vector3{};
    // Where it flies only matters to a picture that flies (none headless).
    Vector3 end = o && view ? view->TargetIconWorldPosition(order) : Vector3{0, 6, 0};
    // Drawn even without a picture, so a headless run uses up the same random numbers as a drawn
    // one.
    float midX = start.x + Random::Range(-2.f, 2.f);
    float midY = start.y + Random::Range(-1.f, 0.f);
    // Despite its name this divides time, so a larger value is slower. A lone piece gets 1.45 and
    // lands after 0.4 * 1.45 = 0.58 s; a fifth one in the air gets 2.25 and needs 0.9 s, which
    // spreads out the arrivals.
    float speed = float(flyingItems) * 0.2f + 1.25f;
    double began = Time::time;
    for (;;) {
        float t = float(Time::time - began) / speed;
        if (t >= 0.4f) break;
        // The handle is resolved again on every step because the picture may have been destroyed
        // during the wait.
        if (GameObject* g = obj.get())
            g->transform()->SetPosition({Arc(start.x, midX, end.x, t), Arc(start.y, midY, end.y, t), 0});
        co_await WaitForFixedUpdate();
    }
    if (Audio()) Audio()->PlaySingleSound("collectTarget");
    if (PlayView* v = view.get()) v->TargetArrived(order);
    if (GameObject* g = obj.get()) engine::Destroy(g);
    // Lowered last, so the piece still counts as flying while its arrival is reported.
    flyingItems -= 1;
}

Transform* Board::ItemsRoot() {
    return transform();
}

// An empty path does nothing, so the result of a path builder given a colour out of range can be
// passed straight in. The position's own z is replaced by depth.
void Board::PlaceEffect(const std::string& templatePath, Vector3 position, float depth, float lifetime) {
    if (templatePath.empty()) return;
    EffectPool::Place(templatePath, {position.x, position.y, depth}, lifetime);
}
