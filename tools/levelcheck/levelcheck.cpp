// levelcheck: checks level documents the way the game and the Tiled editor will read them.
//
//   levelcheck [--content DIR] [--no-render] [--keep-renders DIR] [--sample N] [FILE.json ...]
//
// Without files it checks every Levels/*.json of the content folder (with --sample, the
// hand-made ones and N generated ones spread evenly over the rest). For each document:
//   - the first tileset is the shared Tilesets/sweetfall.json (a shipped level names it with
//     "source"; a document elsewhere may carry an identical copy); every image exists
//     (relative to the tileset) and has a name the game knows; the tileset starts at tile
//     number 1; every tile number of every layer is one of the tileset's tiles (tmxrasterizer
//     draws nothing for an unknown one and still succeeds);
//   - an image id means the same name in every document (the game keeps the first document's
//     name for an id for the rest of the run);
//   - LevelLoader loads it;
//   - pieces stand only on cells that hold pieces, and no three fixed pieces of one colour are
//     already in a line;
//   - the rules a target needs are there (collectible limits and markers, gingerbread colours
//     and markers) and markers lie on the board;
//   - where tmxrasterizer is installed, it renders the map to a picture of the map's size.
// Exits 1 when any document fails.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/play/LevelLoader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Options {
    fs::path content;
    bool render = true;
    fs::path keepRenders;
    std::vector<fs::path> files;
    // The levels the game ships must name the shared tileset rather than carry a copy.
    bool requireShared(const fs::path& file) const {
        std::error_code ec;
        return fs::equivalent(file.parent_path(), content / "Levels", ec);
    }
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Quoted(const fs::path& p) {
    std::string s = "'";
    for (char c : p.string()) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

bool HasTmxRasterizer() {
    return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

// Width and height from a PNG's header, or none when the file is no PNG.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const fs::path& p) {
    std::string bytes = ReadFile(p);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return std::pair{be32(16), be32(20)};
}

class Checker {
public:
    explicit Checker(const Options& o) : m_options(o) {
        m_listener = engine::Debug::AddListener(
            [this](engine::Debug::Level, std::string_view line) { m_lastLog = std::string(line); });
        engine::Debug::SetStderr(false);
        engine::Resources::SetContentRoot(o.content);
        m_loader = engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
        m_render = o.render && HasTmxRasterizer();
        if (o.render && !m_render) std::cout << "tmxrasterizer not found: maps are not rendered\n";
    }
    ~Checker() { engine::Debug::RemoveListener(m_listener); }

    // The problems of one document; empty when it is good.
    std::vector<std::string> Check(const fs::path& file) {
        m_problems.clear();
        std::string text = ReadFile(file);
        json doc = json::parse(text, nullptr, false);
        if (!doc.is_object()) {
            Problem("not a JSON object");
            return m_problems;
        }
        CheckTileset(file, doc);
        CheckLayerNumbers(doc);
        if (Load(file, text)) CheckBoard();
        if (m_render) Render(file, doc);
        return m_problems;
    }

    bool rendered() const { return m_render; }

private:
    void Problem(std::string what) { m_problems.push_back(std::move(what)); }

    // The id -> image entries of a tileset object, images as written.
    static std::vector<std::pair<std::string, std::string>> TileEntries(const json& tileset) {
        std::vector<std::pair<std::string, std::string>> entries;
        auto tiles = tileset.find("tiles");
        if (tiles == tileset.end()) return entries;
        if (tiles->is_object()) {
            for (auto it = tiles->begin(); it != tiles->end(); ++it)
                entries.emplace_back(it.key(), it->is_object() ? it->value("image", "") : "");
        } else if (tiles->is_array()) {
            for (const json& t : *tiles)
                if (t.is_object() && t.contains("id") && t["id"].is_number_integer())
                    entries.emplace_back(std::to_string(t["id"].get<int>()), t.value("image", ""));
        }
        return entries;
    }

    static std::string BaseName(const std::string& image) {
        std::string base = fs::path(image).filename().string();
        return base.substr(0, base.find('.'));
    }

    // id -> base name of the shared tileset, read once.
    const std::map<std::string, std::string>& SharedNames() {
        if (!m_shared) {
            m_shared.emplace();
            json ts = json::parse(ReadFile(SharedTileset()), nullptr, false);
            if (ts.is_object())
                for (auto& [id, image] : TileEntries(ts)) (*m_shared)[id] = BaseName(image);
        }
        return *m_shared;
    }
    fs::path SharedTileset() const { return m_options.content / "Tilesets" / "sweetfall.json"; }

    void CheckTileset(const fs::path& file, const json& doc) {
        m_ids.clear();
        auto ts = doc.find("tilesets");
        if (ts == doc.end() || !ts->is_array() || ts->empty() || !(*ts)[0].is_object())
            return Problem("no tileset");
        const json* tileset = &(*ts)[0];
        if (ts->size() > 1) Problem("more than one tileset: the game reads only the first");
        if (tileset->value("firstgid", 0) != 1) Problem("the tileset's firstgid is not 1");
        fs::path imageBase = file.parent_path();
        json external;
        std::error_code ec;
        if (auto source = tileset->find("source"); source != tileset->end()) {
            if (!source->is_string()) return Problem("the tileset's source is not a text");
            fs::path path = (file.parent_path() / source->get<std::string>()).lexically_normal();
            fs::path inside = fs::weakly_canonical(path, ec).lexically_relative(
                fs::weakly_canonical(m_options.content, ec));
            if (inside.empty() || *inside.begin() == "..")
                return Problem("the tileset " + source->get<std::string>() +
                               " lies outside the content folder");
            if (!fs::equivalent(path, SharedTileset(), ec))
                Problem("the tileset " + source->get<std::string>() +
                        " is not the shared Tilesets/sweetfall.json");
            external = json::parse(ReadFile(path), nullptr, false);
            if (!external.is_object())
                return Problem("the tileset " + source->get<std::string>() + " cannot be read");
            tileset = &external;
            imageBase = path.parent_path();
        } else if (m_options.requireShared(file)) {
            Problem(
                "the tileset is embedded: name the shared one instead "
                "(tools/levelcheck/use_shared_tileset.py)");
        }
        auto entries = TileEntries(*tileset);
        if (entries.empty()) return Problem("the tileset has no tiles");
        std::map<std::string, std::string> names;
        for (auto& [id, image] : entries) {
            if (image.empty()) {
                Problem("tile " + id + " has no image");
                continue;
            }
            m_ids.insert(id);
            fs::path imagePath = imageBase / image;
            if (!fs::is_regular_file(imagePath, ec))
                Problem("tile " + id + ": image " + image + " does not exist");
            std::string base = BaseName(image);
            names[id] = base;
            if (!LevelLoader::IsKnownImageName(base))
                Problem("tile " + id + ": image name " + base + " means nothing to the game");
            auto [it, added] = m_namesSeen.try_emplace(id, base, file.filename().string());
            if (!added && it->second.first != base)
                Problem("tile " + id + " is " + base + " here but " + it->second.first + " in " +
                        it->second.second + " (the game keeps the first name of an id)");
        }
        // The game keeps the first name it read for an id all run long, so every level must
        // number the images as the shared tileset does.
        if (names != SharedNames()) Problem("the tileset differs from the shared Tilesets/sweetfall.json");
    }

    void CheckLayerNumbers(const json& doc) {
        auto layers = doc.find("layers");
        if (layers == doc.end() || !layers->is_array()) return;
        for (const json& layer : *layers) {
            if (!layer.is_object() || !layer.contains("data") || !layer["data"].is_array()) continue;
            std::set<int64_t> unknown;
            for (const json& v : layer["data"]) {
                if (!v.is_number_integer()) continue;  // the loader reports it
                int64_t g = v.get<int64_t>();
                if (g != 0 && !m_ids.count(std::to_string(g - 1))) unknown.insert(g);
            }
            for (int64_t g : unknown)
                Problem("layer " + layer.value("name", "?") + " uses tile number " + std::to_string(g) +
                        ", which is no tile of the tileset");
        }
    }

    bool Load(const fs::path& file, const std::string& text) {
        m_lastLog.clear();
        std::string stem = file.stem().string();
        bool numbered = !stem.empty() && std::all_of(stem.begin(), stem.end(), IsDigit) && stem.size() < 6;
        m_loader->level = numbered ? std::stoi(stem) : 0;
        std::error_code ec;
        bool inContent = numbered && fs::equivalent(file.parent_path(), m_options.content / "Levels", ec);
        bool ok;
        if (inContent) {
            // The way the game loads it: by number, through the resources.
            m_loader->Clear();
            m_loader->column = 0;
            m_loader->LoadLevel(false);
            ok = m_lastLog.find("Can not load level data") == std::string::npos && m_loader->column > 0;
        } else {
            ok = m_loader->LoadLevelText(text);
        }
        if (!ok) Problem("LevelLoader refuses it: " + m_lastLog);
        return ok;
    }

    void CheckBoard() {
        const LevelLoader& l = *m_loader;
        const int w = l.column, h = l.row;
        auto at = [&](int i, int j) { return size_t(j + i * w); };
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                TILE_TYPE t = l.tileLayerData[at(i, j)];
                bool stores = t == TILE_TYPE::LIGHT_TILE || t == TILE_TYPE::DARD_TILE;
                if (!stores && l.itemLayerData[at(i, j)] != ITEM_TYPE::NONE)
                    Problem("a piece stands on cell (" + std::to_string(i) + ", " + std::to_string(j) +
                            "), which holds no pieces");
                if (!stores && l.waffleLayerData[at(i, j)] != WAFFLE_TYPE::NONE)
                    Problem("a waffle lies on cell (" + std::to_string(i) + ", " + std::to_string(j) + ")");
                if (!stores && l.cageLayerData[at(i, j)] != CAGE_TYPE::NONE)
                    Problem("a cage stands on cell (" + std::to_string(i) + ", " + std::to_string(j) + ")");
            }
        // Fixed pieces that already match: the board rebuilds only random pieces.
        auto colour = [&](int i, int j) {
            ITEM_TYPE t = l.itemLayerData[at(i, j)];
            return ItemKind::Matchable(t) ? ItemKind::ColorOf(t) : 0;
        };
        for (int vertical = 0; vertical < 2; ++vertical) {
            int lines = vertical ? w : h, length = vertical ? h : w;
            for (int a = 0; a < lines; ++a) {
                int run = 0, last = 0;
                for (int b = 0; b < length; ++b) {
                    int c = vertical ? colour(b, a) : colour(a, b);
                    run = c != 0 && c == last ? run + 1 : 1;
                    last = c;
                    if (c != 0 && run == 3)
                        Problem(std::string("three fixed pieces of colour ") + std::to_string(c) + " in " +
                                (vertical ? "column " : "row ") + std::to_string(a) + " already match");
                }
            }
        }
        const TARGET_TYPE types[4] = {l.target1Type, l.target2Type, l.target3Type, l.target4Type};
        const int colours[4] = {l.target1Color, l.target2Color, l.target3Color, l.target4Color};
        const int amounts[4] = {l.target1Amount, l.target2Amount, l.target3Amount, l.target4Amount};
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            if (types[k] == TARGET_TYPE::NONE) continue;
            any = true;
            std::string slot = "target " + std::to_string(k + 1);
            if (amounts[k] <= 0) Problem(slot + " asks for nothing");
            // The game never counts a score target down, so the level could never be won;
            // the star scores are what rewards points.
            if (types[k] == TARGET_TYPE::SCORE)
                Problem(slot + " is a score target, which no game can complete");
            if (types[k] == TARGET_TYPE::COOKIE &&
                std::find(l.usingColors.begin(), l.usingColors.end(), colours[k]) == l.usingColors.end())
                Problem(slot + " wants cookies of colour " + std::to_string(colours[k]) +
                        ", which the level does not use");
            if (types[k] == TARGET_TYPE::COLLECTIBLE) {
                if (colours[k] < 1 || colours[k] > 20)
                    Problem(slot + " wants collectible " + std::to_string(colours[k]));
                if (l.collectibleMaxOnBoard <= 0) Problem(slot + " needs collectible_max_on_board");
                if (l.collectibleCollectColumnMarkers.empty() && l.collectibleCollectNodeMarkers.empty())
                    Problem(slot + " needs a collect marker");
            }
            if (types[k] == TARGET_TYPE::GINGERBREAD) {
                if (l.usingGingerbreads.empty()) Problem(slot + " needs gingerbread colours");
                if (l.gingerbreadMarkers.empty()) Problem(slot + " needs gingerbread_generate_marker");
                if (l.maxGingerbread <= 0) Problem(slot + " needs gingerbread_max_on_board");
            }
        }
        if (!any) Problem("the level has no target");
        if (!(l.score1Star <= l.score2Star && l.score2Star <= l.score3Star))
            Problem("star scores are not in order");
        if (l.moves <= 0) Problem("no moves");
        auto columns = [&](const std::vector<int32_t>& list, const char* what) {
            for (int c : list)
                if (c < 0 || c >= w)
                    Problem(std::string(what) + " names column " + std::to_string(c) + ", off the board");
        };
        columns(l.gingerbreadMarkers, "gingerbread_generate_marker");
        columns(l.collectibleCollectColumnMarkers, "collectible_collect_marker");
        columns(l.collectibleGenerateMarkers, "collectible_generate_marker");
        for (int n : l.collectibleCollectNodeMarkers)
            if (n < 0 || n >= w * h)
                Problem("collectible_collect_node_marker names cell " + std::to_string(n) +
                        ", off the board");
    }

    void Render(const fs::path& file, const json& doc) {
        fs::path outDir = m_options.keepRenders.empty() ? fs::temp_directory_path() : m_options.keepRenders;
        fs::create_directories(outDir);
        fs::path out =
            outDir / ("levelcheck-" + std::to_string(::getpid()) + "-" + file.stem().string() + ".png");
        if (!m_options.keepRenders.empty()) out = outDir / (file.stem().string() + ".png");
        std::error_code ec;
        fs::remove(out, ec);
        std::string cmd =
            "QT_QPA_PLATFORM=offscreen tmxrasterizer " + Quoted(file) + " " + Quoted(out) + " 2>&1";
        std::string output;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[512];
            while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
            int status = ::pclose(p);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Problem("tmxrasterizer failed: " + output);
        } else {
            Problem("cannot run tmxrasterizer");
        }
        auto size = PngSize(out);
        uint32_t wantW = uint32_t(doc.value("width", 0) * doc.value("tilewidth", 0));
        uint32_t wantH = uint32_t(doc.value("height", 0) * doc.value("tileheight", 0));
        if (!size)
            Problem("tmxrasterizer wrote no picture");
        else if (size->first != wantW || size->second != wantH)
            Problem("tmxrasterizer drew " + std::to_string(size->first) + " x " +
                    std::to_string(size->second) + " pixels, not " + std::to_string(wantW) + " x " +
                    std::to_string(wantH));
        if (m_options.keepRenders.empty()) fs::remove(out, ec);
    }

    const Options& m_options;
    LevelLoader* m_loader = nullptr;
    bool m_render = false;
    int m_listener = 0;
    std::string m_lastLog;
    std::vector<std::string> m_problems;
    std::set<std::string> m_ids;
    std::map<std::string, std::pair<std::string, std::string>> m_namesSeen;  // id -> name, file
    std::optional<std::map<std::string, std::string>> m_shared;
};

// Levels from here on come from tools/levelgen; those before are made by hand.
constexpr int kFirstGenerated = 101;

int LevelNumber(const fs::path& p) {
    std::string s = p.stem().string();
    return !s.empty() && s.size() < 9 && std::all_of(s.begin(), s.end(), IsDigit) ? std::stoi(s) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int sample = 0;
    // The game's own content folder: the installed one, $SWEETFALL_CONTENT, or the tree's.
    o.content = engine::Resources::ContentRoot();
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "--content" && k + 1 < argc) {
            o.content = argv[++k];
        } else if (a == "--no-render") {
            o.render = false;
        } else if (a == "--sample" && k + 1 < argc) {
            sample = std::atoi(argv[++k]);
        } else if (a == "--keep-renders" && k + 1 < argc) {
            o.keepRenders = argv[++k];
        } else if (a == "-h" || a == "--help") {
            std::cout << "usage: levelcheck [--content DIR] [--no-render] [--keep-renders DIR] [--sample N] "
                         "[FILE.json ...]\n"
                         "  --sample N: of content/Levels, the hand-made levels and N generated ones\n";
            return 0;
        } else {
            o.files.emplace_back(a);
        }
    }
    if (o.files.empty()) {
        std::error_code ec;
        for (auto& e : fs::directory_iterator(o.content / "Levels", ec))
            if (e.path().extension() == ".json") o.files.push_back(e.path());
        if (ec) {
            std::cerr << "levelcheck: cannot read " << (o.content / "Levels") << ": " << ec.message() << "\n";
            return 1;
        }
        std::sort(o.files.begin(), o.files.end(), [](const fs::path& a, const fs::path& b) {
            return std::pair(LevelNumber(a), a.string()) < std::pair(LevelNumber(b), b.string());
        });
        if (sample > 0) {
            // Every hand-made level and the test level, and `sample` generated ones spread
            // evenly over the rest: the same files every run.
            std::vector<fs::path> kept, generated;
            for (auto& f : o.files) {
                int n = LevelNumber(f);
                (n > 0 && n < kFirstGenerated) || n == 9999 ? kept.push_back(f) : generated.push_back(f);
            }
            size_t take = std::min(generated.size(), size_t(sample));
            for (size_t k = 0; k < take; ++k) kept.push_back(generated[k * generated.size() / take]);
            o.files = kept;
        }
    }
    if (o.files.empty()) {
        std::cerr << "levelcheck: no level documents\n";
        return 1;
    }

    engine::Engine engine;
    Checker checker(o);
    int failed = 0;
    for (size_t k = 0; k < o.files.size(); ++k) {
        auto problems = checker.Check(o.files[k]);
        std::cout << "[" << (k + 1) << "/" << o.files.size() << "] " << o.files[k].filename().string() << ": "
                  << (problems.empty() ? std::string(checker.rendered() ? "ok, rendered" : "ok") : "FAILED")
                  << "\n";
        for (auto& p : problems) std::cout << "    " << p << "\n";
        failed += !problems.empty();
    }
    std::cout << o.files.size() << " level documents checked, " << failed << " with problems\n";
    return failed ? 1 : 0;
}
