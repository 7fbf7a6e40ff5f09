#pragma once
// Command-line options of the sweetfall program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    int level = 0;         // 0: start at the home screen
    uint64_t seed = 0;     // 0: seeded from the clock
    bool seedGiven = false;
    bool headless = false;
    std::string dataDir;   // empty: $XDG_DATA_HOME/sweetfall (or ~/.local/share/sweetfall)
    int frames = -1;       // headless: frames to run before exiting (-1: until the game ends)
    bool help = false;
};

// Parses argv; on a bad option returns none and writes the reason to `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
