// The sweetfall program: parses the options, makes the engine and runs the frame loop, in a
// window (the desktop host) or headless.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/Options.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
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

}  // namespace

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
    uint64_t seed = options->seedGiven
                        ? options->seed
                        : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine engine(Engine::Options{seed, options->windowWidth, options->windowHeight});
    RegisterDemoScene(engine);

    if (options->headless) {
        engine.LoadScene(kDemoScene);
        return RunHeadless(engine, *options);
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
    engine.LoadScene(kDemoScene);  // after Open: the scene fits itself to the real window
    return desktop.Run(engine);
#else
    std::fputs("sweetfall: built without the desktop frontend; run with --headless\n", stderr);
    return 1;
#endif
}
