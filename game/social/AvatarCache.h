#pragma once
// Downloaded profile pictures on disk, one file per user, under <data dir>/avatars. The cache
// keeps at most a byte budget: storing a picture that would pass it removes the least
// recently stored ones first. Only real images are kept (a server's error page saved as a
// picture would draw as a broken square forever).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Sprite.h"

class AvatarCache {
public:
    static constexpr std::uintmax_t kDefaultBudget = 8u << 20;
    static constexpr std::size_t kMaxPictureBytes = 1u << 20;

    explicit AvatarCache(std::filesystem::path dir, std::uintmax_t budgetBytes = kDefaultBudget);
    // The cache of the game's data directory.
    static AvatarCache& Default();

    // Stores the picture of a user; false (nothing stored) for a bad id or bytes that are not
    // an image or are too big.
    bool Store(std::string_view userId, std::string_view bytes);
    // The file of a user's picture, when one is kept.
    std::optional<std::filesystem::path> Find(std::string_view userId) const;
    std::uintmax_t BytesUsed() const;
    // A picture of a cached file for the rows and the map (square, the avatar size).
    static engine::SpriteRef SpriteOf(const std::filesystem::path& file);
    const std::filesystem::path& dir() const { return m_dir; }

private:
    void Trim(std::uintmax_t incoming);

    std::filesystem::path m_dir;
    std::uintmax_t m_budget;
};
