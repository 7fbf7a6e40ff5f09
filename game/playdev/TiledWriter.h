#pragma once
// Writes level documents in the Tiled map editor's JSON format from a board written in cell
// codes (see CellCodes.h): for tests, tools and generated levels.

#include <map>
#include <string>
#include <vector>

struct LevelDraft {
    // One string per row, cells separated by blanks, in cell codes. A cell may also be "x"
    // (no tile: not part of the board) or "p" (a pass-through tile); "d" prefixes a code for a
    // dark tile ("dB"), otherwise tiles alternate light and dark like a chequerboard.
    std::vector<std::string> rows;
    int moves = 20;
    std::string cookies = "1,1,1,1,1,0";
    std::string cookiesWeight = "10,10,10,10,10,10";
    std::string targets[4] = {"1,1000", "0", "0", "0"};
    int score1 = 1000, score2 = 2000, score3 = 3000;
    std::string targetText = "Reach the score";
    std::map<std::string, std::string> extra;  // optional properties, as written
    std::string imageFolder = "../Tilesets/";  // relative to the map
};

namespace TiledWriter {
// The names of every image of the shared tileset, in id order.
const std::vector<std::string>& TilesetNames();
// The document, or "" with `error` set when a cell code is unknown or rows differ in length.
std::string Write(const LevelDraft& draft, std::string* error = nullptr);
}  // namespace TiledWriter
