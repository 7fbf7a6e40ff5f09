#include "engine/prefs/PlayerPrefs.h"

#include <bit>
#include <set>

#include "engine/core/Debug.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefsBackend.h"

namespace engine {
namespace {

struct PrefsState {
    std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefsBackend>();
    PrefMap view;
    // Keys set or deleted since the last Save; the view says which.
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

template <class T>
const T* Find(std::string_view key) {
    auto& view = State().view;
    auto it = view.find(key);
    return it == view.end() ? nullptr : std::get_if<T>(&it->second);
}

void MarkDirty(std::string_view key) {
    auto& dirty = State().dirty;
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

// Bitwise for floats: -0 must replace 0, and NaN equals itself.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    const auto* fa = std::get_if<float>(&a);
    const auto* fb = std::get_if<float>(&b);
    if (fa && fb) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(*fb);
    return a == b;
}

void Put(std::string_view key, PrefValue value) {
    auto& view = State().view;
    auto it = view.find(key);
    if (it == view.end()) {
        view.emplace(std::string(key), std::move(value));
    } else {
        // Games set the same value every frame; keep Save a no-op then.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    }
    MarkDirty(key);
}

void DropPending() {
    auto& s = State();
    if (s.clearAll || !s.dirty.empty()) {
        Debug::LogWarning("PlayerPrefs: dropping " + std::to_string(s.dirty.size()) +
                          (s.clearAll ? " unsaved changes and an unsaved DeleteAll" : " unsaved changes") +
                          " to " + s.backend->Describe());
    }
    s.dirty.clear();
    s.clearAll = false;
}

void Install(std::unique_ptr<PrefsBackend> backend) {
    auto& s = State();
    s.backend = std::move(backend);
    s.view = s.backend->Load();
    s.dirty.clear();
    s.clearAll = false;
}

}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    const auto* v = Find<int32_t>(key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const auto* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Put(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    auto& view = State().view;
    return view.find(key) != view.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& view = State().view;
    auto it = view.find(key);
    if (it == view.end()) return;
    view.erase(it);
    MarkDirty(key);
}

void PlayerPrefs::DeleteAll() {
    auto& s = State();
    s.view.clear();
    s.dirty.clear();
    s.clearAll = true;
}

bool PlayerPrefs::Save() {
    auto& s = State();
    if (!s.clearAll && s.dirty.empty()) return true;
    std::vector<PrefChange> changes;
    changes.reserve(s.dirty.size());
    for (const auto& key : s.dirty) {
        auto it = s.view.find(key);
        changes.push_back({key, it == s.view.end() ? nullptr : &it->second});
    }
    if (!s.backend->Commit(s.clearAll, changes)) return false;
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

void PlayerPrefs::UseMemory() {
    DropPending();
    Install(std::make_unique<MemoryPrefsBackend>());
}

bool PlayerPrefs::OpenFile(const std::string& path) {
    DropPending();
    // Close the old store before opening, so reopening the same file sees what it committed.
    State().backend = std::make_unique<MemoryPrefsBackend>();
    State().view.clear();
    auto backend = SqlitePrefsBackend::Open(path);
    if (!backend) {
        Debug::LogError("PlayerPrefs: keeping settings in memory only; nothing is saved this run");
        Install(std::make_unique<MemoryPrefsBackend>());
        return false;
    }
    Install(std::move(backend));
    return true;
}

bool PlayerPrefs::OpenDefault() {
    return OpenFile((DataDirectory() / kFileName).string());
}

void PlayerPrefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
    DropPending();
    Install(backend ? std::move(backend) : std::make_unique<MemoryPrefsBackend>());
}

void PlayerPrefs::Close() {
    UseMemory();
}

std::string PlayerPrefs::Backend() {
    return State().backend->Describe();
}

bool PlayerPrefs::HasUnsavedChanges() {
    auto& s = State();
    return s.clearAll || !s.dirty.empty();
}

bool MemoryPrefsBackend::Commit(bool clearAll, const std::vector<PrefChange>& changes) {
    if (clearAll) m_saved.clear();
    for (const auto& change : changes) {
        if (change.value) {
            m_saved.insert_or_assign(change.key, *change.value);
        } else {
            m_saved.erase(change.key);
        }
    }
    return true;
}

}  // namespace engine
