#pragma once
// Short text codes for the contents of a cell, used to write boards in tests and scenario
// scripts and to print them:
//   .            no piece            B G O P R Y   plain cookies (blue … yellow)
//   Bc Br Bb Bx  column, row, bomb, X breaker of that colour
//   *            rainbow             M             marshmallow
//   g1 … g6      gingerbread         C1 … C6       chocolate with that many layers
//   K1 … K6      rock candy          L1 … L20      collectible
//   ?            a random cookie (level data only)
// A cell with a cage gets a trailing '#', a waffle a trailing "~1" … "~3" (cage first).

#include <optional>
#include <string>
#include <string_view>

#include "game/play/ItemType.h"

struct CellCode {
    ITEM_TYPE item = ITEM_TYPE::NONE;
    bool cage = false;
    int waffle = 0;  // layers, 0 … 3
};

namespace CellCodes {
// None when the text is not a cell code.
std::optional<CellCode> Parse(std::string_view text);
std::string Format(ITEM_TYPE item, bool cage, int waffle);
std::string ItemCode(ITEM_TYPE item);
// The name a level document's tileset gives the kind ("blue_row_breaker"); "" for NONE.
std::string TileName(ITEM_TYPE item);
}  // namespace CellCodes
