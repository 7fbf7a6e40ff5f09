#pragma once
// Boards that end: a level won with one swap (with or without moves left) or lost with it,
// the progress store it writes to, and analytics and adverts that record what they were asked.

#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/hud/PlayHud.h"
#include "game/hud/UILosePopup.h"
#include "game/hud/UIWinPopup.h"
#include "tests/game/play/BoardFixture.h"

class LevelEndTest : public BoardTest {
protected:
    engine::RecordingAnalytics* analytics = nullptr;
    engine::RecordingAdverts* adverts = nullptr;

    void SetUp() override {
        BoardTest::SetUp();
        auto a = std::make_unique<engine::RecordingAnalytics>();
        analytics = a.get();
        engine::Analytics::Install(std::move(a));
        auto ads = std::make_unique<engine::RecordingAdverts>();
        adverts = ads.get();
        engine::Adverts::Install(std::move(ads));
    }
    void TearDown() override {
        engine::Analytics::Install(nullptr);
        engine::Adverts::Install(nullptr);
        BoardTest::TearDown();
    }

    // Swapping (2, 1) up lines up the three blue cookies of row 1; the rock candy on top keeps
    // refills out, so nothing else happens. Three blue cookies are the target; the match
    // scores 60.
    static LevelDraft OneSwapWin(int moves, int score1 = 50, int score2 = 60, int score3 = 1000) {
        LevelDraft d;
        d.rows = {"K6 K6 K6 K6", "B G B O", "G B P G", "O P G O"};
        d.moves = moves;
        d.targets[0] = "2,3,1";
        d.score1 = score1;
        d.score2 = score2;
        d.score3 = score3;
        return d;
    }
    // The same swap, but the target asks for more blue cookies than the board has.
    static LevelDraft OneSwapLoss(int moves = 1) {
        LevelDraft d = OneSwapWin(moves);
        d.targets[0] = "2,30,1";
        return d;
    }
    // A full board with refills; the bot wins it in a few swaps and leaves many moves.
    static LevelDraft RefilledWin(int moves) {
        LevelDraft d;
        d.rows.assign(8, "? ? ? ? ? ? ? ?");
        d.moves = moves;
        d.targets[0] = "2,3,1";
        d.score1 = 100;
        d.score2 = 200;
        d.score3 = 300;
        return d;
    }

    static void WriteLevel(const std::filesystem::path& dir, const LevelDraft& draft, int level) {
        std::ofstream(dir / "Levels" / (std::to_string(level) + ".json")) << TiledWriter::Write(draft);
    }

    // Makes the progress store before the scene so a test can give the player coins or levels.
    GameData& Data() {
        PlayScene::EnsureControllers();
        return *GameData::instance;
    }

    bool SwapTheBlueRow() { return driver.Swap(2, 1, SWAP_DIRECTION::TOP); }

    // Lets the bot swap until the level's targets are met (or moves run out).
    bool BotCompletes() {
        AutoPlay::Chooser bot(7);
        while (driver.AcceptsSwap() && !board()->IsLevelCompleted()) {
            auto move = bot.ChooseMove(*board());
            if (!move || !driver.Swap(move->r, move->c, move->dir)) return false;
            if (!h.FastForwardUntil([&] { return driver.Settled() || board()->IsLevelCompleted(); }, 60))
                return false;
        }
        return board()->IsLevelCompleted();
    }

    engine::GameObject* Popup(const std::string& name) const { return engine::GameObject::Find(name); }
    UIWinPopup* WinPopup() const {
        auto* p = Popup("WinPopup(Clone)");
        return p ? p->GetComponent<UIWinPopup>() : nullptr;
    }
    UILosePopup* LosePopup() const {
        auto* p = Popup("LosePopup(Clone)");
        return p ? p->GetComponent<UILosePopup>() : nullptr;
    }
    bool RunUntilWinPopup(double limit = 60) {
        return h.FastForwardUntil([&] { return WinPopup() != nullptr; }, limit);
    }
    bool RunUntilLosePopup(double limit = 30) {
        return h.FastForwardUntil([&] { return LosePopup() != nullptr; }, limit);
    }
    std::string TextAt(const std::string& path) const {
        auto* obj = engine::GameObject::Find(path);
        auto* text = obj ? obj->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<missing " + path + ">";
    }
};
