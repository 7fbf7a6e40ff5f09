#pragma once
// The storage seam: one small interface over SQL with bound parameters, implemented for SQLite
// (a file in the data directory) and PostgreSQL (libpqxx). Statements are written once, with
// $1, $2 ... placeholders and SQL both engines read the same way; each implementation binds the
// values itself, so no value is ever spliced into a statement's text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using Value = std::variant<int64_t, std::string>;

struct Row {
    std::vector<std::optional<std::string>> cells;
    int64_t Int(size_t i) const;
    std::string Text(size_t i) const;
    bool IsNull(size_t i) const { return !cells.at(i).has_value(); }
};
using Rows = std::vector<Row>;

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One transaction's view of the database.
class Session {
public:
    virtual ~Session() = default;
    virtual Rows Exec(std::string_view sql, const std::vector<Value>& params = {}) = 0;
};

enum class Access { Read, Write };

class Database {
public:
    virtual ~Database() = default;
    // Runs `work` in one transaction: committed when it returns, rolled back when it throws.
    // Write transactions are serialised where the engine needs it; the commit has reached the
    // disk (or the PostgreSQL server) before this returns, so an answer sent afterwards is safe.
    virtual void Transact(Access access, const std::function<void(Session&)>& work) = 0;
    // "sqlite" or "postgresql": the migrations differ only in how an id column is declared.
    virtual std::string_view Dialect() const = 0;

    // `url` empty: SQLite file sweetfall.db in `dataDir`; "postgresql://..." or "postgres://...":
    // that server. Anything else throws.
    static std::unique_ptr<Database> Open(const std::string& url, const std::filesystem::path& dataDir);
};

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace server
