/*
 * Checks how LevelLoader turns a JSON map into the grid, layers, targets and piece lists of a
 * level, and which documents it refuses. A typical test takes SmallLevel(), changes one part, and
 * lets Load() write it to a content folder of the test's own and read it back by level number.
 * Results are read from the loader's public fields and, for refusals, from the log that the
 * harness collects. Two things outlive a single load and shape many tests: the global content
 * root, and the loader's names table, which keeps the first name read for an image id. The last
 * tests leave the fixture and walk the showcase and shipped levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;
using engine::GameObject;
using nlohmann::json;

namespace {

// A small valid level: 3 x 2, a tileset of seven images, every layer, every required property.
// Image ids: 0 light_tile, 1 dark_tile, 2 none_tile, 3 blue, 4 waffle_2, 5 cage_1, 6 random_item.
json SmallLevel() {
    // Tiles are keyed by image id written as a string, while layer cells hold id + firstgid. With
    // firstgid 1, cell 4 means id 3 (blue) and cell 7 means id 6 (random_item); cell 0 is an empty
    // cell. Keep this offset of one in mind in the tests below.
    json tiles = json::object();
    const char* images[] = {"../Tilesets/light_tile.png",
                            "../Tilesets/dark_tile.png",
                            "none_tile.png",
                            "../Tilesets/blue.png",
                            "waffle_2.png",
                            "cage_1.png",
                            "random_item.png"};
    for (int id = 0; id < 7; ++id) tiles[std::to_string(id)] = {{"image", images[id]}};
    // Builds one tile layer. Width and height are fixed at 3 x 2, so data must hold six cells for
    // the level to load.
    auto layer = [](const char* name, std::vector<int> data) {
        return json{{"name", name}, {"type", "tilelayer"}, {"width", 3}, {"height", 2}, {"data", data}};
    };
    // The document mixes forms on purpose-built spots: score_2_star is a JSON number while the
    // other numbers are strings, and the object layer "notes" has no "data", so a load succeeds
    // only if layers of other kinds are passed over. The rejection table addresses layers by index
    // (0 tile, 1 waffle, 2 item, 3 cage), so their order must stay.
    return {
        {"width", 3},
        {"height", 2},
        {"tilesets", json::array({{{"firstgid", 1}, {"tiles", tiles}}})},
        {"layers", json::array({layer("tile_layer", {1, 2, 3, 0, 1, 2}),
                                layer("waffle_layer", {5, 0, 0, 0, 0, 0}),
                                layer("item_layer", {4, 7, 7, 0, 0, 4}),
                                layer("cage_layer", {0, 0, 6, 0, 0, 0}),
                                {{"name", "notes"}, {"type", "objectgroup"}, {"objects", json::array()}}})},
        {"properties",
         {{"moves", "25"},
          {"cookies", "1,1,0,1,0,0"},
          {"cookies_weight", "10,10,10,30,10,10"},
          {"target_1", "0"},
          {"target_2", "2,30,5"},
          {"target_3", "1,5000"},
          {"target_4", "0,3"},
          {"score_1_star", "1000"},
          {"score_2_star", 2000},
          {"score_3_star", "3000"},
          {"cake", "0"},
          {"target_text", "Collect 30 red cookies"}}},
    };
}

// Gives each test a running engine, one loader and a private content folder. The harness is a
// member, so it exists before SetUp creates the first game object and is destroyed only after
// TearDown.
class LevelLoaderTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    LevelLoader* loader = nullptr;
    fs::path dir;

    void SetUp() override {
        // The process id and the test's name together keep folders apart when several test
        // processes run at once.
        dir = fs::temp_directory_path() / ("sweetfall-levels-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "Levels");
        // The root must point at the private folder before the first load; otherwise level numbers
        // would resolve to files of the shipped content.
        engine::Resources::SetContentRoot(dir);
        loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    }
    void TearDown() override {
        // The content root is shared by the whole process, so it goes back to the shipped content
        // before the folder disappears; a later test would otherwise look for its files in a
        // removed folder.
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        // The error_code overload reports a failed removal without throwing, so a leftover folder
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The stream is a temporary that is destroyed at the end of the statement, so the text is
    // flushed and the file closed before the loader opens it.
    void WriteLevel(int level, const std::string& text) {
        std::ofstream(dir / "Levels" / (std::to_string(level) + ".json")) << text;
    }
    // Goes the whole way through the disk: the document is saved as Levels/<level>.json, then
    // found again through loader->level. It checks nothing itself, so a refused document shows
    // only in the log and in the unchanged fields.
    void Load(int level, const json& doc) {
        WriteLevel(level, doc.dump());
        loader->level = level;
        loader->LoadLevel(false);
    }
    // Returns a reference into doc, so an assignment through it changes the document that is
    // loaded next.
    json& Props(json& doc) { return doc["properties"]; }
};

TEST_F(LevelLoaderTest, ReadsGridLayersAndProperties) {
    Load(4, SmallLevel());
    EXPECT_EQ(loader->column, 3);
    EXPECT_EQ(loader->row, 2);
    EXPECT_EQ(loader->moves, 25);
    using T = TILE_TYPE;
    // Cells 1, 2, 3, 0, 1, 2 are ids 0, 1, 2, none, 0, 1, that is light, dark, none_tile, empty,
    // light, dark.
    EXPECT_EQ(loader->tileLayerData,
              (std::vector<T>{T::LIGHT_TILE, T::DARD_TILE, T::NONE, T::NONE, T::LIGHT_TILE, T::DARD_TILE}))
        << "tile 0 and none_tile are both NONE";
    using I = ITEM_TYPE;
    // Cells 4, 7, 7, 0, 0, 4: id 3 is blue and becomes COOKIE_1, id 6 is random_item and stays a
    // random kind here instead of being drawn during the load.
    EXPECT_EQ(loader->itemLayerData, (std::vector<I>{I::COOKIE_1, I::COOKIE_RAMDOM, I::COOKIE_RAMDOM, I::NONE,
                                                     I::NONE, I::COOKIE_1}));
    // Waffle cell 5 is id 4 (waffle_2), and cage cell 6 below is id 5 (cage_1).
    EXPECT_EQ(loader->waffleLayerData[0], WAFFLE_TYPE::WAFFLE_2);
    EXPECT_EQ(loader->waffleLayerData[1], WAFFLE_TYPE::NONE);
    EXPECT_EQ(loader->cageLayerData[2], CAGE_TYPE::CAGE_1);
    EXPECT_EQ(loader->score1Star, 1000);
    EXPECT_EQ(loader->score2Star, 2000) << "an integer may be a JSON number";
    EXPECT_EQ(loader->score3Star, 3000);
    EXPECT_EQ(loader->targetText, "Collect 30 red cookies");
}

TEST_F(LevelLoaderTest, CookieFlagsAndWeightsGiveTheColourListsAndPurpleDrawsSixTenths) {
    Load(1, SmallLevel());
    // The flags 1,1,0,1,0,0 pick colours 1, 2 and 4. The weights are filtered by the same flags,
    // so 10,10,10,30,10,10 shrinks to 10,10,30 and the two lists stay parallel.
    EXPECT_EQ(loader->usingCookies,
              (std::vector<ITEM_TYPE>{ITEM_TYPE::COOKIE_1, ITEM_TYPE::COOKIE_2, ITEM_TYPE::COOKIE_4}));
    EXPECT_EQ(loader->usingColors, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(loader->cookieWeight, (std::vector<int32_t>{10, 10, 30}));

    // A fixed seed makes the draws the same on each run, so the tolerance below cannot fail by
    // chance now and then.
    engine::Random::InitState(20240611);
    int purple = 0, other = 0;
    const int draws = 20000;
    for (int k = 0; k < draws; ++k) {
        // Colour 4 has weight 30 of 10 + 10 + 30 = 50, hence 0.6. Anything outside 1, 2 and 4,
        // including the 0 of a failed draw, lands in other. Over 20000 draws the share has a
        // standard deviation of about 0.0035, so 0.02 leaves wide room.
        int c = loader->RandomColor();
        if (c == 4)
            ++purple;
        else if (c != 1 && c != 2)
            ++other;
    }
    EXPECT_EQ(other, 0);
    EXPECT_NEAR(double(purple) / draws, 0.6, 0.02);
}

TEST_F(LevelLoaderTest, TargetsOfTwoOrThreeItemsAndEmptySlots) {
    Load(1, SmallLevel());
    // A target reads as kind, amount, colour. target_1 is the single item "0", so its amount stays
    // 0.
    EXPECT_EQ(loader->target1Type, TARGET_TYPE::NONE);
    EXPECT_EQ(loader->target1Amount, 0);
    EXPECT_EQ(loader->target2Type, TARGET_TYPE::COOKIE);
    EXPECT_EQ(loader->target2Amount, 30);
    EXPECT_EQ(loader->target2Color, 5);
    EXPECT_EQ(loader->target3Type, TARGET_TYPE::SCORE);
    EXPECT_EQ(loader->target3Amount, 5000);
    // target_3 is "1,5000": with two items the colour falls back to 0.
    EXPECT_EQ(loader->target3Color, 0);
    EXPECT_EQ(loader->target4Type, TARGET_TYPE::NONE) << "0 is the empty slot's kind";
    EXPECT_EQ(loader->target4Amount, 3);
    // Runs one step past both ends of the valid kinds 1 to 13, so -1, 0 and 14 must all come out
    // as NONE.
    for (int v = -1; v <= 14; ++v)
        EXPECT_EQ(LevelLoader::DataToTargetType(v), v >= 1 && v <= 13 ? TARGET_TYPE(v) : TARGET_TYPE::NONE)
            << v;
}

TEST_F(LevelLoaderTest, ImageBaseNameIsTheLastPartUpToItsFirstDot) {
    json doc = SmallLevel();
    // Ids 7 to 10 are new to the small level, so no earlier name can stand in their way.
    doc["tilesets"][0]["tiles"]["7"] = {{"image", "../tiles/blue.png"}};
    doc["tilesets"][0]["tiles"]["8"] = {{"image", "blue.png"}};
    doc["tilesets"][0]["tiles"]["9"] = {{"image", "noext"}};
    // Covers both cuts at once: the folder "art/" is dropped, and the name ends at the first dot,
    // giving "red" and not "red.sprite".
    doc["tilesets"][0]["tiles"]["10"] = {{"image", "art/red.sprite.png"}};
    Load(1, doc);
    EXPECT_EQ(loader->names["7"], "blue");
    EXPECT_EQ(loader->names["8"], "blue");
    EXPECT_EQ(loader->names["9"], "noext");
    EXPECT_EQ(loader->names["10"], "red");
    // names is keyed by image id but the DataTo functions take a cell value: 8 is id 7 (blue), and
    // 11 is id 10 (red).
    EXPECT_EQ(loader->DataToItemType(8), ITEM_TYPE::COOKIE_1);
    EXPECT_EQ(loader->DataToItemType(11), ITEM_TYPE::COOKIE_5);
    EXPECT_EQ(loader->DataToItemType(0), ITEM_TYPE::NONE);
    EXPECT_EQ(loader->DataToItemType(1), ITEM_TYPE::NONE) << "light_tile is no item";
    EXPECT_EQ(loader->DataToTileType(0), TILE_TYPE::NONE);
}

TEST_F(LevelLoaderTest, EveryImageNameOfTheLayerTablesIsTranslated) {
    // The 73 item names, each to its own kind, and the tile, waffle and cage names.
    const auto& items = LevelLoader::ItemNames();
    EXPECT_EQ(items.size(), 73u);
    std::set<ITEM_TYPE> kinds;
    for (auto& [name, kind] : items) kinds.insert(kind);
    // The set has as many kinds as the table has names, which proves that no two names share a
    // kind. A new item name needs both counts raised.
    EXPECT_EQ(kinds.size(), 73u);
    EXPECT_FALSE(kinds.count(ITEM_TYPE::NONE));
    EXPECT_EQ(items.at("random_item"), ITEM_TYPE::COOKIE_RAMDOM);
    EXPECT_EQ(items.at("generic_gingerbread"), ITEM_TYPE::GINGERBREAD_RANDOM);
    EXPECT_EQ(items.at("generic_rock_candy"), ITEM_TYPE::ROCK_CANDY_RANDOM);
    EXPECT_EQ(items.at("yellow_x_breaker"), ITEM_TYPE::COOKIE_6_X_BREAKER);
    EXPECT_EQ(items.at("orange_column_breaker"), ITEM_TYPE::COOKIE_3_COLUMN_BREAKER);
    EXPECT_EQ(items.at("green_row_breaker"), ITEM_TYPE::COOKIE_2_ROW_BREAKER);
    EXPECT_EQ(items.at("purple_bomb_breaker"), ITEM_TYPE::COOKIE_4_BOMB_BREAKER);
    EXPECT_EQ(items.at("red_gingerbread"), ITEM_TYPE::GINGERBREAD_5);
    EXPECT_EQ(items.at("blue_rock_candy"), ITEM_TYPE::ROCK_CANDY_1);
    EXPECT_EQ(items.at("chocolate_6"), ITEM_TYPE::CHOCOLATE_6_LAYER);
    EXPECT_EQ(items.at("collectible_20"), ITEM_TYPE::COLLECTIBLE_20);

    // The translation needs only the names table, so a bare LevelDefinition is filled by hand,
    // with no loader or file.
    LevelDefinition d;
    const char* names[] = {"pass_through_tile", "waffle_1", "waffle_3", "cage_1", "none_tile", "marshmallow"};
    // Names go in under ids 0 to 5, so the calls below use cells 1 to 6: cell 1 is
    // pass_through_tile and cell 6 is marshmallow.
    for (int id = 0; id < 6; ++id) d.names[std::to_string(id)] = names[id];
    EXPECT_EQ(d.DataToTileType(1), TILE_TYPE::PASS_THROUGH);
    EXPECT_EQ(d.DataToWaffleType(2), WAFFLE_TYPE::WAFFLE_1);
    EXPECT_EQ(d.DataToWaffleType(3), WAFFLE_TYPE::WAFFLE_3);
    EXPECT_EQ(d.DataToCageType(4), CAGE_TYPE::CAGE_1);
    EXPECT_EQ(d.DataToTileType(5), TILE_TYPE::NONE);
    EXPECT_EQ(d.DataToItemType(6), ITEM_TYPE::MARSHMALLOW);
    // The same cell that was an item in the line above is nothing in the cage layer: each layer
    // accepts only its own names.
    EXPECT_EQ(d.DataToCageType(6), CAGE_TYPE::NONE) << "any other name is NONE in a layer";
    EXPECT_EQ(d.DataToItemType(99), ITEM_TYPE::NONE) << "an unknown id is NONE";
}

TEST_F(LevelLoaderTest, OptionalRulesOfGingerbreadCollectiblesAndMarshmallows) {
    json doc = SmallLevel();
    // Flags 0,1,0,0,1,0 pick gingerbreads 2 and 5, and the weights at those places, 6 and 9, go
    // with them.
    Props(doc)["gingerbread"] = "0,1,0,0,1,0";
    Props(doc)["gingerbread_weight"] = "5,6,7,8,9,10";
    Props(doc)["gingerbread_max_on_board"] = 3;
    // The item between the two commas is skipped, not read as 0, so the result is {1, 2}.
    Props(doc)["gingerbread_generate_marker"] = "1,,2";
    Props(doc)["collectible_collect_marker"] = "0,2";
    Props(doc)["collectible_collect_node_marker"] = "5";
    Props(doc)["collectible_generate_marker"] = "";
    Props(doc)["collectible_max_on_board"] = "2";
    Props(doc)["marshmallow_more_than_target"] = "";
    Load(1, doc);
    EXPECT_EQ(loader->usingGingerbreads,
              (std::vector<ITEM_TYPE>{ITEM_TYPE::GINGERBREAD_2, ITEM_TYPE::GINGERBREAD_5}));
    EXPECT_EQ(loader->gingerbreadWeight, (std::vector<int32_t>{6, 9}));
    EXPECT_EQ(loader->maxGingerbread, 3);
    EXPECT_EQ(loader->gingerbreadMarkers, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(loader->collectibleCollectColumnMarkers, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(loader->collectibleCollectNodeMarkers, (std::vector<int32_t>{5}));
    EXPECT_TRUE(loader->collectibleGenerateMarkers.empty()) << "\"\" means every column";
    EXPECT_EQ(loader->collectibleMaxOnBoard, 2);
    EXPECT_EQ(loader->marshmallowMoreThanTarget, 0);
    engine::Random::InitState(3);
    // Tests only that a draw stays within the two kinds in use; their 6 to 9 ratio is not measured
    // here.
    for (int k = 0; k < 50; ++k) {
        ITEM_TYPE g = loader->RandomGingerbread();
        EXPECT_TRUE(g == ITEM_TYPE::GINGERBREAD_2 || g == ITEM_TYPE::GINGERBREAD_5);
    }

    // An empty "gingerbread" (or weight list) uses no gingerbread, and the next load clears
    // what the last one had.
    for (const char* emptyKey : {"gingerbread", "gingerbread_weight"}) {
        json other = doc;
        Props(other)[emptyKey] = "";
        Load(2, other);
        EXPECT_TRUE(loader->usingGingerbreads.empty()) << emptyKey;
        EXPECT_TRUE(loader->gingerbreadWeight.empty()) << emptyKey;
        // With both lists empty the draw has nothing to choose from and must answer NONE instead
        // of failing.
        EXPECT_EQ(loader->RandomGingerbread(), ITEM_TYPE::NONE);
    }
    // SmallLevel() has none of the optional properties, so each value set by doc must return to
    // its default. Without that reset, rules of one level would leak into the next.
    Load(3, SmallLevel());
    EXPECT_EQ(loader->maxGingerbread, 0);
    EXPECT_TRUE(loader->gingerbreadMarkers.empty());
    EXPECT_TRUE(loader->collectibleCollectColumnMarkers.empty());
    EXPECT_EQ(loader->collectibleMaxOnBoard, 0);
}

TEST_F(LevelLoaderTest, NamesOfEarlierDocumentsAreKeptAndNotReplaced) {
    Load(1, SmallLevel());
    json doc = SmallLevel();
    doc["tilesets"][0]["tiles"]["3"] = {{"image", "red.png"}};  // id 3 was blue
    doc["tilesets"][0]["tiles"]["7"] = {{"image", "green.png"}};
    // Cell 4 is id 3, which this document calls red but the table still knows as blue, so it loads
    // as COOKIE_1. Cell 8 is id 7, new here, so green is taken and gives COOKIE_2.
    doc["layers"][2]["data"] = {4, 8, 8, 0, 0, 4};
    Load(2, doc);
    EXPECT_EQ(loader->names["3"], "blue") << "the first document's name stays";
    EXPECT_EQ(loader->names["7"], "green");
    EXPECT_EQ(loader->itemLayerData[0], ITEM_TYPE::COOKIE_1);
    EXPECT_EQ(loader->itemLayerData[1], ITEM_TYPE::COOKIE_2);

    // A later document may use an id it does not define itself.
    json bare = SmallLevel();
    bare["tilesets"][0]["tiles"].erase("6");
    // Cell 7 is id 6, which this document no longer defines; random_item comes from the first
    // load. Cell 8 likewise finds the green of the second load. A fresh loader would have no name
    // for either.
    bare["layers"][2]["data"] = {8, 8, 8, 7, 7, 7};
    Load(3, bare);
    EXPECT_EQ(loader->itemLayerData[0], ITEM_TYPE::COOKIE_2);
    EXPECT_EQ(loader->itemLayerData[3], ITEM_TYPE::COOKIE_RAMDOM);
}

TEST_F(LevelLoaderTest, ExternalTilesetIsReadRelativeToTheLevelAndNeverFromOutsideTheContent) {
    // The small level's tile list, moved into a tileset file of its own (in the list form).
    json tileset = {{"type", "tileset"}, {"tiles", json::array()}};
    // The copy needs a name: the loop below walks a list inside it, and a temporary document would
    // be gone before the first step.
    const json small = SmallLevel();
    for (auto& [id, tile] : small["tilesets"][0]["tiles"].items())
        tileset["tiles"].push_back({{"id", std::stoi(id)}, {"image", tile["image"]}});
    fs::create_directories(dir / "Tilesets");
    std::ofstream(dir / "Tilesets" / "shared.json") << tileset.dump();
    // Holds the same tiles one folder above Tilesets, but still below the content root, so that
    // only the location separates it from a refused path.
    std::ofstream(dir / "outside.json") << tileset.dump();

    struct Case {
        const char* source;
        const char* refusal;  // nullptr: loads
    };
    // Sources are resolved from the Levels folder. "../outside.json" ends at the content root and
    // loads; "../../outside.json" ends one folder above it and is refused. Steps that leave and
    // come back inside, as in the second row, are fine, since what counts is where the path ends.
    // A drive path is refused even where the platform would take it for a relative name.
    const Case cases[] = {
        {"../Tilesets/shared.json", nullptr},
        {"./../Tilesets/../Tilesets/shared.json", nullptr},
        {"../outside.json", nullptr},  // still inside the content folder
        {"../../outside.json", "lies outside the content folder"},
        {"../Tilesets/../../Levels/../../outside.json", "lies outside the content folder"},
        {"/etc/passwd", "lies outside the content folder"},
        {"C:/tiles.json", "lies outside the content folder"},
        {"../Tilesets/missing.json", "cannot be read"},
        {"../Levels/1.json", "no \"tiles\" in the first tileset"},  // a map, not a tileset
    };
    Load(1, SmallLevel());  // for the last case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        h.ClearLog();
        // Names outlive a load, so without this clear "blue" could come from an earlier case and
        // prove nothing about this tileset.
        loader->names.clear();
        // A marker: a successful load sets column to 3, while a refused one must leave the 0 in
        // place.
        loader->column = 0;
        json doc = SmallLevel();
        // Replaces the inline tile list with a reference, so the names can come only from the file
        // named by source.
        doc["tilesets"] = json::array({{{"firstgid", 1}, {"source", c.source}}});
        Load(2, doc);
        if (!c.refusal) {
            // The message after << is evaluated only when the check fails, and then the log holds
            // at least the matching line, so front() has something to return.
            EXPECT_FALSE(h.LogContains("Can not load level data")) << h.log().front();
            EXPECT_EQ(loader->names["3"], "blue");
            EXPECT_EQ(loader->itemLayerData[1], ITEM_TYPE::COOKIE_RAMDOM);
        } else {
            EXPECT_TRUE(h.LogContains(c.refusal)) << (h.log().empty() ? "no log line" : h.log()[0]);
            EXPECT_EQ(loader->column, 0);
        }
    }

    // A document read from a file counts as lying in the levels folder, unless told otherwise.
    json doc = SmallLevel();
    doc["tilesets"] = json::array({{{"firstgid", 1}, {"source", "../Tilesets/shared.json"}}});
    // Clears the names again, so that the first call has to read the shared tileset itself.
    loader->names.clear();
    EXPECT_TRUE(loader->LoadLevelText(doc.dump()));
    // From "Deeper/Levels" the same source leads to Deeper/Tilesets/shared.json, which this test
    // does not create, so the load must answer false.
    EXPECT_FALSE(loader->LoadLevelText(doc.dump(), "Deeper/Levels"));
}

TEST_F(LevelLoaderTest, TiledSavedFormsOfTilesAndPropertiesAreReadToo) {
    // When Tiled saves a map it writes tiles and properties as lists.
    json doc = SmallLevel();
    // The list is built apart and assigned after the loop, because the loop is still walking the
    // object it replaces. The image sizes are extra keys that the loader has to tolerate.
    json tiles = json::array();
    for (auto& [id, tile] : doc["tilesets"][0]["tiles"].items())
        tiles.push_back(
            {{"id", std::stoi(id)}, {"image", tile["image"]}, {"imagewidth", 96}, {"imageheight", 96}});
    doc["tilesets"][0]["tiles"] = tiles;
    json props = json::array();
    // score_2_star keeps its number, so the list holds both an "int" and "string" properties, and
    // score2Star below shows that the former is read too.
    for (auto& [key, value] : doc["properties"].items())
        props.push_back({{"name", key}, {"type", value.is_string() ? "string" : "int"}, {"value", value}});
    doc["properties"] = props;
    Load(1, doc);
    EXPECT_EQ(loader->column, 3);
    EXPECT_EQ(loader->itemLayerData[0], ITEM_TYPE::COOKIE_1);
    EXPECT_EQ(loader->score2Star, 2000);
    EXPECT_EQ(loader->cookieWeight, (std::vector<int32_t>{10, 10, 30}));
}

// One way to break a level. A row of the table needs a name for the trace, an edit and a piece of
// the expected reason.
struct Rejection {
    const char* name;
    // Changes a fresh small level in place. An empty function stands for text that is not JSON at
    // all.
    std::function<void(json&)> spoil;
    const char* reason;  // a fragment of the log line
};

// Each row spoils a level that is otherwise valid, so the logged reason can be tied to that edit.
// Some numbers follow from the small level: a second tile_layer is appended to the first, 6 + 6 =
// 12 cells; cell 42 minus firstgid 1 is image id 41; weights 0,0,9,0,9,9 are positive only at
// colours whose flag is 0; and tile cells 3 and 0 are none_tile and empty, so no cell can hold a
// piece.
const Rejection kRejections[] = {
    {"NotJson", nullptr, "not valid JSON"},
    {"NoWidth", [](json& d) { d.erase("width"); }, "no \"width\""},
    {"WidthNotNumeric", [](json& d) { d["width"] = "three"; }, "\"width\" is not a whole number"},
    {"WidthZero", [](json& d) { d["width"] = 0; }, "\"width\" is 0"},
    {"HeightAbsurd", [](json& d) { d["height"] = 100000; }, "\"height\" is 100000"},
    {"NoTilesets", [](json& d) { d.erase("tilesets"); }, "no \"tilesets\""},
    {"EmptyTilesets", [](json& d) { d["tilesets"] = json::array(); }, "holds no tileset"},
    {"NoTiles", [](json& d) { d["tilesets"][0].erase("tiles"); }, "no \"tiles\""},
    {"TileWithoutImage", [](json& d) { d["tilesets"][0]["tiles"]["9"] = json::object(); }, "has no image"},
    {"NoLayers", [](json& d) { d.erase("layers"); }, "no \"layers\""},
    {"LayerMissing", [](json& d) { d["layers"].erase(3); }, "no layer cage_layer"},
    {"LayerTooShort",
     [](json& d) {
         // Three cells where 3 x 2 = 6 are due. The count is compared with the grid, so a short
         // layer is refused instead of being filled up.
         d["layers"][1]["data"] = {0, 0, 0};
     },
     "waffle_layer holds 3 cells, not 3 x 2"},
    {"LayerTooLong", [](json& d) { d["layers"][2]["data"].push_back(0); }, "item_layer holds 7 cells"},
    {"LayerTwice", [](json& d) { d["layers"].push_back(d["layers"][0]); }, "tile_layer holds 12 cells"},
    {"LayerDataEncoded", [](json& d) { d["layers"][0]["data"] = "AAAAAA=="; }, "has no \"data\" list"},
    {"UnknownImageId", [](json& d) { d["layers"][2]["data"][1] = 42; }, "tile number 42, whose image id 41"},
    {"NegativeTile", [](json& d) { d["layers"][0]["data"][0] = -1; }, "not a tile number"},
    {"TileNotNumeric", [](json& d) { d["layers"][0]["data"][0] = "one"; }, "not a tile number"},
    {"NoProperties", [](json& d) { d.erase("properties"); }, "no \"properties\""},
    {"NoMoves", [](json& d) { d["properties"].erase("moves"); }, "no property \"moves\""},
    {"MovesNotNumeric", [](json& d) { d["properties"]["moves"] = "20 moves"; },
     "\"moves\" is not a whole number"},
    {"MovesOverflow", [](json& d) { d["properties"]["moves"] = "99999999999"; },
     "\"moves\" is not a whole number"},
    {"NoCookies", [](json& d) { d["properties"].erase("cookies"); }, "no property \"cookies\""},
    {"CookieFlagNotNumeric", [](json& d) { d["properties"]["cookies"] = "1,x,1"; }, "an item of \"cookies\""},
    {"WeightsShorter", [](json& d) { d["properties"]["cookies_weight"] = "10,10"; },
     "has 2 items for 6 colours"},
    {"NoPositiveWeight", [](json& d) { d["properties"]["cookies_weight"] = "0,0,9,0,9,9"; },
     "positive weight"},
    {"NoColourUsed", [](json& d) { d["properties"]["cookies"] = "0,0,0,0,0,0"; }, "positive weight"},
    {"WeightsTooLarge",
     [](json& d) {
         // Each weight fits into 32 signed bits, but their sum of 4000000000 is beyond the limit
         // of 2147483647. Only two colours are in use here, which is also a ground for refusal, so
         // the sum has to be reported ahead of the colour count.
         d["properties"]["cookies"] = "1,1";
         d["properties"]["cookies_weight"] = "2000000000,2000000000";
     },
     "add up to too much"},
    {"GingerbreadWithoutWeights", [](json& d) { d["properties"]["gingerbread"] = "1,0"; },
     "no property \"gingerbread_weight\""},
    {"NoTarget3", [](json& d) { d["properties"].erase("target_3"); }, "no property \"target_3\""},
    {"TargetAmountNotNumeric", [](json& d) { d["properties"]["target_2"] = "2,lots,5"; },
     "the amount of \"target_2\""},
    {"NoStarScore", [](json& d) { d["properties"].erase("score_3_star"); }, "no property \"score_3_star\""},
    {"NoCake", [](json& d) { d["properties"].erase("cake"); }, "no property \"cake\""},
    {"NoTargetText", [](json& d) { d["properties"].erase("target_text"); }, "no property \"target_text\""},
    // Documents that parse but that no one could play.
    {"TargetTypeUnknown", [](json& d) { d["properties"]["target_4"] = "14,3"; },
     "\"target_4\" is 14, not a target kind (0 to 13)"},
    {"TargetTypeNegative", [](json& d) { d["properties"]["target_1"] = "-1,3"; }, "is -1, not a target kind"},
    {"TwoColours", [](json& d) { d["properties"]["cookies"] = "1,1,0,0,0,0"; },
     "only 2 colour(s) of \"cookies\" with a positive weight"},
    {"OneColourWithWeight", [](json& d) { d["properties"]["cookies_weight"] = "10,0,10,0,10,10"; },
     "only 1 colour(s)"},
    {"MovesZero", [](json& d) { d["properties"]["moves"] = "0"; },
     "\"moves\" is 0; a level needs at least one"},
    {"MovesNegative", [](json& d) { d["properties"]["moves"] = "-5"; }, "\"moves\" is -5"},
    {"NoCellHoldsPieces", [](json& d) { d["layers"][0]["data"] = {3, 0, 3, 0, 3, 0}; },
     "no cell of \"tile_layer\" holds pieces"},
    {"MarkerNotNumeric", [](json& d) { d["properties"]["collectible_collect_marker"] = "1,b"; },
     "collectible_collect_marker"},
    {"MaxNotNumeric", [](json& d) { d["properties"]["collectible_max_on_board"] = "many"; },
     "collectible_max_on_board"},
};

TEST_F(LevelLoaderTest, RejectedDocumentsLeaveThePreviousLevelWhole) {
    json good = SmallLevel();
    // Gives the good level rules that the spoiled documents lack. A load that cleared or filled
    // fields before it finished checking would lose them, and the comparisons below would show it.
    Props(good)["gingerbread"] = "1";
    Props(good)["gingerbread_weight"] = "4";
    Props(good)["collectible_collect_marker"] = "1";
    Load(7, good);
    // Stops at once if the good level did not load; comparing one empty level with another would
    // pass without testing anything.
    ASSERT_EQ(loader->column, 3);
    // Copies the level data out of the loader by value, so later loads cannot change the
    // reference.
    const LevelDefinition before = *loader;

    for (const Rejection& r : kRejections) {
        SCOPED_TRACE(r.name);
        h.ClearLog();
        // Starts from a new document for each row, so that edits do not pile up.
        json bad = SmallLevel();
        // Id 20 is unknown to the good level, so a names table merged before the checks are over
        // would differ from before.names. It is added ahead of the edit, since some edits remove
        // the tiles altogether.
        bad["tilesets"][0]["tiles"]["20"] = {
            {"image", "marshmallow.png"}};  // a name it must not leave behind
        // The comma operator runs the edit first and dumps the document afterwards. Without an
        // edit the text is an object cut off in the middle.
        std::string text = r.spoil ? (r.spoil(bad), bad.dump()) : "{\"width\": 3, \"height\": ";
        WriteLevel(8, text);
        loader->level = 8;
        loader->LoadLevel(false);

        EXPECT_TRUE(h.LogContains("Can not load level data (level 8): "))
            << (h.log().empty() ? "" : h.log()[0]);
        // The reason is checked as well as the failure, since a document refused on some other
        // ground would otherwise pass for this row.
        EXPECT_TRUE(h.LogContains(r.reason)) << (h.log().empty() ? "no log line" : h.log()[0]);
        // The comparisons cover the level's data but not the level number, which Load-style calls
        // set beforehand and which stays at the refused number.
        const LevelDefinition& now = *loader;
        EXPECT_EQ(now.column, before.column);
        EXPECT_EQ(now.row, before.row);
        EXPECT_EQ(now.moves, before.moves);
        EXPECT_EQ(now.tileLayerData, before.tileLayerData);
        EXPECT_EQ(now.waffleLayerData, before.waffleLayerData);
        EXPECT_EQ(now.itemLayerData, before.itemLayerData);
        EXPECT_EQ(now.cageLayerData, before.cageLayerData);
        EXPECT_EQ(now.names, before.names);
        EXPECT_EQ(now.usingCookies, before.usingCookies);
        EXPECT_EQ(now.cookieWeight, before.cookieWeight);
        EXPECT_EQ(now.usingGingerbreads, before.usingGingerbreads);
        EXPECT_EQ(now.target2Type, before.target2Type);
        EXPECT_EQ(now.target2Amount, before.target2Amount);
        EXPECT_EQ(now.collectibleCollectColumnMarkers, before.collectibleCollectColumnMarkers);
        EXPECT_EQ(now.targetText, before.targetText);
    }
}

TEST_F(LevelLoaderTest, MissingLevelIsLoggedAndChangesNothing) {
    Load(1, SmallLevel());
    // No 55.json was written to this test's folder. The number stays at 55 although the grid and
    // moves are still those of level 1.
    loader->level = 55;
    loader->LoadLevel(false);
    EXPECT_TRUE(h.LogContains("Can not load level data (level 55)"));
    EXPECT_EQ(loader->level, 55);
    EXPECT_EQ(loader->column, 3);
    EXPECT_EQ(loader->moves, 25);
}

TEST_F(LevelLoaderTest, DebugLoadReadsTheTestLevelAndAsksTheBoardForItsTargetPopup) {
    engine::Resources::SetContentRoot(fs::path(SWEETFALL_FIXTURES_DIR) / "levels");
    // The flag makes the loader pick level 9999 by itself. No Board exists yet, so this first call
    // also shows that the load works without one.
    loader->LoadLevel(true);
    EXPECT_EQ(loader->level, 9999);
    EXPECT_EQ(loader->column, 5);
    EXPECT_EQ(loader->row, 5);

    Board* board = GameObject::Create("Board")->AddComponent<Board>();
    EXPECT_FALSE(board->m_bIsOpenTargetPopup);
    // Puts another number in place, so the second debug load has to choose the test level anew,
    // now with a board to notify.
    loader->level = 0;
    loader->LoadLevel(true);
    EXPECT_TRUE(board->m_bIsOpenTargetPopup) << "the board was asked for its target popup";
    EXPECT_FALSE(h.LogContains("Can not load level data"));
}

TEST_F(LevelLoaderTest, BonusPhaseUsesAllSixColoursEqually) {
    Load(1, SmallLevel());
    // Replaces the three colours of the small level by all six, with equal weights.
    loader->SetFull_CookieAndCookieWeight();
    EXPECT_EQ(loader->usingColors, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // The parentheses matter: this is six elements of value 5, whereas braces would give the two
    // elements 6 and 5.
    EXPECT_EQ(loader->cookieWeight, (std::vector<int32_t>(6, 5)));
    EXPECT_EQ(loader->usingCookies.back(), ITEM_TYPE::COOKIE_6);
    engine::Random::InitState(9);
    std::set<int> seen;
    // With a chance of 1/6 per draw, 200 draws miss a given colour with a probability of about 10
    // to the power -16. The set comparison also rules out a 0 from a failed draw.
    for (int k = 0; k < 200; ++k) seen.insert(loader->RandomColor());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(LevelLoaderTest, DrawsWithoutAPositiveWeightGiveNothing) {
    EXPECT_EQ(loader->RandomCookie(), ITEM_TYPE::NONE) << "nothing loaded yet";
    EXPECT_EQ(loader->RandomColor(), 0);
    // The cookie is allowed but has weight 0; the marshmallow has weight 10 but is no plain
    // cookie. Nothing with a positive weight remains, so the draw gives NONE.
    loader->usingCookies = {ITEM_TYPE::COOKIE_1, ITEM_TYPE::MARSHMALLOW};
    loader->cookieWeight = {0, 10};
    EXPECT_EQ(loader->RandomCookie(), ITEM_TYPE::NONE) << "only plain cookies go into the bag";
}

TEST_F(LevelLoaderTest, SecondLoaderRemovesItselfAndTheFirstSurvivesSceneChanges) {
    h.engine().RegisterScene("Next", [] {});
    // A handle reads false once its object is gone, so it can still be asked after the removal,
    // when a raw pointer would dangle.
    engine::Handle<GameObject> second =
        GameObject::Create("LevelLoader 2")->AddComponent<LevelLoader>()->gameObject();
    EXPECT_EQ(LevelLoader::instance, loader);
    // A value to recognise the first loader by: finding 31 after the scene change shows that its
    // state came through with it.
    loader->level = 31;
    h.LoadScene("Next");
    h.StepFrames(1);
    EXPECT_FALSE(second);
    ASSERT_EQ(LevelLoader::instance, loader);
    EXPECT_EQ(loader->level, 31);
}

// The showcase levels (one level per part of the game, kept as fixtures) each load what they
// show.
TEST(ShowcaseLevels, EachLevelCarriesWhatItIsFor) {
    // These tests use no fixture, so each makes its own harness, content root and loader. The
    // harness comes first because creating objects needs the engine.
    testing_support::Harness h;
    engine::Resources::SetContentRoot(fs::path(SWEETFALL_FIXTURES_DIR) / "showcase");
    auto* l = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    // Clears the log first, so that a failure message belongs to the level just asked for and not
    // to an earlier one.
    auto load = [&](int n) {
        h.ClearLog();
        l->level = n;
        l->LoadLevel(false);
        EXPECT_FALSE(h.LogContains("Can not load level data")) << "level " << n;
    };
    // Counts items of whichever level is loaded at the moment of the call, so it must follow the
    // load() it is meant for.
    auto count = [&](auto pred) {
        return std::count_if(l->itemLayerData.begin(), l->itemLayerData.end(), pred);
    };

    load(1);
    EXPECT_EQ(l->column, 9);
    EXPECT_EQ(l->row, 9);
    // The level is 9 x 9, so 81 means that each cell holds a random cookie.
    EXPECT_EQ(count([](ITEM_TYPE t) { return t == ITEM_TYPE::COOKIE_RAMDOM; }), 81);
    EXPECT_EQ(l->usingColors.size(), 5u);
    EXPECT_EQ(l->target1Type, TARGET_TYPE::COOKIE)
        << "a plain level asks for cookies: no game completes a score target";

    load(2);
    // Collecting the cells in a set leaves the distinct kinds only, so the size tells how many
    // kinds the level shows, however often each occurs.
    std::set<WAFFLE_TYPE> waffles(l->waffleLayerData.begin(), l->waffleLayerData.end());
    EXPECT_EQ(waffles.size(), 4u) << "no waffle and waffles of 1, 2 and 3 layers";
    EXPECT_TRUE(std::count(l->cageLayerData.begin(), l->cageLayerData.end(), CAGE_TYPE::CAGE_1));
    EXPECT_TRUE(count(ItemKind::IsMarshmallow));
    for (int k = 1; k <= 6; ++k)
        EXPECT_TRUE(count([k](ITEM_TYPE t) { return t == ItemKind::Chocolate(k); })) << "chocolate " << k;
    // Accepts a rock candy of a fixed colour as well as one whose colour is still to be drawn.
    EXPECT_TRUE(
        count([](ITEM_TYPE t) { return ItemKind::IsRockCandy(t) || t == ITEM_TYPE::ROCK_CANDY_RANDOM; }));
    std::set<TILE_TYPE> tiles(l->tileLayerData.begin(), l->tileLayerData.end());
    EXPECT_EQ(tiles.size(), 4u) << "none, pass-through, light and dark tiles";

    load(3);
    EXPECT_EQ(l->target1Type, TARGET_TYPE::COLLECTIBLE);
    EXPECT_FALSE(l->collectibleCollectColumnMarkers.empty());
    EXPECT_FALSE(l->collectibleCollectNodeMarkers.empty());
    EXPECT_FALSE(l->collectibleGenerateMarkers.empty());
    EXPECT_GT(l->collectibleMaxOnBoard, 0);

    load(4);
    EXPECT_EQ(l->target1Type, TARGET_TYPE::GINGERBREAD);
    EXPECT_FALSE(l->gingerbreadMarkers.empty());
    EXPECT_FALSE(l->usingGingerbreads.empty());
    EXPECT_GT(l->maxGingerbread, 0);

    load(5);
    EXPECT_GE(count(ItemKind::IsRainbow), 2);
    EXPECT_TRUE(count(ItemKind::IsColumnBreaker) && count(ItemKind::IsRowBreaker) &&
                count(ItemKind::IsBombBreaker) && count(ItemKind::IsXBreaker));

    // Switches from the fixtures to the shipped content: level 9999 is loaded here by its number
    // from there, not through the debug flag.
    engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
    load(9999);
    EXPECT_GT(l->column, 0);
}

// Levels 1-100 are a learning curve: each obstacle first appears on the level whose lesson
// introduces it, and every level asks for something other than a score (which no game counts
// down).
TEST(ShippedLevels, ObstaclesAppearInTheOrderTheLessonsIntroduceThem) {
    testing_support::Harness h;
    engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
    auto* l = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    // One obstacle with the level of its lesson. The function on answers whether the level now in
    // the loader contains it.
    struct Obstacle {
        const char* name;
        int lesson;
        std::function<bool(const LevelLoader&)> on;
    };
    auto items = [](const LevelLoader& x, auto pred) {
        return std::any_of(x.itemLayerData.begin(), x.itemLayerData.end(), pred);
    };
    // Waffles and cages have layers of their own, while gingerbread is recognised by its generate
    // markers and not by items on the grid. Lambdas with [&] borrow the items helper above, which
    // has to outlive this table.
    const Obstacle obstacles[] = {
        {"waffle", 9,
         [](const LevelLoader& x) {
             return std::any_of(x.waffleLayerData.begin(), x.waffleLayerData.end(),
                                [](WAFFLE_TYPE w) { return w != WAFFLE_TYPE::NONE; });
         }},
        {"cage", 12,
         [](const LevelLoader& x) {
             return std::count(x.cageLayerData.begin(), x.cageLayerData.end(), CAGE_TYPE::CAGE_1) > 0;
         }},
        {"ingredient", 13, [&](const LevelLoader& x) { return items(x, ItemKind::IsCollectible); }},
        {"marshmallow", 16, [&](const LevelLoader& x) { return items(x, ItemKind::IsMarshmallow); }},
        {"chocolate", 31, [&](const LevelLoader& x) { return items(x, ItemKind::IsChocolate); }},
        {"rock candy", 61,
         [&](const LevelLoader& x) {
             return items(x, [](ITEM_TYPE t) {
                 return ItemKind::IsRockCandy(t) || t == ITEM_TYPE::ROCK_CANDY_RANDOM;
             });
         }},
        {"gingerbread", 76, [](const LevelLoader& x) { return !x.gingerbreadMarkers.empty(); }},
    };
    for (int n = 1; n <= 100; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        h.ClearLog();
        l->level = n;
        l->LoadLevel(false);
        // Must stop the test: a refused level leaves the previous one in the loader, and the
        // checks below would then judge the wrong level.
        ASSERT_FALSE(h.LogContains("Can not load level data"));
        for (const Obstacle& o : obstacles) {
            const bool has = o.on(*l);
            // Together the two checks say: absent before the lesson, present on it, free
            // afterwards. For the waffle with lesson 9, level 8 must have none, level 9 must have
            // one, and level 10 may go either way.
            EXPECT_TRUE(!has || n >= o.lesson) << o.name << " before its lesson";
            EXPECT_TRUE(has || n != o.lesson) << "the lesson of " << o.name << " has none";
        }
        for (TARGET_TYPE t : {l->target1Type, l->target2Type, l->target3Type, l->target4Type})
            EXPECT_NE(t, TARGET_TYPE::SCORE);
        // Other slots may be empty, but the first must be filled, so each level has at least one
        // target.
        EXPECT_NE(l->target1Type, TARGET_TYPE::NONE);
    }
    // The lessons' cell numbers assume these widths.
    for (auto [n, width] : {std::pair{1, 9},
                            {2, 9},
                            {3, 8},
                            {4, 8},
                            {5, 8},
                            {9, 7},
                            {12, 9},
                            {13, 9},
                            {15, 7},
                            {16, 8},
                            {18, 9},
                            {25, 9},
                            {31, 7},
                            {61, 7},
                            {76, 8}}) {
        // Counted row by row, cell 10 is the second cell of the second row at width 9 but the
        // third at width 8, so a changed width moves what a cell number points to. The log needs
        // no check, as the loop above has already loaded these levels.
        l->level = n;
        l->LoadLevel(false);
        EXPECT_EQ(l->column, width) << "level " << n;
    }
}

TEST(ShippedLevels, EveryLevelNamesTheSharedTilesetAndItsImageIds) {
    // The loader keeps the first name it read for an image id all run long, so every shipped
    // level must take its tile list from the one shared file.
    const fs::path content = SWEETFALL_CONTENT_DIR;
    // A missing or malformed file makes parse throw, which ends the test as a failure.
    json shared = json::parse(std::ifstream(content / "Tilesets" / "sweetfall.json"));
    ASSERT_EQ(shared["tiles"].size(), 81u);
    int levels = 0;
    for (auto& e : fs::directory_iterator(content / "Levels")) {
        // Skips other files in the folder. The order of the entries is unspecified, which does not
        // matter because each level is judged alone.
        if (e.path().extension() != ".json") continue;
        json doc = json::parse(std::ifstream(e.path()));
        // Checked before the element below is read, and it also rules out a second tileset beside
        // the shared one.
        ASSERT_EQ(doc["tilesets"].size(), 1u) << e.path();
        // Compares the whole object, so a level that names the shared file but adds a key, such as
        // a tile list of its own, fails too.
        EXPECT_EQ(doc["tilesets"][0], json({{"firstgid", 1}, {"source", "../Tilesets/sweetfall.json"}}))
            << e.path();
        ++levels;
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop would have
    // little or nothing to check.
    EXPECT_GE(levels, 6);
}

}  // namespace
