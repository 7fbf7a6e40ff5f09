#include "engine/core/Templates.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
// Hashed: every piece and effect made looks its template up by path (often twice: "is there
// one?", then the copy). Eight bytes a step: the paths are long and share their beginnings
// and endings ("Prefabs/Cookies/..._breaker"), so every byte counts, but a general-purpose
// string hash cost more than the rest of the look-up.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
        constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
        std::uint64_t h = s.size() * kMul;
        const char* p = s.data();
        size_t left = s.size();
        for (; left >= 8; left -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        }
        if (left) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, left);
            h = (h ^ w) * kMul;
        }
        return size_t(h ^ (h >> 32));
    }
};
struct Entry {
    Templates::Factory factory;
    const std::string* path;  // the copies' template path, shared by all of them
};
std::unordered_map<std::string, Entry, PathHash, std::equal_to<>>& Registry() {
    static std::unordered_map<std::string, Entry, PathHash, std::equal_to<>> r;
    return r;
}
}  // namespace

void Templates::Register(const std::string& path, Factory factory) {
    Registry()[path] = Entry{std::move(factory), GameObject::InternPath(path)};
}

bool Templates::Has(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

const std::string* Templates::Key(std::string_view path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second.path;
}

void Templates::Clear() {
    Registry().clear();
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent) {
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Debug::LogError("No template at " + std::string(path));
        return nullptr;
    }
    Engine& e = Engine::Current();
    e.BeginDeferAwake();
    const Entry& entry = it->second;
    GameObject* obj = entry.factory(parent);
    if (obj) {
        obj->name += "(Clone)";
        obj->m_templatePath = entry.path;
    }
    e.EndDeferAwake();
    return obj;
}

}  // namespace engine
