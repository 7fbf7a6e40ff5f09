/*
 * Checks how Resources turns a name into text from the content root, and how it picks that root
 * among candidate folders. The first group points the root at fixture files and collects warnings,
 * so a test can check both the result and what was logged. The second builds a scratch tree and
 * hands the candidates straight to FindContent, which returns the folder found and the places
 * tried. The content root and the stderr switch belong to the whole process, so the first fixture
 * must put them back after each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace fs = std::filesystem;
using engine::Debug;
using engine::Resources;

namespace {

// The fixture folder holds content/, used as the root, and secret.txt beside it, a real file that
// the refusal test must fail to read.
const fs::path kFixtures = fs::path(SWEETFALL_FIXTURES_DIR) / "resources";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before any test body moves the root; TearDown restores this value and the default
        // root test examines it.
        m_original = Resources::ContentRoot();
        Debug::SetStderr(false);
        // Info lines are dropped, so an empty m_problems means no warning or error. Each line is
        // copied into a string, since the view need not outlive the call.
        m_listener = Debug::AddListener([this](Debug::Level level, std::string_view line) {
            if (level != Debug::Level::Info) m_problems.emplace_back(line);
        });
    }
    void TearDown() override {
        // The listener captures `this`, so it must be removed before the fixture object is
        // destroyed; a later log line would otherwise write into a dead vector.
        Debug::RemoveListener(m_listener);
        Debug::SetStderr(true);
        Resources::SetContentRoot(m_original);
    }
    bool Logged(const std::string& fragment) const {
        for (const auto& l : m_problems)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    fs::path m_original;
    int m_listener = 0;
    std::vector<std::string> m_problems;
};

}  // namespace

TEST_F(ResourcesTest, DefaultRootIsTheBuildsContentFolder) {
    // Both sides are made canonical so that two spellings of one folder, through a link or "..",
    // still compare equal.
    EXPECT_EQ(fs::weakly_canonical(m_original), fs::weakly_canonical(SWEETFALL_CONTENT_DIR));
}

TEST_F(ResourcesTest, TriesJsonXmlTxtThenTheNameAsGiven) {
    Resources::SetContentRoot(kFixtures / "content");
    // In order/ each text names the step that should find it. Levels/7 exists as json and txt and
    // the json wins, while Levels/7.txt is reached by the last step, the name as given. An empty
    // file must load as an empty string, which differs from nullopt.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"order/a", "json\n"},
        {"order/b", "xml\n"},
        {"order/c", "txt\n"},
        {"order/d", "bare\n"},
        {"Levels/7", "{\"width\":9,\"height\":9}\n"},
        {"Levels/7.txt", "text twin of level 7, the json wins\n"},
        {"plain/notes.md", "read as given\n"},
        {"dots/a..b", "dots inside a name are fine\n"},
        {"plain/empty", ""},
        {"rategame/languages/Spanish",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<language name=\"Español\">¿Te gusta Sweetfall? "
         "🍬</language>\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Resources::Exists(name));
        EXPECT_EQ(Resources::LoadText(name), text);
    }
    EXPECT_TRUE(m_problems.empty());
}

TEST_F(ResourcesTest, MissingResourceIsNoneWithAWarning) {
    Resources::SetContentRoot(kFixtures / "content");
    // "order" is a folder holding the files of the test above, so the name-as-given step must
    // accept files and not directories.
    for (const char* name : {"Levels/8", "dironly", "order"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Resources::Exists(name));
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        // The list is not cleared between names; the name inside the fragment keeps an earlier
        // warning from satisfying this check.
        EXPECT_TRUE(Logged(std::string("no text resource '") + name + "'"));
    }
}

// Resource names come from level files and server answers; none may reach outside content/.
TEST_F(ResourcesTest, RefusesNamesThatLeaveTheContentFolder) {
    Resources::SetContentRoot(kFixtures / "content");
    // The last name is built with an explicit length to keep its embedded NUL; a plain C string
    // would end there and become Levels/7, which exists.
    const std::vector<std::string> names = {
        (kFixtures / "secret.txt").string(),  // exists, but absolute
        "/etc/passwd",
        "../secret",
        "Levels/../../secret",
        "Levels/../7",  // stays inside, still refused: no ".." at all
        "..",
        "..\\secret",
        "",
        std::string("Levels/7\0../../secret", 22),
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The fragment checked below is the same for each name, so an earlier refusal would
        // satisfy it if the list were not emptied.
        m_problems.clear();
        EXPECT_FALSE(Resources::Exists(name));
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        EXPECT_TRUE(Logged("refusing resource name")) << name;
    }
}

namespace {

// A scratch tree where each test lays out the folders a player's machine might have.
class ContentSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sweetfall-content-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and m_root
        // may be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(m_root, ec);
    }
    // A folder the game can run from.
    fs::path Content(const std::string& rel) {
        fs::path dir = m_root / rel;
        fs::create_directories(dir / "Levels");
        std::ofstream(dir / "settings.json") << "{}\n";
        return dir;
    }
    // Creates an empty file in place of the executable; the search works from its path.
    fs::path Program(const std::string& rel) {
        fs::path file = m_root / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "";
        return file;
    }

    fs::path m_root;
};

}  // namespace

TEST_F(ContentSearchTest, InstalledFolderThenBesideTheProgramThenEnvironmentThenBuildTree) {
    const fs::path installedProgram = Program("usr/bin/sweetfall");
    const fs::path installed = Content("usr/share/sweetfall");
    const fs::path unpackedProgram = Program("unpacked/sweetfall");
    const fs::path beside = Content("unpacked/content");
    const fs::path copiedProgram = Program("copied/sweetfall");
    const fs::path env = Content("env-content");
    const fs::path tree = Content("checkout/content");
    // Something else's "content" folder and a half-installed share/ are passed over.
    fs::create_directories(m_root / "stray/bin/content/Levels");
    // The two stray folders are incomplete in opposite ways: bin/content has Levels but no
    // settings.json, share/sweetfall the reverse. Checking for just one of them would accept a
    // wrong folder.
    fs::create_directories(m_root / "stray/share/sweetfall");
    std::ofstream(m_root / "stray/share/sweetfall/settings.json") << "{}\n";
    const fs::path strayProgram = Program("stray/bin/sweetfall");

    struct Case {
        const char* name;
        fs::path program;
        std::string environment;
        fs::path buildTree;
        std::optional<fs::path> expected;
    };
    // For usr/bin/sweetfall, "../share/sweetfall" leads to usr/share/sweetfall, which exists. For
    // unpacked/sweetfall it leads to share/sweetfall under the root, which does not, so
    // unpacked/content is next. The copied program has neither, leaving the environment and then
    // the build tree.
    const std::vector<Case> cases = {
        {"installed wins over everything", installedProgram, env.string(), tree, installed},
        {"an unpacked copy reads the folder beside it", unpackedProgram, env.string(), tree, beside},
        {"a copied program reads SWEETFALL_CONTENT", copiedProgram, env.string(), tree, env},
        {"then the build tree", copiedProgram, "", tree, tree},
        {"incomplete folders are passed over", strayProgram, "", tree, tree},
        {"a SWEETFALL_CONTENT that is no content folder", copiedProgram, (m_root / "nowhere").string(), tree,
         tree},
        {"an unknown program location still tries the rest", fs::path(), env.string(), tree, env},
        {"a packaged program copied away finds nothing", copiedProgram, "", fs::path(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto search = Resources::FindContent({c.program, "../share/sweetfall", c.environment, c.buildTree});
        EXPECT_EQ(search.found, c.expected);
    }
}

// The places are reported so a player told "no content" can see where it was looked for.
TEST_F(ContentSearchTest, ReportsEveryPlaceTriedInOrder) {
    const fs::path program = Program("copied/bin/sweetfall");
    auto search = Resources::FindContent({program, "../share/sweetfall", "/opt/elsewhere", m_root / "tree"});
    EXPECT_EQ(search.found, std::nullopt);
    // None of these folders exists, so the search runs to its end. Paths compare by their text, so
    // the ".." must already be folded away: copied/bin plus "../share/sweetfall" is reported as
    // copied/share/sweetfall.
    const std::vector<fs::path> expected = {m_root / "copied/share/sweetfall", m_root / "copied/bin/content",
                                            "/opt/elsewhere", m_root / "tree"};
    EXPECT_EQ(search.tried, expected);
}
