// libFuzzer target: arbitrary bytes as a scenario script, checked against a board whose shape
// comes from the first bytes. The checker must never crash or hang, and every refusal names
// its line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/playdev/ScriptCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // 1 to 12 rows and columns, and which cells hold pieces, from three bytes.
    const int rows = 1 + data[0] % 12;
    const int columns = 1 + data[1] % 12;
    std::vector<bool> stores(size_t(rows * columns));
    for (size_t k = 0; k < stores.size(); ++k) stores[k] = ((data[2] + k * 7) % 5) != 0;
    const std::string_view script(reinterpret_cast<const char*>(data + 3), size - 3);
    if (auto fault = ScenarioScript::CheckScript(script, rows, columns, stores)) {
        const size_t colon = fault->find(": ");
        if (colon == std::string::npos || colon == 0 || colon + 2 >= fault->size()) __builtin_trap();
    }
    return 0;
}
