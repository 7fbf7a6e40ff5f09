// The sweetfall program: parses the options, makes the engine and runs the frame loop, in a
// window (the desktop host) or headless.

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/Options.h"
#include "app/PopupPreview.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/app/Composition.h"
#include "game/app/SceneFlow.h"
#include "game/data/GameData.h"
#include "game/playdev/AutoPlayer.h"
#include "game/playdev/HeadlessRun.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/hud/PlayScene.h"
#include "game/playdev/ScenarioRunner.h"
#ifdef SWEETFALL_HAS_DESKTOP
#include "engine/assets/Resources.h"
#include "engine/render/DesktopHost.h"
#endif

using namespace engine;

namespace {

int RunHeadless(Engine& engine, const AppOptions& options) {
    int frames = options.frames >= 0 ? options.frames : 60;
    for (int i = 0; i < frames; ++i) engine.Tick(1.f / 60.f);
    Debug::Log("sweetfall ran " + std::to_string(frames) + " frames");
    return 0;
}

// What the splash screen does for a new player: sound and music start switched on.
void InitSoundMusic() {
    for (const char* key : {"music_on", "sound_on"})
        if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::Save();
}

// The long-lived controllers, made once before the first scene.
void MakeControllers() {
    PlayScene::EnsureControllers();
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
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "sweetfall: cannot read the level file '%s'\n", path.c_str());
        return false;
    }
    LevelLoader::instance->level = ScenarioRunner::LevelNumberFor(path);
    if (!LevelLoader::instance->LoadLevelText(text.str())) {
        std::fprintf(stderr, "sweetfall: '%s' is not a usable level (see the log line above)\n", path.c_str());
        return false;
    }
    engine.LoadScene(PlayScene::kName);
    return true;
}

int RunScenario(Engine& engine, const AppOptions& options, uint64_t seed) {
    if (options.script == "-") return ScenarioRunner::Run(engine, options.levelFile, seed, std::cin, std::cout, std::cerr, "stdin");
    std::ifstream script(options.script);
    if (!script) {
        std::fprintf(stderr, "sweetfall: cannot read the script '%s'\n", options.script.c_str());
        return 2;
    }
    return ScenarioRunner::Run(engine, options.levelFile, seed, script, std::cout, std::cerr, options.script);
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
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!options->dataDir.empty()) SetDataDirectory(options->dataDir);
    // Diagnostic lines go to the log file; the terminal gets warnings and errors, and the
    // rest only when asked.
    Debug::SetLogFile((DataDirectory() / "sweetfall.log").string(), kLogFileCap);
    if (!options->verbose) Debug::SetStderrLevel(Debug::Level::Warning);
    uint64_t seed = options->seedGiven
                        ? options->seed
                        : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine engine(Engine::Options{seed, options->windowWidth, options->windowHeight});
    // Saves survive the run: the store lives in the data directory.
    PlayerPrefs::OpenDefault();
    InitSoundMusic();
    RegisterDemoScene(engine);
    Composition::InstallServices();
    SceneFlow::RegisterScenes();
    if (!options->popup.empty()) RegisterPopupPreview(engine, options->popup, options->popupClick);
    MakeControllers();
    const int level = ChooseLevel(*options);

    if (options->headless) {
        int status = 0;
        if (!options->script.empty()) {
            status = RunScenario(engine, *options, seed);
        } else if (!options->levelFile.empty()) {
            status = OpenLevelFile(engine, options->levelFile) ? RunHeadless(engine, *options) : 2;
        } else if (options->autoplay) {
            auto result = HeadlessRun::Autoplay(engine, level, seed, options->turns);
            std::printf("%s\n", result.line.c_str());
        } else {
            if (options->demo)
                engine.LoadScene(kDemoScene);
            else if (!options->popup.empty())
                engine.LoadScene(kPopupPreviewScene);
            else
                OpenLevel(engine, level);
            status = RunHeadless(engine, *options);
        }
        PlayerPrefs::Save();
        return status;
    }
#ifdef SWEETFALL_HAS_DESKTOP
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
    host.safeAreaTopInset = options->safeInset;
    DesktopHost desktop(host);
    if (!desktop.Open()) return 1;
    // After Open: the scene fits itself to the real window.
    if (options->demo)
        engine.LoadScene(kDemoScene);
    else if (!options->popup.empty())
        engine.LoadScene(kPopupPreviewScene);
    else if (!options->levelFile.empty()) {
        if (!OpenLevelFile(engine, options->levelFile)) return 2;
    } else
        OpenLevel(engine, level);
    // In a window the bot plays at a player's pace, for demos and pictures of a level's end.
    if (options->autoplay) GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(seed);
    int status = desktop.Run(engine);
    PlayerPrefs::Save();
    return status;
#else
    std::fputs("sweetfall: built without the desktop frontend; run with --headless\n", stderr);
    return 1;
#endif
}
