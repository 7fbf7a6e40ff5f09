/*
 * Lets the bot play one level in simulated time and sums up the outcome in a line of text.
 * Autoplay loads the level, opens the play scene, then alternates between the bot, which picks a
 * move, and the driver, which carries it out and waits for the board to settle. LevelEnd reads the
 * outcome from the board and the lose popup; it ends the last wait in Autoplay and fills the end
 * field of ResultLine.
 */
#include "game/playdev/HeadlessRun.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "game/data/GameData.h"
#include "game/hud/PlayScene.h"
#include "game/hud/UILosePopup.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/PlayDriver.h"

namespace HeadlessRun {

AutoplayResult Autoplay(engine::Engine& engine, int level, uint64_t seed, int turns,
                        const std::function<void()>& beforeMove) {
    PlayScene::Register();
    // Comes first because the next lines use LevelLoader::instance without a null check.
    PlayScene::EnsureControllers();
    LevelLoader::instance->level = level;
    LevelLoader::instance->LoadLevel(false);
    engine.LoadScene(PlayScene::kName);

    PlayDriver driver(engine);
    AutoPlay::Chooser bot(seed);
    AutoplayResult result;
    if (driver.WaitUntilPlayable()) {
        // A negative count sets no limit. Whatever the count, the loop also stops when the board
        // takes no swap, the bot finds no move, a swap is refused or the board does not settle in
        // time. Only swaps that were taken are counted.
        while (turns < 0 || result.turns < turns) {
            if (!driver.AcceptsSwap()) break;
            // Runs ahead of ChooseMove, so the bot sees the board and tutorial as the callback
            // leaves them.
            if (beforeMove) beforeMove();
            auto move = bot.ChooseMove(*driver.board());
            if (!move || !driver.Swap(move->r, move->c, move->dir)) break;
            ++result.turns;
            if (!driver.RunUntilSettled()) break;
        }
    }
    // Waits 600 simulated seconds at most; if no end shows by then, the line says end=none.
    if (turns < 0 && driver.board()) {
        // Played out: let the level end run (bonus phase, result, popup) before reading it.
        engine.RunUntil([] { return LevelEnd() != "none"; }, 600);
    }
    result.line = ResultLine(driver, level, seed, result.turns);
    return result;
}

std::string LevelEnd() {
    Board* b = Board::Instance;
    if (!b) return "none";
    if (b->m_bIsShowedWinUI) return "win";
    // The lose popup opens only with the board in OPENING_POPUP; the look-up is not free, and
    // the level end asks every frame.
    if (b->state == GAME_STATE::OPENING_POPUP && UILosePopup::Shown() > 0 &&
        engine::GameObject::Find("LosePopup(Clone)"))
        return "lose";
    return "none";
}

std::string ResultLine(const PlayDriver& driver, int level, uint64_t seed, int turns) {
    Board* b = driver.board();
    const std::string end = LevelEnd();
    // Sixteen hex digits and the closing zero take 17 bytes.
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(driver.BoardHash()));
    return "result: level=" + std::to_string(level) + " seed=" + std::to_string(seed) +
           " turns=" + std::to_string(turns) + " score=" + std::to_string(b ? b->score : 0) +
           " moves_left=" + std::to_string(b ? b->moveLeft : 0) +
           " state=" + (b ? GameStateName(b->state) : "NONE") + " board=" + hash + " end=" + end +
           " stars=" + std::to_string(end == "win" ? b->star : 0) +
           " coins=" + std::to_string(GameData::instance ? GameData::instance->GetPlayerCoin() : 0);
}

}  // namespace HeadlessRun
