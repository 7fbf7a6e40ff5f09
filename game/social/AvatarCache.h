#pragma once
// Users' pictures from the social network, kept on disk by user id (numbers only).

#include <filesystem>
#include <string_view>

#include "engine/core/Sprite.h"
#include "game/online/PictureCache.h"

class AvatarCache : public PictureCache {
public:
    explicit AvatarCache(std::filesystem::path dir, std::uintmax_t budgetBytes = kDefaultBudget);
    // The cache of the game's data directory.
    static AvatarCache& Default();
    // A picture of a cached file for the rows and the map (square, the avatar size).
    static engine::SpriteRef SpriteOf(const std::filesystem::path& file);

protected:
    bool AcceptsKey(std::string_view userId) const override;
};
