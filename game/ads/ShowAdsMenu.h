#pragma once
// The places that may show a full-screen advert, and the banner sizes.

#include <optional>
#include <string_view>

enum class ShowAdsMenu {
    MainMenu = 0,
    Map = 1,
    WorldSelect = 2,
    Gameplay = 3,
    Win = 4,
    Lose = 5,
    UpLevel = 6,
    Pause = 7,
    FreeCoin = 8
};

enum class BannerSize { Banner = 0, MediumRectangle = 1, FullBanner = 2, LeaderBoard = 3, SmartBanner = 4 };

// "Win" -> ShowAdsMenu::Win; none for a name that is no place.
std::optional<ShowAdsMenu> ShowAdsMenuFromName(std::string_view name);
std::string_view ShowAdsMenuName(ShowAdsMenu place);
