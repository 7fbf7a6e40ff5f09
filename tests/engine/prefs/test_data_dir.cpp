/*
 * Checks where saved data goes: an explicit override first, then XDG_DATA_HOME, then a folder
 * under HOME. The override and the environment are process-wide, so the tests put them back when
 * they finish, the override by setting an empty path and the variables through a scoped helper.
 * The later tests carry the chosen directory on into PlayerPrefs, both when it can be created and
 * when it cannot.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace fs = std::filesystem;
using engine::DataDirectory;
using engine::SetDataDirectory;

namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old value is copied because the pointer from getenv may not survive the setenv
        // below. An empty m_old means the variable was unset, which differs from being set to an
        // empty string.
        if (const char* old = getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(DataDirectory, ResolvesOverrideThenXdgThenHomeAndCreatesIt) {
    prefs_test::TempDir tmp;
    const fs::path home = tmp.path() / "home";
    const fs::path xdg = tmp.path() / "xdg";
    struct Case {
        const char* name;
        fs::path overrideDir;
        std::optional<std::string> xdgValue;
        fs::path expected;
    };
    // The "xdg empty" case sets the variable to an empty string while "xdg unset" removes it; both
    // must fall through to HOME.
    const std::vector<Case> cases = {
        {"override wins", tmp.path() / "custom" / "deep", xdg.string(), tmp.path() / "custom" / "deep"},
        {"xdg", {}, xdg.string(), xdg / "sweetfall"},
        {"xdg empty", {}, std::string(), home / ".local/share/sweetfall"},
        {"xdg relative is ignored", {}, std::string("relative/dir"), home / ".local/share/sweetfall"},
        {"xdg unset", {}, std::nullopt, home / ".local/share/sweetfall"},
    };
    ScopedEnv homeEnv("HOME", home.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        // An empty path clears the override, so the first case does not leak into the later ones.
        SetDataDirectory(c.overrideDir);
        EXPECT_EQ(DataDirectory(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    SetDataDirectory({});
}

TEST(DataDirectory, RelativeOverrideIsFixedWhenSet) {
    prefs_test::TempDir tmp;
    const fs::path before = fs::current_path();
    fs::current_path(tmp.path());
    SetDataDirectory("saves");
    // The working directory is restored before the path is read. A relative override resolved only
    // on reading would land under the old directory, not under tmp.
    fs::current_path(before);
    EXPECT_EQ(DataDirectory(), tmp.path() / "saves");
    SetDataDirectory({});
}

TEST(DataDirectory, UncreatableDirectoryIsLoggedAndPrefsFallBackToMemory) {
    prefs_test::TempDir tmp;
    prefs_test::LogCapture log;
    // A regular file stands where a parent directory is needed, so creation fails whatever the
    // user's permissions are.
    prefs_test::WriteFile(tmp.file("file"), "x");
    SetDataDirectory(tmp.path() / "file" / "sub");
    // The configured path is still returned although it could not be created; the failure shows in
    // the log and in OpenDefault.
    EXPECT_EQ(DataDirectory(), tmp.path() / "file" / "sub");
    EXPECT_TRUE(log.Has(engine::Debug::Level::Error, "cannot create")) << log.All();
    EXPECT_FALSE(engine::PlayerPrefs::OpenDefault());
    EXPECT_EQ(engine::PlayerPrefs::Backend(), "memory");
    SetDataDirectory({});
}

TEST(DataDirectory, OpenDefaultKeepsPrefsThere) {
    prefs_test::TempDir tmp;
    SetDataDirectory(tmp.path() / "data");
    ASSERT_TRUE(engine::PlayerPrefs::OpenDefault());
    EXPECT_EQ(engine::PlayerPrefs::Backend(), (tmp.path() / "data" / "prefs.db").string());
    engine::PlayerPrefs::Close();
    EXPECT_TRUE(fs::exists(tmp.path() / "data" / "prefs.db"));
    SetDataDirectory({});
}
