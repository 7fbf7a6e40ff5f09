// The prompt texts by language: the file of each language, its texts, and English when a file
// is missing or broken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "game/feedback/LanguageHelp.h"
#include "game/play/Configure.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;

// A language without a folder of its own gets the English name and not an error. Plain Chinese
// shares the simplified file. The names carry no extension; the files themselves are strings.xml.
TEST(LanguageHelp, EachLanguageHasItsFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"French", "values-fr/strings"},
        {"German", "values-de/strings"},
        {"Spanish", "values-es/strings"},
        {"Portuguese", "values-pt/strings"},
        {"Chinese", "values-zh-rcn/strings"},
        {"ChineseSimplified", "values-zh-rcn/strings"},
        {"ChineseTraditional", "values-zh-rtw/strings"},
        {"SerboCroatian", "values-hr/strings"},
        {"English", "values/strings"},
        {"Faroese", "values/strings"},
        {"Hebrew", "values/strings"},
        {"Unknown", "values/strings"},
    };
    for (auto [language, file] : cases)
        EXPECT_EQ(LanguageHelp::ConvertToLangugeFileName(language), file) << language;
}

TEST(LanguageHelp, ShippedLanguagesReadTheirOwnTexts) {
    testing_support::Harness h;
    for (const char* language : {"English", "French", "German", "Spanish", "Portuguese"}) {
        Configure config;
        // A marker that no file is expected to contain, so a text that still reads "unset" was not
        // loaded.
        config.dialog_rate_title3 = "unset";
        config.dialog_rate_fivestar3 = "unset";
        EXPECT_TRUE(LanguageHelp::LoadTexts(language, config)) << language;
        EXPECT_NE(config.dialog_rate_title3, "unset") << language;
        EXPECT_NE(config.dialog_rate_fivestar3, "unset") << language;
    }
    Configure english, french;
    LanguageHelp::LoadTexts("English", english);
    LanguageHelp::LoadTexts("French", french);
    EXPECT_EQ(french.dialog_rate_nothanks3, "Non, merci");
    // The two settings objects start out equal, so a difference shows that the texts came from
    // different files.
    EXPECT_NE(french.common_give_5_start_prompt3, english.common_give_5_start_prompt3);
}

// Swaps the content folder for a small one under the harness's data directory, holding an English
// file with two texts. Tests add further languages with Write before loading them.
class LanguageFixture : public ::testing::Test {
protected:
    testing_support::Harness h;
    fs::path root;
    void SetUp() override {
        // Must come before the first Write, which builds its path from root.
        root = h.dataDir() / "content";
        Write("values", R"(<resources><string name="dialog_rate_title3">Rate it</string>
            <string name="dialog_rate_nothanks3">Later</string></resources>)");
        engine::Resources::SetContentRoot(root);
    }
    // The content root is static state, so without this later tests would look for their content
    // in this fixture's folder.
    void TearDown() override { engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR); }
    void Write(const std::string& folder, const std::string& text) {
        fs::create_directories(root / "rategame/languages" / folder);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a test loads it. Writing to the same folder again replaces the file.
        std::ofstream(root / "rategame/languages" / folder / "strings.xml") << text;
    }
};

TEST_F(LanguageFixture, AMissingOrBrokenFileFallsBackToEnglishWithALogLine) {
    // The closing tag is cut off, so "kaputt" must not be taken even though the text itself is
    // whole. Italian, the other case, has no file here at all.
    Write("values-de", "<resources><string name=\"dialog_rate_title3\">kaputt</strin");
    for (const char* language : {"Italian", "German"}) {
        SCOPED_TRACE(language);
        // Without this, the line logged for Italian would also satisfy the check for German.
        h.ClearLog();
        Configure config;
        // False means the language's own file was not used; the settings are still filled, from
        // the English file.
        EXPECT_FALSE(LanguageHelp::LoadTexts(language, config));
        EXPECT_EQ(config.dialog_rate_title3, "Rate it");
        EXPECT_TRUE(h.LogContains("using the English texts"));
    }
}

// A file that parses but lacks some texts still counts as loaded, and the result is true.
TEST_F(LanguageFixture, TextsAFileLacksKeepTheSettingsValue) {
    Write("values-fr", R"(<resources><string name="dialog_rate_title3">Notez</string></resources>)");
    Configure config;
    // Neither the French nor the English file here has this text, so the value set beforehand has
    // to survive.
    config.dialog_rate_dislike3 = "from the settings";
    EXPECT_TRUE(LanguageHelp::LoadTexts("French", config));
    EXPECT_EQ(config.dialog_rate_title3, "Notez");
    EXPECT_EQ(config.dialog_rate_dislike3, "from the settings");
}
