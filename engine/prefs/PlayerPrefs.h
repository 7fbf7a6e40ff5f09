#pragma once
// The game's persistent key-value store of 32-bit ints, 32-bit floats and UTF-8 strings.
//
// Reads and writes go to an in-memory view at once; Save() writes every change since the last
// Save to the backend as one transaction. Changes not saved are lost if the process dies or
// the backend is closed. Getting a key stored with another type gives the default.
// Called from the game thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "prefs.db";

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the changes since the last Save in one transaction. On failure (logged) the
    // changes stay pending and the next Save tries again. Returns whether they were written.
    // Inside a Batch it only asks the batch to save when it ends.
    static bool Save();

    // One player action, one transaction: every Save asked for while a Batch lives (by any
    // code, nested batches included) is held back, and the outermost batch's end saves once.
    // A process killed before that keeps none of the action's changes.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Writes of `key` become read-modify-writes: when another writer changed the stored value
    // since this process read or wrote it, Save asks `merger` what to write, inside the write
    // transaction, and hands it the result once stored. None removes the merger; the merger
    // must outlive its registration.
    static void SetMerger(std::string_view key, PrefsMerger* merger);

    // Backend choice. Each drops unsaved changes of the backend in use (with a warning) and
    // loads the new backend's entries into the view.
    static void UseMemory();
    // The SQLite store at `path`. On any open error: logs it, uses memory instead (the game
    // goes on, nothing is kept) and returns false. The file itself is left as it was.
    static bool OpenFile(const std::string& path);
    // The player's store at `path`, mended where it can be. A damaged file (or a directory in
    // its place) is moved aside under a timestamped name and a fresh store gets every entry
    // that could still be read from it. A store that cannot be written (read-only file or
    // folder, full disk) is read into memory: progress shows, nothing is kept. Each case leaves
    // a Notice for the player. Returns whether changes will reach a file.
    static bool OpenRecovering(const std::string& path);
    // OpenRecovering(DataDirectory() / kFileName).
    static bool OpenDefault();
    static void UseBackend(std::unique_ptr<PrefsBackend> backend);
    // Back to an empty memory store, as at start-up.
    static void Close();

    // Which backend is in use ("memory" or the file's path), and whether changes are pending.
    static std::string Backend();
    static bool HasUnsavedChanges();

    // The raw text of what is stored under `key` when GetString cannot give it: a number, or a
    // row the store could not read as any of its types (a NULL, an unknown type tag, a number
    // under the text tag). None when the key holds text or nothing. Lets the owner of a text
    // key treat such a row as damaged instead of absent.
    static std::optional<std::string> UnreadableEntry(std::string_view key);

    // What the player should be told about the store, once: it was mended at open, or saving
    // does not work (also the first Save that fails). Empty when all is well; taking it clears it.
    static std::string TakeNotice();
    // Whether a notice is waiting (it stays until taken).
    static bool HasNotice();
};

}  // namespace engine
