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

}  // namespace engine
