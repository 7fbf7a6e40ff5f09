/*
 * Gives the engine one builder function per scene name. Each builder first runs the Build of the
 * subsystem that owns the scene, then adds the parts that several scenes share. That order matters
 * because the additions look up finished objects by name, such as "Main Camera" and
 * "CanvasUIPopup".
 */
#include "game/app/SceneFlow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "game/app/AppUI.h"
#include "game/app/BackKey.h"
#include "game/app/CameraFitting.h"
#include "game/app/LevelPopup.h"
#include "game/app/MapScene.h"
#include "game/app/SettingsPopups.h"
#include "game/app/StartScenes.h"
#include "game/hud/PlayScene.h"

using namespace engine;

namespace SceneFlow {

namespace {
// Does nothing when the scene has no "Main Camera", so it has to run after the scene's own Build.
void FitCamera(CameraResolution::Table table) {
    GameObject* cam = GameObject::Find("Main Camera");
    if (!cam) return;
    cam->AddComponent<SafeAreaCamera>();
    cam->AddComponent<CameraResolution>()->table = table;
    cam->AddComponent<RefitOnResize>();
}

void BuildPlayScene() {
    PlayScene::Build();
    FitCamera(CameraResolution::Table::Play);
    // The popups must fit on a wide window; the bars stay as wide as the window.
    if (GameObject* canvas = GameObject::Find("CanvasUIPopup")) canvas->AddComponent<AppUI::CanvasFit>();
    AppUI::AddMusic();
    SettingsPopups::AddPauseButton();
    BackKey::Ensure();
}

// The builder is a template argument, so each instantiation is a separate function without
// parameters that RegisterScene can take.
template <void (*Build)()>
void WithBackKey() {
    Build();
    BackKey::Ensure();
}

// The world number is fixed at compile time for the same reason: BuildWorld<3> is a parameterless
// function that builds world 3.
template <int World>
void BuildWorld() {
    MapScenes::Build(World);
    if (GameObject* cam = GameObject::Find("Main Camera")) cam->AddComponent<RefitOnResize>();
    BackKey::Ensure();
}
}  // namespace

void RegisterScenes() {
    MapScenes::RegisterTemplates();
    Engine& engine = Engine::Current();
    engine.RegisterScene(StartScenes::kSplash, WithBackKey<StartScenes::BuildSplash>);
    engine.RegisterScene(StartScenes::kHome, WithBackKey<StartScenes::BuildHome>);
    engine.RegisterScene(StartScenes::kInfo, WithBackKey<StartScenes::BuildInfo>);
    engine.RegisterScene(MapLayout::SceneName(1), BuildWorld<1>);
    engine.RegisterScene(MapLayout::SceneName(2), BuildWorld<2>);
    engine.RegisterScene(MapLayout::SceneName(3), BuildWorld<3>);
    engine.RegisterScene(MapLayout::SceneName(4), BuildWorld<4>);
    engine.RegisterScene(MapLayout::SceneName(5), BuildWorld<5>);
    engine.RegisterScene(MapLayout::SceneName(6), BuildWorld<6>);
    engine.RegisterScene(PlayScene::kName, BuildPlayScene);
}

}  // namespace SceneFlow
