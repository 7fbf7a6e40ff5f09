#pragma once
// One cell of the grid: its position, its layers and the queries other rules ask of it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/play/ItemType.h"

class Board;
class Item;
class Tile;
class Waffle;
class Cage;

// A run being collected: cell order → item, in insertion order. Runs are short, so a small
// vector with a linear membership test beats a map.
struct MatchRun {
    struct Entry {
        int order;
        Item* item;
    };
    std::vector<Entry> entries;
    bool Contains(const Item* it) const {
        for (auto& e : entries)
            if (e.item == it) return true;
        return false;
    }
    size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }
};

class Node : public engine::Behaviour {
public:
    Board* board = nullptr;
    Tile* tile = nullptr;
    Waffle* waffle = nullptr;
    Item* item = nullptr;
    Cage* cage = nullptr;
    engine::Handle<engine::GameObject> ovenActive;
    int i = 0;
    int j = 0;
    engine::Handle<engine::GameObject> objMask;

    Node* LeftNeighbor() const;
    Node* RightNeighbor() const;
    Node* TopNeighbor() const;
    Node* BottomNeighbor() const;
    Node* TopLeftNeighbor() const;
    Node* TopRightNeighbor() const;
    Node* BottomLeftNeighbor() const;
    Node* BottomRightNeighbor() const;
    int OrderOnBoard() const;

    bool CanStoreItem() const;
    bool CanGoThrough() const;
    bool CanGenerateNewItem() const;

    void GenerateItem(ITEM_TYPE type);

    // Matching.
    // The run through this cell; `found` is false when the cell has no matchable item
    // (the rules' "none"), and the list is empty when no run is long enough.
    std::vector<Item*> FindMatches(FIND_DIRECTION direction, int matches, bool* found = nullptr) const;
    // Allocation-free variant for the board-wide search; returns the run length (0 when none).
    size_t FindMatchesInto(FIND_DIRECTION direction, int matches, MatchRun& out) const;

    // Gravity.
    Node* GetSourceNode() const;
    std::vector<engine::Vector3> GetMovePath() const;

    // Layers.
    void WaffleExplode();
    void CageExplode();

    // Oven booster highlight.
    void AddOvenBoosterActive();
    void RemoveOvenBoosterActive();
};
