#include "game/social/AvatarCache.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/DataDir.h"
#include "game/social/SocialAnswers.h"

namespace fs = std::filesystem;

namespace {

// User ids are numbers; anything else never becomes a file name.
bool SafeId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const char* Extension(std::string_view bytes) {
    if (bytes.substr(0, 4) == "\x89PNG") return ".png";
    if (bytes.substr(0, 3) == "\xff\xd8\xff") return ".jpg";
    if (bytes.substr(0, 3) == "GIF") return ".gif";
    return ".webp";
}

}  // namespace

AvatarCache::AvatarCache(fs::path dir, std::uintmax_t budgetBytes)
    : m_dir(std::move(dir)), m_budget(budgetBytes) {}

AvatarCache& AvatarCache::Default() {
    static std::unique_ptr<AvatarCache> cache;
    const fs::path dir = engine::DataDirectory() / "avatars";
    if (!cache || cache->dir() != dir) cache = std::make_unique<AvatarCache>(dir);
    return *cache;
}

engine::SpriteRef AvatarCache::SpriteOf(const fs::path& file) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->path = fs::absolute(file).string();  // outside the content folder: an absolute path
    sprite->size = {1.28f, 1.28f};
    return sprite;
}

std::optional<fs::path> AvatarCache::Find(std::string_view userId) const {
    if (!SafeId(userId)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : {".png", ".jpg", ".gif", ".webp"}) {
        fs::path p = m_dir / (std::string(userId) + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::uintmax_t AvatarCache::BytesUsed() const {
    std::error_code ec;
    std::uintmax_t total = 0;
    for (auto it = fs::directory_iterator(m_dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return total;
}

void AvatarCache::Trim(std::uintmax_t incoming) {
    struct Entry {
        fs::path path;
        fs::file_time_type time;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(m_dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        entries.push_back({it->path(), it->last_write_time(ec), it->file_size(ec)});
        total += entries.back().size;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& e : entries) {
        if (total + incoming <= m_budget) break;
        if (fs::remove(e.path, ec)) total -= e.size;
    }
}

bool AvatarCache::Store(std::string_view userId, std::string_view bytes) {
    if (!SafeId(userId) || bytes.size() > kMaxPictureBytes || bytes.size() > m_budget ||
        !SocialAnswers::LooksLikeImage(bytes)) {
        engine::Debug::LogWarning("AvatarCache: not an image, not kept");
        return false;
    }
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    if (auto old = Find(userId)) fs::remove(*old, ec);
    Trim(bytes.size());
    const fs::path file = m_dir / (std::string(userId) + Extension(bytes));
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            engine::Debug::LogWarning("AvatarCache: could not write a picture");
            fs::remove(part, ec);
            return false;
        }
    }
    // A picture appears whole or not at all.
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}
