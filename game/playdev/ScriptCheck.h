#pragma once
// The words of a scenario script and their check against the board's shape, before anything
// plays: what ScenarioRunner runs, kept apart from the play scene so a fuzzer can reach it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/play/Board.h"
#include "game/play/ItemType.h"
#include "game/playdev/CellCodes.h"

namespace ScenarioScript {

// Bounds that keep a broken or hostile script from running for ever.
constexpr size_t kMaxCommands = 10000;
constexpr double kMaxWait = 3600;  // one wait, and all the waits of a script together

enum class Op { Swap, Tap, Booster, Wait, SetBoard, Print };

struct Command {
    Op op = Op::Print;
    int line = 0;
    int r = 0, c = 0;
    SWAP_DIRECTION dir = SWAP_DIRECTION::NONE;
    std::string word;  // the direction or booster name as written, for messages
    BOOSTER_TYPE booster = BOOSTER_TYPE::NONE;
    double seconds = 0;
    std::vector<CellCode> cells;  // set-board, row after row
};

struct Failure {
    int line = 0;  // 0: not about a line of the script
    std::string message;
};

// What the script checks against before anything runs: the grid and the cells that hold pieces.
struct Shape {
    int rows = 0, columns = 0;
    std::vector<bool> stores;
    bool Inside(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < columns; }
    bool Stores(int r, int c) const { return Inside(r, c) && stores[size_t(r * columns + c)]; }
};

// "up", "down", "left", "right"; none for anything else.
std::optional<SWAP_DIRECTION> ParseDirection(std::string_view word);
// The row and column step of a direction (row 0 is the top).
std::pair<int, int> Step(SWAP_DIRECTION dir);

// A word of the script quoted for a message: printable, and short.
std::string Quote(std::string_view s);
std::string Count(int n, const char* thing);
std::string CellName(int r, int c);
bool AllDigits(std::string_view w);

// Reads the whole script, checks every line against the board's shape and returns the
// commands, or the first fault.
std::optional<Failure> ParseScript(std::string_view text, const Shape& shape, std::vector<Command>& out);

// ParseScript against a board of `rows` x `columns` whose cells holding pieces are `stores`
// (row after row): the first fault as "<line>: <message>", or none when every line is good.
std::optional<std::string> CheckScript(std::string_view text, int rows, int columns,
                                       const std::vector<bool>& stores);

}  // namespace ScenarioScript
