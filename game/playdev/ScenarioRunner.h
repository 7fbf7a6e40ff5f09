#pragma once
// Scenarios for level designers and bug reports: a level document from any path, a seed and
// a script of swaps, taps, boosters and waits, played through the real play scene, with the
// board printed after each step.
//
//   swap R C DIR     drag the piece at row R, column C up, down, left or right
//   tap R C          press and release on a cell (to use an armed booster)
//   booster NAME     press a booster button: single, row, column, rainbow or oven (a booster
//                    without stock gets one first)
//   wait SECONDS     let simulated time pass (0 … 3600; at most 3600 in a whole script)
//   set-board        the pieces of the board, one line of cell codes per row, then "end";
//                    only before the first swap, tap or booster
//   print            print the board
// A word starting with '#' starts a comment ("B#" is a caged blue cookie, not a comment).

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace ScenarioRunner {

// Loads `levelFile` as the level, opens the play scene with `seed` and runs `script`,
// printing boards and the final "result:" line to `out`. Returns 0, or 2 after a message on
// `err` that names the script line ("<scriptName>:<line>: …") or the level file.
// Plays with in-memory saves, so a scenario never reads or changes the player's progress.
int Run(engine::Engine& engine, const std::string& levelFile, uint64_t seed, std::istream& script,
        std::ostream& out, std::ostream& err, const std::string& scriptName = "script");

// The text of a level document from any path, at most 16 MiB (a level is a few kB; the cap
// keeps /dev/zero or a wrong file from eating the machine). None, with the reason in `error`,
// for an empty path, a folder, an unreadable file or one past the cap.
std::optional<std::string> ReadLevelFile(const std::string& path, std::string& error);

// The level number a file plays as: its name when that is one ("12.json" plays as level 12),
// otherwise 9999, the test level, which shows every booster and no tutorial.
int LevelNumberFor(const std::string& levelFile);

}  // namespace ScenarioRunner
