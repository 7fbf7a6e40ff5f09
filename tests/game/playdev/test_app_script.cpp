// Scripts of the whole app: the game runs from its splash, presses go through the pointer, and
// a broken script ends with a message naming its line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/app/MapScene.h"
#include "game/online/ClientGameController.h"
#include "game/playdev/AppScript.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// `newPlayer`: nothing answered yet (the example scripts show the analytics question); other
// scripts start as a player who answered it.
// `after` looks at the game before it is taken down.
Outcome RunScript(const std::string& script, bool newPlayer = false,
                  const std::function<void()>& after = {}) {
    testing_support::Harness h;
    if (!newPlayer) engine::PlayerPrefs::SetInt(JsonlAnalytics::kConsentKey, 0);
    engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
    engine::Audio::Reset();
    MapScene::isCheckReward = false;
    std::istringstream in(script);
    std::ostringstream out, err;
    Outcome o;
    o.status = AppScript::Run(h.engine(), 1, in, out, err, "script");
    o.out = out.str();
    o.err = err.str();
    if (after) after();
    engine::Templates::Clear();
    return o;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kToMap =
    "wait-scene 1.HomeScene\npress CanvasHome/BtnStart\nwait-scene 2.MapScene_World1\n";

}  // namespace

// Each app script under content/scenarios/ prints what its .expected file holds. After a change
// made on purpose, SWEETFALL_UPDATE_SCENARIOS=1 writes the new output instead.
TEST(AppScript, ExampleScriptsPrintTheirExpectedOutput) {
    const fs::path folder = fs::path(SWEETFALL_CONTENT_DIR) / "scenarios";
    const bool update = std::getenv("SWEETFALL_UPDATE_SCENARIOS") != nullptr;
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".script") continue;
        ++examples;
        SCOPED_TRACE(entry.path().filename().string());
        Outcome o = RunScript(ReadFile(entry.path()), /*newPlayer=*/true);
        EXPECT_EQ(o.status, 0) << o.err;
        fs::path expected = fs::path(entry.path()).replace_extension(".expected");
        if (update) std::ofstream(expected, std::ios::binary) << o.out;
        EXPECT_EQ(o.out, ReadFile(expected));
    }
    EXPECT_GE(examples, 2);
}

TEST(AppScript, StateReportsSceneMusicAndSound) {
    Outcome o = RunScript(kToMap + "state\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(
        o.out.find("scene=2.MapScene_World1 popups=none coins=0 opened=1 level=0 music=music_map sound=on"),
        std::string::npos)
        << o.out;
}

TEST(AppScript, FaultsNameTheLineAndExitWithTwo) {
    const struct {
        const char* name;
        std::string script;
        const char* says;
    } cases[] = {
        {"NoSuchButton", "press CanvasHome/Nothing\n", "script:1: no active button CanvasHome/Nothing"},
        {"ButtonOfAnotherScene", "state\npress CanvasUIPopup/LevelPopup(Clone)/BtnPlay\n",
         "script:2: no active button"},
        {"PressWithoutPath", "press\n", "script:1: press needs an object path"},
        {"UnknownScene", "wait-scene 9.Nowhere\n", "script:1: no scene '9.Nowhere'"},
        {"SceneNeverShown", "# the home scene waits for its start button\nwait-scene 3.PlayScene\n",
         "script:2: scene 3.PlayScene not shown within 60 s (now 1.HomeScene)"},
        {"PopupNeverOpen", kToMap + "wait-popup LevelPopup(Clone)\n",
         "script:4: popup LevelPopup(Clone) not open"},
        {"BadWait", "wait -1\n", "script:1: wait takes seconds"},
        {"LongWait", "wait 601\n", "script:1: wait takes seconds"},
        {"AutoplayOffTheBoard", "autoplay\n", "script:1: autoplay needs the play scene"},
        {"StateWithWords", "state now\n", "script:1: state takes nothing"},
        {"UnknownCommand", "jump 3\n", "script:1: unknown command 'jump'"},
        {"UnknownKey", "key F7\n", "script:1: no key 'F7'"},
        {"TapOffTheBoard", "tap 1 1\n", "script:1: tap needs the play scene"},
        {"TypeWithoutAField", "type Candy\n", "script:1: type needs a focused text field"},
        // A locked level's button is there but the lock is only visible: the press is taken,
        // and no popup opens.
        {"LockedLevelOpensNothing",
         kToMap + "press " + std::string("CanvasMap/Scroll View/Content/Levels/Level2/Button") +
             "\nwait-popup LevelPopup(Clone)\n",
         "script:5: popup LevelPopup(Clone) not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = RunScript(c.script);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

TEST(AppScript, APressOnACoveredButtonIsRefused) {
    // The level popup's dim background lies over the map's buttons.
    Outcome o = RunScript(kToMap +
                          "press CanvasMap/Scroll View/Content/Levels/Level1/Button\n"
                          "press CanvasMapUI/BtnPackage\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("script:5: CanvasMapUI/BtnPackage is covered by"), std::string::npos) << o.err;
}

TEST(AppScript, KeysAndTapsPlayTheBoard) {
    Outcome o = RunScript(kToMap +
                          "press CanvasMap/Scroll View/Content/Levels/Level1/Button\n"
                          "press CanvasUIPopup/LevelPopup(Clone)/BtnPlay\n"
                          "wait-scene 3.PlayScene\n"
                          "wait 8\n"
                          "tap 40 1\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("script:8: tap takes a row and a column of the board, not '40 1'"),
              std::string::npos)
        << o.err;
    o = RunScript(kToMap +
                  "press CanvasMap/Scroll View/Content/Levels/Level1/Button\n"
                  "press CanvasUIPopup/LevelPopup(Clone)/BtnPlay\n"
                  "wait-scene 3.PlayScene\n"
                  "wait 8\n"
                  "tap 2 2\nkey Down\nkey Space\n");
    EXPECT_EQ(o.status, 0) << o.err;
}

// Text goes to the field a press focused; Return ends the edit as it does on the desktop.
TEST(AppScript, TypingFillsTheFocusedField) {
    std::string name, field;
    Outcome o =
        RunScript(kToMap +
                      "press CanvasMapUI/BtnMyInfor\n"
                      "wait-popup MyInfor(Clone)\n"
                      "press CanvasUIPopup/MyInfor(Clone)/InputName\n"
                      "type Candy\n"
                      "key Backspace\n"
                      "type y Fox\n"
                      "key Return\n",
                  false, [&] {
                      if (auto* c = ClientGameController::Instance; c && c->pMe) name = c->pMe->strName;
                      if (auto* g = engine::GameObject::Find("CanvasUIPopup/MyInfor(Clone)/InputName"))
                          if (auto* f = g->GetComponent<engine::ui::InputField>()) field = f->text;
                  });
    EXPECT_EQ(o.status, 0) << o.err;
    // Typed after the name the field already held.
    EXPECT_TRUE(field.ends_with("Candy Fox")) << field;
    EXPECT_EQ(name, field);
}
