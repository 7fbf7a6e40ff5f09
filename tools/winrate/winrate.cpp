// How often the autoplay bot wins a level: one headless game per seed, each in a fresh engine
// with its own memory store (the player's saves are never touched), then the share of games in
// which every target was met. A score target counts as met when the score reached it: the
// game itself never counts one down, so a level with a score target always ends in its lose
// popup, and only the targets say how hard the level was.
// The tutorial runs as in the game: the bot reads its panels (Next) and makes its forced swaps
// first; --no-tutorial plays the level without it.
//
//   winrate --level 1 --seeds 20 [--first 1] [--content DIR] [--no-tutorial]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/HeadlessRun.h"
#include "game/tutorial/TutorialModule.h"

namespace {
bool ParseInt(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text;
}

// Every target of the level met: a score target by the score, the others counted down to 0.
bool TargetsMet(Board& b) {
    const LevelLoader* l = LevelLoader::instance;
    if (!l) return false;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    const int amounts[4] = {l->target1Amount, l->target2Amount, l->target3Amount, l->target4Amount};
    for (int k = 0; k < 4; ++k) {
        if (types[k] == TARGET_TYPE::SCORE) {
            if (b.score < amounts[k]) return false;
        } else if (b.TargetLeft(k + 1) > 0) {
            return false;
        }
    }
    return true;
}

int Usage() {
    std::fputs("usage: winrate [--level N] [--seeds K] [--first S] [--content DIR] [--no-tutorial]\n",
               stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    engine::Screen::drawn = false;  // nothing draws: effects keep their timing, skip their poses
    long level = 1, seeds = 20, first = 1;
    std::string content = SWEETFALL_CONTENT_DIR;
    bool tutorial = true;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "--no-tutorial") {
            tutorial = false;
            continue;
        }
        if (k + 1 >= argc) return Usage();
        const char* v = argv[++k];
        if (a == "--level") {
            if (!ParseInt(v, level) || level < 1) return Usage();
        } else if (a == "--seeds") {
            if (!ParseInt(v, seeds) || seeds < 1) return Usage();
        } else if (a == "--first") {
            if (!ParseInt(v, first) || first < 0) return Usage();
        } else if (a == "--content") {
            content = v;
        } else {
            return Usage();
        }
    }

    engine::Debug::SetStderr(false);  // one line per game is the output
    int won = 0;
    for (long s = first; s < first + seeds; ++s) {
        bool win = false;
        std::string line;
        {
            engine::Engine engine(engine::Engine::Options{uint64_t(s), 720, 1280});
            engine::PlayerPrefs::UseMemory();
            engine::Resources::SetContentRoot(content);
            if (tutorial) TutorialModule::InstallServices();
            auto result = HeadlessRun::Autoplay(engine, int(level), uint64_t(s), -1, [] {
                while (TutorialModule::ReadPanel()) {
                }
            });
            win = Board::Instance && TargetsMet(*Board::Instance);
            line = result.line;
        }
        won += win;
        std::printf("[%ld/%ld] %s  %s\n", s - first + 1, seeds, win ? "won " : "lost", line.c_str());
        std::fflush(stdout);
    }
    std::printf("level %ld: won %d of %ld games (%.0f%%)\n", level, won, seeds, 100.0 * won / double(seeds));
    return 0;
}
