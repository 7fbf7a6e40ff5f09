#include "game/ads/PopupKit.h"

#include "engine/core/Templates.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "game/hud/UIKit.h"

using namespace engine;

namespace PopupKit {

ui::Image* Root(Transform* parent, const std::string& name, Vector2 size) {
    ui::Image* root = UIKit::Panel(parent, name, {0.5f, 0.5f}, size, {0, 0}, UIKit::kPanel);
    UIKit::Slice(root, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    auto* anim = root->gameObject()->AddComponent<ui::Animator>();
    anim->AddState("Open", {0.3f, [](GameObject& g) {
                                g.transform()->localScale = {0.6f, 0.6f, 1};
                                Tween::ScaleTo(&g, Vector3::one(), 0.3f, Ease::OutBack);
                            }});
    anim->AddState("Close", {0.3f, [](GameObject& g) {
                                 Tween::ScaleTo(&g, {0.6f, 0.6f, 1}, 0.3f, Ease::InBack);
                             }});
    anim->defaultState = "Open";
    Popups::Current().Make(root->gameObject());
    return root;
}

void Close(const std::string& objectName) {
    if (Popups::Installed()) {
        Popups::Current().Close(objectName);
        return;
    }
    if (GameObject* obj = GameObject::Find(objectName)) engine::Destroy(obj);
}

GameObject* OpenOnce(const std::string& templatePath) {
    const size_t slash = templatePath.find_last_of('/');
    const std::string name =
        (slash == std::string::npos ? templatePath : templatePath.substr(slash + 1)) + "(Clone)";
    if (GameObject* open = GameObject::Find(name)) return open;
    return Popups::Current().Open(templatePath);
}

}  // namespace PopupKit
