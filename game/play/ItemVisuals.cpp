// What an item looks like and the kind rules that need its cell.

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

// The kind is judged first, then the cell. A piece without a node or cage is held by nothing else.
bool Item::Movable() const {
    if (!ItemKind::MovableKind(type)) return false;
    return !(node && node->cage && node->cage->type == CAGE_TYPE::CAGE_1);
}

ITEM_TYPE Item::GetColRowBreaker(ITEM_TYPE t, Vector3 direction) {
    // Only the sizes count, not the signs: (-2, 1) gives a row breaker. A tie such as (1, 1) goes
    // to the column.
    return std::fabs(direction.x) > std::fabs(direction.y) ? GetRowBreaker(t) : GetColumnBreaker(t);
}

ITEM_TYPE Item::OriginCookieType() const {
    // With a node set, board must be set too, as it is used unchecked to find the cell's place in
    // the level data.
    if (!node || !LevelLoader::instance) return ITEM_TYPE::NONE;
    const auto& data = LevelLoader::instance->itemLayerData;
    size_t order = size_t(board->NodeOrder(node->i, node->j));
    return order < data.size() ? data[order] : ITEM_TYPE::NONE;
}

void Item::SetSprite(ITEM_TYPE kind) {
    // Changes the picture only and leaves type alone; without a renderer nothing happens.
    if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->sprite = PlayTemplates::ItemSprite(kind);
}

void Item::SetSortingOrder(int order) {
    if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->sortingOrder = order;
}

void Item::SetMaskInteraction(bool obeyMasks) {
    if (auto* sr = gameObject()->GetComponent<SpriteRenderer>())
        sr->maskInteraction =
            obeyMasks ? SpriteMaskInteraction::VisibleInsideMask : SpriteMaskInteraction::None;
}
