// The sweetfall program: parses the options, makes the engine and runs the frame loop.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace engine;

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
    uint64_t seed = options->seedGiven
                        ? options->seed
                        : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine engine(Engine::Options{seed, 720, 1280});
    engine.RegisterScene("Empty", [] {});
    engine.LoadScene("Empty");

    int frames = options->frames >= 0 ? options->frames : 60;
    for (int i = 0; i < frames; ++i) engine.Tick(1.f / 60.f);
    Debug::Log("sweetfall ran " + std::to_string(frames) + " frames");
    return 0;
}
