/*
 * Keeps downloaded pictures as files in one directory, named by key plus an extension chosen from
 * their first bytes. Store checks the key and the bytes, drops the previous copy, lets Trim make
 * room within the byte budget, and writes the file that Find later looks up. The directory itself
 * is the only index, so nothing has to be loaded or kept in step.
 */
#include "game/online/PictureCache.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"

namespace fs = std::filesystem;

namespace {

// Relies on LooksLikeImage having accepted the bytes: whatever is not PNG, JPEG or GIF is taken as
// WebP. Find must know each extension returned here.
const char* Extension(std::string_view bytes) {
    if (bytes.substr(0, 4) == "\x89PNG") return ".png";
    if (bytes.substr(0, 3) == "\xff\xd8\xff") return ".jpg";
    if (bytes.substr(0, 3) == "GIF") return ".gif";
    return ".webp";
}

}  // namespace

PictureCache::PictureCache(fs::path dir, std::uintmax_t budgetBytes)
    : m_dir(std::move(dir)), m_budget(budgetBytes) {}

bool PictureCache::LooksLikeImage(std::string_view b) {
    auto starts = [&](std::string_view magic) { return b.substr(0, magic.size()) == magic; };
    if (starts("\x89PNG\r\n\x1a\n")) return true;
    if (starts("\xff\xd8\xff")) return true;
    if (starts("GIF87a") || starts("GIF89a")) return true;
    // The size test comes first because substr(8, 4) throws on fewer than 8 bytes; the four bytes
    // between the two tags hold a length and are not compared.
    return b.size() >= 12 && starts("RIFF") && b.substr(8, 4) == "WEBP";
}

// The key becomes a file name, so separators and dots are refused and it cannot point outside the
// directory.
bool PictureCache::SafeKey(std::string_view key) {
    if (key.empty() || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// 64-bit FNV-1a written as 16 lowercase hex digits, filled from the right: a hash of 0x1a would
// give "000000000000001a". Changing it would orphan the files already stored.
std::string PictureCache::KeyOf(std::string_view address) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : address) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) key[size_t(i)] = kHex[h & 15];
    return key;
}

engine::SpriteRef PictureCache::SpriteOf(const fs::path& file, engine::Vector2 size) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->path = fs::absolute(file).string();
    sprite->size = size;
    return sprite;
}

std::optional<fs::path> PictureCache::Find(std::string_view key) const {
    if (!SafeKey(key) || !AcceptsKey(key)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : {".png", ".jpg", ".gif", ".webp"}) {
        fs::path p = m_dir / (std::string(key) + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::uintmax_t PictureCache::BytesUsed() const {
    std::error_code ec;
    std::uintmax_t total = 0;
    for (auto it = fs::directory_iterator(m_dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return total;
}

// Deletes the files written longest ago until the incoming bytes fit. With a budget of 100, files
// of 40, 30 and 20 and 30 incoming, removing the oldest (40) leaves 50 + 30, and the loop stops.
// Reading a picture does not renew its time.
void PictureCache::Trim(std::uintmax_t incoming) {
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
        // A file that could not be removed still counts, so the next one goes instead.
        if (fs::remove(e.path, ec)) total -= e.size;
    }
}

bool PictureCache::Store(std::string_view key, std::string_view bytes) {
    if (!SafeKey(key) || !AcceptsKey(key) || bytes.size() > kMaxPictureBytes || bytes.size() > m_budget ||
        !LooksLikeImage(bytes)) {
        engine::Debug::LogWarning("PictureCache: not an image, not kept");
        return false;
    }
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    // Removed before trimming so its bytes don't count, and because a new picture of another
    // format would otherwise sit beside it under the same key.
    if (auto old = Find(key)) fs::remove(*old, ec);
    Trim(bytes.size());
    const fs::path file = m_dir / (std::string(key) + Extension(bytes));
    // Find does not look for ".part", so a half-written picture is never returned; the inner block
    // closes the stream before the rename.
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            engine::Debug::LogWarning("PictureCache: could not write a picture");
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}
