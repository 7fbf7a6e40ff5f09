/*
 * Checks that Configure builds its values in layers: code defaults, then the shipped
 * settings.json, then the player's settings.json, then SWEETFALL_ environment variables, with a
 * refused value leaving the one below it in force. Fixture tests first write files and set
 * variables, then create the component through Make, which reads them at once, and finally compare
 * its fields and the captured log. The content root, the data directory, the environment and
 * Configure::instance are shared by the whole process, so the fixture puts the paths and variables
 * back after each test. The plain tests further down exercise the Settings reader alone, the real
 * shipped file, and the fixed names, paths and defaults that other code and content rely on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/DataDir.h"
#include "game/play/Configure.h"
#include "game/play/Settings.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;
using engine::GameObject;

namespace {

// A content folder and a data folder of the test's own, and environment variables that are
// removed again afterwards.
class ConfigureTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this harness is constructed before SetUp
    // and destroyed after TearDown. Its log() holds the lines that the assertions search.
    testing_support::Harness h;
    fs::path dir;
    // Names passed to SetEnv, kept so that TearDown can unset them. A variable left behind would
    // override settings in the tests that run later in the same process.
    std::vector<std::string> envSet;

    // Both directories must be redirected before a test calls Make, because Configure reads its
    // settings while it is being created.
    void SetUp() override {
        // The process id separates test binaries running at the same time, and the test name
        // separates tests within one run, so no two of them share a folder.
        dir = fs::temp_directory_path() / ("sweetfall-configure-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "content");
        fs::create_directories(dir / "data");
        engine::Resources::SetContentRoot(dir / "content");
        engine::SetDataDirectory(dir / "data");
    }
    // Runs even when an assertion in the test body has failed, so a failing test does not leave
    // its paths or variables to the next one.
    void TearDown() override {
        for (auto& name : envSet) ::unsetenv(name.c_str());
        // The paths are pointed away from the temporary folder before it is deleted, so nothing
        // afterwards resolves against a folder that is gone.
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        engine::SetDataDirectory({});
        // With an error_code, remove_all reports a failed deletion through ec instead of throwing.
        // The result is ignored because a leftover temporary folder says nothing about the
        // behaviour under test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before a following Make reads it. An existing file is replaced, and the parent
    // folder must already exist.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    // Call this before Make: a variable set afterwards has no effect on a component that has
    // already read its settings. The last argument of setenv makes it replace a value that is
    // already there.
    void SetEnv(const std::string& name, const std::string& value) {
        ::setenv(name.c_str(), value.c_str(), 1);
        envSet.push_back(name);
    }
    // Creates an object with a Configure on it and returns the component. The settings are already
    // applied on return, which is why the tests compare fields without stepping a frame.
    Configure* Make(const std::string& name = "Configure") {
        return GameObject::Create(name)->AddComponent<Configure>();
    }
    // Counts matching lines, not occurrences: each comparison adds 0 or 1, so a line holding the
    // fragment twice still counts once. Tests use it where a message must appear exactly once or
    // not at all.
    int LogLinesContaining(const std::string& fragment) const {
        int n = 0;
        for (auto& l : h.log()) n += l.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(ConfigureTest, FirstInstanceWinsSurvivesSceneChangesAndLaterOnesRemoveThemselves) {
    // An empty scene is enough here; it only gives LoadScene a registered target to switch to.
    h.engine().RegisterScene("Other", [] {});
    Configure* first = Make();
    ASSERT_EQ(Configure::instance, first);
    // 12 differs from the code default of 0, so finding it after the scene change proves that the
    // same component lived on and was not replaced by a freshly initialised one.
    first->autoPopup = 12;

    // A handle is held instead of the raw pointer because the object is about to be destroyed; the
    // handle then tests false, while a pointer would dangle.
    engine::Handle<GameObject> second = Make("Configure 2")->gameObject();
    EXPECT_EQ(Configure::instance, first);
    // The surplus object is checked only after a frame has run, which gives its removal time to
    // take effect. The line above shows that instance is not taken over even before that.
    h.StepFrames(1);
    EXPECT_FALSE(second) << "a second Configure keeps its object";

    h.LoadScene("Other");
    h.StepFrames(1);
    // This has to be an ASSERT: if the first component had not survived, the next line would read
    // through a dangling pointer.
    ASSERT_EQ(Configure::instance, first);
    EXPECT_EQ(first->autoPopup, 12) << "run-time flags survive the scene change";
}

// Each setting stops at a different layer. swapTime is only shipped, so it stays 0.25; destroyTime
// goes from 0.3 to the player's 0.4; dropTime goes from 0.12 to 0.15 and ends at the environment's
// 0.05.
TEST_F(ConfigureTest, UserFileOverridesShippedFileAndEnvironmentOverridesBoth) {
    Write(
        dir / "content" / "settings.json",
        R"({"swapTime": 0.25, "destroyTime": 0.3, "dropTime": 0.12, "rewards": [1, 2, 3], "strAppName": "Shipped"})");
    Write(dir / "data" / "settings.json", R"({"destroyTime": 0.4, "dropTime": 0.15})");
    SetEnv("SWEETFALL_dropTime", "0.05");
    SetEnv("SWEETFALL_rewards", "7,8");

    Configure* c = Make();
    EXPECT_FLOAT_EQ(c->swapTime, 0.25f);
    EXPECT_FLOAT_EQ(c->destroyTime, 0.4f);
    EXPECT_FLOAT_EQ(c->dropTime, 0.05f);
    // A list from a higher layer replaces the lower one completely: 7,8 over [1, 2, 3] gives two
    // entries, with no trailing 3 left over.
    EXPECT_EQ(c->rewards, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(c->strAppName, "Shipped");
    // A temporary Configure that was never attached to an object carries the pure code defaults,
    // so the comparison keeps working when a default is retuned.
    EXPECT_FLOAT_EQ(c->changingTime, Configure{}.changingTime) << "an absent setting keeps the code default";
}

TEST_F(ConfigureTest, BadValueIsNamedInTheLogAndTheValueBelowItIsKept) {
    // These shipped values are valid, so they are what must remain when the player's file below
    // offers bad ones for the same keys.
    Write(dir / "content" / "settings.json", R"({"swapTime": 0.3, "keepPlayingCost": 40, "showHint": true})");
    // Each entry fails in its own way: text that is no number, a number below the minimum, a word
    // that is no flag, an empty list, and a key whose case does not match a setting.
    Write(
        dir / "data" / "settings.json",
        R"({"swapTime": "fast", "keepPlayingCost": 0, "showHint": "perhaps", "rewards": [], "swaptime": 1})");
    SetEnv("SWEETFALL_plusMoves", "five");

    Configure* c = Make();
    EXPECT_FLOAT_EQ(c->swapTime, 0.3f);
    EXPECT_EQ(c->keepPlayingCost, 40) << "a price of 0 is refused";
    EXPECT_TRUE(c->showHint);
    EXPECT_EQ(c->rewards, Configure{}.rewards) << "an empty reward ladder is refused";
    // Neither file mentions plusMoves, so refusing the variable falls all the way back to the code
    // default of 5.
    EXPECT_EQ(c->plusMoves, 5);

    // The message names the setting, the file, the rejected value as written in JSON, the accepted
    // range and the value kept. That last one is the shipped 0.3 and not the code default, which
    // shows that refusal falls back by one layer only.
    EXPECT_TRUE(h.LogContains("bad value for swapTime in " + (dir / "data" / "settings.json").string() +
                              ": \"fast\" (expected a number from 0.001 to 60); keeping 0.3"));
    EXPECT_TRUE(h.LogContains("bad value for keepPlayingCost"));
    EXPECT_TRUE(h.LogContains("bad value for showHint"));
    EXPECT_TRUE(h.LogContains("bad value for rewards"));
    EXPECT_TRUE(
        h.LogContains("bad value for plusMoves in environment variable SWEETFALL_plusMoves: \"five\""));
    EXPECT_TRUE(h.LogContains("unknown key swaptime")) << "a misspelt key is pointed out";
}

// Sums of coins and points must never wrap: every number has an upper bound too.
TEST_F(ConfigureTest, NumbersPastTheirRangeAreRefusedWithALogLine) {
    // All these numbers fit a signed 32-bit integer, whose maximum is 2147483647, so only the
    // range of each setting can reject them. The -1 tests a lower bound, and the last row has a
    // single bad entry that must sink the whole list.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"scoreItem", "2000000000"},    {"finishedScoreItem", "100001"},
                 {"bonus3Star", "2147483647"},   {"keepPlayingCost", "5000000"},
                 {"plusMoves", "100000"},        {"iMapScene_Show_Model", "-1"},
                 {"rewards", "20,30,2000000000"}};
    for (const auto& c : cases) SetEnv(std::string("SWEETFALL_") + c.key, c.value);
    Configure* made = Make();
    // Never attached to an object, so the environment variables set above do not touch it and it
    // still shows the code defaults.
    const Configure defaults;
    EXPECT_EQ(made->scoreItem, defaults.scoreItem);
    EXPECT_EQ(made->finishedScoreItem, defaults.finishedScoreItem);
    EXPECT_EQ(made->bonus3Star, defaults.bonus3Star);
    EXPECT_EQ(made->keepPlayingCost, defaults.keepPlayingCost);
    EXPECT_EQ(made->plusMoves, defaults.plusMoves);
    EXPECT_EQ(made->iMapScene_Show_Model, defaults.iMapScene_Show_Model);
    EXPECT_EQ(made->rewards, defaults.rewards);
    // The text before and after the key pins it on both sides, so a line about finishedScoreItem
    // cannot be counted for another key. A count of exactly one also rules out the same complaint
    // being logged twice.
    for (const auto& c : cases)
        EXPECT_EQ(LogLinesContaining(std::string("bad value for ") + c.key + " in environment variable"), 1)
            << c.key;
}

TEST_F(ConfigureTest, AMistypedEnvironmentSettingIsLoggedAsUnknown) {
    // Setting names are case sensitive, so this does not reach swapTime. It must be reported,
    // since otherwise the variable would be silently without effect.
    SetEnv("SWEETFALL_swaptime", "0.5");
    SetEnv("SWEETFALL_CONTENT", "/somewhere");  // the program's own variable, not a setting
    Configure* c = Make();
    EXPECT_FLOAT_EQ(c->swapTime, Configure{}.swapTime);
    EXPECT_EQ(LogLinesContaining("unknown setting in the environment variable SWEETFALL_swaptime"), 1);
    EXPECT_EQ(LogLinesContaining("SWEETFALL_CONTENT"), 0);
}

TEST_F(ConfigureTest, AccountValuesAndSecretsNeverReachTheLog) {
    // A distinctive text that needs no escaping in JSON, so it can be spliced into the file below
    // and then searched for in the log exactly as it stands.
    const std::string secret = "s3cr3t-Value-42";
    // The first key is valid and gets applied. The second wraps the text in a list, which a string
    // setting refuses, and so triggers the bad-value message that quotes the value for ordinary
    // settings.
    Write(dir / "content" / "settings.json",
          R"({"strScoreSecretKey": ")" + secret + R"(", "strGameServerURL": ["http://)" + secret + R"("]})");
    // Brings the same text in through the environment as well, so both sources are covered.
    SetEnv("SWEETFALL_m_sAndroidBannerID", secret);

    Configure* c = Make();
    EXPECT_EQ(c->strScoreSecretKey, secret);
    EXPECT_EQ(c->m_sAndroidBannerID, secret);
    EXPECT_EQ(c->strGameServerURL, "") << "a list is no address";
    EXPECT_TRUE(h.LogContains("bad value for strGameServerURL"));
    // The message for the refused address must appear, yet without its value. Every captured line
    // is searched, not just that one, because a leak could come from any step of loading.
    for (auto& line : h.log()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(ConfigureTest, BrokenSettingsFileIsReportedAndTheDefaultsStay) {
    // The object is never closed, so the whole file is rejected. The swapTime in front of the
    // break must not be applied, which is why the default is expected and not 0.5.
    Write(dir / "data" / "settings.json", "{ \"swapTime\": 0.5, ");
    Configure* c = Make();
    EXPECT_FLOAT_EQ(c->swapTime, Configure{}.swapTime);
    EXPECT_EQ(LogLinesContaining("is not a JSON object"), 1);
}

TEST(Settings, ReadsNumbersGivenAsTextAndFlagsGivenAsWords) {
    Settings s;
    // Environment variables can only supply text, so numbers, flags and lists must be readable
    // from strings, with spaces around them tolerated. A JSON 3.0 counts as an integer because it
    // has no fractional part, and 1 counts as a true flag.
    s.AddJson(R"({"a": "12", "b": " 0.5 ", "c": "off", "d": "1, 2,3", "e": 3.0, "f": 1})", "test");
    EXPECT_EQ(s.Int("a", 0), 12);
    EXPECT_FLOAT_EQ(s.Float("b", 0), 0.5f);
    EXPECT_FALSE(s.Bool("c", true));
    EXPECT_EQ(s.IntList("d", {}), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(s.Int("e", 0), 3);
    EXPECT_TRUE(s.Bool("f", false));
    // The second argument of each getter is what comes back for an absent key.
    EXPECT_EQ(s.Int("missing", 9), 9);
}

TEST(Settings, RefusesValuesOutsideTheirTypeOrRange) {
    testing_support::Harness h;
    Settings s;
    // 3000000000 is above the 32-bit maximum of 2147483647, 2.5 is not whole, and the text nan is
    // something common number parsers accept, so it has to be refused explicitly. One bad element
    // discards the entire list instead of yielding {1}.
    s.AddJson(R"({"big": 3000000000, "frac": 2.5, "neg": -1, "nan": "nan", "list": [1, "x"], "flag": 2})",
              "test");
    EXPECT_EQ(s.Int("big", 7), 7);
    EXPECT_EQ(s.Int("frac", 7), 7);
    // The third argument is the lowest accepted value; -1 is a valid integer and is refused only
    // because of this 0.
    EXPECT_EQ(s.Int("neg", 7, 0), 7);
    EXPECT_FLOAT_EQ(s.Float("nan", 1.5f), 1.5f);
    EXPECT_EQ(s.IntList("list", {4}), (std::vector<int32_t>{4}));
    EXPECT_TRUE(s.Bool("flag", true));
    // One line for each of the six refused reads above. This is also what shows that flag was
    // refused, since a 2 taken as true would return the same result as the fallback.
    EXPECT_EQ(h.log().size(), 6u);
}

// The shipped file is the documented source of every tuning value: it must name every
// setting, parse without a complaint and have every key described in content/settings.md.
TEST(ShippedSettings, NameEverySettingParseCleanlyAndAreDocumented) {
    testing_support::Harness h;
    // Read directly from the content folder instead of through a created component, so neither a
    // player's file nor a SWEETFALL_ variable on the machine can influence the result.
    std::ifstream file(fs::path(SWEETFALL_CONTENT_DIR) / "settings.json");
    ASSERT_TRUE(file) << "content/settings.json is missing";
    std::stringstream text;
    text << file.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the assertion below covers broken syntax too.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(doc.is_object());

    // Opening this file is not asserted: if it is absent, docs stays empty and every key fails the
    // search below.
    std::ifstream docFile(fs::path(SWEETFALL_CONTENT_DIR) / "settings.md");
    std::stringstream docs;
    docs << docFile.rdbuf();

    for (auto key : Configure::SettingKeys()) {
        EXPECT_TRUE(doc.contains(key)) << key << " is not in content/settings.json";
        // The backticks demand the complete key, so a longer name that merely contains it does not
        // count as its description.
        EXPECT_NE(docs.str().find("`" + std::string(key) + "`"), std::string::npos)
            << key << " is not described in content/settings.md";
    }

    Settings s;
    s.AddJson(text.str(), "content/settings.json");
    // The opposite direction of the loop above: that one finds settings the file lacks, this one
    // logs keys in the file that are not settings. Any such line fails the empty-log check further
    // down.
    s.ReportUnknownKeys(Configure::SettingKeys());
    Configure c;  // not woken: only the shipped file is applied
    c.ApplySettings(s);
    // gtest evaluates the streamed part only when the expectation fails, so front() is not called
    // on an empty log.
    EXPECT_TRUE(h.log().empty()) << h.log().front();
    EXPECT_TRUE(c.checkSwap);
    EXPECT_TRUE(c.showHint);
    EXPECT_GE(c.rewards.size(), 1u);
}

// One row of the path table. The plain function pointer means each operation must be a static
// member that takes no arguments and returns std::string.
struct PathCase {
    // The operation's name as text, printed on failure so that the offending row can be found.
    const char* op;
    std::string (*fn)();
    const char* path;
};
// Takes the operation once and uses it both as text and as a member address, so the two cannot
// drift apart, and a renamed or removed operation stops the build instead of being skipped.
#define P(op, path)               \
    PathCase {                    \
#op, &Configure::op, path \
    }

// The paths are the contract with the templates: every one exactly as the content names it.
const PathCase kPaths[] = {
    P(NodePrefab, "Prefabs/PlayScene/Node"),
    P(LightTilePrefab, "Prefabs/PlayScene/TileLayer/LightTile"),
    P(DarkTilePrefab, "Prefabs/PlayScene/TileLayer/DarkTile"),
    P(NoneTilePrefab, "Prefabs/PlayScene/TileLayer/NoneTile"),
    P(TileBorderTop, "Prefabs/PlayScene/TileLayer/Top/"),
    P(TileBorderBottom, "Prefabs/PlayScene/TileLayer/Bottom/"),
    P(TileBorderLeft, "Prefabs/PlayScene/TileLayer/Left/"),
    P(TileBorderRight, "Prefabs/PlayScene/TileLayer/Right/"),
    P(Mask, "Prefabs/PlayScene/Mask"),
    P(Cookie1, "Prefabs/Cookies/blue"),
    P(Cookie2, "Prefabs/Cookies/green"),
    P(Cookie3, "Prefabs/Cookies/orange"),
    P(Cookie4, "Prefabs/Cookies/purple"),
    P(Cookie5, "Prefabs/Cookies/red"),
    P(Cookie6, "Prefabs/Cookies/yellow"),
    P(Cookie1ColumnBreaker, "Prefabs/Cookies/blue_column_breaker"),
    P(Cookie2ColumnBreaker, "Prefabs/Cookies/green_column_breaker"),
    P(Cookie3ColumnBreaker, "Prefabs/Cookies/orange_column_breaker"),
    P(Cookie4ColumnBreaker, "Prefabs/Cookies/purple_column_breaker"),
    P(Cookie5ColumnBreaker, "Prefabs/Cookies/red_column_breaker"),
    P(Cookie6ColumnBreaker, "Prefabs/Cookies/yellow_column_breaker"),
    P(Cookie1RowBreaker, "Prefabs/Cookies/blue_row_breaker"),
    P(Cookie2RowBreaker, "Prefabs/Cookies/green_row_breaker"),
    P(Cookie3RowBreaker, "Prefabs/Cookies/orange_row_breaker"),
    P(Cookie4RowBreaker, "Prefabs/Cookies/purple_row_breaker"),
    P(Cookie5RowBreaker, "Prefabs/Cookies/red_row_breaker"),
    P(Cookie6RowBreaker, "Prefabs/Cookies/yellow_row_breaker"),
    P(Cookie1BombBreaker, "Prefabs/Cookies/blue_bomb_breaker"),
    P(Cookie2BombBreaker, "Prefabs/Cookies/green_bomb_breaker"),
    P(Cookie3BombBreaker, "Prefabs/Cookies/orange_bomb_breaker"),
    P(Cookie4BombBreaker, "Prefabs/Cookies/purple_bomb_breaker"),
    P(Cookie5BombBreaker, "Prefabs/Cookies/red_bomb_breaker"),
    P(Cookie6BombBreaker, "Prefabs/Cookies/yellow_bomb_breaker"),
    P(Cookie1XBreaker, "Prefabs/Cookies/blue_x_breaker"),
    P(Cookie2XBreaker, "Prefabs/Cookies/green_x_breaker"),
    P(Cookie3XBreaker, "Prefabs/Cookies/orange_x_breaker"),
    P(Cookie4XBreaker, "Prefabs/Cookies/purple_x_breaker"),
    P(Cookie5XBreaker, "Prefabs/Cookies/red_x_breaker"),
    P(Cookie6XBreaker, "Prefabs/Cookies/yellow_x_breaker"),
    P(CookieRainbow, "Prefabs/Cookies/rainbow"),
    P(Marshmallow, "Prefabs/Items/marshmallow"),
    P(Gingerbread1, "Prefabs/Items/gingerbread_1"),
    P(Gingerbread2, "Prefabs/Items/gingerbread_2"),
    P(Gingerbread3, "Prefabs/Items/gingerbread_3"),
    P(Gingerbread4, "Prefabs/Items/gingerbread_4"),
    P(Gingerbread5, "Prefabs/Items/gingerbread_5"),
    P(Gingerbread6, "Prefabs/Items/gingerbread_6"),
    P(GingerbreadGeneric, "Prefabs/Items/gingerbread_generic"),
    P(Chocolate1, "Prefabs/Items/chocolate_1"),
    P(Chocolate2, "Prefabs/Items/chocolate_2"),
    P(Chocolate3, "Prefabs/Items/chocolate_3"),
    P(Chocolate4, "Prefabs/Items/chocolate_4"),
    P(Chocolate5, "Prefabs/Items/chocolate_5"),
    P(Chocolate6, "Prefabs/Items/chocolate_6"),
    P(RockCandy1, "Prefabs/Items/rock_candy_1"),
    P(RockCandy2, "Prefabs/Items/rock_candy_2"),
    P(RockCandy3, "Prefabs/Items/rock_candy_3"),
    P(RockCandy4, "Prefabs/Items/rock_candy_4"),
    P(RockCandy5, "Prefabs/Items/rock_candy_5"),
    P(RockCandy6, "Prefabs/Items/rock_candy_6"),
    P(RockCandyGeneric, "Prefabs/Items/rock_candy_generic"),
    P(Collectible1, "Prefabs/Items/collectible_1"),
    P(Collectible2, "Prefabs/Items/collectible_2"),
    P(Collectible3, "Prefabs/Items/collectible_3"),
    P(Collectible4, "Prefabs/Items/collectible_4"),
    P(Collectible5, "Prefabs/Items/collectible_5"),
    P(Collectible6, "Prefabs/Items/collectible_6"),
    P(Collectible7, "Prefabs/Items/collectible_7"),
    P(Collectible8, "Prefabs/Items/collectible_8"),
    P(Collectible9, "Prefabs/Items/collectible_9"),
    P(Collectible10, "Prefabs/Items/collectible_10"),
    P(Collectible11, "Prefabs/Items/collectible_11"),
    P(Collectible12, "Prefabs/Items/collectible_12"),
    P(Collectible13, "Prefabs/Items/collectible_13"),
    P(Collectible14, "Prefabs/Items/collectible_14"),
    P(Collectible15, "Prefabs/Items/collectible_15"),
    P(Collectible16, "Prefabs/Items/collectible_16"),
    P(Collectible17, "Prefabs/Items/collectible_17"),
    P(Collectible18, "Prefabs/Items/collectible_18"),
    P(Collectible19, "Prefabs/Items/collectible_19"),
    P(Collectible20, "Prefabs/Items/collectible_20"),
    P(CollectibleBox, "Prefabs/Items/collectible_box"),
    P(Waffle1, "Prefabs/Items/waffle_1"),
    P(Waffle2, "Prefabs/Items/waffle_2"),
    P(Waffle3, "Prefabs/Items/waffle_3"),
    P(Cage1, "Prefabs/Items/cage_1"),
    P(ColumnRowBreaker, "Prefabs/Items/column_row_breaker"),
    P(GenericBombBreaker, "Prefabs/Items/generic_bomb_breaker"),
    P(GenericXBreaker, "Prefabs/Items/generic_x_breaker"),
    P(BlueCookieExplosion, "Effects/Cookie Explosion (Blue)"),
    P(GreenCookieExplosion, "Effects/Cookie Explosion (Green)"),
    P(OrangeCookieExplosion, "Effects/Cookie Explosion (Orange)"),
    P(PurpleCookieExplosion, "Effects/Cookie Explosion (Purple)"),
    P(RedCookieExplosion, "Effects/Cookie Explosion (Red)"),
    P(YellowCookieExplosion, "Effects/Cookie Explosion (Yellow)"),
    P(BreakerExplosion1, "Effects/Explosion (Blue)"),
    P(BreakerExplosion2, "Effects/Explosion (Green)"),
    P(BreakerExplosion3, "Effects/Explosion (Orange)"),
    P(BreakerExplosion4, "Effects/Explosion (Purple)"),
    P(BreakerExplosion5, "Effects/Explosion (Red)"),
    P(BreakerExplosion6, "Effects/Explosion (Yellow)"),
    P(ColRowBreaker1, "Effects/Striped (Blue)"),
    P(ColRowBreaker2, "Effects/Striped (Green)"),
    P(ColRowBreaker3, "Effects/Striped (Orange)"),
    P(ColRowBreaker4, "Effects/Striped (Purple)"),
    P(ColRowBreaker5, "Effects/Striped (Red)"),
    P(ColRowBreaker6, "Effects/Striped (Yellow)"),
    P(RingExplosion, "Effects/Moves Ring"),
    P(MarshmallowExplosion, "Effects/Marshmallow Explosion"),
    P(ChocolateExplosion, "Effects/Chocolate Explosion"),
    P(RainbowExplosion, "Effects/Rainbow"),
    P(BoosterActive, "Effects/Booster Active"),
    P(StarExplode, "Effects/StarExplode"),
    P(CoinExplode, "Effects/EffectCoinExplosion"),
    P(XBreakerAnimation1, "StripeAnim/XStripeAnim1"),
    P(XBreakerAnimation2, "StripeAnim/XStripeAnim2"),
    P(RowBreakerAnimation, "StripeAnim/RowStripeAnim"),
    P(ColumnBreakerAnimation1, "StripeAnim/StripeAnim1"),
    P(ColumnBreakerAnimation2, "StripeAnim/StripeAnim2"),
    P(ColumnBreakerAnimation3, "StripeAnim/StripeAnim3"),
    P(ColumnBreakerAnimation4, "StripeAnim/StripeAnim4"),
    P(ColumnBreakerAnimation5, "StripeAnim/StripeAnim5"),
    P(ColumnBreakerAnimation6, "StripeAnim/StripeAnim6"),
    P(BigColumnBreakerAnimation1, "StripeAnim/BigStripeAnim1"),
    P(BigColumnBreakerAnimation2, "StripeAnim/BigStripeAnim2"),
    P(BigColumnBreakerAnimation3, "StripeAnim/BigStripeAnim3"),
    P(BigColumnBreakerAnimation4, "StripeAnim/BigStripeAnim4"),
    P(BigColumnBreakerAnimation5, "StripeAnim/BigStripeAnim5"),
    P(BigColumnBreakerAnimation6, "StripeAnim/BigStripeAnim6"),
    P(ProgressGoldStar, "Prefabs/PlayScene/UI/StarGold"),
    P(StarGold, "Prefabs/PlayScene/UI/StarGold"),
    P(LoadingImage, "Prefabs/MapScene/Loading Image"),
    P(VideoGui, "Prefabs/MapScene/Video_Gui"),
    P(LevelActiveAction, "Prefabs/MapScene/LevelActiveAction"),
    P(Level1Step1, "Prefabs/PlayScene/Help/Level1Step1"),
    P(Level1Step2, "Prefabs/PlayScene/Help/Level1Step2"),
    P(Level1Step3, "Prefabs/PlayScene/Help/Level1Step3"),
    P(Level2Step1, "Prefabs/PlayScene/Help/Level2Step1"),
    P(Level2Step2, "Prefabs/PlayScene/Help/Level2Step2"),
    P(Level2Step3, "Prefabs/PlayScene/Help/Level2Step3"),
    P(Level3Step1, "Prefabs/PlayScene/Help/Level3Step1"),
    P(Level3Step2, "Prefabs/PlayScene/Help/Level3Step2"),
    P(Level3Step3, "Prefabs/PlayScene/Help/Level3Step3"),
    P(Level3Step4, "Prefabs/PlayScene/Help/Level3Step4"),
    P(Level3Step5, "Prefabs/PlayScene/Help/Level3Step5"),
    P(Level4Step1, "Prefabs/PlayScene/Help/Level4Step1"),
    P(Level4Step2, "Prefabs/PlayScene/Help/Level4Step2"),
    P(Level4Step3, "Prefabs/PlayScene/Help/Level4Step3"),
    P(Level5Step1, "Prefabs/PlayScene/Help/Level5Step1"),
    P(Level5Step2, "Prefabs/PlayScene/Help/Level5Step2"),
    P(Level6Step1, "Prefabs/PlayScene/Help/Level6Step1"),
    P(Level7Step1, "Prefabs/PlayScene/Help/Level7Step1"),
    P(Level7Step2, "Prefabs/PlayScene/Help/Level7Step2"),
    P(Level9Step1, "Prefabs/PlayScene/Help/Level9Step1"),
    P(Level10BeginStep1, "Prefabs/PlayScene/Help/Level10BeginStep1"),
    P(Level12Step1, "Prefabs/PlayScene/Help/Level12Step1"),
    P(Level12Step2, "Prefabs/PlayScene/Help/Level12Step2"),
    P(Level13Step1, "Prefabs/PlayScene/Help/Level13Step1"),
    P(Level13Step2, "Prefabs/PlayScene/Help/Level13Step2"),
    P(Level15Step1, "Prefabs/PlayScene/Help/Level15Step1"),
    P(Level15Step2, "Prefabs/PlayScene/Help/Level15Step2"),
    P(Level16Step1, "Prefabs/PlayScene/Help/Level16Step1"),
    P(Level18Step1, "Prefabs/PlayScene/Help/Level18Step1"),
    P(Level18Step2, "Prefabs/PlayScene/Help/Level18Step2"),
    P(Level20BeginStep1, "Prefabs/PlayScene/Help/Level20BeginStep1"),
    P(Level23BeginStep1, "Prefabs/PlayScene/Help/Level23BeginStep1"),
    P(Level25Step1, "Prefabs/PlayScene/Help/Level25Step1"),
    P(Level25Step2, "Prefabs/PlayScene/Help/Level25Step2"),
    P(Level31Step1, "Prefabs/PlayScene/Help/Level31Step1"),
    P(Level61Step1, "Prefabs/PlayScene/Help/Level61Step1"),
    P(Level76Step1, "Prefabs/PlayScene/Help/Level76Step1"),
};
#undef P

// Only operations with a row in kPaths are covered, so a new one needs its own row. The comparison
// is exact, including the trailing slash of the four TileBorder paths, and two operations may
// share a path, as ProgressGoldStar and StarGold do.
TEST(ConfigurePaths, EveryTemplateOperationGivesItsExactPath) {
    for (const PathCase& c : kPaths) EXPECT_EQ(c.fn(), c.path) << c.op;
}

// The indices sit directly outside the valid 1 to 6: 0 catches a zero-based caller and 7 a loop
// that runs one too far. Such a call gives an empty string instead of a path to a template that
// does not exist.
TEST(ConfigurePaths, FamilyHelpersGiveNothingOutsideTheirRange) {
    EXPECT_EQ(Configure::CookiePrefab(0), "");
    EXPECT_EQ(Configure::CookiePrefab(7, "_row_breaker"), "");
    EXPECT_EQ(Configure::EffectByColor("Explosion", 7), "");
    EXPECT_EQ(Configure::ItemsPrefab("chocolate", 0), "");
}

// These texts are compared with literals on purpose: they name saved data, message fields and
// scenes, so changing a constant would stop it matching what was stored or named under the old
// text.
TEST(ConfigureNames, StoreKeysProtocolFieldsAndWorldScenes) {
    EXPECT_EQ(Configure::MAX_LEVEL, 3000);
    EXPECT_EQ(Configure::maxCookies, 6);
    EXPECT_EQ(Configure::KEY_COOKIE_DATA, "GAME_DATA_SAVE");
    const std::string keys[] = {
        Configure::opened_level,    Configure::level_statistics,  Configure::level_star,
        Configure::level_score,     Configure::level_number,      Configure::player_coin,
        Configure::single_breaker,  Configure::row_breaker,       Configure::column_breaker,
        Configure::rainbow_breaker, Configure::oven_breaker,      Configure::begin_five_moves,
        Configure::begin_rainbow,   Configure::begin_bomb_breaker};
    // Paired with keys by position, and the loop takes its length from keys, so an addition must
    // go at the same place in both arrays.
    const char* expected[] = {"opened_level",   "level_statistics",  "level_star",     "level_score",
                              "level_number",   "player_coin",       "single_breaker", "row_breaker",
                              "column_breaker", "rainbow_breaker",   "oven_breaker",   "begin_five_moves",
                              "begin_rainbow",  "begin_bomb_breaker"};
    for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(keys[i], expected[i]);
    const std::string worlds[] = {Configure::WORLD_1, Configure::WORLD_2, Configure::WORLD_3,
                                  Configure::WORLD_4, Configure::WORLD_5, Configure::WORLD_6};
    // The array index starts at 0 and the scene numbers at 1, so worlds[0] must be
    // 2.MapScene_World1.
    for (int w = 0; w < 6; ++w) EXPECT_EQ(worlds[w], "2.MapScene_World" + std::to_string(w + 1));
    EXPECT_EQ(Configure::KEY_OPEN_APP_FIRST_TIME, "FirstTimeOpenApp_GameServer100");
    EXPECT_EQ(Configure::KEY_JSON_PLAYERINFOR_ME, "JsonPlayerInforMe");
    const std::string fields[] = {Configure::strField_KEYCODE,
                                  Configure::strField_INDEX_ID,
                                  Configure::strField_FRIEND_INDEX_ID,
                                  Configure::strField_LIST_FRIEND_INDEX_ID,
                                  Configure::strField_ID_FB,
                                  Configure::strField_Country_Code,
                                  Configure::strField_NAME,
                                  Configure::strField_LEVEL,
                                  Configure::strField_HIGHEST_LEVEL,
                                  Configure::strField_SCORE,
                                  Configure::strField_STAR,
                                  Configure::strField_COIN,
                                  Configure::strField_INDEX_ICON};
    // Must keep the order and length of fields, because the loop below walks both arrays with one
    // index.
    const char* fieldNames[] = {
        "keycode",      "index_id", "friend_index_id", "list_friend_index_id", "id_fb",
        "country_code", "name",     "level",           "highest_level",        "score",
        "star",         "coin",     "index_icon"};
    for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(fields[i], fieldNames[i]);
}

TEST(ConfigureDefaults, CodeDefaultsOfTheRatingAndRunTimeValues) {
    // Constructed directly and not added to an object, so no file or variable is applied and the
    // initial values written in the class are what is tested.
    Configure c;
    EXPECT_EQ(c.plusMoves, 5);
    EXPECT_TRUE(c.bMapScene_Show_MenuRate);
    EXPECT_EQ(c.iMapScene_Show_Model, 1);
    EXPECT_EQ(c.iMapScene_ShowRate_TimeNumber, 12);
    EXPECT_EQ(c.iMinLevel_ShowRate, 20);
    EXPECT_EQ(c.iMinLevel_ShowAdsFull, 5);
    EXPECT_EQ(c.iMax_RateCount, 5);
    EXPECT_EQ(c.dialog_rate_title3, "Rate me 5 stars");
    EXPECT_EQ(c.dialog_rate_dislike3, "Dislike it");
    EXPECT_EQ(c.dialog_rate_nothanks3, "No, thanks");
    EXPECT_EQ(c.dialog_rate_fivestar3, "5 stars!");
    EXPECT_EQ(c.m_strTextDesRating, c.common_give_5_start_prompt3);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this phrase.
    EXPECT_EQ(c.m_strTextDesRating.rfind("I am a programmer working very hard", 0), 0u);
    EXPECT_FLOAT_EQ(c.m_fScreenWidth, 800);
    EXPECT_FLOAT_EQ(c.m_fScreenHeight, 1280);
    // The run-time flags and counters must start cleared; nothing may look chosen, watched or
    // played before the game sets it.
    EXPECT_FALSE(c.beginFiveMoves || c.beginRainbow || c.beginBombBreaker || c.bIsCheckOpenGameCount);
    EXPECT_EQ(c.beginGiftVideo + c.autoPopup + c.m_iNumLevelPlayed, 0);
}

}  // namespace
