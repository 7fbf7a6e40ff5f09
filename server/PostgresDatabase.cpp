// PostgreSQL through libpqxx: a pool of connections, one transaction per request. Several
// server processes may share one database, so nothing here assumes it is the only writer;
// the statements rely on the database's own constraints and upserts instead.

#include <condition_variable>
#include <mutex>

#include <pqxx/pqxx>

#include "server/Database.h"

namespace server {
namespace {

// Borrows the transaction that Transact opened and must not outlive it; commit and rollback stay
// with Transact.
class PgSession final : public Session {
public:
    explicit PgSession(pqxx::work& work) : m_work(work) {}
    Rows Exec(std::string_view sql, const std::vector<Value>& params = {}) override {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const auto& p : params) {
            // Integers travel as decimal text like the other parameters; PostgreSQL converts them
            // to the type the statement expects.
            if (const auto* n = std::get_if<int64_t>(&p))
                texts.push_back(std::to_string(*n));
            else
                texts.push_back(std::get<std::string>(p));
        }
        pqxx::result result;
        try {
            result = m_work.exec_params(std::string(sql), pqxx::prepare::make_dynamic_params(texts));
        } catch (const pqxx::sql_error& e) {
            // Only SQL errors are translated here. A lost connection passes through, so that
            // Transact can drop it.
            throw DatabaseError(std::string("postgresql: ") + e.what());
        }
        Rows rows;
        rows.reserve(result.size());
        for (const auto& r : result) {
            Row row;
            row.cells.reserve(r.size());
            for (const auto& field : r) {
                // SQL NULL becomes an empty optional, which IsNull can tell apart from an empty
                // text.
                if (field.is_null())
                    row.cells.emplace_back();
                else
                    row.cells.emplace_back(std::string(field.c_str(), field.size()));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    pqxx::work& m_work;
};

// Lends one connection to each running Transact, so no two threads use the same one. m_mutex
// guards m_idle alone; connecting and running statements happen outside it.
class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(std::string url) : m_url(std::move(url)) {
        GiveBack(Connect());  // fail at start, not at the first request, when the address is wrong
    }

    void Transact(Access, const std::function<void(Session&)>& work) override {
        std::unique_ptr<pqxx::connection> c = Take();
        try {
            // txn is destroyed before a catch block below runs, so an uncommitted transaction is
            // already rolled back when its connection returns to the pool.
            pqxx::work txn(*c);
            PgSession session(txn);
            work(session);
            txn.commit();
        } catch (const pqxx::broken_connection& e) {
            // This clause has to come before the one for pqxx::failure, its base class, or a dead
            // connection would be pooled.
            throw DatabaseError(std::string("postgresql connection lost: ") + e.what());  // not pooled again
        } catch (const pqxx::failure& e) {
            GiveBack(std::move(c));
            throw DatabaseError(std::string("postgresql: ") + e.what());
        } catch (...) {
            GiveBack(std::move(c));
            // A DatabaseError from Exec, or whatever else work throws, reaches the caller
            // unchanged.
            throw;
        }
        GiveBack(std::move(c));
    }

    std::string_view Dialect() const override { return "postgresql"; }

private:
    std::unique_ptr<pqxx::connection> Connect() {
        try {
            return std::make_unique<pqxx::connection>(m_url);
        } catch (const std::exception& e) {
            throw DatabaseError(std::string("cannot connect to postgresql: ") + e.what());
        }
    }
    std::unique_ptr<pqxx::connection> Take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                auto c = std::move(m_idle.back());
                m_idle.pop_back();
                return c;
            }
        }
        // Reached with the lock released, so a slow connect does not hold up other requests.
        return Connect();
    }
    void GiveBack(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard lock(m_mutex);
        // With 16 already idle, c is closed as it goes out of scope. The limit counts idle
        // connections, not those in use.
        if (m_idle.size() < kMaxIdle) m_idle.push_back(std::move(c));
    }

    static constexpr size_t kMaxIdle = 16;
    std::string m_url;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<pqxx::connection>> m_idle;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresDatabase>(url);
}

}  // namespace server
