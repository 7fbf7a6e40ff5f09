#pragma once
// Xlib reads the locale's table of compose sequences (half a megabyte of text for UTF-8) each
// time SDL opens an input method, which is a third of SDL's start. It keeps a parsed copy, mapped
// at the next start instead, only in a folder that exists: XCOMPOSECACHE, else
// ~/.compose-cache. Where the player has neither, the game lends it a folder of its own data.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// The folder to name in XCOMPOSECACHE, or "" to leave Xlib as it is: the variable is set
// already, or `home` holds a .compose-cache folder, or there is no data folder.
std::filesystem::path ComposeCacheFolder(const char* composeCacheVariable, const char* home,
                                         const std::filesystem::path& dataDir,
                                         const std::function<bool(const std::filesystem::path&)>& isFolder);

// Chooses as above from the environment, makes the folder (the owner's alone: Xlib uses no
// other) and sets XCOMPOSECACHE. Returns the folder named, or "" when nothing was changed.
std::filesystem::path UseComposeCache(const std::filesystem::path& dataDir);

}  // namespace engine
