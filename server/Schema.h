#pragma once
// The one schema of both engines, built by numbered migrations applied at start.

#include "server/Database.h"

namespace server {

// Applies every migration the database has not seen yet, in order, in one transaction; several
// processes starting at once on one PostgreSQL apply them once. Returns the schema version.
int Migrate(Database& db);

}  // namespace server
