#pragma once
// The play screen's interface around the board: the top bar with its target icons, the skip
// button, the encouragement, the coin bar, the opening and closing timelines, and the
// templates of the level-end popups (target, completed, win, lose) and their effects.

class Board;
class UITop;
class UITarget;
namespace engine {
class GameObject;
}

namespace UIPlayScreen {

// Registers the templates (called by PlayScene::RegisterTemplates).
void RegisterTemplates();

// Fills the top canvas ("CanvasUITop") and the popup canvas ("CanvasUIPopup") and points the
// board, the top bar and the target icons at what they drive.
void Build(Board* board, UITop* top, UITarget* target, engine::GameObject* canvasTop,
           engine::GameObject* canvasPopup);

}  // namespace UIPlayScreen
