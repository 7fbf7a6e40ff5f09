#pragma once
// The whole app in a headless engine: the app's services and scenes installed, saves in memory,
// content from the repository; presses go through the real pointer path at a button's middle.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ads/JsonlAnalytics.h"
#include "game/app/Composition.h"
#include "game/app/MapScene.h"
#include "game/app/SceneFlow.h"
#include "game/app/Transition.h"
#include "game/data/GameData.h"
#include "game/hud/PlayScene.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "tests/support/Harness.h"

class AppFlow : public ::testing::Test {
protected:
    testing_support::Harness h;

    AppFlow() {
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        engine::Audio::Reset();
        MapScene::isCheckReward = false;
        PlayScene::EnsureControllers();
        Composition::InstallServices();
        SceneFlow::RegisterScenes();
        engine::PlayerPrefs::SetInt("sound_on", 1);
        engine::PlayerPrefs::SetInt("music_on", 1);
        engine::PlayerPrefs::SetInt(JsonlAnalytics::kConsentKey, 0);  // asked at an earlier start
    }
    ~AppFlow() override { engine::Templates::Clear(); }

    void Open(const std::string& scene) {
        h.LoadScene(scene);
        h.StepFrames(3);
    }
    bool Until(const std::function<bool()>& done, double limit = 60) {
        return h.FastForwardUntil(done, limit);
    }
    void Run(double seconds) { h.FastForward(seconds); }
    static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
    bool Shown(const std::string& scene) {
        return Until([&] { return h.engine().activeScene().name == scene && !Transition::Running(); });
    }

    // A press and release in the middle of the button at `path`; false when it is not there,
    // or something else lies in front of it.
    bool Press(const std::string& path) {
        engine::GameObject* obj = Find(path);
        if (!obj || !obj->activeInHierarchy() || !obj->GetComponent<engine::ui::Selectable>()) return false;
        engine::ui::RectTransform::SyncAll();
        engine::Rect r = engine::ui::RectTransform::Of(obj)->GetScreenRect();
        engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine::GameObject* hit = engine::ui::UiSystem::Get().Raycast(at);
        bool under = false;
        for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
            under |= t->gameObject() == obj;
        if (!under) return false;
        h.PressScreen(at);
        h.StepFrames(1);
        h.ReleaseScreen(at);
        h.StepFrames(1);
        Run(0.3);
        return true;
    }

    static void SetOpened(int level) { GameData::instance->SaveOpendedLevel(level); }
    static std::string LevelButton(int position) {
        return "CanvasMap/Scroll View/Content/Levels/Level" + std::to_string(position) + "/Button";
    }
};
