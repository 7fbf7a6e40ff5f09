#pragma once
// Command-line options of the sweetfall program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    int level = 0;      // 0: start at the home screen
    uint64_t seed = 0;  // 0: seeded from the clock
    bool seedGiven = false;
    bool headless = false;
    std::string dataDir;      // empty: $XDG_DATA_HOME/sweetfall (or ~/.local/share/sweetfall)
    int frames = -1;          // frames to run before exiting (-1: until the window closes; headless: 60)
    std::string screenshot;   // save a PNG of the window after the last frame, then exit
    bool frameStats = false;  // print median and 99th percentile frame CPU time on exit
    bool demo = false;        // open the drawing demo (a masked board and a HUD) instead of the game
    int windowWidth = 720, windowHeight = 1280;
    bool windowGiven = false;  // an explicit size is used as is, not fitted to the display
    int safeInset = 0;         // pixels at the top kept out of the safe area (to try notch layouts)
    bool autoplay = false;     // headless: the bot plays the level; prints a result line
    int turns = -1;            // with --autoplay: at most this many turns (-1: until the level ends)
    std::string levelFile;     // a level document to play instead of a shipped level
    std::string
        script;  // a script ("-" reads standard input): a board scenario with --level-file, else the app
    std::string scene;   // the first scene instead of the splash
    std::string advert;  // "interstitial", "video" or "banner": a house advert over the level, for pictures
    std::string popup;   // open this popup template over an empty scene (to look at it)
    std::string popupClick;  // with --popup: press this button of the popup once it is open
    std::string renderer;  // an SDL render driver ("software", "opengl", ...) instead of the automatic choice
    bool verbose = false;  // diagnostic lines on the terminal too (they always go to the log file)
    bool help = false;
};

// Parses argv; on a bad option returns none and writes the reason to `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
