#pragma once
// The game's persistent key-value store of 32-bit ints, 32-bit floats and UTF-8 strings.
//
// Reads and writes go to an in-memory view at once; Save() writes every change since the last
// Save to the backend as one transaction. Changes not saved are lost if the process dies or
// the backend is closed. Getting a key stored with another type gives the default.
// Called from the game thread only.

#include <cstdint>
#include <memory>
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
    static bool Save();

    // Backend choice. Each drops unsaved changes of the backend in use (with a warning) and
    // loads the new backend's entries into the view.
    static void UseMemory();
    // The SQLite store at `path`. On any open error: logs it, uses memory instead (the game
    // goes on, nothing is kept) and returns false. The file itself is left as it was.
    static bool OpenFile(const std::string& path);
    // OpenFile(DataDirectory() / kFileName).
    static bool OpenDefault();
    static void UseBackend(std::unique_ptr<PrefsBackend> backend);
    // Back to an empty memory store, as at start-up.
    static void Close();

    // Which backend is in use ("memory" or the file's path), and whether changes are pending.
    static std::string Backend();
    static bool HasUnsavedChanges();
};

}  // namespace engine
