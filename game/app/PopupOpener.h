#pragma once
// Opens a popup from its template onto the scene's popup canvas. Screens hold one opener per
// popup they can show and call OpenPopup; callers check first that no popup of that name
// ("<template name>(Clone)") is open.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

class PopupOpener : public engine::Behaviour {
public:
    std::string popupPrefab;  // template path, e.g. "Prefabs/Popups/LevelPopup"
    engine::Handle<engine::ui::Canvas> m_canvas;

    virtual void OpenPopup();

protected:
    void Start() override;

private:
    static engine::ui::Canvas* FindCanvas();
};
