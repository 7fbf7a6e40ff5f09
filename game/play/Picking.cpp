// Clicks and keys besides the drag: a piece picked up by a click or by Space/Return, the
// keyboard cursor moved by the arrows, and the small shake of a piece that cannot move. A swap
// made here is the drag's swap (Item::SwapDirection with the delta a drag towards the
// neighbour would give), so the same rules, sounds and tutorial limits apply.

#include <cmath>
#include <cstdlib>

#include "engine/core/Input.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tween.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
constexpr const char* kSelection = "Effects/Selection";
constexpr const char* kCursor = "Effects/Cursor";

GameObject* Marker(GameObject* existing, const char* path, Transform* parent) {
    if (existing) return existing;
    if (!Templates::Has(path)) return nullptr;
    return Templates::Instantiate(path, parent);
}
}  // namespace

void Board::SelectItem(Item* item) {
    if (!item || !item->Movable()) return;
    selectedItem = item;
    SetUpdating(true);  // the ring follows the piece, even while a turn runs
    if (item->node) {
        cursorRow = cursorRow < 0 ? -1 : item->node->i;
        cursorColumn = cursorColumn < 0 ? -1 : item->node->j;
    }
}

void Board::ClearSelection() {
    selectedItem.reset();
}

bool Board::SwapSelectedWith(Node* neighbour) {
    Item* picked = selectedItem.get();
    if (!picked || !picked->node || !neighbour) return false;
    const int di = neighbour->i - picked->node->i, dj = neighbour->j - picked->node->j;
    if (std::abs(di) + std::abs(dj) != 1) return false;
    ClearSelection();
    if (!neighbour->item || !neighbour->item->Movable()) {
        ShakeItem(neighbour->item);
        return true;
    }
    // What a drag from the picked piece towards the neighbour measures: the drag start minus
    // the pointer, half a cell long.
    const Vector3 from = NodeLocalPosition(picked->node->i, picked->node->j);
    const Vector3 to = NodeLocalPosition(neighbour->i, neighbour->j);
    Vector3 delta = from - to;
    const float length = delta.Magnitude();
    if (length > 0) delta = delta * (0.5f / length);
    movingGingerbread = generatingGingerbread = skipGenerateGingerbread = false;
    picked->swapDirection = Vector3::zero();
    picked->SwapDirection(delta);
    return true;
}

void Board::CursorKey(int dRow, int dColumn) {
    SetUpdating(true);  // the cursor is shown from Update
    if (cursorRow < 0 || cursorColumn < 0) {
        // The first key shows the cursor: on the picked-up piece, or in the middle.
        Item* picked = selectedItem.get();
        cursorRow = picked && picked->node ? picked->node->i : row() / 2;
        cursorColumn = picked && picked->node ? picked->node->j : column() / 2;
        return;
    }
    const int r = cursorRow + dRow, c = cursorColumn + dColumn;
    Node* next = GetNode(r, c);
    if (!next) return;  // the edge of the board
    if (Item* picked = selectedItem.get(); picked && picked->node) {
        if (SwapSelectedWith(next)) {
            cursorRow = r;
            cursorColumn = c;
        }
        return;
    }
    cursorRow = r;
    cursorColumn = c;
}

void Board::CursorPick() {
    if (cursorRow < 0 || cursorColumn < 0) {
        CursorKey(0, 0);
        return;
    }
    Node* at = GetNode(cursorRow, cursorColumn);
    Item* item = at ? at->item : nullptr;
    if (booster != BOOSTER_TYPE::NONE) {
        if (item) DestroyBoosterItems(item);
        return;
    }
    if (!item) return;
    if (selectedItem.get() == item) {
        ClearSelection();
    } else if (item->Movable()) {
        selectedItem = item;
        SetUpdating(true);
    } else {
        ShakeItem(item);
    }
}

bool Board::PutDown() {
    const bool had = selectedItem || cursorRow >= 0;
    ClearSelection();
    cursorRow = cursorColumn = -1;
    return had;
}

void Board::ShakeItem(Item* item) {
    if (!item) return;
    GameObject* go = item->gameObject();
    Handle<GameObject> piece = go;
    // A few swings of the z rotation, dying out, ending straight (no random draw: the game's
    // one generator stays with the rules).
    Tween::Value(go, 0.f, 1.f, 0.3f, [piece](float t) {
        if (GameObject* g = piece.get())
            g->transform()->localRotation = 9.f * std::sin(t * 18.85f) * (1.f - t);
    });
}

void Board::KeyCheck() {
    if (Input::GetKeyDown(KeyCode::Left)) CursorKey(0, -1);
    if (Input::GetKeyDown(KeyCode::Right)) CursorKey(0, 1);
    if (Input::GetKeyDown(KeyCode::Up)) CursorKey(-1, 0);
    if (Input::GetKeyDown(KeyCode::Down)) CursorKey(1, 0);
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return)) CursorPick();
}

void Board::ShowPicking() {
    // The ring on the picked-up piece, and the cursor on its cell.
    Item* picked = selectedItem.get();
    if (picked && (!picked->node || booster != BOOSTER_TYPE::NONE)) {
        ClearSelection();
        picked = nullptr;
    }
    GameObject* ring = m_selectionRing.get();
    if (picked) {
        ring = Marker(ring, kSelection, ItemsRoot());
        m_selectionRing = ring;
        if (ring) {
            ring->SetActive(true);
            ring->transform()->localPosition = NodeLocalPosition(picked->node->i, picked->node->j);
        }
    } else if (ring) {
        ring->SetActive(false);
    }
    GameObject* cursor = m_cursor.get();
    if (cursorRow >= 0 && cursorColumn >= 0 && GetNode(cursorRow, cursorColumn)) {
        cursor = Marker(cursor, kCursor, ItemsRoot());
        m_cursor = cursor;
        if (cursor) {
            cursor->SetActive(true);
            cursor->transform()->localPosition = NodeLocalPosition(cursorRow, cursorColumn);
        }
    } else if (cursor) {
        cursor->SetActive(false);
    }
}
