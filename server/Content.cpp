/*
 * Builds the content the server works with: an app list, its version and a remote configuration.
 * Load starts from built-in defaults and lets two optional files in the data directory replace
 * them whole, without merging. A missing file keeps its default, while a malformed one throws, so
 * a caller never receives half-loaded content.
 */
#include "server/Content.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {
namespace {

using nlohmann::json;

// The false argument turns parse exceptions off, so bad syntax gives a discarded value. A file
// that cannot be opened yields empty text, which fails to parse too, and all these cases end in
// the same error naming the path.
json ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error(file.string() + ": not a JSON object");
    return doc;
}

// Newer than the list built into the game (2.9), so a fresh game takes the server's list once.
constexpr double kDefaultListVersion = 3.0;

// Has the shape Load gives a list from apps.json: an object with just "data", the version being
// kept apart in listVersion.
json DefaultApps(const std::string& packageId) {
    // The game's own entry: listed in the more-games table, never offered as an advert; no
    // version members, so no update prompt until an operator writes them.
    return json{{"data", json::array({json{{"index", 0},
                                           {"package", packageId},
                                           {"name", "Sweetfall"},
                                           {"description", "Swap sweets, clear the board, climb six worlds."},
                                           {"icon_url", ""},
                                           {"ss_url", ""},
                                           {"ads_power", 0},
                                           {"ads_native", 0}}})}};
}

// Used only when remote-config.json is absent. A key left out of that file is not filled in from
// here.
json DefaultRemoteConfig() {
    return json{
        {"mapscene_show_menurate", true},
        {"mapscene_show_model", 1},
        {"mapscene_showrate_timenumber", 9},
        {"min_level_show_rate", 15},
        {"min_level_show_adsfull", 5},
        {"max_rate_count", 5},
        {"text_des_rating",
         "I am a programmer working very hard to give you the best free application. Your 5-star review is "
         "worth more than all money. Please write a nice review in Google Play to encourage me to improve "
         "the "
         "app in next version.Thank you very much for your support !!!"},
        {"MaxCountMenuHome", 999},
        {"MaxCountMenuWin", 1},
        {"MaxCountMenuLose", 1},
        {"MaxCountPause", 999}};
}

}  // namespace

Content Content::Load(const std::filesystem::path& dataDir, const std::string& packageId) {
    Content c;
    c.listVersion = kDefaultListVersion;
    c.appList = DefaultApps(packageId);
    c.remoteConfig = DefaultRemoteConfig();

    // apps.json: {"ver": 3.1, "data": [ ...entries... ]}
    if (const auto file = dataDir / "apps.json"; std::filesystem::exists(file)) {
        json doc = ReadFile(file);
        // Whole and fractional numbers pass, but a quoted "3.1" throws.
        if (!doc.contains("ver") || !doc["ver"].is_number())
            throw std::runtime_error(file.string() + ": \"ver\" must be a number");
        if (!doc.contains("data") || !doc["data"].is_array())
            throw std::runtime_error(file.string() + ": \"data\" must be an array");
        // Only "package" is checked; other members go through as written. An empty array passes
        // and gives an empty list.
        for (const auto& entry : doc["data"])
            if (!entry.is_object() || !entry.contains("package") || !entry["package"].is_string())
                throw std::runtime_error(file.string() + ": every entry needs a text \"package\"");
        // Taken as it stands, even when lower than kDefaultListVersion. With "ver" 3.1,
        // listVersion becomes 3.1 and appList holds only the "data" array, without "ver" or other
        // top-level members.
        c.listVersion = doc["ver"].get<double>();
        c.appList = json{{"data", doc["data"]}};
    }
    // Any JSON object is accepted here, so a file with just {} leaves the configuration empty.
    if (const auto file = dataDir / "remote-config.json"; std::filesystem::exists(file))
        c.remoteConfig = ReadFile(file);
    return c;
}

}  // namespace server
