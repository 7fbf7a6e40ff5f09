#pragma once
// PlayerPrefs on an SQLite file: one table (key, type, value), WAL journal, one transaction
// per Save, so a process killed at any moment leaves the last completed Save readable.

#include <memory>
#include <string>

#include "engine/prefs/PrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsBackend final : public PrefsBackend {
public:
    // Why Open gave none: the caller mends a damaged file, but never moves aside one that is
    // only out of reach.
    enum class Failure {
        None,
        Damaged,      // not a store, cut short, fails its integrity check, a directory
        ReadOnly,     // the file or its folder cannot be written
        Full,         // the disk is full
        Unavailable,  // anything else (a missing folder, an I/O error)
    };

    // Opens (or creates) the file and reads every entry. Returns none, after logging the
    // reason, when the file cannot be opened, is not a usable store, or cannot be written.
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::string& path, Failure* failure = nullptr);
    // Every entry that can still be read from the file, read-only and without changing it:
    // rows past a damaged page are looked for from the other end too.
    static PrefMap Salvage(const std::string& path);
    ~SqlitePrefsBackend() override;

    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefMap Load() override;
    bool Commit(bool clearAll, const std::vector<PrefChange>& changes) override;
    std::string Describe() const override { return m_path; }
    std::map<std::string, std::string, std::less<>> Unreadable() const override { return m_unreadable; }

private:
    SqlitePrefsBackend(std::string path, sqlite3* db) : m_path(std::move(path)), m_db(db) {}
    bool Prepare();
    bool Exec(const char* sql);
    void LogFailure(const char* what) const;

    std::string m_path;
    sqlite3* m_db = nullptr;
    PrefMap m_loaded;
    std::map<std::string, std::string, std::less<>> m_unreadable;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

}  // namespace engine
