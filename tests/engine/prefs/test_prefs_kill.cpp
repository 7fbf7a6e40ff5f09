// A writer killed at any moment must leave a store that opens and holds its last completed
// Save. The child saves in a loop and reports each completed Save through a pipe; the parent
// kills it without warning, reopens the file and checks.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::PlayerPrefs;

namespace {

constexpr int32_t kChildLimit = 1000000;

// Several keys per Save, so a half-applied Save would show as a mismatch.
std::string Payload(int32_t n) {
    return std::to_string(n) + std::string(size_t(n % 3000), char('a' + n % 26));
}

[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    if (!PlayerPrefs::OpenFile(path)) _exit(2);
    for (int32_t n = PlayerPrefs::GetInt("counter") + 1; n < kChildLimit; ++n) {
        PlayerPrefs::SetInt("counter", n);
        PlayerPrefs::SetInt("negated", -n);
        PlayerPrefs::SetFloat("half", float(n) / 2.f);
        PlayerPrefs::SetString("payload", Payload(n));
        if (n % 7 == 0)
            PlayerPrefs::DeleteKey("odd");
        else
            PlayerPrefs::SetInt("odd", n);
        if (!PlayerPrefs::Save()) _exit(3);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
    _exit(0);
}

}  // namespace

TEST(PlayerPrefsKill, KilledWriterNeverLosesACompletedSave) {
    prefs_test::LogCapture log;
    prefs_test::TempDir dir;
    const std::string path = dir.file(PlayerPrefs::kFileName);
    PlayerPrefs::Close();  // no open connection may cross the fork

    int32_t lastReported = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, fds[1]);
        }
        close(fds[1]);

        // Kill right after a report: the child is then usually inside its next Save.
        const int reportsBeforeKill = 2 + round * 9;
        int32_t n = 0;
        for (int got = 0; got < reportsBeforeKill && read(fds[0], &n, sizeof n) == sizeof n; ++got)
            lastReported = n;
        kill(child, SIGKILL);
        while (read(fds[0], &n, sizeof n) == sizeof n) lastReported = n;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with status " << WEXITSTATUS(status);
        ASSERT_GT(lastReported, 0);

        ASSERT_TRUE(PlayerPrefs::OpenFile(path)) << log.All();
        const int32_t counter = PlayerPrefs::GetInt("counter");
        // The Save running when the kill came may or may not have completed; no other.
        EXPECT_GE(counter, lastReported);
        EXPECT_LE(counter, lastReported + 1);
        EXPECT_EQ(PlayerPrefs::GetInt("negated"), -counter);
        EXPECT_EQ(PlayerPrefs::GetFloat("half"), float(counter) / 2.f);
        EXPECT_EQ(PlayerPrefs::GetString("payload"), Payload(counter));
        EXPECT_EQ(PlayerPrefs::HasKey("odd"), counter % 7 != 0);
        PlayerPrefs::Close();
        lastReported = counter;
    }
}
