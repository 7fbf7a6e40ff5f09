#pragma once
// The popups of adverts, consent and rating are built like the play screen's: a sliced card
// that grows in and shrinks out, given the popup framework's behaviour through the popup
// service and opened and closed through it.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace PopupKit {

// The card of a popup template: centred, `size` canvas units, with the open/close animation.
engine::ui::Image* Root(engine::Transform* parent, const std::string& name, engine::Vector2 size);
// Closes the popup object of that name through the popup service, or removes it when no popup
// framework is installed (headless tools).
void Close(const std::string& objectName);
// Opens a popup template unless one of its name is already open; answers the popup or none.
engine::GameObject* OpenOnce(const std::string& templatePath);

}  // namespace PopupKit
