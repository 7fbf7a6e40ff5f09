// SQLite in WAL mode: one writer connection behind a mutex (SQLite takes one writer at a time
// anyway; queueing here instead of in busy retries means a write never fails for being second)
// and a small pool of reader connections that see the last commit without waiting for writers.

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "server/Database.h"

namespace server {
namespace {

std::string ToSqlite(std::string_view sql) {
    std::string out(sql);
    for (char& c : out)
        if (c == '$') c = '?';  // "$3" and "?3" both name the third value
    return out;
}

class Connection final : public Session {
public:
    Connection(const std::filesystem::path& file, bool readOnly) {
        const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                          SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DatabaseError("cannot open " + file.string() + ": " + why);
        }
        sqlite3_busy_timeout(m_db, 5000);
        if (!readOnly) {
            Exec("PRAGMA journal_mode=WAL");
            // FULL: a commit is on the disk before the answer leaves, so an acknowledged write
            // survives a power cut too, not only a crash of this process.
            Exec("PRAGMA synchronous=FULL");
        }
        Exec("PRAGMA foreign_keys=ON");
    }
    ~Connection() override {
        for (auto& [sql, stmt] : m_cache) sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    Rows Exec(std::string_view sql, const std::vector<Value>& params = {}) override {
        sqlite3_stmt* stmt = Prepare(sql);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc;
            if (const auto* n = std::get_if<int64_t>(&params[i]))
                rc = sqlite3_bind_int64(stmt, index, *n);
            else {
                const auto& s = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) Fail("bind");
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(stmt);
                Fail("step");
            }
            Row row;
            const int n = sqlite3_column_count(stmt);
            row.cells.reserve(n);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.cells.emplace_back();
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.cells.emplace_back(std::string(text, sqlite3_column_bytes(stmt, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

private:
    sqlite3_stmt* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
        const std::string text = ToSqlite(sql);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail("prepare");
        m_cache.emplace(std::move(key), stmt);
        return stmt;
    }
    [[noreturn]] void Fail(const char* what) {
        throw DatabaseError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
};

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::filesystem::path& file) : m_file(file), m_writer(file, false) {}

    void Transact(Access access, const std::function<void(Session&)>& work) override {
        if (access == Access::Write) {
            std::lock_guard lock(m_writeMutex);
            Run(m_writer, "BEGIN IMMEDIATE", work);
            return;
        }
        std::unique_ptr<Connection> reader = TakeReader();
        try {
            Run(*reader, "BEGIN", work);
        } catch (...) {
            GiveBack(std::move(reader));
            throw;
        }
        GiveBack(std::move(reader));
    }

    std::string_view Dialect() const override { return "sqlite"; }

private:
    static void Run(Connection& c, const char* begin, const std::function<void(Session&)>& work) {
        c.Exec(begin);
        try {
            work(c);
            c.Exec("COMMIT");
        } catch (...) {
            try {
                c.Exec("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }

    std::unique_ptr<Connection> TakeReader() {
        {
            std::lock_guard lock(m_poolMutex);
            if (!m_readers.empty()) {
                auto c = std::move(m_readers.back());
                m_readers.pop_back();
                return c;
            }
        }
        // Readers open read-only after the writer made the schema; one per concurrent reader.
        return std::make_unique<Connection>(m_file, true);
    }
    void GiveBack(std::unique_ptr<Connection> c) {
        std::lock_guard lock(m_poolMutex);
        if (m_readers.size() < kMaxIdleReaders) m_readers.push_back(std::move(c));
    }

    static constexpr size_t kMaxIdleReaders = 16;
    std::filesystem::path m_file;
    std::mutex m_writeMutex;
    Connection m_writer;
    std::mutex m_poolMutex;
    std::vector<std::unique_ptr<Connection>> m_readers;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file) {
    return std::make_unique<SqliteDatabase>(file);
}

}  // namespace server
