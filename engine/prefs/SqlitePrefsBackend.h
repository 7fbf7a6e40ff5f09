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
    // Opens (or creates) the file and reads every entry. Returns none, after logging the
    // reason, when the file cannot be opened, is not a usable store, or cannot be written.
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::string& path);
    ~SqlitePrefsBackend() override;

    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefMap Load() override;
    bool Commit(bool clearAll, const std::vector<PrefChange>& changes) override;
    std::string Describe() const override { return m_path; }

private:
    SqlitePrefsBackend(std::string path, sqlite3* db) : m_path(std::move(path)), m_db(db) {}
    bool Prepare();
    bool Exec(const char* sql);
    void LogFailure(const char* what) const;

    std::string m_path;
    sqlite3* m_db = nullptr;
    PrefMap m_loaded;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
};

}  // namespace engine
