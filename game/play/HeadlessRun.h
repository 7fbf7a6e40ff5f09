#pragma once
// Headless runs of the play scene for the command line: the autoplay bot.

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"

namespace HeadlessRun {

struct AutoplayResult {
    int turns = 0;
    std::string line;  // "result: level=… seed=… turns=… score=… moves_left=… state=… board=…"
};

// Opens `level` in the play scene of `engine` and lets the bot play up to `turns` turns
// (negative: until the level ends), fast-forwarding simulated time.
AutoplayResult Autoplay(engine::Engine& engine, int level, uint64_t seed, int turns);

}  // namespace HeadlessRun
