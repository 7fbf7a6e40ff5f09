#include "app/PopupPreview.h"

#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/app/Popup.h"
#include "game/app/PopupOpener.h"

using namespace engine;

namespace {

// Until the game's own popup service is installed, the preview opens popups with an opener.
class PreviewPopups final : public PopupService {
public:
    GameObject* Open(const std::string& templatePath) override {
        GameObject* holder = GameObject::Find("PreviewPopupOpener");
        if (!holder) holder = GameObject::Create("PreviewPopupOpener");
        auto* opener = holder->GetComponent<PopupOpener>();
        if (!opener) opener = holder->AddComponent<PopupOpener>();
        opener->popupPrefab = templatePath;
        opener->OpenPopup();
        size_t slash = templatePath.find_last_of('/');
        return GameObject::Find(templatePath.substr(slash == std::string::npos ? 0 : slash + 1) + "(Clone)");
    }
    void Close(const std::string& objectName) override {
        if (GameObject* obj = GameObject::Find(objectName))
            if (auto* popup = obj->GetComponent<Popup>()) popup->Close();
    }
    void Make(GameObject* popup) override {
        if (!popup->GetComponent<Popup>()) popup->AddComponent<Popup>();
    }
};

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
    if (!Popups::Installed()) Popups::Install(std::make_unique<PreviewPopups>());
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
