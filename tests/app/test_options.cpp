/*
 * Feeds argument lists to ParseOptions and checks either the options that come back or the reason
 * given when none do. Accepted lists are compared field by field, including fields whose flag is
 * absent, which pins the defaults. Refused lists must yield no options and an error text that
 * names the trouble. Both paths go through one small wrapper, so each test states just its
 * arguments and what it expects.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {
// Supplies the error string ParseOptions requires, so tests of accepted input can leave it out.
// The text is copied out on success too, replacing whatever the caller's string held.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string e;
    auto o = ParseOptions(args, e);
    if (error) *error = e;
    return o;
}
}  // namespace

TEST(Options, ScreenshotFramesStatsAndWindow) {
    auto o = Parse({"--screenshot", "/tmp/x.png", "--frame-stats", "--window", "540x960", "--safe-inset",
                    "92", "--demo"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->demo);
    EXPECT_EQ(o->screenshot, "/tmp/x.png");
    EXPECT_EQ(o->frames, 60);  // a screenshot without a count is taken after a second
    EXPECT_TRUE(o->frameStats);
    EXPECT_EQ(o->windowWidth, 540);
    EXPECT_EQ(o->windowHeight, 960);
    EXPECT_TRUE(o->windowGiven);
    EXPECT_EQ(o->safeInset, 92);
    EXPECT_EQ(o->renderer, "");  // the automatic choice

    o = Parse({"--renderer", "opengl"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->renderer, "opengl");

    // An explicit count wins over the 60 a screenshot brings by itself, even when --frames comes
    // first: 5 stays 5.
    o = Parse({"--frames", "5", "--screenshot", "a.png"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 5);
    o = Parse({"--advert", "video"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->advert, "video");
    // An empty list is accepted. With neither --frames nor --screenshot the count stays -1, and
    // windowGiven stays false, which tells a default window size from a requested one.
    o = Parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, -1);
    EXPECT_FALSE(o->windowGiven);
}

TEST(Options, BadValuesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--screenshot"}, "--screenshot needs"},
        {{"--screenshot", ""}, "file name"},
        {{"--screenshot", "a.png", "--headless"}, "needs a window"},
        {{"--screenshot", "a.png", "--frames", "0"}, "at least one frame"},
        {{"--window", "720"}, "720x1280"},
        {{"--window", "10x10"}, "720x1280"},
        {{"--window", "720x1280x3"}, "720x1280"},
        {{"--safe-inset", "-4"}, "--safe-inset"},
        {{"--frames", "many"}, "--frames"},
        {{"--fast"}, "unknown option"},
        {{"--advert", "popup"}, "interstitial, video or banner"},
        {{"--level-file", "x.json", "--script", "s.txt"}, "add --headless"},
        {{"--headless", "--autoplay", "--turns", "-1"}, "--turns"},
        {{"--headless", "--scene"}, "scene name"},
        {{"--level", "3001"}, "1 to 3000"},
        {{"--renderer"}, "render driver"},
        {{"--renderer", "soft ware"}, "render driver name"},
        {{"--renderer", ""}, "render driver name"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The failure message prints args[0], so each row needs at least one argument.
        EXPECT_FALSE(Parse(c.args, &error)) << c.args[0];
        // Matching a fragment instead of the whole message leaves the rest of the wording free to
        // change.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(Options, HeadlessRuns) {
    auto o = Parse({"--headless", "--level", "7", "--seed", "42", "--autoplay", "--turns", "12"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->level, 7);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->turns, 12);
    // The "-" starts like an option but must be taken as the value of --script.
    o = Parse({"--headless", "--level-file", "x.json", "--script", "-"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->levelFile, "x.json");
    EXPECT_EQ(o->script, "-");
    // Without a level file the script drives the whole app.
    o = Parse({"--headless", "--script", "app.script"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->levelFile.empty());
    EXPECT_EQ(o->script, "app.script");
    // -1 marks that no --turns was given; typed as a value it is refused, as the table above
    // shows.
    EXPECT_EQ(Parse({"--headless", "--autoplay"})->turns, -1) << "to the end of the level";
}

TEST(Options, PopupPreviewAndItsButton) {
    auto o = Parse({"--popup", "Prefabs/Popups/LuckySpinPopup", "--popup-click", "BtnFreeTurn"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->popup, "Prefabs/Popups/LuckySpinPopup");
    EXPECT_EQ(o->popupClick, "BtnFreeTurn");
    std::string error;
    // The button option is refused without a popup to look in; here the whole message is compared,
    // not a fragment.
    EXPECT_FALSE(Parse({"--popup-click", "BtnFreeTurn"}, &error));
    EXPECT_EQ(error, "--popup-click needs --popup");
    EXPECT_FALSE(Parse({"--popup"}, &error));
}
