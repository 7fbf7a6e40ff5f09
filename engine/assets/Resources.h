#pragma once
// Text resources by name ("Levels/12", "rategame/languages/English"), read from the content
// folder. A name is tried with ".json", ".xml" and ".txt" appended, then as given.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The places a content folder is looked for, in order: the installed one next to the
    // program (<bindir>/../share/sweetfall, then <bindir>/content for an unpacked copy),
    // $SWEETFALL_CONTENT, then the source tree's for developers' builds.
    struct ContentPlaces {
        std::filesystem::path program;    // the running program's file; empty: unknown
        std::filesystem::path installed;  // the installed folder relative to the program's folder
        std::string environment;          // $SWEETFALL_CONTENT; empty: unset
        std::filesystem::path buildTree;  // empty in packaged builds
    };
    struct ContentSearch {
        std::optional<std::filesystem::path> found;
        std::vector<std::filesystem::path> tried;  // every place looked at, in order
    };
    // A folder counts when it holds settings.json and Levels/, so a stray "content" folder of
    // something else is passed over.
    static ContentSearch FindContent(const ContentPlaces& places);
    // This program's places.
    static ContentPlaces DefaultContentPlaces();

    // Until set: the first content folder FindContent finds for this program, else "content".
    static void SetContentRoot(const std::filesystem::path& root);
    static std::filesystem::path ContentRoot();

    // The file's bytes. None (logged) when the name is unsafe (absolute, a ".." part) or no
    // file matches.
    static std::optional<std::string> LoadText(std::string_view path);
    static bool Exists(std::string_view path);
};

}  // namespace engine
