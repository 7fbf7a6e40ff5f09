/*
 * Fits PictureCache to users' pictures: a folder of their own, digits as keys and one fixed sprite
 * size.
 */
#include "game/social/AvatarCache.h"

#include <algorithm>
#include <memory>

#include "engine/prefs/DataDir.h"

namespace fs = std::filesystem;

AvatarCache::AvatarCache(fs::path dir, std::uintmax_t budgetBytes)
    : PictureCache(std::move(dir), budgetBytes) {}

AvatarCache& AvatarCache::Default() {
    static std::unique_ptr<AvatarCache> cache;
    const fs::path dir = engine::DataDirectory() / "avatars";
    // A changed data directory replaces the cache and ends the old one, so callers should not keep
    // the returned reference.
    if (!cache || cache->dir() != dir) cache = std::make_unique<AvatarCache>(dir);
    return *cache;
}

engine::SpriteRef AvatarCache::SpriteOf(const fs::path& file) {
    return PictureCache::SpriteOf(file, {1.28f, 1.28f});
}

// User ids are numbers; anything else never becomes a file name.
bool AvatarCache::AcceptsKey(std::string_view id) const {
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
