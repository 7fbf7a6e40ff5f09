// Where log lines go: the terminal by level, the log file always, rotated at its cap.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"

using engine::Debug;
namespace fs = std::filesystem;

namespace {
// Tests where Debug sends its lines. A test points the log at a file in a scratch directory, sets
// the terminal level, logs a few lines, then reads the file back through this helper as one string
// or looks at the files beside it. Both settings are made through static calls and outlive a test,
// so the fixture sets them again on the way out.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebugLog : public ::testing::Test {
protected:
    // The process id and the test's name keep runs side by side from deleting each other's files.
    fs::path dir =
        fs::temp_directory_path() / ("sweetfall-log-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Debug::SetLogFile("");
        Debug::SetStderrLevel(Debug::Level::Info);
        fs::remove_all(dir);
    }
};
}  // namespace

TEST_F(DebugLog, TheTerminalGetsOnlyWarningsAndErrorsWhileTheFileGetsEveryLine) {
    const fs::path file = dir / "sweetfall.log";
    Debug::SetLogFile(file.string());
    Debug::SetStderrLevel(Debug::Level::Warning);
    ::testing::internal::CaptureStderr();
    Debug::Log("=============================> Call function: TapToSkip");
    Debug::LogWarning("no progress store");
    Debug::LogError("broken level");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "warning: no progress store\nerror: broken level\n");
    EXPECT_EQ(Read(file),
              "=============================> Call function: TapToSkip\nwarning: no progress store\nerror: "
              "broken level\n");
}

TEST_F(DebugLog, AFileAtItsCapMovesAsideAndANewOneBegins) {
    const fs::path file = dir / "sweetfall.log";
    Debug::SetLogFile(file.string(), 100);
    Debug::SetStderrLevel(Debug::Level::Error);
    // Ten lines of 14 bytes and two of 15, newlines included, make 170: past one cap of 100 but
    // short of two, so the file moves aside once.
    for (int k = 0; k < 12; ++k) Debug::Log("line number " + std::to_string(k));  // 14 bytes or so each
    ASSERT_TRUE(fs::exists(dir / "sweetfall.log.1"));
    EXPECT_LE(fs::file_size(file), 100u);
    // The slack of 16 admits one whole line written past the cap.
    EXPECT_LE(fs::file_size(dir / "sweetfall.log.1"), 100u + 16u);
    EXPECT_NE(Read(file).find("line number 11"), std::string::npos)
        << "the newest lines are in the current file";
    EXPECT_FALSE(fs::exists(dir / "sweetfall.log.2")) << "one previous file is kept";
}

TEST_F(DebugLog, AFileReopenedCountsWhatItAlreadyHolds) {
    const fs::path file = dir / "sweetfall.log";
    // This makes 96 bytes, and the temporary stream closes the file at the end of the statement.
    // The 14 bytes logged below pass 100 only if the log starts counting from the size it finds.
    std::ofstream(file) << std::string(95, 'x') << "\n";
    Debug::SetLogFile(file.string(), 100);
    Debug::SetStderrLevel(Debug::Level::Error);
    Debug::Log("one more line");
    EXPECT_TRUE(fs::exists(dir / "sweetfall.log.1"));
}
