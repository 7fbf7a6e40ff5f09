// The sweetfall program: parses the options, makes the engine and runs the frame loop, in a
// window (the desktop host) or headless.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/DemoScene.h"
#include "app/Options.h"
#include "app/PopupPreview.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdvertPreview.h"
#include "game/app/Composition.h"
#include "game/app/SceneFlow.h"
#include "game/app/StartScenes.h"
#include "game/app/StoreNotice.h"
#include "game/data/GameData.h"
#include "game/hud/PlayScene.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/AppScript.h"
#include "game/playdev/AutoPlayer.h"
#include "game/playdev/HeadlessRun.h"
#include "game/playdev/ScenarioRunner.h"
#ifdef SWEETFALL_HAS_DESKTOP
#include "engine/render/ComposeCache.h"
#include "engine/render/DesktopHost.h"
#include "engine/render/SdlPlatform.h"
#endif

using namespace engine;

namespace {

int RunHeadless(Engine& engine, const AppOptions& options) {
    int frames = options.frames >= 0 ? options.frames : 60;
    for (int i = 0; i < frames; ++i) engine.Tick(1.f / 60.f);
    Debug::Log("sweetfall ran " + std::to_string(frames) + " frames");
    return 0;
}

// The long-lived controllers, made once before the first scene.
void MakeControllers() {
    PlayScene::EnsureControllers();
    StoreNotice::Ensure();
    if (!GameData::instance) GameObject::Create("GameData")->AddComponent<GameData>();
}

// The level to open: the one asked for, else the highest level the player has opened.
int ChooseLevel(const AppOptions& options) {
    if (options.level > 0) return options.level;
    int opened = GameData::instance ? GameData::instance->GetOpendedLevel() : 1;
    return opened >= 1 && opened <= Configure::MAX_LEVEL ? opened : 1;
}

void OpenLevel(Engine& engine, int level) {
    LevelLoader::instance->level = level;
    LevelLoader::instance->LoadLevel(false);
    engine.LoadScene(PlayScene::kName);
}

// A level document from any path, read as a shipped level would be. False (and a message)
// when it cannot be read or is no usable level.
bool OpenLevelFile(Engine& engine, const std::string& path) {
    std::string error;
    const auto text = ScenarioRunner::ReadLevelFile(path, error);
    if (!text) {
        std::fprintf(stderr, "sweetfall: %s\n", error.c_str());
        return false;
    }
    LevelLoader::instance->level = ScenarioRunner::LevelNumberFor(path);
    if (!LevelLoader::instance->LoadLevelText(*text)) {
        std::fprintf(stderr, "sweetfall: '%s' is not a usable level (see the log line above)\n",
                     path.c_str());
        return false;
    }
    engine.LoadScene(PlayScene::kName);
    return true;
}

// The highest level K such that levels 1 to K are all installed.
int InstalledLevels() {
    int k = 0;
    while (k < Configure::MAX_LEVEL && Resources::Exists("Levels/" + std::to_string(k + 1))) ++k;
    return k;
}

// A script path that names nothing readable gets its reason, not a silent empty run.
bool ScriptReadable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "sweetfall: the script '%s' is a folder\n", path.c_str());
        return false;
    }
    return true;
}

int RunAppScript(Engine& engine, const AppOptions& options, uint64_t seed) {
    const std::string first = options.scene.empty() ? SceneFlow::kFirstScene : options.scene;
    if (options.script == "-")
        return AppScript::Run(engine, seed, std::cin, std::cout, std::cerr, "stdin", first);
    if (!ScriptReadable(options.script)) return 2;
    std::ifstream script(options.script);
    if (!script) {
        std::fprintf(stderr, "sweetfall: cannot read the script '%s'\n", options.script.c_str());
        return 2;
    }
    return AppScript::Run(engine, seed, script, std::cout, std::cerr, options.script, first);
}

// The first scene of a run: the one asked for, a level, or the splash.
void OpenFirstScene(Engine& engine, const AppOptions& options, int level) {
    if (options.demo)
        engine.LoadScene(kDemoScene);
    else if (!options.popup.empty())
        engine.LoadScene(kPopupPreviewScene);
    else if (!options.scene.empty() && engine.HasScene(options.scene))
        engine.LoadScene(options.scene);
    else if (options.level > 0 || options.autoplay || !options.advert.empty())
        OpenLevel(engine, level);
    else
        engine.LoadScene(SceneFlow::kFirstScene);
}

#ifdef SWEETFALL_HAS_DESKTOP
// The window as the player left it, kept in the store.
std::optional<WindowPlacement> SavedPlacement() {
    if (!PlayerPrefs::HasKey("window_width")) return std::nullopt;
    WindowPlacement p;
    p.x = PlayerPrefs::GetInt("window_x", 0);
    p.y = PlayerPrefs::GetInt("window_y", 0);
    p.width = PlayerPrefs::GetInt("window_width", 0);
    p.height = PlayerPrefs::GetInt("window_height", 0);
    p.fullscreen = PlayerPrefs::GetInt("window_fullscreen", 0) == 1;
    return p;
}

void SavePlacement(const WindowPlacement& p) {
    PlayerPrefs::SetInt("window_x", p.x);
    PlayerPrefs::SetInt("window_y", p.y);
    PlayerPrefs::SetInt("window_width", p.width);
    PlayerPrefs::SetInt("window_height", p.height);
    PlayerPrefs::SetInt("window_fullscreen", p.fullscreen ? 1 : 0);
}
#endif

int RunScenario(Engine& engine, const AppOptions& options, uint64_t seed) {
    if (options.levelFile.empty()) return RunAppScript(engine, options, seed);
    if (options.script == "-")
        return ScenarioRunner::Run(engine, options.levelFile, seed, std::cin, std::cout, std::cerr, "stdin");
    if (!ScriptReadable(options.script)) return 2;
    std::ifstream script(options.script);
    if (!script) {
        std::fprintf(stderr, "sweetfall: cannot read the script '%s'\n", options.script.c_str());
        return 2;
    }
    return ScenarioRunner::Run(engine, options.levelFile, seed, script, std::cout, std::cerr, options.script);
}

// Without its content the game would open a blank window; say where it looked instead.
bool UseContentFolder() {
    auto search = Resources::FindContent(Resources::DefaultContentPlaces());
    if (search.found) {
        Resources::SetContentRoot(*search.found);
        Debug::Log("Content from " + search.found->string());
        return true;
    }
    std::fputs("sweetfall: the game's content folder is missing; looked in:\n", stderr);
    for (const auto& place : search.tried) std::fprintf(stderr, "  %s\n", place.string().c_str());
    std::fputs(
        "Reinstall the game, or set SWEETFALL_CONTENT to the folder that holds settings.json and "
        "Levels/.\n",
        stderr);
    return false;
}

}  // namespace

// The log file moves to sweetfall.log.1 at this size.
constexpr size_t kLogFileCap = 1 << 20;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "sweetfall: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
#ifdef SWEETFALL_HEADLESS_ONLY
    options->headless = true;
#endif
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!options->dataDir.empty()) SetDataDirectory(options->dataDir);
    // Diagnostic lines go to the log file; the terminal gets warnings and errors, and the
    // rest only when asked.
    Debug::SetLogFile((DataDirectory() / "sweetfall.log").string(), kLogFileCap);
    if (!options->verbose) Debug::SetStderrLevel(Debug::Level::Warning);
    if (!UseContentFolder()) return 2;
    uint64_t seed = options->seedGiven
                        ? options->seed
                        : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine engine(Engine::Options{seed, options->windowWidth, options->windowHeight});
    // Without its levels the game can only show a blank window: say where it looked instead.
    if (!Resources::Exists("Levels/1")) {
        std::fprintf(stderr, "sweetfall: no game content in '%s' (its Levels/1.json is missing)\n",
                     Resources::ContentRoot().string().c_str());
        return 2;
    }
    if (options->level > 0 && !Resources::Exists("Levels/" + std::to_string(options->level))) {
        std::fprintf(stderr, "sweetfall: level %d does not exist (levels 1–%d are installed)\n",
                     options->level, InstalledLevels());
        return 2;
    }
#ifdef SWEETFALL_HAS_DESKTOP
    // Xlib's parsed compose table is kept between starts rather than read again each time. The
    // environment is changed here, before the store's thread starts.
    if (!options->headless) UseComposeCache(DataDirectory());
#endif
    // Saves survive the run: the store lives in the data directory. Bot, test and scenario
    // runs never touch the player's progress: they keep it in memory unless given a folder of
    // their own (a scenario always does).
    const bool appScript = !options->script.empty() && options->levelFile.empty();
    const bool scenario = !options->script.empty() && !options->levelFile.empty();
    if (scenario || (options->dataDir.empty() && (appScript || options->headless))) {
        PlayerPrefs::UseMemory();
    } else {
        // Two copies on one store would each write back their own progress over the other's.
        if (LockDataDirectory(DataDirectory()) == DataDirLock::HeldByAnother) {
            const std::string text = "Another copy of Sweetfall is already running on " +
                                     DataDirectory().string() +
                                     ". Close it first (or give this one its own --data-dir).";
            std::fprintf(stderr, "sweetfall: %s\n", text.c_str());
#ifdef SWEETFALL_HAS_DESKTOP
            // Started from a menu, the player sees no terminal.
            if (!options->headless && options->screenshot.empty()) SdlPlatform::ShowAlert("Sweetfall", text);
#endif
            return 1;
        }
#ifdef SWEETFALL_HAS_DESKTOP
        if (!options->headless) {
            // The store is read (made, at a first start) while SDL connects to the display.
            // SDL's start logs nothing, so only the store's thread may.
            std::thread opening([] { PlayerPrefs::OpenDefault(); });
            DesktopHost::StartVideo();
            opening.join();
        } else
#endif
            PlayerPrefs::OpenDefault();
        // Headless runs have no screen to show it on.
        if (options->headless && PlayerPrefs::HasNotice())
            std::fprintf(stderr, "sweetfall: %s\n", PlayerPrefs::TakeNotice().c_str());
    }
#ifdef SWEETFALL_HAS_DESKTOP
    // The window opens before the game's controllers and services are made (the online and
    // analytics clients alone take tens of milliseconds): the player sees it at once, and the
    // first scene is built for its real size.
    std::optional<DesktopHost> desktop;
    if (!options->headless) {
        HostOptions host;
        host.width = options->windowWidth;
        host.height = options->windowHeight;
        host.fitToDisplay = !options->windowGiven && options->screenshot.empty();
        host.contentDir = Resources::ContentRoot().string();
        host.screenshotDir = (DataDirectory() / "screenshots").string();
        host.screenshotPath = options->screenshot;
        host.frames = options->frames;
        // A counted run is for pictures and measurements: the same frames every time.
        host.fixedStep = options->frames >= 0;
        host.frameStats = options->frameStats;
        host.audio = options->screenshot.empty();
        host.renderDriver = options->renderer;
        host.programExit = true;
        host.safeAreaTopInset = options->safeInset;
        if (host.fitToDisplay) {
            host.placement = SavedPlacement();
            host.onPlacementChanged = [](const WindowPlacement& p) { SavePlacement(p); };
        }
        desktop.emplace(host);
        if (!desktop->Open()) return 1;
    }
#endif
    // The splash sets the sound defaults of a new player; runs that skip it do it here.
    const bool atSplash = options->scene.empty() && options->level == 0 && !options->autoplay &&
                          !options->demo && options->popup.empty() && options->advert.empty() &&
                          options->levelFile.empty();
    if (!appScript && !atSplash) InitSoundMusic();
    RegisterDemoScene(engine);
    MakeControllers();
#ifdef SWEETFALL_HAS_DESKTOP
    Composition::InstallServices(options->headless ? nullptr : std::make_unique<SdlPlatform>());
#else
    Composition::InstallServices();
#endif
    SceneFlow::RegisterScenes();
    if (!options->popup.empty()) RegisterPopupPreview(engine, options->popup, options->popupClick);
    const int level = ChooseLevel(*options);
    if (!options->advert.empty()) {
        // Pictures of a house advert over the level; the game's own wiring of adverts lives in
        // the composition root.
        AdvertPreview::Begin(options->advert);
    }

    if (options->headless) {
        Screen::drawn = false;  // no one sees the effects: they keep their timing, not their poses
        int status = 0;
        if (!options->script.empty()) {
            status = RunScenario(engine, *options, seed);
        } else if (!options->levelFile.empty()) {
            status = OpenLevelFile(engine, options->levelFile) ? RunHeadless(engine, *options) : 2;
        } else if (options->autoplay) {
            auto result = HeadlessRun::Autoplay(engine, level, seed, options->turns);
            std::printf("%s\n", result.line.c_str());
        } else {
            OpenFirstScene(engine, *options, level);
            status = RunHeadless(engine, *options);
        }
        PlayerPrefs::Save();
        return status;
    }
#ifdef SWEETFALL_HAS_DESKTOP
    // After Open: the scene fits itself to the real window.
    if (!options->script.empty()) {
        if (int scripted = RunScenario(engine, *options, seed); scripted != 0) return scripted;
    } else if (!options->levelFile.empty()) {
        if (!OpenLevelFile(engine, options->levelFile)) return 2;
    } else {
        OpenFirstScene(engine, *options, level);
    }
    // In a window the bot plays at a player's pace, for demos and pictures of a level's end.
    if (options->autoplay) GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(seed);
    int status = desktop->Run(engine);
    PlayerPrefs::Save();
    return status;
#else
    std::fputs("sweetfall: built without the desktop frontend; run with --headless\n", stderr);
    return 1;
#endif
}
