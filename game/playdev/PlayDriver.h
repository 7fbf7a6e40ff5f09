#pragma once
// Drives the play scene without a window: swaps and taps through the real input path, runs
// the board until it settles, prints it, and hashes it. Used by the autoplay bot, the
// scenario runner and the tests.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "game/play/ItemType.h"

class Board;

class PlayDriver {
public:
    explicit PlayDriver(engine::Engine& engine) : m_engine(engine) {}

    Board* board() const;

    // Runs until the board accepts a swap (or a popup owns the screen). False on timeout.
    bool WaitUntilPlayable(double limitSeconds = 30);
    // The board takes input now: state WAITING_USER_SWAP, stable, moves left.
    bool AcceptsSwap() const;
    // Stable and waiting for the player, or a popup owns the screen, or the level is over.
    bool Settled() const;
    bool RunUntilSettled(double limitSeconds = 120);

    // A drag from cell (r, c) one cell towards `dir` through pointer events; returns whether a
    // swap started.
    bool Swap(int r, int c, SWAP_DIRECTION dir);
    void Tap(int r, int c);

    // "moves=… score=… state=… targets=a,b,c,d" and one line per row of cell codes.
    std::string BoardText() const;
    // FNV-1a over every cell's item type and colour, in cell order.
    uint64_t BoardHash() const;

    static std::optional<SWAP_DIRECTION> ParseDirection(const std::string& word);
    // The row and column step of a direction: TOP is (-1, 0).
    static std::pair<int, int> Step(SWAP_DIRECTION dir);

private:
    void PointerAtCell(int r, int c, int type, engine::Vector3 offset = {});
    engine::Engine& m_engine;
};

// The autoplay bot: it plays the move the hint search finds (a rainbow with its best partner,
// two breakers side by side, a line of three in a colour order of its own), so its results
// say how hard a level is for a player who follows the hints. Its choice draws from its own
// generator (seeded with the game's seed), so the game's own random stream is the same
// whether a bot or a recorded list of swaps plays it.
namespace AutoPlay {
struct Move {
    int r = 0, c = 0;
    SWAP_DIRECTION dir = SWAP_DIRECTION::NONE;
};
class Chooser {
public:
    explicit Chooser(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    std::optional<Move> ChooseMove(const Board& board);

private:
    uint32_t Below(uint32_t n);
    uint64_t m_state;
};
}  // namespace AutoPlay
