/*
 * Exercises PlayerPrefs against real SQLite files and against its memory fallback. Setters and
 * deletions change a view that getters see at once; Save writes the pending changes to the file,
 * and closing without it drops them. PlayerPrefs is one process-wide store reached through static
 * calls, so the file tests close it before their directory is removed. Most checks run once on the
 * live view and again after closing and reopening, which separates what is held in memory from
 * what reached the disk. Some tests also open the file directly through SQLite to hold a lock or
 * to plant and count rows.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <limits>
#include <variant>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::Debug;
using engine::PlayerPrefs;
using prefs_test::LogCapture;
using prefs_test::TempDir;

namespace {

// Opens a fresh store for each test. Member order matters: m_path is built from m_dir and so must
// follow it, and m_log comes first so that it records from before the store opens. TearDown closes
// the store before the members, and with them the directory, are destroyed.
class PlayerPrefsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::OpenFile(m_path)) << m_log.All(); }
    void TearDown() override { PlayerPrefs::Close(); }
    // A failed ASSERT returns only from this helper, not from the test that called it, so the
    // test's own checks still run afterwards.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::OpenFile(m_path)) << m_log.All();
    }

    LogCapture m_log;
    TempDir m_dir;
    std::string m_path = m_dir.file(PlayerPrefs::kFileName);
};

struct Case {
    std::string key;
    engine::PrefValue value;
};

// Values at the edges of each type, and keys that would break SQL built by pasting text together.
// The embedded nul string is given its length of 3, since without it the text would end after the
// "a".
std::vector<Case> RoundTripCases() {
    constexpr auto f = std::numeric_limits<float>();
    std::string longText;
    // Adds whole lines until the text holds at least 1048576 bytes, so it ends slightly above 1
    // MiB.
    for (int i = 0; longText.size() < (1u << 20); ++i) longText += "line " + std::to_string(i) + " ünïcødé\n";
    return {
        {"zero", int32_t(0)},
        {"minus one", int32_t(-1)},
        {"int min", std::numeric_limits<int32_t>::min()},
        {"int max", std::numeric_limits<int32_t>::max()},
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"smallest subnormal", f.denorm_min()},
        {"float max", f.max()},
        {"float lowest", f.lowest()},
        {"infinity", f.infinity()},
        {"minus infinity", -f.infinity()},
        {"empty", std::string()},
        {"unicode", std::string("Sweetfall 🍬 日本語 ÄÖÜ ñ")},
        {"embedded nul", std::string("a\0b", 3)},
        {"long", longText},
        {"it's", std::string("quote in the key")},
        {"\"); DROP TABLE prefs; --", std::string("an injection attempt is just a key")},
        {"ключ 🔑", int32_t(42)},
        {"", std::string("the empty key")},
    };
}

// Floats compare by bits: -0 and 0 are different values to keep.
void ExpectStored(const Case& c) {
    SCOPED_TRACE("key '" + c.key + "'");
    // Presence is checked apart from the value. The defaults used below (12345, 123 and "default")
    // match none of the cases, so a getter that falls back to its default cannot pass by accident.
    ASSERT_TRUE(PlayerPrefs::HasKey(c.key));
    if (const auto* i = std::get_if<int32_t>(&c.value)) {
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 12345), *i);
    } else if (const auto* f = std::get_if<float>(&c.value)) {
        EXPECT_EQ(std::bit_cast<uint32_t>(PlayerPrefs::GetFloat(c.key, 123.f)), std::bit_cast<uint32_t>(*f))
            << PlayerPrefs::GetFloat(c.key, 123.f) << " vs " << *f;
    } else {
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "default"), std::get<std::string>(c.value));
    }
}

// A variant holds one alternative at a time, so at most one of these branches runs.
void Set(const Case& c) {
    if (const auto* i = std::get_if<int32_t>(&c.value)) PlayerPrefs::SetInt(c.key, *i);
    if (const auto* f = std::get_if<float>(&c.value)) PlayerPrefs::SetFloat(c.key, *f);
    if (const auto* s = std::get_if<std::string>(&c.value)) PlayerPrefs::SetString(c.key, *s);
}

}  // namespace

TEST_F(PlayerPrefsFile, EveryKindOfValueRoundTripsExactly) {
    auto cases = RoundTripCases();
    for (const auto& c : cases) Set(c);
    for (const auto& c : cases) ExpectStored(c);  // the view, before any Save
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    for (const auto& c : cases) ExpectStored(c);
    // No warning means that no change was dropped on closing and no row was skipped on loading.
    EXPECT_FALSE(m_log.HasAny(Debug::Level::Warning)) << m_log.All();
}

TEST_F(PlayerPrefsFile, NanSurvivesAsNan) {
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    ASSERT_TRUE(PlayerPrefs::HasKey("nan"));
    // Only being NaN is checked, not its exact bits. The default of 1 is not NaN, so a missing or
    // unreadable value fails here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.f)));
}

TEST_F(PlayerPrefsFile, SignOfZeroIsAChangeWorthSaving) {
    PlayerPrefs::SetFloat("z", 0.f);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Since -0.f == 0.f is true, a store that used == to detect changes would skip this one and
    // keep the old sign.
    PlayerPrefs::SetFloat("z", -0.f);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    // The default is positive, so falling back to it would fail the check.
    EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("z", 1.f)));
}

TEST_F(PlayerPrefsFile, WrongTypeOrMissingKeyGivesTheDefault) {
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 2.5f);
    PlayerPrefs::SetString("string", "12");
    // The first pass reads the values as just set. It ends with Save and Reopen, so the second
    // pass reads the same keys back from the file. The text "12" is not parsed as a number, and an
    // int is not converted to a float or the reverse.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(PlayerPrefs::GetInt("string", -7), -7);
        EXPECT_EQ(PlayerPrefs::GetInt("float", -7), -7);
        EXPECT_EQ(PlayerPrefs::GetFloat("int", -7.f), -7.f);
        EXPECT_EQ(PlayerPrefs::GetFloat("string", -7.f), -7.f);
        EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetString("float", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
        EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.f);
        EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
        ASSERT_TRUE(PlayerPrefs::Save());
        Reopen();
    }
}

TEST_F(PlayerPrefsFile, SettingAnotherTypeReplacesTheKey) {
    PlayerPrefs::SetInt("k", 1);
    // Saving in between puts an int row in the file, so the second Save has to replace an existing
    // row of another type.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("k", "now text");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "now text");
}

TEST_F(PlayerPrefsFile, DeletionsApplyAtOnceAndPersistOnSave) {
    for (const char* k : {"a", "b", "c"}) PlayerPrefs::SetInt(k, 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist is allowed and does not disturb the Save that follows.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("b", 9), 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));

    // A DeleteAll followed by new keys in the same Save keeps only the new keys.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("d", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    // Both "a" and "c" were in the file before DeleteAll, so their absence after reopening shows
    // that the deletion was written as well as the new key.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

TEST_F(PlayerPrefsFile, OnlySavedChangesSurviveReopening) {
    PlayerPrefs::SetInt("saved", 1);
    PlayerPrefs::SetString("kept", "yes");
    ASSERT_TRUE(PlayerPrefs::Save());

    // One overwrite, one new key and one deletion: three pending changes, the number the warning
    // below must report.
    PlayerPrefs::SetInt("saved", 2);
    PlayerPrefs::SetInt("unsaved", 3);
    PlayerPrefs::DeleteKey("kept");
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("saved"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::GetString("kept"), "yes");
    EXPECT_TRUE(m_log.Has(Debug::Level::Warning, "dropping 3 unsaved changes")) << m_log.All();

    // An unsaved DeleteAll is dropped the same way.
    PlayerPrefs::DeleteAll();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("saved"), 1);
}

TEST_F(PlayerPrefsFile, FailedSaveKeepsTheChangesForTheNextSave) {
    PlayerPrefs::SetInt("before", 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    // Another connection (another copy of the game) holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock right away rather than at the first write, so the Save
    // below fails although this connection changes nothing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayerPrefs::SetInt("after", 2);
    PlayerPrefs::DeleteKey("before");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(m_log.Has(Debug::Level::Error, "cannot save to " + m_path)) << m_log.All();
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    // The view still shows the unsaved value, so a failed Save does not roll the running program
    // back.
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);

    // Ending the transaction releases the lock. The next Save then writes both the new key and the
    // deletion without either being requested again.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("before"));
}

TEST_F(PlayerPrefsFile, RowsItCannotReadAreSkippedAndLeftInPlace) {
    // The store is closed while rows are planted behind its back; the fixture's earlier open has
    // already created the table.
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    // The first row has a type the store does not know. The second is 2 to the power of 40, far
    // above the int32 maximum of 2147483647. The third is readable and must load despite its
    // neighbours.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('future', 'vector3', '1,2,3');"
                           "INSERT INTO prefs VALUES ('huge', 'int', 1099511627776);"
                           "INSERT INTO prefs VALUES ('fine', 'int', 7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    ASSERT_TRUE(PlayerPrefs::OpenFile(m_path));
    EXPECT_FALSE(PlayerPrefs::HasKey("future"));
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    EXPECT_EQ(PlayerPrefs::GetInt("fine"), 7);
    EXPECT_TRUE(m_log.Has(Debug::Level::Warning, "ignoring entry 'future'")) << m_log.All();

    // Changing one key makes Save write to the table, which would lose the two unreadable rows if
    // it rewrote the table from the loaded view.
    PlayerPrefs::SetInt("fine", 8);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // "fine" was updated in place and the two skipped rows remain, so the count is still 3.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(PlayerPrefsMemory, WorksWithoutAFileAndKeepsNothingAcrossUseMemory) {
    PlayerPrefs::UseMemory();
    EXPECT_EQ(PlayerPrefs::Backend(), "memory");
    PlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    // Switching to memory again starts with an empty store, even though the Save before it
    // reported success.
    PlayerPrefs::UseMemory();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

// A store that cannot be opened must never stop the game, nor be overwritten.
TEST(PlayerPrefsOpen, UnusableFileFallsBackToMemoryAndIsLeftAlone) {
    TempDir dir;
    // A real store, cut short as a bad copy or a full disk would leave it.
    std::string truncated;
    {
        std::string full = dir.file("full.db");
        ASSERT_TRUE(PlayerPrefs::OpenFile(full));
        // About 400000 bytes of values make the file much longer than the part kept below.
        for (int i = 0; i < 400; ++i)
            PlayerPrefs::SetString("key" + std::to_string(i), std::string(1000, 'x'));
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        // Keeps the first 12288 bytes. SQLite's header is at the start of the file, so the result
        // still looks like a database but lacks most of its content.
        truncated = prefs_test::ReadFile(full).substr(0, 3 * 4096);
    }
    struct Bad {
        const char* name;
        std::string bytes;
    };
    const std::vector<Bad> cases = {
        {"garbage", std::string(5000, '\x5a')},
        {"text file", "level=12\ncoins=300\n"},
        {"truncated store", truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so an error logged for an earlier file cannot satisfy the
        // check.
        LogCapture log;
        std::string path = dir.file(std::string(c.name) + ".db");
        prefs_test::WriteFile(path, c.bytes);

        EXPECT_FALSE(PlayerPrefs::OpenFile(path));
        EXPECT_TRUE(log.Has(Debug::Level::Error, path)) << log.All();
        EXPECT_EQ(PlayerPrefs::Backend(), "memory");
        PlayerPrefs::SetInt("coins", 300);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 300);
        // Save succeeds here because the memory store has taken over; the byte comparison below
        // shows that nothing went to the damaged file.
        EXPECT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        // Compared after Close, so a write made on opening, saving or closing would show up.
        EXPECT_EQ(prefs_test::ReadFile(path), c.bytes);
    }
}

TEST(PlayerPrefsOpen, UnwritablePlaceFallsBackToMemory) {
    TempDir dir;
    LogCapture log;
    // A regular file used as a parent directory makes the open fail without depending on
    // permissions.
    prefs_test::WriteFile(dir.file("not-a-dir"), "x");
    std::string path = dir.file("not-a-dir/prefs.db");
    EXPECT_FALSE(PlayerPrefs::OpenFile(path));
    EXPECT_TRUE(log.Has(Debug::Level::Error, "cannot open " + path)) << log.All();
    PlayerPrefs::SetString("name", "still works");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "still works");
    PlayerPrefs::Close();
}
