#pragma once
// Where the game keeps what it writes (prefs.db, logs): the --data-dir override, else
// $XDG_DATA_HOME/sweetfall, else $HOME/.local/share/sweetfall.

#include <filesystem>

namespace engine {

// An empty path removes the override.
void SetDataDirectory(const std::filesystem::path& dir);

// The directory, created (with its parents) if missing. A creation failure is logged and the
// path is still returned: opening a file in it then fails and is handled there.
std::filesystem::path DataDirectory();

// One running game per data directory: an advisory lock on <dir>/sweetfall.lock, held until
// UnlockDataDirectory or the end of the process (the system drops it even for a killed one).
enum class DataDirLock {
    Acquired,       // this process holds it (also when it already did)
    HeldByAnother,  // another process holds it
    Unavailable,    // the lock file cannot be made (a read-only folder): nothing to share anyway
};
DataDirLock LockDataDirectory(const std::filesystem::path& dir);
void UnlockDataDirectory();

}  // namespace engine
