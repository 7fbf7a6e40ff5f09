// A level end killed at any of its writes: the store keeps the whole result or none of it, and
// replaying the level never pays the star bonus twice. Each run is a child process on a real
// store file, killed half-way through its n-th write.

#include <sys/wait.h>
#include <unistd.h>

#include "game/data/ProgressRecord.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/game/play/KillPoint.h"
#include "tests/game/play/LevelEndFixture.h"

namespace K = StoreKeys;

namespace {

constexpr int kStartCoins = 500;

struct Progress {
    ProgressRecord record;
    int bonusPaid = 0;  // bonus_level_1
    bool readable = false;
};

}  // namespace

class LevelEndKillTest : public LevelEndTest {
protected:
    prefs_test::TempDir store;
    std::string path = store.file(engine::PlayerPrefs::kFileName);

    // In a child: a new player with kStartCoins (unless the store has a player already), the
    // one-swap level played to its win popup, the kill armed just before the swap.
    [[noreturn]] void PlayInChild(int killAt) {
        kill_point::Install();
        if (!engine::PlayerPrefs::OpenFile(path)) _exit(10);
        // A new run of the game: the progress comes from the file.
        if (GameData::instance) engine::GameObject::DestroyImmediate(GameData::instance->gameObject());
        GameData& data = Data();
        if (!K::BONUS_LEVEL_.Has(1) && data.GetLevelScore(1) == 0 && data.GetPlayerCoin() == 0)
            data.SavePlayerCoin(kStartCoins);
        if (!Play(OneSwapWin(1))) _exit(11);
        if (killAt > 0) kill_point::Arm(killAt);
        if (!SwapTheBlueRow()) _exit(12);
        if (!RunUntilWinPopup()) _exit(13);
        engine::PlayerPrefs::Close();
        _exit(0);
    }

    // Runs a child to its end; answers whether it was killed.
    bool RunChild(int killAt) {
        engine::PlayerPrefs::Close();  // no open store may cross the fork
        const pid_t child = fork();
        if (child == 0) PlayInChild(killAt);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return false;
    }

    Progress Stored() {
        Progress p;
        EXPECT_TRUE(engine::PlayerPrefs::OpenFile(path));
        const std::string text = K::GAME_DATA_SAVE.Get();
        p.readable = !text.empty() && ReadProgressRecord(text, p.record).complete();
        p.bonusPaid = K::BONUS_LEVEL_.Get(1);
        engine::PlayerPrefs::Close();
        return p;
    }
};

TEST_F(LevelEndKillTest, AKillAtAnyWriteKeepsAllOrNothingAndTheReplayPaysOnce) {
    PlayScene::EnsureControllers();
    const int bonus = config().bonus2Star;  // the level scores 60: two stars
    int killed = 0;
    for (int killAt : {1, 2, 3, 4, 5, 6, 8, 10, 13, 17, 25}) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt));
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        const bool wasKilled = RunChild(killAt);
        killed += wasKilled;

        const Progress after = Stored();
        ASSERT_TRUE(after.readable);
        const bool recorded = after.record.levelStatistics.size() == 1;
        if (recorded) {
            EXPECT_EQ(after.record.levelStatistics[0], (LevelRecord{1, 60, 2}));
            EXPECT_EQ(after.record.openedLevel, 2);
            EXPECT_EQ(after.record.playerCoin, kStartCoins + bonus);
            EXPECT_EQ(after.bonusPaid, 1);
        } else {
            EXPECT_EQ(after.record.openedLevel, 1);
            EXPECT_EQ(after.record.playerCoin, kStartCoins);
            EXPECT_EQ(after.bonusPaid, 0);
        }
        if (!wasKilled) {
            EXPECT_TRUE(recorded) << "a run that ended by itself keeps its result";
        }

        // The player plays the level again: the bonus is paid once, whatever the kill left.
        ASSERT_FALSE(RunChild(0));
        const Progress replayed = Stored();
        ASSERT_TRUE(replayed.readable);
        EXPECT_EQ(replayed.record.playerCoin, kStartCoins + bonus);
        EXPECT_EQ(replayed.bonusPaid, 1);
        EXPECT_EQ(replayed.record.openedLevel, 2);
    }
    EXPECT_GT(killed, 3) << "the kill points must fall inside the level end";
}
