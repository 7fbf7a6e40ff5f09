#pragma once
// The remote settings document: one JSON object whose members override the advert frequencies
// and the rating thresholds for the run. The document is taken whole or not at all: a text
// that is no JSON object, misses a member or holds a value of the wrong kind changes nothing,
// so a half-written answer never leaves the game with a mix of old and new thresholds.
//
//   {"mapscene_show_menurate": true, "mapscene_show_model": 1, "mapscene_showrate_timenumber": 9,
//    "min_level_show_rate": 15, "min_level_show_adsfull": 5, "max_rate_count": 5,
//    "text_des_rating": "...", "MaxCountMenuHome": 999, "MaxCountMenuWin": 1,
//    "MaxCountMenuLose": 1, "MaxCountPause": 999}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Configure;
class AdmobManager;

struct RemoteValues {
    bool mapscene_show_menurate = true;
    int32_t mapscene_show_model = 1;
    int32_t mapscene_showrate_timenumber = 9;
    int32_t min_level_show_rate = 15;
    int32_t min_level_show_adsfull = 5;
    int32_t max_rate_count = 5;
    std::string text_des_rating;
    int32_t MaxCountMenuHome = 999;
    int32_t MaxCountMenuWin = 1;
    int32_t MaxCountMenuLose = 1;
    int32_t MaxCountPause = 999;

    // The values, or none with the reason in `why`.
    static std::optional<RemoteValues> Parse(std::string_view text, std::string& why);
    // Copies every value to its place.
    void ApplyTo(Configure& config, AdmobManager& ads) const;
};

namespace RemoteConfig {
// Where the last good answer is kept for the next start.
inline constexpr const char* kCacheKey = "RemoteConfig_LastGood";
}  // namespace RemoteConfig
