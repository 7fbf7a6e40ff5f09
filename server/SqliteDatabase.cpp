// SQLite in WAL mode: one writer connection on a thread of its own and a small pool of reader
// connections that see the last commit without waiting for writers.
//
// Writes are committed in groups: the writer takes every write transaction waiting, runs each
// inside a savepoint (one that fails is rolled back alone) and commits them together, so one
// disk sync serves many players while each caller still returns only after its commit is on
// the disk. SQLite takes one writer at a time anyway; queueing here instead of busy retries
// means a write never fails for being second.

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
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
    explicit SqliteDatabase(const std::filesystem::path& file)
        : m_file(file), m_writer(file, false), m_writerThread([this] { WriteLoop(); }) {}
    ~SqliteDatabase() override {
        {
            std::lock_guard lock(m_queueMutex);
            m_stopping = true;
        }
        m_queueReady.notify_one();
        m_writerThread.join();
    }

    void Transact(Access access, const std::function<void(Session&)>& work) override {
        if (access == Access::Write) {
            WriteJob job{&work, {}};
            auto done = job.done.get_future();
            {
                std::lock_guard lock(m_queueMutex);
                m_queue.push_back(&job);
            }
            m_queueReady.notify_one();
            done.get();  // rethrows what the work or the commit threw
            return;
        }
        std::unique_ptr<Connection> reader = TakeReader();
        try {
            reader->Exec("BEGIN");
            work(*reader);
            reader->Exec("COMMIT");
        } catch (...) {
            try {
                reader->Exec("ROLLBACK");
            } catch (...) {
            }
            GiveBack(std::move(reader));
            throw;
        }
        GiveBack(std::move(reader));
    }

    std::string_view Dialect() const override { return "sqlite"; }

private:
    struct WriteJob {
        const std::function<void(Session&)>* work;
        std::promise<void> done;
    };

    void WriteLoop() {
        for (;;) {
            std::vector<WriteJob*> batch;
            {
                std::unique_lock lock(m_queueMutex);
                m_queueReady.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty()) return;  // stopping, and nothing left to write
                while (!m_queue.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(m_queue.front());
                    m_queue.pop_front();
                }
            }
            std::vector<std::exception_ptr> failures(batch.size());
            try {
                m_writer.Exec("BEGIN IMMEDIATE");
                for (size_t i = 0; i < batch.size(); ++i) {
                    m_writer.Exec("SAVEPOINT job");
                    try {
                        (*batch[i]->work)(m_writer);
                        m_writer.Exec("RELEASE job");
                    } catch (...) {
                        failures[i] = std::current_exception();
                        m_writer.Exec("ROLLBACK TO job");
                        m_writer.Exec("RELEASE job");
                    }
                }
                m_writer.Exec("COMMIT");
            } catch (...) {
                // The group did not reach the disk: every job in it fails, none is acknowledged.
                const auto failure = std::current_exception();
                try {
                    m_writer.Exec("ROLLBACK");
                } catch (...) {
                }
                for (auto& f : failures)
                    if (!f) f = failure;
            }
            for (size_t i = 0; i < batch.size(); ++i) {
                if (failures[i])
                    batch[i]->done.set_exception(failures[i]);
                else
                    batch[i]->done.set_value();
            }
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
    static constexpr size_t kMaxBatch = 256;
    std::filesystem::path m_file;
    Connection m_writer;
    std::mutex m_queueMutex;
    std::condition_variable m_queueReady;
    std::deque<WriteJob*> m_queue;
    bool m_stopping = false;
    std::mutex m_poolMutex;
    std::vector<std::unique_ptr<Connection>> m_readers;
    std::thread m_writerThread;  // last: starts once everything above exists
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file) {
    return std::make_unique<SqliteDatabase>(file);
}

}  // namespace server
