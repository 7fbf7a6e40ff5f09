#pragma once
// Headless runs of the play scene for the command line: the autoplay bot.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Engine.h"

class PlayDriver;

namespace HeadlessRun {

struct AutoplayResult {
    int turns = 0;
    // "result: level=… seed=… turns=… score=… moves_left=… state=… board=… end=… stars=… coins=…"
    std::string line;
};

// Opens `level` in the play scene of `engine` and lets the bot play up to `turns` turns
// (negative: until the level ends, through the bonus phase to the win or lose popup),
// fast-forwarding simulated time. The result is kept in the progress store (GameData).
// `beforeMove`, when given, runs each time the board waits for the bot's next swap (a tool
// reads the tutorial's panels there, as a player would).
AutoplayResult Autoplay(engine::Engine& engine, int level, uint64_t seed, int turns,
                        const std::function<void()>& beforeMove = {});

// How the level in play ended: "win" (the win popup is on its way), "lose" (the lose popup is
// open) or "none" (still playing).
std::string LevelEnd();

// The result line for the board the driver sees now, after `turns` swaps. end is LevelEnd();
// stars are those of a win (0 otherwise); coins is the balance in the progress store.
std::string ResultLine(const PlayDriver& driver, int level, uint64_t seed, int turns);

}  // namespace HeadlessRun
