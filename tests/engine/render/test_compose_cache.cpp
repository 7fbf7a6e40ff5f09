// Where Xlib keeps its parsed compose table: the player's own folder when there is one,
// else a folder in the game's data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/render/ComposeCache.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(ComposeCache, LendsADataFolderOnlyWhereXlibHasNoneOfTheUsers) {
    // An empty `expected` means that no folder is lent, either because the player has one or
    // because there is no data folder to put it in. A variable set to an empty string counts as
    // unset.
    struct Case {
        const char* what;
        const char* variable;
        const char* home;
        bool homeHasCache;
        const char* dataDir;
        const char* expected;
    } cases[] = {
        {"nothing set", nullptr, "/home/p", false, "/data", "/data/compose-cache"},
        {"no home", nullptr, nullptr, false, "/data", "/data/compose-cache"},
        {"empty variable", "", "/home/p", false, "/data", "/data/compose-cache"},
        {"the variable names one", "/elsewhere", "/home/p", false, "/data", ""},
        {"home holds one", nullptr, "/home/p", true, "/data", ""},
        {"no data folder", nullptr, "/home/p", false, "", ""},
    };
    for (const auto& c : cases) {
        // Stands in for the disk, so the table doesn't depend on the machine's real home. It says
        // yes to one path only, and only in the case that asks for it.
        auto isFolder = [&](const fs::path& p) { return c.homeHasCache && p == "/home/p/.compose-cache"; };
        EXPECT_EQ(ComposeCacheFolder(c.variable, c.home, c.dataDir, isFolder), fs::path(c.expected))
            << c.what;
    }
}

namespace {
// Restores an environment variable as the test found it.
struct SavedVariable {
    std::string name;
    std::optional<std::string> value;
    explicit SavedVariable(std::string n) : name(std::move(n)) {
        // The text is copied, because a later setenv may invalidate the pointer. An empty optional
        // records "not set", which differs from set to an empty string and is restored with
        // unsetenv.
        if (const char* v = std::getenv(name.c_str())) value = v;
    }
    ~SavedVariable() { value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str()); }
};
}  // namespace

TEST(ComposeCache, MakesTheFolderTheOwnersAloneAndNamesIt) {
    SavedVariable variable("XCOMPOSECACHE"), home("HOME");
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("sweetfall_compose_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    ::unsetenv("XCOMPOSECACHE");
    ::setenv("HOME", (root / "home").c_str(), 1);

    const fs::path made = UseComposeCache(root / "data");
    EXPECT_EQ(made, root / "data" / "compose-cache");
    EXPECT_TRUE(fs::is_directory(made));
    // The mask drops the set-id and sticky bits, leaving read, write and enter for the owner and
    // nothing for group or others.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
    EXPECT_EQ(fs::path(std::getenv("XCOMPOSECACHE")), made);
    // Named now, it is left as it is.
    EXPECT_EQ(UseComposeCache(root / "other"), fs::path());
    EXPECT_FALSE(fs::exists(root / "other"));
    fs::remove_all(root);
}
