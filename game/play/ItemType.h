/*
 * Answers questions about a kind by arithmetic on its number instead of by tables. Cookies with
 * their column, row and bomb breakers lie in blocks of four from 3 to 26, one block per colour;
 * the other families fill runs of their own. Builders turn a colour, layer or index into a kind,
 * CookieColor and ColorOf lead back, and the Get conversions chain the two. All of it rests on the
 * enumerator values, so renumbering or inserting a kind breaks the formulas. Numbers out of range
 * end as NONE or 0.
 */
#pragma once
// The vocabulary of the board: item kinds, layer kinds and directions, with the predicates
// and conversions every play rule asks of a kind. Pure functions of the kind, no state.

#include <array>
#include <cstdint>
#include <string_view>

// Colour n starts at 3 + 4 * (n - 1), in the order cookie, column, row, bomb: colour 3 has 11 to
// 14. X breakers stand outside the blocks, at 48 to 53. A new kind fits only after 73, and
// FromValue's upper bound must rise with it.
enum class ITEM_TYPE : int32_t {
    NONE = 0,
    COOKIE_RAMDOM = 1,
    // Has no colour, so CookieColor gives 0, and IsBreaker does not count it as a breaker.
    COOKIE_RAINBOW = 2,
    COOKIE_1 = 3,
    COOKIE_1_COLUMN_BREAKER = 4,
    COOKIE_1_ROW_BREAKER = 5,
    COOKIE_1_BOMB_BREAKER = 6,
    COOKIE_2 = 7,
    COOKIE_2_COLUMN_BREAKER = 8,
    COOKIE_2_ROW_BREAKER = 9,
    COOKIE_2_BOMB_BREAKER = 10,
    COOKIE_3 = 11,
    COOKIE_3_COLUMN_BREAKER = 12,
    COOKIE_3_ROW_BREAKER = 13,
    COOKIE_3_BOMB_BREAKER = 14,
    COOKIE_4 = 15,
    COOKIE_4_COLUMN_BREAKER = 16,
    COOKIE_4_ROW_BREAKER = 17,
    COOKIE_4_BOMB_BREAKER = 18,
    COOKIE_5 = 19,
    COOKIE_5_COLUMN_BREAKER = 20,
    COOKIE_5_ROW_BREAKER = 21,
    COOKIE_5_BOMB_BREAKER = 22,
    COOKIE_6 = 23,
    COOKIE_6_COLUMN_BREAKER = 24,
    COOKIE_6_ROW_BREAKER = 25,
    COOKIE_6_BOMB_BREAKER = 26,
    MARSHMALLOW = 27,
    // Lies just below the run 29 to 34, so IsGingerbread is false for it until a coloured kind
    // takes its place.
    GINGERBREAD_RANDOM = 28,
    GINGERBREAD_1 = 29,
    GINGERBREAD_2 = 30,
    GINGERBREAD_3 = 31,
    GINGERBREAD_4 = 32,
    GINGERBREAD_5 = 33,
    GINGERBREAD_6 = 34,
    // The number in a chocolate's name counts layers, not a colour, so ColorOf gives 0 for the
    // whole run.
    CHOCOLATE_1_LAYER = 35,
    CHOCOLATE_2_LAYER = 36,
    CHOCOLATE_3_LAYER = 37,
    CHOCOLATE_4_LAYER = 38,
    CHOCOLATE_5_LAYER = 39,
    CHOCOLATE_6_LAYER = 40,
    // Outside the run 42 to 47, so IsRockCandy does not accept it.
    ROCK_CANDY_RANDOM = 41,
    ROCK_CANDY_1 = 42,
    ROCK_CANDY_2 = 43,
    ROCK_CANDY_3 = 44,
    ROCK_CANDY_4 = 45,
    ROCK_CANDY_5 = 46,
    ROCK_CANDY_6 = 47,
    COOKIE_1_X_BREAKER = 48,
    COOKIE_2_X_BREAKER = 49,
    COOKIE_3_X_BREAKER = 50,
    COOKIE_4_X_BREAKER = 51,
    COOKIE_5_X_BREAKER = 52,
    COOKIE_6_X_BREAKER = 53,
    COLLECTIBLE_1 = 54,
    COLLECTIBLE_2 = 55,
    COLLECTIBLE_3 = 56,
    COLLECTIBLE_4 = 57,
    COLLECTIBLE_5 = 58,
    COLLECTIBLE_6 = 59,
    COLLECTIBLE_7 = 60,
    COLLECTIBLE_8 = 61,
    COLLECTIBLE_9 = 62,
    COLLECTIBLE_10 = 63,
    COLLECTIBLE_11 = 64,
    COLLECTIBLE_12 = 65,
    COLLECTIBLE_13 = 66,
    COLLECTIBLE_14 = 67,
    COLLECTIBLE_15 = 68,
    COLLECTIBLE_16 = 69,
    COLLECTIBLE_17 = 70,
    COLLECTIBLE_18 = 71,
    COLLECTIBLE_19 = 72,
    COLLECTIBLE_20 = 73,
};

// Colour numbers of the six piece colours, in the order the level data and templates use.
enum COOKIE_COLOR : int32_t {
    COLOR_NONE = 0,
    COLOR_BLUE = 1,
    COLOR_GREEN = 2,
    COLOR_ORANGE = 3,
    COLOR_PURPLE = 4,
    COLOR_RED = 5,
    COLOR_YELLOW = 6
};
// Indexed by colour minus 1: red is colour 5 and sits at index 4. COLOR_NONE has no entry and must
// be ruled out before the lookup.
inline constexpr std::array<std::string_view, 6> kColorNames{"blue",   "green", "orange",
                                                             "purple", "red",   "yellow"};

// NONE and PASS_THROUGH both count as no tile in Tile::NoTile.
enum class TILE_TYPE : int32_t { NONE = 0, PASS_THROUGH = 1, LIGHT_TILE = 2, DARD_TILE = 3 };
enum class WAFFLE_TYPE : int32_t { NONE = 0, WAFFLE_1 = 1, WAFFLE_2 = 2, WAFFLE_3 = 3 };
enum class CAGE_TYPE : int32_t { NONE = 0, CAGE_1 = 1 };
// Unlike the neighbouring enums, zero here means NORMAL and NONE comes last.
enum class BREAKER_EFFECT : int32_t {
    NORMAL = 0,
    BIG_ROW_BREAKER = 1,
    BIG_COLUMN_BREAKER = 2,
    CROSS = 3,
    CROSS_X_BREAKER = 4,
    BOMB_X_BREAKER = 5,
    NONE = 6
};
enum class FIND_DIRECTION : int32_t { NONE = 0, ROW = 1, COLUMN = 2 };
// Runs clockwise from the top, so opposite directions differ by 2: TOP 1 and BOTTOM 3, RIGHT 2 and
// LEFT 4.
enum class SWAP_DIRECTION : int32_t { NONE = 0, TOP = 1, RIGHT = 2, BOTTOM = 3, LEFT = 4 };

namespace ItemKind {

inline constexpr int32_t Value(ITEM_TYPE t) {
    return static_cast<int32_t>(t);
}
// A plain cast would accept any number; the check turns those outside 0 to 73 into NONE, 73 being
// the last kind.
inline constexpr ITEM_TYPE FromValue(int32_t v) {
    return v >= 0 && v <= 73 ? static_cast<ITEM_TYPE>(v) : ITEM_TYPE::NONE;
}
std::string_view Name(ITEM_TYPE t);

// Kinds by colour n (1..6); NONE outside 1..6.
inline constexpr ITEM_TYPE Cookie(int n) {
    // For n = 2 this is 3 + 4 * 1 = 7, COOKIE_2. The three builders below differ only in the start
    // value, the kind's place in the block.
    return n >= 1 && n <= 6 ? FromValue(3 + 4 * (n - 1)) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE ColumnBreaker(int n) {
    return n >= 1 && n <= 6 ? FromValue(4 + 4 * (n - 1)) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE RowBreaker(int n) {
    return n >= 1 && n <= 6 ? FromValue(5 + 4 * (n - 1)) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE BombBreaker(int n) {
    return n >= 1 && n <= 6 ? FromValue(6 + 4 * (n - 1)) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE XBreaker(int n) {
    // X breakers have one number per colour, so no factor of four: n = 1 gives 48.
    return n >= 1 && n <= 6 ? FromValue(47 + n) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE Gingerbread(int n) {
    return n >= 1 && n <= 6 ? FromValue(28 + n) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE RockCandy(int n) {
    return n >= 1 && n <= 6 ? FromValue(41 + n) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE Chocolate(int layers) {
    return layers >= 1 && layers <= 6 ? FromValue(34 + layers) : ITEM_TYPE::NONE;
}
inline constexpr ITEM_TYPE Collectible(int k) {
    return k >= 1 && k <= 20 ? FromValue(53 + k) : ITEM_TYPE::NONE;
}

inline constexpr bool IsCookie(ITEM_TYPE t) {
    // 11 passes because 8 divides by 4, while 12, a column breaker, leaves 1. The upper limit
    // matters: 27 - 3 = 24 also divides by 4, so MARSHMALLOW would pass without it.
    int v = Value(t);
    return v >= 3 && v <= 26 && (v - 3) % 4 == 0;
}
inline constexpr bool IsColumnBreaker(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 4 && v <= 26 && (v - 4) % 4 == 0;
}
inline constexpr bool IsRowBreaker(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 5 && v <= 26 && (v - 5) % 4 == 0;
}
inline constexpr bool IsBombBreaker(ITEM_TYPE t) {
    int v = Value(t);
    // The lower limit is needed too: for the rainbow, 2 - 6 = -4 leaves remainder 0.
    return v >= 6 && v <= 26 && (v - 6) % 4 == 0;
}
inline constexpr bool IsXBreaker(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 48 && v <= 53;
}
inline constexpr bool IsBreaker(ITEM_TYPE t) {
    return IsColumnBreaker(t) || IsRowBreaker(t) || IsBombBreaker(t) || IsXBreaker(t);
}
inline constexpr bool IsMarshmallow(ITEM_TYPE t) {
    return t == ITEM_TYPE::MARSHMALLOW;
}
inline constexpr bool IsGingerbread(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 29 && v <= 34;
}
inline constexpr bool IsChocolate(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 35 && v <= 40;
}
inline constexpr bool IsRockCandy(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 42 && v <= 47;
}
inline constexpr bool IsCollectible(ITEM_TYPE t) {
    int v = Value(t);
    return v >= 54 && v <= 73;
}
inline constexpr bool IsRainbow(ITEM_TYPE t) {
    return t == ITEM_TYPE::COOKIE_RAINBOW;
}

// The colour of a cookie of colour n or one of its breakers (1..6), else 0.
inline constexpr int CookieColor(ITEM_TYPE t) {
    int v = Value(t);
    // Integer division maps a whole block to one colour: 17 gives 14 / 4 = 3, plus 1 is colour 4.
    if (v >= 3 && v <= 26) return (v - 3) / 4 + 1;
    if (IsXBreaker(t)) return v - 47;
    return 0;
}
// The colour number an item of this kind carries (collectibles carry their own number).
inline constexpr int ColorOf(ITEM_TYPE t) {
    // Zero means no cookie colour, so the other families are tried next.
    if (int c = CookieColor(t)) return c;
    if (IsGingerbread(t)) return Value(t) - 28;
    if (IsRockCandy(t)) return Value(t) - 41;
    // Runs from 1 to 20, so the result can exceed the six colours: kind 60 gives 7. Check for a
    // collectible before using it as a colour.
    if (IsCollectible(t)) return Value(t) - 53;
    return 0;
}
// Layers left on a chocolate (1..6), else 0.
inline constexpr int ChocolateLayers(ITEM_TYPE t) {
    return IsChocolate(t) ? Value(t) - 34 : 0;
}

// Lists what cannot match, so breakers and gingerbread can. NONE passes as well, and callers have
// to exclude it themselves.
inline constexpr bool Matchable(ITEM_TYPE t) {
    return !(IsRainbow(t) || IsMarshmallow(t) || IsChocolate(t) || IsRockCandy(t) || IsCollectible(t));
}
// Immovable by kind; a cage makes any item immovable too (Item::Movable checks the cell).
inline constexpr bool MovableKind(ITEM_TYPE t) {
    // Marshmallows, rainbows and collectibles do move; just these two families are fixed.
    return !(IsChocolate(t) || IsRockCandy(t));
}
inline constexpr bool Destroyable(ITEM_TYPE t) {
    return !IsCollectible(t);
}

// Goes through the colour: 13, a row breaker of colour 3, becomes 12, its column breaker. A kind
// without a cookie colour gives 0, which the builder turns into NONE. The conversions below work
// the same way.
inline constexpr ITEM_TYPE GetColumnBreaker(ITEM_TYPE t) {
    return ColumnBreaker(CookieColor(t));
}
inline constexpr ITEM_TYPE GetRowBreaker(ITEM_TYPE t) {
    return RowBreaker(CookieColor(t));
}
inline constexpr ITEM_TYPE GetBombBreaker(ITEM_TYPE t) {
    return BombBreaker(CookieColor(t));
}
inline constexpr ITEM_TYPE GetXBreaker(ITEM_TYPE t) {
    return XBreaker(CookieColor(t));
}
// Reduces a breaker to the plain cookie of its colour: 53 gives colour 6 and so 23. A plain cookie
// comes back unchanged.
inline constexpr ITEM_TYPE GetCookie(ITEM_TYPE t) {
    return Cookie(CookieColor(t));
}

}  // namespace ItemKind
