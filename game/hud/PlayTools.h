#pragma once
// The play screen's tools around the board: the hint button and its offer dialog, the booster
// bar and the booster purchase popups, the no-matches popup, and the effects the hints and
// boosters show on the board.

class Board;
namespace engine {
class GameObject;
}

namespace PlayTools {

// Registers the templates of the tools under their paths (called by PlayScene::RegisterTemplates).
void RegisterTemplates();

// Puts the hint button "BtnSearch", the hint offer dialog and the booster bar "Booster" under
// the top canvas and wires them to the board.
void Build(Board* board, engine::GameObject* canvasTop);

}  // namespace PlayTools
