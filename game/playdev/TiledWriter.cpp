/*
 * Turns a board written as rows of cell codes into the text of a Tiled JSON map. Write walks the
 * rows once and fills four parallel arrays for tiles, waffles, items and cages, then wraps them as
 * layers beside one tileset and the level's properties. TilesetNames is the shared key: a name's
 * index is its tile id in the tileset, and index + 1 is the number the layers store. Reordering
 * that list therefore changes the meaning of maps already written.
 */
#include "game/playdev/TiledWriter.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "game/playdev/CellCodes.h"

namespace {
std::vector<std::string> SplitBlanks(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string cell; in >> cell;) out.push_back(cell);
    return out;
}
}  // namespace

namespace TiledWriter {

// Built once, on the first call. The eight board images take indices 0 to 7, so the item of value
// v sits at index v + 7: value 1 at 8 and value 73 at 80.
const std::vector<std::string>& TilesetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"none_tile", "pass_through_tile", "light_tile", "dark_tile",
                                   "waffle_1",  "waffle_2",          "waffle_3",   "cage_1"};
        for (int v = 1; v <= 73; ++v) n.push_back(CellCodes::TileName(ItemKind::FromValue(v)));
        return n;
    }();
    return names;
}

// On success `error` keeps whatever it held, so callers should test the returned text. A draft
// without rows gives a map of size 0 x 0, while a blank first row fails.
std::string Write(const LevelDraft& d, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    const auto& names = TilesetNames();
    // Zero is Tiled's number for an empty cell, so a name that is not in the list leaves its cell
    // blank and reports nothing.
    auto gid = [&](const std::string& name) -> int {
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == name) return int(k) + 1;
        return 0;
    };
    size_t width = 0;
    std::vector<int> tiles, waffles, items, cages;
    for (size_t r = 0; r < d.rows.size(); ++r) {
        auto cells = SplitBlanks(d.rows[r]);
        if (r == 0) width = cells.size();
        if (cells.size() != width || width == 0)
            return fail("row " + std::to_string(r) + " has a different length");
        for (size_t c = 0; c < cells.size(); ++c) {
            std::string cell = cells[c];
            if (cell == "x" || cell == "p") {
                tiles.push_back(gid(cell == "x" ? "none_tile" : "pass_through_tile"));
                // The other layers still get an entry, because cell (r, c) must sit at r * width +
                // c in all four arrays.
                waffles.push_back(0);
                items.push_back(0);
                cages.push_back(0);
                continue;
            }
            // The top left cell is light and its right neighbour, with r + c = 1, is dark.
            bool dark = (r + c) % 2 == 1;
            // A lone "d" is not a prefix and goes to the parser whole. "dB" becomes a dark tile
            // with code "B", and an error message quotes the code without its prefix.
            if (cell.size() > 1 && cell[0] == 'd') {
                dark = true;
                cell = cell.substr(1);
            }
            auto code = CellCodes::Parse(cell);
            if (!code) return fail("unknown cell code '" + cell + "'");
            tiles.push_back(gid(dark ? "dark_tile" : "light_tile"));
            waffles.push_back(code->waffle ? gid("waffle_" + std::to_string(code->waffle)) : 0);
            items.push_back(code->item == ITEM_TYPE::NONE ? 0 : gid(CellCodes::TileName(code->item)));
            cages.push_back(code->cage ? gid("cage_1") : 0);
        }
    }
    using nlohmann::json;
    json tileset = {{"firstgid", 1},
                    {"name", "sweetfall"},
                    {"tilewidth", 96},
                    {"tileheight", 96},
                    {"tilecount", names.size()},
                    {"columns", 0},
                    {"margin", 0},
                    {"spacing", 0}};
    json tileList = json::object();
    // Keys are ids counted from 0, one less than the numbers in the layers, since firstgid is 1.
    for (size_t k = 0; k < names.size(); ++k)
        tileList[std::to_string(k)] = {
            {"image", d.imageFolder + names[k] + ".png"}, {"imagewidth", 96}, {"imageheight", 96}};
    tileset["tiles"] = tileList;
    auto layer = [&](int id, const char* name, const std::vector<int>& data) {
        return json{
            {"id", id}, {"name", name}, {"type", "tilelayer"}, {"width", width},  {"height", d.rows.size()},
            {"x", 0},   {"y", 0},       {"opacity", 1},        {"visible", true}, {"data", data}};
    };
    json props = {{"moves", std::to_string(d.moves)},
                  {"cookies", d.cookies},
                  {"cookies_weight", d.cookiesWeight},
                  {"target_1", d.targets[0]},
                  {"target_2", d.targets[1]},
                  {"target_3", d.targets[2]},
                  {"target_4", d.targets[3]},
                  {"score_1_star", std::to_string(d.score1)},
                  {"score_2_star", std::to_string(d.score2)},
                  {"score_3_star", std::to_string(d.score3)},
                  {"cake", "0"},
                  {"target_text", d.targetText}};
    // Extras go in last, so one named "cake" or "moves" replaces the value set above.
    for (auto& [k, v] : d.extra) props[k] = v;
    json doc = {{"type", "map"},
                {"version", "1.8"},
                {"tiledversion", "1.8.2"},
                {"orientation", "orthogonal"},
                {"renderorder", "right-down"},
                {"infinite", false},
                {"width", width},
                {"height", d.rows.size()},
                {"tilewidth", 96},
                {"tileheight", 96},
                {"nextlayerid", 5},
                {"nextobjectid", 1},
                {"tilesets", json::array({tileset})},
                {"layers", json::array({layer(1, "tile_layer", tiles), layer(2, "waffle_layer", waffles),
                                        layer(3, "item_layer", items), layer(4, "cage_layer", cages)})},
                {"properties", props}};
    return doc.dump(1);
}

}  // namespace TiledWriter
