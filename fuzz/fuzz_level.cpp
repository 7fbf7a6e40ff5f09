// libFuzzer target: arbitrary bytes as a level document. The parser must never crash, leak or
// hit undefined behaviour, and whatever it accepts must be a level the board can use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/play/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No names carried over: each input stands alone, so a crash replays from its file.
    static const LevelDefinition kEmpty;
    std::string error;
    auto level =
        LevelDefinition::Parse(std::string_view(reinterpret_cast<const char*>(data), size), kEmpty, &error);
    if (!level) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const size_t cells = size_t(level->column) * size_t(level->row);
    if (level->column < 1 || level->row < 1 || level->tileLayerData.size() != cells ||
        level->waffleLayerData.size() != cells || level->itemLayerData.size() != cells ||
        level->cageLayerData.size() != cells)
        __builtin_trap();
    if (level->usingCookies.size() != level->usingColors.size() || level->usingCookies.size() > 6)
        __builtin_trap();
    if (level->RandomCookie() == ITEM_TYPE::NONE) __builtin_trap();  // accepted levels have a colour to draw
    level->RandomGingerbread();
    return 0;
}
