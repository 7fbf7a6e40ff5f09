// libFuzzer target: level definitions built straight from the bytes, past every check of the
// document's form, into the checks that a level can be played. Whatever they let through must
// draw a colour on every refill, have a move to make and a cell to play on.

#include <cstddef>
#include <cstdint>

#include "game/play/LevelLoader.h"

namespace {

// Reads the input as small numbers, then zeros.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t Signed() { return int32_t(int8_t(Next())) * int32_t(1 + Next() % 64); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    LevelDefinition d;
    d.column = 1 + in.Next() % 9;
    d.row = 1 + in.Next() % 9;
    d.moves = in.Signed();
    const size_t cells = size_t(d.column * d.row);
    for (size_t k = 0; k < cells; ++k) {
        d.tileLayerData.push_back(TILE_TYPE(in.Next() % 4));
        d.waffleLayerData.push_back(WAFFLE_TYPE::NONE);
        d.itemLayerData.push_back(ITEM_TYPE::COOKIE_RAMDOM);
        d.cageLayerData.push_back(CAGE_TYPE::NONE);
    }
    const int colours = in.Next() % 8;
    for (int c = 0; c < colours; ++c) {
        const int colour = 1 + in.Next() % 6;
        d.usingCookies.push_back(ITEM_TYPE(int32_t(ITEM_TYPE::COOKIE_1) + colour - 1));
        d.usingColors.push_back(colour);
        d.cookieWeight.push_back(in.Signed());
    }
    if (d.Unplayable()) return 0;

    if (d.moves < 1) __builtin_trap();
    bool cell = false;
    for (TILE_TYPE t : d.tileLayerData)
        cell = cell || t == TILE_TYPE::LIGHT_TILE || t == TILE_TYPE::DARD_TILE;
    if (!cell) __builtin_trap();
    for (int draw = 0; draw < 16; ++draw) {
        const ITEM_TYPE piece = d.RandomCookie();
        if (piece == ITEM_TYPE::NONE) __builtin_trap();
        const int32_t colour = d.RandomColor();
        if (colour < 1 || colour > 6) __builtin_trap();
    }
    return 0;
}
