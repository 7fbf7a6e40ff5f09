/*
 * Builds the common popup card and opens or closes popups by object name, handing the work to the
 * popup service.
 */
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
    UIKit::AddPopupAnimator(root->gameObject());
    Popups::Current().Make(root->gameObject());
    return root;
}

void Close(const std::string& objectName) {
    if (Popups::Installed()) {
        Popups::Current().Close(objectName);
        return;
    }
    // Without the service the object is simply destroyed, with no closing animation; a name that
    // is not found is ignored.
    if (GameObject* obj = GameObject::Find(objectName)) engine::Destroy(obj);
}

GameObject* OpenOnce(const std::string& templatePath) {
    const size_t slash = templatePath.find_last_of('/');
    // An open popup carries its template's last path part plus "(Clone)": "Prefabs/Ask" is looked
    // up as "Ask(Clone)".
    const std::string name =
        (slash == std::string::npos ? templatePath : templatePath.substr(slash + 1)) + "(Clone)";
    if (GameObject* open = GameObject::Find(name)) return open;
    return Popups::Current().Open(templatePath);
}

}  // namespace PopupKit
