#pragma once
// Where PlayerPrefs keeps its values between runs. PlayerPrefs owns the in-memory view; a
// backend only loads the stored entries once and writes batches of changes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Decides what to write for a key that another writer (a tool sharing the folder) changed
// since this process last read or wrote it. Called inside the write transaction, so nothing
// can change the stored value between the read and the write.
class PrefsMerger {
public:
    virtual ~PrefsMerger() = default;
    // `base`: the value this process last read or wrote (none: absent); `stored`: what the
    // store holds now (none: absent); `mine`: what this process is writing. Answers the value
    // to write instead of `mine`.
    virtual PrefValue Merge(std::string_view key, const PrefValue* base, const PrefValue* stored,
                            const PrefValue& mine) const = 0;
    // The merged value reached the store: the owner takes it over.
    virtual void Adopt(std::string_view key, const PrefValue& merged) = 0;
};

// One change of a batch: a value to store under `key`, or none to remove the key. With a
// merger, a backend shared with other writers reads the key inside the transaction and writes
// the merged value when the stored one is no longer `base`, leaving that value in `merged`.
struct PrefChange {
    std::string key;
    const PrefValue* value = nullptr;
    const PrefValue* base = nullptr;
    const PrefsMerger* merger = nullptr;
    mutable std::optional<PrefValue> merged;
};

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    // Every stored entry. Called once, right after the backend is made.
    virtual PrefMap Load() = 0;
    // Applies a batch all-or-nothing: when `clearAll`, every stored entry goes first.
    // Returns false (and logs why) if nothing was written.
    virtual bool Commit(bool clearAll, const std::vector<PrefChange>& changes) = 0;
    // For log lines: "memory" or the file's path.
    virtual std::string Describe() const = 0;
    // Stored rows Load could not give as a value, by key, as raw text.
    virtual std::map<std::string, std::string, std::less<>> Unreadable() const { return {}; }
};

// Keeps saved entries for the life of the object only: tests and headless runs.
class MemoryPrefsBackend final : public PrefsBackend {
public:
    MemoryPrefsBackend() = default;
    // Starts with these entries, as if saved (a store read but not writable).
    explicit MemoryPrefsBackend(PrefMap saved, std::string describe = "memory")
        : m_saved(std::move(saved)), m_describe(std::move(describe)) {}
    PrefMap Load() override { return m_saved; }
    bool Commit(bool clearAll, const std::vector<PrefChange>& changes) override;
    std::string Describe() const override { return m_describe; }

private:
    PrefMap m_saved;
    std::string m_describe = "memory";
};

}  // namespace engine
