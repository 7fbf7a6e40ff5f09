/*
 * Reads typed values out of a row's optional text cells and picks the database engine from the
 * form of the address.
 */
#include "server/Database.h"

#include <charconv>

namespace server {

int64_t Row::Int(size_t i) const {
    const auto& cell = cells.at(i);
    if (!cell) return 0;
    int64_t v = 0;
    // Text that is not a number, or is too large, leaves v at 0.
    std::from_chars(cell->data(), cell->data() + cell->size(), v);
    return v;
}

std::string Row::Text(size_t i) const {
    const auto& cell = cells.at(i);
    return cell ? *cell : std::string();
}

std::unique_ptr<Database> Database::Open(const std::string& url, const std::filesystem::path& dataDir) {
    if (url.empty()) return OpenSqlite(dataDir / "sweetfall.db");
    // rfind from position 0 tests the prefix only.
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return OpenPostgres(url);
    throw DatabaseError("unsupported database address (expected postgresql://...)");
}

}  // namespace server
