/*
 * Joins what a piece is, its type and color, to where it stands, its board and node. The kind
 * predicates pass type on to ItemKind, while Movable also has to ask the cell about a cage.
 * Updates are off from construction and follow SetDrag, so per-frame work is limited to the piece
 * being dragged. Swap, swap back, drop and destruction each have start and completion hooks, and
 * two TurnWork members cover the stretches of a swap and of a growing breaker. Combinations of two
 * breakers are static and receive both pieces.
 */
#pragma once
// A piece on the board: its kind and colour, the drag and swap of the turn, its fall, its
// destruction and the special-piece rules that act on it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "game/play/ItemType.h"
#include "game/play/TurnWork.h"

class Board;
class Node;

class Item : public engine::Behaviour {
public:
    Board* board = nullptr;
    // Can be null: Movable and OriginCookieType both test it before reading the cell.
    Node* node = nullptr;
    // Has to agree with type. NoMoveRegenerate therefore sets it and calls ChangeSpriteAndType
    // with the same number, from 1 up.
    int color = 0;
    ITEM_TYPE type = ITEM_TYPE::NONE;
    ITEM_TYPE next = ITEM_TYPE::NONE;
    // Starts as NORMAL, which is the zero value; BREAKER_EFFECT::NONE is a different value, 6.
    BREAKER_EFFECT effect = BREAKER_EFFECT::NORMAL;
    bool drag = false;  // set through SetDrag: a piece is updated only while dragged
    bool nextSound = true;
    bool destroying = false;
    bool dropping = false;
    bool changing = false;
    engine::Vector3 mousePostion;
    engine::Vector3 deltaPosition;
    engine::Vector3 swapDirection;
    Node* neighborNode = nullptr;
    // A handle, unlike the plain pointers around it, so fetch the piece and test for null at each
    // use: the partner can be destroyed in the meantime.
    engine::Handle<Item> swapItem;
    std::vector<engine::Vector3> dropPath;
    TurnWork swapWork;  // held from the start of a swap until its loop has begun or it went back
    TurnWork bigWork;   // held while a line breaker grows before it fires

    // Kind predicates.
    bool IsCookie() const { return ItemKind::IsCookie(type); }
    bool IsMarshmallow() const { return ItemKind::IsMarshmallow(type); }
    bool IsGingerbread() const { return ItemKind::IsGingerbread(type); }
    bool IsChocolate() const { return ItemKind::IsChocolate(type); }
    bool IsRockCandy() const { return ItemKind::IsRockCandy(type); }
    bool IsCollectible() const { return ItemKind::IsCollectible(type); }
    bool Matchable() const { return ItemKind::Matchable(type); }
    bool Destroyable() const { return ItemKind::Destroyable(type); }
    // The one predicate here that depends on more than the kind: a cage on the cell holds any
    // piece, so the answer can change while type stays the same.
    bool Movable() const;
    // Change the flag through here. Writing drag directly would leave the update switch behind,
    // and the piece would miss its updates or keep getting them after the drag.
    void SetDrag(bool on) {
        drag = on;
        SetUpdating(on);
    }
    // Matches the initial drag = false, so a board full of resting pieces costs no update calls.
    Item() { SetUpdating(false); }
    // These static forms take a kind instead of reading type, so they can also judge a kind that
    // no piece has yet.
    static bool IsColumnBreaker(ITEM_TYPE t) { return ItemKind::IsColumnBreaker(t); }
    static bool IsRowBreaker(ITEM_TYPE t) { return ItemKind::IsRowBreaker(t); }
    static bool IsBombBreaker(ITEM_TYPE t) { return ItemKind::IsBombBreaker(t); }
    static bool IsXBreaker(ITEM_TYPE t) { return ItemKind::IsXBreaker(t); }
    static bool IsBreaker(ITEM_TYPE t) { return ItemKind::IsBreaker(t); }

    // Kind conversions.
    static ITEM_TYPE GetColumnBreaker(ITEM_TYPE t) { return ItemKind::GetColumnBreaker(t); }
    static ITEM_TYPE GetRowBreaker(ITEM_TYPE t) { return ItemKind::GetRowBreaker(t); }
    static ITEM_TYPE GetBombBreaker(ITEM_TYPE t) { return ItemKind::GetBombBreaker(t); }
    static ITEM_TYPE GetXBreaker(ITEM_TYPE t) { return ItemKind::GetXBreaker(t); }
    static ITEM_TYPE GetCookie(ITEM_TYPE t) { return ItemKind::GetCookie(t); }
    static ITEM_TYPE GetColRowBreaker(ITEM_TYPE t, engine::Vector3 direction);
    ITEM_TYPE OriginCookieType() const;

    // Appearance.
    void ChangeSpriteAndType(int itemColor);
    void SetRandomNextType();
    void SetSprite(ITEM_TYPE kind);  // the picture of that kind's template
    void SetSortingOrder(int order);
    void SetMaskInteraction(bool obeyMasks);

    // Construction.
    void GenerateColor(int except);

    // Turn cycle.
    engine::Vector3 GetMousePosition() const;
    void SwapDirection(engine::Vector3 delta);
    bool CheckHelpSwapable(SWAP_DIRECTION direction) const;
    void Swap(bool forced = false);
    void Reset();
    void OnStartSwap();
    void OnCompleteSwap(bool forced);
    void SwapItem();
    void OnStartSwapBack();
    void OnCompleteSwapBack();
    void SwapItemBack();

    // Gravity.
    void Drop();
    // Deliberately empty body: a drop has nothing to do at its start, in contrast to
    // OnCompleteDrop.
    void OnStartDrop() {}
    void OnCompleteDrop();

    // Destruction.
    void Destroy(bool forced = false);
    void OnStartDestroy();
    void OnCompleteDestroy();
    engine::Routine ResetDestroying();

    // Breakers.
    void Fire();
    void BombBreakerDestroy();
    void XBreakerDestroy();
    // No column has the index -1, so the default can be told apart from a column passed in;
    // RowDestroy has the same default.
    void ColumnDestroy(int col = -1);
    void RowDestroy(int row = -1);
    void DestroyArea(const std::vector<Item*>& items);
    // The pair functions have no this, so everything they need must come from the two pieces
    // passed in.
    static void RainbowDestroy(Item* thisItem, Item* otherItem);
    static void TwoColRowBreakerDestroy(Item* thisItem, Item* otherItem);
    static void TwoBombBreakerDestroy(Item* thisItem, Item* otherItem);
    static void TwoXBreakerDestory(Item* thisItem, Item* otherItem);
    static void ColRowBreakerAndBombBreakerDestroy(Item* thisItem, Item* otherItem);
    static void ColRowBreakerAndXBreakerDestroy(Item* thisItem, Item* otherItem);
    static void BombBreakerAndXBreakerDestroy(Item* thisItem, Item* otherItem);
    void DestroyItemsSameColor(int itemColor);
    void ChangeItemsType(int itemColor, ITEM_TYPE changeToType);
    void ChangeToBombBreaker();
    void ChangeToXBreaker();
    void ChangeToColRowBreaker();
    void ChangeToRainbow();
    void ChangeToGingerbread(ITEM_TYPE gingerbreadType);
    void ChangeToBig();
    void CompleteChangeToBig();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ColRowBreakerVisual(bool rotated, bool big);
    void XBreakerVisual();
    void BombVisual();
    void AttachDecoration(const std::vector<std::string>& templates);
};
