// The player's store when something is wrong with it: damaged files are moved aside and what
// could be read comes back, a store that cannot be written is still read, one action is one
// transaction, and one data folder serves one running game.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::Debug;
using engine::PlayerPrefs;
using prefs_test::LogCapture;
using prefs_test::TempDir;
namespace fs = std::filesystem;

namespace {

// A store with a few entries, closed.
void MakeStore(const std::string& path) {
    // The ASSERT macros here return from this helper only, not from the calling test, so a caller
    // that must stop on failure has to look at HasFatalFailure itself.
    ASSERT_TRUE(PlayerPrefs::OpenFile(path));
    PlayerPrefs::SetString("GAME_DATA_SAVE", "{\"player_coin\":120}");
    PlayerPrefs::SetInt("music_on", 1);
    // These rows are bulk: 300 values of 900 bytes are 270000 bytes, over 65 pages of 4096. That
    // leaves a middle page to spoil and makes a cut after three pages lose nearly everything.
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("filler" + std::to_string(i), std::string(900, 'f'));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    // Everything into the main file, as a store left by a clean exit.
    sqlite3* db = nullptr;
    // A plain SQLite connection, opened only after Close, does the checkpoint. The damage steps
    // below edit just the main file, so rows still sitting in the write-ahead log could otherwise
    // hide what they did.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Lists what was moved aside in `dir`, one entry per store: the -wal and -shm companions are
// skipped so that they don't raise the count. Directories are listed too, which the case with a
// directory in the store's place relies on.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const bool logFile = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.find(".damaged-") != std::string::npos && !logFile) out.push_back(e.path());
    }
    return out;
}

}  // namespace

TEST(PlayerPrefsRecovery, DamagedStoresAreMovedAsideAndWhatCanBeReadComesBack) {
    struct Case {
        const char* what;
        // Damages the store at `path` (made by MakeStore unless `fresh`).
        void (*damage)(const std::string& path);
        bool keepsRecord;  // the record's row is still readable
    };
    const Case cases[] = {
        {"random bytes", [](const std::string& p) { prefs_test::WriteFile(p, std::string(9000, '\x5a')); },
         false},
        {"a bad header",
         [](const std::string& p) {
             std::string bytes = prefs_test::ReadFile(p);
             // SQLite recognises its files by the first 16 bytes. The replacement is also 16
             // characters long, so nothing after it shifts.
             bytes.replace(0, 16, "not a store!!!!!");
             prefs_test::WriteFile(p, bytes);
         },
         false},
        {"cut short",
         [](const std::string& p) { prefs_test::WriteFile(p, prefs_test::ReadFile(p).substr(0, 3 * 4096)); },
         false},
        {"a damaged page in the middle",
         [](const std::string& p) {
             // Rows past it are found from the other end.
             std::string bytes = prefs_test::ReadFile(p);
             // Integer division picks a whole page: a file of 80 pages gives page 40, and bytes
             // 163840 to 165887 are overwritten. That half includes the start of the page, where
             // SQLite keeps the header it needs to read the rest.
             const size_t page = bytes.size() / 4096 / 2;
             for (size_t i = page * 4096; i < page * 4096 + 2048; ++i) bytes[i] = char(0xff);
             prefs_test::WriteFile(p, bytes);
         },
         true},
        {"a directory in its place",
         [](const std::string& p) {
             // The file must go first, since a directory cannot be created under a name that is
             // taken.
             fs::remove(p);
             fs::create_directory(p);
         },
         false},
        {"a damaged index",
         [](const std::string& p) {
             // The key index says nothing of the rows: reads pass, every write fails.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
             sqlite3_stmt* st = nullptr;
             sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type='index'", -1, &st,
                                nullptr);
             const int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
             sqlite3_finalize(st);
             sqlite3_close(db);
             // Page 0 means no index was found. Going on would make page - 1 negative and the
             // offset below enormous.
             ASSERT_GT(page, 0);
             std::string bytes = prefs_test::ReadFile(p);
             // SQLite numbers pages from 1, so root page 2 starts at byte 4096 and bytes 4104 to
             // 4167 are overwritten. The first 8 bytes keep the page's type and cell count, so it
             // still looks like an index page.
             const size_t at = size_t(page - 1) * 4096;
             bytes.replace(at + 8, 64, std::string(64, '\x01'));
             prefs_test::WriteFile(p, bytes);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        LogCapture log;
        const std::string path = dir.file(PlayerPrefs::kFileName);
        MakeStore(path);
        c.damage(path);
        // A failed ASSERT in MakeStore or in the damage function only left that function. Without
        // this check the case would go on with a store that isn't in the state it describes.
        if (::testing::Test::HasFatalFailure()) return;

        EXPECT_TRUE(PlayerPrefs::OpenRecovering(path)) << log.All();
        // The open store must be the file at the original path, not some substitute, or later
        // saves would not be found there.
        EXPECT_EQ(PlayerPrefs::Backend(), path);
        ASSERT_EQ(AsideFiles(dir.path()).size(), 1u) << "the damaged file is kept, moved aside";
        if (c.keepsRecord) {
            EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA_SAVE"), "{\"player_coin\":120}") << log.All();
        }
        const std::string notice = PlayerPrefs::TakeNotice();
        EXPECT_NE(notice.find("damaged"), std::string::npos) << notice;
        EXPECT_FALSE(PlayerPrefs::HasNotice()) << "told once";

        // The new store works: a save reaches the file and survives a reopen.
        PlayerPrefs::SetInt("after", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        // The second open must be an ordinary one: no new notice and still a single moved file, so
        // recovery is not repeated at each start.
        ASSERT_TRUE(PlayerPrefs::OpenRecovering(path));
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);
        EXPECT_FALSE(PlayerPrefs::HasNotice());
        EXPECT_EQ(AsideFiles(dir.path()).size(), 1u);
        PlayerPrefs::Close();
    }
}

// What a read-only store does; "" when all is as it should be.
std::string ReadOnlyStoreFault(const std::string& path) {
    // Faults come back as text instead of through EXPECT, because this may run in a forked child,
    // whose test failures would never reach the parent's results.
    if (PlayerPrefs::OpenRecovering(path)) return "a read-only store was opened for writing";
    if (PlayerPrefs::GetString("GAME_DATA_SAVE") != "{\"player_coin\":120}") return "progress does not show";
    if (PlayerPrefs::TakeNotice().find("cannot be saved") == std::string::npos)
        return "the player is not told";
    // The result of this Save is not looked at here; the caller compares the file's bytes before
    // and after instead.
    PlayerPrefs::SetInt("music_on", 0);
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    return "";
}

TEST(PlayerPrefsRecovery, AStoreThatCannotBeWrittenIsReadAndThePlayerIsTold) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file(PlayerPrefs::kFileName);
    MakeStore(path);
    const std::string before = prefs_test::ReadFile(path);
    // The folder loses its write permission as well as the file. Otherwise SQLite could still
    // create its companion files there, and the store could be renamed.
    chmod(dir.path().c_str(), 0555);
    chmod(path.c_str(), 0444);
    if (geteuid() != 0) {
        EXPECT_EQ(ReadOnlyStoreFault(path), "") << log.All();
    } else {
        // File modes do not bind root: the check runs as nobody.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            // The group is changed before the user: once the process has stopped being root it may
            // no longer change its group.
            std::string fault =
                setgid(65534) == 0 && setuid(65534) == 0 ? ReadOnlyStoreFault(path) : "cannot run as nobody";
            // An empty fault writes zero bytes, which is not an error; the parent then reads
            // straight to the end of the pipe and keeps an empty string.
            if (write(fds[1], fault.data(), fault.size()) < 0) _exit(2);
            // _exit skips destructors and exit handlers, so the child neither cleans up the
            // parent's objects nor goes on into the other tests.
            _exit(0);
        }
        // The parent's copy of the write end has to be closed, or the read loop below would never
        // see the end of the pipe.
        close(fds[1]);
        std::string fault;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) fault.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(fault, "");
    }
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(prefs_test::ReadFile(path), before);
    EXPECT_TRUE(AsideFiles(dir.path()).empty()) << "a read-only store is not damaged";
}

// A backend whose every commit fails, as on a disk that filled up after the start.
class FailingBackend final : public engine::PrefsBackend {
public:
    engine::PrefMap Load() override { return {}; }
    bool Commit(bool, const std::vector<engine::PrefChange>&) override { return false; }
    std::string Describe() const override { return "failing"; }
};

TEST(PlayerPrefsRecovery, TheFirstFailedSaveTellsThePlayerOnce) {
    LogCapture log;
    PlayerPrefs::UseBackend(std::make_unique<FailingBackend>());
    // PlayerPrefs is shared by the whole process, so a notice left from earlier is dropped before
    // the one under test is awaited.
    PlayerPrefs::TakeNotice();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_NE(PlayerPrefs::TakeNotice().find("cannot be saved"), std::string::npos);
    PlayerPrefs::SetInt("a", 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::HasNotice());
    PlayerPrefs::Close();
}

// Counts commits and the entries each one carried.
class CountingBackend final : public engine::PrefsBackend {
public:
    // Owned by the test. PlayerPrefs owns the backend, so the vector must outlive it; the test
    // declares the vector first and calls Close before it goes out of scope.
    std::vector<size_t>* commits;
    explicit CountingBackend(std::vector<size_t>* c) : commits(c) {}
    engine::PrefMap Load() override { return {}; }
    bool Commit(bool, const std::vector<engine::PrefChange>& changes) override {
        commits->push_back(changes.size());
        return true;
    }
    std::string Describe() const override { return "counting"; }
};

TEST(PlayerPrefsBatch, SavesInsideABatchBecomeOneCommitAtTheOutermostEnd) {
    std::vector<size_t> commits;
    PlayerPrefs::UseBackend(std::make_unique<CountingBackend>(&commits));
    {
        PlayerPrefs::Batch outer;
        PlayerPrefs::SetInt("coins", 20);
        PlayerPrefs::Save();
        {
            PlayerPrefs::Batch inner;
            PlayerPrefs::SetInt("bonus_level_1", 1);
            PlayerPrefs::Save();
        }
        EXPECT_TRUE(commits.empty()) << "an inner batch's end saves nothing";
        PlayerPrefs::SetString("record", "x");
        PlayerPrefs::Save();
    }
    // Three saves were asked for, yet there is one commit with three entries: coins, bonus_level_1
    // and record.
    EXPECT_EQ(commits, std::vector<size_t>{3});
    {
        PlayerPrefs::Batch nothingAsked;
        PlayerPrefs::SetInt("later", 1);
    }
    EXPECT_EQ(commits.size(), 1u) << "a batch that was never asked to save leaves changes pending";
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    PlayerPrefs::Close();
}

TEST(DataDirectoryLock, OneRunningGamePerFolder) {
    TempDir dir;
    ASSERT_EQ(engine::LockDataDirectory(dir.path()), engine::DataDirLock::Acquired);
    // Asking again from the process that holds the lock succeeds, so callers need not remember
    // whether they already have it.
    EXPECT_EQ(engine::LockDataDirectory(dir.path()), engine::DataDirLock::Acquired) << "already ours";

    // Another process finds it held, and gets it once this one lets go.
    auto otherProcessGets = [&] {
        pid_t child = fork();
        if (child == 0) {
            engine::UnlockDataDirectory();  // the copied descriptor is not the lock's owner
            // The exit status carries the enum value back to the parent, which turns it into a
            // DataDirLock again. The child's own hold on the folder ends when it exits.
            _exit(int(engine::LockDataDirectory(dir.path())));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return engine::DataDirLock(WEXITSTATUS(status));
    };
    EXPECT_EQ(otherProcessGets(), engine::DataDirLock::HeldByAnother);
    engine::UnlockDataDirectory();
    EXPECT_EQ(otherProcessGets(), engine::DataDirLock::Acquired);
}
