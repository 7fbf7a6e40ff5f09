/*
 * Turns the JSON text of a Tiled map into a checked level definition and answers random draws of
 * pieces from its weights. Parsing runs in a fixed order, size, tileset names, layers, then
 * properties, because each stage uses what the earlier ones stored. The stages share one fault
 * record that keeps the first problem, and a definition with a fault is never handed out. The
 * loader is a single scene object that is itself a definition: it parses into a separate value and
 * takes it over only on success, so a bad document leaves the current level as it was.
 */
#include "game/play/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

using nlohmann::json;

namespace {

// Boards are small; this only keeps a broken document from asking for absurd amounts of memory.
constexpr int32_t kMaxSide = 64;

// The position in this list is the layer's index: the switch and the size table in ReadLayers()
// rely on the same order.
const char* const kLayerNames[4] = {"tile_layer", "waffle_layer", "item_layer", "cage_layer"};

// The first fault of a document; later checks only add to it when none came before.
struct Faults {
    // Empty means no fault so far, so a reason passed to Fail() must not be empty.
    std::string first;
    void Fail(std::string reason) {
        if (first.empty()) first = std::move(reason);
    }
    bool any() const { return !first.empty(); }
};

// Returns a view into the caller's text, which must outlive it. The cast matters because isspace()
// is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Cuts at 40 bytes so that a huge value cannot swamp a log line.
std::string Quote(std::string_view s) {
    std::string q(s.substr(0, 40));
    if (s.size() > 40) q += "...";
    return "\"" + q + "\"";
}

// A value for a log line. Containers are only named: printing a deeply nested one recurses.
std::string Show(const json& j) {
    // The replace handler matters: by default dump() throws on text that is not valid UTF-8, and
    // this runs while reporting a fault.
    return j.is_primitive() ? Quote(j.dump(-1, ' ', false, json::error_handler_t::replace))
                            : std::string("a JSON ") + j.type_name();
}

// Accepts a whole 32-bit number with optional blanks around it: " +12 " gives 12, while "", "12a",
// "1.5" and "3000000000" give none.
std::optional<int32_t> TextToInt(std::string_view text) {
    text = Trim(text);
    // from_chars() does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Besides the error code, the end pointer must have reached the end of the text, or "12a"
    // would pass as 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// An integer given as a JSON number or as numeric text.
std::optional<int32_t> JsonToInt(const json& j) {
    if (j.is_number_integer()) {
        // The library also counts unsigned values as integers. They are compared as unsigned
        // first, since one above the int64 range would turn negative if read as signed.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
            return int32_t(u);
        }
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return int32_t(v);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 12.0 passes as 12 and 12.5 is refused. The range is tested before the cast because
        // converting an out-of-range double to an integer is undefined.
        if (!std::isfinite(d) || std::trunc(d) != d || d < std::numeric_limits<int32_t>::min() ||
            d > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return int32_t(d);
    }
    if (j.is_string()) return TextToInt(j.get_ref<const std::string&>());
    // Booleans, null, lists and objects are not numbers here.
    return std::nullopt;
}

// Returns 0 after recording a fault so that the caller can read on; the fault record, not the
// value, tells whether it worked.
int32_t RequireInt(std::string_view text, const std::string& what, Faults& f) {
    auto v = TextToInt(text);
    if (!v) f.Fail(what + " is not a whole number: " + Quote(text));
    return v.value_or(0);
}

// Gives one item more than there are commas: "1,,2" yields three items with an empty one in the
// middle, and "" yields a single empty item. The items are views into the given text.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        if (comma == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

// Keeps what lies between the last slash and the first dot after it: "../img/waffle_1.png" gives
// "waffle_1". A name without a dot is kept whole.
std::string BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return std::string(path.substr(0, path.find('.')));
}

// The level's properties: the object form {"key": value} or the list form Tiled writes when it
// saves a map ([{"name": key, "type": ..., "value": value}]).
class Properties {
public:
    // Indexes both forms into one map, so that the readers below need not know which one the
    // document used.
    Properties(const json& doc, Faults& faults) : m_faults(faults) {
        auto it = doc.find("properties");
        if (it == doc.end()) {
            m_faults.Fail("no \"properties\"");
        } else if (it->is_object()) {
            for (auto p = it->begin(); p != it->end(); ++p) m_values[p.key()] = &p.value();
        } else if (it->is_array()) {
            for (const json& p : *it) {
                // The presence tests must come first, since reading a missing key of a const JSON
                // object with [] is undefined.
                if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
                    m_faults.Fail("a property in the list has no name or value");
                    return;
                }
                // If a name occurs twice in the list, the later value wins.
                m_values[p["name"].get<std::string>()] = &p["value"];
            }
        } else {
            m_faults.Fail("\"properties\" is neither an object nor a list");
        }
    }

    bool Has(const std::string& key) const { return m_values.count(key) != 0; }

    // The value as text; numbers are taken in their decimal form (a map edited in Tiled may
    // type a value as int). None when absent or of another kind (a fault).
    std::optional<std::string> Text(const std::string& key) const {
        // A number that fits passes as text, so 7 and 7.0 both give "7", while 7.5 or a boolean is
        // a fault.
        auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        const json& v = *it->second;
        if (v.is_string()) return v.get<std::string>();
        if (auto i = v.is_number() ? JsonToInt(v) : std::nullopt) return std::to_string(*i);
        m_faults.Fail("property \"" + key + "\" is not a text");
        return std::nullopt;
    }

    std::string RequireText(const std::string& key) const {
        // Text() says nothing about a missing key, so that case is reported here. After any fault
        // the result is an empty text.
        if (!Has(key)) m_faults.Fail("no property \"" + key + "\"");
        return Text(key).value_or("");
    }

    int32_t RequireInt(const std::string& key) const {
        // Stricter than OptionalInt(): a missing key or an empty text is a fault here.
        auto it = m_values.find(key);
        if (it == m_values.end()) {
            m_faults.Fail("no property \"" + key + "\"");
            return 0;
        }
        auto v = JsonToInt(*it->second);
        if (!v) m_faults.Fail("property \"" + key + "\" is not a whole number: " + Show(*it->second));
        return v.value_or(0);
    }

    // An optional integer that may also be "" (then absent).
    std::optional<int32_t> OptionalInt(const std::string& key) const {
        auto t = Text(key);
        if (!t || Trim(*t).empty()) return std::nullopt;
        // The leading :: selects the free function; without it the member of the same name would
        // be found and the call would not compile.
        return ::RequireInt(*t, "property \"" + key + "\"", m_faults);
    }

    // A list of whole numbers; empty items are skipped.
    std::vector<int32_t> NumberList(const std::string& key) const {
        // "3, ,5" gives 3 and 5, and a missing key gives an empty list. An item that is not a
        // number records a fault.
        std::vector<int32_t> out;
        auto t = Text(key);
        if (!t) return out;
        for (std::string_view item : Split(*t))
            if (!Trim(item).empty())
                out.push_back(::RequireInt(item, "an item of \"" + key + "\"", m_faults));
        return out;
    }

private:
    // Points into the parsed document, which must stay alive and unchanged as long as this object
    // is in use.
    std::map<std::string, const json*> m_values;
    // A reference, so the const readers can still record faults.
    Faults& m_faults;
};

// The walk shared by cookies and gingerbread: a flag per colour, weights at least as long.
// Kinds go to `kinds`/`colors` for colours 1..6; a weight goes to `weights` for every set flag.
void ReadColourFlags(const std::string& flagsText, const std::string& weightsText, const std::string& what,
                     ITEM_TYPE (*kindOf)(int), std::vector<ITEM_TYPE>& kinds, std::vector<int32_t>* colors,
                     std::vector<int32_t>& weights, Faults& f) {
    // Flags "1,0,1" with weights "5,9,3" give the kinds of colours 1 and 3 with weights 5 and 3:
    // unset flags drop out of both lists, so equal indexes still belong together.
    auto flags = Split(flagsText);
    auto weightItems = Split(weightsText);
    // Each flag needs a weight at the same position; surplus weights are ignored.
    if (weightItems.size() < flags.size())
        return f.Fail("\"" + what + "_weight\" has " + std::to_string(weightItems.size()) + " items for " +
                      std::to_string(flags.size()) + " colours");
    for (size_t k = 0; k < flags.size(); ++k) {
        int32_t flag = RequireInt(flags[k], "an item of \"" + what + "\"", f);
        int32_t w = RequireInt(weightItems[k], "an item of \"" + what + "_weight\"", f);
        // A set flag past the sixth adds a weight but no kind. Such weights come after all the
        // matched ones, so the pairs stay aligned and the draws stop at the shorter list.
        if (flag == 1 && k <= 5) {
            kinds.push_back(kindOf(int(k) + 1));
            if (colors) colors->push_back(int32_t(k) + 1);
        }
        if (flag == 1) weights.push_back(w);
    }
}

// This test and the next one are named functions so that they can be passed as template arguments
// to BagSize() and Draw().
bool IsPlainCookie(ITEM_TYPE t) {
    return ItemKind::IsCookie(t);
}
bool IsGingerbreadKind(ITEM_TYPE t) {
    return ItemKind::IsGingerbread(t);
}

// Sum of the positive weights that the draws use: the size of the bag. The kind test is a
// template argument: every piece made draws, and a call through a pointer per kind cost more
// than the draw.
template <bool (*accepts)(ITEM_TYPE)>
int64_t BagSize(const std::vector<ITEM_TYPE>& kinds, const std::vector<int32_t>& weights) {
    // Summed in 64 bits, because a few large 32-bit weights would already overflow an int.
    int64_t total = 0;
    for (size_t i = 0; i < kinds.size() && i < weights.size(); ++i)
        if (accepts(kinds[i]) && weights[i] > 0) total += weights[i];
    return total;
}

template <bool (*accepts)(ITEM_TYPE)>
ITEM_TYPE Draw(const std::vector<ITEM_TYPE>& kinds, const std::vector<int32_t>& weights) {
    // With weights 5 and 3 the total is 8: a draw of 0 to 4 picks the first kind and 5 to 7 the
    // second. A draw of 6 fails 6 < 5, becomes 1, and then 1 < 3 picks the second.
    int64_t total = BagSize<accepts>(kinds, weights);
    if (total <= 0) return ITEM_TYPE::NONE;
    // The same draw as picking from a bag holding each kind `weight` times, without the bag.
    int64_t r = engine::Random::Range(0, int(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
    for (size_t i = 0; i < kinds.size() && i < weights.size(); ++i) {
        // Must skip exactly the entries that BagSize() leaves out, or the draw could run past the
        // last kind.
        if (!accepts(kinds[i]) || weights[i] <= 0) continue;
        if (r < weights[i]) return kinds[i];
        r -= weights[i];
    }
    return ITEM_TYPE::NONE;
}

// This and the next function have the plain signature that ReadColourFlags() expects for turning a
// colour number into a kind.
ITEM_TYPE CookieOf(int n) {
    return ItemKind::Cookie(n);
}
ITEM_TYPE GingerbreadOf(int n) {
    return ItemKind::Gingerbread(n);
}

// The pointer refers into the given object; null means that the fault has been recorded already.
// The text in `where` is added to the message to say which part lacked the key.
const json* Member(const json& obj, const char* key, const char* where, Faults& f) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        f.Fail(std::string("no \"") + key + "\"" + where);
        return nullptr;
    }
    return &*it;
}

void ReadSize(const json& doc, LevelDefinition& d, Faults& f) {
    // Width becomes the column count and height the row count. Each is stored only after its range
    // check, which also limits the cell count to 64 * 64 = 4096.
    for (auto [key, field] : {std::pair{"width", &d.column}, std::pair{"height", &d.row}}) {
        const json* member = Member(doc, key, "", f);
        if (!member) return;
        auto v = JsonToInt(*member);
        if (!v) return f.Fail(std::string("\"") + key + "\" is not a whole number");
        if (*v < 1 || *v > kMaxSide)
            return f.Fail(std::string("\"") + key + "\" is " + std::to_string(*v) + ", outside 1 to " +
                          std::to_string(kMaxSide));
        *field = *v;
    }
}

// The resource name of an external tileset: `source` taken relative to the document's folder,
// as Tiled does, but never leaving the content folder (a level may come from anywhere).
std::optional<std::string> TilesetResource(std::string_view folder, std::string_view source) {
    // Refuses absolute paths, any colon, as in a drive letter or URL scheme, and embedded zero
    // bytes.
    if (source.empty() || source.front() == '/' || source.front() == '\\' ||
        source.find(':') != std::string_view::npos || source.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Folder and source are walked as one path. Folder "levels/pack" with source
    // "../tiles/set.json" gives "levels/tiles/set.json"; empty parts and "." drop out.
    std::vector<std::string_view> parts;
    for (std::string_view path : {folder, source}) {
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find_first_of("/\\", start);
            if (end == std::string_view::npos) end = path.size();
            std::string_view part = path.substr(start, end - start);
            if (part == "..") {
                // A ".." with nothing left to remove would climb above the content root, so it is
                // refused at once, even if later parts would lead back down.
                if (parts.empty()) return std::nullopt;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = end + 1;
        }
    }
    if (parts.empty()) return std::nullopt;
    std::string name;
    for (std::string_view part : parts) (name += name.empty() ? "" : "/") += part;
    return name;
}

void ReadTileset(const json& doc, std::string_view folder, LevelDefinition& d, Faults& f) {
    const json* tilesets = Member(doc, "tilesets", "", f);
    if (!tilesets) return;
    // Only the first tileset is read.
    if (!tilesets->is_array() || tilesets->empty() || !(*tilesets)[0].is_object())
        return f.Fail("\"tilesets\" holds no tileset");
    const json* tileset = &(*tilesets)[0];
    // Declared at this level because `tileset` may point into it until the end of the function.
    json external;
    if (auto source = tileset->find("source"); source != tileset->end()) {
        // Every shipped level names one shared tileset file instead of carrying the tile list.
        if (!source->is_string()) return f.Fail("the tileset's \"source\" is not a text");
        const std::string& path = source->get_ref<const std::string&>();
        auto name = TilesetResource(folder, path);
        if (!name) return f.Fail("the tileset " + Quote(path) + " lies outside the content folder");
        auto text = engine::Resources::LoadText(*name);
        if (!text) return f.Fail("the tileset " + Quote(path) + " cannot be read");
        // With exceptions off, broken text yields a discarded value, which is not an object and so
        // is caught by the next test.
        external = json::parse(text->begin(), text->end(), nullptr, /*allow_exceptions=*/false);
        if (!external.is_object()) return f.Fail("the tileset " + Quote(path) + " is no JSON tileset");
        tileset = &external;
    }
    const json* tiles = Member(*tileset, "tiles", " in the first tileset", f);
    if (!tiles) return;
    auto add = [&](const std::string& id, const json& tile) {
        if (!tile.is_object() || !tile.contains("image") || !tile["image"].is_string())
            return f.Fail("tile " + Quote(id) + " of the tileset has no image");
        // An id that already has a name keeps it; a later entry with the same id is ignored.
        d.names.try_emplace(id, BaseName(tile["image"].get_ref<const std::string&>()));
    };
    if (tiles->is_object()) {
        for (auto it = tiles->begin(); it != tiles->end() && !f.any(); ++it) add(it.key(), it.value());
    } else if (tiles->is_array()) {
        // The list form Tiled writes when it saves: each tile carries its "id".
        for (const json& tile : *tiles) {
            // The id may be a number or numeric text. It is written back in plain decimal form,
            // which is the key TileName() looks up.
            auto id = tile.is_object() && tile.contains("id") ? JsonToInt(tile["id"]) : std::nullopt;
            if (!id) return f.Fail("a tile of the tileset has no id");
            add(std::to_string(*id), tile);
            if (f.any()) return;
        }
    } else {
        f.Fail("\"tiles\" of the first tileset is neither an object nor a list");
    }
}

void ReadLayers(const json& doc, LevelDefinition& d, Faults& f) {
    const json* layers = Member(doc, "layers", "", f);
    if (!layers) return;
    if (!layers->is_array()) return f.Fail("\"layers\" is not a list");
    // The layers may come in any order. Entries are appended, so two layers of the same name
    // together fail the cell count below.
    for (const json& layer : *layers) {
        if (!layer.is_object()) continue;
        auto name = layer.find("name");
        if (name == layer.end() || !name->is_string()) continue;
        int which = -1;
        for (int k = 0; k < 4; ++k)
            if (*name == kLayerNames[k]) which = k;
        if (which < 0) continue;  // other layers are the designer's own
        const std::string layerName = kLayerNames[which];
        auto data = layer.find("data");
        if (data == layer.end() || !data->is_array())
            return f.Fail("layer " + layerName + " has no \"data\" list (CSV layer format)");
        for (const json& entry : *data) {
            auto tile = JsonToInt(entry);
            if (!tile || *tile < 0)
                return f.Fail("layer " + layerName + " holds " + Show(entry) + ", not a tile number");
            // Tile numbers are one above image ids, so tile 8 needs id "7"; 0 is an empty cell and
            // needs no image.
            if (*tile != 0 && !d.TileName(*tile))
                return f.Fail("layer " + layerName + " uses tile number " + std::to_string(*tile) +
                              ", whose image id " + std::to_string(int64_t(*tile) - 1) +
                              " is not in the tileset");
            // Each entry adds exactly one cell, even for 0 or an image of no use to this layer, so
            // an index means the same cell in all four lists.
            switch (which) {
                case 0:
                    d.tileLayerData.push_back(d.DataToTileType(*tile));
                    break;
                case 1:
                    d.waffleLayerData.push_back(d.DataToWaffleType(*tile));
                    break;
                case 2:
                    d.itemLayerData.push_back(d.DataToItemType(*tile));
                    break;
                default:
                    d.cageLayerData.push_back(d.DataToCageType(*tile));
                    break;
            }
        }
    }
    // Checked after all layers are read: a 9 x 9 board needs exactly 81 entries in each layer. An
    // absent layer and one with empty data are reported alike.
    const size_t cells = size_t(d.column) * size_t(d.row);
    const size_t sizes[4] = {d.tileLayerData.size(), d.waffleLayerData.size(), d.itemLayerData.size(),
                             d.cageLayerData.size()};
    for (int k = 0; k < 4; ++k) {
        if (sizes[k] == 0) return f.Fail(std::string("no layer ") + kLayerNames[k]);
        if (sizes[k] != cells)
            return f.Fail(std::string("layer ") + kLayerNames[k] + " holds " + std::to_string(sizes[k]) +
                          " cells, not " + std::to_string(d.column) + " x " + std::to_string(d.row));
    }
}

void ReadProperties(const json& doc, LevelDefinition& d, Faults& f) {
    // Reads the rules of play that go with the board. After the cookie checks most faults do not
    // stop the reading: failed numbers become 0, and Parse() discards the whole definition at the
    // end.
    Properties p(doc, f);
    if (f.any()) return;

    ReadColourFlags(p.RequireText("cookies"), p.RequireText("cookies_weight"), "cookies", CookieOf,
                    d.usingCookies, &d.usingColors, d.cookieWeight, f);
    if (f.any()) return;
    // Only colours with a positive weight count. The total must be above zero for anything to be
    // drawn, and must fit an int because Draw() passes it to the random range.
    int64_t bag = BagSize<IsPlainCookie>(d.usingCookies, d.cookieWeight);
    if (bag <= 0) return f.Fail("no colour of \"cookies\" has a positive weight");
    if (bag > std::numeric_limits<int32_t>::max())
        return f.Fail("the weights of \"cookies\" add up to too much");

    // Gingerbread is optional: with no key, empty flags or empty weights the level simply has
    // none. An empty bag is therefore no fault here, unlike for the cookies.
    if (p.Has("gingerbread")) {
        std::string flags = p.RequireText("gingerbread");
        if (!flags.empty()) {
            std::string weights = p.RequireText("gingerbread_weight");
            if (!weights.empty()) {
                ReadColourFlags(flags, weights, "gingerbread", GingerbreadOf, d.usingGingerbreads, nullptr,
                                d.gingerbreadWeight, f);
                if (BagSize<IsGingerbreadKind>(d.usingGingerbreads, d.gingerbreadWeight) >
                    std::numeric_limits<int32_t>::max())
                    return f.Fail("the weights of \"gingerbread\" add up to too much");
            }
        }
    }
    // Without a value the 0 set by Clear() stays.
    if (auto v = p.OptionalInt("gingerbread_max_on_board")) d.maxGingerbread = *v;
    d.gingerbreadMarkers = p.NumberList("gingerbread_generate_marker");

    d.moves = p.RequireInt("moves");

    // Pointers into the definition let one loop fill the four sets of numbered fields.
    struct Slot {
        TARGET_TYPE* type;
        int32_t* amount;
        int32_t* color;
    };
    const Slot slots[4] = {{&d.target1Type, &d.target1Amount, &d.target1Color},
                           {&d.target2Type, &d.target2Amount, &d.target2Color},
                           {&d.target3Type, &d.target3Amount, &d.target3Color},
                           {&d.target4Type, &d.target4Amount, &d.target4Color}};
    // "5,20,3" means type 5, amount 20, colour 3; the colour is read only when there are exactly
    // three items. All four keys must exist, but an empty text leaves its slot at the cleared
    // values.
    for (int k = 0; k < 4; ++k) {
        std::string key = "target_" + std::to_string(k + 1);
        std::string value = p.RequireText(key);
        auto items = Split(value);
        if (items.size() < 2) continue;  // an empty slot
        const int32_t type = RequireInt(items[0], "the type of \"" + key + "\"", f);
        // An unknown kind would be a target that can never be met.
        if (!f.any() && (type < 0 || type > 13))
            return f.Fail("the type of \"" + key + "\" is " + std::to_string(type) +
                          ", not a target kind (0 to 13)");
        *slots[k].type = LevelDefinition::DataToTargetType(type);
        *slots[k].amount = RequireInt(items[1], "the amount of \"" + key + "\"", f);
        if (items.size() == 3) *slots[k].color = RequireInt(items[2], "the colour of \"" + key + "\"", f);
    }

    d.score1Star = p.RequireInt("score_1_star");
    d.score2Star = p.RequireInt("score_2_star");
    d.score3Star = p.RequireInt("score_3_star");
    d.cake = p.RequireInt("cake");
    d.targetText = p.RequireText("target_text");

    d.collectibleCollectColumnMarkers = p.NumberList("collectible_collect_marker");
    d.collectibleCollectNodeMarkers = p.NumberList("collectible_collect_node_marker");
    d.collectibleGenerateMarkers = p.NumberList("collectible_generate_marker");
    if (auto v = p.OptionalInt("collectible_max_on_board")) d.collectibleMaxOnBoard = *v;
    if (auto v = p.OptionalInt("marshmallow_more_than_target")) d.marshmallowMoreThanTarget = *v;
}

}  // namespace

// --- LevelDefinition ------------------------------------------------------------------------

void LevelDefinition::Clear() {
    // The size, moves, star scores, cake and target text are not reset, because a successful parse
    // overwrites them. `names` is not reset either, so image names from the earlier definition
    // remain.
    tileLayerData.clear();
    waffleLayerData.clear();
    itemLayerData.clear();
    cageLayerData.clear();
    usingCookies.clear();
    usingColors.clear();
    cookieWeight.clear();
    usingGingerbreads.clear();
    gingerbreadWeight.clear();
    gingerbreadMarkers.clear();
    collectibleCollectColumnMarkers.clear();
    collectibleCollectNodeMarkers.clear();
    collectibleGenerateMarkers.clear();
    maxGingerbread = 0;
    target1Type = target2Type = target3Type = target4Type = TARGET_TYPE::NONE;
    target1Amount = target2Amount = target3Amount = target4Amount = 0;
    target1Color = target2Color = target3Color = target4Color = 0;
    collectibleMaxOnBoard = 0;
    marshmallowMoreThanTarget = 0;
}

const std::string* LevelDefinition::TileName(int32_t tile) const {
    // Returns null for 0, negative numbers and unknown ids. The pointer refers into `names`, so it
    // lasts only while that entry does.
    if (tile <= 0) return nullptr;
    auto it = names.find(std::to_string(int64_t(tile) - 1));
    return it == names.end() ? nullptr : &it->second;
}

TILE_TYPE LevelDefinition::DataToTileType(int32_t tile) const {
    // Empty cells and unfamiliar image names both end as NONE; the caller gets no sign of the
    // difference.
    const std::string* name = TileName(tile);
    if (!name) return TILE_TYPE::NONE;
    if (*name == "pass_through_tile") return TILE_TYPE::PASS_THROUGH;
    if (*name == "light_tile") return TILE_TYPE::LIGHT_TILE;
    if (*name == "dark_tile") return TILE_TYPE::DARD_TILE;
    return TILE_TYPE::NONE;  // "none_tile" and anything else
}

WAFFLE_TYPE LevelDefinition::DataToWaffleType(int32_t tile) const {
    const std::string* name = TileName(tile);
    if (!name) return WAFFLE_TYPE::NONE;
    if (*name == "waffle_1") return WAFFLE_TYPE::WAFFLE_1;
    if (*name == "waffle_2") return WAFFLE_TYPE::WAFFLE_2;
    if (*name == "waffle_3") return WAFFLE_TYPE::WAFFLE_3;
    return WAFFLE_TYPE::NONE;
}

ITEM_TYPE LevelDefinition::DataToItemType(int32_t tile) const {
    const std::string* name = TileName(tile);
    if (!name) return ITEM_TYPE::NONE;
    // A name missing from the table gives NONE without a fault; IsKnownImageName() can tell such a
    // name from a known one.
    const auto& items = LevelLoader::ItemNames();
    auto it = items.find(*name);
    return it == items.end() ? ITEM_TYPE::NONE : it->second;
}

CAGE_TYPE LevelDefinition::DataToCageType(int32_t tile) const {
    const std::string* name = TileName(tile);
    return name && *name == "cage_1" ? CAGE_TYPE::CAGE_1 : CAGE_TYPE::NONE;
}

TARGET_TYPE LevelDefinition::DataToTargetType(int32_t value) {
    // The range test guards the cast. ReadProperties() has already refused numbers outside 0 to
    // 13, so in parsing only 0 ends as NONE here.
    return value >= 1 && value <= 13 ? static_cast<TARGET_TYPE>(value) : TARGET_TYPE::NONE;
}

std::optional<LevelDefinition> LevelDefinition::Parse(std::string_view text, const LevelDefinition& previous,
                                                      std::string* error, std::string_view folder) {
    // Works on a copy of the previous definition, which itself is never touched, and returns
    // either a complete level or nothing.
    LevelDefinition d = previous;
    d.Clear();
    Faults faults;
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        faults.Fail("the document is not valid JSON");
    } else if (!doc.is_object()) {
        faults.Fail("the document is not a JSON object");
    } else {
        // Each step needs the ones before it (the size for the layers, the names for the tiles).
        ReadSize(doc, d, faults);
        if (!faults.any()) ReadTileset(doc, folder, d, faults);
        if (!faults.any()) ReadLayers(doc, d, faults);
        if (!faults.any()) ReadProperties(doc, d, faults);
    }
    if (!faults.any()) {
        // Runs last because it judges the finished definition, and only when every stage went
        // through.
        if (auto problem = d.Unplayable()) faults.Fail(*problem);
    }
    if (faults.any()) {
        // The caller may pass null if it does not need the reason.
        if (error) *error = faults.first;
        return std::nullopt;
    }
    return d;
}

std::optional<std::string> LevelDefinition::Unplayable() const {
    // With fewer than three colours that can fall, refills line up by themselves for ever.
    int colours = 0;
    // Counts the colours that can really fall: weights of 5, 5 and 0 make two colours, not three,
    // and the level is refused.
    for (size_t i = 0; i < usingCookies.size() && i < cookieWeight.size(); ++i)
        colours += IsPlainCookie(usingCookies[i]) && cookieWeight[i] > 0;
    if (colours < 3)
        return "only " + std::to_string(colours) +
               " colour(s) of \"cookies\" with a positive weight; a level needs at least three";
    if (moves < 1) return "\"moves\" is " + std::to_string(moves) + "; a level needs at least one move";
    bool anyCell = false;
    // Only light and dark tiles count as holding pieces; a board of nothing but empty and
    // pass-through cells is refused.
    for (TILE_TYPE t : tileLayerData)
        anyCell = anyCell || t == TILE_TYPE::LIGHT_TILE || t == TILE_TYPE::DARD_TILE;
    if (!anyCell) return "no cell of \"tile_layer\" holds pieces";
    return std::nullopt;
}

ITEM_TYPE LevelDefinition::RandomCookie() const {
    // Gives NONE if no cookie has a positive weight, which cannot happen in a parsed level because
    // Unplayable() demands three such colours.
    return Draw<IsPlainCookie>(usingCookies, cookieWeight);
}

int32_t LevelDefinition::RandomColor() const {
    // Takes the colour of a drawn cookie, so colours come up as often as their weights say, not
    // evenly.
    return ItemKind::CookieColor(RandomCookie());
}

ITEM_TYPE LevelDefinition::RandomGingerbread() const {
    // Gives NONE in a level without gingerbread, so callers must expect it.
    return Draw<IsGingerbreadKind>(usingGingerbreads, gingerbreadWeight);
}

void LevelDefinition::SetFull_CookieAndCookieWeight() {
    // All three lists are rebuilt together because they are matched by index. Equal weights of 5
    // make a bag of 30, so each colour has one chance in six. The level's own lists are gone until
    // another level is loaded.
    usingCookies.clear();
    usingColors.clear();
    cookieWeight.clear();
    for (int n = 1; n <= 6; ++n) {
        usingCookies.push_back(ItemKind::Cookie(n));
        usingColors.push_back(n);
        cookieWeight.push_back(5);
    }
}

// --- LevelLoader ------------------------------------------------------------------------------

void LevelLoader::Awake() {
    // The first loader stays; a later one removes its own object and never becomes the instance.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // Keeps the loaded level available when the scene changes.
    engine::DontDestroyOnLoad(gameObject());
}

void LevelLoader::OnDestroy() {
    // The test matters when a surplus loader is destroyed: it must not clear the pointer to the
    // one in use.
    if (instance == this) instance = nullptr;
}

bool LevelLoader::LoadLevelText(std::string_view text, std::string_view folder) {
    std::string error;
    // Parsing goes into a separate value, with the current level passed as the previous one, so a
    // failure leaves the current level whole.
    auto parsed = Parse(text, *this, &error, folder);
    if (!parsed) {
        engine::Debug::LogError("Can not load level data (level " + std::to_string(level) + "): " + error);
        return false;
    }
    // Replaces only the definition part of this object; what the loader itself adds keeps its
    // values.
    static_cast<LevelDefinition&>(*this) = std::move(*parsed);
    return true;
}

const std::map<std::string, ITEM_TYPE, std::less<>>& LevelLoader::ItemNames() {
    // Built on the first call and shared from then on. The transparent comparator lets
    // IsKnownImageName() search with a string view without building a string.
    static const auto table = [] {
        std::map<std::string, ITEM_TYPE, std::less<>> t{
            {"random_item", ITEM_TYPE::COOKIE_RAMDOM},
            {"rainbow", ITEM_TYPE::COOKIE_RAINBOW},
            {"marshmallow", ITEM_TYPE::MARSHMALLOW},
            {"generic_gingerbread", ITEM_TYPE::GINGERBREAD_RANDOM},
            {"generic_rock_candy", ITEM_TYPE::ROCK_CANDY_RANDOM},
        };
        // Six colours each give a plain cookie, four breakers, a gingerbread and a rock candy.
        // These names must match the image file names, since BaseName() supplies the text that is
        // looked up.
        for (int n = 1; n <= 6; ++n) {
            std::string c(kColorNames[size_t(n - 1)]);
            t[c] = ItemKind::Cookie(n);
            t[c + "_column_breaker"] = ItemKind::ColumnBreaker(n);
            t[c + "_row_breaker"] = ItemKind::RowBreaker(n);
            t[c + "_bomb_breaker"] = ItemKind::BombBreaker(n);
            t[c + "_x_breaker"] = ItemKind::XBreaker(n);
            t[c + "_gingerbread"] = ItemKind::Gingerbread(n);
            t[c + "_rock_candy"] = ItemKind::RockCandy(n);
            // Chocolate is numbered, not coloured; it shares the loop only because it also runs
            // from 1 to 6.
            t["chocolate_" + std::to_string(n)] = ItemKind::Chocolate(n);
        }
        for (int k = 1; k <= 20; ++k) t["collectible_" + std::to_string(k)] = ItemKind::Collectible(k);
        return t;
    }();
    return table;
}

bool LevelLoader::IsKnownImageName(std::string_view name) {
    // The names outside the item table, as used by the tile, waffle and cage layers. A name added
    // to one of those conversions must be added here too, or it is reported as unknown.
    static const char* const kOthers[] = {"none_tile", "pass_through_tile", "light_tile", "dark_tile",
                                          "waffle_1",  "waffle_2",          "waffle_3",   "cage_1"};
    if (ItemNames().count(name)) return true;
    return std::any_of(std::begin(kOthers), std::end(kOthers), [&](const char* o) { return name == o; });
}
