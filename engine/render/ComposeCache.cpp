/*
 * Gives Xlib a compose cache folder under the data directory when the user has none, and names it
 * in XCOMPOSECACHE if that is unset, so it must run before Xlib loads its compose table.
 */
#include "engine/render/ComposeCache.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

// Decides from its arguments alone; an empty result means no folder of ours is to be set up.
fs::path ComposeCacheFolder(const char* composeCacheVariable, const char* home, const fs::path& dataDir,
                            const std::function<bool(const fs::path&)>& isFolder) {
    if (composeCacheVariable && *composeCacheVariable) return {};
    // Xlib uses this folder unprompted once it exists.
    if (home && *home && isFolder(fs::path(home) / ".compose-cache")) return {};
    if (dataDir.empty()) return {};
    return dataDir / "compose-cache";
}

fs::path UseComposeCache(const fs::path& dataDir) {
    const fs::path folder =
        ComposeCacheFolder(std::getenv("XCOMPOSECACHE"), std::getenv("HOME"), dataDir, [](const fs::path& p) {
            std::error_code ec;
            return fs::is_directory(p, ec);
        });
    if (folder.empty()) return {};
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Xlib skips a folder that others may write to.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    // `ec` now holds only the permissions result, which also fails if the folder could not be
    // created.
    if (ec || !fs::is_directory(folder, ec)) return {};
    ::setenv("XCOMPOSECACHE", folder.c_str(), 0);
    return folder;
}

}  // namespace engine
