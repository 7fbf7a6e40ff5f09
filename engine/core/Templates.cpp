#include "engine/core/Templates.h"

#include <string>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
// Hashed: every piece and effect made looks its template up by path.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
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
