/*
 * Lets a bot play one level without a player and sums up the outcome in a single line of text. The
 * level data is loaded before the scene opens; then the bot picks a move, the driver makes the
 * swap and simulated time runs until the board settles, over and over.
 */
#include "game/play/HeadlessRun.h"

#include <cstdio>

#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayDriver.h"
#include "game/play/PlayScene.h"

namespace HeadlessRun {

AutoplayResult Autoplay(engine::Engine& engine, int level, uint64_t seed, int turns) {
    PlayScene::Register();
    PlayScene::EnsureControllers();
    LevelLoader::instance->level = level;
    LevelLoader::instance->LoadLevel(false);
    engine.LoadScene(PlayScene::kName);

    PlayDriver driver(engine);
    AutoPlay::Chooser bot(seed);
    AutoplayResult result;
    if (driver.WaitUntilPlayable()) {
        while (turns < 0 || result.turns < turns) {
            if (!driver.AcceptsSwap()) break;
            auto move = bot.ChooseMove(*driver.board());
            if (!move || !driver.Swap(move->r, move->c, move->dir)) break;
            // Counted once the swap is accepted, so a turn that fails to settle is still included.
            ++result.turns;
            if (!driver.RunUntilSettled()) break;
        }
    }
    // Without a board the line reports zeros and the state NONE.
    Board* b = driver.board();
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(driver.BoardHash()));
    result.line = "result: level=" + std::to_string(level) + " seed=" + std::to_string(seed) +
                  " turns=" + std::to_string(result.turns) + " score=" + std::to_string(b ? b->score : 0) +
                  " moves_left=" + std::to_string(b ? b->moveLeft : 0) +
                  " state=" + (b ? GameStateName(b->state) : "NONE") + " board=" + hash;
    return result;
}

}  // namespace HeadlessRun
