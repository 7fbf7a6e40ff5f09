/*
 * Locates the content folder and reads text files from it by name. The folder lives in one static
 * behind Root(), filled by a search on first use and replaced by SetContentRoot. LoadText and
 * Exists first vet the name, then let Resolve pick a file under that folder. Nothing locks the
 * static, so the folder should be set before other threads load.
 */
#include "engine/assets/Resources.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The error_code overloads turn a missing or unreadable path into false instead of an exception,
// so the search moves on to the next place.
bool IsContentFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "settings.json", ec) && fs::is_directory(dir / "Levels", ec);
}

// The fallback is a relative path, so it depends on the working directory.
fs::path DefaultRoot() {
    return Resources::FindContent(Resources::DefaultContentPlaces()).found.value_or(fs::path("content"));
}

// Returned by reference so that SetContentRoot can assign through it. Even that first assignment
// runs the default search beforehand.
fs::path& Root() {
    static fs::path root = DefaultRoot();
    return root;
}

// Names come from game data, so they must stay inside the content folder.
bool IsSafeName(std::string_view name) {
    // A NUL would end the path early in the system call, so the file opened would not be the name
    // checked.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Checks whole parts between slashes of either kind: "a/../b" is refused at its second part,
    // while "a..b" passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The first existing regular file for `name`, or none.
std::optional<fs::path> Resolve(std::string_view name) {
    // The bare name comes last: "Levels/12" tries Levels/12.json, .xml and .txt before Levels/12
    // itself.
    static constexpr const char* kExtensions[] = {".json", ".xml", ".txt", ""};
    for (const char* ext : kExtensions) {
        fs::path candidate = Root() / (std::string(name) + ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

Resources::ContentSearch Resources::FindContent(const ContentPlaces& places) {
    std::vector<fs::path> candidates;
    if (!places.program.empty()) {
        const fs::path bin = places.program.parent_path();
        // Normalising is purely textual: /usr/bin with ../share/sweetfall gives
        // /usr/share/sweetfall.
        if (!places.installed.empty()) candidates.push_back((bin / places.installed).lexically_normal());
        candidates.push_back(bin / "content");
    }
    if (!places.environment.empty()) candidates.push_back(fs::path(places.environment));
    if (!places.buildTree.empty()) candidates.push_back(places.buildTree);

    ContentSearch search;
    for (auto& candidate : candidates) {
        // Recorded before the test, so on success the found folder is the last entry.
        search.tried.push_back(candidate);
        if (IsContentFolder(candidate)) {
            search.found = candidate;
            break;
        }
    }
    return search;
}

Resources::ContentPlaces Resources::DefaultContentPlaces() {
    ContentPlaces places;
    std::error_code ec;
    // The link resolves symlinks too, so /usr/games/sweetfall -> /usr/bin/sweetfall still finds
    // /usr/share/sweetfall.
    places.program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) places.program.clear();
#ifdef SWEETFALL_INSTALLED_CONTENT
    places.installed = SWEETFALL_INSTALLED_CONTENT;
#endif
    if (const char* env = std::getenv("SWEETFALL_CONTENT")) places.environment = env;
#ifdef SWEETFALL_CONTENT_DIR
    places.buildTree = SWEETFALL_CONTENT_DIR;
#endif
    return places;
}

void Resources::SetContentRoot(const fs::path& root) {
    Root() = root;
}

fs::path Resources::ContentRoot() {
    return Root();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!IsSafeName(path)) {
        Debug::LogError("Resources: refusing resource name '" + std::string(path) + "'");
        return std::nullopt;
    }
    auto file = Resolve(path);
    if (!file) {
        Debug::LogWarning("Resources: no text resource '" + std::string(path) + "' in " + Root().string());
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string text;
    // The last block is usually short and makes read fail, so the loop also tests gcount. A
    // 40000-byte file arrives as 16384, 16384 and 7232 bytes.
    char buffer[16384];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, size_t(in.gcount()));
    // Reaching the end sets only eof and fail, so bad marks a real read error. An empty file
    // yields an empty string, not none.
    if (!in.is_open() || in.bad()) {
        Debug::LogError("Resources: cannot read " + file->string());
        return std::nullopt;
    }
    return text;
}

bool Resources::Exists(std::string_view path) {
    return IsSafeName(path) && Resolve(path).has_value();
}

}  // namespace engine
