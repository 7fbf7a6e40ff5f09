#pragma once
// A scene with nothing but a backdrop and the popup canvas, where one popup opens by itself:
// for looking at a popup (`--popup Prefabs/Popups/LuckySpinPopup`) and taking its picture.
// `click` names a button inside the popup ("BtnFreeTurn") that is pressed once it is open.
// The popup opens through the installed popup service.

#include <string>

namespace engine {
class Engine;
}

inline constexpr const char* kPopupPreviewScene = "PopupPreview";
void RegisterPopupPreview(engine::Engine& engine, const std::string& templatePath, const std::string& click);
