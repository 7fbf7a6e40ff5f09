#include "engine/prefs/SqlitePrefsBackend.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// Another copy of the game saving at the same moment is the only contention we expect.
constexpr int kBusyTimeoutMs = 1000;

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    int size = sqlite3_column_bytes(stmt, col);
    return text ? std::string(text, size_t(size)) : std::string();
}

// A row as one of our values, or none when its type tag and storage do not agree.
std::optional<PrefValue> RowValue(sqlite3_stmt* stmt) {
    const std::string type = ColumnText(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return PrefValue(int32_t(v));
    } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        return PrefValue(float(sqlite3_column_double(stmt, 2)));
    } else if (type == kTypeFloat && storage == SQLITE_NULL) {
        // SQLite stores NaN as NULL.
        return PrefValue(std::numeric_limits<float>::quiet_NaN());
    } else if (type == kTypeString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
        return PrefValue(ColumnText(stmt, 2));
    }
    return std::nullopt;
}

SqlitePrefsBackend::Failure Classify(int rc, const std::string& path) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return SqlitePrefsBackend::Failure::Damaged;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return SqlitePrefsBackend::Failure::ReadOnly;
        case SQLITE_FULL:
            return SqlitePrefsBackend::Failure::Full;
        case SQLITE_CANTOPEN: {
            namespace fs = std::filesystem;
            std::error_code ec;
            if (fs::is_directory(path, ec)) return SqlitePrefsBackend::Failure::Damaged;
            const fs::path folder = fs::path(path).parent_path();
            if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
                return SqlitePrefsBackend::Failure::Unavailable;
            return SqlitePrefsBackend::Failure::ReadOnly;
        }
        default:
            return SqlitePrefsBackend::Failure::Unavailable;
    }
}

}  // namespace

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::Open(const std::string& path, Failure* failure) {
    Failure ignored = Failure::None;
    Failure& why = failure ? *failure : ignored;
    why = Failure::None;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Debug::LogError("PlayerPrefs: cannot open " + path + ": " +
                        (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        why = Classify(db ? sqlite3_extended_errcode(db) : rc, path);
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqlitePrefsBackend> backend(new SqlitePrefsBackend(path, db));
    if (sqlite3_db_readonly(db, "main") == 1) {
        Debug::LogError("PlayerPrefs: cannot open " + path + ": the file is read-only");
        why = Failure::ReadOnly;
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const auto fail = [&](const char* what) {
        backend->LogFailure(what);
        why = Classify(sqlite3_extended_errcode(db), path);
        return nullptr;
    };

    // WAL: a commit is one append to the log, and a torn append is ignored on the next open,
    // so a kill mid-Save leaves the previous Save intact. synchronous=FULL syncs the log on
    // every commit; NORMAL would survive a killed process but could lose the last Save on a
    // power cut, and a Save is rare enough that one fsync costs nothing noticeable.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(stmt);
        return fail("cannot open");
    }
    std::string mode = ColumnText(stmt, 0);
    sqlite3_finalize(stmt);
    if (mode != "wal") {
        // The rollback journal is just as safe, only slower; it happens on file systems
        // without shared memory.
        Debug::LogWarning("PlayerPrefs: " + path + " stays in journal mode '" + mode + "'");
    }
    if (!backend->Exec("PRAGMA synchronous=FULL") ||
        !backend->Exec(
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)") ||
        !backend->Prepare()) {
        return fail("cannot open");
    }

    // A damaged index can pass every read and then fail every write; the store is small, so
    // the whole check costs little and catches it before the first Save is lost.
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    const std::string verdict = rc == SQLITE_ROW ? ColumnText(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    if (verdict != "ok") {
        if (rc != SQLITE_ROW) return fail("cannot check");
        Debug::LogError("PlayerPrefs: " + path + " fails its integrity check: " + verdict);
        why = Failure::Damaged;
        return nullptr;
    }

    // Read everything now: a damaged table shows up here rather than on some later Get.
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        std::string key = ColumnText(stmt, 0);
        if (auto value = RowValue(stmt)) {
            backend->m_loaded.emplace(std::move(key), std::move(*value));
            continue;
        }
        // Not ours to interpret (a newer build, a hand edit): leave the row alone, but let the
        // key's owner see it.
        Debug::LogWarning("PlayerPrefs: ignoring entry '" + key + "' of type '" + ColumnText(stmt, 1) +
                          "' in " + path);
        backend->m_unreadable.emplace(std::move(key), sqlite3_column_type(stmt, 2) == SQLITE_NULL
                                                          ? std::string("null")
                                                          : ColumnText(stmt, 2));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        return fail("cannot read");
    }
    sqlite3_finalize(stmt);
    return backend;
}

PrefMap SqlitePrefsBackend::Salvage(const std::string& path) {
    PrefMap found;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return found;
    // Plain read-only first (it sees the log's commits); immutable when the folder does not
    // even allow the log's index to be made.
    const std::string uris[] = {"file:" + path + "?mode=ro", "file:" + path + "?immutable=1"};
    for (const auto& uri : uris) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            continue;
        }
        bool anyRead = false;
        for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY rowid",
                                "SELECT key, type, value FROM prefs ORDER BY rowid DESC"}) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
                sqlite3_finalize(stmt);
                break;
            }
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                anyRead = true;
                if (auto value = RowValue(stmt)) found.emplace(ColumnText(stmt, 0), std::move(*value));
            }
            sqlite3_finalize(stmt);
            if (rc == SQLITE_DONE) break;  // read whole: no need for the other end
        }
        sqlite3_close(db);
        if (anyRead) break;
    }
    return found;
}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_deleteAll);
    sqlite3_finalize(m_select);
    sqlite3_close_v2(m_db);
}

bool SqlitePrefsBackend::Prepare() {
    return sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                              &m_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM prefs WHERE key = ?1", -1, &m_delete, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM prefs", -1, &m_deleteAll, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM prefs WHERE key = ?1", -1, &m_select,
                              nullptr) == SQLITE_OK;
}

bool SqlitePrefsBackend::Exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqlitePrefsBackend::LogFailure(const char* what) const {
    Debug::LogError(std::string("PlayerPrefs: ") + what + " " + m_path + ": " + sqlite3_errmsg(m_db));
}

PrefMap SqlitePrefsBackend::Load() {
    return std::move(m_loaded);
}

bool SqlitePrefsBackend::Commit(bool clearAll, const std::vector<PrefChange>& changes) {
    // IMMEDIATE takes the write lock up front, so a busy store fails here and not halfway.
    if (!Exec("BEGIN IMMEDIATE")) {
        LogFailure("cannot save to");
        return false;
    }
    auto step = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    // Read-modify-write of merged keys, inside the transaction that holds the write lock.
    const auto storedNow = [&](const std::string& key, bool& readable) -> std::optional<PrefValue> {
        sqlite3_bind_text64(m_select, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        std::optional<PrefValue> found;
        const int rc = sqlite3_step(m_select);
        readable = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (rc == SQLITE_ROW) found = RowValue(m_select);
        sqlite3_reset(m_select);
        sqlite3_clear_bindings(m_select);
        return found;
    };
    bool ok = !clearAll || step(m_deleteAll);
    for (size_t i = 0; ok && i < changes.size(); ++i) {
        const auto& key = changes[i].key;
        const PrefValue* value = changes[i].value;
        changes[i].merged.reset();
        if (value && changes[i].merger && !clearAll) {
            const auto stored = storedNow(key, ok);
            const PrefValue* base = changes[i].base;
            const bool unchanged = stored ? (base && *base == *stored) : !base;
            if (ok && !unchanged) {
                changes[i].merged = changes[i].merger->Merge(key, base, stored ? &*stored : nullptr, *value);
                value = &*changes[i].merged;
            }
            if (!ok) break;
        }
        sqlite3_stmt* stmt = value ? m_upsert : m_delete;
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const auto* v = value ? std::get_if<int32_t>(value) : nullptr) {
            sqlite3_bind_text(stmt, 2, kTypeInt, -1, SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 3, *v);
        } else if (const auto* f = value ? std::get_if<float>(value) : nullptr) {
            sqlite3_bind_text(stmt, 2, kTypeFloat, -1, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 3, double(*f));
        } else if (const auto* s = value ? std::get_if<std::string>(value) : nullptr) {
            sqlite3_bind_text(stmt, 2, kTypeString, -1, SQLITE_STATIC);
            sqlite3_bind_text64(stmt, 3, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        ok = step(stmt);
    }
    if (ok) ok = Exec("COMMIT");
    if (!ok) {
        LogFailure("cannot save to");
        // A failed COMMIT can leave the transaction open; nothing of this batch may stay.
        if (!sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
        return false;
    }
    return true;
}

}  // namespace engine
