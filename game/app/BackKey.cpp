/*
 * Polls for Escape in a single persistent object and turns a press into at most one action. Back
 * tries its choices in a fixed order: a running transition stops it, then the front popup takes
 * the press, and the active scene's name decides only when no popup did. TopPopup reports through
 * its result and `blocked` together, because "no popup" and "a popup that must not be closed" both
 * return null.
 */
#include "game/app/BackKey.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "game/app/MapScene.h"
#include "game/app/Popup.h"
#include "game/app/SettingsPopups.h"
#include "game/app/StartScenes.h"
#include "game/app/Transition.h"
#include "game/hud/PlayKeys.h"
#include "game/hud/UIBoosterPopup.h"

using namespace engine;

namespace {

// The level's own end: only its buttons lead on.
bool EndsTheLevel(const std::string& name) {
    // Compares beginnings, so the instance name "LosePopup(Clone)" matches "LosePopup" too.
    for (const char* n : {"TargetPopup", "CompletedPopup", "WinPopup", "LosePopup", "NoMatchesdPopup"})
        if (name.rfind(n, 0) == 0) return true;
    return false;
}

Popup* TopPopup(bool& blocked) {
    blocked = false;
    GameObject* canvas = GameObject::Find(Popup::kCanvasName);
    if (!canvas) return nullptr;
    const auto& children = canvas->transform()->children();
    // Goes from the last child to the first, so the popup added latest is found first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject* g = (*it)->gameObject();
        Popup* p = g->activeInHierarchy() ? g->GetComponent<Popup>() : nullptr;
        // Popups already closing are passed over, so a second quick press goes to the one behind
        // instead of closing the same one twice.
        if (!p || p->IsClosing()) continue;
        if (EndsTheLevel(g->name)) {
            blocked = true;
            return nullptr;
        }
        return p;
    }
    return nullptr;
}

}  // namespace

bool BackKey::Back() {
    // A press during a scene change is dropped, otherwise it could start a second change on top of
    // the first.
    if (Transition::Running()) return false;
    bool blocked = false;
    if (Popup* top = TopPopup(blocked)) {
        GameObject* g = top->gameObject();
        // The map has its own way of closing this popup, and its answer is passed on, so the press
        // may still count as not taken.
        if (g->name == "LevelPopup(Clone)" && MapScene::Instance)
            return MapScene::Instance->CloseLevelPopup();
        // These two popups have close handlers of their own, which are called in place of the
        // plain Popup::Close.
        if (auto* pause = g->GetComponent<UISettings>()) {
            pause->OnClickClose();
        } else if (auto* booster = g->GetComponent<UIBoosterPopup>()) {
            booster->CloseButtonClick();
        } else {
            top->Close();
        }
        return true;
    }
    // Without this a press on the win or lose popup would fall through to the scene test below and
    // open the pause popup over it.
    if (blocked) return false;
    const std::string& scene = SceneManager::GetActiveSceneName();
    if (scene == "3.PlayScene") {
        // An armed booster or a picked-up piece is put back before the level pauses.
        if (!PlayKeys::Back()) UISettings::Open();
        return true;
    }
    if (scene.rfind("2.MapScene", 0) == 0 || scene == StartScenes::kInfo) {
        Transition::LoadLevel(StartScenes::kHome, 1.f, Color::Black());
        return true;
    }
    if (scene == StartScenes::kHome) {
        SettingsPopups::AskQuit();
        return true;
    }
    return false;
}

void BackKey::Ensure() {
    if (!s_instance) GameObject::Create("BackKey")->AddComponent<BackKey>();
}

void BackKey::Awake() {
    // A second instance removes itself and leaves the first in charge.
    if (s_instance && s_instance != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    s_instance = this;
    DontDestroyOnLoad(gameObject());
}

void BackKey::OnDestroy() {
    // The comparison matters for such a duplicate: its destruction must not clear the pointer to
    // the instance that stays.
    if (s_instance == this) s_instance = nullptr;
}

void BackKey::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
}
