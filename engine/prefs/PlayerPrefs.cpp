/*
 * Serves typed settings from an in-memory view and writes the changes to a replaceable backend
 * when Save is called. Setters and deletes alter the view and note the key as dirty; Save turns
 * the dirty keys into one Commit and, if that succeeds, brings the saved copy and the view up to
 * date. Opening or switching a store goes through Install, which reloads everything and drops
 * changes not yet saved. OpenRecovering adds the handling of stores that can't be opened normally.
 * All of it shares the single PrefsState.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <bit>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefsBackend.h"

namespace engine {
namespace {

// The backend is never null: it starts as a memory store, so settings work before any file is
// opened, and each switch puts another in its place. Mergers and the batch depth outlive a change
// of store.
struct PrefsState {
    std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefsBackend>();
    PrefMap view;
    // Keys set or deleted since the last Save; the view says which.
    std::set<std::string, std::less<>> dirty;
    // A DeleteAll is waiting for Save; it takes effect before the dirty keys are written.
    bool clearAll = false;
    // Text by key, as the backend's Unreadable() reported it; an entry goes once Put gives its key
    // a new value.
    std::map<std::string, std::string, std::less<>> unreadable;
    // What the backend holds as far as this process knows (loaded, then committed): the base
    // of a merge.
    PrefMap saved;
    // Not owned. A merger must be unregistered through SetMerger(key, nullptr) before it is
    // destroyed, since Save calls through these pointers.
    std::map<std::string, PrefsMerger*, std::less<>> mergers;
    int batchDepth = 0;
    bool saveHeld = false;  // a Save was asked for inside the open batch
    std::string notice;     // for the player, until taken
    bool saveFailureTold = false;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

// A value of another type counts as missing, so GetInt on a key that holds a float returns the
// default. The pointer leads into the view and lasts only until that entry is removed or replaced.
template <class T>
const T* Find(std::string_view key) {
    auto& view = State().view;
    auto it = view.find(key);
    return it == view.end() ? nullptr : std::get_if<T>(&it->second);
}

// The lookup comes first so that marking a key again doesn't build a std::string.
void MarkDirty(std::string_view key) {
    auto& dirty = State().dirty;
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

// Bitwise for floats: -0 must replace 0, and NaN equals itself.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // Values of different types reach the variant's own comparison and differ there, so an int 1
    // set over a float 1 is stored as a change.
    const auto* fa = std::get_if<float>(&a);
    const auto* fb = std::get_if<float>(&b);
    if (fa && fb) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(*fb);
    return a == b;
}

void Put(std::string_view key, PrefValue value) {
    if (auto odd = State().unreadable.find(key); odd != State().unreadable.end())
        State().unreadable.erase(odd);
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

// Pending changes are discarded, not written, so a caller that wants them must Save before
// switching stores. This has to run while the old backend is still in place, because the warning
// describes it.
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

// Expects a non-null backend. The view and the saved copy start out equal, with nothing dirty. The
// notice is left alone, so one the player hasn't seen yet survives the switch.
void Install(std::unique_ptr<PrefsBackend> backend) {
    auto& s = State();
    s.backend = std::move(backend);
    s.view = s.backend->Load();
    s.saved = s.view;
    s.unreadable = s.backend->Unreadable();
    s.saveFailureTold = false;  // each store tells its own first failure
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

// A missing key isn't marked, so deleting it again leaves Save with nothing to do.
void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& view = State().view;
    auto it = view.find(key);
    if (it == view.end()) return;
    view.erase(it);
    MarkDirty(key);
}

// Earlier dirty keys are covered by the clear, and only later ones matter: DeleteAll, SetInt("a",
// 1), Save commits a clear followed by a=1, which leaves "a" as the only entry.
void PlayerPrefs::DeleteAll() {
    auto& s = State();
    s.view.clear();
    s.dirty.clear();
    s.clearAll = true;
}

// Returns true without writing while a batch is open; the outermost Batch then saves when it ends.
// On failure the dirty keys and a waiting DeleteAll are kept, so the next Save tries them all
// again.
bool PlayerPrefs::Save() {
    auto& s = State();
    if (s.batchDepth > 0) {
        s.saveHeld = true;
        return true;
    }
    if (!s.clearAll && s.dirty.empty()) return true;
    std::vector<PrefChange> changes;
    changes.reserve(s.dirty.size());
    for (const auto& key : s.dirty) {
        auto it = s.view.find(key);
        PrefChange change;
        change.key = key;
        // Points into the view, as base points into the saved copy, so neither map's entries may
        // change before Commit returns. Null means the key was deleted.
        change.value = it == s.view.end() ? nullptr : &it->second;
        if (auto m = s.mergers.find(key); m != s.mergers.end()) {
            auto base = s.saved.find(key);
            change.base = base == s.saved.end() ? nullptr : &base->second;
            change.merger = m->second;
        }
        changes.push_back(std::move(change));
    }
    if (!s.backend->Commit(s.clearAll, changes)) {
        // The player is told once per store; later failures still return false but leave the
        // notice alone.
        if (!s.saveFailureTold) {
            s.saveFailureTold = true;
            s.notice =
                "Your progress cannot be saved right now (the disk may be full or read-only). "
                "The game goes on; see the log file for details.";
        }
        return false;
    }
    if (s.clearAll) s.saved.clear();
    for (const auto& change : changes) {
        // A merged value takes precedence, because that is what the store now holds and what the
        // next merge must start from.
        const PrefValue* written = change.merged ? &*change.merged : change.value;
        if (written)
            s.saved.insert_or_assign(change.key, *written);
        else
            s.saved.erase(change.key);
    }
    // Cleared before the owners are told, so a value set from inside Adopt counts as a new change
    // and waits for the next Save.
    s.dirty.clear();
    s.clearAll = false;
    // Owners take over what another writer's changes made of theirs.
    for (const auto& change : changes) {
        if (!change.merged) continue;
        // Written straight into the view and not through Put, since the store already has this
        // value and the key must not become dirty.
        s.view.insert_or_assign(change.key, *change.merged);
        if (auto m = s.mergers.find(change.key); m != s.mergers.end())
            m->second->Adopt(change.key, *change.merged);
    }
    return true;
}

// A second merger for the same key replaces the first; nullptr removes it, and does nothing if
// none was registered.
void PlayerPrefs::SetMerger(std::string_view key, PrefsMerger* merger) {
    auto& mergers = State().mergers;
    if (merger)
        mergers.insert_or_assign(std::string(key), merger);
    else if (auto it = mergers.find(key); it != mergers.end())
        mergers.erase(it);
}

void PlayerPrefs::UseMemory() {
    DropPending();
    Install(std::make_unique<MemoryPrefsBackend>());
}

// Does no salvaging: when the file can't be opened, the settings start empty in memory and no
// notice is left for the player.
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

PlayerPrefs::Batch::Batch() {
    ++State().batchDepth;
}

// Batches nest, and only the end of the outermost one saves, and then only if Save was called
// inside. The result has no caller to go to, so a failure shows through the notice and
// HasUnsavedChanges.
PlayerPrefs::Batch::~Batch() {
    auto& s = State();
    if (--s.batchDepth > 0 || !s.saveHeld) return;
    s.saveHeld = false;
    Save();
}

namespace {

// "prefs.db.damaged-20240306-140709": sorts by time, and a second damage the same second
// gets a number.
std::filesystem::path AsideName(const std::filesystem::path& path) {
    char stamp[32] = "unknown-time";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::filesystem::path aside = path.string() + ".damaged-" + stamp;
    std::error_code ec;
    // Counting starts at 2, so the names run ...-140709, ...-140709-2, ...-140709-3. The limit on
    // n ends the search in any case.
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = path.string() + ".damaged-" + stamp + "-" + std::to_string(n);
    return aside;
}

// Moves the store and its log files aside. False when the store itself could not be moved.
bool MoveAside(const std::filesystem::path& path, const std::filesystem::path& aside) {
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Debug::LogError("PlayerPrefs: cannot move the damaged " + path.string() + " aside: " + ec.message());
        return false;
    }
    // SQLite finds these files by the database's name. Left behind, they would be taken for part
    // of the new store made at the same path; moved under the new name, they stay with the old
    // one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        const std::filesystem::path part = path.string() + suffix;
        if (std::filesystem::exists(part, ignored))
            std::filesystem::rename(part, aside.string() + suffix, ignored);
    }
    return true;
}

// Keeps the entries usable for this run only. Save goes on returning true, because the memory
// store accepts each commit, so the notice is what tells the player.
void ReadIntoMemory(const std::string& path, PrefMap entries, const std::string& notice) {
    Debug::LogError("PlayerPrefs: " + path + " is read (" + std::to_string(entries.size()) +
                    " entries) but nothing is saved this run");
    Install(std::make_unique<MemoryPrefsBackend>(std::move(entries)));
    State().notice = notice;
    // Set after Install, which resets the flag; the player has already been told that nothing is
    // saved.
    State().saveFailureTold = true;
}

}  // namespace

// True means a file store is in use, either opened as it was or rebuilt after damage; false means
// this run works from memory. A full or read-only store is still read for its entries, other
// failures start empty, and only damage leads to moving the file and making a new one.
bool PlayerPrefs::OpenRecovering(const std::string& path) {
    DropPending();
    // The old store is let go before the file is opened, as in OpenFile.
    State().backend = std::make_unique<MemoryPrefsBackend>();
    State().view.clear();
    State().unreadable.clear();
    SqlitePrefsBackend::Failure why = SqlitePrefsBackend::Failure::None;
    if (auto backend = SqlitePrefsBackend::Open(path, &why)) {
        Install(std::move(backend));
        return true;
    }
    using Failure = SqlitePrefsBackend::Failure;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (why == Failure::ReadOnly || why == Failure::Full) {
        ReadIntoMemory(path, SqlitePrefsBackend::Salvage(path),
                       why == Failure::Full
                           ? "The disk is full: your progress is shown, but nothing can be saved until "
                             "there is room. Free some space and restart the game."
                           : "Your progress is shown, but it cannot be saved: " + folder + " is read-only.");
        return false;
    }
    if (why != Failure::Damaged) {
        ReadIntoMemory(path, {},
                       "Your progress cannot be saved: " + folder + " cannot be used (see the log).");
        return false;
    }
    // Read before the move, while the file is still at this path.
    PrefMap kept = SqlitePrefsBackend::Salvage(path);
    const std::filesystem::path aside = AsideName(path);
    if (!MoveAside(path, aside)) {
        ReadIntoMemory(
            path, std::move(kept),
            "Your saved progress is damaged and cannot be mended here; nothing is saved this run.");
        return false;
    }
    auto fresh = SqlitePrefsBackend::Open(path);
    if (!fresh) {
        ReadIntoMemory(path, std::move(kept),
                       "Your saved progress was damaged and a new one cannot be made; "
                       "nothing is saved this run.");
        return false;
    }
    std::vector<PrefChange> changes;
    changes.reserve(kept.size());
    for (const auto& [key, value] : kept) {
        changes.emplace_back();
        changes.back().key = key;
        // Points into kept, which must stay unchanged until Commit has run. No base or merger is
        // given, since the new store has no earlier values to merge with.
        changes.back().value = &value;
    }
    const bool stored = fresh->Commit(false, changes);
    Install(std::move(fresh));
    // The fresh store loaded before the entries went in; the view takes them as saved, or as
    // pending changes for the next Save when they could not be stored.
    for (auto& [key, value] : kept) {
        // The copy into saved comes before the move into the view below, which empties value.
        if (stored)
            State().saved.insert_or_assign(key, value);
        else
            MarkDirty(key);
        State().view.insert_or_assign(key, std::move(value));
    }
    if (!stored) Debug::LogError("PlayerPrefs: the entries read back could not be stored yet");
    // Only the values were moved out of kept, so its size still gives the number of entries.
    Debug::LogError("PlayerPrefs: " + path + " was damaged; moved to " + aside.string() + ", " +
                    std::to_string(kept.size()) + " entries read back into a new store");
    State().notice =
        "Your saved progress was damaged. Everything that could be read was kept; the old file is " +
        aside.filename().string() + " in " + folder + ".";
    return true;
}

// The directory is looked up at this moment, so an override has to be set before the call.
bool PlayerPrefs::OpenDefault() {
    return OpenRecovering((DataDirectory() / kFileName).string());
}

// Gives a text form of what GetString can't return: a number in the view is converted, so an int 7
// gives "7", and otherwise the backend's unreadable text is used, if there is any.
std::optional<std::string> PlayerPrefs::UnreadableEntry(std::string_view key) {
    if (const auto* i = Find<int32_t>(key)) return std::to_string(*i);
    if (const auto* f = Find<float>(key)) return std::to_string(*f);
    auto& unreadable = State().unreadable;
    auto it = unreadable.find(key);
    if (it == unreadable.end()) return std::nullopt;
    return it->second;
}

// Leaves the notice empty, so each is shown once. There is room for just one, and a newer notice
// replaces one not yet taken.
std::string PlayerPrefs::TakeNotice() {
    return std::exchange(State().notice, std::string());
}

bool PlayerPrefs::HasNotice() {
    return !State().notice.empty();
}

// A null backend selects an empty memory store.
void PlayerPrefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
    DropPending();
    Install(backend ? std::move(backend) : std::make_unique<MemoryPrefsBackend>());
}

// Doesn't save: changes still pending are dropped with a warning.
void PlayerPrefs::Close() {
    UseMemory();
}

std::string PlayerPrefs::Backend() {
    return State().backend->Describe();
}

// Tracks keys touched, not values: with 5 saved, setting 6 and then 5 again still counts as
// unsaved.
bool PlayerPrefs::HasUnsavedChanges() {
    auto& s = State();
    return s.clearAll || !s.dirty.empty();
}

// Clears before applying the changes, the order DeleteAll relies on. Base and merger are ignored
// and merged stays unset, so Save has nothing to adopt.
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
