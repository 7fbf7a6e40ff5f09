#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace fs = std::filesystem;
using engine::Debug;
using engine::Resources;

namespace {

const fs::path kFixtures = fs::path(SWEETFALL_FIXTURES_DIR) / "resources";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_original = Resources::ContentRoot();
        Debug::SetStderr(false);
        m_listener = Debug::AddListener([this](Debug::Level level, std::string_view line) {
            if (level != Debug::Level::Info) m_problems.emplace_back(line);
        });
    }
    void TearDown() override {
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
    EXPECT_EQ(fs::weakly_canonical(m_original), fs::weakly_canonical(SWEETFALL_CONTENT_DIR));
}

TEST_F(ResourcesTest, TriesJsonXmlTxtThenTheNameAsGiven) {
    Resources::SetContentRoot(kFixtures / "content");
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
    for (const char* name : {"Levels/8", "dironly", "order"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Resources::Exists(name));
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        EXPECT_TRUE(Logged(std::string("no text resource '") + name + "'"));
    }
}

// Resource names come from level files and server answers; none may reach outside content/.
TEST_F(ResourcesTest, RefusesNamesThatLeaveTheContentFolder) {
    Resources::SetContentRoot(kFixtures / "content");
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
        m_problems.clear();
        EXPECT_FALSE(Resources::Exists(name));
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        EXPECT_TRUE(Logged("refusing resource name")) << name;
    }
}
