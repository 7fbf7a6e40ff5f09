/*
 * Sets up a bare scene that opens one popup by itself and can press one of its buttons.
 * Registration stores a builder that makes the camera, the backdrop and the popup canvas, then an
 * object whose coroutine waits two frames, opens the popup and, if a button was named, presses it
 * half a second later. A popup or button that cannot be found ends in a logged warning.
 */
#include "app/PopupPreview.h"

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/app/Popup.h"

using namespace engine;

namespace {

class OpenOnStart : public Behaviour {
public:
    std::string path, click;

protected:
    void Start() override { StartCoroutine(Run()); }

private:
    Routine Run() {
        co_await WaitFrames(2);
        GameObject* popup = Popups::Current().Open(path);
        if (!popup) {
            Debug::LogWarning("PopupPreview: no popup opened from " + path);
            co_return;
        }
        if (click.empty()) co_return;
        // The popup may be gone after the wait, so it is held by handle and tested again before
        // use.
        Handle<GameObject> opened = popup;
        co_await WaitForSeconds(0.5f);
        GameObject* p = opened.get();
        Transform* button = p ? p->transform()->Find(click) : nullptr;
        auto* animated = button ? button->gameObject()->GetComponent<ui::AnimatedButton>() : nullptr;
        if (animated)
            animated->Press();
        else
            Debug::LogWarning("PopupPreview: no button " + click + " in " + path);
    }
};

}  // namespace

void RegisterPopupPreview(Engine& engine, const std::string& templatePath, const std::string& click) {
    // The strings are captured by value because the builder can run after the caller's references
    // have ended.
    engine.RegisterScene(kPopupPreviewScene, [templatePath, click] {
        GameObject::Create("Main Camera")->AddComponent<Camera>()->orthographicSize = 8.f;
        GameObject* back = ui::Canvas::CreateRoot("CanvasBackground", 0)->gameObject();
        GameObject* fill = GameObject::Create("Backdrop", back->transform());
        ui::RectTransform::Of(fill)->Stretch();
        fill->AddComponent<ui::Image>()->color = {0.55f, 0.78f, 0.95f, 1};
        ui::Canvas::CreateRoot(Popup::kCanvasName, 2);
        auto* open = GameObject::Create("PopupPreview")->AddComponent<OpenOnStart>();
        open->path = templatePath;
        open->click = click;
    });
}
