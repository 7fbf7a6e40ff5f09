/*
 * Turns the command line into an AppOptions value or a single error message. ParseOptions first
 * reads the arguments from left to right, checking each value by itself, and then judges the
 * combination, so the order of the options does not matter to those later tests. The first problem
 * ends the parse, and nothing half-read reaches the caller. Several defaults in AppOptions double
 * as the mark of an option that was not given, which is why some values equal to them are refused.
 * UsageText describes the options separately and has to be kept in step by hand.
 */
#include "app/Options.h"

#include <charconv>

namespace {
// Accepts the string only when the number takes up the whole of it: "12" passes, while "12x", "
// 12", "+12" and an empty string fail, as does a number too large for T. A minus sign fails when T
// is unsigned, which is how --seed refuses -1. After "12x" the output already holds 12 although
// the result is false, so a caller must not use it then.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// The adjacent literals join into one string that lives as long as the program, so the caller
// frees nothing.
const char* UsageText() {
    return "usage: sweetfall [options]\n"
           "  --level N        open level N directly (1..3000); without it the game starts at the splash\n"
           "  --seed S         seed of the random generator (same seed, same game)\n"
           "  --headless       run without a window or sound\n"
           "  --frames K       stop after K frames, each 1/60 s of game time (headless default: 60)\n"
           "  --screenshot F   save a PNG of the window to F after the last frame and exit\n"
           "                   (with --frames K; default 60 frames)\n"
           "  --frame-stats    print median and 99th percentile frame CPU time on exit\n"
           "  --demo           open the drawing demo instead of the game\n"
           "  --window WxH     window size in pixels (default: the largest 9:16 window the display holds,\n"
           "                   or the size it had last time; F11 toggles fullscreen)\n"
           "  --safe-inset PX  keep PX pixels at the top out of the safe area, as a notch would\n"
           "  --data-dir DIR   where saves and logs are kept (one running game per folder). Headless\n"
           "                   runs without it keep saves in memory and never touch the player's\n"
           "                   progress; so do scenarios (--script with --level-file) always\n"
           "  --autoplay       the bot plays the level (with --headless: fast, and prints a result line)\n"
           "  --turns T        with --autoplay: stop after T turns (default: play to the end)\n"
           "  --level-file F   play the level document F (any path) instead of a shipped level\n"
           "  --script F       run the script F ('-': standard input): with --level-file a board\n"
           "                   scenario, without it the whole app from the splash (saves in\n"
           "                   memory unless --data-dir is given); with --screenshot, a picture of its end\n"
           "  --scene NAME     open the scene NAME (1.HomeScene, 2.MapScene_World3, ...) first\n"
           "  --advert KIND    show a house advert (interstitial, video, banner) over the level a second in\n"
           "  --popup PATH     open the popup template PATH over an empty scene\n"
           "                   (e.g. Prefabs/Popups/LuckySpinPopup)\n"
           "  --popup-click B  with --popup: press the popup's button B once it is open\n"
           "  --renderer NAME  draw with the SDL render driver NAME (software, opengl, opengles2) rather\n"
           "                   than the automatic choice (also SDL_RENDER_DRIVER)\n"
           "  --verbose        show the diagnostic lines on the terminal too (always in sweetfall.log\n"
           "                   in the data directory; warnings and errors always on the terminal)\n"
           "  --help           show this text\n"
           "The content (levels, art, sounds) is read from the installed share/sweetfall folder, else\n"
           "from $SWEETFALL_CONTENT. Saves are kept in $XDG_DATA_HOME/sweetfall "
           "(~/.local/share/sweetfall).\n";
}

// Expects the arguments without the program name. An option given twice keeps its last value, so
// --level 3 --level 5 asks for level 5. --help only sets a flag: the rest is still checked, and a
// bad option after it is still an error.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        // This is bound before the lambda below moves i on, so messages go on naming the option
        // and not its value.
        const std::string& a = args[i];
        // Takes the next argument as the option's value and steps over it, so the loop does not
        // read it as an option. Whatever stands there is taken, even with a leading dash, which is
        // what lets --script accept "-". The result points into args; null means that error is set
        // and the parse must end.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--level") {
            auto* v = value("a level number");
            if (!v) return std::nullopt;
            // 9999 is let through besides 1 to 3000. 0 is refused, as it is the default that
            // stands for no level asked for.
            if (!ParseNumber(*v, o.level) || o.level < 1 || (o.level > 3000 && o.level != 9999)) {
                error = "--level wants a number from 1 to 3000, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            auto* v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed wants a non-negative number, not '" + *v + "'";
                return std::nullopt;
            }
            // Tells --seed 0 apart from no seed, as both leave the number at 0.
            o.seedGiven = true;
        } else if (a == "--frames") {
            auto* v = value("a number of frames");
            if (!v) return std::nullopt;
            // Negative counts are refused because -1 stands for not given; 0 is a real count.
            if (!ParseNumber(*v, o.frames) || o.frames < 0) {
                error = "--frames wants a non-negative number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            auto* v = value("a file name");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot wants a file name";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--renderer") {
            auto* v = value("a render driver name (software, opengl, ...)");
            if (!v) return std::nullopt;
            // Only the form of the name is checked here, not whether such a driver exists.
            if (v->empty() ||
                v->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
                error = "--renderer wants a render driver name like software or opengl, not '" + *v + "'";
                return std::nullopt;
            }
            o.renderer = *v;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--window") {
            auto* v = value("a size like 720x1280");
            if (!v) return std::nullopt;
            // Splits at the first x: 720x1280 gives position 3, then 720 and 1280. In 720x1280x2
            // the second part is "1280x2", which ParseNumber refuses.
            size_t x = v->find('x');
            int w = 0, h = 0;
            // The order matters: a missing x is ruled out before its position is used to cut the
            // string, and the sizes are compared only once both have been parsed.
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) ||
                !ParseNumber(v->substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window wants a size like 720x1280 (64 to 16384 each), not '" + *v + "'";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
            o.windowGiven = true;
        } else if (a == "--safe-inset") {
            auto* v = value("a number of pixels");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.safeInset) || o.safeInset < 0 || o.safeInset > 4096) {
                error = "--safe-inset wants a number of pixels from 0 to 4096, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--turns") {
            auto* v = value("a number of turns");
            if (!v) return std::nullopt;
            // 0 is a valid limit, while -1 stays reserved for playing to the end.
            if (!ParseNumber(*v, o.turns) || o.turns < 0) {
                error = "--turns wants a non-negative number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--level-file") {
            auto* v = value("a file");
            if (!v) return std::nullopt;
            // An empty name would look the same as no --level-file at all.
            if (v->empty()) {
                error = "--level-file wants a file name, not an empty one";
                return std::nullopt;
            }
            o.levelFile = *v;
        } else if (a == "--advert") {
            auto* v = value("interstitial, video or banner");
            if (!v) return std::nullopt;
            if (*v != "interstitial" && *v != "video" && *v != "banner") {
                error = "--advert wants interstitial, video or banner, not '" + *v + "'";
                return std::nullopt;
            }
            o.advert = *v;
        } else if (a == "--script") {
            auto* v = value("a file, or - for standard input");
            if (!v) return std::nullopt;
            // An empty script field means that no script was given, so this value would silently
            // start an ordinary run.
            if (v->empty()) {
                error = "--script wants a file name (or - for standard input), not an empty one";
                return std::nullopt;
            }
            o.script = *v;
        } else if (a == "--scene") {
            auto* v = value("a scene name");
            if (!v) return std::nullopt;
            // Stored unchecked: an empty name counts as not given, and this parser does not know
            // which scenes exist.
            o.scene = *v;
        } else if (a == "--popup") {
            auto* v = value("a template path");
            if (!v) return std::nullopt;
            o.popup = *v;
        } else if (a == "--popup-click") {
            auto* v = value("a button name");
            if (!v) return std::nullopt;
            o.popupClick = *v;
        } else if (a == "--data-dir") {
            auto* v = value("a directory");
            if (!v) return std::nullopt;
            // An empty one would quietly mean the player's own folder.
            if (v->empty()) {
                error = "--data-dir wants a directory, not an empty name";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // With --screenshot the script runs first and the window then shows where it ended.
    if (!o.script.empty() && !o.headless && o.screenshot.empty()) {
        error = "--script runs without a window; add --headless (or --screenshot for a picture of its end)";
        return std::nullopt;
    }
    // An option that would do nothing in this combination is refused rather than ignored.
    if (o.turns >= 0 && !o.autoplay) {
        // Any value from 0 up shows that --turns was given, since the default is -1.
        error = "--turns needs --autoplay";
        return std::nullopt;
    }
    if (!o.popupClick.empty() && o.popup.empty()) {
        error = "--popup-click needs --popup";
        return std::nullopt;
    }
    // This also catches --script with both --headless and --screenshot, a combination that the
    // script test above lets pass.
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; leave out --headless";
        return std::nullopt;
    }
    // Only a missing count gets the default: --screenshot a.png alone means 60 frames, while an
    // explicit --frames 0 is kept and refused below.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 60;
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs at least one frame";
        return std::nullopt;
    }
    return o;
}
