#pragma once
// Text resources by name ("Levels/12", "rategame/languages/English"), read from the content
// folder. A name is tried with ".json", ".xml" and ".txt" appended, then as given.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // Until set: the build's content folder, or "content" beside the executable in a build
    // made without one.
    static void SetContentRoot(const std::filesystem::path& root);
    static std::filesystem::path ContentRoot();

    // The file's bytes. None (logged) when the name is unsafe (absolute, a ".." part) or no
    // file matches.
    static std::optional<std::string> LoadText(std::string_view path);
    static bool Exists(std::string_view path);
};

}  // namespace engine
