#pragma once
// Downloaded pictures kept on disk under a size budget (the oldest go first). Only real images
// are kept and a picture appears whole or not at all, so a broken download never shows.
// Keys become file names, so only short lowercase letters-and-digits keys are taken.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

class PictureCache {
public:
    static constexpr std::uintmax_t kDefaultBudget = 8u << 20;
    static constexpr std::size_t kMaxPictureBytes = 1u << 20;

    explicit PictureCache(std::filesystem::path dir, std::uintmax_t budgetBytes = kDefaultBudget);
    virtual ~PictureCache() = default;

    // PNG, JPEG, GIF or WebP by their first bytes.
    static bool LooksLikeImage(std::string_view bytes);
    // A key of 1-64 characters from [0-9a-z].
    static bool SafeKey(std::string_view key);
    // A stable key for an address (FNV-1a 64, as hex).
    static std::string KeyOf(std::string_view address);

    // Stores a picture; false (nothing stored, one log line) for a bad key or bytes that are
    // not an image or are too big.
    bool Store(std::string_view key, std::string_view bytes);
    std::optional<std::filesystem::path> Find(std::string_view key) const;
    std::uintmax_t BytesUsed() const;
    // A picture of a kept file (outside the content folder, so by its absolute path).
    static engine::SpriteRef SpriteOf(const std::filesystem::path& file, engine::Vector2 size);
    const std::filesystem::path& dir() const { return m_dir; }

protected:
    // Further rules a cache puts on its keys.
    virtual bool AcceptsKey(std::string_view) const { return true; }

private:
    void Trim(std::uintmax_t incoming);

    std::filesystem::path m_dir;
    std::uintmax_t m_budget;
};
