#pragma once
// A board built from a level written in cell codes, driven through the real play scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/playdev/PlayDriver.h"
#include "game/playdev/TiledWriter.h"
#include "tests/support/Harness.h"

// Cells of colour (2i + j) mod 5 in "BGOPR": no two equal neighbours, so the board holds no
// match and a sideways swap never makes one by itself.
using Grid = std::vector<std::vector<std::string>>;
inline Grid PatternGrid(int rows, int cols) {
    const std::string letters = "BGOPR";
    Grid g(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(cols)));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            g[size_t(i)][size_t(j)] = std::string(1, letters[size_t((2 * i + j) % 5)]);
    return g;
}

// A level of the grid's cells with a target that is never met, so the board plays on.
inline LevelDraft GridDraft(const Grid& g, int moves = 20) {
    LevelDraft d;
    for (auto& row : g) {
        std::string line;
        for (size_t k = 0; k < row.size(); ++k) line += (k ? " " : "") + row[k];
        d.rows.push_back(line);
    }
    d.moves = moves;
    d.targets[0] = "1,100000";
    return d;
}

class BoardTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    PlayDriver driver{h.engine()};
    std::filesystem::path dir;
    // Off for boards meant to have no move (or to keep their holes): the check after a turn
    // would reshuffle them.
    bool deadBoardCheck = true;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sweetfall-board-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Levels");
        engine::Audio::Reset();
        engine::PlayerPrefs::UseMemory();
        engine::PlayerPrefs::SetInt("sound_on", 1);  // the splash screen's default for a new player
    }
    void TearDown() override {
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes the level as Levels/<level>, loads it and opens the play scene until it is playable
    // (or only opens it, when `untilPlayable` is false).
    Board* Play(const LevelDraft& draft, int level = 1, bool untilPlayable = true) {
        std::string error;
        std::string doc = TiledWriter::Write(draft, &error);
        EXPECT_TRUE(error.empty()) << error;
        std::ofstream(dir / "Levels" / (std::to_string(level) + ".json")) << doc;
        engine::Resources::SetContentRoot(dir.string());
        PlayScene::Register();
        PlayScene::EnsureControllers();
        if (!deadBoardCheck) Configure::instance->showHint = false;
        LevelLoader::instance->level = level;
        LevelLoader::instance->LoadLevel(false);
        h.LoadScene(PlayScene::kName);
        if (untilPlayable) {
            EXPECT_TRUE(driver.WaitUntilPlayable());
        }
        return Board::Instance;
    }

    Board* board() const { return Board::Instance; }
    Configure& config() const { return *Configure::instance; }

    // The rows of the board in cell codes (without the status line).
    std::vector<std::string> Rows() const {
        std::istringstream in(driver.BoardText());
        std::string line;
        std::getline(in, line);
        std::vector<std::string> rows;
        while (std::getline(in, line)) rows.push_back(line);
        return rows;
    }
    std::string CellAt(int r, int c) const {
        std::istringstream in(Rows().at(size_t(r)));
        std::string cell;
        for (int k = 0; k <= c; ++k) in >> cell;
        return cell;
    }
    Item* ItemAt(int r, int c) const {
        Node* n = board()->GetNode(r, c);
        return n ? n->item : nullptr;
    }

    // Runs until a wave of destruction has finished, before the board falls.
    bool RunUntilDestroyed(double limit = 10) {
        if (!h.FastForwardUntil([&] { return board()->destroyingItems > 0; }, limit)) return false;
        return h.FastForwardUntil([&] { return board()->destroyingItems == 0; }, limit);
    }

    bool Played(const std::string& clip) const {
        for (auto& c : engine::Audio::PlayedClips())
            if (c.name == clip) return true;
        return false;
    }
};
