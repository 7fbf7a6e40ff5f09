#pragma once
// The level definition: reads one level document (a Tiled JSON map, "Levels/<n>") and keeps
// its grid, layers, moves, targets, star thresholds, colours and obstacle rules for the map's
// level popup and the play scene. Also owns the weighted draws of new pieces.
//
// A document is read into a fresh definition and taken over only when all of it is valid,
// so a broken level never leaves half of one level mixed with the last good one.
// Files: LevelLoader.cpp (the document reader and the draws), LevelLoading.cpp (LoadLevel).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/play/ItemType.h"

enum class TARGET_TYPE : int32_t {
    NONE = 0,
    SCORE = 1,
    COOKIE = 2,
    MARSHMALLOW = 3,
    WAFFLE = 4,
    COLLECTIBLE = 5,
    COLUMN_ROW_BREAKER = 6,
    BOMB_BREAKER = 7,
    X_BREAKER = 8,
    CAGE = 9,
    RAINBOW = 10,
    GINGERBREAD = 11,
    CHOCOLATE = 12,
    ROCK_CANDY = 13,
};

// Everything a level document defines. `names` outlives single documents: an image id keeps
// the base name of the first document that defined it.
struct LevelDefinition {
    int32_t column = 0;
    int32_t row = 0;
    int32_t moves = 0;
    std::vector<TILE_TYPE> tileLayerData;
    std::vector<WAFFLE_TYPE> waffleLayerData;
    std::vector<ITEM_TYPE> itemLayerData;
    std::vector<CAGE_TYPE> cageLayerData;
    std::map<std::string, std::string> names;
    std::vector<ITEM_TYPE> usingCookies;
    std::vector<int32_t> usingColors;
    std::vector<int32_t> cookieWeight;
    std::vector<ITEM_TYPE> usingGingerbreads;
    std::vector<int32_t> gingerbreadWeight;
    std::vector<int32_t> gingerbreadMarkers;
    int32_t maxGingerbread = 0;
    TARGET_TYPE target1Type = TARGET_TYPE::NONE, target2Type = TARGET_TYPE::NONE,
                target3Type = TARGET_TYPE::NONE, target4Type = TARGET_TYPE::NONE;
    int32_t target1Amount = 0, target2Amount = 0, target3Amount = 0, target4Amount = 0;
    int32_t target1Color = 0, target2Color = 0, target3Color = 0, target4Color = 0;
    int32_t score1Star = 0, score2Star = 0, score3Star = 0;
    std::string targetText;
    std::vector<int32_t> collectibleCollectColumnMarkers;
    std::vector<int32_t> collectibleCollectNodeMarkers;
    std::vector<int32_t> collectibleGenerateMarkers;
    int32_t collectibleMaxOnBoard = 0;
    int32_t marshmallowMoreThanTarget = 0;
    int32_t cake = 0;

    // Empties the layers, colour lists and markers and zeroes the targets and limits. The
    // names, star thresholds, moves, cake and target text stay: every document sets them.
    void Clear();

    // A layer's tile number (0: empty; g: the image with id g - 1) as that layer's value; an
    // unknown number or name is NONE.
    TILE_TYPE DataToTileType(int32_t tile) const;
    WAFFLE_TYPE DataToWaffleType(int32_t tile) const;
    ITEM_TYPE DataToItemType(int32_t tile) const;
    CAGE_TYPE DataToCageType(int32_t tile) const;
    static TARGET_TYPE DataToTargetType(int32_t value);

    // The image base name of a tile number, or none when the number is 0 or its id unknown.
    const std::string* TileName(int32_t tile) const;

    // The resource folder of the shipped levels.
    static constexpr std::string_view kLevelFolder = "Levels";

    // Reads a level document over a copy of `previous` (whose names it keeps). None, with the
    // reason in `error`, when the document is not a complete, usable level. An external
    // tileset ("source") is read through the resources, relative to `folder`, the resource
    // folder the document counts as lying in; a document from elsewhere counts as a level.
    static std::optional<LevelDefinition> Parse(std::string_view text, const LevelDefinition& previous,
                                                std::string* error, std::string_view folder = kLevelFolder);

    // Why no one could play the level, or none: it needs at least three colours with a positive
    // weight, at least one move and at least one cell that holds pieces. Parse refuses such
    // documents with this reason.
    std::optional<std::string> Unplayable() const;

    // The weighted draws; NONE (colour 0) when no colour has a positive weight.
    ITEM_TYPE RandomCookie() const;
    int32_t RandomColor() const;
    ITEM_TYPE RandomGingerbread() const;
    // All six colours with equal weights, for the bonus phase after a win.
    void SetFull_CookieAndCookieWeight();
};

class LevelLoader : public engine::Behaviour, public LevelDefinition {
public:
    // The first LevelLoader made wins and lives for the whole run; a later one removes its object.
    static inline LevelLoader* instance = nullptr;
    // Called by a debug load when the scene has an object named "Board": the board shows its
    // target popup again (the board sets this; the loader sits below it).

    int32_t level = 0;  // level to load or loaded; 0 until the map chooses one

    // Loads "Levels/<level>" (level 9999, the test level, when `debug`). A missing or broken
    // document is logged ("Can not load level data ...") and the previous contents stay.
    void LoadLevel(bool debug);
    // The same from a document's text; false when it was refused.
    bool LoadLevelText(std::string_view text, std::string_view folder = kLevelFolder);

    using LevelDefinition::Clear;

    // Image base names of the layer tables, for content checks.
    static const std::map<std::string, ITEM_TYPE, std::less<>>& ItemNames();
    static bool IsKnownImageName(std::string_view baseName);

protected:
    void Awake() override;
    void OnDestroy() override;
};
