/*
 * Checks how GameData loads, changes and stores the player's progress record. Make wakes an object
 * that reads the record or creates one, the Save methods write it back, and Restart drops the
 * object and loads a new one like the next run of the game. Stored reads the record from the store
 * itself, so a test can compare it with what the object holds. GameDataTest keeps the store in
 * memory; GameDataFile puts it in a temporary file, where Reopen shows what was really flushed.
 * The clock is fixed, which gives backup times a known text.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/Clock.h"
#include "game/data/GameData.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/support/Harness.h"
#include "tests/support/Services.h"

using engine::PlayerPrefs;
namespace K = StoreKeys;

namespace {

// The offset of 60 minutes appears as +01:00 in the backup times that the tests compare as text.
const LocalTime kNow = LocalTime::FromDate(2024, 3, 5, 14, 7, 9, 60);

// Compared character by character, so the order of the members and the lack of spaces count as
// well as the values. The opened level starts at 1 and everything else at zero or empty.
const std::string kNewPlayerRecord =
    "{\"player_coin\":0,\"opened_level\":1,\"single_breaker\":0,\"row_breaker\":0,\"column_breaker\":0,"
    "\"rainbow_breaker\":0,\"oven_breaker\":0,\"begin_five_moves\":0,\"begin_rainbow\":0,"
    "\"begin_bomb_breaker\":0,\"level_statistics\":[]}";

class GameDataTest : public ::testing::Test {
protected:
    // The store and the clock are shared by the whole process, so each test sets both here and
    // TearDown puts them back.
    void SetUp() override {
        PlayerPrefs::UseMemory();
        Clock::SetSource([] { return kNow; });
    }
    void TearDown() override {
        Clock::UseSystemClock();
        PlayerPrefs::Close();
    }

    // A GameData object as a scene makes it; `scene` sets its fields before it wakes.
    GameData* Make(const std::function<void(GameData&)>& scene = {}) {
        // Holds back waking so that the callback can set the fields first. GameData reads them
        // when it wakes at EndDeferAwake, so values set later would miss the first record.
        h.engine().BeginDeferAwake();
        auto* data = engine::GameObject::Create("GameData")->AddComponent<GameData>();
        if (scene) scene(*data);
        h.engine().EndDeferAwake();
        return data;
    }
    // The next run of the game: the old object is gone, a new one loads the store.
    GameData* Restart() {
        // The old object must be gone at once: while an instance is alive, a new one gives way to
        // it and would not load the store.
        if (GameData::instance) engine::GameObject::DestroyImmediate(GameData::instance->gameObject());
        return Make();
    }
    // The stored record as the game reads it; it must be whole.
    ProgressRecord Stored() {
        // Reads the text in the store, not the fields of the live object, so it shows what was
        // written.
        ProgressRecord record;
        RecordReading reading = ReadProgressRecord(K::GAME_DATA_SAVE.Get(), record);
        EXPECT_TRUE(reading.complete()) << reading.Summary();
        return record;
    }
    // Saved at once, so the text is still there after the store is closed and opened again.
    void StoreRecordText(const std::string& text) {
        K::GAME_DATA_SAVE.Set(text);
        PlayerPrefs::Save();
    }

    testing_support::Harness h;
};

TEST_F(GameDataTest, NewPlayerRecordIsStoredAtOnce) {
    GameData* data = Make();
    EXPECT_EQ(GameData::instance, data);
    EXPECT_EQ(K::GAME_DATA_SAVE.Get(), kNewPlayerRecord);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(data->GetOpendedLevel(), 1);
    EXPECT_EQ(data->GetPlayerCoin(), 0);
    EXPECT_EQ(data->GetLevelScore(1), 0);
    EXPECT_EQ(data->GetLevelStar(1), 0);
    EXPECT_EQ(data->eReward_1, RewardType::NONE);
    EXPECT_EQ(data->eReward_3, RewardType::NONE);
    EXPECT_EQ(data->iRewardNum_2, 0);
    EXPECT_EQ(data->eShowType, ShowType::GET_REWARD);
    // A missing record is the normal start of a new player, not damage, so nothing is kept aside.
    EXPECT_FALSE(K::GAME_DATA_SAVE_BACKUP.Has());
}

// The scene's fields fill the first record. Restart passes no scene values, so the 500 coins can
// only come from the store.
TEST_F(GameDataTest, NewPlayerStartsFromTheScenesValues) {
    Make([](GameData& d) {
        d.playerCoin = 500;
        d.singleBreaker = 3;
        d.beginRainbow = 1;
    });
    ProgressRecord stored = Stored();
    EXPECT_EQ(stored.playerCoin, 500);
    EXPECT_EQ(stored.singleBreaker, 3);
    EXPECT_EQ(stored.beginRainbow, 1);
    EXPECT_EQ(stored.openedLevel, 1);

    // A stored record wins over the scene's values.
    GameData* next = Restart();
    EXPECT_EQ(next->playerCoin, 500);
}

TEST_F(GameDataTest, FirstInstanceWinsAndSurvivesSceneChanges) {
    h.engine().RegisterScene("Other", [] {});
    GameData* first = Make();
    first->SavePlayerCoin(40);
    // A handle turns false once its object is destroyed, while a plain pointer to the second
    // GameData could not be tested after that.
    engine::Handle<GameData> second = Make();
    h.StepFrames(1);
    EXPECT_EQ(GameData::instance, first);
    EXPECT_FALSE(second) << "a second GameData removes its object";
    EXPECT_EQ(Stored().playerCoin, 40);  // the second one did not overwrite the record

    h.LoadScene("Other");
    h.StepFrames(2);
    ASSERT_EQ(GameData::instance, first);
    EXPECT_EQ(first->GetPlayerCoin(), 40);
}

// Score and stars are each kept at their best: 900 with 1 star followed by 800 with 2 stars gives
// 900 and 2, a pair that no single game reached.
TEST_F(GameDataTest, BestScoreAndStarsMergeIndependently) {
    struct Case {
        int32_t score1, star1, score2, star2, bestScore, bestStar;
    };
    const Case cases[] = {
        {900, 1, 800, 2, 900, 2},  // lower score, more stars
        {800, 2, 900, 1, 900, 2},  // higher score, fewer stars
        {800, 1, 900, 3, 900, 3}, {900, 3, 900, 3, 900, 3}, {0, 0, 10, 0, 10, 0},
    };
    for (const auto& c : cases) {
        // An empty store comes first and the restart second; otherwise the new object would load
        // the best results of the previous case.
        PlayerPrefs::UseMemory();
        GameData* data = Restart();
        data->SaveLevelStatistics(5, c.score1, c.star1);
        data->SaveLevelStatistics(5, c.score2, c.star2);
        EXPECT_EQ(data->GetLevelScore(5), c.bestScore);
        EXPECT_EQ(data->GetLevelStar(5), c.bestStar);
        // Levels next to the one played have no record and read as 0.
        EXPECT_EQ(data->GetLevelScore(4), 0);
        EXPECT_EQ(data->GetLevelStar(6), 0);
        EXPECT_EQ(Stored().levelStatistics, (std::vector<LevelRecord>{{5, c.bestScore, c.bestStar}}));
    }
}

TEST_F(GameDataTest, LevelRecordsKeepTheOrderTheyWereFirstAdded) {
    GameData* data = Make();
    data->SaveLevelStatistics(3, 300, 1);
    data->SaveLevelStatistics(1, 100, 2);
    // A better result changes level 3 in place. Its entry stays first and no second entry is
    // added.
    data->SaveLevelStatistics(3, 350, 1);
    data->SaveLevelStatistics(kMaxLevel, 123456, 3);
    const std::vector<LevelRecord> expected{{3, 350, 1}, {1, 100, 2}, {kMaxLevel, 123456, 3}};
    EXPECT_EQ(Stored().levelStatistics, expected);
    GameData* next = Restart();
    EXPECT_EQ(next->levelStatistics, expected);
    EXPECT_EQ(next->GetLevelScore(kMaxLevel), 123456);
    EXPECT_EQ(next->GetLevelStar(kMaxLevel), 3);
}

// A level must lie between 1 and kMaxLevel and the stars between 0 and 3. If either is out of
// range, the whole result is dropped with a log line and the stored text stays as it was.
TEST_F(GameDataTest, ResultsOutsideTheLevelRangeChangeNothing) {
    GameData* data = Make();
    const std::string before = K::GAME_DATA_SAVE.Get();
    const std::pair<int32_t, int32_t> bad[] = {{0, 1}, {kMaxLevel + 1, 1}, {-3, 1}, {4, 4}, {4, -1}};
    for (const auto& [level, star] : bad) {
        data->SaveLevelStatistics(level, 100, star);
        EXPECT_TRUE(h.LogContains("result of level " + std::to_string(level))) << level;
    }
    EXPECT_TRUE(data->levelStatistics.empty());
    EXPECT_EQ(K::GAME_DATA_SAVE.Get(), before);
}

TEST_F(GameDataTest, EveryLevelUpToTheLastRoundTrips) {
    // Fills the list directly and saves once, instead of writing the whole record again for each
    // level.
    GameData* data = Make();
    for (int32_t level = 1; level <= kMaxLevel; ++level)
        data->levelStatistics.push_back({level, level * 7, level % 4});
    data->SaveGameData(data->PrepareGameData());
    GameData* next = Restart();
    ASSERT_EQ(next->levelStatistics.size(), size_t(kMaxLevel));
    // Level 3000 holds 3000 * 7 = 21000 points and 3000 % 4 = 0 stars; level 2999 holds 20993
    // points and 3 stars.
    EXPECT_EQ(next->GetLevelScore(3000), 21000);
    EXPECT_EQ(next->GetLevelStar(3000), 0);
    EXPECT_EQ(next->GetLevelScore(2999), 20993);
    EXPECT_EQ(next->GetLevelStar(2999), 3);
    EXPECT_FALSE(K::GAME_DATA_SAVE_BACKUP.Has());
}

TEST_F(GameDataTest, OpenedLevelBelowTwoLoadsAsOneAndZeroIsNeverWritten) {
    const std::pair<int32_t, int32_t> stored[] = {{0, 1},  {1, 1},       {2, 2},
                                                  {-7, 1}, {2999, 2999}, {3000, 3000}};
    for (const auto& [value, expected] : stored) {
        ProgressRecord record;
        record.openedLevel = value;
        // Written as text past the setter, so the correction under test is the one made on
        // loading: 0 and -7 become 1, while 2 stays 2.
        StoreRecordText(WriteProgressRecord(record));
        EXPECT_EQ(Restart()->GetOpendedLevel(), expected) << value;
    }
    // Building the record lifts an opened level of 0 to 1.
    GameData* data = GameData::instance;
    // The last loaded level was 3000, so a result of 1 also shows that this setter can lower the
    // value. The correction reaches the live object as well as the store.
    data->SaveOpendedLevel(0);
    EXPECT_EQ(data->GetOpendedLevel(), 1);
    EXPECT_EQ(Stored().openedLevel, 1);
    data->SaveOpendedLevel(17);
    EXPECT_EQ(Restart()->GetOpendedLevel(), 17);
}

TEST_F(GameDataTest, ResetAllRewardShowStoresNothing) {
    GameData* data = Make();
    data->SavePlayerCoin(9);
    data->eReward_1 = RewardType::COINS;
    data->iRewardNum_1 = 50;
    data->eReward_2 = RewardType::RAINBOW;
    data->iRewardNum_2 = 2;
    data->eReward_3 = RewardType::SWITCH;
    data->iRewardNum_3 = 1;
    // Taken after the rewards were set, so any write made by the reset would show as a changed
    // text or an unsaved change.
    const std::string before = K::GAME_DATA_SAVE.Get();
    data->ResetAllRewardShow();
    EXPECT_EQ(data->eReward_1, RewardType::NONE);
    EXPECT_EQ(data->eReward_2, RewardType::NONE);
    EXPECT_EQ(data->eReward_3, RewardType::NONE);
    EXPECT_EQ(data->iRewardNum_1 + data->iRewardNum_2 + data->iRewardNum_3, 0);
    EXPECT_EQ(K::GAME_DATA_SAVE.Get(), before);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(GameDataTest, CoinSaveUpdatesThePlayerRecordAfterTheFlush) {
    GameData* data = Make();
    std::vector<int32_t> seen;
    auto* server = testing_support::Install<engine::GameServer, testing_support::RecordingGameServer>();
    // Runs inside SavePlayerCoin. By then the record must already be flushed, so the server is
    // never told of a coin count that the store does not hold.
    server->onCoinSaved = [&](int32_t coin) {
        EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
        EXPECT_EQ(Stored().playerCoin, coin);
        seen.push_back(coin);
    };
    data->SavePlayerCoin(data->GetPlayerCoin() + 25);
    data->SavePlayerCoin(data->GetPlayerCoin() - 5);
    data->SaveRowBreaker(2);  // other setters leave the player record alone
    // 0 + 25 and then 25 - 5. The breaker save adds no third entry.
    EXPECT_EQ(seen, (std::vector<int32_t>{25, 20}));
}

// --- on a file: what survives a restart of the process --------------------------------------

class GameDataFile : public GameDataTest {
protected:
    // The base class opens the memory store and sets the clock; OpenFile then switches the store
    // to the file.
    void SetUp() override {
        GameDataTest::SetUp();
        ASSERT_TRUE(PlayerPrefs::OpenFile(m_path));
    }
    // A fresh store on the same file: sees only what was flushed.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::OpenFile(m_path));
    }

    // Declared before m_path, because members are built in this order and the path is made from
    // the folder.
    prefs_test::TempDir m_dir;
    std::string m_path = m_dir.file(PlayerPrefs::kFileName);
};

TEST_F(GameDataFile, EverySetterFlushesTheWholeRecord) {
    struct Setter {
        const char* name;
        std::function<void(GameData&, int32_t)> save;
        // Names the field that the setter should change, so one loop can update the expected
        // record for all setters.
        int32_t ProgressRecord::*field;
    };
    const Setter setters[] = {
        {"SaveOpendedLevel", &GameData::SaveOpendedLevel, &ProgressRecord::openedLevel},
        {"SavePlayerCoin", &GameData::SavePlayerCoin, &ProgressRecord::playerCoin},
        {"SaveSingleBreaker", &GameData::SaveSingleBreaker, &ProgressRecord::singleBreaker},
        {"SaveRowBreaker", &GameData::SaveRowBreaker, &ProgressRecord::rowBreaker},
        {"SaveColumnBreaker", &GameData::SaveColumnBreaker, &ProgressRecord::columnBreaker},
        {"SaveRainbowBreaker", &GameData::SaveRainbowBreaker, &ProgressRecord::rainbowBreaker},
        {"SaveOvenBreaker", &GameData::SaveOvenBreaker, &ProgressRecord::ovenBreaker},
        {"SaveBeginFiveMoves", &GameData::SaveBeginFiveMoves, &ProgressRecord::beginFiveMoves},
        {"SaveBeginRainbow", &GameData::SaveBeginRainbow, &ProgressRecord::beginRainbow},
        {"SaveBeginBombBreaker", &GameData::SaveBeginBombBreaker, &ProgressRecord::beginBombBreaker},
    };
    Make();
    int32_t value = 1000;
    ProgressRecord expected = Stored();
    for (const auto& s : setters) {
        // Each setter gets a value of its own, 1001 for the first and 1010 for the last, so a
        // value written to the wrong field is noticed.
        ++value;
        s.save(*GameData::instance, value);
        expected.*s.field = value;
        Reopen();
        // Compares the whole record, which also catches a setter that loses a value saved in an
        // earlier round.
        EXPECT_EQ(Stored(), expected) << s.name;
        GameData* next = Restart();
        // The cast limits the comparison to the part of GameData that is stored.
        EXPECT_EQ(static_cast<ProgressRecord&>(*next), expected) << s.name;

        // The same value again still rewrites the record: a stale text is replaced.
        StoreRecordText(" " + K::GAME_DATA_SAVE.Get());
        s.save(*next, value);
        Reopen();
        EXPECT_EQ(K::GAME_DATA_SAVE.Get(), WriteProgressRecord(expected)) << s.name;
        Restart();
    }
    GameData::instance->SaveLevelStatistics(12, 4800, 2);
    expected.levelStatistics.push_back({12, 4800, 2});
    Reopen();
    EXPECT_EQ(Stored(), expected);
}

TEST_F(GameDataFile, ExtremeValuesThatAGameCanReachSurviveARestart) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    GameData* data = Make();
    data->SavePlayerCoin(kMax);
    data->SaveOpendedLevel(kMaxLevel);
    data->SaveSingleBreaker(kMax);
    data->SaveLevelStatistics(1, kMax, 3);
    // 16777217 is 2^24 + 1, which a float would round to 16777216, so the score has to stay an
    // integer all the way through.
    data->SaveLevelStatistics(3, 16777217, 1);  // not a float
    Reopen();
    GameData* next = Restart();
    EXPECT_EQ(next->GetPlayerCoin(), kMax);
    EXPECT_EQ(next->GetOpendedLevel(), kMaxLevel);
    EXPECT_EQ(next->GetSingleBreaker(), kMax);
    EXPECT_EQ(next->GetLevelScore(1), kMax);
    EXPECT_EQ(next->GetLevelScore(3), 16777217);
}

// Values no game reaches (a hand edit, another tool) are held to the nearest sensible one on
// read, logged once, and the held record is what the store keeps from then on.
TEST_F(GameDataFile, AbsurdStoredValuesAreHeldOnReadWithOneLogLine) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    ProgressRecord absurd;
    absurd.playerCoin = -500;
    absurd.openedLevel = 1000000000;
    absurd.singleBreaker = -3;
    absurd.beginBombBreaker = kMin;
    absurd.levelStatistics = {{2, kMin, 1}, {4, 700, 2}};
    StoreRecordText(WriteProgressRecord(absurd));
    // Starts capturing before Make, because the values are corrected and logged while the object
    // loads.
    prefs_test::LogCapture log;
    GameData* data = Make();
    EXPECT_EQ(data->GetPlayerCoin(), 0);
    EXPECT_EQ(data->GetOpendedLevel(), kMaxLevel);
    EXPECT_EQ(data->GetSingleBreaker(), 0);
    EXPECT_EQ(data->GetBeginBombBreaker(), 0);
    EXPECT_EQ(data->GetLevelScore(2), 0);
    EXPECT_EQ(data->GetLevelScore(4), 700);
    int lines = 0;
    // Adds 1 for each matching line. Five values are out of range here, but they must share one
    // line.
    for (const auto& l : log.Lines()) lines += l.find("out of range held") != std::string::npos;
    EXPECT_EQ(lines, 1) << log.All();
    EXPECT_TRUE(log.Has(engine::Debug::Level::Warning, "player_coin -500 -> 0")) << log.All();
    // Nothing was saved by the test after loading, so the corrected values in the file show that
    // loading itself stores them.
    Reopen();
    EXPECT_EQ(Stored().playerCoin, 0);
    EXPECT_EQ(Stored().openedLevel, kMaxLevel);
}

// Another writer on the same folder (a tool; a second game is kept out by the folder lock)
// changes the record between two saves of the game: neither side's changes are lost.
TEST_F(GameDataFile, ARecordChangedByAnotherWriterIsMergedNotOverwritten) {
    // These three saves form the common state, 100 coins and 3 single breakers, from which both
    // sides then move away.
    GameData* data = Make();
    data->SavePlayerCoin(100);
    data->SaveSingleBreaker(3);
    data->SaveLevelStatistics(1, 500, 1);

    // The other writer: wins level 7 for 40 coins, uses a single breaker, betters level 1.
    ProgressRecord theirs = Stored();
    theirs.playerCoin += 40;
    theirs.singleBreaker -= 1;
    theirs.openedLevel = 8;
    theirs.levelStatistics = {{1, 900, 1}, {7, 300, 2}};
    // Writes through a separate database connection, so the open store is not told that the row
    // has changed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = 'GAME_DATA_SAVE'", -1, &st, nullptr),
        SQLITE_OK);
    const std::string text = WriteProgressRecord(theirs);
    sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);

    // The game, unaware: buys five single breakers for 60 coins and gets 3 stars on level 1.
    {
        // Groups the three saves of one purchase. The inner braces end the batch before the
        // results are checked.
        PlayerPrefs::Batch purchase;
        data->SavePlayerCoin(data->GetPlayerCoin() - 60);
        data->SaveSingleBreaker(data->GetSingleBreaker() + 5);
        data->SaveLevelStatistics(1, 400, 3);
    }
    ProgressRecord expected = theirs;
    // Both changes are applied to the common 100: 40 won and 60 spent leave 80. Writing back the
    // game's own count would give 40 and lose the win. The breakers follow the same rule: 3 - 1 +
    // 5 = 7.
    expected.playerCoin = 100 + 40 - 60;
    expected.singleBreaker = 3 - 1 + 5;
    // Results are merged by best value, not by difference: level 1 takes 900 points from the other
    // writer and 3 stars from the game. Level 7 is known to one side and is kept as it is.
    expected.levelStatistics = {{1, 900, 3}, {7, 300, 2}};
    EXPECT_EQ(data->GetPlayerCoin(), expected.playerCoin) << "the game shows the merged record";
    // The game did not touch the opened level, so the other writer's 8 stands.
    EXPECT_EQ(data->GetOpendedLevel(), 8);
    Reopen();
    EXPECT_EQ(Stored(), expected);
}

// A record row the store cannot read as text is damaged, not absent: it is kept aside before
// a new player's record takes its place.
TEST_F(GameDataFile, ARecordRowOfAnotherTypeIsKeptAsideBeforeANewRecordReplacesIt) {
    // The row holds the key, the type tag and the value as they are inserted; kept is the text
    // expected in the backup.
    struct Case {
        const char* what;
        const char* row;
        std::string kept;
    };
    const Case cases[] = {
        {"an integer under the text tag", "('GAME_DATA_SAVE', 'string', 1234)", "1234"},
        {"a NULL", "('GAME_DATA_SAVE', 'string', NULL)", "null"},
        {"an integer tag", "('GAME_DATA_SAVE', 'int', 77)", "77"},
        {"an unknown tag", "('GAME_DATA_SAVE', 'json', '{\"player_coin\":5}')", "{\"player_coin\":5}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the object of the previous case before its file is deleted, so that Make builds
        // one that loads the new row.
        if (GameData::instance) engine::GameObject::DestroyImmediate(GameData::instance->gameObject());
        PlayerPrefs::Close();
        std::filesystem::remove(m_path);
        // Opening and closing once creates the file with its prefs table, which the INSERT below
        // needs. The store stays closed while the other connection writes.
        ASSERT_TRUE(PlayerPrefs::OpenFile(m_path));
        PlayerPrefs::Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("INSERT INTO prefs VALUES ") + c.row;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(PlayerPrefs::OpenFile(m_path));

        Make();
        // Checked before and after Reopen: first that the backup was made, then that it was
        // flushed to the file.
        EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), c.kept);
        Reopen();
        EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), c.kept) << "the backup reached the file";
        EXPECT_EQ(K::GAME_DATA_SAVE.Get(), kNewPlayerRecord);
    }
}

// --- records that cannot be read whole --------------------------------------------------------

TEST_F(GameDataFile, UnreadableRecordIsKeptAndTheGameGoesOnWithWhatWasRead) {
    // Gives the main fields values that differ from the defaults, so each case can tell a value
    // that was read from one that fell back.
    ProgressRecord saved;
    saved.playerCoin = 4321;
    saved.openedLevel = 58;
    saved.rowBreaker = 6;
    saved.levelStatistics = {{1, 1000, 3}, {2, 2000, 2}};
    const std::string good = WriteProgressRecord(saved);

    struct Case {
        const char* what;
        std::string text;
        int32_t coin, openedLevel, rowBreaker;
        size_t levels;
    };
    // Turns the coin into a quoted string and the row breaker into 6.5. Both fall back to 0, while
    // the opened level and the two level results are still read.
    std::string wrongTypes = good;
    wrongTypes.replace(wrongTypes.find("4321"), 4, "\"4321\"");
    wrongTypes.replace(wrongTypes.find(":6,"), 3, ":6.5,");
    std::string missing = good;
    // 18 is the length of the removed text including its comma, so the rest stays well formed. The
    // missing member then gets its default of 1.
    missing.erase(missing.find("\"opened_level\":58,"), 18);
    // The truncated case is cut five characters into the second level entry. The members before
    // the list and the first level survive, so one level is expected.
    const Case cases[] = {
        {"garbage", "\x01\x02garbage{{", 0, 1, 0, 0},
        {"missing member", missing, 4321, 1, 6, 2},
        {"wrong types", wrongTypes, 0, 58, 0, 2},
        {"truncated", good.substr(0, good.find("{\"level_number\":2") + 5), 4321, 58, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the backup keys of the previous case too; otherwise the backup would already be
        // taken and its count would not be 1.
        PlayerPrefs::DeleteAll();
        StoreRecordText(c.text);
        h.ClearLog();
        GameData* data = Restart();

        EXPECT_EQ(data->GetPlayerCoin(), c.coin);
        EXPECT_EQ(data->GetOpendedLevel(), c.openedLevel);
        EXPECT_EQ(data->GetRowBreaker(), c.rowBreaker);
        EXPECT_EQ(data->levelStatistics.size(), c.levels);
        EXPECT_TRUE(h.LogContains("could not be read whole")) << ::testing::PrintToString(h.log());
        EXPECT_TRUE(h.LogContains("GAME_DATA_SAVE_BACKUP"));

        // Flushed: a fresh store on the file holds the old text aside and a readable record.
        Reopen();
        EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), c.text);
        EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_TIME.Get(), "2024-03-05T14:07:09.0000000+01:00");
        EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_COUNT.Get(), 1);
        // What could be read has become the new stored record, so memory and file agree again.
        EXPECT_EQ(Stored(), static_cast<ProgressRecord&>(*data));

        // The repaired record reads cleanly next time: nothing more is kept aside.
        h.ClearLog();
        Restart();
        EXPECT_FALSE(h.LogContains("could not be read whole"));
        EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_COUNT.Get(), 1);
    }
}

// The first damaged text stays in the main backup for good, and later ones go into the separate
// latest slot, each replacing the one before.
TEST_F(GameDataFile, LaterUnreadableRecordsNeverReplaceTheFirstBackup) {
    const std::string first = "{\"player_coin\":10,";
    const std::string second = "{\"player_coin\":\"ten\"}";
    const std::string third = "not json";

    StoreRecordText(first);
    Make();
    StoreRecordText(second);
    // Moves the clock on by a day, so the time of the latest backup can be told from that of the
    // first.
    Clock::SetSource([] { return kNow.AddDays(1); });
    Reopen();
    Restart();
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), first);
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_LATEST.Get(), second);
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_LATEST_TIME.Get(), "2024-03-06T14:07:09.0000000+01:00");

    StoreRecordText(third);
    Reopen();
    Restart();
    // The same text as the first backup again: kept already, the latest stays.
    StoreRecordText(first);
    Reopen();
    Restart();
    Reopen();
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP.Get(), first);
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_TIME.Get(), "2024-03-05T14:07:09.0000000+01:00");
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_LATEST.Get(), third);
    // Counts unreadable loads, not different texts: first, second, third and the first once more
    // make 4.
    EXPECT_EQ(K::GAME_DATA_SAVE_BACKUP_COUNT.Get(), 4);
    EXPECT_EQ(Stored().playerCoin, 0);
}

}  // namespace
