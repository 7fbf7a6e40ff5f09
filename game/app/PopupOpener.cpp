#include "game/app/PopupOpener.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/app/Popup.h"

using namespace engine;

ui::Canvas* PopupOpener::FindCanvas() {
    GameObject* obj = GameObject::Find(Popup::kCanvasName);
    return obj ? obj->GetComponent<ui::Canvas>() : nullptr;
}

void PopupOpener::Start() {
    m_canvas = FindCanvas();
}

void PopupOpener::OpenPopup() {
    // Looked up again when missing: the opener may have outlived the scene of its canvas.
    if (!m_canvas) m_canvas = FindCanvas();
    ui::Canvas* canvas = m_canvas.get();
    if (!canvas) {
        Debug::LogWarning(std::string("PopupOpener: no ") + Popup::kCanvasName + " in the scene to open " +
                          popupPrefab + " on");
        return;
    }
    GameObject* popup = Templates::Instantiate(popupPrefab);
    if (!popup) return;  // the template registry has logged it
    popup->SetActive(true);
    // Its layout is taken relative to the canvas, not kept from where it was made.
    popup->transform()->SetParent(canvas->transform(), false);
    if (auto* p = popup->GetComponent<Popup>())
        p->Open();
    else
        Debug::LogWarning("PopupOpener: " + popup->name + " has no Popup");
}
