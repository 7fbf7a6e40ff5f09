#pragma once
// The three passive layers a cell can carry besides its piece.

#include "engine/core/Component.h"
#include "game/play/ItemType.h"

class Node;

class Tile : public engine::Behaviour {
public:
    TILE_TYPE type = TILE_TYPE::NONE;
    Node* node = nullptr;
    float borderPosition = 0.55f;  // distance from the centre at which border pieces sit

    bool NoTile() const { return type == TILE_TYPE::NONE || type == TILE_TYPE::PASS_THROUGH; }
    // The cell exists and stores items (used to decide where borders go).
    static bool TileNode(const Node* n);
    void SetBorder();
};

class Waffle : public engine::Behaviour {
public:
    WAFFLE_TYPE type = WAFFLE_TYPE::NONE;
    Node* node = nullptr;
    void OnDestroy() override;
};

class Cage : public engine::Behaviour {
public:
    CAGE_TYPE type = CAGE_TYPE::NONE;
    Node* node = nullptr;
    void OnDestroy() override;
};
