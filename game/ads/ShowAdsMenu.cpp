/*
 * Converts between a place and its name by position in one table, so the table's order has to
 * follow the enum's values.
 */
#include "game/ads/ShowAdsMenu.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 9> kNames{"MainMenu", "Map",     "WorldSelect", "Gameplay", "Win",
                                                 "Lose",     "UpLevel", "Pause",       "FreeCoin"};
}

std::optional<ShowAdsMenu> ShowAdsMenuFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return ShowAdsMenu(i);
    return std::nullopt;
}

std::string_view ShowAdsMenuName(ShowAdsMenu place) {
    // A negative value becomes a huge index here and so also gets "?".
    const size_t i = size_t(place);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}
